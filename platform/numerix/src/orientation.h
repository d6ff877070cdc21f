// Exact orientation of three points and point-in-ring location, for the planar face builder.
#pragma once

#include <cstddef>

#include "numerix/dpoint.h"

namespace numerix_planar {

// Sign of the turn a -> b -> c: 1 left (counter-clockwise), -1 right, 0 collinear; exact for
// finite coordinates.
int Orientation(const DPoint2d& a, const DPoint2d& b, const DPoint2d& c);

enum class Location { kOutside, kBoundary, kInside };

// Where p lies against the closed ring pts[0..n) (last point equal to the first).
Location LocateInRing(const DPoint2d& p, const DPoint2d* pts, std::size_t n);

}  // namespace numerix_planar
