/*
 * Serves the elements of a drawing as table rows without holding pointers to them. Refresh fills
 * rows_ with the file positions of the live elements, and for the current tab a list of indices
 * into rows_ gives the rows and their order. BuildList filters that list and SortRows reorders it,
 * while the marks stay in rows_ and so move along with their elements. Elements are looked up by
 * position at each access, so one deleted after the last Refresh is noticed and shown as
 * "Skasowany".
 */
#include "tools/objects/object_list_model.h"

#include <QCollator>
#include <algorithm>
#include <map>
#include <optional>

#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/operatlink.h"

namespace {

// headerData indexes this array by column number, so its order must follow the column constants;
// it reads the captions as Latin-1.
const char* const kCaptions[] = {"Ob.War.", "K1", "Obiekt", "Operat", "Typ", "Tekst", "Numer", "fpos"};

std::string ElementText(const TMBElement* el) {
    // The type check is what makes the static_cast below valid.
    if (el->Gettype() != MBK_TEXT) return {};
    return static_cast<const TMBTextElement*>(el)->text;
}

std::string TypeName(std::uint16_t type) { return rscLib ? rscLib->GetObjectTypeName(type) : std::string(); }

}  // namespace

TObjectListModel::TObjectListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TObjectListModel::Refresh(TMBFile* drawing) {
    beginResetModel();
    drawing_ = drawing;
    rows_.clear();
    if (drawing) {
        const std::uint32_t n = drawing->GetPositionCount();
        rows_.reserve(n);
        // Counting starts at 1 because position 0 serves as "no element" in Position and Element.
        for (std::uint32_t p = 1; p < n; ++p)
            if (const TMBElement* el = drawing->getElement(p); el && !el->IsDeleted()) rows_.push_back({p, false});
    }
    // The lists of all tabs hold indices into the old rows_, so none of them may survive the
    // refill.
    for (auto& t : tabRows_) t.clear();
    endResetModel();
    // BuildList runs a model reset of its own, so it has to wait until this one has ended.
    BuildList(tab_ < 0 ? Visible : tab_);
}

bool TObjectListModel::InTab(const TMBElement* el, int tab) const {
    // A deleted element has no properties to test and belongs to the full list alone.
    if (!el) return tab == All;
    switch (tab) {
        case Visible: {
            const TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
            return view && view->IsObjectTypeShown(el->Getobiekt_typid());
        }
        case Selected: return el->IsSelected();
        case Texts: return el->Gettype() == MBK_TEXT;
        case Points: return el->Gettype() == MBK_PUNKT;
        default: return true;
    }
}

void TObjectListModel::BuildList(int tab) {
    if (tab < 0 || tab > All) return;
    beginResetModel();
    tab_ = tab;
    std::vector<int>& list = tabRows_[tab];
    list.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        TMBElement* el = drawing_ ? drawing_->getElement(rows_[i].position) : nullptr;
        if (el && el->IsDeleted()) el = nullptr;
        // Rows left out of the tab lose their mark, so no hidden row stays marked. With a text and
        // a point marked, opening the texts tab unmarks the point, and it is still unmarked back
        // in the full list.
        if (tab == All || InTab(el, tab))
            list.push_back(static_cast<int>(i));
        else
            rows_[i].marked = false;
    }
    endResetModel();
}

void TObjectListModel::Detach() {
    beginResetModel();
    // With tab_ at -1 the row count is 0 and the row accessors return their empty results; rows_
    // and the marks are kept for the next BuildList.
    tab_ = -1;
    endResetModel();
}

TMBElement* TObjectListModel::Element(int row) const {
    const std::uint32_t p = Position(row);
    TMBElement* el = p && drawing_ ? drawing_->getElement(p) : nullptr;
    return el && !el->IsDeleted() ? el : nullptr;
}

std::uint32_t TObjectListModel::Position(int row) const {
    if (tab_ < 0 || row < 0 || row >= static_cast<int>(tabRows_[tab_].size())) return 0;
    // Two steps lead from a table row to an element: if the tab's list is {4, 9}, row 1 means
    // rows_[9], whose position is returned.
    return rows_[tabRows_[tab_][row]].position;
}

bool TObjectListModel::Marked(int row) const {
    if (tab_ < 0 || row < 0 || row >= static_cast<int>(tabRows_[tab_].size())) return false;
    return rows_[tabRows_[tab_][row]].marked;
}

void TObjectListModel::SetMarked(int row, bool on) {
    if (tab_ < 0 || row < 0 || row >= static_cast<int>(tabRows_[tab_].size())) return;
    // No change signal is needed, since data gives the table nothing that depends on the mark.
    rows_[tabRows_[tab_][row]].marked = on;
}

void TObjectListModel::ClearAllMarks() {
    for (Row& r : rows_) r.marked = false;
}

int TObjectListModel::MarkedCount() const { return static_cast<int>(MarkedRows().size()); }

