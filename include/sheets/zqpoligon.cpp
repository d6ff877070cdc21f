/*
 * Decides whether two closed planar rings touch or overlap, within a tolerance. PolygonsTouch
 * tests points of each ring against the other ring first, then compares the edges pair by pair.
 * The steps share the hit counter in the options, and a hit ends the search. SetUp stores the
 * range that the cheap rejections rely on, so it has to run after the vertices change and before
 * any relation test. Only x and y take part; z is ignored.
 */
#include "zqpoligon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Box {
    double xl, yl, xh, yh;
};

Box SegmentBox(const TzqDPoint3d& a, const TzqDPoint3d& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Borders count, and a gap of up to t still passes: with t = 0.11, boxes 0.1 apart overlap.
bool Overlap(const Box& a, const Box& b, double t) {
    return a.xh + t >= b.xl && a.yh + t >= b.yl && a.yl - t <= b.yh && a.xl - t <= b.xh;
}

bool Within(double x, double y, const Box& b, double t) {
    return x >= b.xl - t && x <= b.xh + t && y >= b.yl - t && y <= b.yh + t;
}

double Length(const TzqDPoint3d& a, const TzqDPoint3d& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Distance of a point from the line through a and b (a and b apart).
double LineDistance(const TzqDPoint3d& a, const TzqDPoint3d& b, double x, double y) {
    return std::fabs((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / Length(a, b);
}

// Strictly inside a segment's range along the axes where the range has extent.
bool StrictlyInside(double x, double y, const Box& b) {
    // An axis without extent needs exact equality. For the edge (0,0)-(10,0), the point (5,0) is
    // inside, but (0,0) and (5,0.05) are not.
    const bool inX = b.xh > b.xl ? x > b.xl && x < b.xh : x == b.xl;
    const bool inY = b.yh > b.yl ? y > b.yl && y < b.yh : y == b.yl;
    return inX && inY && (b.xh > b.xl || b.yh > b.yl);
}

bool Collinear(const TzqDPoint3d& a1, const TzqDPoint3d& a2, const TzqDPoint3d& b1, const TzqDPoint3d& b2,
               double t) {
    const Box ab = SegmentBox(a1, a2);
    const Box bb = SegmentBox(b1, b2);
    // Equal boxes are a hit before any length or distance test, so the same edge is found
    // whichever way each ring walks it.
    if (ab.xl == bb.xl && ab.yl == bb.yl && ab.xh == bb.xh && ab.yh == bb.yh) return true;
    const double la = Length(a1, a2);
    if (la < 1.0 && !(Length(a1, b1) <= t && Length(a1, b2) <= t)) return false;
    // LineDistance divides by the first edge's length, so a zero length has to leave here.
    if (la == 0.0 || Length(b1, b2) < 1.0) return false;
    if (LineDistance(a1, a2, b1.x, b1.y) > t || LineDistance(a1, a2, b2.x, b2.y) > t) return false;
    // Either edge lies within the other, or an end of the second falls inside the first.
    // (0,0)-(10,0) and (5,0)-(15,0) hit through the end (5,0); (10,0)-(20,0) only meets the first
    // end to end and does not.
    const bool aInB = Within(ab.xl, ab.yl, bb, t) && Within(ab.xh, ab.yh, bb, t);
    const bool bInA = Within(bb.xl, bb.yl, ab, t) && Within(bb.xh, bb.yh, ab, t);
    return aInB || bInA || StrictlyInside(b1.x, b1.y, ab) || StrictlyInside(b2.x, b2.y, ab);
}

bool Crossing(const TzqDPoint3d& a1, const TzqDPoint3d& a2, const TzqDPoint3d& b1, const TzqDPoint3d& b2,
              double t) {
    if (Length(a1, a2) < 1.0) return false;
    const double dax = a2.x - a1.x, day = a2.y - a1.y;
    const double dbx = b2.x - b1.x, dby = b2.y - b1.y;
    // The cross product of the directions is zero for parallel edges. For (0,0)-(10,0) and
    // (4,-5)-(4,5) it is 100, u becomes 0.4 and the lines meet at (4,0).
    const double den = dax * dby - day * dbx;
    if (den == 0.0) return false;
    const double u = ((b1.x - a1.x) * dby - (b1.y - a1.y) * dbx) / den;
    const double x = a1.x + u * dax;
    const double y = a1.y + u * day;
    if (!Within(x, y, SegmentBox(a1, a2), t)) return false;
    // A meeting point nearer than t to an end of the second edge is not counted as a crossing.
    if (Length({x, y}, b1) < t || Length({x, y}, b2) < t) return false;
    // The point was computed: allow for its rounding against an axis-parallel edge.
    const Box bb = SegmentBox(b1, b2);
    const double eps = 1e-9 * (1.0 + std::max(std::fabs(x), std::fabs(y)));
    return Within(x, y, bb, eps);
}

}  // namespace

void TzqPoligon::SetUp() {
    // The range starts inverted, so the first vertex replaces both limits; an empty polygon keeps
    // it inverted.
    xlow = ylow = kEmptyLow;
    xhigh = yhigh = -kEmptyLow;
    first = last = nullptr;
    if (Empty()) return;
    // These point into the vector and go stale when it reallocates, so SetUp must run again after
    // such a change.
    first = &(*points)[firstIndex];
    last = &(*points)[lastIndex];
    for (std::size_t i = firstIndex; i <= lastIndex; ++i) {
        TzqDPoint3d& p = (*points)[i];
        p.owner = this;
        xlow = std::min(xlow, p.x);
        ylow = std::min(ylow, p.y);
        xhigh = std::max(xhigh, p.x);
        yhigh = std::max(yhigh, p.y);
    }
}

TzqPoligonEx::TzqPoligonEx(int kindCode) : own_(std::make_unique<TzqDPoint3dVec>()) {
    kind = kindCode;
    points = own_.get();
}

void TzqPoligonEx::Assign(const TzqDPoint3d* vertices, std::size_t count) {
    // The source must not lie in this polygon's own vector, which is overwritten here.
    own_->assign(vertices, vertices + count);
    if (!own_->empty() && (own_->front().x != own_->back().x || own_->front().y != own_->back().y))
        own_->push_back(own_->front());
    // Copied vertices may still name the polygon they came from; SetUp then enters this one.
    for (TzqDPoint3d& p : *own_) p.owner = nullptr;
    firstIndex = 0;
    // Without the test, size() - 1 would wrap round for an empty vector.
    lastIndex = own_->empty() ? 0 : own_->size() - 1;
    SetUp();
}

void TzqPoligonEx::Rectangle(double x, double y, double w, double h, double s) {
    *own_ = {{x + s, y + s}, {x + w - s, y + s}, {x + w - s, y + h - s}, {x + s, y + h - s}, {x + s, y + s}};
    firstIndex = 0;
    lastIndex = 4;
    SetUp();
}

bool PointInPolygon(double x, double y, const TzqPoligon& q) {
    const std::size_t n = q.Count();
    bool inside = false;
    for (std::size_t i = 1; i <= n; ++i) {
        const TzqDPoint3d& p1 = q.At(i - 1);
        const TzqDPoint3d& p2 = q.At(i == n ? 0 : i);
        if (p1.y == p2.y) continue;
        // The lower end of an edge is left out and the upper one included, so a vertex shared by
        // two rising edges counts once. In the square 0..10, the point (5,5) meets only the right
        // edge and is inside.
        if (!(std::min(p1.y, p2.y) < y && y <= std::max(p1.y, p2.y)) || x > std::max(p1.x, p2.x)) continue;
        if (p1.x == p2.x || x <= p1.x + (y - p1.y) * (p2.x - p1.x) / (p2.y - p1.y)) inside = !inside;
    }
    return inside;
}

void PolygonInPolygon(const TzqPoligon& p, const TzqPoligon& q, TzqRelationOptions& o) {
    if (p.Empty() || q.Empty()) return;
    const double t = o.tolerance;
    if (!(p.xhigh + t >= q.xlow && p.yhigh + t >= q.ylow && p.ylow - t <= q.yhigh && p.xlow - t <= q.xhigh)) return;
    const std::size_t n = p.Count();
    for (std::size_t k = 0; k < n; ++k) {
        const TzqDPoint3d& v = p.At(k);
        bool inside = false;
        if (k + 1 != n) {
            const TzqDPoint3d& w = p.At(k + 1);
            // The middle of an edge can lie in q while both its ends are outside.
            inside = PointInPolygon((v.x + w.x) / 2, (v.y + w.y) / 2, q);
        }
        if (!inside) inside = PointInPolygon(v.x, v.y, q);
        if (inside) {
            ++o.hits;
            return;
        }
    }
}

void EdgeRelations(const TzqPoligon& a, const TzqPoligon& b, TzqRelationOptions& o) {
    if (a.Empty() || b.Empty()) return;
    const double t = o.tolerance;
    const Box aRange{a.xlow, a.ylow, a.xhigh, a.yhigh};
    for (std::size_t i = 0; i < b.Count(); ++i) {
        // The names swap here: a1 and a2 are an edge of b, while b1 and b2 are an edge of a.
        const TzqDPoint3d& a1 = b.At(i);
        // Index i + 1 stays valid because Count leaves out the closing vertex.
        const TzqDPoint3d& a2 = b.At(i + 1);
        const Box ea = SegmentBox(a1, a2);
        if (!Overlap(ea, aRange, t)) continue;
        for (std::size_t j = 0; j < a.Count(); ++j) {
            const TzqDPoint3d& b1 = a.At(j);
            const TzqDPoint3d& b2 = a.At(j + 1);
            if (!Overlap(ea, SegmentBox(b1, b2), t)) continue;
            if (o.testCollinear && Collinear(a1, a2, b1, b2, t)) ++o.hits;
            if (o.testCrossings && Crossing(a1, a2, b1, b2, t)) ++o.hits;
            if (o.hits > 0) return;
        }
    }
}

// The options come by value, so the caller's counter stays unchanged.
bool PolygonsTouch(const TzqPoligon& a, const TzqPoligon& b, TzqRelationOptions o) {
    o.hits = 0;
    PolygonInPolygon(a, b, o);
    if (o.hits == 0) PolygonInPolygon(b, a, o);
    if (o.hits == 0) EdgeRelations(a, b, o);
    return o.hits > 0;
}
