// The upper panel of the attribute window: definitions read from the dictionary, one editor per
// row, the panels below it, and the editors read back.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "tools/attributes/atrybed.h"
#include "doa/doa.h"
#include "vcl/float_edit.h"
#include "vqshared/host_binding.h"
#include "vcl/mask_edit.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "tools/core/object_codes.h"
#include "tools/core/register_lists.h"
#include "tools/core/register_unit_fields.h"
#include "resbank/rsc_abstract.h"
#include "vqad/state/global.h"
#include "vcl/vq_boxes.h"

namespace {

// Light green of the values taken from the remembered ones.
const QColor kRememberedColour(155, 255, 205);

// The colour is for the user; the property is what CzyscDefBBClick reads to find remembered
// values. Both are set together so that they cannot disagree.
void Paint(QWidget* w, bool remembered) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, remembered ? kRememberedColour : QApplication::palette().color(QPalette::Base));
    w->setPalette(pal);
    w->setProperty("remembered", remembered);
}

// A missing library or an unknown layer gives 0, the same as a layer whose kind is 0, so callers
// cannot tell these apart.
int GetLayerNetworkKind(std::uint16_t t) {
    const RscLayerParams* p = rscLib ? rscLib->GetLayerParams(t) : nullptr;
    return p ? p->networkKind : 0;
}

// Every row with a text, its code as the item's data; 0 filled, 1 empty.
int FillItemsFromDataSet(QComboBox* items, doa::Statement& ds, int textColumn, int codeColumn) {
    // The result depends on rows, not on items added: a set whose texts are all blank still
    // returns 0 and leaves the list empty.
    if (ds.Eof()) return 1;
    for (; !ds.Eof(); ds.Next()) {
        const QString text = ds.FieldAt(textColumn).toString();
        if (!text.isEmpty()) items->addItem(text, ds.FieldAt(codeColumn).toInt());
    }
    return 0;
}

}  // namespace

// Reads the definitions into defs_ and creates no controls. It returns 2 when there is no library
// or data set. An error while reading is reported and still gives 0 with an empty list, which
// LoadDefinitions then treats as an object type without definitions.
int TOknoAtrybFrm::DodajKontrolki(std::uint16_t t) {
    defs_.clear();
    hasDefinitions_ = false;
    if (!rscLib) return 2;
    const std::string sql = DefinitionsQuery(t, rscLib->IsUtilityLineType(t));
    std::unique_ptr<TOracleDataSet> ds(rscLib->OpenDataSet(sql, "", "", "", this));
    if (!ds) return 2;
    try {
        defs_ = ReadDefinitions(*ds);
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "");
        defs_.clear();
    }
    hasDefinitions_ = true;
    return 0;
}

// The old rows go first, so a failed load does not leave editors of the previous object type on
// screen. hasDefinitions_ is lowered again for an empty list, and SaveAttributes then answers 999.
int TOknoAtrybFrm::LoadDefinitions(std::uint16_t t) {
    ClearEditors();
    if (DodajKontrolki(t) != 0) return 2;
    if (defs_.empty()) {
        hasDefinitions_ = false;
        return 1;
    }
    BuildEditors();
    return 0;
}

void TOknoAtrybFrm::ClearEditors() {
    // Deleting a child removes it from the parent's own list, so the loop runs over a copy.
    const QObjectList children = GoraPan->children();
    for (QObject* c : children)
        if (c->isWidgetType()) delete c;
    // Rows: label, editor, describe button at the right edge.
    delete GoraPan->layout();
    // A widget takes only one layout, so the old one has to be deleted before this one can be
    // installed. The layout is not a widget and the loop above leaves it in place.
    rows_ = new QGridLayout(GoraPan);
    rows_->setContentsMargins(9, 4, 9, 4);
    rows_->setHorizontalSpacing(9);
    rows_->setVerticalSpacing(2);
    rows_->setColumnStretch(1, 1);
    row_ = 0;
    // The widgets behind these pointers have just been deleted, so the list must be emptied with
    // them.
    editors_.clear();
    describeList_.clear();
}

