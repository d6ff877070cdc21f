/*
 * Cuts a stretch out of a line the user points at and writes back what is left. Restart turns
 * locating on, Show copies the located element and fixes the start of the cut, and OnCutPoint
 * stores the outcome. An open line goes straight to OnCutDynamics, while a closed one first needs
 * OnDirectionPoint to settle which way round to cut and then uses OnClosedCutDynamics. The
 * dynamics methods rebuild the shared copies on each cursor move, and OnCutPoint calls them once
 * more with mode 0, so the stored result comes from the same calculation as the preview.
 */
#include "tools/editing/cutline.h"

#include <algorithm>
#include <cmath>

#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_point_queries.h"
#include "tools/editing/line_geometry.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "numerix/numerix.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/locate.h"
#include "vqad/views/flush.h"
#include "tools/core/tools_window.h"

namespace {
// Nothing reads this constant; its initialiser registers the tool under its name during static
// initialisation.
[[maybe_unused]] const bool kTMBToolCutLine = RegisterTool<TMBToolCutLine>("TMBToolCutLine");

bool IsCurve(const TMBLineElement& l) { return l.Gettype() == MBK_CURVE; }

// A curve's control points with its tangents recomputed from its pass points.
void SetControlPoints(TMBLineElement& l, const DPoint2dVector& cps) {
    l.Assignp(cps);
    // A list of fewer than six points, such as the empty one of a piece that is cut away whole, is
    // stored without the tangent calculation.
    if (IsCurve(l) && cps.size() >= 6) static_cast<TMBCurveElement&>(l).CalcStartEndKierp(false);
    l.Refresh();
}

TMBLineElement* CloneWith(const TMBLineElement& model, const DPoint2dVector& pts) {
    auto* c = static_cast<TMBLineElement*>(model.Clone());
    c->Assignp(pts);
    c->Refresh();
    return c;
}

// A shape left open becomes the matching open kind.
void Open(TMBLineElement& l) {
    if (l.Gettype() == MBK_SHAPE) l.Settype(MBK_LINESTRING);
    if (l.Gettype() == MBK_CMPLX_SHAPE) l.Settype(MBK_CMPLX_CHAIN);
}
}  // namespace

const DPoint2dVector& TMBToolCutLine::WorkPoints(const TMBLineElement& l) {
    // Segment numbers measured on a curve count stroked points, so they must pass through
    // seg2kierp before they can index its control points.
    return IsCurve(l) ? static_cast<const TMBCurveElement&>(l).Stroked() : l.Points();
}

TMBToolCutLine::TMBToolCutLine(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolCutLine", form);
    flagByte = 1;
    modeWord = 33;
}

TMBToolCutLine::~TMBToolCutLine() = default;

void TMBToolCutLine::FreeCopies() {
    line.reset();
    first.reset();
    second.reset();
}

int TMBToolCutLine::Restart() {
    SetCursor(crLocate);
    if (TMBFile* f = GetF()) {
        SetLineLocateTypes(f, true, true);
        GetLocate(f).restart(view);
    }
    locateActive = true;
    // Both handlers stay empty until Show knows whether the line is open or closed, so no cursor
    // move or data point can reach the copies of the previous cut.
    OnDynamics = nullptr;
    OnDataPoint = nullptr;
    SetPrompt("Wskaż obiekt w punkcie początku wycięcia");
    return 0;
}

void TMBToolCutLine::Show() {
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    const auto* el = dynamic_cast<const TMBLineElement*>(loc.GetElement());
    if (!el) return;
    stored = loc.GetFpos();
    FreeCopies();
    line.reset(static_cast<TMBLineElement*>(el->Clone()));
    pickedSegment = startSegment = loc.segment;
    if (el->Gettype() == MBK_LINEJEZ) {
        DPoint2d a, b;
        if (!el->segment(loc.segment, a, b)) return;
        // Only the picked segment of such an element is cut. It becomes a two-point line string of
        // its own, so startSegment is 0 here while pickedSegment still holds the index in the
        // stored element.
        line.reset(new TMBLineElement(MBK_LINESTRING));
        line->AssignMBEl(*el);
        line->Settype(MBK_LINESTRING);
        line->add(a);
        line->add(b);
        line->Refresh();
        startSegment = 0;
    }
    linegeom::Foot foot;
    linegeom::ProjectOnLine(WorkPoints(*line), loc.hitPoint.xy(), foot);
    startPoint = foot.point;
    roundDPoint2d(startPoint);
    // startPoint and startSegment must describe the same place, so the located segment gives way
    // to the one the foot was found on. For a curve this also switches the count to stroked
    // segments.
    if (foot.segment >= 0) startSegment = foot.segment;
    first.reset(static_cast<TMBLineElement*>(line->Clone()));
    second.reset(static_cast<TMBLineElement*>(line->Clone()));
    // A segment taken from an MBK_LINEJEZ element is cut as an open line, whatever the whole
    // element looks like.
    closed = line->IsClosed() && el->Gettype() != MBK_LINEJEZ;
    locateActive = false;
    SetCursor(crPoint);
    if (closed) {
        OnDataPoint = [this](DPoint3d* p) { OnDirectionPoint(p); };
        SetPrompt("Wskaż punkt z kierunkiem wycinania");
    } else {
        OnDynamics = [this](DPoint3d* p, int m) { OnCutDynamics(p, m); };
        OnDataPoint = [this](DPoint3d* p) { OnCutPoint(p); };
        SetPrompt("Wskaż punkt");
        line->Draw2Buff(view, 1);
    }
}

