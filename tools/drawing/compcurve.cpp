/*
 * Drives interactive drawing of a polyline as a chain of callbacks: Restart clears the shared
 * state and installs the first handlers, and SelectSegmentHandlers swaps them according to the
 * option buttons. A data point builds a candidate segment in rubber; AddSegment then joins it to
 * drawn and updates lastPoint and backVector, on which the next segment depends. Reaching the
 * first point, or a reset through ClosePolyline, ends in FinishElement, which sets the fence, adds
 * a new element or updates the one in extended. Handlers must be chosen after this state has
 * changed, because the choice looks at drawn and backVector.
 */
#include "tools/drawing/compcurve.h"

#include <cmath>

#include "tools/core/tool_descriptions.h"
#include "tools/core/add_element.h"
#include "tools/core/tool_options.h"
#include "tools/drawing/curve_geometry.h"
#include "tools/core/dictionary_feature.h"
#include "tools/core/format_coord.h"
#include "vqshared/host_binding.h"
#include "tools/pickers/placetext.h"
#include "vqad/vqmodel/vqatryb.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "resbank/rsc_abstract.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/tools/segment_symbols.h"
#include "vqad/views/flush.h"
#include "vqad/views/vfrm.h"
#include "vqad/exports/vqad_fence.h"
#include "vqad/exports/vqad_obiekty.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {
const bool kRegisteredCompCurve = RegisterToolMaker(
    "TMBToolCompCurve", [](TToolsWindow* form) { return std::make_unique<TMBToolCompCurve>(form); });

bool Same(const DPoint3d& a, const DPoint2d& b) { return a.x == b.x && a.y == b.y; }

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

TMBToolCompCurve::TMBToolCompCurve(TToolsWindow* form) : drawn(std::make_unique<TMBLineElement>(MBK_LINESTRING)) {
    (void)kRegisteredCompCurve;
    DescribeTool(*this, "TMBToolCompCurve", form);
    modeWord = 17;
    flagByte = 1;
}

TMBToolCompCurve::~TMBToolCompCurve() = default;

bool TMBToolCompCurve::PicksFirst() const {
    return toolopt::Active("curvBoxPrzylegle") || toolopt::Active("curvP") || IsModifyMode();
}

bool TMBToolCompCurve::BoxMode() const { return toolopt::Active("curvBox") || toolopt::Active("curvBoxPrzylegle"); }

bool TMBToolCompCurve::DrawnClosed() const {
    const TMBFile* f = const_cast<TMBToolCompCurve*>(this)->GetF();
    return toolopt::Down("curvClosed") || fenceShape || (f && f->GetAktywnaWarstwa() == objtype::kSurveyDocument);
}

// Both flags are cleared before the text is compared, so a setting from an earlier key-in does not
// carry over. 0 accepts the key-in, 1 declines it.
int TMBToolCompCurve::MatchKeyIn(const std::string& keyin) {
    fenceShape = false;
    parcelWithContour = false;
    if (StartsWith(keyin, "place fence shape")) {
        fenceShape = true;
        return 0;
    }
    return StartsWith(keyin, "ccplace curve") || StartsWith(keyin, "place line") ? 0 : 1;
}

int TMBToolCompCurve::Start() {
    if (ToolsWindow()) ToolsWindow()->SetCurvPVisible(true);
    return CallRestart();
}

// OnDataPoint is not cleared: Restart assigns it on every branch, while the other three could
// otherwise keep callbacks of the former mode.
void TMBToolCompCurve::ClearHandlers() {
    OnReset = nullptr;
    OnElementAccepted = nullptr;
    OnDynamics = nullptr;
}