// Besides returning a type, this refills descriptionRows_, so a caller that still needs the old
// rows must copy them first. Attribute 0 means no restriction: all rows of the object type are
// loaded and the first one's type is returned. For type 750 and attribute 117 the filter is
// "obiekt_nr_w = 750 and mzatrybut_id = 117".
std::uint16_t TOknoAtrybFrm::FindDescriptionObjectType(std::uint16_t t, std::uint16_t a) {
    descriptionRows_.clear();
    if (!rscLib) return 0;
    std::string filter = "obiekt_nr_w = " + std::to_string(t);
    if (a) filter += " and mzatrybut_id = " + std::to_string(a);
    std::unique_ptr<TOracleDataSet> ds(rscLib->OpenDataSet("ULMA4.MZ_ATRYB_VEDUZOR_OPISOW", "", filter, "", this));
    if (!ds) return 0;
    try {
        for (; !ds->Eof(); ds->Next())
            descriptionRows_.push_back({static_cast<std::uint16_t>(ds->FieldAsInteger("mzatrybut_id")),
                                        static_cast<std::uint16_t>(ds->FieldAsInteger("opis_nr_w"))});
    } catch (const std::exception&) {
        // Rows read before the error are dropped too, so a partial list is not taken for the full
        // one.
        descriptionRows_.clear();
    }
    if (descriptionRows_.empty()) return 0;
    if (!a) return descriptionRows_.front().type;
    for (const DescriptionRow& r : descriptionRows_)
        if (r.attribute == a) return r.type;
    return 0;
}

// Needs defs_ loaded. The group name and description rows come from the first definition and stand
// for the whole list. Label width is settled before the rows are made, because each row compares
// its own name with it.
void TOknoAtrybFrm::BuildEditors() {
    tabOrder_ = 0;
    ClearEditors();
    if (defs_.empty()) return;
    const TAttrDefinition& first = defs_.front();
    groupName_ = first.grupa;
    descriptionRows_.clear();
    if (first.hasNrW) FindDescriptionObjectType(static_cast<std::uint16_t>(first.nrW), 0);
    // The rows' describe buttons use the rows just loaded; a later lookup replaces them.
    const std::vector<DescriptionRow> rows = descriptionRows_;
    describeCount_ = 0;
    labelWidth_ = 0;
    const QFontMetrics fm(GoraPan->font());
    for (const TAttrDefinition& d : defs_)
        labelWidth_ = std::max(labelWidth_, fm.horizontalAdvance(QString::fromStdString(d.nazwa)));
    // The label column follows the longest name up to 195 pixels. With a longest name of 140 it is
    // 140 and all names fit; with 260 it is 195, and names wider than that show their short form.
    labelWidth_ = std::min(labelWidth_, 195);
    BuildPanels();
    GoraPan->hide();
    editors_.clear();
    for (const TAttrDefinition& d : defs_) {
        descriptionRows_ = rows;
        AddAttributeEditor(d);
    }
    descriptionRows_ = rows;
    // The rows keep to the top when the window grows.
    rows_->setRowStretch(row_, 1);
    GoraPan->show();
    // The panel must be visible again by now, as layouts leave hidden widgets out of their size.
    // Activating the layout brings the size hint up to date before it is kept as the full height.
    layout()->activate();
    fullHeight_ = sizeHint().height();
    if (!OpisPrzewPan->isVisibleTo(this) || CaleOknoChB->isChecked())
        resize(std::max(width(), sizeHint().width()), fullHeight_);
    // The panel was shown above regardless of the check box, so the reduced view has to be applied
    // again if the user had chosen it.
    CaleOknoChBClick();
}

