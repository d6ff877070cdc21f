// The merge tool: lines picked one after another become one new line.
#include "tools/editing/cutline.h"
#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_point_queries.h"
#include "tools/editing/line_geometry.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "win/msgbox.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/locate.h"
#include "vqad/views/flush.h"
#include "vcl/vq_boxes.h"
#include "tools/core/tools_window.h"

namespace {
[[maybe_unused]] const bool kTMBToolScalLinie = RegisterTool<TMBToolScalLinie>("TMBToolScalLinie");

// The text tells the user that pick order matters, which follows from RebuildMerge starting with
// the first pick and joining the rest in turn.
constexpr const char* kAcceptQuestion =
    "Akceptujesz scalenie ?\nUwaga !\nW przypadku obiektów z atrybutami, priorytet mają te, które były w obiekcie "
    "wskazanym wcześniej\n(inaczej - priorytet zależy od kolejności wskazywania).\nZ pozostałych zostaną przejęte "
    "TYLKO punkty wstawienia.";
}  // namespace

TMBToolScalLinie::TMBToolScalLinie(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolScalLinie", form);
    flagByte = 1;
    modeWord = 81;
}

TMBToolScalLinie::~TMBToolScalLinie() = default;

int TMBToolScalLinie::Restart() {
    SetCursor(crLocate);
    TMBFile* f = GetF();
    if (f) SetLineLocateTypes(f, false, true);
    // Must run before picked is cleared, because the list is the only record of which lines were
    // highlighted.
    DrawHighlighted(0);
    if (f) GetLocate(f).restart(view);
    locateActive = true;
    locateRefFiles = 1;
    locateOwnOnly = 1;
    picked.clear();
    glFlushFinish();
    merged.reset();
    return 0;
}

void TMBToolScalLinie::DrawHighlighted(int mode) {
    TMBFile* f = GetF();
    if (!f) return;
    for (const filefposTYP pos : picked)
        if (const TMBElement* e = f->getElement(pos)) e->Draw2Buff(view, mode);
}

// Refuses a candidate whose curve type differs from the first pick's, so curves and other lines
// are never joined together. A call with check set, or without an element, is accepted untested.
bool TMBToolScalLinie::AcceptElement(TMBElement* el, int, int, bool check) {
    if (check || !el) return true;
    TMBFile* f = GetF();
    if (!picked.empty() && f)
        if (const TMBElement* first = f->getElement(picked.front());
            first && (first->Gettype() == MBK_CURVE) != (el->Gettype() == MBK_CURVE))
            return false;
    // Picking a line again means "accept", which makes sense only with two or more lines, so a
    // repeat is refused while fewer are picked.
    if (picked.size() < 2 && std::find(picked.begin(), picked.end(), el->GetFpos()) != picked.end()) return false;
    return true;
}

// Joins b's points into a, which keeps its own type and attributes. The drawing's elements are not
// touched, as a is the tool's private clone and b is const.
int TMBToolScalLinie::ScalajLinie(TMBToolScalLinie*, TMBLineElement* a, const TMBLineElement* b) {
    a->Points() = linegeom::JoinLines(a->Points(), a->Gettype() == MBK_CURVE, b->Points(), b->Gettype() == MBK_CURVE);
    a->Refresh();
    return 1;
}

// Builds the merge anew from a clone of the first pick and adds the others in pick order. No state
// carries over from the last build, so Reset can undo a pick by dropping it and calling this
// again.
void TMBToolScalLinie::RebuildMerge(int mode) {
    TMBFile* f = GetF();
    if (!f || picked.empty()) return;
    const auto* first = dynamic_cast<const TMBLineElement*>(f->getElement(picked.front()));
    if (!first) return;
    merged.reset(static_cast<TMBLineElement*>(first->Clone()));
    for (std::size_t i = 1; i < picked.size(); ++i)
        if (const auto* other = dynamic_cast<const TMBLineElement*>(f->getElement(picked[i]))) {
            ScalajLinie(this, merged.get(), other);
            // Called once the points are joined, so the labels are reconciled against the
            // lengthened line.
            UzgodnijEtykiety(merged.get(), other);
        }
    DrawHighlighted(1);
    merged->Draw2Buff(view, mode);
}

// A new line is added to the picks and previewed, while a line already in the list asks for
// acceptance. Any of the picked lines will do for that, not just the last.
void TMBToolScalLinie::DataPoint(DPoint3d*) {
    TMBFile* f = GetF();
    if (!f) return;
    const filefposTYP pos = GetLocate(f).GetFpos();
    const TMBElement* el = f->getElement(pos);
    if (!el) return;
    SetPrompt("Wskaż kolejny obiekt liniowy lub jeszcze raz ostatni by zaakceptować");
    if (std::find(picked.begin(), picked.end(), pos) == picked.end()) {
        // A closed line is refused and the earlier picks stay, unless the user cancels the
        // message, which restarts the tool.
        if (el->IsClosed()) {
            if (ModalMessageBox("Nie można wybrać obiektu zamkniętego !", caption,
                                win::MB_OKCANCEL | win::MB_ICONINFORMATION) == win::IDCANCEL)
                CallRestart();
            return;
        }
        picked.push_back(pos);
        RebuildMerge(2);
        return;
    }
    // With a single pick there is nothing to merge, so the answer is taken as No and the click has
    // no effect.
    const int answer = picked.size() >= 2 ? QuestionYesNoCancelBox(kAcceptQuestion, caption) : win::IDNO;
    if (answer == win::IDCANCEL) {
        CallRestart();
        return;
    }
    if (answer != win::IDYES) return;
    RebuildMerge(0);
    // The merged line goes in first; the originals go only when it was written.
    merged->ClearIdentity();
    // Clears bit 0x02 inherited from the first line and keeps the rest, so 0x07 becomes 0x05.
    merged->hdr6 &= static_cast<std::uint8_t>(~0x02);
    const bool remove = WarningYesNoBox("Czy skasować scalone obiekty ?", caption) == win::IDYES;
    if (f->addNarzedzieElement(merged.get(), true) && remove)
        for (const filefposTYP p : picked) f->delElement(p, true, view);
    // Emptied before the restart, so that its redraw of highlighted lines does not go through the
    // originals again.
    picked.clear();
    CallRestart();
}

// Takes back one pick at a time, and leaves the tool's current run only when none is left.
void TMBToolScalLinie::Reset() {
    if (picked.empty()) {
        CallStart();
        return;
    }
    TMBFile* f = GetF();
    // The old preview has to be drawn in mode 1 now, since RebuildMerge replaces merged and its
    // geometry would be lost.
    if (picked.size() >= 2 && merged) merged->Draw2Buff(view, 1);
    if (f)
        if (const TMBElement* last = f->getElement(picked.back())) last->Draw2Buff(view, 0);
    picked.pop_back();
    // Two or more remaining lines get a new merged preview; a single one is only highlighted
    // again.
    if (picked.size() >= 2) RebuildMerge(2);
    else DrawHighlighted(2);
    glFlushFinish();
}

void TMBToolScalLinie::CleanUp() {
    merged.reset();
    TMBVqTool::CleanUp();
    // The picks are still listed here, so the highlighted originals can be drawn normally when the
    // tool is left.
    DrawHighlighted(0);
    glFlushFinish();
}
