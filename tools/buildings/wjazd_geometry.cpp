/*
 * Computes the drive-in symbol from three points and a scale index, as plain geometry. Build
 * completes the first side, finds the centre, then turns and shifts an arrow laid out along the x
 * axis.
 */
#include "tools/buildings/wjazd_geometry.h"

#include <algorithm>
#include <cmath>

#include "numerix/numerix.h"

namespace wjazd {

SymbolSize SizeForScaleIndex(int index) {
    static constexpr SymbolSize kRows[] = {{2.5, 0.5, 1.0}, {4.0, 0.8, 1.6}, {6.0, 1.2, 2.4}};
    // Clamping keeps the lookup inside the table: -1 reads row 0 and 7 reads row 2.
    return kRows[std::clamp(index, 0, 2)];
}

Symbol Build(const DPoint2d& side1Foot, const DPoint2d& foot2, const DPoint2d& outer2, int scaleIndex) {
    Symbol s;
    s.side2[0] = foot2;
    s.side2[1] = outer2;
    s.side1[0] = side1Foot;
    // With feet (0,0) and (4,0) and outer2 (4,6), this end becomes (0,6) and the centre (2,3).
    s.side1[1] = side1Foot + (outer2 - foot2);
    const DPoint2d sides[4] = {s.side1[0], s.side1[1], s.side2[0], s.side2[1]};
    s.centre = dpmRangeCenter(sides, 4);
    const SymbolSize z = SizeForScaleIndex(scaleIndex);
    const double theta = dpmAtan2(foot2, outer2);
    const double c = std::cos(theta), n = std::sin(theta);
    const DPoint2d local[6] = {{0, 0}, {z.head, z.width / 2}, {0, 0}, {z.head, -z.width / 2},
                               {z.head, 0}, {z.head + z.shaft, 0}};
    for (int i = 0; i < 6; ++i)
        s.arrow[i] = DPoint2d{local[i].x * c - local[i].y * n, local[i].x * n + local[i].y * c} + s.centre;
    // Rounding comes last, so the centre and the arrow are worked out from unrounded sides.
    for (DPoint2d* p : {&s.side1[0], &s.side1[1], &s.side2[0], &s.side2[1]}) roundDPoint2d(*p);
    for (DPoint2d& p : s.arrow) roundDPoint2d(p);
    return s;
}

}  // namespace wjazd