// The pieces are built from the untouched line each time, so moves do not add up. Curves branch
// off because their pieces need control points around the cut.
void TMBToolCutLine::OnCutDynamics(DPoint3d* c, int mode) {
    if (!line) return;
    if (IsCurve(*line)) {
        OnCurveCutDynamics(c, mode);
        return;
    }
    const DPoint2dVector& pts = line->Points();
    const int n = static_cast<int>(pts.size());
    DPoint2dVector a, b;
    linegeom::Foot foot;
    if (linegeom::ProjectOnLine(pts, c->xy(), foot)) {
        DPoint2d p = foot.point;
        roundDPoint2d(p);
        linegeom::CutOpen(pts, startPoint, startSegment, p, foot.segment, a, b);
        if (mode != 0) {
            first->Assignp(a);
            first->Draw2Buff(view, mode);
        }
    } else if (foot.segment == 0 &&
               (n != 2 || std::hypot(foot.point.x - pts[0].x, foot.point.y - pts[0].y) <=
                              std::hypot(foot.point.x - pts[1].x, foot.point.y - pts[1].y))) {
        // The cursor is before the start of the line, so everything up to startPoint goes and the
        // tail stays. On a two-point line segment 0 is also the last one, and the nearer end
        // decides instead.
        b.add(startPoint);
        b.insert(b.end(), pts.begin() + startSegment + 1, pts.end());
    } else {
        // The cursor is past the end of the line, so only the part up to startPoint stays.
        a.assign(pts.begin(), pts.begin() + startSegment + 1);
        a.add(startPoint);
    }
    // A side that is cut away whole gets an empty list, which OnCutPoint recognises by its point
    // count.
    first->Assignp(a);
    second->Assignp(b);
    first->Refresh();
    second->Refresh();
    if (mode != 0) second->Draw2Buff(view, mode);
    glDynFlushFinish();
}

// Measures on the stroked points but builds the pieces from control points. A piece needs two
// control points outside each of its ends, so the cut point is padded with two neighbours on the
// side that is removed.
void TMBToolCutLine::OnCurveCutDynamics(DPoint3d* c, int mode) {
    const auto& curve = static_cast<const TMBCurveElement&>(*line);
    const DPoint2dVector& cp = curve.Points();
    const DPoint2dVector& stroked = curve.Stroked();
    const auto at = [&](int i) { return cp[static_cast<std::size_t>(i)]; };
    const int last = static_cast<int>(cp.size()) - 1;
    DPoint2d s = startPoint;
    int k = curve.seg2kierp(startSegment);
    DPoint2dVector a, b;
    linegeom::Foot foot;
    const bool inside = linegeom::ProjectOnLine(stroked, c->xy(), foot);
    int j = curve.seg2kierp(foot.segment);
    if (k < 2 || j < 2) return;
    DPoint2d p = foot.point;
    roundDPoint2d(p);
    if (inside) {
        // The cut must run forward along the curve, so the points change places together with
        // their control indexes.
        if (linegeom::AlongLine(stroked, s) > foot.along) {
            std::swap(s, p);
            std::swap(k, j);
        }
        // With control points 0 to 7, k = 2 and j = 4, the first piece is 0, 1, 2, s, 3, 4 and the
        // second is 3, 4, p, 5, 6, 7. Near the end the index is held at the last control point,
        // which is then repeated.
        for (int i = 0; i <= k; ++i) a.add(at(i));
        a.add(s);
        a.add(at(std::min(k + 1, last)));
        a.add(at(std::min(k + 2, last)));
        b.add(at(j - 1));
        b.add(at(j));
        b.add(p);
        for (int i = j + 1; i <= last; ++i) b.add(at(i));
    } else if (j == 2 && (cp.size() != 6 || std::hypot(foot.point.x - at(2).x, foot.point.y - at(2).y) <=
                                                std::hypot(foot.point.x - at(3).x, foot.point.y - at(3).y))) {
        b.add(at(k - 1));
        b.add(at(k));
        b.add(s);
        for (int i = k + 1; i <= last; ++i) b.add(at(i));
    } else {
        for (int i = 0; i <= k; ++i) a.add(at(i));
        a.add(s);
        a.add(at(std::min(k + 1, last)));
        a.add(at(std::min(k + 2, last)));
    }
    SetControlPoints(*first, a);
    SetControlPoints(*second, b);
    if (mode != 0) {
        first->Draw2Buff(view, mode);
        second->Draw2Buff(view, mode);
    }
    glDynFlushFinish();
}

