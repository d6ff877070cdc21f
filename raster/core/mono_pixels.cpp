/*
 * Draws ink into a 1-bit bitmap by clearing bits, from single pixels up to discs, rings and thick
 * lines. Shapes work in 64-bit coordinates and end in Clear, which drops pixels outside the
 * bitmap, so they may hang over its edges. Thick lines walk the steps of a LineSteps, cut by
 * Visible to those near the bitmap, and put a pen shape on each. MonoPixelIsClear, SetMonoPixel
 * and ClearMonoPixel test no bounds, so their callers must pass a pixel inside the bitmap.
 */
#include "mono_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "matrix_cmp.h"
#include "pixel_world.h"

namespace {

using gfl::GflBitmap;
using Index = long long;

const double kSqrt2 = std::pow(2.0, 0.5);
constexpr Index kIndexLimit = Index(1) << 60;

// Truncation toward zero; wide enough for any int coordinate plus an offset, saturating beyond.
Index Trunc(double v) {
    // Casting NaN or a value beyond the target range is undefined in C++, so these cases return
    // before the cast. The limit of 2^60 leaves room to add an int coordinate without overflow.
    if (std::isnan(v)) return 0;
    if (v >= double(kIndexLimit)) return kIndexLimit;
    if (v <= -double(kIndexLimit)) return -kIndexLimit;
    return static_cast<Index>(v);
}

uint8_t* ByteAt(GflBitmap* b, Index row, Index col) { return b->Data + row * b->BytesPerLine + col / 8; }

// The byte of (row, col) when the row is one of the bitmap's and the byte lies within the row.
uint8_t* CheckedByteAt(GflBitmap* b, Index row, Index col) {
    // A negative column needs its own test, since -3 / 8 is 0 and would pass as the first byte.
    // The right limit is the row's byte length, so padding bits count as valid columns.
    if (!b || !b->Data || row < 0 || row >= b->Height || col < 0 || col / 8 >= b->BytesPerLine) return nullptr;
    return ByteAt(b, row, col);
}

// The leftmost pixel of a byte is its highest bit: column 10 gives 10 % 8 = 2 and the mask 0x20.
uint8_t SetMask(Index col) { return static_cast<uint8_t>(0x80u >> (col % 8)); }

void Clear(GflBitmap* b, Index row, Index col) {
    if (uint8_t* p = CheckedByteAt(b, row, col)) *p &= static_cast<uint8_t>(~SetMask(col));
}

// Integers k from `start` while k < bound, limited to those with base + k in [lo, hi]; [from, to).
struct Span {
    Index from, to;
};
// The ceiling makes an exclusive end: below 8.5 the last k is 8, so the end is 9. With base 5, lo
// 0 and hi 9, that end drops to 5 and a start of -8 rises to -5, which covers 0 to 9. An end at or
// below the start gives an empty loop.
Span Limit(Index start, double bound, Index base, Index lo, Index hi) {
    const Index to = std::min(Trunc(std::ceil(bound)), hi - base + 1);
    return Span{std::max(start, lo - base), to};
}

void Block3(GflBitmap* b, Index row, Index col) {
    for (Index i = -1; i <= 1; ++i)
        for (Index j = -1; j <= 1; ++j) Clear(b, row + i, col + j);
}

void Block2(GflBitmap* b, Index row, Index col, int variant) {
    Index dr = 0, dc = 0;
    switch (variant) {
        case 1: dr = 1, dc = 1; break;
        case 2: dr = 1, dc = -1; break;
        case 3: dr = -1, dc = -1; break;
        case 4: dr = -1, dc = 1; break;
        default: return;
    }
    Clear(b, row, col);
    Clear(b, row + dr, col);
    Clear(b, row, col + dc);
    Clear(b, row + dr, col + dc);
}

// Filled disc: an inscribed square, then the parts left and right of it, then above and below.
// Loops visit only the bitmap's own pixels; the rest would be skipped anyway.
void Disc(GflBitmap* b, Index row, Index col, int width) {
    if (!b || !b->Data) return;
    // For width 10, s is about 7.07, the side of the square inscribed in the circle, and h is 5.
    // The square then covers offsets -3 to 4 and the side strips -5 to -4 and 4 to 5; the overlap
    // does no harm, as clearing a bit twice changes nothing.
    const double s = width * kSqrt2 * 0.5;
    const double h = width * 0.5;
    const Index half = width / 2;
    const Index r2 = half * half;
    const Index lastRow = b->Height - 1, lastCol = Index(b->BytesPerLine) * 8 - 1;
    const auto rows = [&](Index start, double bound) { return Limit(start, bound, row, 0, lastRow); };
    const auto cols = [&](Index start, double bound) { return Limit(start, bound, col, 0, lastCol); };

    const Span si = rows(Trunc(-s / 2), s / 2 + 1), sj = cols(Trunc(-s / 2), s / 2 + 1);
    for (Index i = si.from; i < si.to; ++i)
        for (Index j = sj.from; j < sj.to; ++j) Clear(b, row + i, col + j);

    const Span sides[2] = {cols(Trunc(-h), -s / 2), cols(Trunc(s / 2 + 1), h + 1)};
    const Span hi = rows(Trunc(-h), h + 1);
    for (Index i = hi.from; i < hi.to; ++i)
        for (const Span& side : sides)
            for (Index j = side.from; j < side.to; ++j)
                if (i * i + j * j <= r2 + 1) Clear(b, row + i, col + j);

    const Span caps[2] = {rows(Trunc(-h), -s / 2), rows(Trunc(s / 2 + 1), h + 1)};
    const Span sk = cols(Trunc(-s / 2 + 1), s / 2);
    for (Index k = sk.from; k < sk.to; ++k)
        for (const Span& cap : caps)
            for (Index j = cap.from; j < cap.to; ++j)
                if (j * j + k * k <= r2 + 1) Clear(b, row + j, col + k);
}

// Pen and Ring call each other, hence this declaration. The recursion ends after one more ring,
// because a wide pen draws its ring with pen width 1.
void Ring(GflBitmap* b, Index row, Index col, int radius, int penWidth);

void Pen(GflBitmap* b, Index row, Index col, int penWidth) {
    if (penWidth > 3)
        Ring(b, row, col, penWidth / 2, 1);
    else if (penWidth == 3)
        Block3(b, row, col);
    else if (penWidth == 2)
        Block2(b, row, col, 1);
    else
        Clear(b, row, col);
}

void Ring(GflBitmap* b, Index row, Index col, int radius, int penWidth) {
    const double r1 = radius + 1.0;
    // Small rings need fewer points: radius 5 gives 360 / 36 = 10 degrees, so 36 points. From
    // radius 18 on the step stays at 1 degree, which caps a ring at 360 points.
    double step = 360.0 / (r1 * r1);
    if (step < 1.0) step = 1.0;
    for (double t = 0.0; t < 360.0; t += step) {
        const double a = t * kPi / 180.0;
        Pen(b, Trunc(row + radius * std::sin(a)), Trunc(col + radius * std::cos(a)), penWidth);
    }
}

void Stamp(GflBitmap* b, int penWidth, const int* points, int count, Index dRow, Index dCol) {
    if (!points || count <= 0) return;
    const auto row = [&](int i) { return points[2 * i] + dRow; };
    const auto col = [&](int i) { return points[2 * i + 1] + dCol; };
    if (penWidth == 2) {
        // Each quarter of the points gets its own diagonal of the 2 x 2 block.
        const double quarters[5] = {0.0, count * 0.25, count * 0.5, count * 0.75, double(count)};
        // With 10 points the quarters end at 2.5, 5, 7.5 and 10. The start is truncated, so points
        // 2 and 7 get the blocks of both neighbouring quarters and no point is left out.
        for (int v = 1; v <= 4; ++v)
            for (int i = static_cast<int>(quarters[v - 1]); i < quarters[v]; ++i) Block2(b, row(i), col(i), v);
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (penWidth > 3)
            Ring(b, row(i), col(i), penWidth / 2, 1);
        else if (penWidth == 3)
            Block3(b, row(i), col(i));
        else
            Clear(b, row(i), col(i));
    }
}

// Steps of a line in pixel coordinates: point j is (trunc(r1 + j*ur), trunc(c1 + j*uc)), j = 0 .. n.
struct LineSteps {
    double r1 = 0.0, c1 = 0.0;
    double ur = 0.0, uc = 0.0;
    double v = 0.0;  // direction, [0, 2*pi]
    Index n = 0;

