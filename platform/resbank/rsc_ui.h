#pragma once
// The dictionary's dialogs as a port: the interactive host puts real windows here; without them
// the headless answers below hold (nothing chosen, nothing changed).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rsc_abstract.h"

namespace rsc {

struct UiPort {
    // Object-type chooser: index into the items or -1.
    std::function<int(const std::vector<RscTreeNode>& items, std::uint16_t current)> chooseLayer;
    // Document chooser over "KERG: ..." texts: index or -1.
    std::function<int(const std::vector<std::string>& documents)> chooseDocument;
    // Presentation editor: true when the record was changed.
    std::function<bool(RscPresentation& p)> editPresentation;
    // Highlight window: made once per call of CreateHighlightForm, shown with modes 1, 3, 4, 5.
    std::function<void*(RscPresentation& p)> createHighlight;
    std::function<int(void* form, int mode)> showHighlight;
};

UiPort& Ui();

// The fields of the presentation record, where the tools read them (fill, hatch and line switches
// with their colours, hatch parameters and line weight); the int32 at 0 is the record's kind.
namespace presentation {
constexpr int kFillOn = 4, kFillColor = 5, kHatchOn = 6;
constexpr int kHatchKind = 8, kHatchAngle = 12, kHatchStep = 16;  // 32-bit: integer, float, float
constexpr int kOwnSymbology = 20, kColor = 21, kWeight = 22;      // weight: 16-bit
}  // namespace presentation

}  // namespace rsc

extern "C" {
// The same port for a host that loads the library by name.
rsc::UiPort* RscUiPort();
using RscUiPortFn = rsc::UiPort* (*)();
}
