// The design plane of the export: storage units are 32-bit integers, 1000 to the metre, counted
// from the file's global origin (x in metres = units / 1000 - origin). A coordinate off the plane
// would be cut to its edge by the library, so the export checks the range it writes first.
#pragma once

#include <string>

#include "numerix/dpoint.h"

namespace vqdgn {

constexpr double kUnitsPerMetre = 1000.0;
// Units kept free at each edge: no coordinate lands on the plane's outermost units.
constexpr double kPlaneMargin = 1000.0;

// Whether every point of the range lies on the plane of that origin (metres), the margin in.
bool FitsPlane(const MBRange& range, const DPoint2d& origin);
// The origin (whole metres) that puts the range's centre at the plane's centre.
DPoint2d CentredOrigin(const MBRange& range);
// The largest text height or width a text element holds (the library stores it as a 32-bit count
// of sixths of a thousandth of a storage unit).
constexpr double kMaxTextSize = 2147483647.0 * 6.0 / (kUnitsPerMetre * 1000.0);
// The box text of a text too large for a text element.
std::string TextSizeOverflowText(const std::string& text, double size);

// Metres from the plane's centre to its lower-left corner.
constexpr double kPlaneCornerMetres = 2147483.648;
// The box text of a range off the plane of the chosen origin: with an origin that fits, which
// setting to change; without (null), that the range is wider than any plane.
std::string PlaneOverflowText(const MBRange& range, const DPoint2d& chosen, const DPoint2d* fitting);

}  // namespace vqdgn
