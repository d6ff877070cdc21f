#pragma once
// Geometry of the polyline tool, free of windows and the drawing: bearings, fixed lengths, circles
// through three points, rectangles and regular polygons.
#include <optional>

#include "numerix/dpoint.h"

namespace curvegeom {

// End e moved onto the bearing (degrees clockwise from north) from s, rounded; e when |e - s| is 0.
DPoint2d ApplyBearing(const DPoint2d& s, const DPoint2d& e, double bearingDeg);
// End at length L from s in the direction of e (the free end `free` gives the distance when
// stepping: a whole multiple of L); the offset is rounded.
DPoint2d ApplyLength(const DPoint2d& s, const DPoint2d& e, const DPoint2d& free, double length, bool step);

struct Circle {
    DPoint2d centre;
    double radius = 0.0;
    double start = 0.0;  // angle of centre -> P0
    double sweep = 0.0;  // negative: clockwise
};
// The circle through P0, P1, P2 with the arc from P0 through P1 to P2; none when collinear.
std::optional<Circle> CircleThrough3Points(const DPoint2d& p0, const DPoint2d& p1, const DPoint2d& p2);
// Points of the arc from P0 through P1 to the end c: the ends exact, the inner points rounded;
// empty when there is no circle.
DPoint2dVector ArcPoints(const DPoint2d& p0, const DPoint2d& p1, const DPoint2d& c);

// Rectangle by corner P0, wall direction P1 and opposite corner q: five points, closed.
DPoint2dVector BoxCorners(const DPoint2d& p0, const DPoint2d& p1, const DPoint2d& q);
// Regular polygon of n vertices around the centre, the first vertex at `vertex`: n + 1 points
// (closed), rounded.
DPoint2dVector PolygonVertices(const DPoint2d& centre, const DPoint2d& vertex, int n);

// Foot F of p on the line a-b and the carried point C; with lock a foot outside the segment sticks
// to the nearer end and C keeps p's offset from the foot. clamped tells which.
void ProjectOnSegment(const DPoint2d& a, const DPoint2d& b, const DPoint2d& p, bool lock, DPoint2d& foot,
                      DPoint2d& carried, bool& clamped);

}  // namespace curvegeom
