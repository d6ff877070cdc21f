// Point-in-quadrilateral tests, quadrilateral intersections and the line helpers behind the
// rectangle of a calibrated raster.
#include <algorithm>
#include <cmath>

#include "pixel_world.h"

namespace {

// Sum of the four triangles (point, corner i, corner i+1) against the quadrilateral's area.
bool ContainsWithin(const Point2 c[4], const Point2& point, double tolerance) {
    // From a point inside a convex quadrilateral the four triangles fill it exactly; from outside
    // they add up to more. For a square of side 10, the point (5, 5) gives 100, while (15, 5)
    // gives 150. The tolerance is therefore an area, not a distance.
    double s = 0.0;
    for (int i = 0; i < 4; ++i) s += TriangleArea(point, c[i], c[(i + 1) % 4]);
    return std::fabs(s - QuadArea(c[0], c[1], c[2], c[3])) <= tolerance;
}

tal::polygon QuadPolygon(const Point2 q[4]) {
    tal::polygon p;
    for (int i = 0; i < 4; ++i) p.Add(q[i].x, q[i].y);
    return p;
}

// The intersection of two quadrilaterals when it has an area; false otherwise.
bool Overlap(const Point2 a[4], const Point2 b[4], tal::polygon& result) {
    tal::polygon::Intersection(result, QuadPolygon(a), QuadPolygon(b));
    return result.Count() > 2 && result.Area() > 0.0;
}

}  // namespace

double TriangleArea(const Point2& p1, const Point2& p2, const Point2& p3) {
    return std::fabs(p1.x * (p2.y - p3.y) + p2.x * (p3.y - p1.y) + p3.x * (p1.y - p2.y)) / 2.0;
}

// The corners must follow one another around the outline. Either direction works, since the sign
// is dropped.
double QuadArea(const Point2& p1, const Point2& p2, const Point2& p3, const Point2& p4) {
    return std::fabs(p1.x * (p2.y - p4.y) + p2.x * (p3.y - p1.y) + p3.x * (p4.y - p2.y) + p4.x * (p1.y - p3.y)) / 2.0;
}

bool GeorefContainsPoint(const GEOREF_& g, const Point2& point) {
    double X[4], Y[4];
    GeorefToCornersXY(g, X, Y, nullptr);
    const Point2 c[4] = {{X[0], Y[0]}, {X[1], Y[1]}, {X[2], Y[2]}, {X[3], Y[3]}};
    return ContainsWithin(c, point, 0.001);
}

// A point at distance d beyond an edge of length L of a rectangle adds d * L to the sum, so the
// tolerance of 1000 accepts points up to 2 units beyond an edge of length 500.
bool QuadContainsPoint(const Point2 quad[4], const Point2& point) { return ContainsWithin(quad, point, 1000.0); }

bool QuadsOverlap(const Point2 a[4], const Point2 b[4]) {
    tal::polygon r;
    return Overlap(a, b, r);
}

int QuadIntersectionRange(const Point2 a[4], const Point2 b[4], Point2 box[4]) {
    tal::polygon r;
    // Without an overlap box keeps its old contents, so callers must test the result before using
    // it.
    if (!Overlap(a, b, r)) return 0;
    double xmin = r[0].x, xmax = r[0].x, ymin = r[0].y, ymax = r[0].y;
    for (int i = 1; i < r.Count(); ++i) {
        xmin = std::min(xmin, r[i].x);
        xmax = std::max(xmax, r[i].x);
        ymin = std::min(ymin, r[i].y);
        ymax = std::max(ymax, r[i].y);
    }
    box[0] = Point2(xmin, ymin);
    box[1] = Point2(xmin, ymax);
    box[2] = Point2(xmax, ymax);
    box[3] = Point2(xmax, ymin);
    return 1;
}

int QuadIntersectionPolygon(const Point2 a[4], const Point2 b[4], std::vector<Point2>& points, int& count) {
    tal::polygon r;
    if (!Overlap(a, b, r)) return 0;
    count = r.Count();
    points.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) points[static_cast<size_t>(i)] = r[i];
    return 1;
}

// The coefficients are not normalised, so the value of a*x + b*y + c is a distance times the
// length between the points. The final test puts both points back into the equation and rejects a
// line whose rounding error is too large; line is already filled in that case.
int LineThroughPoints(const Point2& p1, const Point2& p2, Line2& line) {
    if (std::fabs(p1.x - p2.x) < 0.001 && std::fabs(p1.y - p2.y) < 0.001) return -1;
    line.a = p1.y - p2.y;
    line.b = p2.x - p1.x;
    line.c = p1.x * p2.y - p1.y * p2.x;
    const auto off = [&](const Point2& p) { return std::fabs(line.a * p.x + line.b * p.y + line.c) > 0.001; };
    if (off(p1) || off(p2)) return -1;
    return 0;
}

