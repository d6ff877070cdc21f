#pragma once
// The drive-in symbol, free of windows and the drawing: the two sides standing on a wall and the
// arrow at their centre pointing at the wall.
#include <array>

#include "numerix/dpoint.h"

namespace wjazd {

struct SymbolSize {
    double shaft;  // a
    double width;  // b, of the head
    double head;   // c
};
// The row of the map scale index 0-2; an index outside takes the nearest row.
SymbolSize SizeForScaleIndex(int index);

struct Symbol {
    DPoint2d side1[2];  // foot on the wall, outer end
    DPoint2d side2[2];
    std::array<DPoint2d, 6> arrow;  // head, head, shaft segments as point pairs
    DPoint2d centre;
};
// side1Foot: the first side's foot; foot2, outer2: the second side as projected. The first side
// gets the second's offset; the arrow stands at the centre of the four side points, along
// foot2 -> outer2, its tip at the centre. Every point rounded.
Symbol Build(const DPoint2d& side1Foot, const DPoint2d& foot2, const DPoint2d& outer2, int scaleIndex);

}  // namespace wjazd
