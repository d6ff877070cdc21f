/*
 * Edits attributes 300 to 303 of a survey document in a modal form and writes them back to the
 * drawing. EditElement drives it: it gathers the elements that share the given element's dokId,
 * picks the one to carry the attributes, fills the form from it and, on choice 1, puts an updated
 * clone into the file. The other members then lose the four attributes and get a fresh signature.
 * Start values come from the form storage first and the element second, and the works dictionary
 * must be loaded before either can select an entry.
 */
#include "tools/objects/atroperat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "tools/core/add_element.h"
#include "tools/core/date_edit.h"
#include "tools/core/object_codes.h"
#include "tools/core/plugin_windows.h"
#include "vcl/datetime.h"
#include "doa/doa.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "tools/core/scanners.h"
#include "vqad/state/global.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/core/zqdate.h"

namespace {

// Counting and removal run over this table, while loading and storing name the ids one by one, so
// a new id has to be added in both places.
constexpr std::uint16_t kAttributes[] = {300, 301, 302, 303};
const QString& kDateFormat = TDateEdit::kFormat;

// The date of an edit: 0 when it is empty or holds no date.
vcl::TDateTime DateOf(const QLineEdit* e) {
    const QDate d = QDate::fromString(e->text().trimmed(), kDateFormat);
    return d.isValid() ? vcl::EncodeDate(d.year(), d.month(), d.day()) : vcl::TDateTime(0);
}

// Zero padding keeps the text at eight digits, so 7 March 2024 gives "20240307", which
// LoadElementValues can read back as one integer.
std::string Yyyymmdd(vcl::TDateTime dt) {
    int y = 0, m = 0, d = 0;
    vcl::DecodeDate(dt, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
}

QString DateText(vcl::TDateTime dt) {
    // Zero stands for no date, the counterpart of DateOf, which turns an empty edit into 0.
    if (dt.value == 0) return {};
    int y = 0, m = 0, d = 0;
    vcl::DecodeDate(dt, y, m, d);
    return QDate(y, m, d).toString(kDateFormat);
}

DPoint2d CentreOf(const TMBElement* el) {
    DPoint2dVector pts;
    if (const auto* line = dynamic_cast<const TMBLineElement*>(el)) pts = line->Points();
    // An element that is no line, or a line without points, is placed by its origin, so the range
    // centre is not taken of an empty list.
    return pts.empty() ? el->Origin() : dpmRangeCenter(pts);
}

// Attribute 998: the element's signature, placed once at its centre.
void PlaceSignature(TMBElement& el) {
    TVQAtrybValue* sig = el.Createmzatryb()->SetText(998, el.GetDokSygnatura('K'));
    // The old placements go first; otherwise each further save would add one more placement of the
    // signature.
    sig->ClearPlacements(true);
    sig->AddPlacementAt(CentreOf(&el), 0, 15);
}

// The elements of object type 1899 with the element's document, in scan order; an element without
// a document is a document of its own.
std::vector<std::uint32_t> DocumentMembers(TMBElement* el) {
    TMBFile* f = el->GetFile();
    if (!f) return {};
    if (el->dokId == 0) return {el->GetFpos()};
    std::vector<std::uint32_t> out;
    TVQStaticScanner* scanner = NewStaticScanner(1);
    // Without a scanner the element stands for its whole document, so it can still be edited
    // alone.
    if (!scanner) return {el->GetFpos()};
    scanner->SetFile(f);
    // All types are switched off before the one wanted is switched on, which narrows the scan to
    // survey documents.
    scanner->SetAllObjectTypes(false);
    scanner->SetObjectTypeFilter(objtype::kSurveyDocument, true);
    scanner->SetOptionFlag(1, true);
    scanner->SetScanOptions(0, 0, 1, 1, 0);
    scanner->SetOneMoreSwitch(1);
    scanner->Scan(false);
    for (int i = 0; i < scanner->GetFoundCount(); ++i) {
        const std::uint32_t pos = scanner->GetFoundPosition(i);
        const TMBElement* member = f->getElement(pos);
        // The scan finds the survey documents of the whole drawing, so the shared dokId decides
        // which of them belong here.
        if (member && member->dokId == el->dokId) out.push_back(pos);
    }
    scanner->SetFile(nullptr);
    return out;
}

}  // namespace

int CountDocumentAttributes(const TMBElement* el) {
    const TVQAtryb* set = el ? el->Getmzatryb() : nullptr;
    if (!set) return 0;
    int n = 0;
    for (std::uint16_t id : kAttributes) n += set->get(id) ? 1 : 0;
    return n;
}

TAtrOperatFrm::TAtrOperatFrm(QWidget* owner) : TPluginWindow(owner, "AtrOperatFrm", "Edytuj operat") {
    auto* form = new QFormLayout(this);
    const auto edit = [this, form](const char* name, const char* label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    operat_ = edit("OperatED", "Operat:");
    operat_->setEnabled(false);
    const auto date = [this, form](const char* name, const char* label) {
        auto* e = new TDateEdit(this, QString::fromLatin1(name), QStringLiteral("Wprowadź datę"));
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    dataZgl_ = date("DataZglDT", "Data zgłoszenia roboty:");
    dataPrzyj_ = date("DataPrzyjDT", "Data przyj. do zasobu:");
    oprac_ = new QComboBox(this);
    oprac_->setObjectName(QStringLiteral("OpracLCmB"));
    oprac_->setPlaceholderText(QStringLiteral("Wpisz rodzaj opracowania"));
    oprac_->setMaxVisibleItems(8);
    form->addRow(QStringLiteral("Opracowanie:"), oprac_);
    numerWyk_ = edit("NumerWykED", "Numer u wyk.:");
    // The form storage addresses these hidden boxes by object name in its "Checked" entries below,
    // so they have to exist under these names although the user does not see them.
    for (const char* n : {"EChB", "SChB", "UChB", "WChB"}) {
        auto* c = new QCheckBox(QStringLiteral("Nakł. ") + QChar(n[0]), this);
        c->setObjectName(QString::fromLatin1(n));
        c->hide();
    }
    auto* ok = new QPushButton(QStringLiteral("Zmień"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    form->addRow(ok, cancel);
    // Each entry joins a widget's object name and a property, so renaming a widget means changing
    // its entry too. The combo box is not in the list: EditElement keeps its choice under a key of
    // its own.
    fs_ = std::make_unique<vcl::FormStorage>(
        this, QStringList{"NumerWykED.Text", "EChB.Checked", "SChB.Checked", "UChB.Checked", "WChB.Checked",
                          "DataPrzyjDT.Text", "DataZglDT.Text"});
    if (TVQadInterface* intf = BindVQadInterface()) {
        std::string ini;
        intf->GetIniFileName(ini);
        fs_->SetIniFileName(ini);
    }
}

TAtrOperatFrm::~TAtrOperatFrm() = default;

void TAtrOperatFrm::LoadWorksDictionary() {
    oprac_->clear();
    TOracleDataSet* ds = nullptr;
    try {
        ds = rscLib ? rscLib->OpenDataSet("ulma4.slo_robot", "robota_id, skrot, nazwa", "typ = 1", "skrot", nullptr)
                    : nullptr;
        if (ds) {
            if (!ds->Active()) ds->Open();
            // The item shows the name and carries robota_id as text, the same form in which
            // attribute 302 is stored, so findData can match the two.
            for (; !ds->Eof(); ds->Next())
                oprac_->addItem(QString::fromStdString(ds->FieldAsString("nazwa")),
                                QString::number(ds->FieldAsInteger("robota_id")));
        }
    } catch (const std::exception&) {
        // A failure halfway leaves no partial list, and the null data set leads into the same
        // message as a missing library.
        oprac_->clear();
        delete ds;
        ds = nullptr;
    }
    if (!ds) {
        ErrorBox("Nie znaleziono tabeli ze słownikiem opracowań.\nPrawdopodobnie masz nieaktualną bazę fdb ze "
                 "starostwa.\nUniemożliwi to wprowadzanie atrybutu \"Opracowanie\" do operatu !",
                 windowTitle().toStdString());
        return;
    }
    delete ds;
}

// A field whose attribute is missing keeps its present content, which after EditElement's earlier
// steps is the value restored from the form storage.
void TAtrOperatFrm::LoadElementValues(const TMBElement* el) {
    if (const TVQAtryb* set = el->Getmzatryb()) {
        const auto date = [](const TVQAtrybValue* v) {
            int n = 0;
            vcl::TryStrToInt(v->text, n);  // not a number: 0, an empty date
            return DateText(ZQEncodeDate(n));
        };
        if (const TVQAtrybValue* v = set->get(300)) dataZgl_->setText(date(v));
        if (const TVQAtrybValue* v = set->get(301)) dataPrzyj_->setText(date(v));
        // An id that the dictionary does not hold gives index -1, which leaves the combo box
        // without a choice.
        if (const TVQAtrybValue* v = set->get(302)) oprac_->setCurrentIndex(oprac_->findData(QString::fromStdString(v->text)));
        if (const TVQAtrybValue* v = set->get(303)) numerWyk_->setText(QString::fromStdString(v->text));
    }
    operat_->setText(QString::fromStdString(el->GetDokSygnatura('K')));
}

// Writes all four attributes whatever the fields hold; a combo box without a choice gives an empty
// text for 302.
void TAtrOperatFrm::StoreElementValues(TMBElement* el) const {
    TVQAtryb* set = el->Createmzatryb();
    set->SetText(300, Yyyymmdd(DateOf(dataZgl_)));
    set->SetText(301, Yyyymmdd(DateOf(dataPrzyj_)));
    set->SetText(302, oprac_->currentData().toString().toStdString());
    set->SetText(303, numerWyk_->text().toStdString());
}

int TAtrOperatFrm::ShowModalChoice() {
    if (modalAnswerer) return modalAnswerer(this);
    // The buttons are looked up by the object names given in the constructor, so those names must
    // stay in step.
    return ShowModalUntil(findChild<QPushButton*>(QStringLiteral("BitBtn1")),
                          findChild<QPushButton*>(QStringLiteral("BitBtn2")));
}

int TAtrOperatFrm::EditElement(TMBElement* el) {
    edited_ = el;
    members_.clear();
    TMBFile* f = el ? el->GetFile() : nullptr;
    // Without an element or its file the call ends like a cancel, with the member list already
    // emptied.
    if (!el || !f) return 2;
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    const int base = CountDocumentAttributes(el);
    TMBElement* candidate = el;
    for (std::uint32_t pos : DocumentMembers(el)) {
        TMBElement* member = f->getElement(pos);
        if (!member) continue;
        // Positions are kept instead of pointers, because an update puts another object at the
        // position.
        members_.push_back(pos);
        if (view) member->Draw(view, 2);
        const int n = CountDocumentAttributes(member);
        // The given element stays the choice unless a member holds more of the four attributes:
        // with none on it and four on another member, that other member is edited.
        if (n != 0 && n > base) candidate = member;
    }
    edited_ = candidate;
    LoadWorksDictionary();
    // The restored values must come before LoadElementValues, or they would overwrite what the
    // element itself holds.
    fs_->RestoreFormPlacement();
    oprac_->setCurrentIndex(oprac_->findData(fs_->ReadString(QStringLiteral("OpracLCmB_KeyValue"), QString())));
    LoadElementValues(edited_);
    const int result = ShowModalChoice();
    if (result == 1) {
        // The form is stored into a clone, so the element in the file stays as it was if the
        // update fails.
        std::unique_ptr<TMBElement> copy(edited_->Clone());
        StoreElementValues(copy.get());
        PlaceSignature(*copy);
        // The position is read before the update, since edited_ may no longer be valid after it.
        const std::uint32_t editedPos = edited_->GetFpos();
        if (!f->updateElement(editedPos, copy.get(), false, nullptr)) {
            InfoBox("Aktualizacja elementu nie powiodła się - atrybutów nie zmieniono !", "Błąd");
        } else {
            // After a successful update the file owns the clone; on failure the unique_ptr still
            // frees it.
            copy.release();
            int failed = 0;
            for (std::uint32_t pos : members_) {
                TMBElement* member = f->getElement(pos);
                if (!member || pos == editedPos) continue;
                std::unique_ptr<TMBElement> other(member->Clone());
                PlaceSignature(*other);
                // PlaceSignature has just created the attribute set if there was none, so
                // Getmzatryb can be used here without a null check.
                for (std::uint16_t id : kAttributes) other->Getmzatryb()->Remove(id);
                if (f->updateElement(pos, other.get(), false, nullptr))
                    other.release();
                else
                    ++failed;
            }
            // The undo mark is set once, after the edited element and the other members are
            // written.
            f->MarkUndo("Edytuj operat");
            if (failed)
                InfoBox("Aktualizacja " + std::to_string(failed) +
                            " elementów operatu nie powiodła się - ich atrybutów nie zmieniono !",
                        "Błąd");
            edited_ = f->getElement(editedPos);
        }
        // An accepted choice is remembered for the next edit even if the update failed; a
        // cancelled one is not.
        fs_->WriteString(QStringLiteral("OpracLCmB_KeyValue"), oprac_->currentData().toString());
        fs_->SaveFormPlacement();
    }
    // Elements are fetched again by position because the updates replaced them, and the draw in
    // mode 0 follows the mode 2 draw above after a cancel too.
    for (std::uint32_t pos : members_)
        if (TMBElement* member = f->getElement(pos); member && view) member->Draw(view, 0);
    return result;
}

namespace {
// A new object of the operat kind is edited in this window.
const bool kLendsOperatEditor = LendOperatEditor([](TMBElement* element) {
    // The window is built on the first edit and reused while it exists, so its form storage and
    // widgets serve the later edits as well.
    if (!AtrOperatFrm) AtrOperatFrm = new TAtrOperatFrm(nullptr);
    static_cast<TAtrOperatFrm*>(AtrOperatFrm)->EditElement(element);
});
}  // namespace
