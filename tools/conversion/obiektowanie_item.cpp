/*
 * Handles the part of a conversion rule that needs no element: defaults, checking, comparison,
 * copying and the order from most to least specific. A filter value counts only while its flag is
 * set. Ordering copies the compared fields of each rule into a key, sorts by a 64-bit number made
 * from that key, and falls back to the whole key when two numbers are equal. The search for
 * duplicates compares neighbours only, so it relies on that order having been made first.
 */
#include "tools/conversion/obiektowanie_item.h"

#include <algorithm>
#include <string_view>

#include "vqad/tools/tool.h"
#include "vcl/vcl.h"

// Also drops the link to the list line, so a caller that rebuilds a rule this way has to set line
// again.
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
    // Each check clears the offending flag before calling fail, because with report the call does
    // not come back and the change must already be made.
    if (uWarstwa && warstwa.empty()) {
        uWarstwa = false;
        fail("Zaznaczono wybór po warstwie z importu ale jej nie wybrano !");
    }
    // A cell name needs type 2 only when the type filter is on: uTyp with typ 3 fails here, while
    // uTyp off lets the name stand. Clearing uCellNm also skips the next check.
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

// Values behind cleared flags are ignored: with uKolor off in both rules, colours 3 and 5 still
// count as identical.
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
    // The assignment above overwrote line as well; each rule must go on pointing at its own list
    // line.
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

namespace {

// The fields the order compares, copied out of a rule so that a sort walks one array.
struct SpecificityKey {
    int count = 0;
    bool uWarstwa, uTyp, uKolor, uStyl, uGrubosc, uCellNm;
    std::int16_t typ, grubosc;
    std::uint8_t kolor;
    std::string_view warstwa, styl, cellNm;
    TObiektowanieItem* rule = nullptr;
};

SpecificityKey KeyOf(const TObiektowanieItem& r) {
    // The names are views into the rule's strings, so the rule must outlive the key and stay
    // unchanged while it is in use.
    return {r.FilterCount(), r.uWarstwa, r.uTyp,    r.uKolor, r.uStyl, r.uGrubosc, r.uCellNm, r.typ,
            r.grubosc,       r.kolor,    r.warstwa, r.styl,   r.cellNm, const_cast<TObiektowanieItem*>(&r)};
}

bool KeyMoreSpecific(const SpecificityKey& a, const SpecificityKey& b) {
    if (a.count != b.count) return a.count > b.count;
    // Names by their bytes (a prefix is the smaller), type and weight signed, colour unsigned.
    int c = CompareFilter(a.uWarstwa, a.warstwa, b.uWarstwa, b.warstwa);
    if (!c) c = CompareFilter(a.uTyp, a.typ, b.uTyp, b.typ);
    if (!c) c = CompareFilter(a.uKolor, a.kolor, b.uKolor, b.kolor);
    if (!c) c = CompareFilter(a.uStyl, a.styl, b.uStyl, b.styl);
    if (!c) c = CompareFilter(a.uGrubosc, a.grubosc, b.uGrubosc, b.grubosc);
    if (!c) c = CompareFilter(a.uCellNm, a.cellNm, b.uCellNm, b.cellNm);
    return c < 0;
}

}  // namespace

bool RuleMoreSpecific(const TObiektowanieItem& a, const TObiektowanieItem& b) {
    return KeyMoreSpecific(KeyOf(a), KeyOf(b));
}

namespace {

// A number ordered as the key's leading part: fewer filters, an ignored layer, then the first
// seven bytes of the layer name, each greater byte (or a longer name) smaller. Equal numbers leave
// the order to the whole key.
std::uint64_t KeyPrefix(const SpecificityKey& k) {
    // The filter count fills the top three bits, an ignored layer sets bit 60, and the name takes
    // bits 0 to 55. Two filters with layer "A" give 5 in the top bits and 255 - 65 = 190 as the
    // first name byte.
    std::uint64_t p = static_cast<std::uint64_t>(7 - std::clamp(k.count, 0, 7)) << 61;
    if (!k.uWarstwa) return p | (std::uint64_t{1} << 60);
    for (std::size_t i = 0; i < 7; ++i) {
        const std::uint64_t b = i < k.warstwa.size() ? 255u - static_cast<unsigned char>(k.warstwa[i]) : 255u;
        p |= b << (8 * (6 - i));
    }
    return p;
}

}  // namespace

void OrderBySpecificity(std::vector<TObiektowanieItem*>& rules) {
    std::vector<SpecificityKey> keys;
    keys.reserve(rules.size());
    for (TObiektowanieItem* r : rules) keys.push_back(KeyOf(*r));
    // The sort moves small entries and mostly compares their numbers.
    std::vector<std::pair<std::uint64_t, const SpecificityKey*>> order;
    order.reserve(keys.size());
    // The entries point into keys, so keys must be complete before this loop; growing it later
    // would leave them dangling.
    for (const SpecificityKey& k : keys) order.emplace_back(KeyPrefix(k), &k);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return KeyMoreSpecific(*a.second, *b.second);
    });
    for (std::size_t i = 0; i < order.size(); ++i) rules[i] = order[i].second->rule;
}

// Returns -1 for an empty or single-entry list too, as the loop starts at the second rule.
int FirstIdenticalNeighbour(const std::vector<TObiektowanieItem*>& rules) {
    for (size_t i = 1; i < rules.size(); ++i)
        if (rules[i - 1]->IdenticalTo(*rules[i])) return int(i - 1);
    return -1;
}