int TMBToolCompCurve::Restart() {
    firstPoint.z = lastPoint.z = backVector.z = 0;
    sparePoint = {};
    drawing = continuing = closeRequested = false;
    ShowOptionWindows();
    if (drawn) {
        if (extended || drawn->GetnumPoints() > 0) drawn->Draw2Buff(view, extended ? 0 : 1, false, nullptr, 1);
        drawn->clear();
    }
    rubber.clear();
    rubber.Deletemzatryb();
    closingLine.clear();
    arcPoints.clear();
    ClearHandlers();
    extended = 0;
    source = 0;
    locateActive = PicksFirst();
    if (BoxMode()) {
        polygonPoints.clear();
        OnDataPoint = [this](DPoint3d* p) { OnAdjacentFirstCorner(p); };
        if (PicksFirst()) {
            SetPrompt("Wskaż segment obiektu odcinkowego");
            OnElementAccepted = [this] { OnAdjacentSidePicked(); };
        } else {
            SetPrompt("Wskaż punkt narożny");
            OnDataPoint = [this](DPoint3d* p) { OnBoxPoint(p); };
        }
    } else if (toolopt::Down("curvWielok")) {
        // A polygon starts from a point even if PicksFirst() is true, hence the forced
        // locateActive and the early return past the locate setup below.
        locateActive = false;
        SetCursor(crPoint);
        if (toolopt::Active("curvWielokRadTB")) {
            OnDataPoint = [this](DPoint3d* p) { OnPolygonPoint(p); };
            OnDynamics = [this](DPoint3d* q, int m) { BuildPolygon(q, m); };
        } else {
            OnDataPoint = [this](DPoint3d* p) { OnPolygonCentre(p); };
        }
        return 0;
    } else if (PicksFirst()) {
        OnDataPoint = [this](DPoint3d* p) { OnSidePoint(p); };
        OnElementAccepted = [this] { OnSidePicked(); };
        if (IsModifyMode())
            SetPrompt(stairsLandings ? "Wskaż obrys schodów" : "Wskaż obiekt liniowy do dodania wierzchołków / segmentów");
    } else {
        OnDataPoint = [this](DPoint3d* p) { OnFirstPoint(p); };
    }
    if (PicksFirst()) {
        SetCursor(crLocate);
        SetLineLocateTypes(GetF(), true, false);
        if (GetF()) GetLocate(GetF()).restart(view);
    } else {
        SetCursor(crPoint);
    }
    return 0;
}

void TMBToolCompCurve::Redraw(TVFrm* v, int status) {
    if (status == 0 && v == view && drawing && drawn && drawn->GetnumPoints() > 1) DrawLine(*drawn, extended ? 2 : 0);
}

// Filters what may be picked: a box in modify mode needs an MBK_LINEJEZ line, and stair landings
// need an object that is itself of a stairs type. What passes must still be of a line-like kind.
bool TMBToolCompCurve::AcceptElement(TMBElement* el, int, int, bool) {
    if (!el) return false;
    const int kind = el->Gettype();
    if (IsModifyMode() && BoxMode() && kind != MBK_LINEJEZ) return false;
    const TMBFile* f = GetF();
    const std::uint16_t active = f ? f->GetAktywnaWarstwa() : 0;
    const std::uint16_t type = el->Getobiekt_typid();
    if (objtype::IsStairs(active) && stairsLandings && !objtype::IsStairs(type)) return false;
    return IsLineLikeKind(kind);
}

void TMBToolCompCurve::OnFirstPoint(DPoint3d* p) {
    // The point is just remembered; drawn stays empty until AddSegment receives the first segment.
    // The zero backVector says that there is no previous direction, so SelectSegmentHandlers falls
    // back to free segments.
    firstPoint = *p;
    lastPoint = *p;
    firstPoint.z = lastPoint.z = 0;
    backVector = {};
    drawing = true;
    UpdateSegmentMode();
    SetPrompt("Wskaż kolejny punkt");
    FocusLengthEdit();
}

