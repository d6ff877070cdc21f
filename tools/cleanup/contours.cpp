/*
 * Repairs contour elements of a drawing through a cleanup run: curves are cut where neighbouring
 * points lie too far apart, line strings with even segments are marked as arcs, and marked arcs
 * become curves. Each tool sets up the run's scanner, walks what it found and hands the changes
 * back to the run. Marking and conversion are linked by the arc kind stored on the element, so a
 * line must carry the mark before it is converted as an arc. Curve point arrays hold two tangent
 * points at either end, and the index arithmetic rests on that layout.
 */
#include "tools/cleanup/contours.h"

#include <cmath>
#include <memory>

#include "tools/core/object_codes.h"
#include "tools/core/cleanup_run.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "vqad/scan/scanner.h"

namespace {

bool IsContour(std::uint16_t t) { return objtype::IsContourLine(t); }

TVQadObiekty* Objects() { return vqObiekty ? vqObiekty : BindVQadObiekty(1); }

// A repeated control point that does not close the curve.
bool HasRepeatedPoint(const DPoint2dVector& p) {
    // Points fewer than three places apart are not compared. Skipping j = 2 and k = n - 3 leaves
    // out the first and last surveyed points, which meet on a closed curve. With n = 8, j runs
    // from 0 to 4 and k = 5 is passed over; under four points the loop never starts.
    const int n = static_cast<int>(p.size());
    for (int j = 0; j <= n - 4; ++j) {
        if (j == 2) continue;
        for (int k = j + 3; k < n; ++k)
            if (k != n - 3 && rowneDPointXYeps(p[static_cast<std::size_t>(k)], p[static_cast<std::size_t>(j)], 1e-8))
                return true;
    }
    return false;
}

// A piece stands as a curve with at least two surveyed points.
constexpr int kMinPiecePoints = 2;

// The surveyed points P[from..to] of the curve as a curve of their own, with tangents of its own.
void AddPiece(TCleanupRun& run, const TMBCurveElement& c, int from, int to) {
    std::unique_ptr<TMBCurveElement> piece(static_cast<TMBCurveElement*>(c.Clone()));
    piece->ClearIdentity();
    const DPoint2dVector& p = c.Points();
    piece->Points().assign(p.begin() + from, p.begin() + to + 1);
    // The slice holds surveyed points alone, so the tangents are computed here, before Refresh.
    piece->CalcStartEndKierp(true);
    piece->Refresh();
    run.Add(piece.release());
}

void GatherContourLines(TCleanupRun& run) {
    // Object types are not narrowed here: callers must pass each found element through Chosen.
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetTypes({MBK_LINE, MBK_LINESTRING, 255}, true);
    s.SetFile(run.Drawing());
    s.Run(true);
}

bool Chosen(const TMBElement& e, bool selectionOnly) {
    return (!selectionOnly || e.IsSelected()) && IsContour(e.Getobiekt_typid());
}

}  // namespace

void CutContours(TCleanupRun& run, const TContourCutSettings& settings, const std::string& caption) {
    run.Gathering("Zbieranie warstwic ...");
    TVQStaticScanner& s = run.Scanner(true);
    s.SetOptionFlag(2, false);
    s.SetSwitch(0);
    s.SetAllObjectTypes(false);
    for (std::uint16_t t = objtype::kContourLineFirst; t <= objtype::kContourLineLast; ++t) s.SetObjectType(t, true);
    s.SetOptionFlag(1, true);
    s.SetAllTypes(false);
    s.SetTypes({MBK_CURVE, 255}, true);
    s.Run(true);
    // A local list keeps the walk fixed while pieces are added and cut curves deleted.
    const std::vector<TMBElement*> found = run.Found();
    run.StartProgress(static_cast<int>(found.size()), "Wyszukiwanie błędnych warstwic ...");
    for (std::size_t index = 0; index < found.size(); ++index) {
        auto* c = dynamic_cast<TMBCurveElement*>(found[index]);
        if (!c) continue;
        const DPoint2dVector& p = c->Points();
        const int n = static_cast<int>(p.size());
        if (settings.repeatedOnly && !HasRepeatedPoint(p)) continue;
        // Leaving the loop instead of returning lets MarkUndo below cover the curves already cut.
        if (run.Cancelled(static_cast<int>(index))) break;
        // P[0], P[1] and P[n-2], P[n-1] are tangents; the surveyed points are P[2] .. P[n-3].
        const int last = n - 3;
        int first = 2;  // the first surveyed point of the piece under way
        // With n = 10 the surveyed points are P[2]..P[7]. A wide gap after P[4] leaves three
        // points on each side, giving the pieces 2..4 and 5..7. A wide gap after P[2] leaves one
        // point before it and is kept. Cutting therefore needs at least four surveyed points, n =
        // 8.
        for (int j = 2; j < last; ++j) {
            const DPoint2d& a = p[static_cast<std::size_t>(j)];
            const DPoint2d& b = p[static_cast<std::size_t>(j + 1)];
            if (std::hypot(b.x - a.x, b.y - a.y) <= settings.limit) continue;
            // A side too short to stand as a curve keeps the gap rather than lose its points.
            if (j - first + 1 < kMinPiecePoints || last - j < kMinPiecePoints) continue;
            if (!settings.selectOnly) AddPiece(run, *c, first, j);
            first = j + 1;
        }
        // first moves on even when selectOnly writes no piece, so a value of 2 means that no cut
        // was found.
        if (first == 2) continue;
        if (settings.selectOnly) {
            c->SetSelected(true);
            continue;
        }
        // The rest after the last cut is added before the source is deleted, because AddPiece
        // still reads its points.
        AddPiece(run, *c, first, last);
        run.Delete(c);
    }
    run.MarkUndo(caption);
    run.Redraw();
}

