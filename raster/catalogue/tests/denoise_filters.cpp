// Denoising of 1-bit rasters: every filter against a plain per-pixel count over its table of
// counted pixels, the thresholds, the short-raster and diagonal cases, and the whole step on a
// raster record (modified after filtering, untouched when it cannot be filtered).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "raster/tests/core_export_support.h"
#include "raster/catalogue/denoise_filters.h"
#include "raster/core/mono_pixels.h"

namespace {

using namespace exporttest;

// A set bit is background and a clear bit is ink, so filling every byte with 0xFF gives an empty
// picture, padding bits included.
gfl::BitmapPtr Blank(int w, int h) {
    gfl::BitmapPtr b(gfl::AllocBitmap(gfl::BitmapType::Binary, w, h));
    std::fill(b->Data, b->Data + b->DataSize(), 0xFF);
    return b;
}

// MonoPixelIsClear takes the address of a non-const bitmap pointer, so the constness is cast away
// on a local pointer whose address can be passed.
bool IsInk(const gfl::GflBitmap& b, int row, int col) {
    gfl::GflBitmap* p = const_cast<gfl::GflBitmap*>(&b);
    return MonoPixelIsClear(&p, row, col);
}

// Offsets are (row, column) steps from the filtered pixel, which is itself counted through {0, 0}.
// The margins are the rows and columns at each edge where some offset would fall outside the
// raster; those pixels are not filtered.
struct Reference {
    std::vector<std::pair<int, int>> Offsets;
    int RowMargin, ColMargin;
};

// The counted pixels and margins of each kind, as the menu's filters define them.
Reference ReferenceOf(int kind, int L) {
    // Margins start at 1, which fits kinds 100 and 101: they reach one pixel each way and set only
    // their offsets. The other branches overwrite the margins.
    Reference r{{}, 1, 1};
    auto square = [&](int half, bool disc) {
        // With disc set, only the four corners of the 5x5 square are dropped, which leaves 25 - 4
        // = 21 counted pixels.
        for (int a = -half; a <= half; ++a)
            for (int c = -half; c <= half; ++c)
                if (!(disc && std::abs(a) == 2 && std::abs(c) == 2)) r.Offsets.push_back({a, c});
        r.RowMargin = r.ColMargin = half;
    };
    switch (kind) {
        case 100: r.Offsets = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}}; break;
        case 101: r.Offsets = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {0, 0}}; break;
        case 102: square(1, false); break;
        case 103: square(2, false); break;
        case 109: square(2, true); break;
        default: {
            // One step along the line: (1, 0) for 104, (0, 1) for 105, (1, 1) for 106 and (1, -1)
            // for 107.
            const int dr = kind == 105 ? 0 : 1;
            const int dc = kind == 104 ? 0 : kind == 107 ? -1 : 1;
            // The line holds 2L + 1 pixels centred on the filtered one, so L = 2 counts steps -2
            // to 2.
            for (int k = -L; k <= L; ++k) r.Offsets.push_back({k * dr, k * dc});
            r.RowMargin = dr ? L : 0;
            r.ColMargin = dc ? L : 0;
        }
    }
    return r;
}

gfl::BitmapPtr ReferenceFilter(int kind, const gfl::GflBitmap& copy, const DenoiseParams& p) {
    const Reference ref = ReferenceOf(kind, p.HalfLine);
    gfl::BitmapPtr out = Blank(copy.Width, copy.Height);
    // Both bounds are inclusive: 23 rows with margin 1 give rows 1 to 21. When the raster is
    // shorter than 2 * margin + 1 the loop does not run and the result stays background.
    for (int i = ref.RowMargin; i <= copy.Height - ref.RowMargin - 1; ++i)
        for (int j = ref.ColMargin; j <= copy.Width - ref.ColMargin - 1; ++j) {
            int n = 0;
            for (auto [dr, dc] : ref.Offsets) n += IsInk(copy, i + dr, j + dc);
            // The order matters when the thresholds overlap, because Erase has the last word: with
            // Put 2 and Erase 4, a count of 3 is inked and then cleared again. A count between the
            // two, such as 2 with Put 3 and Erase 1, leaves the blank output as it was.
            if (n >= p.Put) ClearMonoPixel(out.get(), i, j);
            if (n <= p.Erase) SetMonoPixel(out.get(), i, j);
        }
    return out;
}

