/*
 * Computes the points that the polyline tool draws: ends adjusted to a bearing or length, arcs,
 * rectangles, polygons and feet on a segment. The functions keep no state and pass results by
 * value or through output references. Arcs build on one another: the circle through three points
 * is found first, then stroked into a point list. Coordinates are rounded selectively, so that
 * points which must join other geometry stay exact.
 */
#include "tools/drawing/curve_geometry.h"

#include <cmath>

#include "vqad/model/mb_arc.h"
#include "numerix/numerix.h"

namespace curvegeom {

namespace {
double Len(const DPoint2d& v) { return std::hypot(v.x, v.y); }
}  // namespace

DPoint2d ApplyBearing(const DPoint2d& s, const DPoint2d& e, double bearingDeg) {
    const double d = Len(e - s);
    if (d <= 0) return e;
    // Turns a clockwise bearing from north into a counterclockwise angle from the x axis: 90 gives
    // 360 degrees (east), 0 gives 450, the same as 90 (north).
    const double theta = (360.0 - (bearingDeg - 90.0)) * M_PI / 180.0;
    const DPoint2d far{s.x + d * std::cos(theta), s.y + d * std::sin(theta)};
    DPoint2d foot;
    // The end is projected, not rotated, so its distance from s can shrink: from (0,0), the end
    // (3,4) on bearing 90 becomes (3,0).
    if (!dpmRzutNaLinie(foot, e, s, far)) return e;
    roundDPoint2d(foot);
    return foot;
}

DPoint2d ApplyLength(const DPoint2d& s, const DPoint2d& e, const DPoint2d& free, double length, bool step) {
    if (length <= 0) return e;
    const DPoint2d v = e - s;
    const double n = Len(v);
    const DPoint2d u = n > 0 ? v * (1.0 / n) : DPoint2d{};
    const double d = Len(free - s);
    // Stepping rounds the free distance up to a whole multiple: 12 with length 5 gives 15. Without
    // stepping the result is 5.
    const double l = step && d > 0 ? std::ceil(d / length) * length : length;
    DPoint2d off = u * l;
    roundDPoint2d(off);
    return s + off;
}

std::optional<Circle> CircleThrough3Points(const DPoint2d& p0, const DPoint2d& p1, const DPoint2d& p2) {
    const double b = -2 * (p1.x - p0.x), c1 = -2 * (p1.y - p0.y);
    const double d = p1.x * p1.x - p0.x * p0.x + p1.y * p1.y - p0.y * p0.y;
    const double e = -2 * (p2.x - p1.x), f = -2 * (p2.y - p1.y);
    const double g = p2.x * p2.x - p1.x * p1.x + p2.y * p2.y - p1.y * p1.y;
    // b, c1, d and e, f, g are the perpendicular bisectors of P0P1 and P1P2. Parallel bisectors
    // have no common point, and the test also keeps the division below from being by zero.
    if (c1 * e == b * f) return std::nullopt;
    Circle r;
    r.centre.x = (c1 * g - f * d) / (b * f - c1 * e);
    // When P0 and P1 share the same y, c1 is 0 and y has to come from the other bisector.
    if (c1 != 0) r.centre.y = (-d - b * r.centre.x) / c1;
    else if (f != 0) r.centre.y = (-g - e * r.centre.x) / f;
    else return std::nullopt;
    const DPoint2d& o = r.centre;
    r.radius = Len(p0 - o);
    r.start = dpmNormujKat(dpmAngleBeetw2Lines({0, 0}, {100, 0}, o, p0));
    r.sweep = dpmNormujKat(dpmAngleBeetw2Lines(o, p0, o, p2));
    // If P1 lies beyond P2 counterclockwise, the arc must run the other way. For (1,0), (0,-1),
    // (-1,0) the sweep is pi but P1 is at 1.5 pi, so it becomes -pi.
    if (dpmNormujKat(dpmAngleBeetw2Lines(o, p0, o, p1)) > r.sweep) r.sweep -= 2 * M_PI;
    return r;
}

DPoint2dVector ArcPoints(const DPoint2d& p0, const DPoint2d& p1, const DPoint2d& c) {
    const auto circle = CircleThrough3Points(p0, p1, c);
    if (!circle) return {};
    TMBArcElement arc;
    arc.centre = circle->centre;
    arc.primary = arc.secondary = circle->radius;
    arc.SetRotation(circle->start);
    arc.start = 0;
    arc.sweep = circle->sweep;
    arc.Refresh();
    DPoint2dVector pts;
    arc.Stroke2Points(pts, dpmKat2Strzalka(std::fabs(circle->sweep) / 15, Len(c - circle->centre)));
    if (pts.size() < 2) return {};
    // Puts the list in order from P0 to c before the ends are overwritten; otherwise the exact
    // ends would land on the wrong sides.
    if (Len(pts.back() - c) > Len(pts.front() - c)) pts.reverse();
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) roundDPoint2d(pts[i]);
    pts.front() = p0;
    pts.back() = c;
    return pts;
}

DPoint2dVector BoxCorners(const DPoint2d& p0, const DPoint2d& p1, const DPoint2d& q) {
    const double a = std::atan2(p1.y - p0.y, p1.x - p0.x);
    const double ca = std::cos(a), sa = std::sin(a);
    const DPoint2d l = q - p0;
    // q in axes along the wall. With p0 (0,0), p1 (0,1) and q (3,5), ql is (5,-3) and the computed
    // corners are (0,5) and (3,0). p1 gives the direction alone.
    const DPoint2d ql{l.x * ca + l.y * sa, l.y * ca - l.x * sa};
    auto back = [&](const DPoint2d& v) { return DPoint2d{p0.x + v.x * ca - v.y * sa, p0.y + v.x * sa + v.y * ca}; };
    DPoint2dVector pts{p0, back({ql.x, 0}), q, back({0, ql.y}), p0};
    roundDPoint2d(pts[1]);
    roundDPoint2d(pts[3]);
    return pts;
}

DPoint2dVector PolygonVertices(const DPoint2d& centre, const DPoint2d& vertex, int n) {
    DPoint2dVector pts;
    if (n < 1) return pts;
    const double step = 2 * M_PI / n;
    const double r = Len(vertex - centre);
    const double t0 = dpmAngleBeetw2Lines(centre, centre + DPoint2d{10, 0}, centre, vertex);
    for (int k = 0; k < n; ++k)
        pts.add(DPoint2d{centre.x + r * std::cos(t0 + k * step), centre.y + r * std::sin(t0 + k * step)});
    pts.add(pts.front());
    for (auto& p : pts) roundDPoint2d(p);
    return pts;
}

void ProjectOnSegment(const DPoint2d& a, const DPoint2d& b, const DPoint2d& p, bool lock, DPoint2d& foot,
                      DPoint2d& carried, bool& clamped) {
    carried = p;
    double t1 = 0, t2 = 0;
    dpmRzutNaLinieEx(foot, p, a, b, &t1, &t2);
    if (!lock) roundDPoint2d(foot);
    if (!lock || (t1 >= 0 && t2 >= 0)) {
        clamped = false;
        return;
    }
    const DPoint2d w = carried - foot;
    // The offset is taken before the foot moves, so it survives the clamp: for (0,0)-(10,0) and p
    // (12,5), foot becomes (10,0) and carried (10,5).
    foot = std::fabs(t2) < std::fabs(t1) ? b : a;
    carried = foot + w;
    clamped = true;
}

}  // namespace curvegeom
