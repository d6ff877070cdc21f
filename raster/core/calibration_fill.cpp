// Filling the calibrated image: the ten colour patterns, the monochrome plot and the two loops
// that carry every source pixel into the cleared raster.
#include <bit>
#include <cstdint>
#include <cstring>

#include "calibration_detail.h"

using namespace calibration_detail;

// Carries a source bitmap onto an output bitmap by walking the source: each pixel is mapped to one
// output position and painted there, so an output pixel that nothing reaches keeps its cleared
// value. The two entry points at the end check the bitmaps; then, except in the loop that goes
// through the library's colour calls, one map is chosen for the whole image, and its BeginRow must
// precede the At calls of a row. On the colour path a later source pixel overwrites an earlier
// one, so scan order shapes the result, while the monochrome path only clears bits.
const unsigned char kMonoClearMasks[8] = {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE};

namespace {

struct Offset {
    int dc, dr;
};

// Output pixels a source pixel paints around its hit (c, r), by smoothing index.
constexpr int kPatternSize[5] = {1, 4, 9, 5, 5};
// The first index is the pattern number. Slots past kPatternSize are zero offsets, so a loop that
// ran beyond that size would paint the hit again. Pattern 1 grows only toward higher columns and
// rows: a hit at (10, 20) paints columns 10 and 11 of rows 20 and 21.
constexpr Offset kPattern[5][9] = {
    {{0, 0}},
    {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
    {{0, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
    {{0, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 0}},
    {{0, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}},
};

// Takes 64-bit positions because Trunc saturates at the ends of int: 2147483647 plus an offset of
// 1 would overflow an int, but here it is 2147483648 and simply fails the width test.
inline bool Inside(int64_t c, int64_t r, const gfl::GflBitmap& b) {
    return c >= 0 && r >= 0 && c < b.Width && r < b.Height;
}

// One pattern painted through the library's set-colour operation.
template <int S, bool Rotated>
void FillPattern(gfl::GflBitmap* out, const Point2& p, double angle, const gfl::GflColor& colour,
                 const GEOREF_& range) {
    if (!out || !out->Data) return;
    // The grid, with its sine and cosine, is built again on every call, which is the cost of
    // painting pixel by pixel; the byte loops build theirs once per image.
    const OutputGrid grid(range, *out, angle, Rotated);
    int c = 0, r = 0;
    grid.Pixel(p.x, p.y, c, r);
    for (int k = 0; k < kPatternSize[S]; ++k) {
        const int64_t cc = int64_t{c} + kPattern[S][k].dc, rr = int64_t{r} + kPattern[S][k].dr;
        // The narrowing casts lose nothing, since Inside has just bounded both values by the
        // bitmap's size. Each offset is tested by itself, so a pattern at the border is clipped
        // rather than dropped.
        if (Inside(cc, rr, *out)) gfl::SetColorAt(out, static_cast<int32_t>(cc), static_cast<int32_t>(rr), colour);
    }
}

// Where source pixel (column i, row j) lands on the output. A two-term transformation is linear,
// so source grid, transformation and output grid fold into a start per row and a step per
// column; BeginRow is called before the pixels of a row.
class LinearMap {
public:
    // Folds the three stages into one affine form. ax and ay place the raster's origin relative to
    // the source centre, (ix, iy) is the world step of one column and (jx, jy) that of one row,
    // the same steps SourceGrid::World takes. Reads two coefficients per axis without checking, so
    // IsLinear must have accepted the transformation.
    LinearMap(const SourceGrid& g, const TRF_& t, const OutputGrid& o) {
        const double ax = g.X - t.SrcCentreX, ay = g.Y - t.SrcCentreY;
        const double ix = g.Rotated ? g.CosW * g.PixW : g.PixW, iy = g.Rotated ? g.SinW * g.PixW : 0.0;
        const double jx = g.Rotated ? g.CosH * g.PixH : 0.0, jy = g.Rotated ? g.SinH * g.PixH : g.PixH;
        const double* cx = t.CoefX.data();
        const double* cy = t.CoefY.data();
        // Output offsets from the range's origin: of the first pixel, and per column and row.
        double u[3] = {t.DstCentreX - o.Xo + cx[0] * ax + cx[1] * ay, cx[0] * ix + cx[1] * iy, cx[0] * jx + cx[1] * jy};
        double v[3] = {t.DstCentreY - o.Yo + cy[0] * ax + cy[1] * ay, cy[0] * ix + cy[1] * iy, cy[0] * jx + cy[1] * jy};
        if (o.Rotated)
            for (int k = 0; k < 3; ++k) {
                // Both old values are saved first, because u[k] is overwritten before v[k] is
                // computed from it. The start is already relative to the range's origin, so start
                // and steps turn alike, with no shift.
                const double x = u[k], y = v[k];
                u[k] = o.CosT * x - o.SinT * y;
                v[k] = o.SinT * x + o.CosT * y;
            }
        // Scales world units to output pixels. The rounding half goes into the starts alone; in
        // the steps it would be added again for each column and row. With W = 100 and Wo = 50 the
        // scale is 2, and an offset of 10.3 gives 20.6 + 0.5 = 21.1, column 21.
        const double sx = o.W / o.Wo, sy = o.H / o.Ho;
        c0_ = u[0] * sx + 0.5, ci_ = u[1] * sx, cj_ = u[2] * sx;
        r0_ = v[0] * sy + 0.5, ri_ = v[1] * sy, rj_ = v[2] * sy;
    }
    // The row's start is multiplied out from j rather than added up row by row, so rounding errors
    // do not accumulate and rows may be begun in any order.
    void BeginRow(int j) {
        c_ = c0_ + j * cj_;
        r_ = r0_ + j * rj_;
    }
    void At(int i, int& col, int& row) const {
        col = Trunc(c_ + i * ci_);
        row = Trunc(r_ + i * ri_);
    }

private:
    // Output column (c) and row (r) as linear functions: the start for source pixel (0, 0), the
    // change per source column (i) and the change per source row (j).
    double c0_ = 0.0, ci_ = 0.0, cj_ = 0.0, r0_ = 0.0, ri_ = 0.0, rj_ = 0.0;
    double c_ = 0.0, r_ = 0.0;
};

// Any other transformation: each pixel's world position through the bound apply function.
class AppliedMap {
public:
    // Keeps references to the grid, the transformation and the output grid, so all three must
    // outlive the map.
    AppliedMap(const SourceGrid& g, ApplyFunction apply, const TRF_& t, const OutputGrid& o)
        : grid_(g), apply_(apply), t_(t), out_(o) {}
    void BeginRow(int j) { row_ = j; }
    void At(int i, int& col, int& row) const {
        double x = 0.0, y = 0.0, ox = 0.0, oy = 0.0;
        // World takes the row first and the column second, the reverse of the source pixel order
        // used in the colour calls.
        grid_.World(row_, i, x, y);
        apply_(x, y, t_, ox, oy);
        out_.Pixel(ox, oy, col, row);
    }

private:
    const SourceGrid& grid_;
    ApplyFunction apply_;
    const TRF_& t_;
    const OutputGrid& out_;
    int row_ = 0;
};

// The size test protects LinearMap, which reads coefficients 0 and 1 through raw pointers. A
// record that fails it goes through the apply function instead.
bool IsLinear(ApplyFunction apply, const TRF_& t) {
    return (apply == ApplyHelmert || apply == ApplyAffine1) && t.CoefX.size() >= 2 && t.CoefY.size() >= 2;
}

// Runs body(map) with the map that fits the transformation.
template <class Body>
void WithMap(ApplyFunction apply, const TRF_& t, const SourceGrid& grid, const OutputGrid& og, Body&& body) {
    if (IsLinear(apply, t)) {
        // The body is compiled separately for each map type, so the At calls in the pixel loops
        // need no run-time dispatch. The map lives only for the duration of the call.
        LinearMap map(grid, t, og);
        body(map);
    } else {
        AppliedMap map(grid, apply, t, og);
        body(map);
    }
}

// The colour loop for byte-per-channel bitmaps: a pixel's bytes copied as they are, which is what
// reading its colour and setting it again does for grey, RGB and RGBA.
template <int S, int Bpp, class Map>
void FillColourBytes(const gfl::GflBitmap& copy, gfl::GflBitmap& out, Map& map, const RowProgress& progress) {
    const int w = copy.Width, h = copy.Height;
    for (int j = 0; j < h; ++j) {
        if (progress) progress(j, h);
        map.BeginRow(j);
        const uint8_t* src = copy.Row(j);
        for (int i = 0; i < w; ++i) {
            int c = 0, r = 0;
            map.At(i, c, r);
            const uint8_t* px = src + static_cast<size_t>(i) * Bpp;
            for (int k = 0; k < kPatternSize[S]; ++k) {
                const int64_t cc = int64_t{c} + kPattern[S][k].dc, rr = int64_t{r} + kPattern[S][k].dr;
                // Patterns of neighbouring source pixels overlap, and the last one written wins,
                // even over another pixel's own hit. The copy must not share storage with the
                // output, or pixels would be overwritten before they are read.
                if (Inside(cc, rr, out))
                    std::memcpy(out.Row(static_cast<int32_t>(rr)) + static_cast<size_t>(cc) * Bpp, px, Bpp);
            }
        }
    }
}

// Turns the run-time byte count into a template constant, so each memcpy has a fixed size. The
// default stands for 4; FillColour sends a count of 0 elsewhere before getting here.
template <int S, class Map>
void FillColourBytesOf(int bpp, const gfl::GflBitmap& copy, gfl::GflBitmap& out, Map& map,
                       const RowProgress& progress) {
    switch (bpp) {
        case 1: FillColourBytes<S, 1>(copy, out, map, progress); break;
        case 3: FillColourBytes<S, 3>(copy, out, map, progress); break;
        default: FillColourBytes<S, 4>(copy, out, map, progress); break;
    }
}

// The monochrome loop: whole background bytes (eight at a time where they come in runs) are
// skipped, so the work grows with the ink; bits past the width are never read as ink.
template <class Map>
void FillMonochromeInk(const gfl::GflBitmap& copy, gfl::GflBitmap& out, Map& map, const RowProgress& progress) {
    const int w = copy.Width, h = copy.Height;
    const size_t bytes = (static_cast<size_t>(w) + 7) / 8;
    // Keeps the pixels of the last byte that lie inside the width. For w = 20 a row has 3 bytes
    // and w & 7 is 4: 0xFF00 >> 4 is 0x0FF0, cut to 0xF0, which leaves pixels 16 to 19.
    const unsigned lastMask = (w & 7) ? (0xFF00u >> (w & 7)) & 0xFFu : 0xFFu;
    for (int j = 0; j < h; ++j) {
        if (progress) progress(j, h);
        map.BeginRow(j);
        const uint8_t* row = copy.Row(j);
        size_t b = 0;
        while (b < bytes) {
            // The word is read only while eight bytes of the row remain. memcpy allows an
            // unaligned address, needed because b moves on by single bytes after a word with ink.
            // All ones means 64 background pixels, whatever the byte order.
            if (b + 8 <= bytes) {
                uint64_t word;
                std::memcpy(&word, row + b, sizeof word);
                if (word == ~uint64_t{0}) {
                    b += 8;
                    continue;
                }
            }
            // Ink is a 0 bit, so the byte is inverted to make ink the set bits. 0xFB becomes 0x04,
            // whose five leading zeros give pixel 5 of the byte; in byte 2 that is source column
            // 21.
            unsigned ink = ~unsigned{row[b]} & 0xFFu;
            if (b + 1 == bytes) ink &= lastMask;
            while (ink) {
                const int k = std::countl_zero(static_cast<uint8_t>(ink));
                // Removes the bit just handled, so the inner loop runs once per ink pixel and ends
                // when none are left.
                ink &= ~(0x80u >> k);
                int c = 0, r = 0;
                map.At(static_cast<int>(b * 8) + k, c, r);
                // The AND can only turn background into ink, so several source pixels may hit the
                // same output pixel in any order. The shift and the mask index rely on Inside
                // having excluded negative columns.
                if (Inside(c, r, out)) out.Row(r)[c >> 3] &= kMonoClearMasks[c & 7];
            }
            ++b;
        }
    }
}

// Any other layout (a 1-bit image on the colour path): colour read and set through the library.
void FillColourGeneric(const gfl::GflBitmap& copy, gfl::GflBitmap& out, ApplyFunction apply, const TRF_& t,
                       const SourceGrid& grid, const GEOREF_& range, FillFunction fill, double angle,
                       const RowProgress& progress) {
    const int w = copy.Width, h = copy.Height;
    gfl::GflColor colour;
    for (int j = 0; j < h; ++j) {
        if (progress) progress(j, h);
        for (int i = 0; i < w; ++i) {
            double x = 0.0, y = 0.0, ox = 0.0, oy = 0.0;
            grid.World(j, i, x, y);
            gfl::GetColorAt(&copy, i, j, &colour);
            // Passes the unrounded world position on; the fill function does the rotation and
            // rounding for each pixel.
            apply(x, y, t, ox, oy);
            fill(&out, Point2(ox, oy), angle, colour, range);
        }
    }
}

// Pattern and placement by the settings: an unknown smoothing paints the hit pixel alone, an
// unknown placement rotates.
struct FillChoice {
    int Pattern;
    bool Rotated;
};
FillChoice ChooseFill(int smoothing, int placement) {
    const bool known = smoothing >= 0 && smoothing < 5;
    if (placement == 0) return {known ? smoothing : 0, false};
    if (placement == 1 && known) return {smoothing, true};
    // A placement other than 0 or 1 loses the smoothing as well: (2, 5) gives pattern 0 rotated,
    // while (2, 1) gives pattern 2 rotated.
    return {0, true};
}

}  // namespace

// The ten named functions give each pattern and placement an address that a FillFunction can hold.
// The angle is in radians and has no effect in the variants without Rotated in their names.
void FillPixel(gfl::GflBitmap* o, const Point2& p, double a, const gfl::GflColor& c, const GEOREF_& g) {
    FillPattern<0, false>(o, p, a, c, g);
}
void FillPixelRotated(gfl::GflBitmap* o, const Point2& p, double a, const gfl::GflColor& c, const GEOREF_& g) {
    FillPattern<0, true>(o, p, a, c, g);
}
void FillSquare4(gfl::GflBitmap* o, const Point2& p, double a, const gfl::GflColor& c, const GEOREF_& g) {
    FillPattern<1, false>(o, p, a, c, g);
}
void FillSquare4Rotated(gfl::GflBitmap* o, const Point2& p, double a, const gfl::GflColor& c, const GEOREF_& g) {
    FillPattern<1, true>(o, p, a, c, g);
}
void FillSquare9(gfl::GflBitmap* o, const Point2& p, double a, const gfl::GflColor& c, const GEOREF_& g) {
    FillPattern<2, false>(o, p, a, c, g);
}
void FillSquare9Rotated(gfl::GflBitmap* o, const Point2& p, double a, const gfl::GflColor& c, const GEOREF_& g) {
    FillPattern<2, true>(o, p, a, c, g);
}
void FillCross5(gfl::GflBitmap* o, const Point2& p, double a, const gfl::GflColor& c, const GEOREF_& g) {
    FillPattern<3, false>(o, p, a, c, g);
}
void FillCross5Rotated(gfl::GflBitmap* o, const Point2& p, double a, const gfl::GflColor& c, const GEOREF_& g) {
    FillPattern<3, true>(o, p, a, c, g);
}
void FillDiagonal5(gfl::GflBitmap* o, const Point2& p, double a, const gfl::GflColor& c, const GEOREF_& g) {
    FillPattern<4, false>(o, p, a, c, g);
}
void FillDiagonal5Rotated(gfl::GflBitmap* o, const Point2& p, double a, const gfl::GflColor& c,
                          const GEOREF_& g) {
    FillPattern<4, true>(o, p, a, c, g);
}

FillFunction SelectFillFunction(int smoothing, int placement) {
    // Both tables are indexed by pattern number, so their order must follow the rows of kPattern;
    // otherwise the byte loops and the library path would paint different shapes for the same
    // setting.
    static constexpr FillFunction kPlain[5] = {FillPixel, FillSquare4, FillSquare9, FillCross5, FillDiagonal5};
    static constexpr FillFunction kRotated[5] = {FillPixelRotated, FillSquare4Rotated, FillSquare9Rotated,
                                                 FillCross5Rotated, FillDiagonal5Rotated};
    const FillChoice c = ChooseFill(smoothing, placement);
    return c.Rotated ? kRotated[c.Pattern] : kPlain[c.Pattern];
}

void PlotMonoPixel(gfl::GflBitmap* out, const Point2& p, const unsigned char masks[8], const GEOREF_& range) {
    // Only a 1-bit bitmap is accepted, because the byte at c >> 3 holds pixel c only when eight
    // pixels share a byte. Unusable arguments and points off the bitmap are ignored without an
    // error.
    if (!out || !out->Data || !masks || out->Type != gfl::BitmapType::Binary) return;
    const OutputGrid grid(range, *out, 0.0, false);
    int c = 0, r = 0;
    grid.Pixel(p.x, p.y, c, r);
    if (!Inside(c, r, *out)) return;
    out->Row(r)[c >> 3] &= masks[c & 7];
}

namespace calibration_detail {

void FillMonochrome(const gfl::GflBitmap& copy, gfl::GflBitmap& out, ApplyFunction apply, const TRF_& t,
                    const SourceGrid& grid, const GEOREF_& range, const RowProgress& progress) {
    if (copy.Type != gfl::BitmapType::Binary || out.Type != gfl::BitmapType::Binary || !copy.Data || !out.Data ||
        copy.Width != out.Width || copy.Height != out.Height)
        throw std::invalid_argument("bitmapa nie jest monochromatyczna lub ma inne wymiary");
    // The range's angle is not applied here: monochrome output is placed along the axes.
    const OutputGrid og(range, out, 0.0, false);
    WithMap(apply, t, grid, og, [&](auto& map) { FillMonochromeInk(copy, out, map, progress); });
}

void FillColour(const gfl::GflBitmap& copy, gfl::GflBitmap& out, ApplyFunction apply, const TRF_& t,
                const SourceGrid& grid, const GEOREF_& range, int smoothing, int placement,
                const RowProgress& progress) {
    // The types must match because the byte loops copy pixels using the source's byte count for
    // both bitmaps.
    if (!copy.Data || !out.Data || copy.Type != out.Type || copy.Width != out.Width || copy.Height != out.Height)
        throw std::invalid_argument("bitmapa po kalibracji ma inny typ lub wymiary");
    const FillFunction fill = SelectFillFunction(smoothing, placement);
    // The range stores degrees, whereas the output grid and the fill functions take radians.
    const double angle = range.AngleW * kPi / 180.0;
    const int bpp = copy.Type == gfl::BitmapType::Grey  ? 1
                    : copy.Type == gfl::BitmapType::RGB ? 3
                    : copy.Type == gfl::BitmapType::RGBA ? 4
                                                         : 0;
    if (bpp == 0) {
        FillColourGeneric(copy, out, apply, t, grid, range, fill, angle, progress);
        return;
    }
    const FillChoice choice = ChooseFill(smoothing, placement);
    // Comes from the same choice that selected the fill function, so both paths agree on pattern
    // and rotation. It is declared outside the lambda because AppliedMap refers to it while the
    // loops run.
    const OutputGrid og(range, out, angle, choice.Rotated);
    WithMap(apply, t, grid, og, [&](auto& map) {
        switch (choice.Pattern) {
            case 0: FillColourBytesOf<0>(bpp, copy, out, map, progress); break;
            case 1: FillColourBytesOf<1>(bpp, copy, out, map, progress); break;
            case 2: FillColourBytesOf<2>(bpp, copy, out, map, progress); break;
            case 3: FillColourBytesOf<3>(bpp, copy, out, map, progress); break;
            default: FillColourBytesOf<4>(bpp, copy, out, map, progress); break;
        }
    });
}

}  // namespace calibration_detail
