#pragma once
// The calibration grid: map points of a rectangle, rows from the bottom up, each row left to right,
// every point the corner plus its index times the step (so no row or column is lost to rounding);
// and the sheet a name in the 1965 or 2000 system stands for.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "numerix/dpoint.h"

class TMBRamkaElement;

namespace kalibr {

// Points of the grid with the lower-left corner ld and the upper-right corner pg, across points a
// row and down points a column (each at least 2). A negative width or height gives no points; a
// zero one gives a single column or row (all its points would coincide).
std::vector<DPoint3d> BuildGrid(const DPoint2d& ld, const DPoint2d& pg, int across, int down);

// Only a grid of 9 x 6 points (a map sheet's section crosses) gets a frame.
bool GridTakesFrame(int across, int down);

struct Sheet {
    DPoint2d corner;          // lower left
    DPoint2d size;            // width, height
    std::uint32_t scale = 0;  // denominator
};
// The sheet of a name in the 2000 system (u2000) or the 1965 system; false for a bad name.
bool ResolveSheet(const std::string& name, bool u2000, Sheet& out);
// Coordinate-system id of a sheet name: its first digit, plus 1 in the 2000 system; 0 when the
// name does not start with a digit.
std::uint16_t SystemIdOfName(const std::string& name, bool u2000);

// The section frame of the grid rectangle; it carries the sheet when scale is not 0 and the name
// is not empty.
std::unique_ptr<TMBRamkaElement> MakeFrame(const DPoint2d& ld, double width, double height, const std::string& name,
                                           std::uint32_t scale, bool u2000);

// Index of the grid point nearest to p (the first of equal distances); -1 for an empty grid.
int NearestPoint(const std::vector<DPoint3d>& grid, const DPoint2d& p);
// The index after a step of +1 or -1, wrapping at both ends.
int StepIndex(int index, int step, std::size_t count);

}  // namespace kalibr