void TMBToolCompCurve::SelectSegmentHandlers() {
    if (fenceShape && drawn && drawn->GetnumPoints() == 0) EraseFenceIfExists(GetF());
    const bool empty = !drawn || drawn->GetnumPoints() == 0;
    if (toolopt::Down("curvArc")) {
        SetCursor(crPoint);
        arcPoints.clear();
        arcPoints.add(lastPoint.xy());
        OnDataPoint = [this](DPoint3d* p) { OnArcMiddlePoint(p); };
        OnDynamics = [this](DPoint3d* c, int m) { OnArcDynamics(c, m); };
    } else if (toolopt::Down("prostopadleDo")) {
        SetPrompt("Wskaż segmnt obiektu");
        OnDataPoint = [this](DPoint3d* p) { OnTargetPoint(p); };
        OnDynamics = nullptr;
        OnElementAccepted = [this] { OnTargetPicked(); };
        rubber.clear();
        if (GetF()) GetLocate(GetF()).resetfposy();
    } else {
        // A perpendicular needs a previous segment, so without vertices or direction the free
        // handlers are used even when curvSegP is down.
        if (!toolopt::Down("curvSegP") || empty || (backVector.x == 0 && backVector.y == 0)) {
            OnDataPoint = [this](DPoint3d* p) { OnFreePoint(p); };
            OnDynamics = [this](DPoint3d* c, int m) { OnFreeDynamics(c, m); };
        } else if (toolopt::Active("curvSegPLock")) {
            OnDataPoint = [this](DPoint3d* p) { OnLockedPerpPoint(p); };
            OnDynamics = [this](DPoint3d* c, int m) { OnLockedPerpDynamics(c, m); };
        } else {
            OnDataPoint = [this](DPoint3d* p) { OnPerpPoint(p); };
            OnDynamics = [this](DPoint3d* c, int m) { OnPerpDynamics(c, m); };
        }
        if (drawn && !drawn->IsSegmentCoded()) SetPrompt("Wskaż punkt");
    }
    // Cleared for the new mode; callers that want a reset to close the line set OnReset after this
    // call.
    OnReset = nullptr;
    drawing = true;
}

void TMBToolCompCurve::UpdateSegmentMode() {
    SelectSegmentHandlers();
    const bool target = toolopt::Down("prostopadleDo");
    locateActive = target;
    SetCursor(target ? crLocate : crPoint);
    continuing = toolopt::Down("curvArc") || target || toolopt::Down("curvN");
}

void TMBToolCompCurve::SetLine(TMBLineElement& target, const DPoint2d& a, const DPoint2d& b) {
    if (drawn) target.AssignMBEl(*drawn);
    target.clear();
    target.add(a);
    target.add(b);
    target.Refresh();
}

// The bearing is applied first, so ApplyLength works on the corrected end; equal ends have no
// direction and skip both. Rounding comes last, and the closing side starts from the rounded end.
// With drawn at (0,0), (10,0) and a new end (10,5), closingLine runs from (10,5) to (0,0).
void TMBToolCompCurve::BuildSegment(TMBLineElement& target, const DPoint2d& s, const DPoint2d& e, bool round) {
    DPoint2d s2 = s, e2 = e;
    if (e.x != s.x || e.y != s.y) {
        if (toolopt::Down("curvSegAngleOn")) e2 = curvegeom::ApplyBearing(s, e, toolopt::Value("curvSegAngle"));
        const double len = toolopt::Value("curvSegLen");
        if (toolopt::Active("curvSegLenOn") && len > 0)
            e2 = curvegeom::ApplyLength(s, e2, e, len, toolopt::Down("curvTaktuj"));
    }
    if (round) {
        roundDPoint2d(s2);
        roundDPoint2d(e2);
    }
    SetLine(target, s2, e2);
    if (drawn && (DrawnClosed() || drawn->Getobiekt_typid() == objtype::kSurveyDocument) && drawn->GetnumPoints() > 0)
        SetLine(closingLine, e2, drawn->Points().front());
    else
        closingLine.clear();
}

void TMBToolCompCurve::DrawPieces(int mode) {
    DrawLine(rubber, mode);
    if (closingLine.GetnumPoints() > 0) DrawLine(closingLine, mode);
}

void TMBToolCompCurve::OnFreeDynamics(DPoint3d* c, int mode) {
    BuildSegment(rubber, lastPoint.xy(), c->xy(), false);
    DrawPieces(mode);
}

void TMBToolCompCurve::OnFreePoint(DPoint3d* p) {
    if (Same(lastPoint, p->xy())) return;
    BuildSegment(rubber, lastPoint.xy(), p->xy(), true);
    AddSegment(rubber);
    locateActive = false;
    if (GetF()) GetLocate(GetF()).resetfposy();
    FocusLengthEdit();
}

namespace {
// Unit vector of v; zero stays zero.
DPoint2d Unit(const DPoint3d& v) {
    const double n = std::hypot(v.x, v.y);
    return n > 0 ? DPoint2d{v.x / n, v.y / n} : DPoint2d{};
}
}  // namespace

