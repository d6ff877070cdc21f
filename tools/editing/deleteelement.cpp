/*
 * Deletes elements either from the drawing's selection or by pointing. MatchKeyIn reads the mode
 * from the typed command, and Start deals with an existing selection after asking the user. If
 * there is none, or the user declines, Start goes on to pointing unless the command asked for the
 * selection only. DataPoint then deletes the located element, or its whole group, and restarts for
 * the next one.
 */
#include "tools/editing/deleteelement.h"

#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/locate.h"
#include "vqad/views/flush.h"
#include "vcl/input_box.h"
#include "vcl/vq_boxes.h"

namespace {
[[maybe_unused]] const bool kTMBToolDeleteElement = RegisterTool<TMBToolDeleteElement>("TMBToolDeleteElement");
}  // namespace

// Without a host in vqObiekty the list stays empty, and DataPoint then treats the element as a
// single one.
std::vector<filefposTYP> LinkedGroupMembers(const TMBElement* el) {
    std::vector<filefposTYP> out;
    if (el && el->Getobiekt_typid() == objtype::kGroupMember && vqObiekty) vqObiekty->UpdateLinkedElements(el, out);
    return out;
}

TMBToolDeleteElement::TMBToolDeleteElement(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolDeleteElement", form);
    flagByte = 1;
    modeWord = 71;
}

// Returns 0 when the command is recognised and 1 when it is not. The text "delete element" is 14
// characters long, so the search for the option begins right behind it.
int TMBToolDeleteElement::MatchKeyIn(const std::string& keyin) {
    if (keyin.rfind("delete element", 0) != 0) return 1;
    selectionMode = keyin.find(" selection", 14) != std::string::npos;
    caption = selectionMode ? "Kasuj wybrane obiekty" : "Kasuj wskazany obiekt";
    return 0;
}

int TMBToolDeleteElement::Start() {
    TMBFile* f = GetF();
    std::vector<filefposTYP> list;
    if (f) f->getSelect(list);
    if (list.empty() && selectionMode) {
        InfoBox("Brak wybranych obiektów !", "Kasowanie obiektów z wyboru");
        StartDefaultCommand();
        return 1;
    }
    // A refusal only empties the list, so the code below continues as if nothing had been
    // selected.
    if (!list.empty() && WarningYesNoBox("Czy chcesz wykasować obiekty z wyboru ?", "Kasowanie obiektu") != win::IDYES)
        list.clear();
    // The list can have entries only when f was set, so f needs no further test in this block.
    if (!list.empty()) {
        f->setSelect(0, filefposTYP{0});
        for (const filefposTYP pos : list) f->delElement(pos, true, view);
        glFlushFinish();
        f->MarkUndo("Kasowanie obiektów z wyboru");
        StartDefaultCommand();
        return 0;
    }
    if (selectionMode) {
        StartDefaultCommand();
        return 0;
    }
    return CallRestart();
}

int TMBToolDeleteElement::Restart() {
    locateActive = true;
    if (TMBFile* f = GetF()) GetLocate(f).optionFlag = 0;
    SetCursor(crDelete);
    return 0;
}

void TMBToolDeleteElement::Reset() { StartDefaultCommand(); }

void TMBToolDeleteElement::DataPoint(DPoint3d*) {
    TMBFile* f = GetF();
    if (!f) return;
    const TLocate& loc = GetLocate(f);
    const TMBElement* el = loc.GetElement();
    if (!el) return;
    std::vector<filefposTYP> list = LinkedGroupMembers(el);
    if (!list.empty()) {
        // The members are drawn and flushed before the deletion starts, while they can still be
        // fetched by position.
        for (const filefposTYP pos : list)
            if (const TMBElement* m = f->getElement(pos)) m->Draw2Buff(view, 2);
        glFlushFinish();
    } else {
        // This also covers a group element for which no members were returned.
        list.push_back(loc.GetFpos());
    }
    for (const filefposTYP pos : list) f->delElement(pos, true, view);
    glFlushFinish();
    CallRestart();
}
