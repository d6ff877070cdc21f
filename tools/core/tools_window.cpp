/*
 * Holds the one registered tools window and answers small questions about it for the tools. The
 * pointer is not owned, and the helpers treat null as no window.
 */
#include "tools/core/tools_window.h"

#include <QWidget>

#include "vcl/toolbar97.h"
#include "vqad/tools/locate.h"

namespace {
TToolsWindow* registered = nullptr;
}  // namespace

TToolsWindow* ToolsWindow() { return registered; }

QWidget* ToolsWindowWidget() { return registered ? registered->Widget() : nullptr; }

void RegisterToolsWindow(TToolsWindow* window) { registered = window; }

void SelectInGroup(vcl::TToolbarButton97* button, bool allowAllUp) {
    // Group index 0 means the button belongs to no group.
    if (!button || button->GroupIndex() == 0) return;
    if (!allowAllUp) button->SetDown(true);
    // With allowAllUp the button may have just gone up; then its siblings stay as they are.
    if (!button->Down()) return;
    for (QObject* sibling : button->parent()->children())
        if (auto* b = qobject_cast<vcl::TToolbarButton97*>(sibling);
            b && b != button && b->GroupIndex() == button->GroupIndex())
            b->SetDown(false);
}

bool IsButtonDown(const char* name) {
    const vcl::TToolbarButton97* b = registered ? registered->Button(QString::fromLatin1(name)) : nullptr;
    return b && b->Down();
}

void SetLineLocateTypes(TMBFile* drawing, bool withType51, bool withType11) {
    if (!drawing) return;
    TLocate& locate = GetLocate(drawing);
    // Clears the earlier choice first, so that only the kinds named below are searched.
    locate.setAllTypesSearch(false);
    locate.setTypesSearch({4, 3, 6});
    if (withType51) locate.setTypesSearch(51);
    if (withType11) locate.setTypesSearch(11);
}