int FootOfPerpendicular(const Point2& point, const Line2& line, Point2& foot) {
    const double a = line.a, b = line.b, c = line.c;
    const double n = a * a + b * b;
    // a and b both 0 describe no line, as in a fresh Line2; this test also catches callers that
    // went on after LineThroughPoints failed on coincident points.
    if (n == 0.0) return -1;
    foot = Point2((b * b * point.x - a * c - a * b * point.y) / n, (a * a * point.y - b * c - a * b * point.x) / n);
    return 0;
}

double PointDistance(const Point2& p, const Point2& q) {
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
}

double DistanceToLine(const Point2& point, const Line2& line) {
    const double n = line.a * line.a + line.b * line.b;
    if (n == 0.0) return -1.0;
    return std::fabs(line.a * point.x + line.b * point.y + line.c) / std::sqrt(n);
}

// With direction -1 the vector leads from the line to the point, with any other value from the
// point to the line.
int OffsetToLine(const Point2& point, const Line2& line, Point2& vector, int direction) {
    Point2 foot;
    if (FootOfPerpendicular(point, line, foot) != 0) return -1;
    if (direction == -1)
        vector = Point2(point.x - foot.x, point.y - foot.y);
    else
        vector = Point2(foot.x - point.x, foot.y - point.y);
    return 0;
}

int SignOf(double v) {
    if (v > 0.0) return 1;
    if (v < 0.0) return -1;
    return 0;
}

// Builds a rectangle on the line through corners 0 and 3, wide enough for all four feet and as
// high as the farther of corners 1 and 2. The corners (0, 0), (-2, 5), (12, 3), (10, 0) give feet
// from x = -2 to 12 and height 5, so the rectangle runs from (-2, 0) to (12, 5).
int CalibRangeEdgeStep(const Point2 quad[4], Point2 rect[4], MessageList* /*messages*/) {
    Line2 base;
    LineThroughPoints(quad[0], quad[3], base);  // a degenerate base shows up in the feet below
    Point2 feet[4] = {quad[0], Point2(), Point2(), quad[3]};
    if (FootOfPerpendicular(quad[1], base, feet[1]) != 0) return -1;
    if (FootOfPerpendicular(quad[2], base, feet[2]) != 0) return -1;

    // The two feet farthest apart span the base of the rectangle.
    int ia = 0, ib = 3;
    double longest = -1.0;
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            const double d = PointDistance(feet[i], feet[j]);
            if (d > longest) {
                longest = d;
                ia = i;
                ib = j;
            }
        }
    }
    const Point2 A = feet[ia], B = feet[ib];
    // Keep the direction of the quadrilateral's base.
    const bool same = SignOf(std::trunc(quad[3].x - quad[0].x)) == SignOf(std::trunc(B.x - A.x)) &&
                      SignOf(std::trunc(quad[3].y - quad[0].y)) == SignOf(std::trunc(B.y - A.y));
    // The signs come from truncated differences, so a component below one unit counts as 0 and
    // slight rounding in a foot does not swap the ends.
    const Point2 r0 = same ? A : B;
    const Point2 r3 = same ? B : A;

    const bool farFirst = DistanceToLine(quad[1], base) > DistanceToLine(quad[2], base);
    const Point2& F = farFirst ? quad[1] : quad[2];
    const Point2& G = farFirst ? feet[1] : feet[2];
    // G is the foot of F, so this offset stands at right angles to the base, and adding it to both
    // ends keeps the shape a rectangle.
    const double ox = F.x - G.x, oy = F.y - G.y;
    rect[0] = r0;
    rect[1] = Point2(r0.x + ox, r0.y + oy);
    rect[2] = Point2(r3.x + ox, r3.y + oy);
    rect[3] = r3;
    return 0;
}

// Moves each edge that has the point beyond it outwards until it runs through the point. For a
// square from (0, 0) to (10, 10), the point (13, 5) and threshold 1, only the right edge moves, to
// x = 13. The centre is taken once, before any edge moves.
void CalibRangeExtendEdges(Point2 rect[4], const Point2& point, double threshold) {
    const Point2 centre((rect[0].x + rect[1].x + rect[2].x + rect[3].x) / 4.0,
                        (rect[0].y + rect[1].y + rect[2].y + rect[3].y) / 4.0);
    for (int i = 0; i < 4; ++i) {
        Point2& p = rect[i];
        Point2& q = rect[(i + 1) % 4];
        Line2 edge;
        Point2 v;  // from the edge to the point; stays (0, 0) when the edge or the offset fails
        if (LineThroughPoints(p, q, edge) == 0) OffsetToLine(point, edge, v, -1);
        // The threshold is compared with the squared distance, so a limit of 3 units has to be
        // passed as 9.
        if (v.x * v.x + v.y * v.y <= threshold) continue;
        Point2 u;  // from the centre to the edge
        OffsetToLine(centre, edge, u, +1);
        // Equal signs mean that the point lies on the outer side of the edge, as seen from the
        // centre. p and q refer into rect, so the next edge already starts from the moved corner.
        if (SignOf(u.x) == SignOf(v.x) && SignOf(u.y) == SignOf(v.y)) {
            p = Point2(p.x + v.x, p.y + v.y);
            q = Point2(q.x + v.x, q.y + v.y);
        }
    }
}
