// Painting into bitmaps: filled rectangles, points and lines of a given width.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gfl_private.h"

namespace gfl {
using namespace detail;

namespace {

// Sets pixels x0 .. x1-1 of one row to the colour.
void FillSpan(GflBitmap* b, uint8_t* row, int32_t x0, int32_t x1, const GflColor& c) {
    // Callers clip the span first and pass x0 < x1. The Grey case depends on this, since a
    // negative length cast to size_t would make memset run far past the row.
    switch (b->Type) {
        case BitmapType::Binary: {
            const bool on = Luma(c) >= 128;
            for (int32_t x = x0; x < x1;) {
                // Whole bytes are set at once only from a byte boundary with eight pixels left, so
                // neighbouring pixels keep their bits. For x0 = 5, x1 = 30, pixels 5 to 7 go
                // singly, 8 to 23 as two bytes, and 24 to 29 singly.
                if ((x & 7) == 0 && x + 8 <= x1) {
                    const int32_t bytes = (x1 - x) / 8;
                    std::memset(row + x / 8, on ? 0xFF : 0x00, static_cast<size_t>(bytes));
                    x += bytes * 8;
                    continue;
                }
                // The leftmost pixel of a byte is its high bit: x = 10 gives mask 0x20 in byte 1.
                const auto m = static_cast<uint8_t>(0x80 >> (x & 7));
                row[x / 8] = on ? static_cast<uint8_t>(row[x / 8] | m) : static_cast<uint8_t>(row[x / 8] & ~m);
                ++x;
            }
            break;
        }
        case BitmapType::Grey: std::memset(row + x0, Luma(c), static_cast<size_t>(x1 - x0)); break;
        case BitmapType::RGB:
        case BitmapType::RGBA: {
            const int n = b->Type == BitmapType::RGB ? 3 : 4;
            // Channels above 255 saturate; a bare cast would wrap 300 to 44.
            const uint8_t px[4] = {static_cast<uint8_t>(std::min<int>(c.Red, 255)),
                                   static_cast<uint8_t>(std::min<int>(c.Green, 255)),
                                   static_cast<uint8_t>(std::min<int>(c.Blue, 255)),
                                   static_cast<uint8_t>(std::min<int>(c.Alpha, 255))};
            for (int32_t x = x0; x < x1; ++x) std::memcpy(row + static_cast<size_t>(x) * n, px, static_cast<size_t>(n));
            break;
        }
    }
}

void Plot(GflBitmap* b, int64_t x, int64_t y, const GflColor& c) {
    // The range test runs on the 64-bit values, so the narrowing below cannot lose bits.
    if (x < 0 || y < 0 || x >= b->Width || y >= b->Height) return;
    const auto xi = static_cast<int32_t>(x);
    FillSpan(b, b->Row(static_cast<int32_t>(y)), xi, xi + 1, c);
}

// A filled disc `width` pixels across (a square up to width 3), centred on (x, y).
void Stamp(GflBitmap* b, int64_t x, int64_t y, int width, const GflColor& c) {
    if (width <= 1) {
        Plot(b, x, y, c);
        return;
    }
    // An even width has no centre pixel, so the extra row and column go right and down, and k
    // shifts the distances by half a pixel. Width 4 gives offsets -1 to 2 and doubled distances
    // -3, -1, 1, 3. The corners, 9 + 9 = 18 against 16, drop out.
    const int lo = -(width - 1) / 2, hi = width / 2, k = width % 2 == 0 ? 1 : 0;
    const int64_t w2 = int64_t{width} * width;
    for (int i = lo; i <= hi; ++i) {
        // The row's run of the disc, then one span.
        int j0 = hi + 1, j1 = lo - 1;
        for (int j = lo; j <= hi; ++j) {
            const int64_t di = 2 * i - k, dj = 2 * j - k;
            if (width <= 3 || di * di + dj * dj <= w2) {
                j0 = std::min(j0, j);
                j1 = std::max(j1, j);
            }
        }
        const int64_t yy = y + i;
        if (j0 > j1 || yy < 0 || yy >= b->Height) continue;
        // The run's end becomes exclusive here, and clipping happens in 64 bits before the
        // narrowing.
        const int64_t xa = std::max<int64_t>(x + j0, 0), xb = std::min<int64_t>(x + j1 + 1, b->Width);
        if (xa < xb) FillSpan(b, b->Row(static_cast<int32_t>(yy)), static_cast<int32_t>(xa), static_cast<int32_t>(xb), c);
    }
}

// Clips the segment to the rectangle lo..hi (Liang-Barsky); false when it misses.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double lo, double hiX, double hiY) {
    // t0 and t1 bound the part of the segment still inside, as fractions of its length. From x =
    // -10 to 30 with lo = -2, the left edge gives t = -8 / -40 = 0.2, so the start moves to -2.
    // The end points stay untouched when the result is false.
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - lo, hiX - x0, y0 - lo, hiY - y0};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is either wholly outside it or not limited by it. A
        // single point takes this branch for all four edges.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // The new start is held aside because the new end is still computed from the old x0 and y0.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

}  // namespace

