/*
 * Makes the building outline the active object type and then runs the inherited polyline tool.
 * Derived tools reuse the class but replace Start when they need another type.
 */
#include "tools/buildings/placebudynek.h"

#include "tools/core/tool_descriptions.h"
#include "tools/digitising/digitalfrm.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {
[[maybe_unused]] const bool kTMBToolPlaceBudynek = RegisterTool<TMBToolPlaceBudynek>("TMBToolPlaceBudynek");
}  // namespace

TMBToolPlaceBudynek::TMBToolPlaceBudynek(TToolsWindow* form) : TMBToolCompCurve(form) {
    DescribeTool(*this, "TMBToolPlaceBudynek", form);
    modeWord = 17;
}

// Returns 0 for a match and 1 otherwise. Only the bare tool name matches, so a key-in with
// arguments is refused.
int TMBToolPlaceBudynek::MatchKeyIn(const std::string& keyin) {
    fenceShape = false;
    parcelWithContour = false;
    return keyin == name ? 0 : 1;
}

int TMBToolPlaceBudynek::Start() {
    if (ToolsWindow()) ToolsWindow()->SetCurvPVisible(true);
    // A refused type sends the host back to its default command.
    if (ActivateObjectType(objtype::kBuildingOutline, true, false) != 0) return 1;
    return CallRestart();
}
