/*
 * Turns an object type, typed after the command name or taken from a picked object, into the
 * active one. MatchKeyIn deals with a typed number at once and otherwise lets the picking start.
 */
#include "tools/digitising/wybwarwsk.h"

#include "tools/core/tool_descriptions.h"
#include "tools/digitising/digitalfrm.h"
#include "vqad/model/mb_file.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/locate.h"
#include "vcl/vcl.h"

namespace {
[[maybe_unused]] const bool kTMBWybWarWsk = RegisterTool<TMBWybWarWsk>("TMBWybWarWsk");
constexpr const char* kName = "wybierz warstwe";
}  // namespace

TMBWybWarWsk::TMBWybWarWsk(TToolsWindow* form) {
    DescribeTool(*this, "TMBWybWarWsk", form);
    flagByte = 1;
}

int KeyInObjectType(const std::string& keyin) {
    const std::string trimmed = vcl::Trim(keyin);
    // The number must come last: "wybierz warstwe nonode 120" gives 120, while "wybierz warstwe
    // 120 nonode" gives 0.
    const auto blank = trimmed.find_last_of(' ');
    int n = 0;
    if (blank == std::string::npos || !vcl::TryStrToInt(vcl::Trim(trimmed.substr(blank + 1)), n)) return 0;
    return n > 0 && n <= 0xFFFF ? n : 0;  // not an object type: the pick tool starts
}

// Returns 1 for other commands and also after a number was activated, as no picking is needed
// then; 0 starts the tool.
int TMBWybWarWsk::MatchKeyIn(const std::string& keyin) {
    if (keyin.rfind(kName, 0) != 0) return 1;
    if (keyin.size() <= std::string(kName).size()) return 0;
    const int n = KeyInObjectType(keyin);
    if (n == 0) return 0;
    ActivateObjectType(static_cast<std::uint16_t>(n), keyin.find(" nonode") == std::string::npos,
                       keyin.find(" nostart") == std::string::npos);
    return 1;
}

int TMBWybWarWsk::Restart() {
    locateActive = true;
    if (TMBFile* f = GetF()) GetLocate(f).optionFlag = 0;
    SetCursor(crLocate);
    return 0;
}

void TMBWybWarWsk::DataPoint(DPoint3d*) {
    TMBFile* f = GetF();
    const TMBElement* el = f ? GetLocate(f).GetElement() : nullptr;
    if (el && el->Getobiekt_typid() > 0) ActivateObjectType(el->Getobiekt_typid(), true, true);
}
