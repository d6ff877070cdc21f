/*
 * Returns the active tool only if it is a curve tool whose first option window is the main
 * window's "curvTB", with a drawing present and no temporary tool running.
 */
#include "digitising/active_curve.h"

#include "drawing/mbtoolcompcurve.h"
#include "tools/global.h"
#include "plugin/vqmain.h"
#include "plugin/vqtmain.h"

TMBToolCompCurve* GetActiveCurveTool() {
    const TVQadGlobal& g = VQadGlobal();
    if (!g.GetF() || g.TemporaryTool() || !vqtmainFrm) return nullptr;
    auto* tool = dynamic_cast<TMBToolCompCurve*>(g.ActiveTool());
    return tool && tool->optionWindow1 == vqtmainFrm->Bar("curvTB") ? tool : nullptr;
}
