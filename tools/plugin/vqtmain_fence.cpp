// The tools window's measure bars, fence bar, persistent highlight and area highlighting.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <filesystem>

#include "vqad/exports/vqad_fence.h"
#include "vqad/exports/vqad_obiekty.h"
#include "tools/information/history_pick.h"
#include "tools/core/element_pick.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "tools/register/rozliczkwd.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "tools/plugin/vqmain.h"
#include "tools/selection/vqsel.h"
#include "tools/plugin/vqtmain.h"

namespace {

// The tooltip doubles as the title of message boxes and the name of the undo step, so changing a
// tooltip changes those texts too.
std::string Hint(const TvqtmainFrm* f, const char* button) {
    return f->Button(QString::fromLatin1(button))->toolTip().toStdString();
}

void RedrawActiveView() {
    if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW()) v->Redraw();
}

constexpr const char* kFenceFilter = "Współrzędne (*.wsp);;Wszystkie pliki (*.*)";

}  // namespace

// Binds the measure, fence and highlight buttons, then passes on to the window buttons. The menu
// loops take the items present at this moment; an item added later gets no handler.
void TvqtmainFrm::BindCommandHandlers() {
    // A menu item is passed as the sender, just as a button is, so the handlers can read its name
    // and data.
    const auto onItem = [this](QAction* item, void (TvqtmainFrm::*handler)(QObject*)) {
        connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
    };
    for (const char* n : {"pomiarOdlTB", "pomiarOdlSumaTB"}) OnClick(n, &TvqtmainFrm::pomiarOdlTBClick);
    OnClick("pomiarStop", &TvqtmainFrm::pomiarStopClick);
    OnClick("PomiarAreaByPktUstTB", &TvqtmainFrm::PomiarAreaByPktUstTBClick);
    for (const char* n : {"pomiarAreaTB", "ToolbarButton9718"}) OnClick(n, &TvqtmainFrm::pomiarArea1Click);
    for (QAction* item : Menu("pomiarAreaPP")->actions()) onItem(item, &TvqtmainFrm::pomiarArea1Click);
    for (const char* n : {"PlotTB", "WstawPlotProstakatnyTB"}) OnClick(n, &TvqtmainFrm::PlotTBClick);
    for (const char* n : {"OpenFenceTB", "SaveFenceTB"}) OnClick(n, &TvqtmainFrm::OpenFenceTBClick);
    for (const char* n : {"WytnijPlotemTB", "WytnijPlotemModeTB", "WytnijPlotemSelTB"})
        OnClick(n, &TvqtmainFrm::WytnijPlotemTBClick);
    for (QAction* item : Menu("FenceCutModePP")->actions()) onItem(item, &TvqtmainFrm::Rozcinanie1Click);
    OnClick("ToolbarButton9729", &TvqtmainFrm::ToolbarButton9729Click);
    for (const char* n : {"TrwalyHiliteTB", "TrwalyHiliteAddObTB"}) OnClick(n, &TvqtmainFrm::TrwalyHiliteTBClick);
    OnClick("TrwalyHiliteDelTB", &TvqtmainFrm::TrwalyHiliteDelTBClick);
    OnClick("WyroznienieSettingsTB", &TvqtmainFrm::WyroznienieSettingsTBClick);
    for (const char* n : {"WyroznienieWskObTB", "WyroznienieAreaPktTB", "WyroznienieZarysTB", "Only1WyroznienieTB"})
        OnClick(n, &TvqtmainFrm::WyroznienieAreaPktTBClick);
    OnClick("ToolbarButton974", &TvqtmainFrm::ToolbarButton974Click);
    BindWindowHandlers();
}

// The clipboard gets the caption exactly as the clicked button shows it. A sender that is no
// toolbar button is ignored.
void TvqtmainFrm::pomiarOdlTBClick(QObject* sender) {
    if (auto* b = qobject_cast<vcl::TToolbarButton97*>(sender)) QGuiApplication::clipboard()->setText(b->Caption());
}

// Ends a running measurement. The temporary tool is asked for only while a drawing is open.
void TvqtmainFrm::pomiarStopClick(QObject* /*sender*/) {
    TMBTool* measure = VQadGlobal().GetF() ? VQadGlobal().TemporaryTool() : nullptr;
    if (!measure) return;
    // The callback is dropped before the reset, so that the reset cannot report one more point
    // through it.
    measure->OnDataPoint = nullptr;
    measure->CallReset();
}

void TvqtmainFrm::PomiarAreaByPktUstTBClick(QObject* /*sender*/) {
    if (rscLib) rscLib->EditPresentation(areaPresentation);
}

