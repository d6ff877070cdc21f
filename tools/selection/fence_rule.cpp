/*
 * Turns a vertex list into a ring of edges once, in the constructor, and then answers geometric
 * questions from that fixed state. ShapeCandidates lets the scanner narrow the drawing to the
 * shape's range and passes each hit to Takes, which sends line-like elements to TakesLine and
 * tests the others by their reference point with Contains. Both paths find the edges to look at
 * through BandOf, which needs a non-empty shape, so the public tests check Empty first.
 */
#include "tools/selection/fence_rule.h"

#include <algorithm>
#include <cmath>

#include "tools/core/element_kinds.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_line.h"
#include "vqad/scan/scanner.h"
#include "tools/core/scanners.h"

namespace vqsel {

namespace {

// Twice the signed area of the triangle a, b, p: positive when p lies left of the direction a to
// b, zero when the three are collinear. For a (0,0), b (4,0), p (1,2) it is 4*2 - 0*1 = 8.
double Orient(const DPoint2d& a, const DPoint2d& b, const DPoint2d& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// p on the segment a-b, given that the three are collinear.
bool WithinBox(const DPoint2d& a, const DPoint2d& b, const DPoint2d& p) {
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

bool OnSegment(const DPoint2d& a, const DPoint2d& b, const DPoint2d& p) {
    // The comparison with zero is exact, without a tolerance. If a equals b, Orient is zero for
    // every finite p and the box test alone leaves just that one point.
    return Orient(a, b, p) == 0.0 && WithinBox(a, b, p);
}

// Closed segments meet (touching and overlapping count).
bool SegmentsMeet(const DPoint2d& p1, const DPoint2d& p2, const DPoint2d& q1, const DPoint2d& q2) {
    const double d1 = Orient(q1, q2, p1), d2 = Orient(q1, q2, p2);
    const double d3 = Orient(p1, p2, q1), d4 = Orient(p1, p2, q2);
    // A proper crossing: each segment's ends lie strictly on opposite sides of the other. The
    // tests below add an end that touches, and they also serve a segment shrunk to a point.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && WithinBox(q1, q2, p1)) || (d2 == 0 && WithinBox(q1, q2, p2)) ||
           (d3 == 0 && WithinBox(p1, p2, q1)) || (d4 == 0 && WithinBox(p1, p2, q2));
}

}  // namespace

FenceShape::FenceShape(const DPoint2dVector& vertices) {
    std::vector<DPoint2d> ring;
    ring.reserve(vertices.size() + 1);
    for (const DPoint2d& p : vertices)
        if (ring.empty() || !(ring.back() == p)) ring.push_back(p);
    while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    // Repeats in a row and the closing vertex are gone by now, so a square given with five points
    // counts four. Returning here leaves edges_ and bands_ empty, which is what Empty reports.
    if (ring.size() < 3) return;
    ring.push_back(ring.front());
    range_ = MBRange(ring[0]);
    edges_.reserve(ring.size() - 1);
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const DPoint2d& a = ring[i];
        const DPoint2d& b = ring[i + 1];
        edges_.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)});
        range_.RangeUnion(ring[i + 1]);
    }
    const std::size_t count = std::max<std::size_t>(1, edges_.size());
    y0_ = range_.ylow;
    const double h = range_.yhigh - range_.ylow;
    // One band per edge: a shape 10 high with 4 edges gets 4 bands of 2.5. A shape without height
    // gets a single band, which avoids dividing by zero in BandOf.
    bandH_ = h > 0 ? h / static_cast<double>(count) : 1.0;
    bands_.assign(h > 0 ? count : 1, {});
    for (std::uint32_t i = 0; i < edges_.size(); ++i) {
        const Edge& e = edges_[i];
        // An edge is listed in each band it passes through, but just once per band; Contains
        // relies on that, as a repeat would flip its parity twice.
        const std::size_t lo = BandOf(e.ylo), hi = BandOf(e.yhi);
        for (std::size_t b = lo; b <= hi; ++b) bands_[b].push_back(i);
    }
}

std::size_t FenceShape::BandOf(double y) const {
    const double k = std::floor((y - y0_) / bandH_);
    // Heights below the shape, and NaN, fall into band 0. The cap at 1e15 comes before the cast
    // because converting a double too large for the integer type is undefined; the top edge, where
    // k equals the band count, is pulled into the last band.
    if (!(k > 0)) return 0;
    return std::min(bands_.size() - 1, static_cast<std::size_t>(std::min(k, 1e15)));
}

