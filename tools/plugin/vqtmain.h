#pragma once
// The plug-in's tools window: every tool bar and option control, the action list of tool starts,
// the form storage and the notices of the host. The host docks and shows its bars; the plug-in
// never shows the window itself.
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tools/core/tools_window.h"
#include "resbank/rsc_abstract.h"
#include "vqshared/vqadaction.h"
#include "vqad/vqmodel/hostnotice.h"

class TMBFile;
class TMBToolSkarpa;
class QAction;
class QMenu;
namespace vcl {
class FormStorage;
class TCustomToolWindow97;
class TDock97;
class TToolbarButton97;
}  // namespace vcl

class TvqtmainFrm : public QWidget, public TToolsWindow {
    Q_OBJECT
public:
    explicit TvqtmainFrm(QWidget* owner);
    ~TvqtmainFrm() override;

    // A bar or tool window by name (null for an unknown or null name).
    QWidget* Widget() override { return this; }
    vcl::TCustomToolWindow97* Bar(const char* name) const override;
    vcl::TToolbarButton97* Button(const QString& name) const override;
    const TActionList& VQadToolList() const override { return actions_; }
    vcl::TDock97* Dock() const { return dock_; }

    // A host notice; false when the window leaves it to the others.
    bool WndProc(const THostNotice& notice);

    // Option getters the tools call.
    int GetTextPlacementMode() const override;
    int GetReferenceSide() const override;
    void SetCurvPVisible(bool visible) override;
    void FocusActiveView();
    void HideOptionBars();
    void EnsureDigitalForm();

    RscPresentation areaPresentation;
    RscPresentation highlightParams;
    void* highlightForm = nullptr;  // the highlight settings window, made by the dictionary
    QPoint highlightFormPos;        // where that window stands
    const RscPresentation& AreaPresentation() const override { return areaPresentation; }
    const RscPresentation& HighlightParams() const override { return highlightParams; }
    void* HighlightForm() const override { return highlightForm; }

    void FSRestorePlacement();
    void FSSavePlacement();

    QMenu* Menu(const char* name) const;
    QAction* MenuItem(const char* name) const;
    TMBToolSkarpa* GetActiveEscarpmentTool() const;

    // Command handlers; a null sender is a call from code.
    // Polyline bar (vqtmain_curv.cpp).
    void curvSegPClick(QObject* sender);
    void curvNClick(QObject* sender);
    void curvCloseClick(QObject* sender);
    void curvUndoLastPointClick(QObject* sender);
    void curvReversePointsClick(QObject* sender);
    void curvSegLenOnClick(QObject* sender);
    void curvSegOrtoClick(QObject* sender);
    // Enter or Esc in an option edit: back to the view (true: the key is used up).
    bool curvSegLenEdKeyUp(int key);
    // Other option bars (vqtmain_options.cpp).
    void modElWieleClick(QObject* sender);
    void symbFillClick(QObject* sender) override;
    void symbStyleCmBDropDown();
    void TxtHSEDblClick();
    void TxtWSEDblClick();
    void opisProstyClick(QObject* sender) override;
    void opisTxtJustTBClick(QObject* sender);
    void symbProstyClick(QObject* sender) override;
    void rotOb2ptTBClick(QObject* sender);
    void scaleObValTBClick(QObject* sender);
    void extLineLenTBClick(QObject* sender);
    void extLineLenEDChange();
    void WieleChLBClickCheck();
    void aden1Click(QObject* sender);
    void skarpGoraClick(QObject* sender);
    void skarpParClick(QObject* sender);
    void skarpRefreshClick(QObject* sender);
    void skarpOKClick(QObject* sender);
    // Measure, fence and highlight bars (vqtmain_fence.cpp).
    void pomiarOdlTBClick(QObject* sender) override;
    void pomiarStopClick(QObject* sender);
    void PomiarAreaByPktUstTBClick(QObject* sender);
    void pomiarArea1Click(QObject* sender);
    void PlotTBClick(QObject* sender);
    void OpenFenceTBClick(QObject* sender);
    void WytnijPlotemTBClick(QObject* sender);
    void Rozcinanie1Click(QObject* sender);
    void ToolbarButton9729Click(QObject* sender);
    bool OnFencePolygonPick(std::uint32_t position);
    void TrwalyHiliteTBClick(QObject* sender);
    void TrwalyHiliteDelTBClick(QObject* sender);
    void WyroznienieSettingsTBClick(QObject* sender);
    void WyroznienieAreaPktTBClick(QObject* sender);
    void ToolbarButton974Click(QObject* sender);
    // Windows and tool starts (vqtmain_windows.cpp).
    void WybWarstweAExecute();
    void WybierzPonownieAExecute();
    void AktOperatAExecute();
    void XYAExecute();
    void ListaObiektowAExecute();
    void PrzekladanieTBClick(QObject* sender);
    void E2ATBClick(QObject* sender);
    void NarzTBClick(QObject* sender);
    void PrzeliczRgRdTBClick(QObject* sender);
    void PoleTxtOpcjeTBClick(QObject* sender);
    void Uczytelnianie1Click();
    void WstawHashDzTBClick(QObject* sender);
    void ToolbarButton9725Click(QObject* sender);
    void ToolbarButton9726Click(QObject* sender);

    // The fence file the fence buttons remember ("" until first used).
    std::string fenceFile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildBars();
    void BuildActions();
    void BuildCommandButtons();
    void BindHandlers();
    // The button's click runs the handler with the button as sender.
    void OnClick(const char* button, void (TvqtmainFrm::*handler)(QObject*));
    void BindOptionHandlers();
    void BindCommandHandlers();
    void BindWindowHandlers();
    void FormCreate();
    void FormCreateShowControls();
    void FormDestroy();

    std::map<std::string, vcl::TCustomToolWindow97*> bars_;
    std::map<std::string, QMenu*> menus_;
    vcl::TDock97* dock_ = nullptr;
    TActionList actions_;
    std::unique_ptr<vcl::FormStorage> fs_;
    int noticeSink_ = 0;
    bool highlightShown_ = false;
};

// The default presentation record of both the area measure and the highlight.
RscPresentation DefaultPresentation();