// The new segment starts at the foot of the cursor on the line through the last segment, not at
// the last vertex. After (0,0)-(10,0) the cursor at (12,5) gives the foot (12,0) and the preview
// (12,0)-(12,5), if no fixed length or angle is set.
void TMBToolCompCurve::OnPerpDynamics(DPoint3d* c, int mode) {
    DPoint2d f;
    dpmRzutNaLinie(f, c->xy(), lastPoint.xy(), lastPoint.xy() + Unit(backVector));
    BuildSegment(rubber, f, c->xy(), true);
    DrawPieces(mode);
}

void TMBToolCompCurve::OnPerpPoint(DPoint3d* p) {
    if (Same(lastPoint, p->xy()) || !drawn || drawn->GetnumPoints() == 0) return;
    DPoint2d f;
    dpmRzutNaLinie(f, p->xy(), lastPoint.xy(), lastPoint.xy() + Unit(backVector));
    BuildSegment(rubber, f, p->xy(), true);
    // The last vertex moves to the foot, for example from (10,0) to (12,0), which lengthens or
    // shortens the previous segment. The line is drawn with mode 1 in its old shape before the
    // change and with mode 0 in the new one after it, so this order must stay.
    DrawLine(*drawn, 1);
    drawn->Points().back() = rubber.Points().front();
    drawn->Refresh();
    DrawLine(*drawn, 0);
    AddSegment(rubber);
    FocusLengthEdit();
}

void TMBToolCompCurve::OnLockedPerpDynamics(DPoint3d* c, int mode) {
    // Here the last vertex stays and the end is moved instead: the cursor is projected on the
    // normal through lastPoint. After (0,0)-(10,0) the unit vector is (-1,0), the normal (0,-1),
    // and a cursor at (12,5) gives the end (10,5).
    const DPoint2d u = Unit(backVector);
    DPoint2d e;
    dpmRzutNaLinie(e, c->xy(), lastPoint.xy(), lastPoint.xy() + DPoint2d{-u.y, u.x});
    BuildSegment(rubber, lastPoint.xy(), e, true);
    DrawPieces(mode);
}

void TMBToolCompCurve::OnLockedPerpPoint(DPoint3d* p) {
    if (Same(lastPoint, p->xy())) return;
    OnLockedPerpDynamics(p, 0);
    AddSegment(rubber);
    FocusLengthEdit();
}

// Needs a piece of at least two points, which AddSegment checks first. backVector points from the
// end back to the vertex before it: (0,0)-(10,0) gives lastPoint (10,0) and backVector (-10,0).
void TMBToolCompCurve::StoreEnds(const TMBLineElement& piece) {
    const DPoint2dVector& pts = piece.Points();
    const std::size_t n = pts.size();
    lastPoint = DPoint3d(pts[n - 1]);
    backVector = DPoint3d(pts[n - 2] - pts[n - 1]);
}

void TMBToolCompCurve::AddSegment(TMBLineElement& piece) {
    const DPoint2dVector pts = piece.Points();
    const std::size_t n = pts.size();
    if (n < 2 || !drawn) return;
    StoreEnds(piece);
    DrawLine(piece, 0);
    DPoint2dVector& mine = drawn->Points();
    const bool coded = drawn->IsSegmentCoded();
    if (mine.empty()) firstPoint = DPoint3d(pts[0]);
    if (coded) {
        for (std::size_t i = 0; i + 1 < n; ++i) drawn->addSegment(&pts[i], SegmentCode());
    } else if (mine.empty()) {
        for (const DPoint2d& p : pts) drawn->add(p);
    } else {
        // The piece begins where the line ends, so its first point replaces the last vertex
        // instead of doubling it: A, B plus B, C becomes A, B, C.
        mine.back() = pts[0];
        for (std::size_t i = 1; i < n; ++i) drawn->add(pts[i]);
    }
    drawn->Refresh();
    const double eps = dpmGetEPSIL();
    if (std::fabs(firstPoint.x - lastPoint.x) < eps && std::fabs(firstPoint.y - lastPoint.y) < eps) {
        // A last vertex within the tolerance of the first one becomes the first vertex itself, so
        // the outline closes without a sliver segment.
        if (!coded && !drawn->IsClosed()) {
            if (mine.size() > 2) mine.back() = mine.front();
            else drawn->add(mine.front());
            drawn->Refresh();
        }
        FinishElement();
        if (!IsModifyMode()) RestartIfActive();
        return;
    }
    UpdateSegmentMode();
    // Set after UpdateSegmentMode, which clears OnReset on the way.
    OnReset = [this] { ClosePolyline(); };
}

