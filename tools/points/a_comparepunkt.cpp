/*
 * Copies a document reference and attribute values from one picked survey point to another. The
 * tool collects the source pick, then the target pick, by swapping its data-point handler, and
 * passes both elements to a modal window. The window fills five rows, pre-checks those whose shown
 * values differ, and on acceptance writes the checked ones through a clone of the target. The tool
 * then restarts, ready for another source. The window's source and target must be set before
 * ComparePoints runs.
 */
#include "tools/points/a_comparepunkt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "tools/core/tool_descriptions.h"
#include "vqad/model/mb_file.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/descriptions.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/vqatryb.h"

TComparePunktFrm* ComparePunktFrm = nullptr;

namespace {
[[maybe_unused]] const bool kTMBPrzenAtr = RegisterTool<TMBPrzenAtr>("TMBPrzenAtr");

// The answerer outlives any single window, so whoever sets one must also set an empty one to get
// the real dialog back.
TComparePunktFrm::Answerer& TheAnswerer() {
    static TComparePunktFrm::Answerer a;
    return a;
}

QLabel* NewLabel(QWidget* parent, const char* name, const char* text = "") {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The attribute rows: id, old label, copy box, new label.
struct Row {
    std::uint16_t id;
    QLabel* oldValue;
    QCheckBox* box;
    QLabel* newValue;
};

// A null element, a missing attribute set and a missing attribute all give an empty string, so the
// row comparison treats them like an attribute shown as blank.
std::string ValueText(const TMBElement* el, std::uint16_t id) {
    const TVQAtryb* set = el ? el->Getmzatryb() : nullptr;
    const TVQAtrybValue* v = set ? set->Find(id) : nullptr;
    return v ? OpisAtrybutuGetValue(set, v, 0, false) : std::string();
}
}  // namespace

TComparePunktFrm::TComparePunktFrm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ComparePunktFrm"));
    setWindowTitle(QStringLiteral("Przejmij parametry punktu"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* root = new QVBoxLayout(this);
    Pan = new QFrame(this);
    Pan->setObjectName(QStringLiteral("Pan"));
    auto* grid = new QGridLayout(Pan);
    Label6 = NewLabel(Pan, "Label6", "Atrybut");
    Label7 = NewLabel(Pan, "Label7", "Stara wartość");
    Label8 = NewLabel(Pan, "Label8", "Kopiuj");
    Label9 = NewLabel(Pan, "Label9", "Nowa wartość");
    grid->addWidget(Label6, 0, 0);
    grid->addWidget(Label7, 0, 1);
    grid->addWidget(Label8, 0, 2);
    grid->addWidget(Label9, 0, 3);
    struct Def {
        QLabel** label;
        const char* labelName;
        const char* caption;
        QLabel** old;
        const char* oldName;
        QCheckBox** box;
        const char* boxName;
        QLabel** now;
        const char* newName;
    };
    // Each entry holds the addresses of the member pointers, so the loop below fills the window's
    // public fields as it builds the rows.
    const Def defs[] = {{&Label1, "Label1", "KERG", &KDO, "KDO", &KChB, "KChB", &KOD, "KOD"},
                        {&Label2, "Label2", "Numer w KERGu", &NDO, "NDO", &NChB, "NChB", &NOD, "NOD"},
                        {&Label3, "Label3", "Stabilizcja", &SDO, "SDO", &SChB, "SChB", &SOD, "SOD"},
                        {&Label4, "Label4", "Pochodzenie", &PDO, "PDO", &PChB, "PChB", &POD, "POD"},
                        {&Label5, "Label5", "Błąd położenia", &BDO, "BDO", &BChB, "BChB", &BOD, "BOD"}};
    // Grid row 0 is taken by the headings.
    int r = 1;
    for (const Def& d : defs) {
        *d.label = NewLabel(Pan, d.labelName, d.caption);
        *d.old = NewLabel(Pan, d.oldName);
        *d.box = new QCheckBox(QStringLiteral("->"), Pan);
        (*d.box)->setObjectName(QString::fromLatin1(d.boxName));
        *d.now = NewLabel(Pan, d.newName);
        grid->addWidget(*d.label, r, 0);
        grid->addWidget(*d.old, r, 1);
        grid->addWidget(*d.box, r, 2);
        grid->addWidget(*d.now, r, 3);
        ++r;
    }
    grid->setColumnMinimumWidth(0, 100);
    grid->setColumnMinimumWidth(1, 150);
    grid->setColumnMinimumWidth(2, 40);
    grid->setColumnMinimumWidth(3, 150);
    root->addWidget(Pan);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    BitBtn1 = new QPushButton(QStringLiteral("Zmień"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Anuluj"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addWidget(Panel1);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    resize(442, 168);
}

void TComparePunktFrm::SetAnswerer(Answerer a) { TheAnswerer() = std::move(a); }

int TComparePunktFrm::ShowModal() { return TheAnswerer() ? TheAnswerer()(*this) : exec(); }

bool TComparePunktFrm::ComparePoints() {
    if (!source || !target) return false;
    // With neither attributes nor a document (dokId 0) on the source, no row could be enabled, so
    // the user is told and the window is not shown.
    if (!source->Hasmzatryb() && source->dokId == 0) {
        InfoBox("Punkt ŹRÓDŁOWY nie ma informacji o kergu i atrybutach !", windowTitle().toStdString());
        return false;
    }
    KOD->setText(QString::fromStdString(source->GetDokSygnatura(75)));
    KDO->setText(QString::fromStdString(target->GetDokSygnatura(75)));
    KChB->setEnabled(source->dokId != 0);
    const Row rows[] = {{103, NDO, NChB, NOD}, {109, SDO, SChB, SOD}, {110, PDO, PChB, POD}, {111, BDO, BChB, BOD}};
    const TVQAtryb* from = source->Getmzatryb();
    for (const Row& row : rows) {
        row.box->setEnabled(false);
        row.newValue->clear();
        // Presence on the source decides, not content: an attribute with blank text still enables
        // its box and can overwrite the target's value.
        if (from && from->Find(row.id)) {
            row.newValue->setText(QString::fromStdString(ValueText(source, row.id)));
            row.box->setEnabled(true);
        }
        row.oldValue->setText(QString::fromStdString(ValueText(target, row.id)));
    }
    // The document row joins the attribute rows here; its id 0 is a filler that the loops over
    // this array do not read.
    const Row all[] = {{0, KDO, KChB, KOD}, rows[0], rows[1], rows[2], rows[3]};
    for (const Row& row : all) {
        // Displayed texts are compared, not stored ones. Old "3" against new "1" starts checked
        // and red, while "15" against "15" starts unchecked. A disabled box is forced off, so a
        // value missing on the source cannot erase the target's.
        row.box->setChecked(row.box->isEnabled() && row.oldValue->text() != row.newValue->text());
        QPalette p = row.newValue->palette();
        p.setColor(QPalette::WindowText, row.box->isChecked() ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        row.newValue->setPalette(p);
    }
    // The boxes are read only after the dialog closes, so the user's own ticks count, not the
    // initial proposal.
    if (ShowModal() != QDialog::Accepted) return false;
    bool any = false;
    for (const Row& row : all) any = any || row.box->isChecked();
    return !any || Write();
}

// Changes go into a clone, so the target stays as it was when the file refuses the update. The
// caller has already checked that source and target are set.
bool TComparePunktFrm::Write() {
    std::unique_ptr<TMBElement> copy(target->Clone());
    if (KChB->isChecked()) copy->dokId = source->dokId;
    TVQAtryb* set = copy->Hasmzatryb() ? copy->Getmzatryb() : copy->Createmzatryb();
    const TVQAtryb* from = source->Getmzatryb();
    const auto take = [&](QCheckBox* box, std::uint16_t id) {
        if (!box->isChecked() || !from) return;
        if (const TVQAtrybValue* v = from->Find(id)) set->SetText(id, v->text);
    };
    take(NChB, 103);
    // The test looks at the copy's attribute 103, not at the checkbox, so a number the target
    // already had without a placement gets one too. A target at (60, 20) receives its placement at
    // that point, with justification 15.
    if (TVQAtrybValue* number = set->Find(103); number && !number->Placements()) {
        const DPoint2d at = copy->Origin();
        number->AddPlacement(&at, 0, 15);
    }
    take(SChB, 109);
    take(PChB, 110);
    take(BChB, 111);
    TMBFile* f = target->GetFile();
    if (!f || !f->updateElement(target->GetFpos(), copy.get(), false, VQadGlobal().GetFACTIVEVIEW())) return false;
    // After a successful update the file owns the copy; on the failing path above, the unique_ptr
    // still deletes it.
    copy.release();
    return true;
}

TMBPrzenAtr::TMBPrzenAtr(TToolsWindow* form) {
    DescribeTool(*this, "TMBPrzenAtr", form);
    modeWord = 4;
}

// Drops both picks and goes back to waiting for a source; this is also how the tool continues
// after each comparison.
int TMBPrzenAtr::Restart() {
    locateActive = true;
    SetCursor(crLocate);
    SetTMouse(true, true, false);
    if (TMBFile* f = GetF()) {
        TLocate& loc = GetLocate(f);
        loc.restart(view);
        loc.setAllTypesSearch(false);
        loc.setTypesSearch(MBK_PUNKT);
    }
    SetPrompt("Wskaż punkt ŹRÓDŁOWY");
    source = target = nullptr;
    OnElementAccepted = nullptr;
    OnDataPoint = [this](DPoint3d* p) { OnSource(p); };
    OnDynamics = nullptr;
    locateRefFiles = 0;
    return 0;
}

// Without check anything passes. With it, null and already picked elements are refused, and once a
// source is held, the target must lie in the main file, while a source may come from another one.
bool TMBPrzenAtr::AcceptElement(TMBElement* el, int, int, bool check) {
    if (!check) return true;
    if (!el || el == source || el == target) return false;
    return !source || (el->GetFile() && el->GetFile()->GetKind() == TMBFile::Main);
}

void TMBPrzenAtr::OnSource(DPoint3d*) {
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    if (!source) source = loc.GetElement();
    // A point that locates nothing leaves the step waiting.
    if (!source) return;
    // From here the next data point goes to OnTarget; Restart puts OnSource back.
    OnDataPoint = [this](DPoint3d* p) { OnTarget(p); };
    SetPrompt("Wskaż punkt DOCELOWY");
    loc.restart(nullptr);
    locateActive = true;
}

void TMBPrzenAtr::OnTarget(DPoint3d*) {
    TMBFile* f = GetF();
    if (!f) return;
    TMBElement* found = GetLocate(f).GetElement();
    // A miss or a second pick of the source changes nothing, so the target step keeps waiting.
    if (!found || found == source) return;
    target = found;
    {
        std::unique_ptr<TComparePunktFrm> w(new TComparePunktFrm(nullptr));
        // The global is valid only while ComparePoints runs and is cleared before the block's end
        // destroys the window.
        ComparePunktFrm = w.get();
        w->source = source;
        w->target = target;
        // The result is not used: after a write, a cancel or a refusal alike, the tool restarts.
        w->ComparePoints();
        ComparePunktFrm = nullptr;
    }
    CallRestart();
}
