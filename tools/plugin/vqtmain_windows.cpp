// The tools window's plain actions and the buttons that open the plug-in's other windows or start
// tools by name.
#include <QAction>

#include "tools/plugin/child_forms.h"
#include "tools/attributes/etyk2atryb.h"
#include "vqshared/host_binding.h"
#include "vcl/input_box.h"
#include "tools/objects/listaobiektow.h"
#include "vqad/model/mb_file.h"
#include "tools/conversion/obiektowanie.h"
#include "tools/legibility/parcel_text.h"
#include "tools/legibility/poletekstoweopcje.h"
#include "tools/objects/przelrgrd.h"
#include "resbank/rsc_abstract.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vcl/vq_boxes.h"
#include "tools/plugin/vqmain.h"
#include "tools/cleanup/vqselnarz.h"
#include "tools/plugin/vqtmain.h"

namespace {

// Makes a window on first use and shows it.
template <typename Form, typename Global>
void ShowOnFirstUse(Global& global, QWidget* owner) {
    // The pointer comes by reference, so the new window is stored in the global and found again at
    // the next call. The owner counts only when the window is made.
    if (!global) global = new Form(owner);
    global->show();
}

// Does nothing without an open drawing. The name may carry data along, as the coordinates in
// XYAExecute do.
void StartTool(const std::string& name) {
    if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName(name);
}

}  // namespace

// Last link of the binding chain; it connects the actions, menu items and buttons that open
// windows or start tools by name.
void TvqtmainFrm::BindWindowHandlers() {
    // Connects the actions with the given object name. A name that matches none is passed over
    // silently, so a misspelt one shows up only as an action that does nothing.
    const auto execute = [this](const char* action, void (TvqtmainFrm::*handler)()) {
        for (TVclAction* a : actions_)
            if (a->objectName() == QLatin1String(action)) connect(a, &QAction::triggered, this, [this, handler] {
                (this->*handler)();
            });
    };
    execute("WybWarstweA", &TvqtmainFrm::WybWarstweAExecute);
    // The menu item runs the same handler as the action, so the two stay alike.
    connect(MenuItem("EdycjaK1M"), &QAction::triggered, this, [this] { WybWarstweAExecute(); });
    execute("WybierzPonownieA", &TvqtmainFrm::WybierzPonownieAExecute);
    execute("AktOperatA", &TvqtmainFrm::AktOperatAExecute);
    execute("XYA", &TvqtmainFrm::XYAExecute);
    execute("ListaObiektowA", &TvqtmainFrm::ListaObiektowAExecute);
    OnClick("PrzekladanieTB", &TvqtmainFrm::PrzekladanieTBClick);
    OnClick("E2ATB", &TvqtmainFrm::E2ATBClick);
    OnClick("NarzTB", &TvqtmainFrm::NarzTBClick);
    OnClick("PrzeliczRgRdTB", &TvqtmainFrm::PrzeliczRgRdTBClick);
    OnClick("PoleTxtOpcjeTB", &TvqtmainFrm::PoleTxtOpcjeTBClick);
    connect(MenuItem("Uczytelnianie1"), &QAction::triggered, this, [this] { Uczytelnianie1Click(); });
    for (const char* n : {"WstawHashDzTB", "WstawWLDzTB", "WstawKUDzTB"}) OnClick(n, &TvqtmainFrm::WstawHashDzTBClick);
    OnClick("ToolbarButton9725", &TvqtmainFrm::ToolbarButton9725Click);
    OnClick("ToolbarButton9726", &TvqtmainFrm::ToolbarButton9726Click);
}

// Acts only when the window exists and is hidden; an open one is left as it is.
void TvqtmainFrm::WybWarstweAExecute() {
    if (DigitalFrm && DigitalFrm->isHidden()) DigitalFrm->OpenWindow();
}

// Goes back to the layer active in the drawing without asking again. With no drawing, or with
// active layer 0, there is nothing to return to and the window opens for a choice.
void TvqtmainFrm::WybierzPonownieAExecute() {
    if (!DigitalFrm || !DigitalFrm->isHidden()) return;
    const TMBFile* f = VQadGlobal().GetF();
    if (f && f->GetAktywnaWarstwa() != 0)
        DigitalFrm->SetActiveObjectType(f->GetAktywnaWarstwa(), true, true);
    else
        DigitalFrm->OpenWindow();
}

void TvqtmainFrm::AktOperatAExecute() {
    if (rscLib) rscLib->ChooseActiveOperat(1, 1);
}

// Asks for coordinates and passes them on as part of a tool name: "1.50,2.00" starts
// "xy=1.50,2.00". Cancelling ends it without a message.
void TvqtmainFrm::XYAExecute() {
    std::string text;
    if (!vcl::InputQuery("Wprowadź współrzędne", "(Format współrzędnych: x.xx,y.yy)", text)) return;
    // Only the comma is checked here; the text goes on exactly as typed, numbers or not.
    if (text.find(',') == std::string::npos) {
        ErrorBox("Nieprawidłowe dane (brak ',') !", "");
        return;
    }
    StartTool("xy=" + text);
}

void TvqtmainFrm::ListaObiektowAExecute() { ShowOnFirstUse<TListaObiektowFrm>(ListaObiektowFrm, this); }

void TvqtmainFrm::PrzekladanieTBClick(QObject* /*sender*/) { ShowOnFirstUse<TObiektowanieFrm>(ObiektowanieFrm, this); }

void TvqtmainFrm::E2ATBClick(QObject* /*sender*/) { ShowOnFirstUse<TEtyk2AtrybFrm>(Etyk2AtrybFrm, this); }

void TvqtmainFrm::NarzTBClick(QObject* /*sender*/) { ShowOnFirstUse<TvqselNarzFrm>(vqselNarzFrm, this); }

void TvqtmainFrm::PrzeliczRgRdTBClick(QObject* /*sender*/) {
    // The global then names the newest window, no longer the one from the click before.
    PrzelRgRdFrm = new TPrzelRgRdFrm(this);  // a new window on every click
    PrzelRgRdFrm->show();
}

void TvqtmainFrm::PoleTxtOpcjeTBClick(QObject* /*sender*/) {
    // Made without an owner, unlike the windows above, so it is not a child of the tools window
    // and is not destroyed with it.
    ShowOnFirstUse<TPoleTekstoweOpcjeFrm>(PoleTekstoweOpcjeFrm, nullptr);
}

void TvqtmainFrm::Uczytelnianie1Click() {
    // Both the form and its inner window are tested, as either may not exist yet.
    if (UczytFrm && UczytFrm->UczytTW) UczytFrm->UczytTW->setVisible(true);
}

// Three buttons share this handler, and the tag of the clicked one decides what is picked. A
// sender that is no toolbar button starts nothing.
void TvqtmainFrm::WstawHashDzTBClick(QObject* sender) {
    if (auto* b = qobject_cast<vcl::TToolbarButton97*>(sender)) StartParcelTextPick(b->Tag());
}

void TvqtmainFrm::ToolbarButton9725Click(QObject* /*sender*/) { StartTool("ccmodify atryb"); }

void TvqtmainFrm::ToolbarButton9726Click(QObject* /*sender*/) { StartTool("przenies atr"); }