bool FenceShape::Contains(const DPoint2d& p) const {
    if (Empty() || !range_.cmpPktIn(p)) return false;
    bool inside = false;
    // Casts a ray to the right and counts crossings; an odd count means inside. One band is
    // enough, since every edge reaching the point's height is listed there.
    for (const std::uint32_t i : bands_[BandOf(p.y)]) {
        const Edge& e = edges_[i];
        // Edges beside the point's height, or wholly left of it, neither hold nor cross.
        if (p.y < e.ylo || p.y > e.yhi || p.x > e.xhi) continue;
        if (p.x < e.xlo) {
            // Wholly right of the point, so a change of side is a crossing without computing
            // where. The strict comparison on both ends counts a vertex shared by a rising pair of
            // edges once and a horizontal edge not at all.
            if ((e.a.y > p.y) != (e.b.y > p.y)) inside = !inside;
            continue;
        }
        if (OnSegment(e.a, e.b, p)) return true;
        if ((e.a.y > p.y) != (e.b.y > p.y)) {
            // The divisor cannot be zero, as the ends lie on different sides of p.y. For an edge
            // (4,0) to (8,10) and p (5,5), x is 6, so the ray crosses it.
            const double x = e.a.x + (p.y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

bool FenceShape::SegmentMeetsEdges(const DPoint2d& p, const DPoint2d& q) const {
    const MBRange box(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
    if (!box.intersects(range_)) return false;
    const std::size_t lo = BandOf(box.ylow), hi = BandOf(box.yhigh);
    // An edge may come up in several bands; testing it twice does no harm because the first
    // meeting ends the search.
    for (std::size_t b = lo; b <= hi; ++b)
        for (const std::uint32_t i : bands_[b]) {
            const Edge& e = edges_[i];
            if (e.xhi < box.xlow || e.xlo > box.xhigh || e.yhi < box.ylow || e.ylo > box.yhigh) continue;
            if (SegmentsMeet(p, q, e.a, e.b)) return true;
        }
    return false;
}

bool FenceShape::CrossesBoundary(const DPoint2d* pts, std::size_t n) const {
    if (Empty() || n == 0) return false;
    if (n == 1) return SegmentMeetsEdges(pts[0], pts[0]);
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (SegmentMeetsEdges(pts[i], pts[i + 1])) return true;
    return false;
}

bool FenceShape::TakesLine(const DPoint2d* pts, std::size_t n) const {
    for (std::size_t i = 0; i < n; ++i)
        if (Contains(pts[i])) return true;
    // Needed for a line that passes right through with no vertex inside, such as (-5,5) to (15,5)
    // over a square from 0 to 10.
    return CrossesBoundary(pts, n);
}

bool FenceShape::Takes(const TMBElement& el) const {
    // Lines, segment-coded lines and curves by their vertices.
    if (IsLineOrCurveKind(el.Gettype())) {
        const auto* line = dynamic_cast<const TMBLineElement*>(&el);
        return line && TakesLine(line->Points().data(), line->Points().size());
    }
    DPoint2d p;
    return ReferencePoint(el, p) && Contains(p);
}

bool ReferencePoint(const TMBElement& el, DPoint2d& out) {
    switch (el.Gettype()) {
        case MBK_TEXT: case MBK_LIBCELL: case MBK_CELL: case MBK_SYMBOL: case MBK_PUNKT: case MBK_ELLIPSE:
        case MBK_ARC:
            out = el.Origin();
            return true;
        default:
            return false;
    }
}

std::vector<filefposTYP> ShapeCandidates(const FenceShape& shape) {
    std::vector<filefposTYP> out;
    TVQStaticScanner* scanner = shape.Empty() ? nullptr : NewStaticScanner(1);
    if (!scanner) return out;
    scanner->SetRange(shape.Range(), true);
    scanner->SetOptionFlag(2, true);
    const int found = scanner->Run();
    // A negative count would become a huge size once cast, so it is raised to zero; the loop then
    // does not run.
    out.reserve(static_cast<std::size_t>(std::max(found, 0)));
    for (int i = 0; i < found; ++i)
        if (const TMBElement* el = scanner->GetElement(i); el && shape.Takes(*el))
            out.push_back(scanner->GetPosition(i));
    return out;
}

}  // namespace vqsel
