// The label and the elevation of a network fitting, placed in turn at successive points.
#include "tools/core/add_element.h"
#include "tools/core/tool_descriptions.h"
#include "tools/core/tools_window.h"
#include "tools/text/ask_text.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "tools/text/modyfopis.h"
#include "resbank/rsc_abstract.h"

TMBPlaceText4Wlaz::TMBPlaceText4Wlaz(TToolsWindow* form) : TMBWstawOpis(form) {
    DescribeTool(*this, "TMBPlaceText4Wlaz", form ? form : ToolsWindow());
    modeWord = 18;
}

int TMBPlaceText4Wlaz::MatchKeyIn(const std::string& keyin) {
    if (keyin.rfind("ccplace cell text", 0) != 0) return 1;
    // Without a recognised way the bar and the caption stay as they are.
    if (const TextKeyIn k = ParseTextKeyIn(keyin); k.way) {
        PressTextButton(k.way->button);
        caption = k.way->caption;
    }
    return 0;
}

int TMBPlaceText4Wlaz::Start() {
    noDialog = 0;
    PressTextButton("opisProsty");
    describedLine = nullptr;
    phase = 1;
    // The label and the elevation are asked below: no text prompt of the base before them.
    textGiven = 1;
    // Runs before the two handlers are cleared below, so whatever a restart installs there does
    // not stay.
    CallRestart();
    // Data points and resets come to this tool's own operations.
    OnDataPoint = nullptr;
    OnReset = nullptr;
    TMBFile* f = GetF();
    const std::uint16_t type = f ? f->Active().objectType : 0;
    std::string scratch;
    labelText.clear();
    // The index counts from 1: with letters "ABC", index 2 gives "B". Index 0, or one past the
    // end, leaves the label empty and it is asked for.
    if (const int index = rscLib ? rscLib->GetNetworkIndex(type) : 0; index > 0) {
        const std::string letters = rscLib->NetworkLetters();
        if (static_cast<std::size_t>(index) <= letters.size()) labelText = letters.substr(index - 1, 1);
    }
    // A refused prompt ends the tool: the default command takes over and 999 is returned.
    if (labelText.empty() && !AskTextForObjectType("Etykieta armatury", labelText, type, scratch, false)) {
        StartDefaultCommand();
        return 999;
    }
    if (!AskTextForObjectType("Rzędna armatury", elevationText, type, scratch, false)) {
        StartDefaultCommand();
        return 999;
    }
    // Without a file the element keeps the size, font and justification it already has.
    if (f) {
        element.height = f->Active().textHeight;
        element.width = f->Active().textWidth;
        element.font = f->Active().font;
        element.just = f->Active().just;
    }
    text = labelText;
    element.text = text;
    return 0;
}

void TMBPlaceText4Wlaz::DataPoint(DPoint3d* p) {
    TMBFile* f = GetF();
    if (!f || !p) return;
    Generate(p, 0);
    // The same element serves every point, so its attributes are removed before each write and
    // those of the previous text do not carry over.
    element.Deletemzatryb();
    filefposTYP pos = 0;
    AddElementAskAttributes(&element, f, pos, 1, 0, false, name);
    // The next text is chosen from the phase before it flips: after the label (1) comes the
    // elevation (0), then the label again for another fitting.
    text = phase == 1 ? elevationText : labelText;
    phase = phase == 1 ? 0 : 1;
}

// While the elevation is due, a reset skips it and returns to the label; when the label is due, it
// leaves the tool.
void TMBPlaceText4Wlaz::Reset() {
    if (phase == 1) {
        StartDefaultCommand();
        return;
    }
    phase = 1;
    text = labelText;
}
