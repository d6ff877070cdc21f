#pragma once
// What a tool reads from the tools window: its option bars and buttons, the option values and a
// few restart requests. The tools window implements it and registers itself while it exists, so
// a tool never includes the window.
#include <QString>

#include "resbank/rsc_abstract.h"
#include "vqshared/vqadaction.h"

class QObject;
class QWidget;
class TMBFile;
namespace vcl {
class TCustomToolWindow97;
class TToolbarButton97;
}  // namespace vcl

class TToolsWindow {
public:
    // The window itself: the owner of the tools' windows and of the controls found by name.
    virtual QWidget* Widget() = 0;
    // A bar or tool window by name (null for an unknown or null name).
    virtual vcl::TCustomToolWindow97* Bar(const char* name) const = 0;
    virtual vcl::TToolbarButton97* Button(const QString& name) const = 0;
    virtual const TActionList& VQadToolList() const = 0;

    // Option values.
    virtual int GetTextPlacementMode() const = 0;
    virtual int GetReferenceSide() const = 0;
    virtual void SetCurvPVisible(bool visible) = 0;
    // The records the area measure and the highlight draw with; the highlight settings window
    // (null until the dictionary made it).
    virtual const RscPresentation& AreaPresentation() const = 0;
    virtual const RscPresentation& HighlightParams() const = 0;
    virtual void* HighlightForm() const = 0;

    // Restart requests: the option state set again as by a click from code (a null sender).
    virtual void opisProstyClick(QObject* sender) = 0;
    virtual void symbProstyClick(QObject* sender) = 0;
    virtual void symbFillClick(QObject* sender) = 0;
    virtual void pomiarOdlTBClick(QObject* sender) = 0;

protected:
    ~TToolsWindow() = default;
};

// The tools window while it exists, else null.
TToolsWindow* ToolsWindow();
// The window as an owner of a tool's window (null while there is none).
QWidget* ToolsWindowWidget();
// The window registers itself when made and null when gone.
void RegisterToolsWindow(TToolsWindow* window);

// Presses a button of a group: the others of its group in its bar go up; allowAllUp false keeps
// the button itself down.
void SelectInGroup(vcl::TToolbarButton97* button, bool allowAllUp);
// Whether the tools window's button of that name is down (false without the window).
bool IsButtonDown(const char* name);

// On the drawing's locate: lines, line strings and shapes, and optionally kinds 51 and 11.
void SetLineLocateTypes(TMBFile* drawing, bool withType51, bool withType11);
