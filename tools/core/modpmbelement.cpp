/*
 * Collects elements hit at a point, lets them be edited together as working copies and then stores
 * them. The adding methods wrap each hit in a TModPMBElement, which normally owns a clone, and
 * choose the vertices that will move. MovePointAll changes the clones, DrawStored and DrawWorking
 * show the old and the new shapes, and WriteBack passes the clones to the drawing. Until then the
 * drawing's own elements stay unchanged, so an angle-keeping move can restart from them. Entries
 * that are not active are neither moved nor written.
 */
#include "tools/core/modpmbelement.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <cmath>

#include "vqshared/host_binding.h"
#include "vqad/model/mb_arc.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "numerix/numerix.h"
#include "resbank/rsc_abstract.h"
#include "vcl/toolbar97.h"
#include "vqad/tools/locate.h"
#include "vqad/tools/tool.h"
#include "vqad/views/flush.h"
#include "vqad/exports/vqad_point_queries.h"
#include "vqad/exports/vqad_transform.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/object_codes.h"
#include "tools/core/tools_window.h"
#include "tools/core/plugin_windows.h"

namespace {

double Dist(const DPoint2d& a, const DPoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Borrows el: no clone is made and the destructor leaves it alone. Without a drawing, WriteBack
// does nothing for such an entry.
TModPMBElement::TModPMBElement(TMBElement* el) { Assign(el, nullptr, false); }

TModPMBElement::TModPMBElement(const TMBElement* el, TMBFile* d) {
    // Dropping const is harmless because copy is true: the source is only cloned and asked for its
    // position.
    Assign(const_cast<TMBElement*>(el), d, true);
}

// A missing drawing or an unknown position leaves the entry without an element, which Refused
// later turns away.
TModPMBElement::TModPMBElement(filefposTYP pos, TMBFile* d) { Assign(d ? d->getElement(pos) : nullptr, d, true); }

TModPMBElement::~TModPMBElement() { Release(); }

// Puts each field back to its starting value, so Assign can fill the same entry again. A borrowed
// element is not deleted.
void TModPMBElement::Release() {
    if (ownsElement) delete element;
    element = nullptr;
    vertices.clear();
    moveDescriptions = true;
    descriptions.clear();
    vertex = -1;
    active = true;
    ownsElement = true;
    fixed = false;
    fpos = 0;
    drawing = nullptr;
}

void TModPMBElement::Assign(TMBElement* el, TMBFile* d, bool copy) {
    Release();
    if (!el) return;
    element = copy ? el->Clone() : el;
    ownsElement = copy;
    // Read from the source, so the entry keeps the position of the stored element it will replace.
    fpos = el->GetFpos();
    drawing = d;
    CollectDescriptions();
}

void TModPMBElement::CollectDescriptions() {
    descriptions.clear();
    if (!element) return;
    // A text is moved by its own origin, so no descriptions follow it.
    if (element->Gettype() == MBK_TEXT) moveDescriptions = false;
    if (!moveDescriptions || !element->Hasmzatryb()) return;
    // A line has no reference point until vertex is set, so the call from Assign gathers nothing
    // for lines; AddMatching calls again once it has set vertex.
    if (const DPoint2d* ref = ReferencePoint()) FillTDPoint2dDiffV(element, descriptions, *ref);
}

DPoint2dVector& TModPMBElement::points() {
    // Two-point elements are refused too, although they have Points(); code that handles them
    // casts for itself.
    if (!element || !IsLineOrCurveKind(element->Gettype())) VQadThrow("TModPMBElement::points() - niewłaściwy typ elementu !");
    return static_cast<TMBLineElement*>(element)->Points();
}

// The result points into the element itself, so writing through it moves the element. Adding or
// deleting vertices, or releasing the element, makes it invalid. For lines it is null unless
// vertex is a valid index.
DPoint2d* TModPMBElement::ReferencePoint() {
    if (!element) return nullptr;
    const int kind = element->Gettype();
    if (IsLineOrCurveKind(kind)) {
        DPoint2dVector& pts = static_cast<TMBLineElement*>(element)->Points();
        return vertex >= 0 && vertex < static_cast<int>(pts.size()) ? &pts[static_cast<std::size_t>(vertex)] : nullptr;
    }
    switch (kind) {
        case MBK_SYMBOL:
        case MBK_PUNKT:
        case MBK_CELL:
            return &static_cast<TMBCellElement*>(element)->origin;
        case MBK_TEXT:
            return &static_cast<TMBTextElement*>(element)->origin;
        case MBK_ELLIPSE:
            return &static_cast<TMBEllipseElement*>(element)->centre;
        case MBK_TWOPOINT: {
            DPoint2dVector& pts = static_cast<TMBLineElement*>(element)->Points();
            if (pts.size() < 2) return nullptr;
            // Any vertex other than 0, including the unset -1, means the second end.
            return vertex != 0 ? &pts[1] : &pts[0];
        }
        default:
            return nullptr;
    }
}

DPoint2d TModPMBElement::CenterPoint() {
    if (element && IsLineOrCurveKind(element->Gettype())) {
        // The middle of the bounding range, not a centre of mass: x from 10 to 20 gives 15. For a
        // bent line it may lie off the line.
        const MBRange& r = element->GetRange();
        return {r.xlow + (r.xhigh - r.xlow) * 0.5, r.ylow + (r.yhigh - r.ylow) * 0.5};
    }
    const DPoint2d* ref = ReferencePoint();
    return ref ? *ref : DPoint2d{};
}

const TMBElement* TModPMBElement::Stored() const { return drawing && fpos ? drawing->getElement(fpos) : nullptr; }

bool TModPMBElement::MovePoint(DPoint3d& point, bool keepAngles) {
    point.z = 0;
    // Rounds the caller's own point, so the later entries of MovePointAll and the caller work with
    // the same rounded position.
    roundDPoint2d(point);
    if (!element) return false;
    const int kind = element->Gettype();
    if (IsLineOrCurveKind(kind)) {
        if (keepAngles && IsPlainLineKind(kind)) {
            // Each angle-keeping move starts from the stored vertices; otherwise repeated moves
            // during a drag would build on each other's rounded results.
            if (const auto* stored = dynamic_cast<const TMBLineElement*>(Stored()))
                static_cast<TMBLineElement*>(element)->Points() = stored->Points();
            if (vertex < 0 && vertices.empty()) return false;
            MoveKeepingAngles(point.xy());
        } else {
            if (vertices.empty()) return false;
            DPoint2dVector& pts = points();
            // The listed vertices all land on the same point, which keeps the two halves of a
            // split segment joined.
            for (const int i : vertices)
                if (i >= 0 && i < static_cast<int>(pts.size())) pts[static_cast<std::size_t>(i)] = point.xy();
        }
    } else if (DPoint2d* ref = ReferencePoint()) {
        *ref = point.xy();
    }
    // The reference point has moved by now, so adding the kept offset carries the description
    // along: offset (2, -1) with the reference at (10, 20) gives (12, 19).
    if (moveDescriptions)
        if (const DPoint2d* ref = ReferencePoint())
            for (const TDPoint2dDiff& d : descriptions)
                if (d.p) *d.p = {ref->x + d.dx, ref->y + d.dy};
    return true;
}

// Moves one vertex to q and slides each neighbour along its own next edge, so the edges at the
// moved vertex keep their direction. In the closed square (0,0) (10,0) (10,10) (0,10), moving the
// first vertex to (2,1) takes its neighbours to (10,1) and (2,10), while (10,10) stays.
void TModPMBElement::MoveKeepingAngles(const DPoint2d& q) {
    DPoint2dVector& pts = points();
    const bool closed = element->IsClosed();
    const int n = static_cast<int>(pts.size());
    int s = -1;
    if (ReferencePoint()) {
        s = vertex;
    } else if (!vertices.empty()) {
        s = vertices.front();
        // The last vertex of a closed line repeats the first, so it is handled as index 0.
        if (closed && s == n - 1) s = 0;
    }
    if (s < 0 || s >= n) return;
    // Each chain holds the moved vertex, its neighbour and the one beyond, wrapping round a closed
    // line without its closing copy. With five stored vertices, s = 3 gives fwd 3, 0, 1 and s = 0
    // gives back 0, 3, 2.
    std::vector<int> fwd, back;
    for (int i = s; i < n - (closed ? 1 : 0) && fwd.size() < 3; ++i) fwd.push_back(i);
    if (closed)
        for (int i = 0; fwd.size() < 3 && i < s; ++i) fwd.push_back(i);
    for (int i = s; i >= 0 && back.size() < 3; --i) back.push_back(i);
    if (closed)
        for (int i = n - 2; back.size() < 3 && i > s; --i) back.push_back(i);
    // The second chain must compute from the old positions, which the first has partly overwritten
    // by then.
    const DPoint2dVector before = pts;
    for (const std::vector<int>* chain : {&fwd, &back}) {
        // At the end of an open line one direction has no neighbour.
        if (chain->size() < 2) continue;
        const DPoint2d p0 = before[static_cast<std::size_t>((*chain)[0])];
        const DPoint2d p1 = before[static_cast<std::size_t>((*chain)[1])];
        // Without a third vertex the neighbour slides at right angles to its edge. From p0 (0,0)
        // and p1 (10,0) comes p2 (10,-10); moving p0 to (0,3) then puts p1 at (10,3).
        DPoint2d p2 = chain->size() > 2 ? before[static_cast<std::size_t>((*chain)[2])]
                                        : DPoint2d{p1.x + (p1.y - p0.y), p1.y - (p1.x - p0.x)};
        const DPoint2d d = p1 - p0;
        DPoint2d moved = p1;
        // Parallel lines (three collinear vertices) leave the neighbour where it was.
        if (dpmTwoLineIntersect(q, q + d, p1, p2, &moved)) roundDPoint2d(moved);
        else moved = p1;
        pts[static_cast<std::size_t>((*chain)[0])] = q;
        pts[static_cast<std::size_t>((*chain)[1])] = moved;
        // The closing copy has to follow vertex 0, or the ring would open.
        if (closed && ((*chain)[0] == 0 || (*chain)[1] == 0)) pts.back() = pts.front();
    }
}

void TModPMBElement::WriteBack(TVFrm* view, bool splitParcels) {
    if (!element || !drawing) return;
    if (element->Gettype() == MBK_PUNKT) {
        std::vector<TMBElement*> found;
        // A point moved onto a different stored point is merged into it: its own stored element is
        // deleted and the entry is emptied, so code running afterwards must allow for a null
        // element. If the search also finds the point itself, it is stored in the normal way.
        if (const DPoint2d* ref = ReferencePoint(); ref && ZnajdzPunktyWPunkcie(&found, *ref, true, drawing) > 0) {
            bool self = false;
            for (const TMBElement* e : found) self = self || e->GetFpos() == fpos;
            if (!self) {
                drawing->delElement(fpos, true, view);
                element->Draw2Buff(view, 1);
                Release();
                return;
            }
        }
    }
    const int type = element->Getobiekt_typid();
    if (splitParcels && (type == objtype::kParcel || type == objtype::kContour) && IsPlainLineKind(element->Gettype())) {
        // The clone is handed over for good; the entry keeps its own element.
        SplitIntoSegments(static_cast<TMBLineElement*>(element->Clone()), fpos, drawing);
        return;
    }
    drawing->updateNarzedzieElement(fpos, element, true, view);
}

// Takes ownership of line. The first segment stays at pos and each further one becomes a new
// element, so three segments give two additions and one shortened original.
void TModPMBElement::SplitIntoSegments(TMBLineElement* line, filefposTYP pos, TMBFile* drawing) {
    if (!line || !drawing) {
        delete line;
        return;
    }
    const DPoint2dVector& pts = line->Points();
    // A single segment cannot remain a shape or a chain, so anything but a segment-coded line
    // becomes a line string.
    const std::uint8_t kind = line->Gettype() == MBK_LINEJEZ ? MBK_LINEJEZ : MBK_LINESTRING;
    for (int i = 1; i < line->segmentCount(); ++i) {
        DPoint2d a, b;
        if (!line->segment(i, a, b)) continue;
        auto* piece = static_cast<TMBLineElement*>(line->Clone());
        piece->clear();
        piece->Settype(kind);
        piece->Deletemzatryb();
        piece->Assignmzatryb(line->Getmzatryb());
        piece->add(a);
        piece->add(b);
        piece->ClearIdentity();
        piece->Refresh();
        // A refused piece still belongs to this function and has to be freed.
        if (!drawing->addElement(piece, nullptr, false)) delete piece;
    }
    if (line->IsSegmentCoded()) {
        while (line->segmentCount() > 1) line->delSegment(1, line->segmentCount() - 1);
    } else {
        // Copied out first, because pts refers to the very vertices that Assignp replaces.
        DPoint2dVector first(pts.begin(), pts.begin() + std::min<std::size_t>(2, pts.size()));
        line->Assignp(first);
    }
    line->Settype(kind);
    line->Refresh();
    if (!drawing->updateElement(pos, line, false)) delete line;
}

TModPMBElementVec::~TModPMBElementVec() { items_.clear(); }

void TModPMBElementVec::Clear() {
    items_.clear();
    RefreshList();
}

// The vector takes ownership of m and deletes it with the entry.
void TModPMBElementVec::Add(TModPMBElement* m) { items_.emplace_back(m); }

// Records a position alone, without an element or a drawing. FindByFpos finds such an entry, while
// moving, drawing, writing and the list pass over it.
void TModPMBElementVec::Add(filefposTYP position) {
    auto m = std::make_unique<TModPMBElement>(nullptr);
    m->fpos = position;
    items_.push_back(std::move(m));
}

bool TModPMBElementVec::Refused(const TModPMBElement& m) {
    if (!m.element) return true;
    // The header bit counts only while the drawing's IsDoModyfikacji holds; an entry without a
    // drawing is not refused for it.
    return m.drawing && m.drawing->IsDoModyfikacji() && (m.element->hdr6 & 0x10) != 0;
}

// Adds one hit and prepares it for the mode: 4 removes the hit vertex or segment, 2 splits a
// segment-coded line at the point, and other cases select the vertex to move. Each early return
// also frees the clone held by m.
bool TModPMBElementVec::AddHit(const TLocate& locate, int hitIndex, int mode, const DPoint2d& point) {
    if (hitIndex < 0 || hitIndex >= static_cast<int>(locate.hits.size())) return false;
    const TLocateHit& hit = locate.hits[static_cast<std::size_t>(hitIndex)];
    // A hit's own file takes precedence over the file of the search.
    TMBFile* d = hit.file ? hit.file : locate.file;
    auto m = std::make_unique<TModPMBElement>(hit.fpos, d);
    if (Refused(*m)) return false;
    const int kind = m->element->Gettype();
    const int s = hit.segment;
    if (IsLineOrCurveKind(kind)) {
        auto* line = static_cast<TMBLineElement*>(m->element);
        DPoint2d a, b;
        if (mode == 4) {
            if (kind == MBK_CURVE) {
                const int k = static_cast<TMBCurveElement*>(line)->seg2kierp(s);
                if (k >= 0) line->Points().del(static_cast<std::size_t>(k));
            } else {
                // No vertex is recorded after a deletion, so a plain MovePoint leaves the element
                // as it is.
                line->delSegment(s, 1);
            }
        } else if (mode == 2 && line->IsSegmentCoded()) {
            if (!line->segment(s, a, b)) return false;
            // Segment s of a coded line occupies vertices 2s and 2s + 1. Splitting segment 0 of
            // two ends it at the point (index 1) and appends the rest as vertices 4 and 5; indices
            // 1 and 4 are recorded so that both halves move together.
            const std::size_t e = static_cast<std::size_t>(2 * s + 1);
            line->Points()[e] = point;
            m->vertices.push_back(static_cast<int>(e));
            const DPoint2d seg[2] = {point, b};
            line->addSegment(seg, line->segwar(s));
            m->vertices.push_back(line->GetnumPoints() - 2);
        } else if (kind == MBK_CURVE) {
            const int k = static_cast<TMBCurveElement*>(line)->seg2kierp(s);
            if (k < 0) return false;
            m->vertices.push_back(k);
        } else {
            if (!line->segment(s, a, b)) return false;
            // Picks the nearer end; at equal distance the start wins.
            const int e = Dist(point, b) < Dist(point, a) ? 1 : 0;
            // Only an element with a vertex at the point shares it; one passing nearby keeps its shape.
            if (!dpmRowneExEPSILGet(e ? b : a, point)) return false;
            // For s = 3 and the far end this is vertex 7 in a segment-coded line and vertex 4 in
            // one with shared vertices.
            m->vertices.push_back(line->IsSegmentCoded() ? 2 * s + e : s + e);
        }
    } else if (kind == MBK_TWOPOINT) {
        const DPoint2dVector& pts = static_cast<TMBLineElement*>(m->element)->Points();
        if (pts.size() < 2) return false;
        // At equal distance the second end wins. The point is not required to coincide with either
        // end.
        m->vertex = Dist(point, pts[1]) <= Dist(point, pts[0]) ? 1 : 0;
        m->vertices.push_back(m->vertex);
    } else {
        const DPoint2d* ref = m->ReferencePoint();
        if (!ref || !dpmRowneExEPSILGet(*ref, point)) return false;
        m->vertex = 0;
        m->vertices.push_back(0);
    }
    m->CollectDescriptions();
    items_.push_back(std::move(m));
    return true;
}

int TModPMBElementVec::AddFromHits(const TLocate& locate, const DPoint2d& point, int mode) {
    for (int i = 0; i < static_cast<int>(locate.hits.size()); ++i) AddHit(locate, i, mode, point);
    RefreshList();
    // The size of the whole collection, including entries from before this call.
    return static_cast<int>(items_.size());
}

// Owns candidate from the first line on, so a refusal deletes it. Without p and q it looks for a
// vertex at point; with both it looks for the edge between them, in either direction, and inserts
// point there, or in mode 4 deletes the vertex that lies between them.
bool TModPMBElementVec::AddMatching(TModPMBElement* candidate, TMBFile* /*drawing*/, int mode, const DPoint2d* p,
                                    const DPoint2d* q, const DPoint2d* point) {
    std::unique_ptr<TModPMBElement> m(candidate);
    if (!m || Refused(*m) || !point) return false;
    const int kind = m->element->Gettype();
    if (IsLineOrCurveKind(kind)) {
        DPoint2dVector& pts = m->points();
        const bool coded = static_cast<TMBLineElement*>(m->element)->IsSegmentCoded();
        const int n = static_cast<int>(pts.size());
        auto at = [&](int i) { return pts[static_cast<std::size_t>(i)]; };
        int found = -1;
        // Stops at the first match, so n is not used again once an insertion or deletion has
        // changed the size. Given p and q, a segment-coded line finds no match and is refused.
        for (int i = 0; i < n && found < 0; ++i) {
            if (!p || !q) {
                if (dpmRowneExEPSILGet(at(i), *point)) {
                    found = i;
                    if (mode == 4) pts.del(static_cast<std::size_t>(i));
                }
            } else if (!coded) {
                if (mode == 4) {
                    // Only an inner vertex qualifies, since both neighbours have to be checked.
                    if (i >= 1 && i < n - 1 && n >= 3 && dpmRowneExEPSILGet(at(i), *point) &&
                        ((dpmRowneExEPSILGet(at(i - 1), *q) && dpmRowneExEPSILGet(at(i + 1), *p)) ||
                         (dpmRowneExEPSILGet(at(i - 1), *p) && dpmRowneExEPSILGet(at(i + 1), *q)))) {
                        found = i;
                        pts.del(static_cast<std::size_t>(i));
                    }
                } else if (i < n - 1 && ((dpmRowneExEPSILGet(at(i), *p) && dpmRowneExEPSILGet(at(i + 1), *q)) ||
                                         (dpmRowneExEPSILGet(at(i), *q) && dpmRowneExEPSILGet(at(i + 1), *p)))) {
                    // For an edge from vertex 2 to 3 in a line of five, mode 2 inserts at index 3,
                    // between them, mode 3 appends at index 5, and other modes insert at index 2,
                    // before the edge.
                    int k = i;
                    if (mode == 2) k = i + 1;
                    if (mode == 3) k = n;
                    pts.insert(pts.begin() + k, *point);
                    found = mode == 3 ? n : k;
                }
            }
        }
        if (found < 0) return false;
        // Set before CollectDescriptions below, which measures from this vertex.
        m->vertex = found;
        if (mode != 4) m->vertices.push_back(found);
    } else if (kind == MBK_TWOPOINT) {
        const DPoint2dVector& pts = static_cast<TMBLineElement*>(m->element)->Points();
        if (pts.size() < 2) return false;
        m->vertex = Dist(*point, pts[1]) <= Dist(*point, pts[0]) ? 1 : 0;
        m->vertices.push_back(m->vertex);
    } else {
        m->vertex = 0;
        // Unlike in AddHit, the reference point only has to exist; it is not compared with point.
        if (!m->ReferencePoint()) return false;
        m->vertices.push_back(0);
    }
    m->CollectDescriptions();
    items_.push_back(std::move(m));
    return true;
}

bool TModPMBElementVec::AddMatchingFpos(filefposTYP pos, TMBFile* drawing, int mode, const DPoint2d* p,
                                        const DPoint2d* q, const DPoint2d* point) {
    // AddMatching deletes the new entry if it does not keep it, also when pos yields no element.
    return AddMatching(new TModPMBElement(pos, drawing), drawing, mode, p, q, point);
}

int TModPMBElementVec::AddMatchingHits(const TLocate& locate, int mode, const DPoint2d* p, const DPoint2d* q,
                                       const DPoint2d* point) {
    for (const TLocateHit& hit : locate.hits) {
        TMBFile* d = hit.file ? hit.file : locate.file;
        AddMatchingFpos(hit.fpos, d, mode, p, q, point);
    }
    RefreshList();
    return static_cast<int>(items_.size());
}

void TModPMBElementVec::MovePointAll(DPoint3d& point, bool keepAngles) {
    // MovePoint returns false for an entry without an element, so Refresh is not reached with a
    // null one.
    for (const auto& m : items_)
        if (m->active && m->MovePoint(point, keepAngles)) m->element->Refresh(nullptr, 0);
}

void TModPMBElementVec::DrawStored(TVFrm* view, int drawMode, bool finish) const {
    // Reads the elements from the drawing, so before WriteBack this shows the shapes as they were
    // before the edit.
    for (const auto& m : items_)
        if (m->active && m->drawing)
            if (const TMBElement* s = m->drawing->getElement(m->fpos)) s->Draw2Buff(view, drawMode, false, nullptr, 0);
    VQadImmedFinish(finish, drawMode);
}

void TModPMBElementVec::DrawWorking(TVFrm* view, int drawMode, bool finish) const {
    for (const auto& m : items_) {
        const TMBElement* e = m->element;
        // An inactive entry is shown as stored, since its working copy will not be written.
        if (!m->active && m->drawing) e = m->drawing->getElement(m->fpos);
        if (e) e->Draw2Buff(view, drawMode, false, nullptr, 0);
    }
    VQadImmedFinish(finish, drawMode);
}

void TModPMBElementVec::WriteBack(TVFrm* view, bool clearAfter, bool splitParcels) {
    for (const auto& m : items_)
        if (m->active) m->WriteBack(view, splitParcels);
    glFlushFinish();
    if (clearAfter) Clear();
}

// Returns the first entry with this position, still owned by the vector, so the pointer ends with
// the entry.
TModPMBElement* TModPMBElementVec::FindByFpos(filefposTYP pos) const {
    for (const auto& m : items_)
        if (m->fpos == pos) return m.get();
    return nullptr;
}

void TModPMBElementVec::RefreshList() {
    if (!ToolsWindow()) return;
    // In list mode 2 the list is left as it is.
    if (TVQadIntf* intf = BindVQadIntf(); intf && intf->GetListMode() == 2) return;
    vcl::TCustomToolWindow97* window = ToolsWindow()->Bar("WieleListTW");
    auto* list = window ? window->findChild<QListWidget*>(QStringLiteral("WieleChLB")) : nullptr;
    if (!list) return;
    const QSignalBlocker quiet(list);  // rows being built are no user's checks
    list->clear();
    for (const auto& m : items_) {
        QString text;
        const TMBElement* e = m->element;
        if (!e) continue;
        if (const std::uint16_t type = e->Getobiekt_typid()) {
            // Without rscLib the row shows the type number with an empty name.
            const std::string name = rscLib ? rscLib->GetObjectTypeName(type) : std::string();
            text = QStringLiteral("[%1] %2").arg(type).arg(QString::fromStdString(name));
        } else {
            // Type 0 is listed by its layer name instead, which stays empty without a drawing.
            const std::string war = m->drawing ? m->drawing->WarImport().getWarNazwa(e->warstwa) : std::string();
            text = QStringLiteral("Warstwa IMP ") + QString::fromStdString(war);
        }
        if (e->Gettype() == MBK_TEXT)
            text += QLatin1Char('\t') + QString::fromStdString(static_cast<const TMBTextElement*>(e)->text);
        auto* item = new QListWidgetItem(text, list);
        // The row holds a bare pointer to its entry, so rows must be rebuilt when entries go. Add,
        // AddHit and AddMatching do not do this themselves; Clear and the methods that take a
        // whole TLocate do.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(m.get())));
        // A fixed entry gets a disabled row that shows as checked, whatever its active flag says.
        item->setFlags(m->fixed ? (item->flags() & ~Qt::ItemIsEnabled) | Qt::ItemIsUserCheckable
                                : item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m->active || m->fixed ? Qt::Checked : Qt::Unchecked);
    }
    window->setVisible(!items_.empty());
    // Stores this vector's address as the owner of the rows, or 0 when there are none. It must not
    // be used after the vector is gone.
    list->setProperty("Tag", QVariant::fromValue(items_.empty() ? quintptr{0} : reinterpret_cast<quintptr>(this)));
}
