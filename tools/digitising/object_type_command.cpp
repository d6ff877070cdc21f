/*
 * Builds the command text that places an object of a given type. PlacingCommand picks a fixed
 * command for a few kinds of type and passes the dictionary's text through NormalizeCommand for
 * the others, then appends or substitutes by type. NormalizeCommand first swaps words and only
 * then looks for known tools, so its tests see the swapped text. Both work on copies and keep no
 * state, so calls do not depend on each other.
 */
#include "tools/digitising/object_type_command.h"

#include <array>

#include "tools/core/object_codes.h"
#include "vcl/text_words.h"

namespace {

// Composite commands of the old digitising macros, tried in this order.
constexpr std::array<const char*, 12> kCommandTable = {
    "mdl command dvxq_uzg mdl command dvxq_atr_opisowe_przewUTT_do_primi,mdl command dvxq_zmWMEM,",
    "mdl command dvxq_uzg mdl command dvxq_nazwa_do_primi,mdl command dvxq_zmWMEM,",
    "mdl command dvxq_uzg mdl command dvxq_nazwa_rz_do_primi,mdl command dvxq_zmWMEM,",
    "mdl command dvxq_uzg mdl command dvxq_nazwa_wcisn,mdl command dvxq_zmWMEM,",
    "mdl command dvxq_uzg mdl command dvxq_nazwa_wl_do_primi,mdl command dvxq_zmWMEM,",
    "mdl command dvxq_uzg mdl command dvxq_nrsprawy_do_primi,mdl command dvxq_zmWMEM,",
    "mdl command dvxq_uzg mdl command dvxq_opis_budPod_do_primi, mdl command dvxq_zmWMEM,",
    "mdl command dvxq_uzg mdl command dvxq_wys12_do_primi 2, mdl command dvxq_zmWMEM,",
    "mdl command dvxq_uzg mdl command dvxq_wys_do_primi 1, mdl command dvxq_zmWMEM,",
    "mdl command dvxq_uzg mdl command dvxq_wys_do_primi 1, mdl command dvxq_zmWMEM,",
    "mdl command dvxq_uzg mdl command dvxq_wys_do_primi 2, mdl command dvxq_zmWMEM,",
    "mdl command dvxq_uzg mdl command dvxq_wys_do_primi 2, mdl command dvxq_zmWMEM,",
};

}  // namespace

std::string NormalizeCommand(const std::string& command) {
    std::string c = command;
    vcl::ReplaceAll(c, "cell wakat", "cell 2pt");
    vcl::ReplaceAll(c, "text wakat", "text on");
    if (c.find("ccplace cell text") != std::string::npos) return "ccplace cell text";
    // The trailing blank in the pattern is part of the rule: "ccplace cell set TAB" matches, while
    // "ccplace cell setTAB" does not and falls through unchanged.
    if (c.find("ccplace cell set ") != std::string::npos) return "ccplace cell origin";
    if (c.find("mdl command") == std::string::npos) return c;
    // The entry itself, wherever it stands: a cut of the command's own start would be another text.
    for (const char* entry : kCommandTable)
        if (c.find(entry) != std::string::npos) return entry;
    return c;
}

std::string PlacingCommand(std::uint16_t t, const std::string& layerCommand) {
    std::string command;
    if (t == objtype::kBuildingOutline)
        command = "place budynek";
    else if (objtype::IsStairs(t))
        command = "ccplace domek schody";
    else if (objtype::IsContourLine(t))
        command = "place curve";
    else
        command = NormalizeCommand(layerCommand);
    if (t == objtype::kAsphaltRoadway) command += std::string(" set text ") + "j.asf.";
    if (t == objtype::kConcretePavement) command += std::string(" set text ") + "ch.bet.";
    // Runs last and assigns instead of appending, so a number text type ignores whatever was built
    // above, even from an empty dictionary command.
    if (objtype::IsNumberText(t)) command = "ccplace text on adr";
    return command;
}