    LineSteps(int r1_, int c1_, int r2, int c2) : r1(r1_), c1(c1_) {
        const double dr = double(r2) - r1, dc = double(c2) - c1;
        double len = std::sqrt(dr * dr + dc * dc);
        if (len < 1.0) len = 1.0;
        ur = dr / len;
        uc = dc / len;
        double norm = std::sqrt(ur * ur + uc * uc);
        if (norm < 1.0) norm = 1.0;
        // The count is cut to a whole number, so the last step can stop just short of the second
        // end; the callers centre the far disc on that step and not on the given end point.
        n = Trunc(len / norm);
        v = T_matrix_cmp::DirectionAngle(dr / len, dc / len);
    }
    Index Row(Index j) const { return Trunc(r1 + j * ur); }
    Index Col(Index j) const { return Trunc(c1 + j * uc); }
    // A shift is truncated without the start, so it can differ from Row: from row 3 with j * ur =
    // -0.5, Row gives 2, while 3 plus the shift stays 3.
    Index RowShift(Index j) const { return Trunc(j * ur); }
    Index ColShift(Index j) const { return Trunc(j * uc); }

    // Steps whose point lies within margin pixels of the bitmap; the others clear nothing in it.
    Span Visible(const GflBitmap* b, double margin) const {
        Span s{0, n + 1};
        // Solves lo <= start + j * step <= hi for one axis and narrows s, so after both calls s
        // holds what both axes allow. From row -100 with step 0.5 and lo -5 the line enters at j =
        // 190; the spare steps absorb rounding.
        const auto limit = [&](double start, double step, double lo, double hi) {
            if (step == 0.0) {
                if (start < lo || start > hi) s = Span{0, 0};
                return;
            }
            double j1 = (lo - start) / step, j2 = (hi - start) / step;
            if (j1 > j2) std::swap(j1, j2);
            s.from = std::max(s.from, Trunc(std::floor(j1)) - 1);
            s.to = std::min(s.to, Trunc(std::ceil(j2)) + 2);
        };
        limit(r1, ur, -margin, b->Height + margin);
        limit(c1, uc, -margin, 8.0 * b->BytesPerLine + margin);
        return s;
    }
};

// Each quadrant of the direction has its own variant and includes its upper border, so exactly pi
// / 2 gives 1. Angle 0 counts as a full turn and gives 4, not 1.
int Block2VariantFor(double v) {
    if (v == 0.0) v = 2.0 * kPi;  // along a row towards higher columns, or a single point
    if (v <= kPi / 2.0) return 1;
    if (v <= kPi) return 2;
    if (v <= 3.0 * kPi / 2.0) return 3;
    return 4;
}

}  // namespace

