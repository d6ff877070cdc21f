/*
 * Two interactive tools that change single vertices, both collecting what they edit in the
 * elements list and previewing it as the pointer moves. The vertex tool goes from Restart, which
 * turns locating on, to Show, which fills the list from the identified line, and then to
 * DataPoint, which writes the result and starts over. The fence tool needs no locating: it swaps
 * its OnDataPoint and OnDynamics handlers between the first and the second click and then replaces
 * the whole fence. In both, an empty list means that nothing has been taken yet.
 */
#include "tools/editing/adddelvertex.h"

#include <cmath>

#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_fence.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "tools/editing/modelement.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vqad/tools/locate.h"
#include "vcl/vq_boxes.h"
#include "tools/core/tools_window.h"

namespace {
// The tools register while these constants are initialised; nothing reads the values, hence the
// attribute.
[[maybe_unused]] const bool kVertex = RegisterTool<TMBToolAddDelVertex>("TMBToolAddDelVertex");
[[maybe_unused]] const bool kFence = RegisterTool<TMBToolAddModFence>("TMBToolAddModFence");

double Dist(const DPoint2d& a, const DPoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TMBToolAddDelVertex::TMBToolAddDelVertex(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolAddDelVertex", form);
    flagByte = 1;
    modeWord = 33;
}

// Returns 0 for a match and 1 otherwise. The command id leads only to adding; removing is reached
// by key-in.
int TMBToolAddDelVertex::MatchCommandId(std::uint32_t id, const std::string&) {
    if (id != commandId) return 1;
    addMode = true;
    caption = "Dodaj wierzchołek";
    return 0;
}

int TMBToolAddDelVertex::MatchKeyIn(const std::string& keyin) {
    if (keyin == "add vertex" || keyin == "del vertex") {
        addMode = keyin == "add vertex";
        caption = addMode ? "Dodaj wierzchołek" : "Usuń wierzchołek";
        return 0;
    }
    return 1;
}

int TMBToolAddDelVertex::Restart() {
    SetCursor(crLocate);
    elements.Clear();
    // Show() reads this button to decide whether the other elements at the point are changed too.
    toolopt::Show("modElWiele");
    toolopt::Hide("modVertRownolegleTB");
    toolopt::Hide("modPunktUtworzKopieTB");
    ShowOptionWindows();
    locateActive = true;
    if (TMBFile* f = GetF()) {
        SetLineLocateTypes(f, true, false);
        GetLocate(f).setTypesSearch(MBK_CURVE, true);
        GetLocate(f).restart(view);
    }
    return 0;
}

void TMBToolAddDelVertex::Reset() { CallStart(); }

void TMBToolAddDelVertex::Show() {
    // Cleared before any test, so an early return leaves nothing for Generate to move.
    elements.Clear();
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    const auto* e = dynamic_cast<const TMBLineElement*>(loc.GetElement());
    if (!e) return;
    const DPoint2d lp = loc.hitPoint.xy();
    DPoint2d sp;
    // A miss returns before the cursor and locateActive change, so identifying simply goes on.
    if (!e->Snap(lp, 2, loc.Tolerance(view), &sp)) return;
    SetCursor(crPoint);
    locateActive = false;  // the next data point writes
    const bool wiele = toolopt::Down("modElWiele");
    const int kind = e->Gettype();
    const DPoint2dVector& pts = e->Points();
    int k = loc.segment;
    const int n = static_cast<int>(pts.size());
    auto at = [&](int i) { return pts[static_cast<std::size_t>(i)]; };
    if (addMode) {
        if (IsPlainLineKind(kind) || kind == MBK_CURVE) {
            matchMode = 2;
            // For a curve the located segment number must first be turned into an index into its
            // points; the range check comes after that.
            if (kind == MBK_CURVE) k = static_cast<const TMBCurveElement*>(e)->seg2kierp(k);
            // Locating is already off here, so a return leaves the list empty: the preview shows
            // nothing and the next data point starts the tool over.
            if (k < 0 || k + 1 >= n) return;
            const DPoint2d p = at(k + 1), q = at(k);
            // The two ends of the hit segment are what the other elements at the point are matched
            // by. A curve is always changed alone, whatever the button says.
            if (wiele && kind != MBK_CURVE) elements.AddMatchingHits(ElementsAt(loc, lp, view), 2, &p, &q, &lp);
            else elements.AddMatchingFpos(loc.GetFpos(), f, 2, &p, &q, &lp);
        } else if (kind == MBK_LINEJEZ) {
            elements.AddHit(ChosenHit(loc), 0, 2, lp);
        }
    } else {
        // A line of two points has none to spare.
        if (n <= 2) return;
        if (IsPlainLineKind(kind)) {
            if (k < 0 || k + 1 >= n) return;
            // Takes the nearer end of the segment; at equal distances the first one, k, stays.
            const int i = Dist(lp, at(k + 1)) < Dist(lp, at(k)) ? k + 1 : k;
            // An inner vertex is matched by its two neighbours, an end vertex has only one and
            // passes nulls. With n = 5, vertex 2 goes with points 3 and 1, while vertex 4 passes
            // none, as at(5) would be out of range.
            const bool end = i == 0 || i >= n - 1;
            const DPoint2d p = end ? DPoint2d{} : at(i + 1), q = end ? DPoint2d{} : at(i - 1);
            const DPoint2d* pp = end ? nullptr : &p;
            const DPoint2d* qq = end ? nullptr : &q;
            if (wiele) elements.AddMatchingHits(ElementsAt(loc, sp, view), 4, pp, qq, &sp);
            else elements.AddMatchingFpos(loc.GetFpos(), f, 4, pp, qq, &sp);
        } else if (kind == MBK_CURVE) {
            // A curve needs at least 7 points to lose a vertex, where a plain line needs 3.
            if (n < 7) return;
            elements.AddHit(ChosenHit(loc), 0, 4, lp);
        } else {
            elements.AddHit(ChosenHit(loc), 0, 4, lp);
        }
    }
    elements.RefreshList();
}

void TMBToolAddDelVertex::Generate(DPoint3d* p, int mode) {
    if (elements.Empty()) return;
    // When removing, the pointer's position plays no part; the elements are drawn just as Show()
    // prepared them.
    if (addMode) {
        DPoint3d q(p->x, p->y, 0);
        elements.MovePointAll(q, false);
    }
    elements.DrawWorking(view, mode, true);
}

// The stored elements are drawn first, while they still have their old shape. Generate then brings
// the working ones to the final point, and only after that are they written.
void TMBToolAddDelVertex::DataPoint(DPoint3d* p) {
    elements.DrawStored(view, 1, true);
    Generate(p, 0);
    elements.WriteBack(view, true, addMode);
    if (addMode) RefreshPointAt(p->xy(), GetF(), view);
    CallStart();
}

TMBToolAddModFence::TMBToolAddModFence(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolAddModFence", form);
    flagByte = 1;
    modeWord = 1;
}

int TMBToolAddModFence::Restart() {
    elements.Clear();
    TMBFile* f = GetF();
    if (f) GetLocate(f).restart(view);
    // A fence without points counts as no fence: the tool gives way to the default command and
    // returns 1.
    if (!f || !f->GetFence() || f->GetFence()->GetnumPoints() == 0) {
        InfoBox("Brak ogrodzenia w rysunku !", "Modyfikacja ogrodzenia");
        StartDefaultCommand();
        return 1;
    }
    SetCursor(crLocate);
    // Sets the handlers for the first click again, since OnFenceFirstPoint replaces them. Until
    // that click the dynamics do nothing because the list is empty.
    OnDataPoint = [this](DPoint3d* p) { OnFenceFirstPoint(p); };
    OnDynamics = [this](DPoint3d* p, int m) { OnFenceDynamics(p, m); };
    Redraw(view, 0);
    locateActive = false;
    return 0;
}

void TMBToolAddModFence::Redraw(TVFrm* v, int status) {
    if (status != 0) return;
    if (TMBFile* f = GetF(); f && f->GetFence()) f->GetFence()->DrawFence(v);
}

void TMBToolAddModFence::OnFenceFirstPoint(DPoint3d* p) {
    elements.Clear();
    TMBFile* f = GetF();
    const TMBLineElement* fence = f ? f->GetFence() : nullptr;
    if (!fence) return;
    DPoint2d foot;
    int k = -1;
    // k stays -1 unless a segment is found; after a miss the tool keeps waiting for its first
    // point.
    if (!fence->Snap(p->xy(), 1, GetLocate(f).Tolerance(view), &foot, &k) || k < 0) return;
    fence->DrawFence2Buff(view, 1);
    auto* m = new TModPMBElement(fence, f);
    const DPoint2dVector& pts = fence->Points();
    const DPoint2d a = pts[static_cast<std::size_t>(k)], b = pts[static_cast<std::size_t>(k + 1)];
    const double len = Dist(a, b), d = Dist(a, foot);
    // Near an end of the segment the existing vertex is moved, otherwise a new one is inserted. On
    // a segment 10 long, a foot at 1 takes vertex k, one at 9 takes k + 1, and one at 5 inserts;
    // exactly 2 or 8 inserts as well.
    if (d < 0.2 * len || d > 0.8 * len) {
        const int i = d < 0.2 * len ? k : k + 1;
        const int segs = fence->segmentCount();
        if (i == 0 || i == segs) {
            // The first and the last point of the closed fence are the same corner, so they have
            // to move together. With four sides these are points 0 and 4.
            m->vertices = {0, segs};
        } else {
            m->vertices = {i};
        }
        m->vertex = i;
        elements.Add(m);
    } else {
        elements.AddMatching(m, f, 2, &b, &a, &foot);
    }
    SetCursor(crPoint);
    OnDynamics = [this](DPoint3d* q, int mode) { OnFenceDynamics(q, mode); };
    OnDataPoint = [this](DPoint3d* q) { OnFenceFinish(q); };
}

void TMBToolAddModFence::OnFenceDynamics(DPoint3d* p, int mode) {
    if (elements.Empty()) return;
    DPoint3d q(p->x, p->y, 0);
    elements.MovePointAll(q, false);
    elements.DrawWorking(view, mode, true);
}

void TMBToolAddModFence::OnFenceFinish(DPoint3d* p) {
    TMBFile* f = GetF();
    if (!f) return;
    if (!elements.Empty()) {
        // Moves the vertex to the clicked point itself, so the points read next don't come from
        // the last pointer movement.
        OnFenceDynamics(p, 0);
        DPoint2dVector pts = elements[0]->points();
        // The fence is stored closed, so an open line gets its first point again at the end.
        if (!pts.closed()) pts.add(pts.front());
        f->SetFence(pts);
        f->DrawFence(view);
        FenceChangedNotify(f);
    }
    elements.Clear();
    // Goes back to waiting for a first click, so another vertex can be taken at once.
    Restart();
}
