/*
 * Asks for a building number or a parcel number in one dialog with two pages, of which a call
 * shows just one. AskBuildingNumber and AskParcelNumber build a fresh form, preset it from the
 * text or the drawing, and read the answer back before the form is destroyed. Closing goes through
 * done, which consults FormCloseQuery, so a refused entry keeps the window open. When an answerer
 * is set, ShowModal loops over it with the same check instead of running the dialog.
 */
#include "tools/buildings/budnrporz.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "tools/buildings/budnrporz_text.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "tools/core/object_codes.h"
#include "tools/core/scanners.h"
#include "vqad/state/global.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

TBudNrPorzFrm* BudNrPorzFrm = nullptr;

namespace {

// A function-local static is built on first use, so an answerer can be set at any time, even
// during static initialisation. While it is empty, ShowModal runs the real dialog.
TBudNrPorzFrm::Answerer& TheAnswerer() {
    static TBudNrPorzFrm::Answerer a;
    return a;
}

constexpr const char* kNewParcels = "yqd_nowe_dzialki";

// The parent matters: Qt makes radio buttons with the same parent exclude each other, and the code
// that presets a choice relies on this by checking one button without clearing the rest.
QRadioButton* Radio(QWidget* parent, const char* name, const char* caption) {
    auto* r = new QRadioButton(QString::fromUtf8(caption), parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

// The form for one call, pointed to by BudNrPorzFrm while it lives.
struct FormForCall {
    FormForCall() : form(std::make_unique<TBudNrPorzFrm>(nullptr)) { BudNrPorzFrm = form.get(); }
    // Runs before the member form is destroyed, so the global pointer never refers to a deleted
    // form. Calls must not be nested, since the inner one would clear the pointer of the outer.
    ~FormForCall() { BudNrPorzFrm = nullptr; }
    std::unique_ptr<TBudNrPorzFrm> form;
};

void ShowPage(TBudNrPorzFrm& f, bool building) {
    f.Bud->setVisible(building);
    f.Dz->setVisible(!building);
}

}  // namespace

TBudNrPorzFrm::TBudNrPorzFrm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("BudNrPorzFrm"));
    setWindowTitle(QStringLiteral("Numer porządkowy budynku"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* root = new QVBoxLayout(this);
    auto* pages = new QHBoxLayout;
    root->addLayout(pages);

    Bud = new QFrame(this);
    Bud->setObjectName(QStringLiteral("Bud"));
    auto* bud = new QVBoxLayout(Bud);
    auto* row = new QHBoxLayout;
    NrRB = Radio(Bud, "NrRB", "");
    nr = new QLineEdit(Bud);
    nr->setObjectName(QStringLiteral("nr"));
    // Without bounds the validator admits the int range. It only limits typing and still lets the
    // field be empty, so OK checks the number again.
    nr->setValidator(new QIntValidator(nr));
    nr->setEnabled(false);
    nrS = new QLineEdit(Bud);
    nrS->setObjectName(QStringLiteral("nrS"));
    row->addWidget(NrRB);
    row->addWidget(nr);
    row->addWidget(nrS);
    bud->addLayout(row);
    NrAutoRB = Radio(Bud, "NrAutoRB", "Zanumeruj automatycznie (auto_nr)");
    NrAutoRB->setChecked(true);
    NieUjawniajRB = Radio(Bud, "NieUjawniajRB", "Nie ujawniaj w ewidencji (BNE)");
    AtriumRB = Radio(Bud, "AtriumRB", "Atrium kilku budynków (.atrium)");
    AtriumRB->setToolTip(QStringLiteral("Należy wstawić w przypadku, gdy wewnątrz kilku budynków jest atrium"));
    for (QRadioButton* r : {NrAutoRB, NieUjawniajRB, AtriumRB}) bud->addWidget(r);
    // clicked is not emitted by setChecked, so a choice preset by code does not reach NrRBClick
    // this way; FormActivate calls it once for that.
    for (QRadioButton* r : {NrRB, NrAutoRB, NieUjawniajRB, AtriumRB})
        connect(r, &QRadioButton::clicked, this, [this] { NrRBClick(); });

    Dz = new QFrame(this);
    Dz->setObjectName(QStringLiteral("Dz"));
    auto* dz = new QVBoxLayout(Dz);
    Label1 = new QLabel(QStringLiteral("Wprowadź numer działki"), Dz);
    Label1->setObjectName(QStringLiteral("Label1"));
    nrDz = new QComboBox(Dz);
    nrDz->setObjectName(QStringLiteral("nrDz"));
    nrDz->setEditable(true);
    // Pressing Enter on a typed number must not add it to the list of parcels.
    nrDz->setInsertPolicy(QComboBox::NoInsert);
    dz->addWidget(Label1);
    dz->addWidget(nrDz);
    pages->addWidget(Bud);
    pages->addWidget(Dz);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    OkBB = new QPushButton(QStringLiteral("OK"), Panel1);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setDefault(true);
    CancelBB = new QPushButton(QStringLiteral("Zamknij"), Panel1);
    CancelBB->setObjectName(QStringLiteral("CancelBB"));
    buttons->addWidget(OkBB);
    buttons->addWidget(CancelBB);
    root->addWidget(Panel1);
    // accept and reject both end in done, so one override covers both buttons and the Escape key.
    connect(OkBB, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBB, &QPushButton::clicked, this, &QDialog::reject);
    resize(230, 138);
}

// isHidden reports what ShowPage set. isVisible would be false for both pages while the dialog
// itself is not on screen, as when an answerer runs.
bool TBudNrPorzFrm::BuildingPageShown() const { return !Bud->isHidden(); }

std::string TBudNrPorzFrm::NumberText() const {
    // Exactly one of the two editors must have been shown beforehand, because the hidden state of
    // nr decides which one is read.
    return (nr->isHidden() ? nrS : nr)->text().toStdString();
}

void TBudNrPorzFrm::SetNumberText(const std::string& text) {
    (nr->isHidden() ? nrS : nr)->setText(QString::fromStdString(text));
}

void TBudNrPorzFrm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void TBudNrPorzFrm::FormActivate() {
    // A dialog can receive several show events; the guard keeps later ones from running the
    // start-up step again.
    if (activated_) return;
    activated_ = true;
    if (BuildingPageShown()) NrRBClick();
}

void TBudNrPorzFrm::NrRBClick() {
    const bool typed = NrRB->isChecked();
    nr->setEnabled(typed);
    nrS->setEnabled(typed);
    // The editors are enabled or disabled in any case, but focus is moved only on a visible form.
    if (!typed || !isVisible()) return;
    if (!nr->isHidden() && nr->isEnabled()) nr->setFocus();
    else if (!nrS->isHidden() && nrS->isEnabled()) nrS->setFocus();
}

bool TBudNrPorzFrm::FormCloseQuery(int result) {
    // Cancelling is never held up by a check.
    if (result != QDialog::Accepted) return true;
    if (BuildingPageShown()) {
        if (!NrRB->isChecked()) return true;
        const std::string number = NumberText();
        // ".bne" would fail the number syntax, so it is let through first, in any letter case; the
        // short circuit also keeps the message box from appearing.
        return vcl::LowerCase(number) == ".bne" || CheckBuildingNumber(number);
    }
    // Tests the edited text, not the selected item, so a number missing from the list is accepted
    // too.
    if (nrDz->currentText().isEmpty()) {
        InfoBoxCaption("Określ numer działki !", "Numer działki");
        return false;
    }
    return true;
}

void TBudNrPorzFrm::done(int r) {
    // Returning without calling the base class leaves the dialog open with its input intact.
    if (!FormCloseQuery(r)) return;
    QDialog::done(r);
}

void TBudNrPorzFrm::SetAnswerer(Answerer a) { TheAnswerer() = std::move(a); }

int TBudNrPorzFrm::ShowModal() {
    if (TheAnswerer()) {
        // No show event arrives without a window, so the activation step is called by hand.
        FormActivate();
        // A script that keeps answering OK to a refused number ends as a cancel.
        for (int round = 0; round < 100; ++round) {
            const int r = TheAnswerer()(*this);
            if (FormCloseQuery(r)) return r;
        }
        return QDialog::Rejected;
    }
    return exec();
}

bool CheckBuildingNumber(const std::string& number) {
    const auto error = budnr::BuildingNumberError(number);
    if (!error) return true;
    InfoBoxCaption(*error, "Sprawdzenie nr. ew. budynku");
    return false;
}

bool AskBuildingNumber(std::string& text) {
    FormForCall call;
    TBudNrPorzFrm& f = *call.form;
    f.setWindowTitle(QStringLiteral("Numer ewidencyjny budynku"));
    ShowPage(f, true);
    // Without a drawing the free-text editor nrS is used.
    const TMBFile* drawing = VQadGlobal().GetF();
    const bool modification = drawing && drawing->IsDoModyfikacji();
    // The editor has to be picked before SetNumberText below, which writes to whichever of the two
    // is not hidden.
    f.nr->setVisible(modification);
    f.nrS->setVisible(!modification);
    const std::string lower = vcl::LowerCase(text);
    if (lower == "auto_nr" || lower.empty()) {
        f.NrAutoRB->setChecked(true);
    } else if (lower == "bne") {
        f.NieUjawniajRB->setChecked(true);
    } else if (lower == ".bne" || lower == ".atrium") {
        f.AtriumRB->setChecked(true);
    } else {
        f.NrRB->setChecked(true);
        // In a modification drawing the editor takes whole numbers, so "12" is preset but "12/3"
        // leaves it empty; otherwise the text is preset as it is, in lower case.
        f.SetNumberText(!modification || budnr::IsWholeNumber(lower) ? lower : std::string());
    }
    if (f.ShowModal() != QDialog::Accepted) return false;
    if (f.NieUjawniajRB->isChecked()) text = "BNE";
    else if (f.NrRB->isChecked()) text = f.NumberText();
    else if (f.NrAutoRB->isChecked()) text = "auto_nr";
    else if (f.AtriumRB->isChecked()) text = ".atrium";
    return true;
}

namespace {

// The new parcels of the drawing that no parcel-number label names yet.
QStringList UnlabelledParcels(TMBFile* drawing) {
    QStringList items;
    if (!drawing) return items;
    for (const std::string& item : budnr::CommaTextItems(drawing->GetMetaValue(kNewParcels)))
        items << QString::fromStdString(item);
    std::unique_ptr<TVQLokalnyScanner> scanner(NewLokalnyScanner());
    // Without a scanner the labels cannot be looked up, so the whole list is offered.
    if (!scanner) return items;
    scanner->SetFile(drawing);
    scanner->SetObjectTypeList({objtype::kParcelNumber});
    scanner->Run();
    for (int i = 0; i < scanner->GetFoundCount(); ++i) {
        const auto* label = dynamic_cast<const TMBTextElement*>(drawing->getElement(scanner->GetPosition(i)));
        // Each label takes away one equal entry: a parcel listed twice and labelled once stays on
        // offer once.
        if (label && label->Gettype() == MBK_TEXT) items.removeOne(QString::fromStdString(label->text));
    }
    return items;
}

}  // namespace

bool AskParcelNumber(std::string& text, std::uint8_t silent) {
    FormForCall call;
    TBudNrPorzFrm& f = *call.form;
    const std::string lower = vcl::LowerCase(text);
    ShowPage(f, false);
    f.setWindowTitle(QStringLiteral("Wprowadź numer działki"));
    const QStringList items = UnlabelledParcels(VQadGlobal().GetF());
    f.nrDz->addItems(items);
    // front needs a non-empty list, hence the test; an empty one leaves the field blank.
    f.nrDz->setEditText(items.isEmpty() ? QString() : items.front());
    bool chosen = false;
    // Silent mode takes the first unlabelled parcel, so a list of 12/1 and 12/2 gives 12/1, and an
    // empty list gives false.
    if (silent) chosen = !f.nrDz->currentText().isEmpty();
    else chosen = f.ShowModal() == QDialog::Accepted;
    if (chosen) text = f.nrDz->currentText().toStdString();
    else text = lower;
    return chosen;
}
