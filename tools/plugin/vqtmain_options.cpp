// The tools window's other option bars: symbology, text placement, symbols, rotation, scaling,
// line extension, the linked-elements list and the escarpment bar.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>

#include "tools/text/af_setjust.h"
#include "tools/drawing/mbtoolskarpa.h"
#include "tools/editing/style_combo.h"
#include "tools/core/mbvqtool.h"
#include "tools/text/mbwstawopis.h"
#include "vqad/model/mb_file.h"
#include "vcl/spin_edit.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "tools/plugin/vqtmain.h"

namespace {

void ClearActiveRubberBand() {
    if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW()) v->MouseMoveClear();
}

// Restarts the active tool when a sender is given and the tool's command name is exactly that name
// (not its current name, which carries the way of placing).
void RestartByName(QObject* sender, const std::string& name) {
    if (!sender) return;
    TMBTool* tool = VQadGlobal().ActiveTool();
    if (VQadGlobal().GetF() && tool && tool->name == name) tool->CallRestart();
}

// Gives null for an unknown name, and the callers use the result unchecked, so the names passed
// here must match the form's edits.
vcl::TRxSpinEdit* Edit(const TvqtmainFrm* f, const char* name) {
    return f->findChild<vcl::TRxSpinEdit*>(QString::fromLatin1(name));
}

// Buttons of a group where exactly one is down.
void PressExclusive(QObject* sender) {
    if (auto* b = qobject_cast<vcl::TToolbarButton97*>(sender)) SelectInGroup(b, false);
}

}  // namespace

// Binds the option bars; called from BindHandlers once the widgets exist.
void TvqtmainFrm::BindOptionHandlers() {
    auto* many = findChild<QCheckBox*>(QStringLiteral("modElWiele"));
    // clicked comes from the user's clicks and not from setChecked(), so code that sets the box
    // does not move the focus.
    connect(many, &QCheckBox::clicked, this, [this, many] { modElWieleClick(many); });
    OnClick("symbFill", &TvqtmainFrm::symbFillClick);
    for (const char* n : {"opisProsty", "opisNa", "opisWzdluz", "opis2pt", "opisUlam", "odnAuto", "odnLeft", "odnRight"})
        OnClick(n, &TvqtmainFrm::opisProstyClick);
    OnClick("opisTxtJustTB", &TvqtmainFrm::opisTxtJustTBClick);
    for (const char* n : {"symbNa", "symbProsty", "symb2pt", "symbRzutuj"}) OnClick(n, &TvqtmainFrm::symbProstyClick);
    for (const char* n : {"rotObValTB", "rotOb2ptTB", "rotOb3ptTB", "rotObUseSelTB", "rotObUseCenterTB"})
        OnClick(n, &TvqtmainFrm::rotOb2ptTBClick);
    for (const char* n : {"scaleObValTB", "scaleOb3ptTB", "scaleObUseSelTB", "scaleObUseCenterTB", "scaleLockTB"})
        OnClick(n, &TvqtmainFrm::scaleObValTBClick);
    OnClick("extLineLenTB", &TvqtmainFrm::extLineLenTBClick);
    // Unlike clicked, valueChanged also comes when code sets the value, so the rubber band is
    // cleared then too.
    connect(Edit(this, "extLineLenED"), &QDoubleSpinBox::valueChanged, this, [this] { extLineLenEDChange(); });
    for (const char* n : {"skarpGora", "skarpDol", "skarpUsunSegment"}) OnClick(n, &TvqtmainFrm::skarpGoraClick);
    OnClick("skarpPar", &TvqtmainFrm::skarpParClick);
    OnClick("skarpRefresh", &TvqtmainFrm::skarpRefreshClick);
    OnClick("skarpOK", &TvqtmainFrm::skarpOKClick);
    // itemChanged fires for changes made by code as well, which is why aden1Click has to block it.
    connect(findChild<QListWidget*>(QStringLiteral("WieleChLB")), &QListWidget::itemChanged, this,
            [this] { WieleChLBClickCheck(); });
    for (const char* n : {"Wszystkie1", "aden1"}) {
        QAction* item = MenuItem(n);
        connect(item, &QAction::triggered, this, [this, item] { aden1Click(item); });
    }
}