void MarkContourArcs(TCleanupRun& run, bool selectionOnly) {
    GatherContourLines(run);
    TVQadObiekty* objects = Objects();
    for (TMBElement* e : run.Found()) {
        auto* l = dynamic_cast<TMBLineElement*>(e);
        // A two-point line has one segment and would pass the test below without any comparison.
        if (!l || !Chosen(*l, selectionOnly) || l->GetnumPoints() <= 2) continue;
        const DPoint2dVector& p = l->Points();
        bool arc = true;
        double previous = -1;
        for (std::size_t i = 1; i < p.size() && arc; ++i) {
            const double dx = p[i].x - p[i - 1].x, dy = p[i].y - p[i - 1].y;
            const double sq = dx * dx + dy * dy;
            // Each segment is compared with the one before it, and the tolerance applies to
            // squared lengths. The starting -1 can't be a squared length, so it marks the first
            // segment, which has nothing to be compared with.
            if (previous >= 0 && !rownedoubleeps(sq, previous, 0.05)) arc = false;
            previous = sq;
        }
        if (arc && objects) objects->SetArcKind("ARC", l);
    }
}

void ContourArcsToCurves(TCleanupRun& run, bool selectionOnly, bool twoPointLines, const std::string& caption) {
    GatherContourLines(run);
    const std::vector<TMBElement*> found = run.Found();
    run.StartProgress(static_cast<int>(found.size()), "Zamiana łuków na krzywe ...");
    TVQadObiekty* objects = Objects();
    for (std::size_t index = 0; index < found.size(); ++index) {
        auto* l = dynamic_cast<TMBLineElement*>(found[index]);
        if (!l || !Chosen(*l, selectionOnly)) continue;
        if (run.Cancelled(static_cast<int>(index))) break;
        // Without the objects interface no arc mark can be read, and two-point lines are the only
        // ones left to convert.
        const bool arc = objects && objects->GetArcKind(l) == "ARC";
        if (!arc && !(twoPointLines && l->GetnumPoints() == 2)) continue;
        TMBCurveElement* c = MakeCurveFromArc(l, false);
        if (!c) continue;
        if (objects) objects->SetArcKind("", c);
        roundDPoint2dTab(c->Points().data(), c->GetnumPoints(), 0);
        c->Refresh();
        // The curve is written at the line's position, which is why MakeCurveFromArc was told not
        // to delete the line.
        run.Update(l->GetFpos(), c);
    }
    // The replacements are one step of their own, never part of the next tool's.
    run.MarkUndo(caption);
}

TMBCurveElement* MakeCurveFromArc(TMBLineElement* line, bool deleteSource) {
    if (!line || line->GetnumPoints() < 2) return nullptr;
    const DPoint2dVector& p = line->Points();
    const std::size_t n = p.size();
    auto* c = new TMBCurveElement;
    c->AssignMBEl(*line);
    // Set after AssignMBEl, so that a type taken from the line cannot stay.
    c->Settype(MBK_CURVE);
    DPoint2dVector& v = c->Points();
    v.clear();
    v.push_back(p[0]);
    // At most five vertices are used: for n = 9 they are 0, 1, 4, 7 and 8. Three or four vertices
    // are all taken, and a two-point line gets its centre as a third point.
    if (n >= 5) {
        v.push_back(p[1]);
        v.push_back(p[n / 2]);
        v.push_back(p[n - 2]);
    } else if (n == 4) {
        v.push_back(p[1]);
        v.push_back(p[2]);
    } else if (n == 3) {
        v.push_back(p[1]);
    } else {
        v.push_back(dpmRangeCenter(p.data(), 2));
    }
    v.push_back(p[n - 1]);
    c->CalcStartEndKierp(true);
    c->Refresh();
    // This must stay last, as p refers to the line's own points.
    if (deleteSource) delete line;
    return c;
}
