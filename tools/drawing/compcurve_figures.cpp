// Figures of the polyline tool: rectangle by corner, direction and opposite corner (B), rectangle
// standing on a side (N) and regular polygons (K).
#include <cmath>

#include "tools/drawing/compcurve.h"
#include "tools/core/tool_options.h"
#include "tools/drawing/curve_geometry.h"
#include "tools/core/format_coord.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "win/beep.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/exports/vqad_fence.h"
#include "vqad/intf/vqadintf.h"

// Mode 0 is the call that stores the figure in drawn; in other modes only rubber is rebuilt and
// shown, so previews can repeat freely. With fewer than two points drawn is left as it was.
void TMBToolCompCurve::WriteFigure(const DPoint2dVector& pts, int mode) {
    if (drawn) rubber.AssignMBEl(*drawn);
    rubber.Assignp(pts);
    rubber.Refresh();
    if (mode == 0 && drawn && pts.size() >= 2) {
        if (drawn->IsSegmentCoded()) {
            // In modify mode the segments already in drawn stay and the figure is appended to
            // them. Otherwise the figure replaces them. Each neighbouring pair becomes one
            // segment, so the five points of a rectangle give four.
            if (!IsModifyMode()) drawn->clear();
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) drawn->addSegment(&pts[i], SegmentCode());
        } else {
            drawn->Assignp(pts);
        }
        drawn->Refresh();
    }
    DrawLine(rubber, mode);
}

void TMBToolCompCurve::OnBoxPoint(DPoint3d* p) {
    // The comparison is exact and runs before the point is stored, so a refused point leaves the
    // count, and with it the current step, unchanged.
    for (const DPoint2d& q : polygonPoints)
        if (q.x == p->x && q.y == p->y) {
            if (TVQadInterface* intf = BindVQadInterface()) intf->ShowStatusText("Punkty muszą być różne !");
            win::MessageBeep(0);
            return;
        }
    polygonPoints.add(p->xy());
    switch (polygonPoints.size()) {
        case 1:
            SetPrompt("Wskaż kierunek ściany");
            break;
        case 2:
            SetPrompt("Wskaż ostatni punkt");
            if (toolopt::Down("curvSegAngleOn"))
                polygonPoints[1] =
                    curvegeom::ApplyBearing(polygonPoints[0], polygonPoints[1], toolopt::Value("curvSegAngle"));
            break;
        default:
            if (drawn && drawn->GetnumPoints() > 0) DrawLine(*drawn, 1);
            // BuildBox takes the opposite corner from p and reads just the first two stored
            // points; mode 0 puts the result into drawn, which has to happen before FinishElement.
            BuildBox(p, 0);
            FinishElement();
            // Modify mode empties the list without a restart, so the next data point counts as the
            // first corner of another rectangle.
            if (IsModifyMode()) polygonPoints.clear();
            else CallRestart();
            return;
    }
    OnDynamics = [this](DPoint3d* q, int m) { BuildBox(q, m); };
    FocusLengthEdit();
}

void TMBToolCompCurve::BuildBox(DPoint3d* q, int mode) {
    if (polygonPoints.empty()) return;
    if (polygonPoints.size() == 1) {
        DPoint2d e = q->xy();
        if (toolopt::Down("curvSegAngleOn")) e = curvegeom::ApplyBearing(polygonPoints[0], e, toolopt::Value("curvSegAngle"));
        SetLine(rubber, polygonPoints[0], e);
        DrawLine(rubber, mode);
        return;
    }
    // From the second point on, the first two points fix the corner and the wall direction, and
    // the cursor is the opposite corner.
    WriteFigure(curvegeom::BoxCorners(polygonPoints[0], polygonPoints[1], q->xy()), mode);
}

namespace {
bool SideLock() { return toolopt::Active("curvSegPLock"); }
}  // namespace

void TMBToolCompCurve::OnAdjacentSidePicked() {
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    TMBElement* el = loc.GetElement();
    if (!el || !IsLineLikeKind(el->Gettype())) return;
    source = loc.GetFpos();
    auto* line = static_cast<TMBLineElement*>(el);
    if (IsModifyMode()) {
        extended = source;
        // drawn owns a clone, so building the figure does not edit the located element itself.
        drawn.reset(static_cast<TMBLineElement*>(line->Clone()));
    } else {
        extended = 0;
    }
    SetBaseSegment(*line);
    SetCursor(crPoint);
    locateActive = false;
    f->updateElementAktywnaWarstwa(&rubber, 1);
    // With "curvBox" down the rectangle is entered by free points after the pick. Otherwise the
    // dynamics handler set here also tells OnAdjacentFirstCorner that a side has been picked.
    if (toolopt::Down("curvBox")) OnDataPoint = [this](DPoint3d* p) { OnBoxPoint(p); };
    else OnDynamics = [this](DPoint3d* c, int m) { OnAdjacentDynamics(c, m); };
    firstClamped = secondClamped = false;
}