void TOknoAtrybFrm::BuildPanels() {
    const TAttrDefinition& first = defs_.front();
    OpisPrzewPan->setVisible(groupName_ == "1123");
    const bool point = element && !element->GetFile() &&
                       (element->Gettype() == 2 || element->Gettype() == 35 || element->Gettype() == 50);
    WspPan->setVisible(point);
    if (OpisPrzewPan->isVisibleTo(this) && rscLib) {
        // The kind is a position in the letters counted from 1: with letters "ABC" and kind 2 the
        // letter is "B". Zero, or a kind beyond the end, leaves the description as it is.
        const int k = rscLib->GetNetworkKind(static_cast<std::uint16_t>(first.nrW));
        const std::string letters = rscLib->NetworkLetters();
        if (k > 0 && k <= static_cast<int>(letters.size())) {
            const QString letter = QString(QChar(letters[static_cast<std::size_t>(k - 1)]));
            // A description that already starts with the right letter is kept, so text typed
            // earlier survives a rebuild. Any other text is replaced by the letter alone.
            if (OpisPrzewED->text().isEmpty() || !OpisPrzewED->text().startsWith(letter)) {
                OpisPrzewED->setText(letter);
                OpisPrzewED->end(false);
            }
        }
    }
    if (point) {
        const DPoint2d o = element->Origin();
        YY->SetFloatValue(o.x);
        XX->SetFloatValue(o.y);
    }
    TMBFile* f = VQadGlobal().GetF();
    const bool building = first.nrW == objtype::kBuildingNumber && f && f->IsRegisterUnitsWithBuildings();
    BudPan->setVisible(building);
    if (building) {
        std::vector<std::string> precincts;
        FillPrecinctList(precincts, TPrecinctText::Name);
        TRegisterUnitFields{ObrebCmB, JRCmB}.ShowPrecincts(precincts);
        JRCmB->clear();
        // A single precinct is filled in as a suggestion. The stored attributes are applied after
        // it, so the object's own precinct wins.
        if (precincts.size() == 1) ObrebCmB->setEditText(QString::fromStdString(precincts.front()));
        if (atryb) {
            if (const TVQAtrybValue* v = atryb->get(attrid::kRegisterUnit)) JRCmB->setEditText(QString::fromStdString(v->text));
            if (const TVQAtrybValue* v = atryb->get(attrid::kPrecinct)) ObrebCmB->setEditText(QString::fromStdString(v->text));
        }
    }
    const bool kerg = f && !f->IsDoModyfikacji();
    KergPan->setVisible(kerg);
    if (kerg) KergCmB->setEditText(element ? QString::fromStdString(element->GetDokSygnatura(75)) : QString());
}

