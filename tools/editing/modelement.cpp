/*
 * Moves a vertex, together with the other elements that share it if wanted, or a whole segment of
 * one line. For a vertex, Show gathers the affected elements into a shared set, Generate moves
 * them in working copies, and DataPoint writes them back. For a segment, Show records the pick,
 * and MoveSegment serves both the preview and the final write, told apart by its mode.
 * MovedSegment holds the geometry of that move and touches no element.
 */
#include "tools/editing/modelement.h"

#include <memory>

#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_point_queries.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vqad/tools/locate.h"
#include "tools/core/tools_window.h"
#include "vcl/toolbar97.h"

namespace {
[[maybe_unused]] const bool kModElement = RegisterTool<TMBToolModElement>("TMBToolModElement");
[[maybe_unused]] const bool kMoveSegment = RegisterTool<TMBToolMoveSegment>("TMBToolMoveSegment");

void ShowOnly(bool wiele, bool keepAngles, bool copy) {
    for (const auto& [name, on] : {std::pair{"modElWiele", wiele}, std::pair{"modVertRownolegleTB", keepAngles},
                                   std::pair{"modPunktUtworzKopieTB", copy}})
        on ? toolopt::Show(name) : toolopt::Hide(name);
}

void Track(TMBTool& t) {
    t.ClearTMouse(true, true, true);
    t.SetTMouse(true, true, false);
}
}  // namespace

// The search runs on a copy of the locate, so the wider filter and the new hits do not affect the
// user's own picking.
TLocate ElementsAt(const TLocate& loc, const DPoint2d& p, TVFrm* view) {
    TLocate all = loc;
    all.resetfposy();
    all.acceptor = nullptr;
    // Every kind counts whatever the picking allowed: the lines resting on a point follow it too.
    all.filter.SetAllTypes(true);
    all.filter.SetType(255, false);
    all.filter.SetAllObjectTypes(true);
    all.filter.SetObjectType(objtype::kSurveyPoint, false);
    all.findElement(DPoint3d(p), view);
    return all;
}

// Returns a copy of the locate that lists hits of the chosen element only. If the list has none,
// one is made from the snap point, so the result has at least one hit.
TLocate ChosenHit(const TLocate& loc) {
    TLocate one = loc;
    one.hits.clear();
    for (const TLocateHit& h : loc.hits)
        if (h.fpos == loc.GetFpos()) one.hits.push_back(h);
    if (one.hits.empty()) one.hits.push_back({loc.GetFpos(), loc.GetFile(), loc.segment, loc.snapPoint.xy(), 0, 0, -1});
    // The first hit takes over the segment that was actually chosen.
    one.hits.front().segment = loc.segment;
    return one;
}

// Writes the point element at p again with hdr1 set to zero. It acts only when exactly one point
// is found there, and it leaves alone a point of another type that carries a non-zero object id.
void RefreshPointAt(const DPoint2d& p, TMBFile* drawing, TVFrm* view) {
    std::vector<TMBElement*> found;
    if (ZnajdzPunktyWPunkcie(&found, p, true, drawing) != 1 || !drawing) return;
    const TMBElement* pt = found[0];
    if (pt->Getobiekt_typid() != objtype::kSurveyPoint && pt->obiekt_id.id != 0) return;
    TMBElement* c = pt->Clone();
    c->hdr1 = 0;
    if (!drawing->updateElement(pt->GetFpos(), c, false, view)) delete c;
}

TMBToolModElement::TMBToolModElement(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolModElement", form);
    flagByte = 1;
    modeWord = 167;
}

int TMBToolModElement::Restart() {
    Track(*this);
    SetCursor(crLocate);
    elements.Clear();
    ShowOnly(true, true, false);
    ShowBars();
    locateActive = true;
    if (TMBFile* f = GetF()) GetLocate(f).restart(view);
    return 0;
}

void TMBToolModElement::ShowBars() {
    ShowOptionWindows();
    // Restart clears the elements before it calls ShowBars, so the second window is hidden at that
    // stage.
    if (optionWindow2 && elements.Empty()) optionWindow2->hide();
}

void TMBToolModElement::Show() {
    elements.Clear();
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    const TMBElement* el = loc.GetElement();
    if (!el) return;
    const int kind = el->Gettype();
    // Cells, symbols and points are held by their origin, other elements by the place that was
    // hit.
    DPoint2d start = (kind == MBK_CELL || kind == MBK_SYMBOL || kind == MBK_PUNKT) ? el->Origin() : loc.hitPoint.xy();
    roundDPoint2d(start);
    DPoint2d snapped;
    // Without a snap the method leaves before locateActive is changed, so picking simply goes on.
    if (!el->Snap(start, 2, loc.Tolerance(view), &snapped)) return;
    SetCursor(crPoint);
    locateActive = false;  // the next data point places the vertex
    // A survey point moves alone even when the option for several elements is on.
    if (toolopt::Down("modElWiele") && el->Getobiekt_typid() != objtype::kSurveyPoint) {
        TLocate all = ElementsAt(loc, snapped, view);
        if (!all.hits.empty()) elements.AddFromHits(all, snapped, 0);
    } else {
        elements.AddHit(ChosenHit(loc), 0, 0, snapped);
        elements.RefreshList();
    }
}

