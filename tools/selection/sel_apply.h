#pragma once
// Candidate positions applied to the drawing's selection in one of four modes: a new selection,
// added, only the common part kept, or taken away. Every change of one run is one undo step.
#include <cstdint>
#include <vector>

#include "numerix/dpoint.h"

class TMBFile;
class TVFrm;
using filefposTYP = std::uint32_t;

namespace vqsel {

enum SelMode : int { kNew = 0, kAdd = 1, kCommon = 2, kSubtract = 3 };

struct ApplyOptions {
    int mode = kNew;
    bool main = true;   // the main drawing takes part
    bool ref = false;   // reference drawings take part
    bool fit = false;   // the view is fitted to the selection afterwards
};

// Caption of the undo step of a selection change.
inline constexpr const char* kUndoCaption = "Zaznaczanie";

// Entries the view does not show (or of a reference drawing without ref) are dropped; the rest is
// sorted ascending without repeats.
void FilterCandidates(const TMBFile& f, TVFrm* view, bool ref, std::vector<filefposTYP>& candidates);

// Filters the candidates and applies them in the mode; 0 when nothing was left to apply (the
// selection and the view untouched), else 1.
int ApplyCandidates(TMBFile& f, TVFrm* view, std::vector<filefposTYP>& candidates, const ApplyOptions& o);

// The range the view is fitted to: the selection's range widened by a fifth of its size each side.
MBRange FitRange(const MBRange& selection);
// Fits the view to the selected elements it shows; false (view unchanged) when there are none.
bool FitViewToSelection(const TMBFile& f, TVFrm* view, bool main, bool ref);

}  // namespace vqsel
