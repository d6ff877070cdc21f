#pragma once
// Pieces shared by the calibration's units: where a source pixel lies, where a world point falls
// on the output, the bound apply function and the two fill loops.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "calibration.h"

namespace calibration_detail {

// Truncation toward zero that never overflows: beyond int saturates, NaN gives the least int, so
// a point that cannot be mapped falls outside every bitmap.
inline int Trunc(double v) {
    if (std::isnan(v)) return -2147483647 - 1;
    if (v <= -2147483648.0) return -2147483647 - 1;
    if (v >= 2147483647.0) return 2147483647;
    return static_cast<int>(v);
}

// World position of the lower-left corner of source pixel (row, col): along the raster's angle
// when it has one, else along the axes.
struct SourceGrid {
    double X = 0.0, Y = 0.0;
    double PixW = 0.0, PixH = 0.0;  // world size of a pixel
    double CosW = 1.0, SinW = 0.0;  // the bottom edge's direction
    double CosH = 0.0, SinH = 1.0;  // the left edge's direction (AngleW + 90°)
    bool Rotated = false;

    SourceGrid(const GEOREF_& g, int width, int height) : X(g.X), Y(g.Y) {
        PixW = g.Width / width;
        PixH = g.Height / height;
        if (std::fabs(g.AngleW) > 0.0) {
            const double t = g.AngleW * kPi / 180.0;
            CosW = std::cos(t);
            SinW = std::sin(t);
            CosH = std::cos(t + kPi / 2.0);
            SinH = std::sin(t + kPi / 2.0);
            Rotated = true;
        }
    }
    void World(int row, int col, double& x, double& y) const {
        const double u = PixW * col, v = PixH * row;
        if (Rotated) {
            x = X + CosW * u + CosH * v;
            y = Y + SinW * u + SinH * v;
        } else {
            x = X + u;
            y = Y + v;
        }
    }
};

// Output pixel a world point falls on: turned by minus the range's angle about its origin first
// when rotated, then column and row rounded to the nearest pixel corner.
struct OutputGrid {
    double Xo = 0.0, Yo = 0.0, Wo = 1.0, Ho = 1.0;
    double W = 0.0, H = 0.0;  // bitmap width and height
    double CosT = 1.0, SinT = 0.0;
    bool Rotated = false;

    OutputGrid(const GEOREF_& range, const gfl::GflBitmap& out, double angle, bool rotated)
        : Xo(range.X), Yo(range.Y), Wo(range.Width), Ho(range.Height), W(out.Width), H(out.Height),
          CosT(std::cos(-angle)), SinT(std::sin(-angle)), Rotated(rotated) {}
    void Pixel(double x, double y, int& col, int& row) const {
        if (Rotated) {
            const double xr = Xo + CosT * (x - Xo) - SinT * (y - Yo);
            const double yr = Yo + SinT * (x - Xo) + CosT * (y - Yo);
            x = xr;
            y = yr;
        }
        col = Trunc((x - Xo) / Wo * W + 0.5);
        row = Trunc((y - Yo) / Ho * H + 0.5);
    }
};

// The apply function of the record's type; std::invalid_argument when the record holds fewer
// coefficients than that function reads.
ApplyFunction BindApplyFunction(const TRF_& t);

// Called with each source row before it is filled.
using RowProgress = std::function<void(int row, int rows)>;

// Carries every ink pixel of copy through the transformation into out (cleared beforehand).
// Throws std::invalid_argument for a copy that is not 1-bit or differs from out in size.
void FillMonochrome(const gfl::GflBitmap& copy, gfl::GflBitmap& out, ApplyFunction apply, const TRF_& t,
                    const SourceGrid& grid, const GEOREF_& range, const RowProgress& progress);

// Carries every pixel of copy into out with the pattern of smoothing and placement; the same
// result as SelectFillFunction's function called for every pixel.
void FillColour(const gfl::GflBitmap& copy, gfl::GflBitmap& out, ApplyFunction apply, const TRF_& t,
                const SourceGrid& grid, const GEOREF_& range, int smoothing, int placement,
                const RowProgress& progress);

}  // namespace calibration_detail