// Writes the whole byte, so column 10 turns columns 8 to 15 into background.
void SetMonoByte(gfl::GflBitmap* b, int row, int col) {
    if (uint8_t* p = CheckedByteAt(b, row, col)) *p = 0xFF;
}

void ClearMonoByte(gfl::GflBitmap* b, int row, int col) {
    if (uint8_t* p = CheckedByteAt(b, row, col)) *p = 0x00;
}

bool MonoPixelIsClear(gfl::GflBitmap** b, int row, int col) { return (*ByteAt(*b, row, col) & SetMask(col)) == 0; }

void SetMonoPixelChecked(gfl::GflBitmap* b, int row, int col) {
    if (uint8_t* p = CheckedByteAt(b, row, col)) *p |= SetMask(col);
}

void SetMonoPixel(gfl::GflBitmap* b, int row, int col) { *ByteAt(b, row, col) |= SetMask(col); }

void ClearMonoPixelChecked(gfl::GflBitmap* b, int row, int col) { Clear(b, row, col); }

void ClearMonoPixel(gfl::GflBitmap* b, int row, int col) {
    *ByteAt(b, row, col) &= static_cast<uint8_t>(~SetMask(col));
}

void ClearMonoBlock3(gfl::GflBitmap* b, int row, int col) { Block3(b, row, col); }

