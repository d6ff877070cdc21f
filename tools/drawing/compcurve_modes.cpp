// Construction modes of the polyline tool: start perpendicular to a side, vertex on a picked
// segment, arcs, abscissa and ordinate; and the modify mode.
#include <cmath>

#include "tools/drawing/compcurve.h"
#include "tools/core/tool_descriptions.h"
#include <QFrame>

#include "tools/drawing/ortofrm.h"
#include "tools/core/tools_window.h"
#include "vcl/spin_edit.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tool_options.h"
#include "tools/drawing/curve_geometry.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "tools/core/tool_factory.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"

namespace {
// Runs during static initialisation, so the tool can be made by its class name; the maker hands
// ownership to its caller.
const bool kRegisteredModifyCompCurve = RegisterToolMaker(
    "TMBToolModifyCompCurve", [](TToolsWindow* form) { return std::make_unique<TMBToolModifyCompCurve>(form); });

double Dist(const DPoint2d& a, const DPoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

// Takes the picked segment as the base for a perpendicular start. In modify mode the picked line
// is also the one to extend, and drawing goes on from one of its ends unless the "curvP" option is
// active.
void TMBToolCompCurve::OnSidePicked() {
    source = 0;
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    TMBElement* el = loc.GetElement();
    if (!el || !IsLineLikeKind(el->Gettype())) {
        // An empty baseLine is what OnSideDynamics and OnSidePoint take as "no side", so a wrong
        // pick makes both do nothing.
        baseLine.clear();
        return;
    }
    source = loc.GetFpos();
    auto* line = static_cast<TMBLineElement*>(el);
    if (IsModifyMode()) {
        extended = source;
        drawn.reset(static_cast<TMBLineElement*>(line->Clone()));
    }
    SetBaseSegment(*line);
    SetLine(baseLine, baseStart, baseEnd);
    OnDynamics = [this](DPoint3d* c, int m) { OnSideDynamics(c, m); };
    locateActive = false;
    SetCursor(crPoint);
    if (!IsModifyMode()) return;
    if (drawn->IsSegmentCoded()) {
        pickedSegmentCode = drawn->segwar(loc.segment);
        if (!BoxMode() && !toolopt::Active("curvP")) {
            lastPoint = DPoint3d(baseEnd);
            backVector = DPoint3d(baseStart - baseEnd);
            // Replaces the side dynamics installed above, since the next point starts a new
            // segment and not a perpendicular.
            BeginNewSegment();
        }
    } else if (!toolopt::Active("curvP")) {
        DPoint2dVector& pts = drawn->Points();
        // Drawing continues from the last point, so the list is turned when the picked end is the
        // first one. A line of more than two points is turned when its first segment is hit. A
        // single segment has no such hint, so the nearer end decides: with the base from (0,0) to
        // (10,0), a hit at (3,0) is 3 from the start and 7 from the end, and the line is turned.
        const bool reverse = pts.size() > 2 ? loc.segment == 0 : Dist(loc.hitPoint.xy(), baseStart) < Dist(loc.hitPoint.xy(), baseEnd);
        if (reverse) pts.reverse();
        drawn->Refresh();
        firstPoint = DPoint3d(pts.front());
        lastPoint = DPoint3d(pts.back());
        // Points from the last vertex back to the one before it: (0,0), (4,0) gives (-4,0). A
        // single point has no direction and gives zero.
        backVector = pts.size() >= 2 ? DPoint3d(pts[pts.size() - 2] - pts.back()) : DPoint3d{};
        UpdateSegmentMode();
        // Set after UpdateSegmentMode so that this reset handler is the one left in force.
        OnReset = [this] { ClosePolyline(); };
    }
    SetCursor(crPoint);
}

namespace {
// Foot on the base line and the end on its perpendicular; false when the base gives none.
bool SidePiece(const TMBLineElement& base, const DPoint2d& c, bool lock, DPoint2d& f, DPoint2d& e) {
    DPoint2d dir;
    if (!base.projectPerpend(c, f, 0, lock, &dir)) return false;
    // The base direction turned by 90 degrees; e is then the cursor projected on the perpendicular
    // through the foot. For a base on the x axis and the cursor at (3,4), f is (3,0) and e is
    // (3,4).
    const DPoint2d n{-dir.y, dir.x};
    dpmRzutNaLinie(e, c, f, f + n);
    const double len = toolopt::Value("curvSegLen");
    if (toolopt::Active("curvSegLenOn") && len > 0) {
        const double d = Dist(e, f);
        // Scales the piece to the fixed length on the cursor's side of the base: an offset of
        // (0,4) with length 10 becomes (0,10). With the cursor on the base there is no side to
        // choose, and the zero offset avoids a division by zero.
        DPoint2d off = d > 0 ? (e - f) * (len / d) : DPoint2d{};
        roundDPoint2d(off);
        e = f + off;
    }
    roundDPoint2d(f);
    return true;
}
}  // namespace

void TMBToolCompCurve::OnSideDynamics(DPoint3d* c, int mode) {
    if (baseLine.GetnumPoints() == 0) return;
    DPoint2d f, e;
    if (!SidePiece(baseLine, c->xy(), toolopt::Active("curvSegPLock"), f, e)) return;
    SetLine(rubber, f, e);
    DrawPieces(mode);
}

void TMBToolCompCurve::OnSidePoint(DPoint3d* p) {
    if (baseLine.GetnumPoints() == 0) return;
    DPoint2d f, e;
    // Same construction as in OnSideDynamics, so the accepted piece follows the rules of the
    // preview.
    if (!SidePiece(baseLine, p->xy(), toolopt::Active("curvSegPLock"), f, e)) return;
    SetLine(rubber, f, e);
    DrawPieces(0);
    // The foot acts as the previous vertex, and the far end goes through OnFreePoint like an
    // ordinary point. lastPoint must be set before that call. The pointer passed is to a local,
    // valid just during the call.
    lastPoint = DPoint3d(f);
    backVector = {};
    DPoint3d end(e);
    OnFreePoint(&end);
    drawing = true;
    UpdateSegmentMode();
    OnReset = [this] { ClosePolyline(); };
}

void TMBToolCompCurve::OnTargetPicked() {
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    const auto* line = dynamic_cast<const TMBLineElement*>(loc.GetElement());
    DPoint2d a, b;
    if (!line || !IsLineLikeKind(line->Gettype()) || !line->segment(loc.segment, a, b)) return;
    DPoint2d foot;
    double t1 = 0, t2 = 0;
    dpmRzutNaLinieEx(foot, lastPoint.xy(), a, b, &t1, &t2);
    roundDPoint2d(foot);
    // With the lock a foot beyond an end moves to that end, unrounded. From lastPoint (12,5) to
    // the segment (0,0)-(10,0) the foot (12,0) becomes (10,0); without the lock it stays at
    // (12,0).
    if (toolopt::Active("curvSegPLock")) {
        if (t1 < 0) foot = a;
        else if (t2 < 0) foot = b;
    }
    // The earlier proposal must be drawn with mode 1 before BuildSegment overwrites rubber,
    // because its geometry is gone afterwards.
    DrawLine(rubber, 1);
    BuildSegment(rubber, lastPoint.xy(), foot, true);
    DrawLine(rubber, 2);
    OnReset = [this] { OnTargetReset(); };
    // The next data point accepts the proposed piece (a reset asks for another segment).
    locateActive = false;
}

// The position of the click is ignored: the piece was fixed by OnTargetPicked. Clearing rubber
// afterwards keeps a second click from adding it again, as fewer than two points means no
// proposal.
void TMBToolCompCurve::OnTargetPoint(DPoint3d*) {
    if (rubber.GetnumPoints() < 2) return;
    AddSegment(rubber);
    if (GetF()) GetLocate(GetF()).resetfposy();
    rubber.clear();
    FocusLengthEdit();
}

void TMBToolCompCurve::OnTargetReset() {
    DrawLine(rubber, 1);
    rubber.clear();
    UpdateSegmentMode();
}

void TMBToolCompCurve::OnArcMiddlePoint(DPoint3d* p) {
    arcPoints.add(p->xy());
    OnDataPoint = [this](DPoint3d* q) { OnArcEndPoint(q); };
    OnDynamics = [this](DPoint3d* c, int m) { OnArcDynamics(c, m); };
    OnReset = [this] { OnArcReset(); };
}

// With one arc point a construction line to the cursor is shown and rubber is not touched; with
// two, rubber receives the arc through both to the cursor.
void TMBToolCompCurve::OnArcDynamics(DPoint3d* c, int mode) {
    if (arcPoints.empty()) return;
    const DPoint2d p0 = arcPoints[0];
    if (arcPoints.size() == 1) {
        TMBLineElement construction;
        SetLine(construction, p0, c->xy());
        if (mode != 0) construction.Draw2Buff(view, mode, false, nullptr, 1);
        return;
    }
    const DPoint2dVector pts = curvegeom::ArcPoints(p0, arcPoints[1], c->xy());
    if (pts.empty()) return;
    if (drawn) rubber.AssignMBEl(*drawn);
    rubber.Assignp(pts);
    rubber.Refresh();
    DrawLine(rubber, mode);
    // The closing line back to the first vertex is a preview, so mode 0 leaves it out.
    if (DrawnClosed() && mode != 0) {
        if (drawn && drawn->GetnumPoints() > 0) SetLine(closingLine, c->xy(), drawn->Points().front());
        else closingLine.clear();
        if (closingLine.GetnumPoints() > 0) DrawLine(closingLine, mode);
    }
}

void TMBToolCompCurve::OnArcEndPoint(DPoint3d* p) {
    if (arcPoints.size() < 2) return;
    // Three collinear points make no arc: nothing is appended (a stale arc would be).
    if (curvegeom::ArcPoints(arcPoints[0], arcPoints[1], p->xy()).empty()) return;
    // Mode 0 rebuilds rubber for the accepted point, since the last cursor position may differ
    // from it; AddSegment then takes the arc from rubber.
    OnArcDynamics(p, 0);
    AddSegment(rubber);
    FocusLengthEdit();
}

// Steps back one stage: with start and middle given, the start is kept and the middle is asked for
// again; with the start alone, the arc is dropped and a first point is expected.
void TMBToolCompCurve::OnArcReset() {
    if (arcPoints.size() <= 1) {
        arcPoints.clear();
        OnDataPoint = [this](DPoint3d* p) { OnFirstPoint(p); };
    } else {
        arcPoints.resize(1);
        OnDataPoint = [this](DPoint3d* p) { OnArcMiddlePoint(p); };
    }
    OnDynamics = [this](DPoint3d* c, int m) { OnArcDynamics(c, m); };
    if (drawn && drawn->GetnumPoints() > 0) OnReset = [this] { ClosePolyline(); };
    else OnReset = nullptr;
}

void TMBToolCompCurve::BeginNewSegment() {
    if (drawn) DrawLine(*drawn, 2);
    OnDataPoint = [this](DPoint3d* p) { OnFirstPoint(p); };
    OnElementAccepted = nullptr;
    OnDynamics = nullptr;
    OnReset = [this] { RestartIfActive(); };
    locateActive = false;
    SetCursor(crPoint);
    SetPrompt("Wskaż 1 punkt segmentu");
}

bool TMBToolCompCurve::OrthoVertex(bool) {
    if (BoxMode()) return false;
    // The call with zeros ends in the same check of the overload below, which shows the message
    // and returns false.
    if (!drawn || drawn->GetnumPoints() < 2) return OrthoVertex(0, 0);
    if (!ORTOFrm) ORTOFrm = new TORTOFrm(ToolsWindowWidget());
    ORTOFrm->OdcRzPan->show();
    ORTOFrm->CzPan->hide();
    const DPoint2dVector& pts = drawn->Points();
    // Presets the abscissa with the length of the last segment, 5 for (0,0)-(3,4).
    ORTOFrm->odc->setValue(Dist(pts[pts.size() - 2], pts.back()));
    // Zero is the value that SidePiece and ApplyLength treat as no fixed length. It is set before
    // the dialog opens, so it stays even when the dialog is cancelled.
    toolopt::SetValue("curvSegLen", 0);
    if (view) view->MouseMoveClear();
    if (ORTOFrm->ShowModal() != QDialog::Accepted) return false;
    return OrthoVertex(ORTOFrm->odc->value(), ORTOFrm->rz->value());
}

bool TMBToolCompCurve::OrthoVertex(double abscissa, double ordinate) {
    if (BoxMode()) return false;
    if (!drawn || drawn->GetnumPoints() < 2) {
        InfoBox("Aby wprowadzić wierzchołek łamanej przy pomocy odciętej i rzędnej,\nŁamana musi mieć przynajmniej 1 "
                "segment !",
                "");
        return false;
    }
    const DPoint2dVector& pts = drawn->Points();
    DPoint2d out;
    // The last two vertices are the base of the measurement. The ordinate goes in with its sign
    // changed, and a nonzero result means no point was found.
    if (dpmPomOrto(pts[pts.size() - 2], pts.back(), -ordinate, abscissa, out) != 0) return false;
    DPoint3d p(out);
    // The vertex is not added here but handed on as a keyed-in point; true tells that it was
    // handed on, not what became of it.
    KeyInXY(&p, "");
    return true;
}

TMBToolModifyCompCurve::TMBToolModifyCompCurve(TToolsWindow* form) : TMBToolCompCurve(form) {
    (void)kRegisteredModifyCompCurve;
    DescribeTool(*this, "TMBToolModifyCompCurve", form);
    modeWord = 33;
    // No line exists until a pick puts a clone of the chosen one here.
    drawn.reset();
}

int TMBToolModifyCompCurve::MatchKeyIn(const std::string& keyin) {
    // Other key-ins go straight to TMBTool, past the polyline tool's own matching. On a match
    // stairsLandings is set anew, so a plain "ccmodify curve" also switches it off.
    if (keyin.rfind("ccmodify curve", 0) != 0) return TMBTool::MatchKeyIn(keyin);
    stairsLandings = keyin.find(" spoczniki") != std::string::npos;
    caption = stairsLandings ? "Narysuj spoczniki do schodów" : "Modyfikuj łamaną";
    return 0;
}

void TMBToolModifyCompCurve::DrawLine(TMBLineElement& line, int mode) { line.Draw2Buff(view, mode, false, nullptr, 1); }
