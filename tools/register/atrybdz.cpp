/*
 * Edits a parcel's area, precinct, register unit and land-use rows in a modal window. EditElement
 * loads the element into the controls, waits for OK or cancel, writes the values to a clone and
 * replaces the element in its file. The land-use rows live in rows_ and the grid only mirrors
 * them: an edited cell is posted to rows_ and the row is redrawn from there. The filling_ flag
 * keeps those redraws from being taken for user edits. One window is kept in a global and serves
 * later calls.
 */
#include "tools/register/atrybdz.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "doa/doa.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "tools/core/object_codes.h"
#include "tools/core/register_unit_fields.h"
#include "tools/register/rozlicz_units.h"
#include "resbank/rsc_abstract.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/plugin_windows.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

constexpr std::uint16_t kAttrPrecinct = attrid::kPrecinct, kAttrUnit = attrid::kRegisterUnit, kAttrArea = attrid::kArea;
// The order must match the grid's headers and the cells array in ShowRow, as the values are used
// as column numbers.
enum Column { kUse, kClass, kArea };

// Pick lists of the use and class columns.
class TPickListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Filled by Load from the dictionary, so the lists are renewed on every load while the
    // delegate itself stays.
    QStringList uses, classes;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() == kArea) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* c = new QComboBox(parent);
        // An editable box lets the user type a value outside the list, and lets setCurrentText
        // show a stored one that is not listed; a fixed list would ignore it.
        c->setEditable(true);
        c->addItems(index.column() == kUse ? uses : classes);
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* c = qobject_cast<QComboBox*>(editor)) c->setCurrentText(index.data().toString());
        else QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* c = qobject_cast<QComboBox*>(editor)) model->setData(index, c->currentText());
        else QStyledItemDelegate::setModelData(editor, model, index);
    }
};

