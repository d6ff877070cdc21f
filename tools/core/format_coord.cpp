/*
 * Turns numbers into text through the host's rounding masks, which are asked for on each call, so
 * a changed mask shows at once.
 */
#include "tools/core/format_coord.h"

#include "numerix/numerix.h"
#include "vcl/vcl.h"

std::string FormatCoord(double v) { return vcl::FormatFloat(roundCurrMask(), v); }

std::string FormatCoordPair(double a, double b, const std::string& separator) {
    return FormatCoord(a) + separator + FormatCoord(b);
}

// y comes first: x = 10 and y = 20 give "20,10" under a whole-number mask.
std::string FormatPoint2d(const DPoint2d& p) { return FormatCoordPair(p.y, p.x, ","); }

std::string FormatNumber(double v) { return vcl::FormatFloat(roundMask(0), v); }

std::string FormatArea(double squareMetres) { return vcl::FormatFloat(roundCurrPowMask(), squareMetres * 0.0001); }