// The state of the box is not needed here; the click just must not leave the keyboard with the
// box.
void TvqtmainFrm::modElWieleClick(QObject* /*sender*/) { FocusActiveView(); }

void TvqtmainFrm::symbFillClick(QObject* /*sender*/) {
    const auto* fill = Button(QStringLiteral("symbFill"));
    // The colour choice needs a fill button that is both shown and down. If the button is hidden
    // while down, the colour goes with it.
    findChild<QWidget*>(QStringLiteral("symbFillKolor"))->setVisible(!fill->isHidden() && fill->Down());
}

void TvqtmainFrm::symbStyleCmBDropDown() { stylecombo::Fill(findChild<QComboBox*>(QStringLiteral("symbStyleCmB"))); }

// The factor is 1 / 0.9, the inverse of the one in TxtWSEDblClick: a TxtWSE of 9 gives a TxtHSE of
// 10, and the other way round 10 gives 9. The two must be changed together.
void TvqtmainFrm::TxtHSEDblClick() { Edit(this, "TxtHSE")->setValue(Edit(this, "TxtWSE")->value() * 1.1111111111111112); }

void TvqtmainFrm::TxtWSEDblClick() { Edit(this, "TxtWSE")->setValue(Edit(this, "TxtHSE")->value() * 0.9); }

// Presses the chosen button of its group and shows the options that go with it. With a null sender
// it stops there, so a refresh of the bar does not disturb the running tool.
void TvqtmainFrm::opisProstyClick(QObject* sender) {
    PressExclusive(sender);
    Button(QStringLiteral("opisNaLock"))->setVisible(IsButtonDown("opisNa"));
    Button(QStringLiteral("opisTxtJustTB"))->setVisible(GetTextPlacementMode() == 0);
    if (!sender) return;
    TMBTool* tool = VQadGlobal().ActiveTool();
    // The tool is told only if it is a text tool that uses this very bar. With no active tool the
    // cast gives null and nothing follows.
    if (auto* vq = dynamic_cast<TMBVqTool*>(tool); vq && vq->optionWindow1 == Bar("atrybTB"))
        if (auto* text = dynamic_cast<TMBWstawOpis*>(vq)) text->RefreshMode();
}

// Lets the user pick the justification in a modal dialog, starting from the one active in the
// drawing. Without a drawing the dialog still opens, but its result is dropped.
void TvqtmainFrm::opisTxtJustTBClick(QObject* /*sender*/) {
    TMBFile* f = VQadGlobal().GetF();
    TxtJustFrm = new TTxtJustFrm(this);
    TTxtJustFrm* picker = TxtJustFrm;
    if (f) picker->SetJust(f->Active().just);
    if (picker->exec() == QDialog::Accepted && f) f->Active().just = static_cast<std::uint8_t>(picker->GetJust());
    delete picker;
    // The global points to the dialog only while it is alive; left set, it would point to a
    // deleted object.
    TxtJustFrm = nullptr;
}

// A null sender brings the lock button up to date and restarts nothing, as both the press and the
// restarts ignore null.
void TvqtmainFrm::symbProstyClick(QObject* sender) {
    // The ways are one group; "2pt" has a group of its own and may be released.
    if (sender != Button(QStringLiteral("symb2pt"))) PressExclusive(sender);
    Button(QStringLiteral("symbNaLock"))->setVisible(IsButtonDown("symbNa") || IsButtonDown("symbRzutuj"));
    // The bar serves two commands, and a restart needs the exact name, so both are tried.
    RestartByName(sender, "ccplace cell");
    RestartByName(sender, "ccmodify cell");
}

// Buttons of group 1 are the ways of rotating and exclude one another; the others are options with
// their own state. The angle edit accepts input only while rotObValTB is down.
void TvqtmainFrm::rotOb2ptTBClick(QObject* sender) {
    auto* b = qobject_cast<vcl::TToolbarButton97*>(sender);
    if (b && b->GroupIndex() == 1) PressExclusive(sender);
    Edit(this, "rotAngleED")->setEnabled(IsButtonDown("rotObValTB"));
    RestartByName(sender, "rotate");
}