// Returns table rows of the current tab in ascending order, not indices into rows_, so the result
// holds until the next sort or rebuild.
std::vector<int> TObjectListModel::MarkedRows() const {
    std::vector<int> out;
    if (tab_ < 0) return out;
    for (std::size_t i = 0; i < tabRows_[tab_].size(); ++i)
        if (rows_[tabRows_[tab_][i]].marked) out.push_back(static_cast<int>(i));
    return out;
}

QString TObjectListModel::CellText(int row, int column) const {
    const TMBElement* el = Element(row);
    if (!el) return column == Name ? QStringLiteral("Skasowany") : QString();
    switch (column) {
        case ObjectType: return QString::number(el->Getobiekt_typid());
        // SortRows uses the same cast for its key, so the order agrees with the numbers shown.
        case K1: return QString::number(rscLib ? static_cast<std::uint16_t>(rscLib->GetK1Code(el->Getobiekt_typid())) : 0);
        case Name: return QString::fromStdString(TypeName(el->Getobiekt_typid()));
        case Operat: return QString::fromStdString(el->GetDokSygnatura('K'));
        case Kind: return QString::number(el->Gettype());
        case Text: return QString::fromStdString(ElementText(el));
        case Number:
            return el->Gettype() == MBK_PUNKT
                       ? QString::fromStdString(static_cast<const TMBPunktElement*>(el)->NumerWyswietlany())
                       : QString();
        case Fpos: return QString::number(Position(row));
        default: return {};
    }
}

void TObjectListModel::SortRows(int column, bool ascending) {
    if (tab_ < 0 || column == Number || column < 0 || column >= ColumnCount) return;
    std::vector<int>& list = tabRows_[tab_];
    // Keys once per row (names once per type), then a stable sort.
    struct Item {
        // The index into rows_, which is what the tab's list stores.
        int master;
        std::uint64_t number = 0;
        // Optional because QCollatorSortKey has no default constructor; for the same reason the
        // name keys are added to the map with emplace.
        std::optional<QCollatorSortKey> text;
        OperatLink link{};
    };
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::map<std::uint16_t, QCollatorSortKey> nameKeys;
    // Folded first: the collator of a locale without case rules still ignores case.
    const auto sortKey = [&collator](const std::string& s) {
        return collator.sortKey(QString::fromStdString(s).toCaseFolded());
    };
    std::vector<Item> items;
    items.reserve(list.size());
    for (int m : list) {
        Item it;
        it.master = m;
        const TMBElement* el = drawing_ ? drawing_->getElement(rows_[m].position) : nullptr;
        if (el && el->IsDeleted()) el = nullptr;
        switch (column) {
            case ObjectType: it.number = el ? el->Getobiekt_typid() : 0; break;
            case K1:
                it.number = el && rscLib ? static_cast<std::uint16_t>(rscLib->GetK1Code(el->Getobiekt_typid())) : 0;
                break;
            case Kind: it.number = el ? el->Gettype() : 0; break;
            case Fpos: it.number = rows_[m].position; break;
            case Name: {
                // A deleted element gets -1 and sorts by the word its cell shows, instead of by a
                // type name.
                const int t = el ? el->Getobiekt_typid() : -1;
                auto found = nameKeys.find(static_cast<std::uint16_t>(t));
                if (t < 0)
                    it.text = sortKey("Skasowany");
                else if (found != nameKeys.end())
                    it.text = found->second;
                else
                    it.text = nameKeys.emplace(static_cast<std::uint16_t>(t), sortKey(TypeName(static_cast<std::uint16_t>(t))))
                                  .first->second;
                break;
            }
            case Text: it.text = sortKey(el ? ElementText(el) : std::string()); break;
            case Operat:
                if (el) el->GetDokSygn(&it.link, 'K');
                break;
            default: break;
        }
        items.push_back(std::move(it));
    }
    // The text key is filled for the name and text columns, the two cases that dereference it
    // here.
    const auto less = [column](const Item& a, const Item& b) {
        switch (column) {
            case Name:
            case Text: return a.text->compare(*b.text) < 0;
            case Operat: return a.link < b.link;
            default: return a.number < b.number;
        }
    };
    // The keys stay in place; only their indices move.
    std::vector<int> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    beginResetModel();
    // Descending order swaps the arguments instead of negating the result, which would break the
    // strict ordering for equal keys. Equal rows keep their former order in both directions, so
    // sorting by "fpos" and then by "Typ" leaves the positions ordered within a type.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return ascending ? less(items[a], items[b]) : less(items[b], items[a]);
    });
    // The items hold copies of the indices, so the list can be overwritten in place.
    for (std::size_t i = 0; i < order.size(); ++i) list[i] = items[order[i]].master;
    endResetModel();
}

int TObjectListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no rows below them.
    return parent.isValid() || tab_ < 0 ? 0 : static_cast<int>(tabRows_[tab_].size());
}

int TObjectListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TObjectListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return CellText(index.row(), index.column());
}

QVariant TObjectListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    return QString::fromLatin1(kCaptions[section]);
}
