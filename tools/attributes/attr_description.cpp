/*
 * Maps the mode words of a placement command or, failing a command, the attribute id to the name
 * of a button on the placement bar.
 */
#include "tools/attributes/attr_description.h"

const char* ModeButtonForCommand(const std::string& m) {
    // The leading space ties a match to the start of a word, and the first hit wins: " on odn
    // left" gives opisNa.
    const auto has = [&m](const char* w) { return m.find(w) != std::string::npos; };
    if (has(" on") || has(" wakat")) return "opisNa";
    if (has(" origin")) return "opisProsty";
    if (has(" along") || has(" above")) return "opisWzdluz";
    if (has(" odn auto")) return "odnAuto";
    if (has(" odn left")) return "odnLeft";
    if (has(" odn right")) return "odnRight";
    return nullptr;
}

const char* DefaultModeButton(std::uint16_t a) {
    if (a == 1 || a == 6) return "opisNa";
    if (a == 2 || a == 3) return "odnAuto";
    return "opisProsty";
}

std::string ChooseModeText(const std::string& last, bool useRemembered, const std::string& layerCommand) {
    return !last.empty() && useRemembered ? last : layerCommand;
}

bool IsDescribedLineKind(std::uint8_t k) {
    return k == 3 || k == 4 || k == 6 || k == 11 || k == 12 || k == 14 || k == 51;
}
