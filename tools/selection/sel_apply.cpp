/*
 * Changes which elements of a drawing are selected, from a list of candidate positions.
 * ApplyCandidates first has FilterCandidates clean and sort the list, then changes the selection
 * as the mode asks, marks the undo step, optionally fits the view and redraws it. The sorted order
 * is more than tidiness, because the common-part mode searches the list by halves. The selection
 * itself lives in the TMBFile and is read back from there when the view is fitted.
 */
#include "tools/selection/sel_apply.h"

#include <algorithm>

#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "vqad/views/display.h"
#include "vqad/views/vfrm.h"

namespace vqsel {

namespace {

// The bits from kRefShift up are zero for the main drawing and nonzero for a reference.
bool IsRef(filefposTYP pos) { return (pos >> TMBFile::kRefShift) != 0; }

void Select(TMBFile& f, int type, filefposTYP pos, TVFrm* view) { f.setSelect(type, pos, IsRef(pos), view); }

// Per-element mode operations.
void AddToSelection(TMBFile& f, filefposTYP pos, TVFrm* view) { Select(f, 1, pos, view); }
void RemoveFromSelection(TMBFile& f, filefposTYP pos, TVFrm* view) { Select(f, 0, pos, view); }
void KeepCommon(TMBFile& f, const TMBElement* el, bool flag, filefposTYP pos, TVFrm* view) {
    Select(f, el && el->IsSelected() && flag ? 1 : 0, pos, view);
}

void DeselectAll(TMBFile& f, bool main, bool ref, TVFrm* view) {
    // The positions are gathered first, so the selection is not changed while it is being listed.
    std::vector<filefposTYP> selected;
    f.getSelect(selected, 1, main, ref);
    for (const filefposTYP pos : selected) Select(f, 0, pos, view);
}

// Mode 2: of the selected elements only the candidates stay; no candidate becomes selected.
void KeepCommonPart(TMBFile& f, const std::vector<filefposTYP>& sorted, const ApplyOptions& o, TVFrm* view) {
    std::vector<filefposTYP> selected;
    f.getSelect(selected, 1, o.main, o.ref);
    // The candidates must arrive sorted and not empty, as front, back and the binary search need
    // both. With 5, 9, 12 selected and candidates 9, 12, 20, only 5 is deselected and 20 stays
    // unselected.
    std::sort(selected.begin(), selected.end());
    for (const filefposTYP pos : selected) {
        const bool found = pos >= sorted.front() && pos <= sorted.back() &&
                           std::binary_search(sorted.begin(), sorted.end(), pos);
        if (found)
            KeepCommon(f, f.getElement(pos), true, pos, view);
        else
            RemoveFromSelection(f, pos, view);
    }
}

}  // namespace

void FilterCandidates(const TMBFile& f, TVFrm* view, bool ref, std::vector<filefposTYP>& candidates) {
    for (filefposTYP& pos : candidates) {
        const TMBElement* el = f.getElement(pos);
        // Zero marks an entry to drop, so position 0 itself can never remain a candidate. A null
        // view skips the visibility test.
        if (!el || el->IsDeleted() || (view && !vqad::checkElementWysw(el, view))) pos = 0;
        if (!ref && IsRef(pos)) pos = 0;
    }
    // Sorting brings the zeros to the front and unique leaves one of them to erase: 7, 0, 3, 7, 0
    // becomes 0, 3, 7 and then 3, 7.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    if (!candidates.empty() && candidates.front() == 0) candidates.erase(candidates.begin());
}

int ApplyCandidates(TMBFile& f, TVFrm* view, std::vector<filefposTYP>& candidates, const ApplyOptions& o) {
    if (candidates.empty()) return 0;
    FilterCandidates(f, view, o.ref, candidates);
    // Tested again after filtering and before the mode runs, so a new selection with nothing
    // visible to take keeps the old one.
    if (candidates.empty()) return 0;
    switch (o.mode) {
        case kCommon:
            KeepCommonPart(f, candidates, o, view);
            break;
        case kSubtract:
            for (const filefposTYP pos : candidates) RemoveFromSelection(f, pos, view);
            break;
        case kNew:
            DeselectAll(f, o.main, o.ref, view);
            [[fallthrough]];
        // Adding is the default, so kAdd and values outside the enum land here, as does kNew once
        // the old selection is cleared.
        default:
            for (const filefposTYP pos : candidates) AddToSelection(f, pos, view);
            break;
    }
    // Marked after the whole mode has run, so clearing and adding share one step.
    if (f.HasOpenUndo()) f.MarkUndo(kUndoCaption);
    if (o.fit) FitViewToSelection(f, view, o.main, o.ref);
    if (view) view->Redraw();
    return 1;
}

MBRange FitRange(const MBRange& selection) {
    MBRange r = selection;
    const double dX = (r.xhigh - r.xlow) * 0.2;
    const double dY = (r.yhigh - r.ylow) * 0.2;
    // A selection 100 wide and 50 high gets margins of 20 and 10 and ends up 140 by 70.
    r.grow(-dY, dY, dX, -dX);
    return r;
}

bool FitViewToSelection(const TMBFile& f, TVFrm* view, bool main, bool ref) {
    if (!view) return false;
    std::vector<filefposTYP> selected;
    f.getSelect(selected, 1, main, ref);
    MBRange range;
    for (const filefposTYP pos : selected)
        if (const TMBElement* el = f.getElement(pos); el && vqad::checkElementWysw(el, view))
            range.RangeUnion(el->GetRange());
    if (range.isEmpty()) return false;
    const MBRange fitted = FitRange(range);
    if (fitted.width() == 0 && fitted.height() == 0) {
        // A single point has no size to fit: the view keeps its scale and is centred on it.
        MBRange shown = view->GetWidoczny();
        shown.move2CenterOf(fitted);
        view->SetWidoczny(shown);
        return true;
    }
    view->SetWidoczny(fitted);
    // The shown range is read back and centred, so the selection stays in the middle even if the
    // view adjusted the range it was given.
    MBRange shown = view->GetWidoczny();
    shown.move2CenterOf(fitted);
    view->SetWidoczny(shown);
    return true;
}

}  // namespace vqsel