// Looks for a starting value step by step, where a later source is used only if the earlier ones
// gave nothing, then adds a row with label, editor and, if the attribute has a description type, a
// describe button.
void TOknoAtrybFrm::AddAttributeEditor(const TAttrDefinition& d) {
    const std::uint16_t a = d.id;
    // 1. The value: the row's own, else the element's.
    std::string value;
    if (d.hasWartosc) value = d.wartosc;
    else if (atryb)
        if (const TVQAtrybValue* v = atryb->get(a)) value = v->text;
    // 2. Object-type defaults of 7 and 19.
    if (value.empty() && (a == 7 || a == 19) && rscLib) value = ObjectTypeDefault(a, rscLib->GetObjectTypeRecord(objectType_));
    // 3. The remembered value for a new object.
    const std::string& r = remembered_[RememberKey(objectType_, a)];
    bool remembered = false;
    // copy_ is the snapshot from when the object was opened, so its being empty tells about the
    // object then, not about the present state of atryb.
    if (TakesRemembered(a, value, copy_.Empty(), r)) {
        value = r;
        remembered = true;
    }
    // 4. The definition's default.
    if (value.empty()) value = d.defWartosc;

    auto* label = new QLabel(GoraPan);
    const QString nazwa = QString::fromStdString(d.nazwa);
    if (label->fontMetrics().horizontalAdvance(nazwa) > labelWidth_) {
        label->setText(QString::fromStdString(d.skrot));
        label->setToolTip(nazwa);
    } else {
        label->setText(nazwa);
    }

    QWidget* editor = nullptr;
    // Editor finds the control by this name, for example "_17" for attribute 17. The leading
    // underscore also keeps editors apart from the describe buttons, whose names begin with B.
    const QString name = QStringLiteral("_%1").arg(a);
    switch (EditorKindFor(d)) {
    case TEditorKind::Number: {
        auto* e = new vcl::TRsFloatEdit(GoraPan, name);
        e->setFixedWidth(121);
        bool asStored = false;
        e->Format = NumberFormatFor(objectType_, d.format, asStored);
        e->FormatOnExit = false;
        double v = 0;
        // A value that cannot be read as a number leaves the field empty. When asStored is set,
        // the stored text is shown unchanged instead of being formatted again.
        if (ReadStoredNumber(value, v)) {
            if (asStored) e->setText(QString::fromStdString(value));
            else e->SetFloatValue(v);
        }
        editor = e;
        break;
    }
    case TEditorKind::Mask: {
        auto* e = new vcl::TMaskEdit(GoraPan, name);
        e->setFixedWidth(a == 17 ? 250 : 121);
        e->SetEditMask(d.format);
        if (a == 17 && value.empty()) {
            const std::string text = d.hasNrW && rscLib ? rscLib->GetDictionaryText(static_cast<std::uint16_t>(d.nrW)) : "???";
            e->SetEditText(text);
            if (!text.empty()) e->setEnabled(false);
        } else {
            e->SetEditText(value);
        }
        editor = e;
        break;
    }
    case TEditorKind::DictionaryCombo:
    case TEditorKind::QueryCombo: {
        auto* combo = new QComboBox(GoraPan);
        combo->setObjectName(name);
        combo->setFixedWidth(250);
        try {
            FillCombo(combo, d, value);
            editor = combo;
        } catch (const std::exception& e) {
            // editor is still null at this point, so the row keeps only its label with the error.
            // Reading such an attribute later gives an empty string, and the other rows are built
            // as usual.
            delete combo;
            label->setText(label->text() + QStringLiteral(" zła def. mzatrybut_id = %1").arg(a));
            label->setToolTip(QString::fromUtf8(e.what()));
        }
        break;
    }
    case TEditorKind::None:
        break;
    }
    // A row without an editor lends its label the editor's column.
    rows_->addWidget(label, row_, 0, 1, editor ? 1 : 2, Qt::AlignLeft | Qt::AlignVCenter);
    if (editor) {
        Paint(editor, remembered);
        if (a == 18) editor->setFixedWidth(250);
        rows_->addWidget(editor, row_, 1, Qt::AlignLeft | Qt::AlignVCenter);
        editor->setProperty("tabOrder", tabOrder_++);
        editor->setProperty("Tag", a);
        editor->show();
        editors_.push_back(editor);
        // Each editor is chained to the one before it, so Tab follows the order of the
        // definitions.
        if (editors_.size() > 1) setTabOrder(editors_[editors_.size() - 2], editor);
    }
    const bool describable = std::any_of(descriptionRows_.begin(), descriptionRows_.end(),
                                         [a](const DescriptionRow& r) { return r.attribute == a; });
    if (describable) {
        auto* b = new QPushButton(GoraPan);
        // keyReleaseEvent recognises describe buttons by the leading B, so the prefix must stay.
        b->setObjectName(QStringLiteral("B%1").arg(a));
        b->setFont(OpiszSB->font());
        b->setAutoDefault(false);
        ++describeCount_;
        // The number counts buttons, not rows. The third one reads "&3 OPISZ" and answers to
        // Ctrl+3, even if rows without a button stand between.
        b->setText(QStringLiteral("&%1 ").arg(describeCount_) + OpiszSB->text());
        rows_->addWidget(b, row_, 2, Qt::AlignRight);
        b->show();
        connect(b, &QPushButton::clicked, this, [this, b] { OpiszSBClick(b); });
        describeList_.push_back(a);
    }
    // Advances for rows without an editor too. After the last definition it points to the first
    // unused row, which BuildEditors stretches.
    ++row_;
}