// Pixels are compared one by one, so differing padding bits do not count. The loops run over the
// size of a, and b must be at least as large.
bool SamePixels(const gfl::GflBitmap& a, const gfl::GflBitmap& b) {
    for (int r = 0; r < a.Height; ++r)
        for (int c = 0; c < a.Width; ++c)
            if (IsInk(a, r, c) != IsInk(b, r, c)) return false;
    return true;
}

int InkCount(const gfl::GflBitmap& b) {
    int n = 0;
    for (int r = 0; r < b.Height; ++r)
        for (int c = 0; c < b.Width; ++c) n += IsInk(b, r, c);
    return n;
}

// Kind 108 is left out: ReferenceOf would treat it as the 106 diagonal, and the raster test below
// expects it to change nothing.
constexpr int kFilterKinds[] = {100, 101, 102, 103, 104, 105, 106, 107, 109};

TEST(DenoiseFilters, EveryKindCountsItsTableWithinItsRange) {
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Widths that end inside a byte and on a byte boundary.
    for (auto [w, h] : {std::pair{37, 23}, std::pair{64, 9}}) {
        gfl::BitmapPtr copy = Blank(w, h);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                if (random() % 3 == 0) ClearMonoPixel(copy.get(), r, c);
        GFLIMG raster;
        // The three settings cover equal thresholds, a gap between them (Put 3, Erase 1) and an
        // overlap (Put 2, Erase 4), each with another line length.
        for (int kind : kFilterKinds)
            for (DenoiseParams p : {DenoiseParams{1, 1, 1}, DenoiseParams{3, 1, 2}, DenoiseParams{2, 4, 3}}) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " kind " << kind << " P" << p.Put << " E"
                                                << p.Erase << " L" << p.HalfLine);
                // The target starts blank, as the reference does, so the comparison also proves
                // that the unfiltered margins stay background.
                gfl::BitmapPtr level = Blank(w, h);
                MessageList lines;
                ASSERT_EQ(RunDenoiseFilter(kind, raster, *copy, &lines, *level, p), 0);
                EXPECT_TRUE(lines.empty());
                EXPECT_TRUE(SamePixels(*level, *ReferenceFilter(kind, *copy, p)));
            }
    }
}

TEST(DenoiseFilters, IsolatedInkDisappearsAndHighEraseClearsAll) {
    gfl::BitmapPtr copy = Blank(20, 20);
    ClearMonoPixel(copy.get(), 10, 10);
    // A 3x3 block keeps its core under the first thresholds.
    for (int r = 3; r <= 5; ++r)
        for (int c = 3; c <= 5; ++c) ClearMonoPixel(copy.get(), r, c);
    GFLIMG raster;
    // The speck counts only itself, and 1 <= Erase removes it. The block's centre counts at least
    // 3 (a line with L = 1) and up to 9, so it stays. The two are far enough apart that even the
    // 5x5 window on the speck does not touch the block.
    for (int kind : kFilterKinds) {
        SCOPED_TRACE(kind);
        gfl::BitmapPtr level = Blank(20, 20);
        ASSERT_EQ(RunDenoiseFilter(kind, raster, *copy, nullptr, *level, {1, 1, 1}), 0);
        EXPECT_FALSE(IsInk(*level, 10, 10));
        EXPECT_TRUE(IsInk(*level, 4, 4));
        // The largest table has 25 pixels, so with Erase 25 no count can exceed the threshold and
        // even the block goes.
        gfl::BitmapPtr erased = Blank(20, 20);
        ASSERT_EQ(RunDenoiseFilter(kind, raster, *copy, nullptr, *erased, {1, 25, 1}), 0);
        EXPECT_EQ(InkCount(*erased), 0);
    }
}

TEST(DenoiseFilters, LinesShorterThanTheFilterGiveBackground) {
    gfl::BitmapPtr copy = Blank(12, 4);  // 4 rows, L = 2 needs 5
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 12; ++c) ClearMonoPixel(copy.get(), r, c);
    GFLIMG raster;
    gfl::BitmapPtr level = Blank(12, 4);
    // With L = 2 the filtered rows would run from 2 to 4 - 2 - 1 = 1, an empty range, yet the call
    // still succeeds.
    ASSERT_EQ(RunDenoiseFilter(kDenoiseVertical, raster, *copy, nullptr, *level, {1, 1, 2}), 0);
    EXPECT_EQ(InkCount(*level), 0);
    // The horizontal filter fits and keeps all but the two columns at each side.
    ASSERT_EQ(RunDenoiseFilter(kDenoiseHorizontal, raster, *copy, nullptr, *level, {1, 1, 2}), 0);
    // Columns 2 to 9 are filtered, eight in each of the four rows, and all five counted pixels
    // there are ink.
    EXPECT_EQ(InkCount(*level), 4 * 8);
}