void ClearMonoBlock2(gfl::GflBitmap* b, int row, int col, int variant) { Block2(b, row, col, variant); }

void ClearMonoDisc(gfl::GflBitmap* b, int row, int col, int width) { Disc(b, row, col, width); }

void ClearMonoRing(gfl::GflBitmap* b, int row, int col, int radius, int penWidth) {
    Ring(b, row, col, radius, penWidth);
}

void StampMonoPoints(gfl::GflBitmap* b, int penWidth, const int* points, int count, int dRow, int dCol) {
    Stamp(b, penWidth, points, count, dRow, dCol);
}

void ClearMonoThickLine(gfl::GflBitmap* b, int r1, int c1, int r2, int c2, int width) {
    if (!b || !b->Data) return;
    const LineSteps line(r1, c1, r2, c2);
    const Span steps = line.Visible(b, width + 4.0);
    if (width > 3) {
        // A back half circle around P1, swept along the line, with round ends.
        double step = 180.0 / ((width * 0.5 + 1.0) * (width * 0.5 + 1.0));
        if (step < 1.0) step = 1.0;
        const int m = static_cast<int>(180.0 / step);
        const int r = width / 2;
        std::vector<int> half(static_cast<size_t>(2 * m));
        for (int k = 0; k < m; ++k) {
            const double phi = k * step * kPi / 180.0 + line.v + kPi / 2.0;
            half[2 * k] = TruncToInt(r1 + r * std::sin(phi) + 0.5);
            half[2 * k + 1] = TruncToInt(c1 + r * std::cos(phi) + 0.5);
        }
        for (Index j = steps.from; j < steps.to; ++j) Stamp(b, 2, half.data(), m, line.RowShift(j), line.ColShift(j));
        Disc(b, r1, c1, width);
        Disc(b, line.Row(line.n), line.Col(line.n), width);
    } else if (width == 3) {
        for (Index j = steps.from; j < steps.to; ++j) Block3(b, line.Row(j), line.Col(j));
    } else if (width == 2) {
        const int variant = Block2VariantFor(line.v);
        for (Index j = steps.from; j < steps.to; ++j) Block2(b, line.Row(j), line.Col(j), variant);
    } else {
        for (Index j = steps.from; j < steps.to; ++j) Clear(b, line.Row(j), line.Col(j));
    }
}

void ClearMonoThickLineStepped(gfl::GflBitmap* b, int r1, int c1, int r2, int c2, int width) {
    if (!b || !b->Data || width < 4) return;
    const LineSteps line(r1, c1, r2, c2);
    const Span steps = line.Visible(b, width + 4.0);
    const int r = width / 2;
    // The points a and b lie r pixels to either side of P1, at right angles to the line; moving
    // both by i steps gives one cross stroke per step.
    const double aRow = r1 - std::cos(line.v) * r, aCol = c1 + std::sin(line.v) * r;
    const double bRow = r1 + std::cos(line.v) * r, bCol = c1 - std::sin(line.v) * r;
    const double lo = std::min(std::fabs(line.ur), std::fabs(line.uc));
    const double hi = std::max(std::fabs(line.ur), std::fabs(line.uc));
    // Near a row or column direction single-pixel strokes close the line; otherwise alternate.
    const bool steep = lo == 0.0 || hi / lo > 5.0;
    for (Index i = steps.from; i < steps.to; ++i) {
        // i counts from P1 even when Visible drops the first steps, so the alternation stays the
        // same for a line that starts outside the bitmap.
        const int w = steep ? 1 : (i % 2 == 0 ? 2 : 1);
        ClearMonoThickLine(b, TruncToInt(i * line.ur + aRow + 0.5), TruncToInt(i * line.uc + aCol + 0.5),
                           TruncToInt(i * line.ur + bRow + 0.5), TruncToInt(i * line.uc + bCol + 0.5), w);
    }
    for (Index i = steps.from; i < steps.to; ++i) Clear(b, line.Row(i), line.Col(i));
    Disc(b, r1, c1, width);
    Disc(b, line.Row(line.n), line.Col(line.n), width);
}