// Fills the list and selects the entry for the stored code. Failures of the query are thrown, and
// AddAttributeEditor turns them into a note on the label.
void TOknoAtrybFrm::FillCombo(QComboBox* combo, const TAttrDefinition& d, const std::string& value) {
    const std::uint16_t a = d.id;
    if (EditorKindFor(d) == TEditorKind::DictionaryCombo) {
        // Codes from 0 to 399 are tried one by one, and those without a text are left out.
        for (int code = 0; code < 400; ++code) {
            const std::string text = rscLib ? rscLib->FormatAttribute(a, code, 2) : std::string();
            if (!text.empty()) combo->addItem(QString::fromStdString(text), code);
        }
    } else {
        if (!rscLib) throw std::runtime_error("Brak słownika");
        const std::string sql = ComboQueryText(d.sloSql, d.hasNrW, GetLayerNetworkKind(static_cast<std::uint16_t>(d.nrW)));
        std::unique_ptr<TOracleDataSet> ds(rscLib->OpenDataSet(sql, "", "", "", this));
        if (!ds) throw std::runtime_error(rscLib->GetLastMessage());
        if (ds->FieldCount() < 2) throw std::runtime_error("Zapytanie słownika musi dać kod i tekst");
        FillItemsFromDataSet(combo, *ds, 1, 0);
    }
    combo->setMaxVisibleItems(std::max(1, DropDownCountFor(combo->count())));
    // An empty or non-numeric value counts as code 0. If the list holds only codes 1 to 3, 0 is
    // not found, the "Bd" entry with code 0 is put on top and selected, and GetEditorValue then
    // returns "0". The stabilisation list gets no such entry and starts on its first item.
    int code = 0;
    if (!vcl::TryStrToInt(value, code)) code = 0;
    const int index = combo->findData(code);
    if (index >= 0) {
        combo->setCurrentIndex(index);
        return;
    }
    if (a != attrid::kStabilisation) combo->insertItem(0, QStringLiteral("Bd - Brak danych"), 0);
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

QWidget* TOknoAtrybFrm::Editor(std::uint16_t a) const {
    return GoraPan->findChild<QWidget*>(QStringLiteral("_%1").arg(a), Qt::FindDirectChildrenOnly);
}

// An empty string covers several cases: no editor, no selection in a list, or an empty field. With
// asCode a list returns its code as text and mode plays no part; otherwise modes 0 and 1 are
// passed on and any other becomes 3.
std::string TOknoAtrybFrm::GetEditorValue(std::uint16_t a, bool asCode, int mode) const {
    QWidget* w = Editor(a);
    if (!w) return {};
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->currentIndex() < 0) return {};
        const int code = combo->currentData().toInt();
        if (asCode) return std::to_string(code);
        return rscLib ? rscLib->FormatAttribute(a, code, mode == 0 || mode == 1 ? mode : 3) : std::string();
    }
    if (auto* e = qobject_cast<vcl::TMaskEdit*>(w)) return e->EditText();
    if (auto* e = qobject_cast<vcl::TRsFloatEdit*>(w)) {
        const std::string text = e->text().toStdString();
        if (text.empty()) return {};
        // These two attributes are returned exactly as typed, while other numbers pass through the
        // format of their field.
        if (a == 2 || a == 3) return text;
        return e->FormatValue(e->GetFloatValue());
    }
    return {};
}

void TOknoAtrybFrm::CzyscDefBBClick() {
    for (QWidget* w : editors_) {
        if (!w->property("remembered").toBool()) continue;
        if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCurrentIndex(-1);
        else if (auto* line = qobject_cast<QLineEdit*>(w)) line->clear();
        // Clearing the mark as well means that a value typed here afterwards is not wiped by a
        // second click.
        Paint(w, false);
    }
}
