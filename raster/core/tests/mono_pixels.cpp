/*
 * Draws into white 1-bit bitmaps and compares the resulting ink as sets of (row, col) pairs. A
 * cleared bit is ink, so the ClearMono calls draw and the SetMono calls erase. A typical test
 * allocates with White, draws, reads the bitmap back with Ink, and compares with a set built by
 * Block or Shifted, or with distances from the ideal shape. Exact sets pin down the lopsided
 * shapes of small pens, while wide strokes are checked with a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <set>
#include <utility>

#include "gfl/gfl.h"
#include "raster/core/mono_pixels.h"

namespace {

using Pixel = std::pair<int, int>;  // (row, col)
using Pixels = std::set<Pixel>;

// Nothing is painted here: the tests count on a new bitmap having its bits set, padding included.
// Rows are padded to a multiple of 4 bytes.
gfl::BitmapPtr White(int width, int height) {
    gfl::BitmapPtr b(gfl::AllocBitmap(gfl::BitmapType::Binary, width, height, 4));
    EXPECT_TRUE(b);
    return b;
}

// The leftmost pixel is the highest bit of its byte: column 20 is byte 2, mask 0x80 >> 4 = 0x08.
// There is no bounds check, so row and col must lie inside the stored rows.
bool IsInk(const gfl::GflBitmap* b, int row, int col) {
    return (b->Data[static_cast<size_t>(row) * b->BytesPerLine + col / 8] & (0x80 >> (col % 8))) == 0;
}

// Every ink pixel of the bitmap, padding included.
Pixels Ink(const gfl::GflBitmap* b) {
    // Width is not consulted: a 12 pixel row padded to 4 bytes is read as 32 columns, so a stroke
    // that spills past the right edge shows up in the set.
    Pixels s;
    for (int r = 0; r < b->Height; ++r)
        for (int c = 0; c < b->BytesPerLine * 8; ++c)
            if (IsInk(b, r, c)) s.insert({r, c});
    return s;
}

// Both ends are inclusive, so Block(5, 6, 5, 6) holds four pixels.
Pixels Block(int r0, int r1, int c0, int c1) {
    Pixels s;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) s.insert({r, c});
    return s;
}

Pixels Shifted(std::initializer_list<Pixel> offsets, int row, int col) {
    Pixels s;
    for (const Pixel& p : offsets) s.insert({row + p.first, col + p.second});
    return s;
}

TEST(MonoPixels, PixelAndByteBounds) {
    auto b = White(12, 4);  // 2 bytes of pixels, padded to 4
    ASSERT_EQ(b->BytesPerLine, 4);
    // Bounds: nothing outside the rows or before the row; padding bits are part of the row.
    ClearMonoPixelChecked(b.get(), 0, -1);
    ClearMonoPixelChecked(b.get(), 4, 0);
    ClearMonoPixelChecked(b.get(), -1, 0);
    ClearMonoPixelChecked(b.get(), 0, 32);
    EXPECT_TRUE(Ink(b.get()).empty());
    ClearMonoPixelChecked(b.get(), 1, 20);  // beyond the width, inside the padding
    EXPECT_EQ(Ink(b.get()), (Pixels{{1, 20}}));
    SetMonoPixelChecked(b.get(), 1, 20);
    EXPECT_TRUE(Ink(b.get()).empty());

    // The last argument is a pixel column, not a byte number: column 8 selects byte 1 of the row,
    // which holds pixels 8 to 15.
    ClearMonoByte(b.get(), 2, 8);
    EXPECT_EQ(b->Data[2 * 4 + 1], 0x00);
    EXPECT_EQ(Ink(b.get()), Block(2, 2, 8, 15));
    SetMonoByte(b.get(), 2, 8);
    EXPECT_EQ(b->Data[2 * 4 + 1], 0xFF);
    // Row 4 equals the height and column 32 equals 4 bytes * 8, the first positions past each end;
    // the calls must be ignored.
    for (auto [row, col] : {Pixel{-1, 0}, Pixel{4, 0}, Pixel{0, 32}, Pixel{0, -8}}) {
        ClearMonoByte(b.get(), row, col);
        EXPECT_TRUE(Ink(b.get()).empty()) << row << ", " << col;
    }

    // Pixel 9 is mask 0x40 of byte 1.
    ClearMonoPixel(b.get(), 3, 9);
    EXPECT_EQ(b->Data[3 * 4 + 1], 0xBF);
    // MonoPixelIsClear takes the address of a bitmap pointer, so a named variable is needed; the
    // result of get() has no address.
    gfl::GflBitmap* raw = b.get();
    EXPECT_TRUE(MonoPixelIsClear(&raw, 3, 9));
    // Pixel 8 shares its byte with pixel 9, so this catches a test of the whole byte instead of
    // one bit.
    EXPECT_FALSE(MonoPixelIsClear(&raw, 3, 8));
    SetMonoPixel(b.get(), 3, 9);
    EXPECT_FALSE(MonoPixelIsClear(&raw, 3, 9));
}

// The variant chooses which corner of the 2 by 2 block lies on the point (5, 5): variant 1 extends
// to higher rows and columns, variant 3 to lower ones, and 2 and 4 mix the two.
TEST(MonoPixels, Blocks) {
    struct Case {
        int variant;
        Pixels ink;
    };
    const Case cases[] = {
        {1, Block(5, 6, 5, 6)}, {2, Block(5, 6, 4, 5)}, {3, Block(4, 5, 4, 5)}, {4, Block(4, 5, 5, 6)}};
    for (const Case& c : cases) {
        auto b = White(16, 12);
        ClearMonoBlock2(b.get(), 5, 5, c.variant);
        EXPECT_EQ(Ink(b.get()), c.ink) << "variant " << c.variant;
    }
    auto b = White(16, 12);
    ClearMonoBlock3(b.get(), 0, 0);  // clipped at the corner
    EXPECT_EQ(Ink(b.get()), Block(0, 1, 0, 1));
}

TEST(MonoPixels, DiscShapes) {
    struct Case {
        int width;
        Pixels ink;
    };
    Pixels five = Block(9, 12, 9, 12);  // rows and columns -1 .. 2
    // The 4 by 4 core has 16 pixels and these five make 21. They sit on the low row and low column
    // sides, which is where the shape loses its symmetry.
    for (const Pixel& p : Shifted({{-1, -2}, {0, -2}, {1, -2}, {-2, 0}, {-2, 1}}, 10, 10)) five.insert(p);
    const Case cases[] = {
        {0, Pixels{{10, 10}}}, {1, Block(10, 11, 10, 11)}, {5, five},  // not symmetric
    };
    for (const Case& c : cases) {
        auto b = White(24, 24);
        ClearMonoDisc(b.get(), 10, 10, c.width);
        EXPECT_EQ(Ink(b.get()), c.ink) << "width " << c.width;
    }
}

// A thin line is the union of small stamps at its step points. For width2_row, variant 4 covers
// rows 9 to 10 and columns c to c + 1; with c from 10 to 20 that gives columns 10 to 21. For
// width2_column, variant 1 at rows 2 to 5 reaches row 6.
TEST(MonoPixels, ThinLines) {
    struct Case {
        const char* name;
        int r1, c1, r2, c2, width;
        Pixels ink;
    };
    const Case cases[] = {
        // Width 2 along a row: variant 4 at every step point.
        {"width2_row", 10, 10, 10, 20, 2, Block(9, 10, 10, 21)},
        {"width3_row", 5, 5, 5, 8, 3, Block(4, 6, 4, 9)},
        {"width1_row", 3, 2, 3, 6, 1, Block(3, 3, 2, 6)},
        // Step points truncate toward zero: the diagonal stops short of its end.
        {"width1_diagonal", 0, 0, 3, 3, 1, Pixels{{0, 0}, {1, 1}, {2, 2}}},
        {"width1_single_point", 4, 4, 4, 4, 1, Pixels{{4, 4}}},
        // Width 2 up a column: direction pi/2 gives variant 1.
        {"width2_column", 2, 3, 5, 3, 2, Block(2, 6, 3, 4)},
    };
    for (const Case& c : cases) {
        auto b = White(32, 24);
        ClearMonoThickLine(b.get(), c.r1, c.c1, c.r2, c.c2, c.width);
        EXPECT_EQ(Ink(b.get()), c.ink) << c.name;
    }
}

TEST(MonoPixels, WideLineCoversItsBand) {
    auto b = White(64, 40);
    ClearMonoThickLine(b.get(), 20, 10, 20, 50, 9);
    const Pixels ink = Ink(b.get());
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 64; ++c) {
            // Distance to the segment from (20, 10) to (20, 50).
            const double dc = c < 10 ? 10 - c : c > 50 ? c - 50 : 0;
            const double d = std::hypot(r - 20.0, dc);
            // Half the width is 4.5. Pixels within 3 must be ink and those beyond 6 must not; the
            // ring between is left open, because truncated step points and an uneven pen blur the
            // edge.
            if (d <= 3.0) {
                EXPECT_TRUE(ink.count({r, c})) << r << ", " << c;
            } else if (d > 6.0) {
                EXPECT_FALSE(ink.count({r, c})) << r << ", " << c;
            }
        }
    }
}

// With both ends equal the line has no direction, yet the full disc must appear. Extra pixels are
// allowed as long as they stay within 4 of the point.
TEST(MonoPixels, OnePointLineDrawsTheDiscs) {
    auto b = White(32, 32);
    ClearMonoThickLine(b.get(), 16, 16, 16, 16, 5);
    const Pixels ink = Ink(b.get());
    auto disc = White(32, 32);
    ClearMonoDisc(disc.get(), 16, 16, 5);
    for (const Pixel& p : Ink(disc.get())) EXPECT_TRUE(ink.count(p));
    for (const Pixel& p : ink) EXPECT_LE(std::hypot(p.first - 16.0, p.second - 16.0), 4.0);
}

TEST(MonoPixels, SteppedLine) {
    auto b = White(48, 48);
    ClearMonoThickLineStepped(b.get(), 10, 10, 30, 40, 3);  // below 4: nothing
    EXPECT_TRUE(Ink(b.get()).empty());

    ClearMonoThickLineStepped(b.get(), 10, 10, 30, 40, 6);
    const Pixels ink = Ink(b.get());
    EXPECT_TRUE(ink.count({10, 10}));
    // The line is sqrt(20*20 + 30*30) = 36.06 long, so 18 units along it lie at row 10 + 9.98 and
    // column 10 + 14.98, truncated to 19 and 24.
    EXPECT_TRUE(ink.count({19, 24}));  // step point 18 of the centre line
    // Everything lies within the pen's reach of the segment.
    const double len = std::hypot(20.0, 30.0);
    for (const Pixel& p : ink) {
        // Projects the pixel onto the line and clamps to the ends, so the distance below is to the
        // segment and not to its endless extension.
        const double t = std::clamp(((p.first - 10.0) * 20 + (p.second - 10.0) * 30) / (len * len), 0.0, 1.0);
        EXPECT_LE(std::hypot(p.first - 10.0 - 20 * t, p.second - 10.0 - 30 * t), 5.0) << p.first << ", " << p.second;
    }
}

TEST(MonoPixels, RingAndStamps) {
    auto b = White(32, 32);
    ClearMonoRing(b.get(), 16, 16, 6, 1);
    const Pixels ring = Ink(b.get());
    EXPECT_FALSE(ring.empty());
    EXPECT_FALSE(ring.count({16, 16}));
    for (const Pixel& p : ring) {
        const double d = std::hypot(p.first - 16.0, p.second - 16.0);
        EXPECT_GE(d, 5.0);
        EXPECT_LE(d, 6.0 + std::sqrt(2.0));  // truncation may lose a pixel on each axis
    }
    // Width 2: the quarters of the points get variants 1, 2, 3, 4.
    auto s = White(32, 16);
    // Points are stored as row, column pairs, and the final arguments 1, 0 of the stamp call shift
    // them by one row. The first point (5, 5) becomes (6, 5), and variant 1 covers rows 6 to 7,
    // columns 5 to 6. With four points each quarter is a single point, so each gets its own
    // variant.
    const int points[8] = {5, 5, 5, 10, 5, 15, 5, 20};
    StampMonoPoints(s.get(), 2, points, 4, 1, 0);
    Pixels want = Block(6, 7, 5, 6);
    for (const Pixels& part : {Block(6, 7, 9, 10), Block(5, 6, 14, 15), Block(5, 6, 20, 21)})
        want.insert(part.begin(), part.end());
    EXPECT_EQ(Ink(s.get()), want);
}

// Drawing into a small bitmap gives the same pixels as the top-left corner of a large one.
TEST(MonoPixels, ClippedDrawingMatchesTheLargeBitmap) {
    struct Case {
        const char* name;
        int r1, c1, r2, c2, width;
        bool stepped;
    };
    const Case cases[] = {
        {"wide_diagonal", 5, 3, 300, 170, 7, false}, {"wide_from_outside", -50, 200, 30, -40, 11, false},
        {"stepped", 2, 2, 250, 310, 8, true},        {"width2_long", 1, 1, 390, 77, 2, false},
        {"disc_at_corner", 2, 2, 2, 2, 31, false},
    };
    for (const Case& c : cases) {
        auto small = White(40, 40), large = White(400, 400);
        for (gfl::GflBitmap* b : {small.get(), large.get()}) {
            if (c.stepped)
                ClearMonoThickLineStepped(b, c.r1, c.c1, c.r2, c.c2, c.width);
            else
                ClearMonoThickLine(b, c.r1, c.c1, c.r2, c.c2, c.width);
        }
        // A 40 pixel row takes 8 bytes after padding, so columns up to 63 are compared, not just
        // the visible 40.
        Pixels want;
        for (const Pixel& p : Ink(large.get()))
            if (p.first < 40 && p.second < small->BytesPerLine * 8) want.insert(p);
        EXPECT_EQ(Ink(small.get()), want) << c.name;
        // Guards against a case that misses the corner, where two empty sets would agree.
        EXPECT_FALSE(want.empty()) << c.name;
    }
}

// Walking such a line step by step would take about 2^32 steps, and the column difference does not
// fit an int. The test passes by returning in reasonable time; the pixel at (10, 20) shows that
// the visible part is still drawn.
TEST(MonoPixels, AbsurdLinesFinishQuickly) {
    auto b = White(40, 20);
    ClearMonoThickLine(b.get(), 10, INT_MIN, 10, INT_MAX, 5);
    EXPECT_TRUE(Ink(b.get()).count({10, 20}));
    ClearMonoThickLineStepped(b.get(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, 9);
    auto far = White(40, 20);
    ClearMonoThickLine(far.get(), INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN, 1000000);
    ClearMonoDisc(far.get(), INT_MAX, INT_MAX, INT_MAX);
    ClearMonoRing(far.get(), 5, 5, INT_MAX, 7);
    SUCCEED();
}

}  // namespace
