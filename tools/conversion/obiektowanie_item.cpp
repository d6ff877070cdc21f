#include "obiektowanie_item.h"

#include <algorithm>

#include "tools/tool.h"
#include "vcl.h"

void TObiektowanieItem::Reset() {
    const int keep = lp;
    warstwa.clear();
    typ = 0;
    kolor = 0;
    styl = "0";
    grubosc = 0;
    cellNm.clear();
    obrot = 0.0;
    obiekt = 0;
    uWarstwa = uTyp = uKolor = uStyl = uGrubosc = uCellNm = false;
    line = nullptr;
    pochK1 = 0;
    konstr = 0;
    lp = keep;
}

bool TObiektowanieItem::Validate(bool report) {
    if (obiekt == 0) {
        if (report) VQadThrow("Nieokreślony obiekt po konwersji !");
        return false;
    }
    bool ok = true;
    auto fail = [&](const char* text) {
        if (report) VQadThrow(text);
        ok = false;
    };
    if (uWarstwa && warstwa.empty()) {
        uWarstwa = false;
        fail("Zaznaczono wybór po warstwie z importu ale jej nie wybrano !");
    }
    if (uCellNm && uTyp && typ != 2) {
        uCellNm = false;
        fail("Nie można określać nazwy celki jeżeli nie wybrano typu Symbol !");
    }
    if (uCellNm && cellNm.empty()) {
        uCellNm = false;
        fail("Nieokreślona nazwa celki !");
    }
    cellNm = vcl::UpperCase(vcl::Trim(cellNm));
    return ok;
}

bool TObiektowanieItem::IdenticalTo(const TObiektowanieItem& o) const {
    if (uWarstwa != o.uWarstwa || uTyp != o.uTyp || uKolor != o.uKolor || uStyl != o.uStyl ||
        uGrubosc != o.uGrubosc || uCellNm != o.uCellNm)
        return false;
    return (!uWarstwa || warstwa == o.warstwa) && (!uTyp || typ == o.typ) && (!uKolor || kolor == o.kolor) &&
           (!uStyl || styl == o.styl) && (!uGrubosc || grubosc == o.grubosc) && (!uCellNm || cellNm == o.cellNm);
}

bool TObiektowanieItem::SameEdit(const TObiektowanieItem& o) const {
    return IdenticalTo(o) && obiekt == o.obiekt && pochK1 == o.pochK1 && konstr == o.konstr && obrot == o.obrot;
}

int TObiektowanieItem::FilterCount() const {
    return int(uWarstwa) + int(uTyp) + int(uKolor) + int(uStyl) + int(uGrubosc) + int(uCellNm);
}

void TObiektowanieItem::CopyFields(const TObiektowanieItem& o) {
    QTreeWidgetItem* keep = line;
    *this = o;
    line = keep;
}

namespace {

// <0: a before b, >0: b before a, 0: no difference on this filter.
template <class T>
int CompareFilter(bool ua, const T& a, bool ub, const T& b) {
    if (ua != ub) return ua ? -1 : 1;
    if (!ua || a == b) return 0;
    return a > b ? -1 : 1;
}

}  // namespace

bool RuleMoreSpecific(const TObiektowanieItem& a, const TObiektowanieItem& b) {
    const int ca = a.FilterCount(), cb = b.FilterCount();
    if (ca != cb) return ca > cb;
    // Names by their bytes (a prefix is the smaller), type and weight signed, colour unsigned.
    int c = CompareFilter(a.uWarstwa, a.warstwa, b.uWarstwa, b.warstwa);
    if (!c) c = CompareFilter(a.uTyp, a.typ, b.uTyp, b.typ);
    if (!c) c = CompareFilter(a.uKolor, a.kolor, b.uKolor, b.kolor);
    if (!c) c = CompareFilter(a.uStyl, a.styl, b.uStyl, b.styl);
    if (!c) c = CompareFilter(a.uGrubosc, a.grubosc, b.uGrubosc, b.grubosc);
    if (!c) c = CompareFilter(a.uCellNm, a.cellNm, b.uCellNm, b.cellNm);
    return c < 0;
}

void OrderBySpecificity(std::vector<TObiektowanieItem*>& rules) {
    std::stable_sort(rules.begin(), rules.end(),
                     [](const TObiektowanieItem* a, const TObiektowanieItem* b) { return RuleMoreSpecific(*a, *b); });
}

int FirstIdenticalNeighbour(const std::vector<TObiektowanieItem*>& rules) {
    for (size_t i = 1; i < rules.size(); ++i)
        if (rules[i - 1]->IdenticalTo(*rules[i])) return int(i - 1);
    return -1;
}
