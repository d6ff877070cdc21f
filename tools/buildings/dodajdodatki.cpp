/*
 * Collects parts of one building in the highlighted list and gives them all the group number of
 * that building. AddPicked fills the list, pick by pick or from a whole selection, and Reset
 * passes a list that is not empty to ApplyGroup. ApplyGroup goes on only if BuildingNumbers finds
 * exactly one building number element; that search also leaves the element's group in the group
 * field. Every round ends in a restart, which empties the list and the field again.
 */
#include "tools/buildings/dodajdodatki.h"

#include <algorithm>
#include <set>
#include <string>

#include "tools/core/tool_descriptions.h"
#include "win/beep.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/views/flush.h"
#include "vcl/vq_boxes.h"

namespace {
[[maybe_unused]] const bool kTMBToolDodajDodatki = RegisterTool<TMBToolDodajDodatki>("TMBToolDodajDodatki");
using objtype::kBuildingNumber;
constexpr std::uint16_t kKeyZ = 90;
}  // namespace

bool IsBuildingPart(std::uint16_t t) {
    static constexpr std::uint16_t kParts[] = {1009, 1060, 1062, 1063, 1064, 1065, 1066, 1072, 1090,
                                               1091, 1093, 1094, 1095, 1097, 1906, 1908, 2500};
    return std::find(std::begin(kParts), std::end(kParts), t) != std::end(kParts);
}

TMBToolDodajDodatki::TMBToolDodajDodatki(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolDodajDodatki", form);
    modeWord = 23;
}

int TMBToolDodajDodatki::Restart() {
    group = 0;
    // Picks are taken in OnDataPoint alone, so a handler left here by another use of the tool must
    // not run as well.
    OnElementAccepted = nullptr;
    OnDataPoint = [this](DPoint3d* p) { AddPicked(p); };
    SetCursor(crLocate);
    // Has to come before highlighted.clear(), while the list still names the elements drawn as
    // picked.
    DrawHighlighted(0);
    glFlushFinish();
    locateActive = true;
    // Groups live in the working drawing: its own elements only.
    locateOwnOnly = 1;
    locateOptions[0] = 1;
    highlighted.clear();
    SetPrompt("Wskaż element budynku lub potwierdź wskazując obiekt drugi raz");
    return 0;
}

bool TMBToolDodajDodatki::AcceptElement(TMBElement* el, int, int, bool check) {
    // The type is tested only when check is set; without it even a null element is accepted.
    return !check || (el && IsBuildingPart(el->Getobiekt_typid()));
}

void TMBToolDodajDodatki::AddPicked(DPoint3d*) {
    TMBFile* f = GetF();
    if (!f) return;
    std::vector<filefposTYP> selection;
    // The selection is offered only while the list is empty, so it cannot mix with single picks.
    // Declining empties just this local copy, and the current pick is then handled as usual.
    if (highlighted.empty() && f->getSelect(selection) && !selection.empty() &&
        WarningYesNoBox("Czy chcesz pogrupować elementy z wyboru ?", "Grupowanie obiektów") != win::IDYES)
        selection.clear();
    if (!selection.empty()) {
        // Each position may stand in the list once: 7, 3, 7 becomes 3, 7. BuildingNumbers does not
        // filter repeats in its first pass, so a building number listed twice would count as two
        // and be refused.
        std::sort(selection.begin(), selection.end());
        selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
        for (const filefposTYP pos : selection)
            if (const TMBElement* el = f->getElement(pos); el && IsBuildingPart(el->Getobiekt_typid()))
                highlighted.push_back(pos);
        CallReset();
        return;
    }
    const filefposTYP pos = GetLocate(f).GetFpos();
    // Position 0 means nothing was located, and an element already in the list is not added a
    // second time.
    if (pos && std::find(highlighted.begin(), highlighted.end(), pos) == highlighted.end()) {
        highlighted.push_back(pos);
        if (const TMBElement* el = f->getElement(pos)) el->Draw2Buff(view, 2, false, nullptr, 0);
    }
    SetPrompt("Wskaż element budynku lub potwierdź wciskając RESET");
}

void TMBToolDodajDodatki::Reset() {
    if (!highlighted.empty()) ApplyGroup();
    CallRestart();
}

// Elements in the list come first; the groups of the members are searched only when none of the
// listed elements is a building number. The group field is overwritten at each find, so it is
// meaningful to the caller only when one element is returned.
std::vector<filefposTYP> TMBToolDodajDodatki::BuildingNumbers(const TMBFile& f) {
    std::vector<filefposTYP> found;
    for (const filefposTYP pos : highlighted)
        if (const TMBElement* el = f.getElement(pos); el && el->Getobiekt_typid() == kBuildingNumber) {
            found.push_back(pos);
            group = el->Getmbgrupa();
        }
    if (!found.empty()) return found;
    // A building element reached through several members (or groups) is still one building.
    std::set<std::uint32_t> groupsSeen;
    std::set<filefposTYP> seen;
    for (const filefposTYP pos : highlighted) {
        const TMBElement* el = f.getElement(pos);
        const std::uint32_t g = el ? el->Getmbgrupa() : 0;
        // Group 0 means ungrouped and is skipped. With members in groups 5, 5 and 0, group 5 is
        // searched once.
        if (!g || !groupsSeen.insert(g).second) continue;
        for (const filefposTYP member : f.Grupy().getPositions(g)) {
            const TMBElement* m = f.getElement(member);
            if (!m || m->IsDeleted() || m->Getobiekt_typid() != kBuildingNumber) continue;
            if (seen.insert(member).second) found.push_back(member);
            group = m->Getmbgrupa();
        }
    }
    return found;
}

void TMBToolDodajDodatki::ApplyGroup() {
    TMBFile* f = GetF();
    if (!f) return;
    if (highlighted.size() < 2) {
        InfoBox("Wskazano za mało obiektów !", caption);
        return;
    }
    group = 0;
    const std::size_t count = BuildingNumbers(*f).size();
    if (count == 0) {
        InfoBox("Nie wskazano numeru ewidencyjnego budynku !", caption);
        return;
    }
    if (count > 1) {
        InfoBox("Wskazano więcej niż jeden numer ewidencyjny budynku !", caption);
        return;
    }
    // Still 0 here means that the building found has no group yet, so a new number is drawn. If
    // the building is in group 12, the listed elements get 12; a building reached through its
    // group need not be in the list, as it already carries that number.
    if (group == 0) group = f->Grupy().Newmbgrupa();
    f->updateMBgrupa(highlighted, group);
    win::MessageBeep(0);
    VQadGlobal().SBI("Dodano do grupy " + std::to_string(group));
}

void TMBToolDodajDodatki::ToolKeyDown(TVFrm*, std::uint16_t& key, TShiftState shift) {
    // Plain Z takes back the last pick, while Ctrl+Z is left alone.
    if (key != kKeyZ || (shift & ssCtrl)) return;
    if (TMBFile* f = GetF(); f && !highlighted.empty()) {
        // The element is redrawn before it leaves the list, since afterwards its position is no
        // longer known here; the remaining picks are then drawn again.
        if (const TMBElement* el = f->getElement(highlighted.back())) el->Draw2Buff(view, 0, false, nullptr, 0);
        highlighted.pop_back();
        DrawHighlighted(2);
    }
    glFlushFinish();
}