void TMBToolCompCurve::RestartIfActive() {
    if (VQadGlobal().ActiveTool() == this) CallStart();
}

void TMBToolCompCurve::FocusLengthEdit() {
    if (toolopt::Active("curvSegLenOn") && toolopt::Value("curvSegLen") > 0 && !toolopt::Down("curvTaktuj"))
        toolopt::FocusEdit("curvSegLen");
}

void TMBToolCompCurve::ClosePolyline() {
    if (BoxMode()) return;
    if (!drawn || drawn->GetnumPoints() < 2) {
        RestartIfActive();
        return;
    }
    if (view) view->MouseMoveClear();
    // Two arc points are the start and the middle, with the end still to come. A close request
    // supplies the first vertex as that end; a plain reset is ignored.
    if (toolopt::Down("curvArc") && arcPoints.size() == 2) {
        if (closeRequested) {
            DPoint3d end(drawn->Points().front());
            OnArcEndPoint(&end);
        }
        return;
    }
    if (closeRequested && closingLine.GetnumPoints() == 0) {
        if (toolopt::Down("curvSegP")) {
            const bool lengthOn = toolopt::Active("curvSegLenOn");
            // A fixed length could keep the last side from reaching the first point, so it is
            // switched off for this call and put back after it. From (0,0), (10,0), (10,5), (3,5)
            // the foot of the first point is (0,5): the last vertex moves there and the side
            // (0,5)-(0,0) closes the outline at a right angle.
            toolopt::SetDown("curvSegLenOn", false);
            DPoint3d first = firstPoint;
            OnPerpPoint(&first);
            if (lengthOn) toolopt::SetDown("curvSegLenOn", true);
            if (IsModifyMode()) BeginNewSegment();
            return;
        }
        if (toolopt::Down("prostopadleDo")) DrawLine(rubber, 1);
        SetLine(rubber, lastPoint.xy(), firstPoint.xy());
        AddSegment(rubber);
        // Outside modify mode AddSegment has normally stored the closed line and emptied drawn by
        // now, so the vertex count keeps it from being stored twice.
        if (drawn && drawn->IsSegmentCoded() && drawn->GetnumPoints() > 0) {
            DrawLine(*drawn, 0);
            FinishElement();
            if (IsModifyMode()) {
                BeginNewSegment();
                return;
            }
        }
    } else {
        // The closing side was just a preview, so the first vertex is appended to make it real:
        // three corners become four vertices.
        if (closingLine.GetnumPoints() > 0 && !drawn->Points().closed()) drawn->add(drawn->Points().front());
        DrawLine(*drawn, 0);
        FinishElement();
    }
    RestartIfActive();
}

void TMBToolCompCurve::UndoLastPoint() {
    if (BoxMode() || !drawing || !drawn || drawn->GetnumPoints() < 2) return;
    DPoint2dVector& pts = drawn->Points();
    // The removed segment is rebuilt in rubber while its points still exist, so that it can be
    // drawn with mode 1 before the deletion.
    SetLine(rubber, pts[pts.size() - 2], pts.back());
    DrawLine(rubber, 1);
    if (closingLine.GetnumPoints() > 0) DrawLine(closingLine, 1);
    if (drawn->IsSegmentCoded()) drawn->delSegment(drawn->segmentCount() - 1, 1);
    else pts.del(pts.size() - 1);
    drawn->Refresh();
    // From (0,0), (10,0), (10,5) this leaves lastPoint (10,0) and backVector (-10,0). With one
    // vertex left the vector is zero, which rules out the perpendicular handlers, and a reset no
    // longer closes the line.
    lastPoint = DPoint3d(pts.back());
    backVector = pts.size() >= 2 ? DPoint3d(pts[pts.size() - 2] - pts.back()) : DPoint3d{};
    UpdateSegmentMode();
    if (pts.size() >= 2) OnReset = [this] { ClosePolyline(); };
}