// Serves two buttons and the items of the area menu, told apart by sender and then by object name.
// An item with no branch of its own becomes a command with the number it carries: data 3 gives
// "measure ulmaarea punkt 3", and data that is no number gives 0.
void TvqtmainFrm::pomiarArea1Click(QObject* sender) {
    if (!sender || sender == Button(QStringLiteral("pomiarAreaTB"))) return;  // its drop-down shows the menu
    if (sender == Button(QStringLiteral("ToolbarButton9718"))) {
        PickObjectForHistory();
        return;
    }
    auto* item = qobject_cast<QAction*>(sender);
    if (!item) return;
    if (item->objectName() == QLatin1String("Rozliczkonturywdziakach1")) {
        // Made once, without a parent, and kept in the global; later clicks show the same window.
        if (!RozliczKwDFrm) RozliczKwDFrm = new TRozliczKwDFrm(nullptr);
        RozliczKwDFrm->show();
        return;
    }
    if (vqi) vqi->RunCommand("measure ulmaarea punkt " + std::to_string(item->data().toInt()));
}

// Both fence buttons end here and give the same key-in, so the sender plays no part.
void TvqtmainFrm::PlotTBClick(QObject* /*sender*/) {
    Bar("PlotTBar")->show();
    if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW()) v->KeyIn("place fence");
}

// Loads or saves the fence, depending on the button. Both ways share fenceFile, so a name chosen
// for one is proposed for the other. The first proposal lies beside the drawing: for /maps/sheet
// it is /maps/plot.wsp.
void TvqtmainFrm::OpenFenceTBClick(QObject* sender) {
    namespace fs = std::filesystem;
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    if (fenceFile.empty()) fenceFile = (fs::path(VQadGlobal().ActiveDrawingPath()).parent_path() / "plot.wsp").string();
    // The fence dialog with the remembered name; true with the chosen file remembered.
    const auto ask = [this](win::FileDialogKind kind, const char* title) {
        win::FileDialogCall dialog;
        dialog.kind = kind;
        dialog.title = title;
        dialog.filter = kFenceFilter;
        dialog.defaultExt = "wsp";
        dialog.proposedName = fenceFile;
        const auto chosen = win::ShowFileDialog(dialog);
        if (chosen) fenceFile = *chosen;
        return chosen.has_value();
    };
    if (sender == Button(QStringLiteral("OpenFenceTB"))) {
        const fs::path folder = fs::path(fenceFile).parent_path();
        std::error_code ec;
        // A remembered folder may have gone since, in which case the bare name is proposed. The
        // error_code form reports a failed check as false instead of throwing.
        if (!folder.empty() && !fs::is_directory(folder, ec)) fenceFile = "plot.wsp";
        // A file that is no fence leaves the fence as it was; the user is told so.
        std::string why;
        // The order of the test matters: a cancelled dialog skips the load and shows no error. A
        // result other than 0 means failure, and the chosen name stays remembered even then.
        if (ask(win::FileDialogKind::Open, "Wybierz nazwę pliku") && _LoadFence(fenceFile, f, 1, &why) != 0)
            ErrorBox("Nieprawidłowy plik płotu:\n" + fenceFile + "\n" + why, Hint(this, "OpenFenceTB"));
        return;
    }
    const TMBLineElement* fence = f->GetFence();
    // One point is enough to save, whereas cutting below asks for at least three.
    if (!fence || fence->GetnumPoints() < 1) {
        InfoBox("Brak płotu !", Hint(this, "SaveFenceTB"));
        return;
    }
    if (ask(win::FileDialogKind::Save, "Wpisz nazwę pliku") && _SaveFence(fenceFile, f, 1, 0) != 0)
        ErrorBox("Nie można zapisać pliku:\n" + fenceFile, Hint(this, "SaveFenceTB"));
}

// Cuts the drawing along the fence, or lists the elements concerned in the selection window. All
// refusals come before the first change, so a refused click leaves both the drawing and the
// candidate list untouched.
void TvqtmainFrm::WytnijPlotemTBClick(QObject* sender) {
    const std::string caption = Hint(this, "WytnijPlotemTB");
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    DPoint2dVector fence;
    f->GetFencePoints(fence);
    // Two points enclose no area and count as no fence; three are the least that pass.
    if (fence.size() <= 2) {
        InfoBox("Brak płotu !", caption);
        return;
    }
    if (f->IsDoModyfikacji()) {
        InfoBox("W rysunku do modyfikacji narzędzie nie działa !", caption);
        return;
    }
    const bool toSelection = sender == Button(QStringLiteral("WytnijPlotemSelTB"));
    if (toSelection && !vqselFrm) return;  // only listed, never cut
    // To the selection window the cut only lists what it would cut.
    if (toSelection) std::vector<std::uint32_t>().swap(vqselFrm->Candidates);
    // The cut mode is the tag of the mode button, put there by Rozcinanie1Click. The last argument
    // decides between cutting (null) and listing.
    ObcinajPoligonem(fence, Button(QStringLiteral("WytnijPlotemModeTB"))->Tag(), nullptr, 0,
                     toSelection ? &vqselFrm->Candidates : nullptr);
    // Has to follow the call above, which fills the list it works from.
    if (toSelection) vqselFrm->ApplyCandidates();
    RedrawActiveView();
    f->MarkUndo(caption);
}

