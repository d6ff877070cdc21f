// Georeference <-> the four corners of a raster.
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "matrix_cmp.h"
#include "pixel_world.h"
#include "vcl/vcl.h"

namespace {

// Converts between a georeference and four corners, both ways. Corner 0 is the origin, corner 1
// lies along the height, corner 3 along the width and corner 2 opposite the origin. The two public
// fits translate their own order numbers into this enum and share FitCorners, which reports
// through the message list and returns -8 on failure. The three reverse functions share Corners
// and return no code, so a failure there shows in the messages alone.
enum class WidthAlong { Corner3, Corner1, SideLengths };


// All four values print alike with three decimals.
bool SameAtThreeDecimals(const double v[4]) {
    const std::string first = vcl::FormatFloat("0.000", v[0]);
    for (int i = 1; i < 4; ++i)
        if (vcl::FormatFloat("0.000", v[i]) != first) return false;
    return true;
}

int FitCorners(const double X[4], const double Y[4], GEOREF_& g, MessageList* messages, int pixW, int pixH,
               WidthAlong method) {
    try {
        bool finite = true;
        for (int i = 0; i < 4; ++i) finite = finite && std::isfinite(X[i]) && std::isfinite(Y[i]);
        if (!finite || SameAtThreeDecimals(X) || SameAtThreeDecimals(Y)) {
            ReportMessages({"W Niewłaściwe współrzędne naroży rastra, nie można obliczyć georeferencji"}, messages);
            return -8;
        }
        double d[4] = {0.0, 0.0, 0.0, 0.0};
        for (int i = 1; i < 4; ++i) d[i] = std::sqrt((X[i] - X[0]) * (X[i] - X[0]) + (Y[i] - Y[0]) * (Y[i] - Y[0]));

        // Starting from g keeps the fields that the fit does not set, and g itself is replaced
        // only once the whole fit has succeeded.
        GEOREF_ r = g;
        r.X = X[0];
        r.Y = Y[0];
        int along = 3;
        switch (method) {
            case WidthAlong::Corner3:
                r.Width = d[3];
                r.Height = d[1];
                along = 3;
                break;
            case WidthAlong::Corner1:
                r.Width = d[1];
                r.Height = d[3];
                along = 1;
                break;
            case WidthAlong::SideLengths: {
                // The longer side of the raster goes along the longer side of the quadrilateral.
                int order[3] = {1, 2, 3};
                // The stable sort settles ties by corner number. A square of side 10 has distances
                // 10, 14.14, 10 and sorts to 1, 3, 2, so shortest is 1 and middle is 3. The last
                // entry is the diagonal and goes unused.
                std::stable_sort(order, order + 3, [&](int a, int b) { return d[a] < d[b]; });
                const int shortest = order[0], middle = order[1];
                int other = pixW >= pixH ? shortest : middle;
                along = pixW >= pixH ? middle : shortest;
                // This call may swap along and other, so the sides are read from d after it.
                // Equality here is exact, while the converter's own fit allows a small relative
                // difference.
                const int origin = OrientCornerFit(X, Y, along, other, d[shortest] == d[middle]);
                r.X = X[origin];
                r.Y = Y[origin];
                r.Width = d[along];
                r.Height = d[other];
                break;
            }
        }
        const double len = d[along];
        // Reached when the corner chosen for the width coincides with corner 0; without a length
        // there is no direction to divide out. The catch below turns it into -8.
        if (!(len > 0.0)) throw std::domain_error("Niepoprawna operacja zmiennoprzecinkowa");
        const double dx = X[along] - X[0], dy = Y[along] - Y[0];
        double angle =
            (T_matrix_cmp::DirectionAngle(dy / len, dx / len) - T_matrix_cmp::DirectionAngle(0.0, 1.0)) * 180.0 / kPi;
        // Brings the angle to 180 or less: 270 becomes -90.
        if (angle > 180.0) angle -= 360.0;
        r.AngleW = angle;
        r.AngleH = angle;
        g = r;
        return 0;
    } catch (const std::exception& e) {
        ReportException(
            "E Nastąpił wyjątek przy obliczaniu georeferencji rastra ze współrzędnych czterech naroży, ERROR: ", e,
            messages);
        return -8;
    }
}

// cos and sin kept to 12 decimals, so right angles give exact zeros.
double Round12(double v) { return vcl::StrToFloat(vcl::FormatFloat("0.000000000000", v)); }

void Corners(const GEOREF_& g, double X[4], double Y[4]) {
    const double w = g.AngleW * kPi / 180.0;
    // AngleH is counted from the perpendicular, so equal angles give a rectangle and unequal ones
    // a slanted parallelogram. With both 0, origin (100,50), width 20 and height 10, the corners
    // are (100,50), (100,60), (120,60), (120,50).
    const double h = (g.AngleH + 90.0) * kPi / 180.0;
    const double wx = g.Width * Round12(std::cos(w)), wy = g.Width * Round12(std::sin(w));
    const double hx = g.Height * Round12(std::cos(h)), hy = g.Height * Round12(std::sin(h));
    X[0] = g.X;
    Y[0] = g.Y;
    X[1] = g.X + hx;
    Y[1] = g.Y + hy;
    X[2] = g.X + wx + hx;
    Y[2] = g.Y + wy + hy;
    X[3] = g.X + wx;
    Y[3] = g.Y + wy;
}

const char kCornersFailed[] =
    "E Nastąpił wyjątek przy obliczaniu współrzędnych czterech naroży z georeferencji, ERROR: ";

}  // namespace

