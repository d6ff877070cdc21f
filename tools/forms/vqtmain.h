#pragma once
// The plug-in's tools window: every tool bar and option control, the action list of tool starts,
// the form storage and the notices of the host. The host docks and shows its bars; the plug-in
// never shows the window itself.
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "rsc_abstract.h"
#include "vqadaction.h"
#include "vqmodel/hostnotice.h"

class TMBFile;
class QMenu;
namespace vcl {
class FormStorage;
class TCustomToolWindow97;
class TDock97;
class TToolbarButton97;
}  // namespace vcl

class TvqtmainFrm : public QWidget {
    Q_OBJECT
public:
    explicit TvqtmainFrm(QWidget* owner);
    ~TvqtmainFrm() override;

    // A bar or tool window by name (null for an unknown or null name).
    vcl::TCustomToolWindow97* Bar(const char* name) const;
    vcl::TToolbarButton97* Button(const QString& name) const;
    const TActionList& VQadToolList() const { return actions_; }
    vcl::TDock97* Dock() const { return dock_; }

    // A host notice; false when the window leaves it to the others.
    bool WndProc(const THostNotice& notice);

    // Option getters the tools call.
    int GetTextPlacementMode() const;
    int GetReferenceSide() const;
    void SetCurvPVisible(bool visible);
    void FocusActiveView();
    void HideOptionBars();
    void EnsureDigitalForm();

    RscPresentation areaPresentation;
    RscPresentation highlightParams;
    void* highlightForm = nullptr;  // the highlight settings window, made by the dictionary
    QPoint highlightFormPos;        // where that window stands

    void FSRestorePlacement();
    void FSSavePlacement();

private:
    void BuildBars();
    void BuildActions();
    void FormCreate();
    void FormCreateShowControls();
    void FormDestroy();
    void RotationOptionsChanged();

    std::map<std::string, vcl::TCustomToolWindow97*> bars_;
    vcl::TDock97* dock_ = nullptr;
    QMenu* pp_ = nullptr;
    TActionList actions_;
    std::unique_ptr<vcl::FormStorage> fs_;
    int noticeSink_ = 0;
};

// The default presentation record of both the area measure and the highlight.
RscPresentation DefaultPresentation();

// On the drawing's locate: lines, line strings and shapes, and optionally kinds 51 and 11.
void SetLineLocateTypes(TMBFile* drawing, bool withType51, bool withType11);
