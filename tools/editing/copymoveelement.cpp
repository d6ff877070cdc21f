/*
 * Copies or moves elements by the displacement between two points, or copies elements of a
 * reference drawing in place. Restart reads the selection, Show settles which positions go into
 * the list and fixes the base point, and Generate applies one transformation to the whole list, as
 * a preview or, in mode 0, for good. TransformElement works on a clone, so the drawing changes
 * only when that clone is added or put in place of the original. The taken flag keeps Generate
 * idle until Show has run.
 */
#include "tools/editing/copymoveelement.h"

#include "tools/core/tool_descriptions.h"
#include "tools/core/add_element.h"
#include "tools/editing/deleteelement.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/locate.h"
#include "vqad/views/flush.h"
#include "vcl/vq_boxes.h"

namespace {
[[maybe_unused]] const bool kTMBToolCopyMoveElement = RegisterTool<TMBToolCopyMoveElement>("TMBToolCopyMoveElement");
}  // namespace

TMBToolCopyMoveElement::TMBToolCopyMoveElement(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolCopyMoveElement", form);
    flagByte = 1;
    modeWord = 39;
}

void TMBToolCopyMoveElement::SetCopy(bool on) {
    copy = on;
    caption = on ? "Kopiuj obiekt" : "Przesuń obiekt";
    modeWord = on ? 23 : 39;
}

int TMBToolCopyMoveElement::MatchCommandId(std::uint32_t id, const std::string&) {
    if (id != 0x16000000 && id != 0x05000000) return 1;
    // An id cannot ask for the reference variant, so a setting left by an earlier key-in is
    // dropped.
    reference = false;
    SetCopy(id == 0x16000000);
    return 0;
}

int TMBToolCopyMoveElement::MatchKeyIn(const std::string& keyin) {
    // Only the beginning has to match, as the rest may hold "odniesienie", which turns on copying
    // from a reference drawing.
    if (keyin.rfind("copy element", 0) == 0) {
        SetCopy(true);
        reference = keyin.find("odniesienie") != std::string::npos;
        return 0;
    }
    if (keyin.rfind("move element", 0) == 0) {
        SetCopy(false);
        reference = false;
        return 0;
    }
    return 1;
}

// Differs from the caption member set by SetCopy, which Show() uses as the title of its question.
std::string TMBToolCopyMoveElement::GetCaption() { return copy ? "Kopiuj element" : "Przesuń element"; }

int TMBToolCopyMoveElement::Restart() {
    ClearTMouse(true, true, true);
    SetTMouse(true, true, false);
    locateActive = true;
    TMBFile* f = GetF();
    if (f) GetLocate(f).optionFlag = 1;
    SetCursor(crLocate);
    taken = linked = false;
    newGroup = 0;
    list.clear();
    if (f) f->getSelect(list, copy ? 1 : 0);
    hasSelection = !list.empty();
    return 0;
}

void TMBToolCopyMoveElement::Show() {
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    if (!loc.GetFpos()) return;
    taken = linked = false;
    newGroup = 0;
    // The question appears only if there is a selection. Yes keeps the list from Restart;
    // otherwise the list becomes the group of the identified element, or that element alone when
    // it has no group.
    if (!list.empty() && hasSelection &&
        WarningYesNoBox("W rysunku jest zdefiniowany wybór. Czy chcesz aby operacja dotyczyła wyboru ?", caption) ==
            win::IDYES) {
    } else {
        list.clear();
        list = LinkedGroupMembers(loc.GetElement());
        if (!list.empty()) {
            for (const filefposTYP pos : list)
                if (const TMBElement* m = f->getElement(pos)) m->Draw2Buff(view, 2);
            glFlushFinish();
            linked = true;
        }
        if (list.empty()) list.push_back(loc.GetFpos());
    }
    basePoint = loc.hitPoint;
    taken = true;
    locateActive = false;
    loc.ClearSnap();
}

void TMBToolCopyMoveElement::Generate(DPoint3d* p, int mode) {
    if (!taken) return;
    // From a base of (10, 5) to a point at (13, 9) everything shifts by (3, 4); heights stay as
    // they are. Reference copies get the identity and keep their place.
    const TMBTransform t =
        reference ? TMBTransform{} : TMBTransform::Translation(p->x - basePoint.x, p->y - basePoint.y);
    for (const filefposTYP pos : list) TransformElement(pos, t, mode);
    if (mode == 0) {
        // Every set of copies of a group forms a group of its own.
        newGroup = 0;
        if (reference) CallRestart();
        else if (!copy) basePoint = *p;
    }
    glDynFlushFinish();
}

void TMBToolCopyMoveElement::DataPoint(DPoint3d* p) { Generate(p, 0); }

// In reference mode elements of the active drawing itself are refused.
bool TMBToolCopyMoveElement::AcceptElement(TMBElement* el, int, int, bool) {
    return !(reference && el && el->GetFile() == GetF());
}

void TMBToolCopyMoveElement::TransformElement(filefposTYP pos, const TMBTransform& t, int mode) {
    TMBFile* f = GetF();
    const TMBElement* stored = f ? f->getElement(pos) : nullptr;
    if (!stored) return;
    // In a preview this clone is simply dropped at the end of the call.
    std::unique_ptr<TMBElement> e(stored->Clone());
    if (mode == 0 && !copy) stored->Draw2Buff(view, 1);
    e->Transform(t);
    // A reference copy would lie exactly on its original, so no preview is drawn.
    if (!reference) e->Draw2Buff(view, mode);
    if (mode != 0) return;
    if (copy) {
        if (!reference) {
            e->ClearIdentity();
        } else if (!f->IsDoModyfikacji()) {
            // Here the copy keeps its identity and is marked by bit 0x10; in the branch below the
            // bit is cleared together with the identity.
            e->hdr6 |= 0x10;
        } else {
            e->hdr6 &= static_cast<std::uint8_t>(~0x10);
            e->ClearIdentity();
            if (e->Getobiekt_typid() == objtype::kOther) e->obiekt_typid = 0;
        }
        if (linked) {
            // The first copy of a pass fetches the group number and the rest reuse it, until
            // Generate sets it back to 0.
            if (!newGroup) newGroup = f->Grupy().Newmbgrupa();
            e->Setmbgrupa(newGroup);
        }
        filefposTYP added = 0;
        if (AddElementAskAttributes(e.get(), f, added, 0, 0, true)) {
            // Released only after the drawing has accepted it; if adding fails, the unique_ptr
            // deletes the clone.
            TMBElement* kept = e.release();
            kept->Draw2Buff(view, 0);
        }
    } else if (f->updateNarzedzieElement(pos, e.get(), false, nullptr)) {
        // The same rule for a move: the clone is let go only once it has replaced the original.
        e.release();
    }
}