// Turns the closed line into a ring that starts and ends at startPoint and runs in the direction
// of cutting. The ring is kept in first, which is therefore not a remaining piece for closed
// lines.
void TMBToolCutLine::OnDirectionPoint(DPoint3d* d) {
    const DPoint2dVector& pts = line->Points();
    const int n = static_cast<int>(pts.size());
    const double ds = linegeom::AlongLine(pts, startPoint);
    DPoint2dVector ring;
    ring.add(startPoint);
    ring.insert(ring.end(), pts.begin() + startSegment + 1, pts.begin() + n);
    // Point 0 is left out because the last point, already added, repeats it. For points 0 to 4 and
    // startSegment 1 the ring is start, 2, 3, 4, 1, start.
    ring.insert(ring.end(), pts.begin() + 1, pts.begin() + startSegment + 1);
    ring.add(startPoint);
    // The direction is judged by distance from point 0: a direction point that comes before the
    // start reverses the ring.
    if (linegeom::AlongLine(pts, d->xy()) < ds) ring.reverse();
    first->Assignp(ring);
    OnDataPoint = [this](DPoint3d* p) { OnCutPoint(p); };
    OnDynamics = [this](DPoint3d* p, int m) { OnClosedCutDynamics(p, m); };
    line->Draw2Buff(view, 1);
}

void TMBToolCutLine::OnClosedCutDynamics(DPoint3d* c, int mode) {
    const DPoint2dVector& ring = first->Points();
    linegeom::Foot foot;
    linegeom::ProjectOnLine(ring, c->xy(), foot);
    if (foot.segment < 0) return;
    DPoint2d p = foot.point;
    roundDPoint2d(p);
    // The ring is removed from its beginning up to p, so the rest runs from p back to the start
    // point. On the ring start, 2, 3, 4, 1, start a foot on segment 2 leaves p, 4, 1, start.
    DPoint2dVector g{p};
    g.insert(g.end(), ring.begin() + foot.segment + 1, ring.end());
    second->Assignp(g);
    second->Refresh();
    if (mode != 0) second->Draw2Buff(view, mode);
}

void TMBToolCutLine::OnCutPoint(DPoint3d* p) {
    glFlushFinish();
    TMBFile* f = GetF();
    // The element is fetched again by its stored position, and without it nothing is written.
    const auto* el = f ? dynamic_cast<const TMBLineElement*>(f->getElement(stored)) : nullptr;
    if (!el || !line) return;
    if (closed) OnClosedCutDynamics(p, 0);
    else OnCutDynamics(p, 0);
    // A curve needs two control points beyond each end as well as its two ends, hence six.
    const int least = IsCurve(*line) ? 6 : 2;
    const bool hasFirst = first->GetnumPoints() >= least, hasSecond = second->GetnumPoints() >= least;
    if (el->Gettype() == MBK_LINEJEZ) {
        auto* r = static_cast<TMBLineElement*>(el->Clone());
        // The code is read before the segment is deleted, because the remaining parts are added
        // back with the same one.
        const std::uint16_t code = r->segwar(pickedSegment);
        r->delSegment(pickedSegment, 1);
        for (const TMBLineElement* piece : {first.get(), second.get()})
            if (piece->GetnumPoints() >= 2) r->addSegment(piece->Points().data(), code);
        r->Refresh();
        UsunEtykietyPoza(r);
        if (!f->updateNarzedzieElement(stored, r, false, nullptr)) delete r;
    } else if (closed) {
        Open(*second);
        UsunEtykietyPoza(second.get());
        f->updateNarzedzieElement(stored, second.get(), true, nullptr);
    } else if (hasFirst && hasSecond) {
        // Two pieces cannot share one stored position, so the original is deleted and both are
        // added as new elements without its identity.
        f->delElement(stored, false, nullptr);
        for (TMBLineElement* piece : {first.get(), second.get()}) {
            UsunEtykietyPoza(piece);
            piece->ClearIdentity();
            piece->hdr6 &= static_cast<std::uint8_t>(~0x07);
            f->addElement(piece, nullptr, true);
        }
    } else if (hasFirst || hasSecond) {
        // A single remaining piece replaces the element at its own position. The clone is deleted
        // here only if the update is refused.
        TMBLineElement* c = CloneWith(*el, (hasFirst ? first : second)->Points());
        UsunEtykietyPoza(c);
        if (!f->updateNarzedzieElement(stored, c, false, nullptr)) delete c;
    }
    CallRestart();
}

void TMBToolCutLine::CleanUp() {
    TMBVqTool::CleanUp();
    FreeCopies();
}