TEST(DenoiseFilters, DiagonalFiltersFollowTheirOwnDirection) {
    gfl::BitmapPtr rising = Blank(16, 16), falling = Blank(16, 16);
    for (int k = 0; k < 16; ++k) {
        ClearMonoPixel(rising.get(), k, k);
        ClearMonoPixel(falling.get(), k, 15 - k);
    }
    GFLIMG raster;
    const DenoiseParams p{3, 2, 2};  // at least three of five
    // A line crossing the filter's direction gives a count of at most 1, which Erase 2 removes,
    // while the filter's own diagonal gives 5 of 5.
    for (auto [kind, keeps, drops] : {std::tuple{106, rising.get(), falling.get()}, std::tuple{107, falling.get(), rising.get()}}) {
        SCOPED_TRACE(kind);
        gfl::BitmapPtr a = Blank(16, 16), b = Blank(16, 16);
        RunDenoiseFilter(kind, raster, *keeps, nullptr, *a, p);
        RunDenoiseFilter(kind, raster, *drops, nullptr, *b, p);
        EXPECT_EQ(InkCount(*a), 12);  // all but the two pixels at each end
        EXPECT_EQ(InkCount(*b), 0);
    }
}

TEST(DenoiseRasterLevel0, FilteredRasterIsModifiedOthersStayAsTheyWere) {
    auto noisy = [] {
        auto r = Raster(Blank(40, 30), "/tmp/a.tif");
        // Cleared first, so that a mark found later can only come from the filtering step.
        r->Modified = 0;
        ClearMonoPixel(r->Bitmaps[0].get(), 15, 20);  // a speck beside a block
        for (int row = 3; row < 9; ++row)
            for (int col = 3; col < 9; ++col) ClearMonoPixel(r->Bitmaps[0].get(), row, col);
        return r;
    };
    {
        auto r = noisy();
        MessageList lines;
        ASSERT_EQ(DenoiseRasterLevel0(r.get(), &lines, kDenoiseSquare3, {1, 1, 1}), 0);
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(r->Modified, 1);
        EXPECT_FALSE(IsInk(*r->Bitmaps[0], 15, 20));
        EXPECT_TRUE(IsInk(*r->Bitmaps[0], 5, 5));
    }
    // Kind 108 and a colour raster are not filtered and not marked.
    {
        auto r = noisy();
        // The step reports success although nothing is filtered; the surviving speck shows it,
        // since the 3x3 filter removed it above with the same thresholds.
        ASSERT_EQ(DenoiseRasterLevel0(r.get(), nullptr, kDenoiseEightWay, {1, 1, 1}), 0);
        EXPECT_EQ(r->Modified, 0);
        EXPECT_TRUE(IsInk(*r->Bitmaps[0], 15, 20));
        auto colour = Raster(Picture(gfl::BitmapType::RGB, 10, 10), "/tmp/c.tif");
        colour->Modified = 0;
        ASSERT_EQ(DenoiseRasterLevel0(colour.get(), nullptr, kDenoiseSquare3, {1, 1, 1}), 0);
        EXPECT_EQ(colour->Modified, 0);
        EXPECT_TRUE(SameImage(*colour->Bitmaps[0], *Picture(gfl::BitmapType::RGB, 10, 10)));
    }
    // No level 0: the canvas step fails, the raster is reported and not marked.
    {
        auto r = noisy();
        // The list keeps its one entry and only the bitmap in it is gone, so the step meets a null
        // level 0, not an empty list.
        r->Bitmaps[0].reset();
        MessageList lines;
        EXPECT_NE(DenoiseRasterLevel0(r.get(), &lines, kDenoiseSquare3, {1, 1, 1}), 0);
        EXPECT_EQ(r->Modified, 0);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(StartsWith(lines.back(), "I ") || StartsWith(lines.back(), "E "));
    }
}

}  // namespace
