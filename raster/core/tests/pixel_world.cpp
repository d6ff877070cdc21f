/*
 * Pins down the conversions between world coordinates, pixels, texture tiles and raster corners,
 * along with small helpers for matrices, progress, file names and lists. Most checks use a
 * georeference of one world unit per pixel, so expected values can be worked out by hand. Rows
 * count upwards from the lower edge, and corners run from the origin up the height side, across,
 * and back down to the end of the width side. Corner computation and corner fitting are tested
 * apart and then chained as a round trip. The decimal separator and the progress hook are
 * process-wide state, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "raster/core/pixel_world.h"
#include "vcl/vcl.h"

namespace {

const GEOREF_ kGrid{100.0, 200.0, 10.0, 5.0, 0.0, 0.0};  // one world unit per pixel, 10 x 5 pixels

// The rule is trunc((x - 100) + 0.5) for the column and the same from 200 for the row. Truncation
// is not floor: 99.3 gives trunc(-0.2) = 0, where floor would give -1.
TEST(PixelWorld, WorldToPixelTruncatesTowardZero) {
    struct Case {
        double x, y;
        int row, col;
    };
    const Case cases[] = {
        {99.5, 200.0, 0, 0},                           // half a pixel left: trunc(0.0)
        {99.3, 200.0, 0, 0},                           // 0.7 left: trunc(-0.2) = 0
        {98.4, 200.0, 0, -1},                          // 1.6 left: trunc(-1.1) = -1
        {103.4, 202.6, 3, 3},   {103.6, 204.9, 5, 4},  // rounds to the nearest pixel corner
        {100.0, 180.0, -19, 0},                        // no clamping
    };
    for (const Case& c : cases) {
        // 7 is not an expected value in the table, so an output that was left unwritten shows up
        // as a failure.
        int row = 7, col = 7;
        WorldToPixel(kGrid, 10, 5, c.x, c.y, row, col);
        EXPECT_EQ(row, c.row) << c.x << ", " << c.y;
        EXPECT_EQ(col, c.col) << c.x << ", " << c.y;
    }
}

TEST(PixelWorld, PixelToWorldGivesTheNearestPixelCorner) {
    int row = 0, col = 0;
    // 103.6 gives trunc(4.1) = column 4 and 201.2 gives trunc(1.7) = row 1. The way back yields
    // that corner, not the starting point.
    WorldToPixel(kGrid, 10, 5, 103.6, 201.2, row, col);
    double x = 0, y = 0;
    PixelToWorld(kGrid, 10, 5, row, col, x, y);
    EXPECT_DOUBLE_EQ(x, 104.0);
    EXPECT_DOUBLE_EQ(y, 201.0);
}

TEST(PixelWorld, AbsurdWorldPointsSaturate) {
    int row = 0, col = 0;
    // Converting a double outside the range of int is undefined in C++, so the result has to be
    // held at the limits before the cast.
    WorldToPixel(kGrid, 10, 5, 1e300, -1e300, row, col);
    EXPECT_EQ(col, std::numeric_limits<int>::max());
    EXPECT_EQ(row, std::numeric_limits<int>::min());
    // A georeference without size makes the pixel size zero, and the resulting NaN must come out
    // as 0.
    const GEOREF_ flat{0, 0, 0, 0, 0, 0};
    WorldToPixel(flat, 10, 5, 0.0, 0.0, row, col);  // 0/0
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
}

TEST(PixelWorld, RotatedConversionsRoundTrip) {
    const GEOREF_ g{1000.0, 2000.0, 200.0, 100.0, 30.0, 30.0};
    // The first and last row and column are included, because an error of one pixel shows most
    // easily at the edges.
    for (int row : {0, 1, 37, 99}) {
        for (int col : {0, 5, 150, 199}) {
            double x = 0, y = 0;
            PixelToWorldRotated(g, 200, 100, row, col, x, y);
            int r = -1, c = -1;
            WorldToPixelRotated(g, 200, 100, x, y, r, c);
            EXPECT_EQ(r, row);
            EXPECT_EQ(c, col);
        }
    }
    // Pixel (0, 10) lies 10 units along the bottom edge, turned by 30 degrees.
    double x = 0, y = 0;
    // Worked out, the point is about (1008.660, 2005).
    PixelToWorldRotated(g, 200, 100, 0, 10, x, y);
    EXPECT_NEAR(x, 1000.0 + 10.0 * std::cos(kPi / 6), 1e-9);
    EXPECT_NEAR(y, 2000.0 + 10.0 * std::sin(kPi / 6), 1e-9);
    // Points before the raster's edges are held at 0.
    int r = 0, c = 0;
    // Turned back by 30 degrees, the point lies about 1866 units before the left edge and 1232
    // below the lower one. WorldToPixel would return negative indices here; the rotated form
    // clamps.
    WorldToPixelRotated(g, 200, 100, 0.0, 0.0, r, c);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(c, 0);
}

TEST(PixelWorld, ColourAtWorldPoint) {
    gfl::BitmapPtr bmp(gfl::AllocBitmap(gfl::BitmapType::RGB, 10, 5));
    ASSERT_TRUE(bmp);
    const gfl::GflColor red{255, 0, 0, 0};
    // The point rounds to row 3, column 3, the pixel read back next. The world position returned
    // is that pixel's corner (103, 203), not the point that was painted.
    EXPECT_EQ(PutPixelAtWorld(bmp.get(), 10, 5, Point2(103.4, 202.6), kGrid, red), gfl::kNoError);
    double x = 0, y = 0;
    gfl::GflColor got;
    EXPECT_EQ(PixelToWorldWithColour(bmp.get(), kGrid, 10, 5, 3, 3, x, y, got, 0.0), gfl::kNoError);
    EXPECT_EQ(got.Red, 255);
    EXPECT_EQ(got.Green, 0);
    EXPECT_DOUBLE_EQ(x, 103.0);
    EXPECT_DOUBLE_EQ(y, 203.0);
    // A null bitmap must come back as an error code, not as a crash.
    EXPECT_NE(PixelToWorldWithColour(nullptr, kGrid, 10, 5, 3, 3, x, y, got, 0.0), gfl::kNoError);
}

// 200 x 150 pixels in tiles of 100 x 50: two tile columns, three tile rows.
TileSizeTable Tiles() {
    // The table is indexed by level, then tile column, then tile row, so the outer 2 counts
    // columns and the inner 3 counts rows.
    return TileSizeTable(1, std::vector<std::vector<TileSize>>(2, std::vector<TileSize>(3, TileSize{100, 50})));
}
const GEOREF_ kTiled{0.0, 0.0, 200.0, 150.0, 0.0, 0.0};

TEST(PixelWorld, WorldToTile) {
    struct Case {
        const char* name;
        double x, y;
        bool ok;
        int tileRow, tileCol, rowInTile, colInTile;
    };
    // For "inside", column 150 is 50 pixels into tile 1 of width 100, and row 120 is 20 pixels
    // into tile 2 of height 50. Points off the raster answer false with the outputs at -1.
    const Case cases[] = {
        {"inside", 150.0, 120.0, true, 2, 1, 20, 50},
        {"origin", 0.0, 0.0, true, 0, 0, 0, 0},
        {"beyond_upper_right", 1000.0, 1000.0, false, -1, -1, -1, -1},
        {"left_of_raster", -3.0, 10.0, false, -1, -1, -1, -1},
        {"below_raster", 10.0, -60.0, false, -1, -1, -1, -1},
    };
    const TileSizeTable tiles = Tiles();
    for (const Case& c : cases) {
        int tr = -1, tc = -1, rt = -1, ct = -1;
        EXPECT_EQ(WorldToTile(kTiled, 200, 150, tiles, c.x, c.y, tr, tc, rt, ct), c.ok) << c.name;
        EXPECT_EQ(tr, c.tileRow) << c.name;
        EXPECT_EQ(tc, c.tileCol) << c.name;
        EXPECT_EQ(rt, c.rowInTile) << c.name;
        EXPECT_EQ(ct, c.colInTile) << c.name;
    }
}

// Unlike WorldToTile, the rotated form answers true for points outside and returns the nearest
// edge pixel. Far upper right becomes row 149, column 199, which is row 49 of tile 2 and column 99
// of tile 1.
TEST(PixelWorld, WorldToTileRotatedClampsToTheRaster) {
    const TileSizeTable tiles = Tiles();
    int tr = -1, tc = -1, rt = -1, ct = -1;
    ASSERT_TRUE(WorldToTileRotated(kTiled, 200, 150, tiles, 1000.0, 1000.0, tr, tc, rt, ct));
    EXPECT_EQ(tr, 2);
    EXPECT_EQ(tc, 1);
    EXPECT_EQ(rt, 49);
    EXPECT_EQ(ct, 99);
    ASSERT_TRUE(WorldToTileRotated(kTiled, 200, 150, tiles, -500.0, -500.0, tr, tc, rt, ct));
    EXPECT_EQ(tr, 0);
    EXPECT_EQ(tc, 0);
    EXPECT_EQ(rt, 0);
    EXPECT_EQ(ct, 0);
}

TEST(PixelWorld, TileTableWithoutASizeAnswersFalse) {
    using Level = std::vector<std::vector<TileSize>>;
    // In order: no level, a level without columns, a column without rows, zero tile width, zero
    // tile height. A pixel index cannot be divided by a zero size, so the lookup has to refuse
    // these before computing.
    const TileSizeTable tables[] = {
        TileSizeTable(),
        TileSizeTable(1),
        TileSizeTable(1, Level(1)),
        TileSizeTable(1, Level(2, std::vector<TileSize>(3, TileSize{0, 50}))),
        TileSizeTable(1, Level(2, std::vector<TileSize>(3, TileSize{100, 0}))),
    };
    for (const TileSizeTable& t : tables) {
        int tr = -1, tc = -1, rt = -1, ct = -1;
        EXPECT_FALSE(WorldToTile(kTiled, 200, 150, t, 10.0, 10.0, tr, tc, rt, ct));
        EXPECT_FALSE(WorldToTileRotated(kTiled, 200, 150, t, 10.0, 10.0, tr, tc, rt, ct));
        EXPECT_EQ(tr, -1);
        EXPECT_EQ(ct, -1);
    }
}

TEST(PixelWorld, CornersFromGeoref) {
    struct Case {
        const char* name;
        GEOREF_ g;
        double X[4], Y[4];
    };
    // With the right angle, the width of 100 points north and takes corner 3 to (10, 120), while
    // the height of 50 points west and takes corner 1 to (-40, 20).
    const Case cases[] = {
        {"unrotated", {10, 20, 100, 50, 0, 0}, {10, 10, 110, 110}, {20, 70, 70, 20}},
        // cos and sin kept to 12 decimals: a right angle gives exact zeros.
        {"right_angle", {10, 20, 100, 50, 90, 90}, {10, -40, -40, 10}, {20, 20, 120, 120}},
        {"half_turn", {0, 0, 4, 2, 180, 180}, {0, 0, -4, -4}, {0, -2, -2, 0}},
    };
    for (const Case& c : cases) {
        double X[4], Y[4];
        MessageList messages;
        GeorefToCornersXY(c.g, X, Y, &messages);
        for (int i = 0; i < 4; ++i) {
            // Exact comparison is intended: an unrounded cosine of 90 degrees is about 6e-17, not
            // zero, and could leave a trace in the result.
            EXPECT_EQ(X[i], c.X[i]) << c.name << " corner " << i;
            EXPECT_EQ(Y[i], c.Y[i]) << c.name << " corner " << i;
        }
        Point2 p[4];
        GeorefToCornerPoints(c.g, p, &messages);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i].x, c.X[i]);
        EXPECT_TRUE(messages.empty());
    }
    double X[4], Y[4];
    // X and Y are sorted separately in ascending order, so index 0 is the minimum and index 3 the
    // maximum. The pairs no longer describe corners.
    GeorefToSortedCorners(GEOREF_{10, 20, 100, 50, 90, 90}, X, Y, nullptr);
    EXPECT_EQ(X[0], -40.0);
    EXPECT_EQ(X[3], 10.0);
    EXPECT_EQ(Y[0], 20.0);
    EXPECT_EQ(Y[3], 120.0);
}

TEST(PixelWorld, CornersWithAComma) {
    const char saved = vcl::DecimalSeparator();
    vcl::SetDecimalSeparator(',');
    double X[4], Y[4];
    MessageList messages;
    GeorefToCornersXY(GEOREF_{0, 0, 10, 10, 30, 30}, X, Y, &messages);
    // Restored before the first check, so the comma does not leak into later tests whatever the
    // outcome.
    vcl::SetDecimalSeparator(saved);
    EXPECT_TRUE(messages.empty());
    // Twelve kept decimals mean an error of up to 5e-13 in the cosine; times the side of 10 that
    // is 5e-12, just inside the tolerance.
    EXPECT_NEAR(X[3], 10 * std::cos(kPi / 6), 1e-11);
    EXPECT_NEAR(Y[1], 10 * std::cos(kPi / 6), 1e-11);
}

TEST(PixelWorld, UnreadableAngleIsReported) {
    double X[4], Y[4];
    MessageList messages;
    // The cosine of infinity is NaN, which the calculation must report as one message instead of
    // letting an exception escape.
    GeorefToCornersXY(GEOREF_{0, 0, 10, 10, std::numeric_limits<double>::infinity(), 0}, X, Y, &messages);
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 tests for a prefix, so the exception text after "ERROR: " may vary.
    EXPECT_EQ(messages[0].rfind("E Nastąpił wyjątek przy obliczaniu współrzędnych czterech naroży z georeferencji, "
                                "ERROR: ",
                                0),
              0u);
}

const char kBadCorners[] = "W Niewłaściwe współrzędne naroży rastra, nie można obliczyć georeferencji";

struct FitCase {
    const char* name;
    double X[4], Y[4];
    int pixW, pixH, order;  // order as GeorefFromCorners numbers it
    int code;
    GEOREF_ g;         // expected when the code is 0
    const char* line;  // first message, "" for none
};

class GeorefFromCornersTest : public ::testing::TestWithParam<FitCase> {};

// Runs each case through the array form and the point form, which must agree on code, georeference
// and messages.
TEST_P(GeorefFromCornersTest, FitsOrRefuses) {
    const FitCase& c = GetParam();
    const GEOREF_ before{1, 2, 3, 4, 5, 6};
    // The point form numbers the methods 1, 2, 0 where the array form has 0, 1, 2.
    const int pointOrder = c.order == 0 ? 1 : c.order == 1 ? 2 : 0;
    for (int form = 0; form < 2; ++form) {
        // Starts from recognisable values, because a refused fit must leave the caller's
        // georeference untouched.
        GEOREF_ g = before;
        MessageList messages;
        int code;
        if (form == 0) {
            code = GeorefFromCorners(c.X, c.Y, g, &messages, c.pixW, c.pixH, c.order);
        } else {
            Point2 p[4];
            for (int i = 0; i < 4; ++i) p[i] = Point2(c.X[i], c.Y[i]);
            code = GeorefFromCornerPoints(p, g, &messages, c.pixW, c.pixH, pointOrder);
        }
        EXPECT_EQ(code, c.code) << c.name << " form " << form;
        if (c.code == 0) {
            EXPECT_TRUE(messages.empty());
            EXPECT_NEAR(g.X, c.g.X, 1e-9) << c.name;
            EXPECT_NEAR(g.Y, c.g.Y, 1e-9) << c.name;
            EXPECT_NEAR(g.Width, c.g.Width, 1e-9) << c.name;
            EXPECT_NEAR(g.Height, c.g.Height, 1e-9) << c.name;
            EXPECT_NEAR(g.AngleW, c.g.AngleW, 1e-9) << c.name;
            // Compared exactly: the fit has one direction and writes it to both angles.
            EXPECT_EQ(g.AngleH, g.AngleW) << c.name;
        } else {
            EXPECT_EQ(g, before) << c.name;
            ASSERT_FALSE(messages.empty()) << c.name;
            EXPECT_EQ(messages[0].rfind(c.line, 0), 0u) << messages[0];
        }
    }
}

// Order 0 takes the width along corner 3, order 1 along corner 1, and order 2 picks by the
// raster's shape. For "along_corner1" the side to corner 1 runs 50 north, so the width is 50, the
// angle 90 and the height 100. The X values 100.0001 to 100.0004 all round to 100.000 and are
// refused with -8, while a difference of 0.001 is enough to fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeorefFromCornersTest,
    ::testing::Values(
        FitCase{"along_corner3", {0, 0, 100, 100}, {0, 50, 50, 0}, 10, 5, 0, 0, {0, 0, 100, 50, 0, 0}, ""},
        FitCase{"along_corner1", {0, 0, 100, 100}, {0, 50, 50, 0}, 10, 5, 1, 0, {0, 0, 50, 100, 90, 90}, ""},
        FitCase{"other_order_is_corner3", {0, 0, 100, 100}, {0, 50, 50, 0}, 10, 5, 7, 0, {0, 0, 100, 50, 0, 0}, ""},
        FitCase{"sides_landscape", {0, 0, 100, 100}, {0, 50, 50, 0}, 10, 5, 2, 0, {0, 0, 100, 50, 0, 0}, ""},
        FitCase{"sides_square_pixels", {0, 0, 100, 100}, {0, 50, 50, 0}, 5, 5, 2, 0, {0, 0, 100, 50, 0, 0}, ""},
        // A tall raster on a wide footprint turns a quarter: its lower-left sits on corner 3, so it
        // still covers the footprint (not the mirror image west of corner 0).
        FitCase{"sides_portrait", {0, 0, 100, 100}, {0, 50, 50, 0}, 5, 10, 2, 0, {100, 0, 50, 100, 90, 90}, ""},
        FitCase{"base_to_the_left", {0, 0, -100, -100}, {0, -50, -50, 0}, 10, 5, 0, 0, {0, 0, 100, 50, 180, 180}, ""},
        FitCase{"x_equal_at_3_decimals",
                {100.0001, 100.0002, 100.0003, 100.0004},
                {0, 50, 50, 0},
                10,
                5,
                0,
                -8,
                {},
                kBadCorners},
        FitCase{"x_differ_at_3rd_decimal",
                {100.000, 100.000, 100.001, 100.001},
                {0, 50, 50, 0},
                10,
                5,
                0,
                0,
                {100, 0, 0.001, 50, 0, 0},
                ""},
        FitCase{"y_all_equal", {0, 10, 20, 30}, {5, 5, 5, 5}, 10, 5, 0, -8, {}, kBadCorners},
        FitCase{"not_finite",
                {0, 0, 100, std::numeric_limits<double>::quiet_NaN()},
                {0, 50, 50, 0},
                10,
                5,
                0,
                -8,
                {},
                kBadCorners},
        // Corner 3 on corner 0: the direction has no length.
        FitCase{"zero_direction",
                {0, 0, 100, 0},
                {0, 50, 50, 0},
                10,
                5,
                0,
                -8,
                {},
                "E Nastąpił wyjątek przy obliczaniu georeferencji rastra ze współrzędnych czterech naroży, ERROR: "}),
    [](const auto& info) { return std::string(info.param.name); });

// Position and size must survive the trip, but the angle comes back normalised: 200 returns as
// -160 and 270 as -90, the same direction less one full turn.
TEST(PixelWorld, CornersRoundTripThroughTheFit) {
    // The fitted angle lies in (-180, 180].
    const struct { double angle, fitted; } cases[] = {{33, 33}, {180, 180}, {200, -160}, {270, -90}, {-45, -45}};
    for (const auto& c : cases) {
        const GEOREF_ g{5000.0, 6000.0, 120.0, 80.0, c.angle, c.angle};
        double X[4], Y[4];
        GeorefToCornersXY(g, X, Y, nullptr);
        GEOREF_ back;
        ASSERT_EQ(GeorefFromCorners(X, Y, back, nullptr, 300, 200, 0), 0) << c.angle;
        EXPECT_NEAR(back.X, g.X, 1e-9);
        EXPECT_NEAR(back.Width, g.Width, 1e-9);
        EXPECT_NEAR(back.Height, g.Height, 1e-9);
        EXPECT_NEAR(back.AngleW, c.fitted, 1e-9) << c.angle;
    }
}

TEST(PixelWorld, Determinant3AndCramer) {
    // Stored row by row. Expanding along the first row gives 2 * 0 - 1 * (-2) + 1 * (-3) = -1, so
    // the system has a single solution: (6, 15, -23).
    const double m[9] = {2, 1, 1, 1, 3, 2, 1, 0, 0};
    EXPECT_DOUBLE_EQ(Determinant3(m), -1.0);
    // Solve m * (x, y, z) = (4, 5, 6) by Cramer's rule.
    const double b[3] = {4, 5, 6};
    double sol[3];
    for (int k = 0; k < 3; ++k) {
        double mk[9];
        // SetColumn3 overwrites a column, so every step needs a new copy of the original matrix.
        CopyMatrix3(m, mk);
        SetColumn3(mk, k, b[0], b[1], b[2]);
        sol[k] = Determinant3(mk) / Determinant3(m);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(m[3 * i] * sol[0] + m[3 * i + 1] * sol[1] + m[3 * i + 2] * sol[2], b[i], 1e-12);
}

// RecordProgress is a plain function without captured state, so it has to collect into a global,
// which the test clears before use.
std::vector<int> g_progress;
bool RecordProgress(int percent) {
    g_progress.push_back(percent);
    return true;
}

// With 1 as the second argument all values reach the hook; with 0, the 5 is dropped. Calls made
// before the hook is set or after it is removed leave no entry, so 50 and 60 are absent too.
TEST(PixelWorld, HostProgressStep) {
    g_progress.clear();
    HostProgressStep(50, 1);  // no host: nothing
    SetHostProgressHook(RecordProgress);
    for (int p : {0, 1, 37, 100}) HostProgressStep(p, 1);
    HostProgressStep(5, 0);  // 5 is no multiple of 10
    // Removes the hook again, otherwise progress from later tests would be recorded here.
    SetHostProgressHook(nullptr);
    HostProgressStep(60, 1);
    EXPECT_EQ(g_progress, (std::vector<int>{0, 1, 37, 100}));
}

TEST(PixelWorld, ChangeFileExtension) {
    struct Case {
        const char* name;
        const char* ext;
        const char* result;
    };
    // The new extension brings its own dot, and an empty one strips the old extension along with
    // its dot.
    const Case cases[] = {
        {"/data/scan.tif", ".GEO", "/data/scan.GEO"},
        {"a.b/raster", ".GEO", "a.b/raster.GEO"},  // a dot in a folder name is no extension
        {"a.b\\raster", ".GEO", "a.b\\raster.GEO"},
        {"raster", ".GEO", "raster.GEO"},
        {"/x/raster", ".GEO", "/x/raster.GEO"},
        {"/x/raster.tar.gz", ".TXT", "/x/raster.tar.TXT"},  // the last dot wins
        {"", ".GEO", ".GEO"},
        {"/x.y/scan.tif", "", "/x.y/scan"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChangeFileExtension(c.name, c.ext), c.result) << c.name;
}

// The first argument is the base and the result is rounded down: 2^9 = 512 fits into 1000 and 2^10
// does not. Exact powers matter most, since a quotient of logarithms a hair below 10 would be cut
// to 9.
TEST(PixelWorld, IntLog) {
    EXPECT_EQ(IntLog(2, 1024), 10.0);
    EXPECT_EQ(IntLog(2, 1000), 9.0);
    EXPECT_EQ(IntLog(10, 99999), 4.0);
    EXPECT_EQ(IntLog(2, 1), 0.0);
}

}  // namespace

// The pointer is passed by reference. With false the list is emptied and stays usable; with true
// it is deleted and the caller's pointer becomes null, so a second call does no harm. A null
// pointer is accepted.
TEST(PixelWorld, SafeDeleteClearsAndOptionallyDeletes) {
    MessageList* none = nullptr;
    SafeDeleteStringList(none, true);
    EXPECT_EQ(none, nullptr);

    auto* list = new MessageList{"E a", "W b"};
    SafeDeleteStringList(list, false);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    SafeDeleteStringList(list, true);
    EXPECT_EQ(list, nullptr);

    auto* box = new CalibPointBox;
    // The item owns its point through a unique_ptr, so deleting the box releases the point as
    // well.
    box->push_back({"line", true, std::make_unique<PKT_>(1)});
    SafeDeleteCheckListBox(box, true);
    EXPECT_EQ(box, nullptr);
}