int FillRect(GflBitmap* bitmap, const GflRect& rect, const GflColor& color) {
    if (!IsValidBitmap(bitmap)) return kBadBitmap;
    // The far edges are summed in 64 bits from the unclipped origin, so cutting the left side does
    // not move the right one: x = -5, w = 20 fills columns 0 to 14. An empty or negative size
    // paints nothing and still returns kNoError.
    const int64_t x0 = std::max<int64_t>(rect.x, 0), y0 = std::max<int64_t>(rect.y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{rect.x} + rect.w, bitmap->Width);
    const int64_t y1 = std::min<int64_t>(int64_t{rect.y} + rect.h, bitmap->Height);
    for (int64_t y = y0; y < y1 && x0 < x1; ++y)
        FillSpan(bitmap, bitmap->Row(static_cast<int32_t>(y)), static_cast<int32_t>(x0), static_cast<int32_t>(x1), color);
    return kNoError;
}

int DrawPoint(GflBitmap* bitmap, int32_t x, int32_t y, int width, const GflColor& color) {
    if (!IsValidBitmap(bitmap)) return kBadBitmap;
    Stamp(bitmap, x, y, std::clamp(width, 1, 4096), color);
    return kNoError;
}

int DrawLine(GflBitmap* bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int width, const GflColor& color) {
    if (!IsValidBitmap(bitmap)) return kBadBitmap;
    width = std::clamp(width, 1, 4096);
    // Only the part near the bitmap is walked, so far-away end points cost nothing.
    double ax = x0, ay = y0, bx = x1, by = y1;
    // The brush reaches at most width / 2 pixels from its centre, so a cut this far out leaves no
    // visible end inside the bitmap.
    const double margin = width + 1.0;
    if (!ClipSegment(ax, ay, bx, by, -margin, bitmap->Width + margin, bitmap->Height + margin)) return kNoError;
    int64_t px = std::llround(ax), py = std::llround(ay);
    const int64_t qx = std::llround(bx), qy = std::llround(by);
    // Bresenham's walk with dy held negative, so one error term serves every direction. From (0,
    // 0) to (3, 1), err starts at 2 and the stamps fall on (0, 0), (1, 0), (2, 1), (3, 1).
    const int64_t dx = std::llabs(qx - px), dy = -std::llabs(qy - py);
    const int64_t sx = px < qx ? 1 : -1, sy = py < qy ? 1 : -1;
    int64_t err = dx + dy;
    for (;;) {
        Stamp(bitmap, px, py, width, color);
        // Tested after the stamp, so a line of zero length still paints one point.
        if (px == qx && py == qy) break;
        // Both tests use the error from before either step, which lets one turn move diagonally.
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
    return kNoError;
}

}  // namespace gfl
