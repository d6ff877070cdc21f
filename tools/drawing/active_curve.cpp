/*
 * Finds the running tool by its class and first option window; without a file or tools window
 * there is nothing to compare, so it gives null.
 */
#include "tools/drawing/active_curve.h"

#include "tools/drawing/mbtoolcompcurve.h"
#include "vqad/state/global.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

TMBToolCompCurve* GetActiveCurveTool() {
    const TVQadGlobal& g = VQadGlobal();
    if (!g.GetF() || g.TemporaryTool() || !ToolsWindow()) return nullptr;
    auto* tool = dynamic_cast<TMBToolCompCurve*>(g.ActiveTool());
    return tool && tool->optionWindow1 == ToolsWindow()->Bar("curvTB") ? tool : nullptr;
}