// Chooses the cut mode without cutting. The mode button is the place where the choice is kept: its
// tag is read at the next cut, and its image shows the choice. An item with ImageIndex 26, for
// instance, gives it the "fence-cut-split" picture.
void TvqtmainFrm::Rozcinanie1Click(QObject* sender) {
    auto* item = qobject_cast<QAction*>(sender);
    if (!item) return;
    auto* mode = Button(QStringLiteral("WytnijPlotemModeTB"));
    mode->SetImageIndex(item->property("ImageIndex").toInt());
    mode->SetTag(item->data().toInt());
}

// Starts a pick whose result comes back later through OnFencePolygonPick. The callback holds a
// plain pointer to this window, which therefore has to outlive the pick.
void TvqtmainFrm::ToolbarButton9729Click(QObject* /*sender*/) {
    StartElementPick([this](std::uint32_t position) { return OnFencePolygonPick(position); }, true);
}

// Makes the picked element's points the new fence. The answer is true on every path, also when the
// element yields no points.
bool TvqtmainFrm::OnFencePolygonPick(std::uint32_t position) {
    TMBFile* f = VQadGlobal().GetF();
    TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1);
    DPoint2dVector points;
    // Tested before anything is erased, so a pick that fails leaves the old fence standing.
    if (!f || !objects || !objects->GetElementPoints(position, points)) return true;
    // The old fence goes first, then the new one is stored, drawn and finally announced, so that
    // whoever is notified already finds the new points.
    EraseFenceIfExists(f, false);
    f->SetFence(points);
    if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW()) f->DrawFence2Buff(v, 0);
    FenceChangedNotify(f);
    return true;
}

// Copies the state of TrwalyHiliteTB to the active view. The notice goes out even when there is no
// view.
void TvqtmainFrm::TrwalyHiliteTBClick(QObject* sender) {
    auto* button = Button(QStringLiteral("TrwalyHiliteTB"));
    if (sender != button) return;
    TVFrm* v = VQadGlobal().GetFACTIVEVIEW();
    if (v) v->SetTrwalyHilite(button->Down());
    if (vqi) vqi->BroadcastNotice(0xffff, THostNotice(kNoticeHighlightChanged, 0));
    RedrawActiveView();
}

void TvqtmainFrm::TrwalyHiliteDelTBClick(QObject* /*sender*/) {
    // Clearing changes the stored highlight; the redraw below takes it off the screen.
    if (TMBFile* f = VQadGlobal().GetF()) f->Hilite().Clear(-1);
    RedrawActiveView();
}

// Shows or hides the highlight form to match the button. highlightShown_ records what was last
// asked for, so neither call is repeated for a form already in that state.
void TvqtmainFrm::WyroznienieSettingsTBClick(QObject* /*sender*/) {
    if (!rscLib) return;
    if (!Button(QStringLiteral("WyroznienieSettingsTB"))->Down()) {
        if (highlightForm && highlightShown_) rscLib->ShowHighlightForm(highlightForm, 4);
        highlightShown_ = false;
        return;
    }
    // The form is made when first needed and then reused. If creation fails the pointer stays
    // null, the test below skips the showing, and the next press tries again.
    if (!highlightForm) {
        highlightForm = rscLib->CreateHighlightForm(highlightParams, this);
        int left = 0, top = 0, width = 0, height = 0;
        if (vqi) vqi->GetMainWindowRect(left, top, width, height);
        // The stored position wins; the default lies 200 right of and below the main window's
        // corner. A main window at 100, 50 gives 300, 250, and without a host the result is 200,
        // 200.
        highlightFormPos = QPoint(fs_->ReadInteger(QStringLiteral("Wyroznienie_Left"), left + 200),
                                  fs_->ReadInteger(QStringLiteral("Wyroznienie_Top"), top + 200));
    }
    if (highlightForm && !highlightShown_) {
        rscLib->ShowHighlightForm(highlightForm, 3);
        highlightShown_ = true;
    }
}

void TvqtmainFrm::WyroznienieAreaPktTBClick(QObject* sender) {
    // The three area modes: exactly one is down.
    if (auto* b = qobject_cast<vcl::TToolbarButton97*>(sender); b && b->GroupIndex() == 1) SelectInGroup(b, false);
    if (vqi) vqi->RunCommand("wyroznienie");
}

void TvqtmainFrm::ToolbarButton974Click(QObject* /*sender*/) {
    if (vqi) vqi->RunCommand("wyroznienie del");
}