void TMBToolModElement::Generate(DPoint3d* p, int mode) {
    if (elements.Empty()) return;
    DPoint3d q(p->x, p->y, 0);
    elements.MovePointAll(q, toolopt::Down("modVertRownolegleTB"));
    elements.DrawWorking(view, mode, true);
}

void TMBToolModElement::DataPoint(DPoint3d* p) {
    elements.DrawStored(view, 1, true);
    Generate(p, 0);
    elements.WriteBack(view, true, false);
    // This follows WriteBack because it searches at the place the vertex was moved to.
    RefreshPointAt(p->xy(), GetF(), view);
    CallStart();
}

void TMBToolModElement::Reset() {
    if (!elements.Empty()) elements.DrawStored(view, 0, true);
    CallStart();
}

// Calculates the new ends of segment k without changing pts, and returns false when there is no
// such segment. With keepAngles the moved line is intersected with the lines of the neighbouring
// segments, so these change in length but not in direction.
bool MovedSegment(const DPoint2dVector& pts, bool closed, int k, const DPoint2d& delta, bool keepAngles, DPoint2d& na,
                  DPoint2d& nb) {
    const int n = static_cast<int>(pts.size());
    if (k < 0 || k + 1 >= n) return false;
    const DPoint2d a = pts[static_cast<std::size_t>(k)], b = pts[static_cast<std::size_t>(k + 1)];
    const DPoint2d a2 = a + delta, b2 = b + delta;
    na = a2;
    nb = b2;
    if (keepAngles) {
        const bool last = k + 1 == n - 1;
        // A free end has no neighbour, so a line at right angles to the segment stands in for one.
        // Moving (0,0)-(10,0) by (3,5) then gives (0,5)-(10,5), and the shift along the segment is
        // lost.
        DPoint2d c = {a.x + (a.y - b.y), a.y - (a.x - b.x)};
        if (k > 0) c = pts[static_cast<std::size_t>(k - 1)];
        else if (closed && n >= 3) c = pts[static_cast<std::size_t>(n - 2)];
        DPoint2d e = {b.x + (b.y - a.y), b.y - (b.x - a.x)};
        if (!last) e = pts[static_cast<std::size_t>(k + 2)];
        else if (closed && n >= 3) e = pts[1];
        // A neighbour parallel to the segment gives no intersection, and the end is then just
        // shifted by delta.
        if (!dpmTwoLineIntersect(a2, b2, c, a, &na)) na = a2;
        if (!dpmTwoLineIntersect(a2, b2, e, b, &nb)) nb = b2;
    }
    roundDPoint2d(na);
    roundDPoint2d(nb);
    return true;
}

TMBToolMoveSegment::TMBToolMoveSegment(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolMoveSegment", form);
    flagByte = 1;
    modeWord = 167;
}

int TMBToolMoveSegment::Restart() {
    Track(*this);
    SetCursor(crLocate);
    elements.Clear();
    toolopt::Show("modVertRownolegleTB");
    toolopt::Hide("modElWiele");
    ShowOptionWindows();
    locateActive = true;
    SetLineLocateTypes(GetF(), false, false);
    if (TMBFile* f = GetF()) GetLocate(f).restart(view);
    OnDynamics = nullptr;
    OnDataPoint = [this](DPoint3d* p) { OnPoint(p); };
    // While this is null MoveSegment returns at once, so a data point without a picked line only
    // restarts the tool.
    element = nullptr;
    return 0;
}

void TMBToolMoveSegment::Show() {
    elements.Clear();
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    // The shift is measured from this point, so the segment moves by the distance the cursor has
    // covered since the pick.
    basePoint = loc.hitPoint.xy();
    roundDPoint2d(basePoint);
    segmentIndex = loc.segment;
    element = f->getElement(loc.GetFpos());
    locateActive = false;
    OnDynamics = [this](DPoint3d* p, int m) { MoveSegment(p, m); };
}

void TMBToolMoveSegment::MoveSegment(DPoint3d* p, int mode) {
    const auto* line = dynamic_cast<const TMBLineElement*>(element);
    if (!line) return;
    // Each call starts from a new clone of the stored line, so successive cursor moves do not add
    // up.
    std::unique_ptr<TMBLineElement> s(static_cast<TMBLineElement*>(line->Clone()));
    DPoint2dVector& pts = s->Points();
    DPoint2d a, b;
    const bool closed = s->IsClosed();
    if (!MovedSegment(pts, closed, segmentIndex, p->xy() - basePoint, toolopt::Down("modVertRownolegleTB"), a, b))
        return;
    const auto k = static_cast<std::size_t>(segmentIndex);
    pts[k] = a;
    pts[k + 1] = b;
    // The closing point is stored twice, so when the first or last segment moves, its twin has to
    // follow or the shape would open.
    if (closed && k > 0 && k + 2 == pts.size()) pts[0] = pts.back();
    if (closed && k == 0) pts.back() = pts[0];
    s->Refresh();
    if (mode != 0) s->Draw2Buff(view, mode, false, nullptr, 1);
    else GetF()->updateNarzedzieElement(element->GetFpos(), s.get(), true, view);
}

void TMBToolMoveSegment::OnPoint(DPoint3d* p) {
    MoveSegment(p, 0);
    CallRestart();
}
