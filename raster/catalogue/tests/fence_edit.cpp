/*
 * Checks the pixel edits made inside a fence and the drawing of outlines into rasters, mostly
 * against expectations computed pixel by pixel. A raster and a fence are first intersected into a
 * cut, and the polygon erase then works within that cut. A 1-bit cut counts its rows from the
 * upper edge and a colour cut from the lower edge, while the 1-bit bitmaps built here store row 0
 * at the bottom, so many expectations flip rows. In 1-bit bitmaps a clear bit is ink, hence
 * erasing sets bits and filling clears them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "gfl/gfl.h"
#include "raster/core/pixel_world.h"
#include "raster/catalogue/raster_fence.h"
#include "raster/catalogue/vector_to_raster.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (row from the bottom, col)

// The leftmost pixel of a byte is its highest bit: column 10 lies in byte 1 under the mask 0x80 >>
// 2 = 0x20. True means background.
bool Set(const gfl::GflBitmap& b, int row, int col) { return (b.Row(row)[col / 8] & (0x80 >> (col % 8))) != 0; }

// Collects the ink, since a clear bit is an inked pixel.
Pixels Clear(const gfl::GflBitmap& b) {
    Pixels s;
    for (int r = 0; r < b.Height; ++r)
        for (int c = 0; c < b.Width; ++c)
            if (!Set(b, r, c)) s.insert({r, c});
    return s;
}

// With ink the whole line is zeroed, padding included. Without it the bitmap stays as AllocBitmap
// returns it, and the tests below rely on that reading as background.
gfl::BitmapPtr Mono(int w, int h, bool ink) {
    gfl::BitmapPtr b(gfl::AllocBitmap(gfl::BitmapType::Binary, w, h, 4));
    b->Origin = gfl::kOriginBottomLeft;
    if (ink)
        for (int r = 0; r < h; ++r) std::fill(b->Row(r), b->Row(r) + b->BytesPerLine, uint8_t{0});
    return b;
}

// The world size equals the pixel size, so one pixel is one world unit and (x0, y0) is the
// lower-left corner. Expected pixel numbers can then be read straight from world coordinates. One
// bit per component is what sets this raster apart from the colour ones in these tests.
void MonoRaster(GFLIMG& raster, int w, int h, double x0, double y0) {
    raster.FileInfo.BitsPerComponent = 1;
    raster.PixelWidth = w;
    raster.PixelHeight = h;
    raster.Georef = GEOREF_{x0, y0, double(w), double(h), 0, 0};
    raster.Bitmaps.clear();
    raster.Bitmaps.push_back(Mono(w, h, false));
}

TEST(FenceEdit, MonochromeRectanglesChangeExactlyTheirPixels) {
    // Widths 16 (pixel by pixel), 17 (runs), byte-aligned ends (last byte included), clipped.
    const CutRect cuts[] = {{3, 2, 16, 3}, {3, 2, 17, 3}, {8, 0, 16, 2}, {0, 1, 40, 1}, {5, 0, 30, 6}, {30, 4, 20, 9}};
    for (const CutRect& cut : cuts) {
        for (const FenceEdit edit : {FenceEdit::Erase, FenceEdit::Fill}) {
            // Each edit starts from the opposite state, full ink for Erase and background for
            // Fill, so every pixel it touches shows as a change.
            gfl::BitmapPtr b = Mono(40, 8, edit == FenceEdit::Erase);
            ChangeMonoRectangle(*b, cut, edit);
            Pixels changed;
            // After Erase a changed pixel is a set bit and after Fill a clear one, and this one
            // comparison covers both.
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 40; ++c)
                    if (Set(*b, r, c) == (edit == FenceEdit::Erase)) changed.insert({r, c});
            Pixels expected;
            // The cut's y runs down from the upper edge: in 8 rows, a cut with y 2 and height 3
            // covers stored rows 5, 4 and 3. Parts beyond the right or lower edge are dropped, so
            // {30, 4, 20, 9} changes only columns 30 to 39 in rows 3 to 0.
            for (int i = 0; i < cut.h; ++i)
                for (int c = cut.x; c < std::min(40, cut.x + cut.w); ++c)
                    if (8 - 1 - cut.y - i >= 0) expected.insert({8 - 1 - cut.y - i, c});
            EXPECT_EQ(changed, expected) << cut.x << "," << cut.y << " " << cut.w << "x" << cut.h;
        }
    }
}

TEST(FenceEdit, ColourRectanglesAreWhiteOrBlack) {
    gfl::BitmapPtr b(gfl::AllocBitmap(gfl::BitmapType::RGB, 10, 10, 4));
    // A middle grey differs from both white and black, so an untouched pixel cannot pass for an
    // edited one.
    std::fill(b->Data, b->Data + b->DataSize(), uint8_t{100});
    EXPECT_EQ(ChangeColourRectangle(*b, CutRect{2, 3, 4, 2}, FenceEdit::Erase), 0);
    EXPECT_EQ(ChangeColourRectangle(*b, CutRect{6, 6, 2, 2}, FenceEdit::Fill), 0);
    gfl::GflColor c;
    // (2, 3) and (5, 4) are opposite corners of the erased cut, which spans x 2 to 5 and y 3 to 4.
    // (7, 7) is the far corner of the filled one, and (1, 1) lies outside both.
    gfl::GetColorAt(b.get(), 2, 3, &c);
    EXPECT_EQ(c.Red, 255);
    gfl::GetColorAt(b.get(), 5, 4, &c);
    EXPECT_EQ(c.Green, 255);
    gfl::GetColorAt(b.get(), 7, 7, &c);
    EXPECT_EQ(c.Blue, 0);
    gfl::GetColorAt(b.get(), 1, 1, &c);
    EXPECT_EQ(c.Red, 100);
}

TEST(FenceEdit, IntersectionGivesThePixelAlignedCut) {
    GFLIMG mono, colour;
    MonoRaster(mono, 100, 80, 1000, 2000);
    // The colour raster gets no bitmap: the intersection succeeds from the sizes, the depth and
    // the georeference alone.
    colour.FileInfo.BitsPerComponent = 8;
    colour.PixelWidth = 100;
    colour.PixelHeight = 80;
    colour.Georef = mono.Georef;
    GEOREF_ part;
    CutRect cut;
    // The fence edges go to the nearest pixel edge: x 10.2 and 30.4 become 10 and 30, y 5.7 and
    // 20.1 become 6 and 20. That gives 20 by 14 pixels, and the part's georeference describes
    // these rounded edges, not the fence.
    ASSERT_EQ(IntersectRasterWithFence(mono, 1010.2, 2005.7, 1030.4, 2020.1, false, nullptr, part, cut), 0);
    EXPECT_EQ(cut.x, 10);
    EXPECT_EQ(cut.w, 20);
    EXPECT_EQ(cut.h, 14);
    EXPECT_EQ(cut.y, 80 - 20);  // from the upper edge
    EXPECT_DOUBLE_EQ(part.X, 1010);
    EXPECT_DOUBLE_EQ(part.Y, 2006);
    EXPECT_DOUBLE_EQ(part.Width, 20);
    EXPECT_DOUBLE_EQ(part.Height, 14);
    ASSERT_EQ(IntersectRasterWithFence(colour, 1010.2, 2005.7, 1030.4, 2020.1, false, nullptr, part, cut), 0);
    EXPECT_EQ(cut.y, 6);  // from the lower edge
    // A fence beside the raster has nothing in common with it.
    EXPECT_EQ(IntersectRasterWithFence(mono, 1200, 2000, 1300, 2100, false, nullptr, part, cut), -100);
    // A turned raster: the cut lies in its own pixel grid.
    GFLIMG turned;
    MonoRaster(turned, 100, 80, 1000, 2000);
    turned.Georef.AngleW = turned.Georef.AngleH = 30;
    // Only a non-empty cut and the kept angle are checked here; the row count of turned cuts has
    // its own test below.
    ASSERT_EQ(IntersectRasterWithFence(turned, 990, 2000, 1040, 2040, false, nullptr, part, cut), 0);
    EXPECT_GT(cut.w, 0);
    EXPECT_GT(cut.h, 0);
    EXPECT_NEAR(part.AngleW, 30, 1e-6);
}

TEST(FenceEdit, TurnedMonochromeCutCountsRowsFromTheUpperEdge) {
    // The same turned raster and fence as 1-bit and colour: one cut, its rows counted from the
    // upper edge for 1-bit and from the lower edge for colour.
    for (const double angle : {1e-9, 10.0, 90.0}) {
        // The angles cover a turn that is barely not zero, an ordinary one, and a quarter turn
        // where the raster's axes change places.
        GFLIMG mono, colour;
        MonoRaster(mono, 100, 80, 1000, 2000);
        mono.Georef.AngleW = mono.Georef.AngleH = angle;
        colour.FileInfo.BitsPerComponent = 8;
        colour.PixelWidth = 100;
        colour.PixelHeight = 80;
        colour.Georef = mono.Georef;
        // A fence round a point in the raster's lower part, well off its middle row.
        const double a = angle * kPi / 180.0, u = 40.3, v = 12.6;
        // Turns the raster position (u, v) into world coordinates about the lower-left corner. At
        // 90 degrees this gives x = 1000 - 12.6 and y = 2000 + 40.3.
        const double x = 1000 + u * std::cos(a) - v * std::sin(a), y = 2000 + u * std::sin(a) + v * std::cos(a);
        GEOREF_ part;
        CutRect m, c;
        ASSERT_EQ(IntersectRasterWithFence(mono, x - 6.3, y - 4.2, x + 5.1, y + 3.7, false, nullptr, part, m), 0);
        ASSERT_EQ(IntersectRasterWithFence(colour, x - 6.3, y - 4.2, x + 5.1, y + 3.7, false, nullptr, part, c), 0);
        EXPECT_EQ(m.x, c.x) << angle;
        EXPECT_EQ(m.w, c.w) << angle;
        EXPECT_EQ(m.h, c.h) << angle;
        // The same rows seen from the other edge: a cut with y 9 and height 8 from below starts 80
        // - 9 - 8 = 63 rows from above. Leaving out the height would shift the cut by its own
        // size.
        EXPECT_EQ(m.y, 80 - c.y - c.h) << angle;
        EXPECT_LT(c.y, 20) << angle;  // the lower part
    }
}

TEST(FenceEdit, PointInPolygonByTheEvenOddRule) {
    // The square repeats its first point at the end and the triangle does not, so closed and open
    // point lists must both work.
    const std::vector<HostPoint> square{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}};
    const std::vector<HostPoint> triangle{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    struct Case {
        const std::vector<HostPoint>* polygon;
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {&square, 5, 5, true},    {&square, 11, 5, false},  {&square, -1, 5, false},
        {&square, 5, 10, true},   {&square, 5, 0, false},  // upper edge counts, lower does not
        {&triangle, 2, 2, true},  {&triangle, 6, 6, false}, {&triangle, 2, 9, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PointInPolygon(*c.polygon, c.x, c.y), c.inside) << c.x << "," << c.y;
    // A polygon without points holds nothing and must not be read past its end.
    EXPECT_FALSE(PointInPolygon({}, 0, 0));
}

TEST(FenceEdit, PolygonEraseFollowsThePixelsUpperLeftCorner) {
    GFLIMG raster;
    MonoRaster(raster, 16, 16, 0, 0);
    // Four zero bytes ink the whole row: 16 pixels take two bytes, and the lines are padded to
    // four.
    for (int r = 0; r < 16; ++r) std::fill(raster.Bitmaps[0]->Row(r), raster.Bitmaps[0]->Row(r) + 4, uint8_t{0});
    const std::vector<HostPoint> triangle{{0.5, 0.5, 0}, {12.5, 0.5, 0}, {0.5, 12.5, 0}};
    GEOREF_ part;
    CutRect cut;
    // The fence is the triangle's bounding box, so the cut encloses the polygon that is then
    // erased within it.
    ASSERT_EQ(IntersectRasterWithFence(raster, 0.5, 0.5, 12.5, 12.5, false, nullptr, part, cut), 0);
    EraseMonoPolygon(raster, cut, triangle);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            // Pixel (r, c) spans x c..c+1, y r..r+1; its upper-left corner is (c, r + 1).
            const bool inCut = c >= cut.x && c < cut.x + cut.w && 15 - r >= cut.y && 15 - r < cut.y + cut.h;
            // Both conditions are needed: a pixel outside the cut stays ink even if its corner
            // lies in the triangle. Since r counts from the bottom and the cut from the top, 15 -
            // r is compared with the cut's y.
            const bool expected = inCut && PointInPolygon(triangle, c, r + 1);
            EXPECT_EQ(Set(*raster.Bitmaps[0], r, c), expected) << r << "," << c;
        }
}

TEST(FenceEdit, PolygonEraseOnATurnedRasterTakesThePixelsWhoseCentresLieInside) {
    // A 40 x 30 raster of 1 m pixels turned about its lower-left corner; a fence triangle well
    // inside it. Erased: exactly the pixels whose centres the triangle holds.
    for (const double angle : {10.0, 90.0}) {
        GFLIMG raster;
        MonoRaster(raster, 40, 30, 1000, 2000);
        raster.Georef.AngleW = raster.Georef.AngleH = angle;
        for (int r = 0; r < 30; ++r) std::fill(raster.Bitmaps[0]->Row(r), raster.Bitmaps[0]->Row(r) + 5, uint8_t{0});
        const double a = angle * kPi / 180.0, ca = std::cos(a), sa = std::sin(a);
        // Takes a position in the raster's own pixel axes to the world, so the triangle can be
        // given in pixels whatever the angle.
        const auto world = [&](double u, double v) {
            return HostPoint{1000 + u * ca - v * sa, 2000 + u * sa + v * ca, 0};
        };
        const std::vector<HostPoint> triangle{world(6.2, 4.3), world(31.7, 9.1), world(12.4, 24.6)};
        // Inverted start values let the first point set both bounds. The box follows the world
        // axes, so on a turned raster it does not line up with the pixel rows.
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (const HostPoint& p : triangle) {
            lo[0] = std::min(lo[0], p.X), lo[1] = std::min(lo[1], p.Y);
            hi[0] = std::max(hi[0], p.X), hi[1] = std::max(hi[1], p.Y);
        }
        GEOREF_ part;
        CutRect cut;
        ASSERT_EQ(IntersectRasterWithFence(raster, lo[0], lo[1], hi[0], hi[1], false, nullptr, part, cut), 0);
        EraseMonoPolygon(raster, cut, triangle);
        // Mismatches are counted and checked once per angle, which keeps one wrong rule from
        // printing a failure for each pixel.
        int inside = 0, wrong = 0;
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 40; ++c) {
                const HostPoint centre = world(c + 0.5, r + 0.5);
                const bool expected = PointInPolygon(triangle, centre.X, centre.Y);
                inside += expected;
                wrong += Set(*raster.Bitmaps[0], r, c) != expected;
            }
        // Guards against an empty comparison: the triangle covers about 244 square units, so well
        // over 200 pixel centres must lie in it.
        EXPECT_GT(inside, 200) << angle;
        EXPECT_EQ(wrong, 0) << angle;
    }
}

TEST(FenceEdit, ColourCopyBeyondTheRasterIsWhite) {
    GFLIMG raster;
    raster.FileInfo.BitsPerComponent = 8;
    raster.PixelWidth = 4;
    raster.PixelHeight = 4;
    raster.Georef = GEOREF_{100, 200, 4, 4, 0, 0};
    gfl::BitmapPtr whole(gfl::AllocBitmap(gfl::BitmapType::RGB, 4, 4, 4));
    whole->Origin = gfl::kOriginBottomLeft;
    std::fill(whole->Data, whole->Data + whole->DataSize(), uint8_t{10});
    // Order is lowest x, lowest y, highest x, highest y, so 98 to 106 asks for 8 pixels each way
    // from a raster of 4.
    const double range[4] = {98, 198, 106, 206};  // two pixels beyond every side
    GEOREF_ part;
    // The pixels come from the bitmap passed in; the raster record supplies only the placing and
    // has no bitmap of its own.
    gfl::BitmapPtr out = CopyColourPart(raster, *whole, range, part, nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Width, 8);
    EXPECT_EQ(out->Height, 8);
    EXPECT_DOUBLE_EQ(part.X, 98);
    EXPECT_DOUBLE_EQ(part.Width, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            gfl::GflColor c;
            gfl::GetColorAt(out.get(), x, y, &c);
            // The raster starts two pixels into the copy, so its columns and rows 0 to 3 land on 2
            // to 5 and the frame around them is white.
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(c.Red, inside ? 10 : 255) << x << "," << y;
        }
}

TEST(VectorToRaster, SegmentsInkTheirPixels) {
    struct Case {
        const char* name;
        std::vector<HostPoint> line;
        int algorithm, width;
        int minInk, maxInk;
    };
    // The ink limits leave room for how end pixels are counted: a line from x 2 to 30 may ink 28
    // to 30 pixels. A segment without length still inks one. The stepped algorithm inks nothing at
    // width 1, and at width 5 about 28 * 5 = 140 pixels, within its wide limits.
    const Case cases[] = {
        {"horizontal", {{2, 10.2, 0}, {30, 10.2, 0}}, kHalfCircles, 1, 28, 30},
        {"vertical", {{5.3, 1, 0}, {5.3, 25, 0}}, kHalfCircles, 1, 24, 26},
        {"oblique", {{1, 1, 0}, {25, 25, 0}}, kHalfCircles, 1, 24, 26},
        {"outside", {{50, 50, 0}, {60, 70, 0}}, kHalfCircles, 1, 0, 0},
        {"point", {{7, 7, 0}, {7, 7, 0}}, kHalfCircles, 1, 1, 1},
        {"stepped width 1", {{2, 10.2, 0}, {30, 10.2, 0}}, kDistanceFromLine, 1, 0, 0},
        {"stepped width 5", {{2, 10.2, 0}, {30, 10.2, 0}}, kDistanceFromLine, 5, 100, 200},
        {"unknown algorithm", {{2, 10.2, 0}, {30, 10.2, 0}}, 7, 1, 0, 0},
    };
    for (const Case& c : cases) {
        GFLIMG raster;
        MonoRaster(raster, 32, 32, 0, 0);
        RasteriseOutlines(raster, {c.line}, c.algorithm, c.width);
        const size_t ink = Clear(*raster.Bitmaps[0]).size();
        EXPECT_GE(ink, static_cast<size_t>(c.minInk)) << c.name;
        EXPECT_LE(ink, static_cast<size_t>(c.maxInk)) << c.name;
    }
}

TEST(VectorToRaster, ColourRastersGetBlackWhateverTheAlgorithm) {
    // The value 9 is neither named algorithm. On a 1-bit raster an unknown algorithm draws
    // nothing, as the case above shows, but a colour raster is drawn on all the same.
    for (int algorithm : {int(kHalfCircles), int(kDistanceFromLine), 9}) {
        GFLIMG raster;
        raster.FileInfo.BitsPerComponent = 8;
        raster.PixelWidth = raster.PixelHeight = 16;
        raster.Georef = GEOREF_{0, 0, 16, 16, 0, 0};
        raster.Bitmaps.emplace_back(gfl::AllocBitmap(gfl::BitmapType::RGB, 16, 16, 4));
        std::fill(raster.Bitmaps[0]->Data, raster.Bitmaps[0]->Data + raster.Bitmaps[0]->DataSize(), uint8_t{200});
        RasteriseOutlines(raster, {{{1, 8.2, 0}, {14, 8.2, 0}}}, algorithm, 1);
        gfl::GflColor c;
        // The line at y 8.2 runs through pixel row 8, and x 7 is well away from both ends.
        gfl::GetColorAt(raster.Bitmaps[0].get(), 7, 8, &c);
        EXPECT_EQ(c.Red, 0) << algorithm;
    }
}

}  // namespace