QStringList SplitList(const std::string& text) {
    // Empty parts are dropped, so a trailing line break does not add a blank choice: "R\r\nS\r\n"
    // gives two entries.
    return QString::fromStdString(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

std::string Text(const QComboBox* c) { return c->currentText().toStdString(); }

}  // namespace

// The row checks are taken from the dictionary as it is bound at this moment; Load renews the pick
// lists but not the checks.
TAtrybDzFrm::TAtrybDzFrm(QWidget* owner)
    : TPluginWindow(owner, "AtrybDzFrm", "Atrybuty działki"), rows_(TLandUseChecks::FromDictionary(rscLib)) {
    auto* box = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* popraw = new QPushButton(QStringLiteral("Popraw"), this);
    popraw->setObjectName(QStringLiteral("PoprawTB"));
    auto* refr = new QPushButton(QStringLiteral("Odśwież"), this);
    refr->setObjectName(QStringLiteral("RefrBB"));
    auto* czysc = new QPushButton(QStringLiteral("Wyczyść"), this);
    czysc->setObjectName(QStringLiteral("CzyscTB"));
    czysc->setToolTip(QStringLiteral("Wyczyść wartości atrybutów i punkty wstawienia ich opisów."));
    auto* more = new QToolButton(this);
    more->setObjectName(QStringLiteral("OpcjeTB"));
    more->setToolTip(QStringLiteral("Dodatkowe opcje"));
    more->setMenu(new QMenu(more));
    more->setPopupMode(QToolButton::InstantPopup);
    for (QWidget* w : {static_cast<QWidget*>(popraw), static_cast<QWidget*>(refr), static_cast<QWidget*>(czysc),
                       static_cast<QWidget*>(more)})
        bar->addWidget(w);
    box->addLayout(bar);
    const TRegisterUnitFields fields = TRegisterUnitFields::Add(this, box, [this] { JRCmBDropDown(); });
    obreb_ = fields.precinct;
    jr_ = fields.unit;
    box->addWidget(new QLabel(QStringLiteral("Pow. [m2]:"), this));
    area_ = new QLineEdit(this);
    area_->setObjectName(QStringLiteral("AreaCE"));
    area_->setValidator(new QIntValidator(area_));
    area_->setPlaceholderText(QStringLiteral("0"));
    box->addWidget(area_);
    box->addWidget(new QLabel(QStringLiteral("Klasouzytki:"), this));
    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("KluzGr"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Użytek"), QStringLiteral("Klasa"), QStringLiteral("Pow. [m2]")});
    for (int c = 0; c < 3; ++c) grid_->setColumnWidth(c, 70);
    // The view does not take ownership of a delegate, so the grid is passed as its parent to have
    // it deleted with the grid.
    grid_->setItemDelegate(new TPickListDelegate(grid_));
    grid_->installEventFilter(this);
    box->addWidget(grid_);
    blad_ = new QLabel(this);
    blad_->setObjectName(QStringLiteral("DBText1"));
    box->addWidget(blad_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OkBB"));
    auto* cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel->setObjectName(QStringLiteral("CancelBB"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    box->addLayout(buttons);

    connect(popraw, &QPushButton::clicked, this, [this] { PoprawTBClick(); });
    connect(refr, &QPushButton::clicked, this, [this] { RefrBBClick(); });
    connect(czysc, &QPushButton::clicked, this, [this] { CzyscTBClick(); });
    // The signal also fires when the program sets cell text or background. Without the flag,
    // drawing a row would post it again and start another redraw.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_) RowEdited(item->row());
    });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { ShowCurrentMessage(); });
    resize(272, sizeHint().height());
    FormCreate();
}

TAtrybDzFrm::~TAtrybDzFrm() = default;

void TAtrybDzFrm::FormCreate() {
    fs_ = std::make_unique<vcl::FormStorage>(this);
    if (TVQadInterface* intf = BindVQadInterface()) {
        std::string ini;
        intf->GetIniFileName(ini);
        fs_->SetIniFileName(ini);
    }
}

// Refills every control from element_, dropping edits not yet saved, which is why the refresh
// button simply calls it. False means there is no element or the register could not be opened.
bool TAtrybDzFrm::Load() {
    if (!element_) return false;
    registerFactory_ = false;
    if (rscLib && rscLib->GetDataMode() != 1) {
        // The data set is requested only to see whether the register answers and is dropped at
        // once. Its success enables the unit list in JRCmBDropDown.
        std::unique_ptr<TOracleDataSet> ds(rscLib->GetRegisterDataSet(1, 0, 0));
        if (!ds) return false;
        registerFactory_ = true;
    }
    if (auto* d = dynamic_cast<TPickListDelegate*>(grid_->itemDelegate()); d && rscLib) {
        d->uses = SplitList(rscLib->GetLandUseList());
        d->classes = SplitList(rscLib->GetLandClassList());
    }
    std::vector<std::string> precincts;
    FillPrecinctList(precincts);
    TRegisterUnitFields{obreb_, jr_}.ShowPrecincts(precincts);
    // Emptied before reading, so an element without an attribute set does not show the previous
    // parcel's values.
    area_->clear();
    jr_->setCurrentText(QString());
    obreb_->setCurrentText(QString());
    std::vector<TVQadKlasouz> records;
    if (const TVQAtryb* set = element_->Getmzatryb()) {
        const auto text = [set](std::uint16_t id) {
            const TVQAtrybValue* v = set->Find(id);
            return v ? QString::fromStdString(v->text) : QString();
        };
        const QString area = text(kAttrArea).trimmed();
        bool ok = false;
        const double value = area.toDouble(&ok);
        // The stored text is rounded to a whole number: "1234.5" becomes 1235. Text that does not
        // parse, such as "1234,5" with a comma, leaves the field empty.
        area_->setText(ok ? QString::number(static_cast<long long>(std::llround(value))) : QString());
        jr_->setCurrentText(text(kAttrUnit));
        obreb_->setCurrentText(text(kAttrPrecinct));
        if (TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1)) objects->ReadLandUse(element_, records);
    }
    // Runs even with no records, so rows of the parcel edited before do not stay in the reused
    // window.
    rows_.Fill(records);
    ShowRows();
    return true;
}

bool TAtrybDzFrm::RefrBBClick() { return Load(); }

// Redraws one grid row from rows_. Callers set filling_ first, because the item changes here emit
// itemChanged.
void TAtrybDzFrm::ShowRow(int index) {
    const TKluzRow& row = rows_.Row(index);
    const QString cells[] = {QString::fromStdString(row.uzytek), QString::fromStdString(row.klasa),
                             row.area ? QString::number(*row.area) : QString()};
    for (int c = 0; c < 3; ++c) {
        QTableWidgetItem* item = grid_->item(index, c);
        // Rows added by setRowCount have no items yet, so they are created on first use and reused
        // afterwards.
        if (!item) grid_->setItem(index, c, item = new QTableWidgetItem);
        item->setText(cells[c]);
        // A row that failed its checks shows red.
        item->setBackground(row.blad.empty() ? QBrush() : QBrush(Qt::red));
    }
}

void TAtrybDzFrm::ShowRows() {
    filling_ = true;
    // Matching the row count first guarantees that ShowRow finds a place for every index.
    grid_->setRowCount(rows_.Count());
    for (int i = 0; i < rows_.Count(); ++i) ShowRow(i);
    filling_ = false;
    ShowCurrentMessage();
}

void TAtrybDzFrm::ShowCurrentMessage() {
    const int r = grid_->currentRow();
    // With no current cell the row is -1, and during a refill it can lie past the end of rows_;
    // both cases clear the message.
    blad_->setText(r >= 0 && r < rows_.Count() ? QString::fromStdString(rows_.Row(r).blad) : QString());
}

// Takes over the whole row, not just the changed cell, then redraws it so that the grid shows what
// rows_ holds after its checks.
void TAtrybDzFrm::RowEdited(int index) {
    const auto cell = [this, index](int c) {
        const QTableWidgetItem* item = grid_->item(index, c);
        return item ? item->text().trimmed() : QString();
    };
    TKluzRow row{cell(kUse).toStdString(), cell(kClass).toStdString(), std::nullopt, {}};
    bool ok = false;
    // Only a whole number counts as an area; "12.5" or blank text posts the row with no area at
    // all, which is distinct from 0.
    const int area = cell(kArea).toInt(&ok);
    if (ok) row.area = area;
    rows_.Post(index, std::move(row));
    filling_ = true;
    ShowRow(index);
    filling_ = false;
    ShowCurrentMessage();
}

void TAtrybDzFrm::AppendRow() {
    // Posting at the index just past the end adds a new row.
    rows_.Post(rows_.Count(), TKluzRow{});
    ShowRows();
    grid_->setCurrentCell(rows_.Count() - 1, kUse);
}

void TAtrybDzFrm::RemoveRow(int index) {
    rows_.Remove(index);
    ShowRows();
}

bool TAtrybDzFrm::eventFilter(QObject* watched, QEvent* event) {
    // As in a table grid: Down on the last row appends a row, Ctrl+Delete removes the current one.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int r = grid_->currentRow();
        // In an empty grid the current row is -1 and so is Count() - 1, so Down also creates the
        // first row. Insert appends at the end too, wherever the cursor stands.
        if ((key->key() == Qt::Key_Down && r == rows_.Count() - 1) || (key->key() == Qt::Key_Insert)) {
            AppendRow();
            // Returning true swallows the key, so the table does not handle it a second time.
            return true;
        }
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier) && r >= 0) {
            RemoveRow(r);
            return true;
        }
    }
    return TPluginWindow::eventFilter(watched, event);
}