// Works as the rotation handler does, with one button deciding between typed factors and points.
// While scaleObValTB is down both edits are enabled and scaleLockTB is hidden; otherwise it is the
// reverse.
void TvqtmainFrm::scaleObValTBClick(QObject* sender) {
    auto* b = qobject_cast<vcl::TToolbarButton97*>(sender);
    if (b && b->GroupIndex() == 1) PressExclusive(sender);
    const bool byValue = IsButtonDown("scaleObValTB");
    Edit(this, "scaleXED")->setEnabled(byValue);
    Edit(this, "scaleYED")->setEnabled(byValue);
    Button(QStringLiteral("scaleLockTB"))->setVisible(!byValue);
    // The lock may be switched in the middle of an operation, so it does not restart the tool.
    if (sender != Button(QStringLiteral("scaleLockTB"))) RestartByName(sender, "skaluj");
}

// The old band is cleared first; the edit then follows its button and takes the focus when it is
// shown.
void TvqtmainFrm::extLineLenTBClick(QObject* /*sender*/) {
    ClearActiveRubberBand();
    vcl::TRxSpinEdit* len = Edit(this, "extLineLenED");
    len->setVisible(IsButtonDown("extLineLenTB"));
    if (!len->isHidden()) len->setFocus();
}

void TvqtmainFrm::extLineLenEDChange() { ClearActiveRubberBand(); }

// Carries the check marks over to the linked elements. The list's Tag property holds the address
// of the element vector as a number; 0 or no value means there is none. Nothing here owns the
// vector, so Tag must be reset before the vector is destroyed.
void TvqtmainFrm::WieleChLBClickCheck() {
    auto* list = findChild<QListWidget*>(QStringLiteral("WieleChLB"));
    auto* vec = reinterpret_cast<TModPMBElementVec*>(list->property("Tag").value<quintptr>());
    if (!vec) return;
    ClearActiveRubberBand();
    // Row i stands for element i, so the list must keep the order of the vector. An element
    // without a row is switched off: three elements with rows checked and unchecked become on,
    // off, off.
    for (std::size_t i = 0; i < vec->Count(); ++i) {
        const QListWidgetItem* item = list->item(static_cast<int>(i));
        vec->SetActive(i, item && item->checkState() == Qt::Checked);
    }
}

// One handler for both menu items: data other than 0 checks the whole list, 0 unchecks it.
void TvqtmainFrm::aden1Click(QObject* sender) {
    auto* item = qobject_cast<QAction*>(sender);
    auto* list = findChild<QListWidget*>(QStringLiteral("WieleChLB"));
    const bool all = item && item->data().toInt() != 0;
    // Without the blocker each changed row would run WieleChLBClickCheck over the whole vector. It
    // lasts to the end of the function.
    const QSignalBlocker checksOnly(list);  // the elements follow when an item is next clicked
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
}

void TvqtmainFrm::skarpGoraClick(QObject* sender) {
    PressExclusive(sender);
    if (TMBToolSkarpa* tool = GetActiveEscarpmentTool()) tool->SelectPickMode();
}

// The calculation follows whatever the user answers, as the outcome of the question is not looked
// at here.
void TvqtmainFrm::skarpParClick(QObject* /*sender*/) {
    if (TMBToolSkarpa* tool = GetActiveEscarpmentTool()) {
        tool->AskSpacing();
        tool->Compute();
    }
}

// Computes again with the present spacing, without asking.
void TvqtmainFrm::skarpRefreshClick(QObject* /*sender*/) {
    if (TMBToolSkarpa* tool = GetActiveEscarpmentTool()) tool->Compute();
}

void TvqtmainFrm::skarpOKClick(QObject* /*sender*/) {
    if (TMBToolSkarpa* tool = GetActiveEscarpmentTool()) tool->Accept();
}