// Makes the height lie counterclockwise from the width, as Corners assumes. With equal sides it is
// enough to swap the two roles. Otherwise the width must stay on its side, so the origin moves to
// the height corner: from (0,10), along (20,10), other (0,0), the cross product is -200 and the
// origin becomes (0,0).
int OrientCornerFit(const double X[4], const double Y[4], int& along, int& other, bool equalSides) {
    const auto cross = [&] {
        return (X[along] - X[0]) * (Y[other] - Y[0]) - (Y[along] - Y[0]) * (X[other] - X[0]);
    };
    if (cross() >= 0.0) return 0;
    if (equalSides) {
        std::swap(along, other);
        return 0;
    }
    return other;
}

int GeorefFromCorners(const double X[4], const double Y[4], GEOREF_& g, MessageList* messages, int pixW, int pixH,
                      int cornerOrder) {
    const WidthAlong m = cornerOrder == 1   ? WidthAlong::Corner1
                         : cornerOrder == 2 ? WidthAlong::SideLengths
                                            : WidthAlong::Corner3;
    return FitCorners(X, Y, g, messages, pixW, pixH, m);
}

int GeorefFromCornerPoints(const Point2 points[4], GEOREF_& g, MessageList* messages, int pixW, int pixH,
                           int cornerOrder) {
    // This form numbers the methods differently: 0 by side lengths, 1 along corner 3, 2 along corner 1.
    const WidthAlong m = cornerOrder == 0   ? WidthAlong::SideLengths
                         : cornerOrder == 2 ? WidthAlong::Corner1
                                            : WidthAlong::Corner3;
    double X[4], Y[4];
    for (int i = 0; i < 4; ++i) {
        X[i] = points[i].x;
        Y[i] = points[i].y;
    }
    return FitCorners(X, Y, g, messages, pixW, pixH, m);
}

// Corners rounds its sines and cosines before it writes, so an exception from that rounding leaves
// X and Y as the caller had them.
void GeorefToCornersXY(const GEOREF_& g, double X[4], double Y[4], MessageList* messages) {
    try {
        Corners(g, X, Y);
    } catch (const std::exception& e) {
        ReportException(kCornersFailed, e, messages);
    }
}

void GeorefToCornerPoints(const GEOREF_& g, Point2 points[4], MessageList* messages) {
    try {
        double X[4], Y[4];
        Corners(g, X, Y);
        for (int i = 0; i < 4; ++i) points[i] = Point2(X[i], Y[i]);
    } catch (const std::exception& e) {
        ReportException(kCornersFailed, e, messages);
    }
}

// X and Y are sorted independently, so X[i] and Y[i] no longer belong to one corner; the ends of
// the arrays are the bounds. Corners (0,0), (-6,8), (2,14), (8,6) give X from -6 to 8 and Y from 0
// to 14.
void GeorefToSortedCorners(const GEOREF_& g, double X[4], double Y[4], MessageList* messages) {
    try {
        Corners(g, X, Y);
        std::sort(X, X + 4);
        std::sort(Y, Y + 4);
    } catch (const std::exception& e) {
        ReportException(
            "E Nastąpił wyjątek przy obliczaniu posortowanych współrzędnych czterech naroży z georeferencji, ERROR: ",
            e, messages);
    }
}