void TAtrybDzFrm::PoprawTBClick() {
    if (rows_.Count() == 0) return;
    const int current = grid_->currentRow();
    rows_.Correct();
    ShowRows();
    // ShowRows rebuilds the grid, so the user's row is selected again; a current column of -1 is
    // raised to 0 to give a valid cell.
    if (current >= 0) grid_->setCurrentCell(current, std::max(grid_->currentColumn(), 0));
}

// Empties the window only. The element keeps its values until OK leads to Save, so cancel still
// undoes this.
void TAtrybDzFrm::CzyscTBClick() {
    area_->setText(QStringLiteral("0"));
    jr_->setCurrentText(QString());
    obreb_->setCurrentText(QString());
    rows_.Clear();
    ShowRows();
}

void TAtrybDzFrm::JRCmBDropDown() {
    // Without a register opened by Load there is nothing to query, and the user types the unit by
    // hand.
    if (registerFactory_) TRegisterUnitFields{obreb_, jr_}.ShowUnitsOfPrecinct();
}

// Writes the window's values into the caller's clone and then empties the rows, so it can be used
// once per Load.
void TAtrybDzFrm::Save(TMBElement& copy) {
    // Taken before the rows are cleared at the end of this method.
    const std::vector<TVQadKlasouz> records = rows_.Records();
    TVQAtryb* set = copy.Createmzatryb();
    // An empty or unparsable field converts to 0, so the area is stored as "0" and not left out.
    set->SetText(kAttrArea, std::to_string(area_->text().trimmed().toLongLong()));
    set->SetText(kAttrUnit, Text(jr_));
    set->SetText(kAttrPrecinct, Text(obreb_));
    // Land use goes through the host's objects, as in Load, with a binding attempt if start-up
    // left none; without them only the three texts are written.
    if (TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1)) objects->ApplyLandUse(records, 0, &copy);
    rows_.Clear();
    ShowRows();
}

// Returns 2 when loading fails or the user does not confirm, and 1 after OK. The 1 reports the
// confirmation, not the write: a refused update shows a message and still returns 1.
int TAtrybDzFrm::EditElement(TMBElement* el) {
    element_ = el;
    if (!Load()) return 2;
    const int result = ShowModalUntil(findChild<QPushButton*>(QStringLiteral("OkBB")),
                                      findChild<QPushButton*>(QStringLiteral("CancelBB")));
    if (result != 1) return 2;
    // Working on a clone keeps the element intact if the file refuses the update; the unique_ptr
    // then deletes the clone.
    std::unique_ptr<TMBElement> copy(element_->Clone());
    Save(*copy);
    TMBFile* f = element_->GetFile();
    if (f && f->updateElement(element_->GetFpos(), copy.get(), false, nullptr)) {
        // The file has taken the copy over, so it must not be deleted here.
        copy.release();
        // Marked after the update and only when it succeeded, so a refused write leaves no empty
        // undo step.
        f->MarkUndo("Atrybuty działki");
        element_ = f->getElement(element_->GetFpos());
    } else {
        InfoBox("Aktualizacja elementu nie powiodła się - atrybutów nie zmieniono !", "Błąd");
    }
    // Reached only after OK; a cancelled window does not store its position.
    fs_->SaveFormPlacement();
    return 1;
}

int EditParcelLandUse(TMBElement* el) {
    auto* form = qobject_cast<TAtrybDzFrm*>(AtrybDzFrm);
    // The first call creates the window without an owner and stores it in the global; later calls
    // find it there and only load another element.
    if (!form) AtrybDzFrm = form = new TAtrybDzFrm(nullptr);
    return form->EditElement(el);
}