void TMBToolCompCurve::ReversePoints() {
    if (BoxMode() || !drawn || drawn->GetnumPoints() < 2) return;
    if (IsModifyMode() && drawn->Gettype() == MBK_LINEJEZ) return;
    if (view) view->MouseMoveClear();
    DPoint2dVector& pts = drawn->Points();
    pts.reverse();
    drawn->Refresh();
    // AddSegment tests for closing against firstPoint, so both ends have to follow the turned
    // order.
    firstPoint = DPoint3d(pts.front());
    lastPoint = DPoint3d(pts.back());
    // The back vector follows the new last segment, so a next perpendicular refers to it.
    backVector = DPoint3d(pts[pts.size() - 2] - pts.back());
    if (toolopt::Down("curvArc") && !arcPoints.empty()) arcPoints[0] = lastPoint.xy();
    if (view && !view->GetWidoczny().cmpPktIn(lastPoint)) {
        MBRange r = view->GetWidoczny();
        r.moveCenter2xy(lastPoint.x, lastPoint.y);
        view->SetWidoczny(r);
    }
    if (drawing) UpdateSegmentMode();
}

void TMBToolCompCurve::DrawLine(TMBLineElement& line, int mode) {
    if (line.GetnumPoints() == 0) return;
    TMBFile* f = GetF();
    if (fenceShape) {
        line.hdr1 = 0;
        line.style = 0;
    } else if (f) {
        f->updateElementAktywnaWarstwa(&line, 1);
    }
    if (mode == 3 || mode == 4) {
        const DPoint2dVector& pts = line.Points();
        const double length = roundWsp(dpmOdlegloscTab(pts));
        const std::string text = FormatCoord(length);
        VQadGlobal().SBI("Długość:" + text);
        if (toolopt::Down("curvViewDlu") && vqObiekty && view && pts.size() >= 2) {
            // The label sits beyond the end in the direction of the last segment. At scale 0.5, b
            // is 6.5 and a is 8.45, so for (0,0)-(10,0) it goes to (16.5,0). A zero length would
            // divide by zero, so the label then stays at the end point.
            const double b = 13 * view->GetScale(), a = 1.3 * b;
            const DPoint2d d = pts.back() - pts[pts.size() - 2];
            DPoint3d at(pts.back());
            if (length > 0) {
                at.x += d.x / length * b;
                at.y += d.y / length * a;
            }
            vqObiekty->DrawMeasureLabel(at, text, view, mode, 1, 0, a, b);
        }
    }
    line.Draw2Buff(view, mode, false, nullptr, 1);
}

// 0 stands for the type of the line itself, so a code equal to it is returned as 0. With a line of
// type 100 and an active type 200 known in the symbol table the result is 200; outside modify mode
// an unknown active type gives own and thus 0.
std::uint16_t TMBToolCompCurve::SegmentCode() {
    const TMBFile* f = GetF();
    const std::uint16_t active = f ? f->GetAktywnaWarstwa() : 0;
    const std::uint16_t own = drawn ? drawn->Getobiekt_typid() : 0;
    std::uint16_t code;
    if (IsModifyMode()) {
        if (stairsLandings) return 1;
        const TJezLineSymb* e = VQadJezLineSymbols().find(pickedSegmentCode);
        code = e ? e->type : active;
    } else {
        code = VQadJezLineSymbols().find(active) ? active : own;
    }
    return code == own ? 0 : code;
}

