/*
 * Draws stairs as a segmented line, or adds segments to a picked line when the key-in asks for it.
 * MatchKeyIn settles the mode, and Start then prepares the line to draw.
 */
#include "tools/buildings/placeschody.h"

#include "tools/core/tool_descriptions.h"
#include "vqad/model/mb_file.h"
#include "tools/core/tool_factory.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {
[[maybe_unused]] const bool kTMBToolPlaceSchody = RegisterTool<TMBToolPlaceSchody>("TMBToolPlaceSchody");
}  // namespace

TMBToolPlaceSchody::TMBToolPlaceSchody(TToolsWindow* form) : TMBToolPlaceBudynek(form) {
    DescribeTool(*this, "TMBToolPlaceSchody", form);
    modeWord = 273;
    drawn = std::make_unique<TMBLineJezElement>();
}

int TMBToolPlaceSchody::MatchKeyIn(const std::string& keyin) {
    fenceShape = false;
    parcelWithContour = false;
    // The key-in only has to begin with the tool name, so an argument may follow. The mode is set
    // anew at each match, and a key-in without the argument turns appending off.
    if (keyin.rfind(name, 0) != 0) return 1;
    appendMode = keyin.find(" dolancz", name.size()) != std::string::npos;
    caption = appendMode ? "Dostaw schody do budynku" : "Wstaw schody";
    return 0;
}

int TMBToolPlaceSchody::Start() {
    if (ToolsWindow()) ToolsWindow()->SetCurvPVisible(true);
    // Appending replaces the drawn line by the picked one; new stairs are a segmented line again.
    if (!appendMode && (!drawn || drawn->Gettype() != MBK_LINEJEZ)) drawn = std::make_unique<TMBLineJezElement>();
    return CallRestart();
}

std::uint16_t TMBToolPlaceSchody::SegmentCode() {
    const TMBFile* f = GetF();
    // Without a drawing the segments get code 0.
    return f ? f->GetAktywnaWarstwa() : 0;
}