// Every call overwrites corners and firstClamped, so the values that count are those of the last
// call before the handler is replaced.
void TMBToolCompCurve::OnAdjacentDynamics(DPoint3d* c, int mode) {
    ProjectOnBaseSegment(corners, c->xy(), firstClamped, SideLock());
    rubber.clear();
    rubber.addSegment(corners, 0);
    rubber.Refresh();
    rubber.Draw2Buff(view, mode, false, nullptr, 1);
}

void TMBToolCompCurve::OnAdjacentFirstCorner(DPoint3d* p) {
    if (fenceShape) EraseFenceIfExists(GetF());
    if (!OnDynamics) return;  // no side picked yet
    // Recomputes corners for the accepted point, then the new dynamics handler takes over and no
    // longer writes them; BuildAdjacentBox relies on corners[0] staying fixed.
    OnAdjacentDynamics(p, 0);
    OnDynamics = [this](DPoint3d* q, int m) { BuildAdjacentBox(q, m); };
    OnDataPoint = [this](DPoint3d* q) { OnAdjacentSecondCorner(q); };
    FocusLengthEdit();
}

// The second point sets both the depth and the far end. With the side on the x axis, corners[0] at
// (2,0) and the cursor at (10,5), d is (0,5) and the figure runs (2,0), (2,5), (10,5), (10,0),
// (2,0).
void TMBToolCompCurve::BuildAdjacentBox(DPoint3d* q, int mode) {
    DPoint2d fc[2];
    ProjectOnBaseSegment(fc, q->xy(), secondClamped, SideLock());
    const DPoint2d d = fc[1] - fc[0];
    DPoint2d a = corners[0], ad = corners[0] + d, f = fc[0];
    // A clamped foot is an end of the side and keeps its exact coordinates, so the rectangle still
    // meets that end; other feet are rounded.
    if (!firstClamped) roundDPoint2d(a);
    roundDPoint2d(ad);
    if (!secondClamped) roundDPoint2d(f);
    WriteFigure(DPoint2dVector{a, ad, fc[1], f, a}, mode);
}

void TMBToolCompCurve::OnAdjacentSecondCorner(DPoint3d* p) {
    BuildAdjacentBox(p, 0);
    FinishElement();
    CallRestart();
}

void TMBToolCompCurve::OnPolygonCentre(DPoint3d* p) {
    if (fenceShape) EraseFenceIfExists(GetF());
    firstPoint = *p;
    firstPoint.z = 0;
    OnDynamics = [this](DPoint3d* q, int m) { BuildPolygon(q, m); };
    OnDataPoint = [this](DPoint3d* q) { OnPolygonPoint(q); };
    FocusLengthEdit();
}

void TMBToolCompCurve::BuildPolygon(DPoint3d* q, int mode) {
    int n = static_cast<int>(toolopt::Value("curvWielokIl"));
    const bool radiusMode = toolopt::Active("curvWielokRadTB");
    DPoint2d centre = firstPoint.xy(), vertex = q->xy();
    if (radiusMode) {
        // In radius mode the figure stands for a circle, so at least 30 vertices are used: 4
        // becomes 30 and 48 stays 48. The cursor is then the centre and firstPoint is not read.
        n = std::max(n, 30);
        double r = toolopt::Value("curvWielokRadLen");
        // A radius of 0 would collapse all vertices into the centre.
        if (r == 0) r = 1;
        centre = q->xy();
        vertex = centre + DPoint2d{r, 0};
    } else {
        VQadGlobal().SBI("Promień: " + FormatCoord(std::hypot(vertex.x - centre.x, vertex.y - centre.y)));
    }
    WriteFigure(curvegeom::PolygonVertices(centre, vertex, n), mode);
}

void TMBToolCompCurve::OnPolygonPoint(DPoint3d* p) {
    if (fenceShape) EraseFenceIfExists(GetF());
    const DPoint2d centre = toolopt::Active("curvWielokRadTB") ? p->xy() : firstPoint.xy();
    DPoint2d c = centre;
    roundDPoint2d(c);
    if (!toolopt::Active("curvWielokRadTB")) {
        DPoint2d v = p->xy();
        // Both points are rounded before the comparison, so two different points that round to the
        // same place are refused too. The handlers stay installed and another vertex can be given.
        roundDPoint2d(v);
        // A polygon of zero radius is refused like a repeated point.
        if (dpmRowneExEPSILGet(c, v)) {
            if (TVQadInterface* intf = BindVQadInterface()) intf->ShowStatusText("Punkty muszą być różne !");
            win::MessageBeep(0);
            return;
        }
    }
    BuildPolygon(p, 0);
    FinishElement();
    CallRestart();
}