void TMBToolCompCurve::FinishElement() {
    TMBFile* f = GetF();
    if (!f || !drawn) return;
    if (fenceShape) {
        f->SetFence(drawn->Points());
        DrawFenceIfExists(f, view);
        FenceChangedNotify(f);
        glFlushFinish();
        drawn->clear();
        return;
    }
    drawn->Refresh();
    const std::uint16_t active = f->GetAktywnaWarstwa();
    // Collects the positions stored below, the parcel's contour included, so that the split at the
    // end reaches both.
    std::vector<filefposTYP> written;
    if (!IsModifyMode()) {
        std::unique_ptr<TMBElement> e(drawn->Clone());
        drawn->clear();
        drawn->Deletemzatryb();
        if (active == objtype::kRamp) {
            DPoint2dVector pts = static_cast<TMBLineElement*>(e.get())->Points();
            if (pts.closed() && pts.size() > 1) pts.pop_back();
            e->Createmzatryb()->Add(103, "rmp.")->AddPlacementAt(dpmRangeCenter(pts), 0, 15);
        }
        filefposTYP pos = 0;
        const bool added = AddElementAskAttributes(e.get(), f, pos, 1, source, false, name);
        if (added) written.push_back(pos);
        const TMBElement* stored = added ? f->getElement(pos) : nullptr;
        if (stored && parcelWithContour && stored->Getobiekt_typid() == objtype::kParcel) {
            auto* c = static_cast<TMBLineElement*>(stored->Clone());
            // The contour starts as a copy of the parcel and must not keep its identity.
            c->ClearIdentity();
            c->obiekt_typid = objtype::kContour;
            ApplyDictionaryFeature(*c, objtype::kContour);
            c->Draw2Buff(view, 0, false, nullptr, 1);
            filefposTYP cpos = 0;
            if (AddElementAskAttributes(c, f, cpos, 0, 0, false, name)) written.push_back(cpos);
            else delete c;
        } else if (stored && !AskAttributesChecked() && rscLib && rscLib->IsCableType(active)) {
            AskCableDescription(written.back());
        }
    } else if (extended) {
        // The element may have changed since it was picked, so its kind is checked again before
        // the drawn points are put into a copy of it.
        const TMBElement* el = f->getElement(extended);
        if (!el || !IsLineLikeKind(el->Gettype()))
            VQadThrow("Zmiana typu elementu podczas dodawania wierzchołka do istniejącego elementu ! (fpos = " +
                      std::to_string(extended) + ")");
        auto* clone = static_cast<TMBLineElement*>(el->Clone());
        clone->Assignp(*drawn);
        if (f->updateNarzedzieElement(extended, clone, false, view)) written.push_back(extended);
        else delete clone;
    }
    // Parcels and land-use contours are stored one two-point line per side.
    if (active == objtype::kParcel || active == objtype::kContour)
        for (const filefposTYP pos : written)
            if (const TMBElement* el = f->getElement(pos); el && IsLineLikeKind(el->Gettype()))
                TModPMBElement::SplitIntoSegments(static_cast<TMBLineElement*>(el->Clone()), pos, f);
}

void TMBToolCompCurve::AskCableDescription(filefposTYP pos) {
    TMBFile* f = GetF();
    const std::uint16_t active = f->GetAktywnaWarstwa();
    std::string text;
    if (!PickText(active, text, "Wybierz opis przewodu", 0)) return;
    // Work is done on a clone: it is deleted if the text cannot be converted or the update fails,
    // and a successful update leaves it to the file. The description then starts from the element
    // read back at pos.
    TMBElement* c = f->getElement(pos)->Clone();
    TVQAtryb* set = c->Hasmzatryb() ? c->Getmzatryb() : c->Createmzatryb();
    if (!ConvertCableDescription(text, *set, c->Getobiekt_typid(), true) || !f->updateElement(pos, c, false, view)) {
        delete c;
        return;
    }
    toolopt::Press("opisNa");  // on the line
    StartAttributeDescription(f->getElement(pos), 1, text, name, view, f);
}

void TMBToolCompCurve::SetBaseSegment(const TMBLineElement& line) {
    const TMBFile* f = GetF();
    const int seg = f ? GetLocate(const_cast<TMBFile*>(f)).segment : -1;
    DPoint2d a, b;
    // A negative segment number counts as 0. If the line has no such segment, the former base
    // stays.
    if (line.segment(seg < 0 ? 0 : seg, a, b)) {
        baseStart = a;
        baseEnd = b;
    }
}

// Uses the base set by SetBaseSegment, so that has to run first. out needs room for two points.
void TMBToolCompCurve::ProjectOnBaseSegment(DPoint2d out[2], const DPoint2d& p, bool& clamped, bool lock) {
    curvegeom::ProjectOnSegment(baseStart, baseEnd, p, lock, out[0], out[1], clamped);
}
