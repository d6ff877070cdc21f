/*
 * Starts the polyline tool in its rectangle-against-a-wall mode, with a caption that follows the
 * active object type. Start presses the toolbar button for that mode first and then restarts the
 * tool.
 */
#include "tools/buildings/placebox.h"

#include "tools/core/tool_descriptions.h"
#include "vqad/model/mb_file.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vcl/toolbar97.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {
[[maybe_unused]] const bool kTMBToolPlaceBox = RegisterTool<TMBToolPlaceBox>("TMBToolPlaceBox");

const char* CaptionForType(std::uint16_t type) {
    switch (type) {
    case objtype::kRamp: return "Wstaw rampę do budynku";
    case objtype::kSkylight: return "Wstaw świetlik do budynku";
    default: return "Wstaw element dodatkowy do budynku";
    }
}
}  // namespace

TMBToolPlaceBox::TMBToolPlaceBox(TToolsWindow* form) : TMBToolPlaceBudynek(form) {
    DescribeTool(*this, "TMBToolPlaceBox", form);
    modeWord = 273;
}

// Does not go through the base class's Start, which would make the building outline the active
// type; the type already active is kept and selects the caption.
int TMBToolPlaceBox::Start() {
    if (ToolsWindow()) {
        ToolsWindow()->SetCurvPVisible(false);
        // Pressed as the user would: the polyline then asks for a wall and draws a rectangle on it.
        if (vcl::TToolbarButton97* b = ToolsWindow()->Button(QStringLiteral("curvBoxPrzylegle"))) {
            // The button is set down before its handler is called, so the handler sees the state a
            // real click would leave.
            b->SetDown(true);
            if (b->OnClick) b->OnClick(b);
        }
    }
    const TMBFile* f = GetF();
    // Without a drawing the type is 0, which gives the general caption.
    caption = CaptionForType(f ? f->GetAktywnaWarstwa() : 0);
    return CallRestart();
}
