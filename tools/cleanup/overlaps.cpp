/*
 * Looks for linear objects of one object type that share a segment, and for lines with no real
 * extent. A first scan gathers the lines and sorts them by vertex count; each then serves as a
 * base whose segments drive small ranged scans. Scratch marks, cleared at the start, keep a pair
 * from being handled from both sides. Depending on the settings, a hit is deleted or reported, and
 * a closing message sums up both.
 */
#include "tools/cleanup/overlaps.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/core/auditor_binding.h"
#include "tools/core/cleanup_run.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "vqad/scan/scanner.h"
#include "vcl/vq_boxes.h"
#include "auditor/catalogue/error_catalogue.h"
#include "tools/core/object_codes.h"

namespace {


// A longer line whose points all coincide doesn't count; only fewer than two points, or exactly
// two within 1e-8 of each other.
bool Degenerate(const TMBLineElement& e) {
    const DPoint2dVector& v = e.Points();
    return v.size() < 2 || (v.size() == 2 && rowneDPointXYeps(v[0], v[1], 1e-8));
}

// The other lines of e's object type holding one of e's segments.
// hits: the scan's elements, its room kept from segment to segment.
void CheckSegments(TCleanupRun& run, TVQStaticScanner& s, TMBLineElement& e, const TOverlapSettings& settings,
                   std::vector<TMBElement*>& hits) {
    // Switched off again at the end, so the next base's scans don't pick up this type as well.
    s.SetObjectType(e.Getobiekt_typid(), true);
    for (int i = 0; i < e.segmentCount(); ++i) {
        DPoint2d seg[2];
        if (!e.segment(i, seg[0], seg[1])) continue;
        // Marked before the scan so the base isn't its own hit. Earlier bases keep their mark too:
        // once A has been checked against B, B as base skips A.
        e.SetScratchMark(1);
        MBRange r(seg[0].x, seg[0].y, seg[1].x, seg[1].y);
        s.SetRange(r);
        s.Run(true);
        s.GetElements(hits);
        for (TMBElement* found : hits) {
            auto* w = dynamic_cast<TMBLineElement*>(found);
            if (!w || w->GetScratchMark() != 0 || w->IsDeleted()) continue;
            if (FindSegment(seg, w->Points().data(), w->GetnumPoints()) < 0) continue;
            // A two-point line that holds the segment is nothing but that segment, so it is wholly
            // contained and can go. A longer one shares just a part and is reported instead.
            if (settings.deleteContained && w->GetnumPoints() <= 2)
                run.Delete(w);
            else
                ReportControlErrorPair(&seg[0], &seg[1], w->GetFpos(), e.GetFpos(), ErrorTextName(errcode::kPartialOverlap), errcode::kPartialOverlap,
                                       0);
        }
    }
    s.SetObjectType(e.Getobiekt_typid(), false);
}

}  // namespace

// Direction doesn't matter. In points A, B, C the segment C-B gives 2, as B stands before C; A-C
// gives -1, as they aren't neighbours. A matching vertex without the right neighbour doesn't end
// the search, since a line may pass the same point again.
int FindSegment(const DPoint2d segment[2], const DPoint2d* points, int n) {
    for (int i = 0; i < n; ++i) {
        if (!(points[i] == segment[0])) continue;
        if ((i > 0 && points[i - 1] == segment[1]) || (i + 1 < n && points[i + 1] == segment[1])) return i;
    }
    return -1;
}

void CheckOverlaps(TCleanupRun& run, const TOverlapSettings& settings) {
    run.Checking();
    run.ClearScratchMarks();
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetModes(1, 0, 1, 1, 1);
    s.SetType(255, true);
    s.SetSwitch(1);
    s.SetOptionFlag(1, true);
    s.SetOptionFlag(2, false);
    if (s.Run(true) == 0) {
        InfoBox("Brak obiektów !", "");
        return;
    }
    std::vector<TMBLineElement*> list;
    for (TMBElement* e : run.Found())
        if (auto* l = dynamic_cast<TMBLineElement*>(e)) list.push_back(l);
    // Lines with more vertices go first, so a two-point line lying on a five-point one is met as a
    // hit and can be deleted. The other way round it would be a marked base, and the longer line
    // would be reported. Ties keep the scan's order.
    std::stable_sort(list.begin(), list.end(), [](const TMBLineElement* a, const TMBLineElement* b) {
        return a->GetnumPoints() > b->GetnumPoints();
    });
    // From here the same scanner serves the ranged scans around single segments.
    s.SetSwitch(0);
    s.SetRangeFilter(true);
    s.SetAllObjectTypes(false);  // each base switches its own type on and off
    run.StartProgress(static_cast<int>(list.size()), "Szukanie częściowych pokryć ...");
    std::vector<TMBElement*> hits;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // After a cancel, the deletions made so far still get their undo step and the message says
        // the search was interrupted.
        if (run.Cancelled(static_cast<int>(i + 1))) break;
        TMBLineElement* e = list[i];
        if (e->IsDeleted()) continue;  // deleted earlier in this run: no base, never reported
        if (Degenerate(*e)) {
            if (settings.deleteDegenerate) {
                run.Delete(e);
            } else {
                const DPoint2d* first = e->first();
                ReportControlError(first, e->GetFpos(), ErrorTextName(errcode::kDegenerateLine), errcode::kDegenerateLine, 0);
            }
            continue;
        }
        CheckSegments(run, s, *e, settings, hits);
    }
    run.MarkUndo("Kasowanie pokryć");
    // Lost findings count as well, so the message gives what was found and not just what was
    // listed.
    const int found = run.Findings().Reported() + run.Findings().Lost();
    std::string said = "Szukanie pokryć: ";
    if (found == 0 && run.Writes() == 0)
        said += "brak częściowych pokryć i linii zdegenerowanych";
    else if (found > 0)
        said += "na liście błędów " + FindingCountText(found);
    // The comma is needed only after a findings part; with deletions alone the text goes straight
    // on from the opening words.
    if (run.Writes() > 0)
        said += std::string(found > 0 ? ", " : "") + "usunięto " +
                CountText(run.Writes(), "obiekt liniowy", "obiekty liniowe", "obiektów liniowych");
    if (run.WasCancelled()) said += " (przerwano)";
    run.Say(said + ".");
}
