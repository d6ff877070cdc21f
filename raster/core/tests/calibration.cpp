/*
 * Runs CalibrateRaster and its building blocks on small rasters made in memory, and checks pixels,
 * georeference, return codes, messages and progress. Small helpers build the rasters and
 * transformations, while PixelBytes, InkOf and ExpectGeoref turn results into something
 * comparable. Whole-raster fills are checked against a plain loop that takes a pixel to world
 * coordinates, applies the transformation and plots it with the library's own per-pixel function.
 * CalibrateRaster works on the raster in place, so a test that needs the source pixels or
 * georeference afterwards copies them before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "raster/core/calibration.h"

namespace {

using Pixel = std::pair<int, int>;  // (col, row), row 0 at the lower edge
using Pixels = std::set<Pixel>;

constexpr double kDeg = 3.141592653589793 / 180.0;
const char kLowMemory[] = "I Przypuszczalnie masz za mało pamięci operacyjnej RAM";

// X and Y are the corner that a turned raster turns about, the lower left one when the angle is 0.
// The one angle, in degrees, goes to both sides, so the result is always a rectangle and never
// skewed.
GEOREF_ Geo(double x, double y, double w, double h, double angle = 0.0) {
    GEOREF_ g;
    g.X = x;
    g.Y = y;
    g.Width = w;
    g.Height = h;
    g.AngleW = angle;
    g.AngleH = angle;
    return g;
}

std::unique_ptr<GFLIMG> Raster(gfl::BitmapType type, int w, int h, const GEOREF_& g, const char* name) {
    auto r = std::make_unique<GFLIMG>();
    r->Name = name;
    // This field and not the bitmap's layout decides between the monochrome and the colour path;
    // FillMatchesTheFillFunctions overrides it to send a 1-bit layout through the colour path.
    r->FileInfo.BitsPerComponent = type == gfl::BitmapType::Binary ? 1 : 8;
    r->FileInfo.ComponentsPerPixel = type == gfl::BitmapType::RGB ? 3 : type == gfl::BitmapType::RGBA ? 4 : 1;
    r->Bitmaps.emplace_back(gfl::AllocBitmap(type, w, h, 4));
    // Puts row 0 at the lower edge, which the (col, row) pairs of these tests rely on.
    r->Bitmaps[0]->Origin = gfl::kOriginBottomLeft;
    r->PixelWidth = w;
    r->PixelHeight = h;
    r->Georef = g;
    return r;
}

std::unique_ptr<GFLIMG> Mono(int w, int h, const GEOREF_& g, const Pixels& ink) {
    auto r = Raster(gfl::BitmapType::Binary, w, h, g, "mono.tif");
    // A default colour is all zeros, so ink is black, a cleared bit; a new bitmap starts with its
    // bits set, as PlotMonoPixelStaysInsideTheWidth checks.
    for (const Pixel& p : ink) gfl::SetColorAt(r->Bitmaps[0].get(), p.first, p.second, gfl::GflColor{});
    return r;
}

// Goes through GetColorAt within the width, so stray bits past the width do not show up here; a
// test that cares about them has to look at the row's bytes.
Pixels InkOf(const gfl::GflBitmap* b) {
    Pixels s;
    gfl::GflColor c;
    for (int r = 0; r < b->Height; ++r)
        for (int col = 0; col < b->Width; ++col)
            if (gfl::GetColorAt(b, col, r, &c) == 0 && c.Red == 0) s.insert({col, r});
    return s;
}

// Pixel bytes of every row (padding left out, and in a 1-bit row the bits past the width too).
std::vector<uint8_t> PixelBytes(const gfl::GflBitmap* b) {
    const bool bits = b->Type == gfl::BitmapType::Binary;
    const size_t n = bits ? (b->Width + 7) / 8 : size_t(b->Width) * b->BytesPerPixel;
    // Keeps the top bits that hold pixels: for a width of 37, 37 & 7 is 5 and 0xFF00 >> 5 ends in
    // 0xF8, five set bits. A width divisible by 8 needs the other branch, since a shift by 0 would
    // leave 0x00 and wipe the last byte.
    const uint8_t last = bits && (b->Width & 7) ? uint8_t(0xFF00u >> (b->Width & 7)) : uint8_t(0xFF);
    std::vector<uint8_t> v;
    for (int r = 0; r < b->Height; ++r) {
        v.insert(v.end(), b->Row(r), b->Row(r) + n);
        // The row was appended just before, so the back of the vector is the row's last, partial
        // byte.
        if (bits) v.back() &= last;
    }
    return v;
}

// A similarity about the source centre (scx, scy), which lands on (dcx, dcy).
TRF_ Helmert(double scx, double scy, double dcx, double dcy, double deg, double scale = 1.0) {
    // Positive degrees turn counterclockwise: x gets cos and -sin, y gets sin and cos. A scale of
    // 0 makes all four coefficients 0 and sends every point to (dcx, dcy), which the tests of
    // degenerate ranges use.
    const double a = scale * std::cos(deg * kDeg), b = -scale * std::sin(deg * kDeg);
    const double cx[2] = {a, b}, cy[2] = {-b, a};
    return TRF_(kTrfHelmert, scx, scy, dcx, dcy, cx, cy, 2);
}

TRF_ Affine1(double scx, double scy, double dcx, double dcy, double a11, double a12, double a21, double a22) {
    // The first index picks the output: a11 and a12 make the new x, a21 and a22 the new y, from
    // the offsets to the source centre.
    const double cx[2] = {a11, a12}, cy[2] = {a21, a22};
    return TRF_(kTrfAffine1, scx, scy, dcx, dcy, cx, cy, 2);
}

// A mild second-degree warp (and a mild projective one) about the given centres.
TRF_ Polynomial2(double scx, double scy, double dcx, double dcy) {
    // The first two values are the linear part. The rest act on products of offsets from the
    // centre, so they stay mild only near it: 4e-4 times 10 times 10 is 0.04.
    const double cx[5] = {1.05, 0.08, 4e-4, -6e-4, 3e-4}, cy[5] = {-0.06, 0.97, -3e-4, 5e-4, 7e-4};
    return TRF_(kTrfPolynomial2, scx, scy, dcx, dcy, cx, cy, 5);
}

TRF_ Projective(double scx, double scy, double dcx, double dcy) {
    // The last two values are the same in cx and cy, since a projective map divides both
    // coordinates by one common denominator.
    const double cx[5] = {0.98, 0.05, 0.3, 2e-4, -1e-4}, cy[5] = {-0.04, 1.02, -0.2, 2e-4, -1e-4};
    return TRF_(kTrfProjective, scx, scy, dcx, dcy, cx, cy, 5);
}

TRF_ Identity() { return Helmert(0, 0, 0, 0, 0); }

void ExpectGeoref(const GEOREF_& got, const GEOREF_& want, double tol = 1e-9) {
    EXPECT_NEAR(got.X, want.X, tol);
    EXPECT_NEAR(got.Y, want.Y, tol);
    EXPECT_NEAR(got.Width, want.Width, tol);
    EXPECT_NEAR(got.Height, want.Height, tol);
    EXPECT_NEAR(got.AngleW, want.AngleW, tol);
    EXPECT_NEAR(got.AngleH, want.AngleH, tol);
}

// Ink with full bytes (0x00), lone bits and pixels in the last, partial byte of a row.
Pixels Pattern(int w, int h) {
    // The full byte comes from columns 8 to 15 of row 2, so the raster needs at least 16 columns
    // and three rows; the last pixel of the last row is inked at any size.
    Pixels s;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if ((c * 7 + r * 3) % 5 == 0 || (r == 2 && c >= 8 && c < 16) || (r == h - 1 && c == w - 1))
                s.insert({c, r});
    return s;
}

// With these options a colour range comes out turned along with the raster and a monochrome one
// axis-parallel, as FromCorners below shows.
const CalibrationOptions kDefault;

// ---------------------------------------------------------------------------------------------
// Monochrome

struct ShiftCase {
    const char* Name;
    TRF_ Trf;
    // The expected move, destination centre minus source centre: 5012.5 - 5000 is 12.5 and 5992.25
    // - 6000 is -7.75.
    double Dx, Dy;
};

TEST(CalibrationMono, ShiftKeepsTheImageAndMovesTheRange) {
    const ShiftCase cases[] = {
        {"Helmert", Helmert(5000, 6000, 5012.5, 5992.25, 0), 12.5, -7.75},
        {"Affine1", Affine1(5000, 6000, 4990, 6003, 1, 0, 0, 1), -10, 3},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // 0.25 and the sizes made from it are exact in binary, so rounding cannot push a pixel
        // into its neighbour. 37 columns leave a partial last byte in each row.
        const GEOREF_ g = Geo(5000, 6000, 37 * 0.25, 23 * 0.25);
        auto r = Mono(37, 23, g, Pattern(37, 23));
        const std::vector<uint8_t> before = PixelBytes(r->Bitmaps[0].get());
        MessageList messages;
        EXPECT_EQ(CalibrateRaster(r.get(), &messages, &c.Trf, 1, 1, kDefault), 0);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(PixelBytes(r->Bitmaps[0].get()), before);
        ExpectGeoref(r->Georef, Geo(g.X + c.Dx, g.Y + c.Dy, g.Width, g.Height));
    }
}

TEST(CalibrationMono, IdentityKeepsPixelsAndNeverPlotsBitsPastTheWidth) {
    auto r = Mono(37, 23, Geo(100, 200, 37 * 0.1, 23 * 0.1), Pattern(37, 23));
    r->Bitmaps[0]->Row(5)[4] = 0x00;  // pixels 32..36 and five unused bits past the width
    const Pixels before = InkOf(r->Bitmaps[0].get());
    const TRF_ id = Identity();
    EXPECT_EQ(CalibrateRaster(r.get(), nullptr, &id, 1, 1, kDefault), 0);
    EXPECT_EQ(InkOf(r->Bitmaps[0].get()), before);
    // Byte 4 starts at column 32, so the last five columns take its upper bits and three are left
    // over: 0x07. Background is a set bit, so a 0 among them would mean that a bit past the width
    // was plotted.
    EXPECT_EQ(r->Bitmaps[0]->Row(5)[4], 0x07);  // the unused bits stay background
}

TEST(CalibrationMono, RotationMovesEveryDotToItsTurnedPlace) {
    const int w = 60, h = 40;
    const double px = 0.5;
    const GEOREF_ g = Geo(1000, 2000, w * px, h * px);
    // The dots lie five pixels apart, more than four output pixels after the turn, so no two can
    // round to the same place; the count of ink pixels below relies on it.
    Pixels dots;
    for (int r = 2; r < h - 2; r += 5)
        for (int c = 2; c < w - 2; c += 5) dots.insert({c, r});
    auto raster = Mono(w, h, g, dots);
    const double cx = g.X + g.Width / 2, cy = g.Y + g.Height / 2;
    const double deg = 4.0;
    const TRF_ t = Helmert(cx, cy, cx + 3, cy - 2, deg);
    ASSERT_EQ(CalibrateRaster(raster.get(), nullptr, &t, 1, 1, kDefault), 0);

    // The expected rotation is written out here on its own, so a wrong sign in the coefficients or
    // in the library cannot cancel itself out.
    const auto turn = [&](double x, double y) {
        const double a = deg * kDeg;
        return std::pair(cx + 3 + std::cos(a) * (x - cx) - std::sin(a) * (y - cy),
                         cy - 2 + std::sin(a) * (x - cx) + std::cos(a) * (y - cy));
    };
    // The range encloses the turned corners, axis-parallel.
    double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
    for (auto [x, y] : {std::pair(g.X, g.Y), std::pair(g.X, g.Y + g.Height), std::pair(g.X + g.Width, g.Y),
                        std::pair(g.X + g.Width, g.Y + g.Height)}) {
        auto [tx, ty] = turn(x, y);
        xmin = std::min(xmin, tx), xmax = std::max(xmax, tx), ymin = std::min(ymin, ty), ymax = std::max(ymax, ty);
    }
    const GEOREF_& out = raster->Georef;
    ExpectGeoref(out, Geo(xmin, ymin, xmax - xmin, ymax - ymin), 1e-6);

    // Each dot lies on the output pixel whose corner is nearest to its turned corner.
    const double ow = out.Width / w, oh = out.Height / h;
    const Pixels ink = InkOf(raster->Bitmaps[0].get());
    EXPECT_EQ(ink.size(), dots.size());
    for (const Pixel& d : dots) {
        // Takes the pixel's lower left corner and not its centre, since the monochrome plot rounds
        // that corner to the nearest output pixel.
        auto [tx, ty] = turn(g.X + px * d.first, g.Y + px * d.second);
        const int c = static_cast<int>(std::lround((tx - out.X) / ow)), r = static_cast<int>(std::lround((ty - out.Y) / oh));
        EXPECT_TRUE(ink.count({c, r})) << "dot " << d.first << "," << d.second;
    }
}

// A monochrome raster drawn turned (AngleW 90) is read along its own edges: an identity
// transformation turns its image a quarter in the axis-parallel output.
TEST(CalibrationMono, TurnedSourceIsReadAlongItsAngle) {
    const int n = 16;
    // Row 0 is left out on purpose: a source row r goes to output column 16 - r, and column 16 is
    // already past the width. The dot (3, 1) lands on column 15, row 3.
    const Pixels ink = {{3, 1}, {5, 9}, {12, 14}, {0, 7}};
    auto r = Mono(n, n, Geo(50, 80, n * 1.0, n * 1.0, 90), ink);
    const TRF_ id = Identity();
    ASSERT_EQ(CalibrateRaster(r.get(), nullptr, &id, 1, 1, kDefault), 0);
    // Turned a quarter about (50, 80), the square reaches from x = 34 to 50, so the left edge
    // moves by its full height while Y stays.
    ExpectGeoref(r->Georef, Geo(50 - n, 80, n, n));
    // Source (c, r) sits at world (X - r, Y + c): output column n - r, row c.
    EXPECT_EQ(InkOf(r->Bitmaps[0].get()), (Pixels{{n - 1, 3}, {n - 9, 5}, {n - 14, 12}, {n - 7, 0}}));
}

// The fill folds a two-term transformation into steps per row and column and sends any other
// through its apply function; both must plot what PlotMonoPixel plots for every ink pixel.
TEST(CalibrationMono, FillMatchesPlotMonoPixel) {
    const int w = 45, h = 29;
    for (double angle : {0.0, 17.0}) {
        // Coordinates in the millions against pixels of 0.3 leave fewer digits for the fraction,
        // so steps that drift away from the direct computation would show as moved dots.
        const GEOREF_ g = Geo(5.5e6, 7.4e6, w * 0.3, h * 0.3, angle);
        const double cx = g.X + 6, cy = g.Y + 4;
        // The first two transformations have two terms and take the folded steps; the other two go
        // through the apply function.
        for (const TRF_& t : {Helmert(cx, cy, cx - 3, cy + 8, -9, 1.3), Affine1(cx, cy, cx, cy, 1.1, 0.2, -0.15, 0.9),
                              Polynomial2(cx, cy, cx + 1, cy - 1), Projective(cx, cy, cx, cy)}) {
            SCOPED_TRACE(std::to_string(angle) + "/" + std::to_string(t.Type));
            const Pixels ink = Pattern(w, h);
            auto r = Mono(w, h, g, ink);
            ASSERT_EQ(CalibrateRaster(r.get(), nullptr, &t, 1, 1, kDefault), 0);

            gfl::BitmapPtr want(gfl::AllocBitmap(gfl::BitmapType::Binary, w, h, 4));
            const ApplyFunction apply = SelectApplyFunction(t);
            for (const Pixel& p : ink) {
                double x = 0, y = 0;
                // The turned variant is needed for the 17 degree case. Both take the row before
                // the column, the reverse of a Pixel, hence second before first.
                if (angle == 0.0)
                    PixelToWorld(g, w, h, p.second, p.first, x, y);
                else
                    PixelToWorldRotated(g, w, h, p.second, p.first, x, y);
                Point2 out;
                apply(x, y, t, out.x, out.y);
                // Plots into the range CalibrateRaster has just stored, so this loop has to come
                // after the call. It compares the fill alone; a wrong range would go unnoticed
                // here and is covered by the range tests.
                PlotMonoPixel(want.get(), out, kMonoClearMasks, r->Georef);
            }
            EXPECT_EQ(PixelBytes(r->Bitmaps[0].get()), PixelBytes(want.get()));
        }
    }
}

TEST(CalibrationMono, PlotMonoPixelStaysInsideTheWidth) {
    gfl::BitmapPtr b(gfl::AllocBitmap(gfl::BitmapType::Binary, 10, 2, 4));
    // Ten pixels need two bytes, and alignment to four adds two of padding. A plot at column 10 or
    // 12 would land inside the row's memory and crash nothing, which is why all the bytes are
    // compared below.
    ASSERT_EQ(b->BytesPerLine, 4);
    // One unit per pixel, so the points below read directly as column and row.
    const GEOREF_ range = Geo(0, 0, 10, 2);
    for (double x : {-3.0, -1.6, 10.6, 12.0, 30.0}) PlotMonoPixel(b.get(), Point2(x, 0.2), kMonoClearMasks, range);
    // Column 4 is fine but row 5 lies above the two rows, so the height is checked as well.
    PlotMonoPixel(b.get(), Point2(4.0, 5.0), kMonoClearMasks, range);
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b->Row(r)[i], 0xFF) << r << "," << i;
    PlotMonoPixel(b.get(), Point2(-0.8, 0.2), kMonoClearMasks, range);  // rounds to column 0
    PlotMonoPixel(b.get(), Point2(9.2, 1.4), kMonoClearMasks, range);
    EXPECT_EQ(InkOf(b.get()), (Pixels{{0, 0}, {9, 1}}));
}

// ---------------------------------------------------------------------------------------------
// Colour

gfl::GflColor Rgb(int r, int g, int b, int a = 0) {
    return gfl::GflColor{uint16_t(r), uint16_t(g), uint16_t(b), uint16_t(a)};
}

std::unique_ptr<GFLIMG> Colour(gfl::BitmapType type, int w, int h, const GEOREF_& g, unsigned seed) {
    auto r = Raster(type, w, h, g, "kolor.jpg");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A simple congruential generator: unsigned arithmetic wraps without error, and the
            // same seed gives the same image on each run, so a failure can be repeated.
            seed = seed * 1103515245u + 12345u;
            gfl::SetColorAt(r->Bitmaps[0].get(), x, y, Rgb(seed >> 24, (seed >> 16) & 255, (seed >> 8) & 255, seed & 255));
        }
    return r;
}

TEST(CalibrationColour, IdentityKeepsPixels) {
    // An identity leaves the range unturned under either placement, so both must give back the
    // same bytes and the same georeference.
    for (auto type : {gfl::BitmapType::Grey, gfl::BitmapType::RGB, gfl::BitmapType::RGBA})
        for (int placement : {0, 1}) {
            SCOPED_TRACE(int(type) * 10 + placement);
            auto r = Colour(type, 23, 17, Geo(300, 400, 23 * 0.2, 17 * 0.2), 7);
            const std::vector<uint8_t> before = PixelBytes(r->Bitmaps[0].get());
            CalibrationOptions opt;
            opt.Placement = placement;
            const TRF_ id = Identity();
            EXPECT_EQ(CalibrateRaster(r.get(), nullptr, &id, 1, 1, opt), 0);
            EXPECT_EQ(PixelBytes(r->Bitmaps[0].get()), before);
            ExpectGeoref(r->Georef, Geo(300, 400, 23 * 0.2, 17 * 0.2));
        }
}

// Each fill function paints its pattern around the hit pixel; the rotated ones find the hit
// after turning the point by minus the range's angle about its origin.
TEST(CalibrationColour, EachSmoothingPaintsItsNeighbours) {
    // Indexed by the smoothing value; the pairs are column and row offsets from the pixel that was
    // hit.
    const Pixels patterns[5] = {
        {{0, 0}},
        {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
        {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
        {{0, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 0}},
        {{0, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}},
    };
    const GEOREF_ range = Geo(0, 0, 9, 9, 90);
    for (int smoothing = 0; smoothing < 5; ++smoothing)
        for (int placement : {0, 1}) {
            SCOPED_TRACE(smoothing * 10 + placement);
            gfl::BitmapPtr b(gfl::AllocBitmap(gfl::BitmapType::RGB, 9, 9, 4));
            // Both points hit pixel (4, 3): unturned, and turned a quarter clockwise about (0, 0).
            const Point2 p = placement == 0 ? Point2(4.2, 3.1) : Point2(-3.1, 4.2);
            // Turning (-3.1, 4.2) by -90 degrees gives (4.2, 3.1), the same point as for placement
            // 0. One range with an angle of 90 serves both, so an unrotated fill that took the
            // angle into account would miss its pixel.
            SelectFillFunction(smoothing, placement)(b.get(), p, 90 * kDeg, Rgb(200, 10, 20), range);
            Pixels want;
            for (const Pixel& d : patterns[smoothing]) want.insert({4 + d.first, 3 + d.second});
            Pixels painted;
            gfl::GflColor c;
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x)
                    if (gfl::GetColorAt(b.get(), x, y, &c) == 0 && c.Red == 200) painted.insert({x, y});
            EXPECT_EQ(painted, want);
        }
}

// The fill works on the bitmap's bytes; it must give what the library's fill functions give,
// pixel by pixel, for every layout, pattern and placement.
TEST(CalibrationColour, FillMatchesTheFillFunctions) {
    // The source is itself turned by 12 degrees, so reading along its own edges is tested together
    // with the transformation.
    const GEOREF_ g = Geo(7000, 3000, 31 * 0.4, 19 * 0.4, 12);
    for (const TRF_& t : {Helmert(7005, 3004, 7100, 2950, 7, 1.1), Polynomial2(7005, 3004, 7100, 2950)}) {
        for (auto type : {gfl::BitmapType::Grey, gfl::BitmapType::RGB, gfl::BitmapType::RGBA, gfl::BitmapType::Binary})
            for (int smoothing = 0; smoothing < 5; ++smoothing)
                for (int placement : {0, 1, 2}) {
                    SCOPED_TRACE(std::to_string(t.Type) + "/" + std::to_string(int(type)) + "/" +
                                 std::to_string(smoothing) + "/" + std::to_string(placement));
                    auto r = Colour(type, 31, 19, g, 99);
                    r->FileInfo.BitsPerComponent = 8;  // the colour path, even for the 1-bit layout
                    // CalibrateRaster puts the result into Bitmaps[0], so the loop below needs its
                    // own copy of the source to read from.
                    gfl::BitmapPtr source(gfl::CloneBitmap(r->Bitmaps[0].get()));
                    CalibrationOptions opt;
                    opt.Smoothing = smoothing;
                    opt.Placement = placement;
                    ASSERT_EQ(CalibrateRaster(r.get(), nullptr, &t, 1, 1, opt), 0);

                    const GEOREF_ range = r->Georef;
                    const gfl::GflColor white = Rgb(255, 255, 255, 0);
                    // Pixels that no source pixel hits keep the starting colour, so the expected
                    // canvas has to start white with alpha 0 or the holes would differ.
                    gfl::BitmapPtr want(gfl::AllocBitmap(type, 31, 19, 4, &white));
                    const FillFunction fill = SelectFillFunction(smoothing, placement);
                    const ApplyFunction apply = SelectApplyFunction(t);
                    // The order matters: neighbouring patterns overlap and the later one wins, so
                    // this loop has to visit the pixels in the order of the fill, row by row and
                    // from left to right.
                    for (int y = 0; y < 19; ++y)
                        for (int x = 0; x < 31; ++x) {
                            double wx = 0, wy = 0, ox = 0, oy = 0;
                            gfl::GflColor c;
                            // Reads with the source's old georeference g, since r->Georef already
                            // describes the result. The angle is passed in radians, though GEOREF_
                            // holds degrees.
                            PixelToWorldWithColour(source.get(), g, 31, 19, y, x, wx, wy, c,
                                                   g.AngleW * kPi / 180.0);
                            apply(wx, wy, t, ox, oy);
                            fill(want.get(), Point2(ox, oy), range.AngleW * kPi / 180.0, c, range);
                        }
                    EXPECT_EQ(PixelBytes(r->Bitmaps[0].get()), PixelBytes(want.get()));
                }
    }
}

// Drawn with its new georeference, the calibrated image shows each colour where the
// transformation puts it, under either placement: placed rotated into the turned rectangle, or
// placed unrotated into the axis-parallel box of the turned corners.
TEST(CalibrationColour, PlacementAndRangeAgree) {
    const int w = 60, h = 30;
    const GEOREF_ g = Geo(0, 0, w, h);
    const TRF_ t = Helmert(30, 15, 120, 60, 30);
    // Red tells left from right and green tells bottom from top. Blue is the same everywhere, so
    // the comparison below leaves it out.
    const auto quadrant = [](int col, int row) { return Rgb(col < 30 ? 200 : 30, row < 15 ? 50 : 220, 90); };
    for (int placement : {0, 1}) {
        SCOPED_TRACE(placement);
        auto r = Raster(gfl::BitmapType::RGB, w, h, g, "kolor.png");
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) gfl::SetColorAt(r->Bitmaps[0].get(), col, row, quadrant(col, row));
        CalibrationOptions opt;
        opt.Placement = placement;
        opt.Smoothing = 2;  // no holes inside a quadrant
        ASSERT_EQ(CalibrateRaster(r.get(), nullptr, &t, 1, 1, opt), 0);

        const GEOREF_& out = r->Georef;
        if (placement == 0) {
            const double c = std::cos(30 * kDeg), s = std::sin(30 * kDeg);
            // The box around a 60 by 30 rectangle turned by 30 degrees: 51.96 + 15 = 66.96 wide
            // and 30 + 25.98 = 55.98 high, centred on (120, 60).
            const double bw = w * c + h * s, bh = w * s + h * c;
            ExpectGeoref(out, Geo(120 - bw / 2, 60 - bh / 2, bw, bh));
        } else {
            // The turned rectangle keeps its 60 by 30 size and is placed by its turned lower left
            // corner: 120 - 25.98 + 7.5 = 101.52 and 60 - 15 - 12.99 = 32.01.
            ExpectGeoref(out, Geo(120 - 30 * std::cos(30 * kDeg) + 15 * std::sin(30 * kDeg),
                                  60 - 30 * std::sin(30 * kDeg) - 15 * std::cos(30 * kDeg), w, h, 30));
        }
        const ApplyFunction apply = SelectApplyFunction(t);
        // Pixels five or more from a colour border or the edge (output pixels are up to twice as big).
        for (int row = 5; row < h - 5; ++row)
            for (int col = 5; col < w - 5; ++col) {
                // Twice the distance from the pixel's centre to the middle line, which keeps it in
                // whole numbers. Columns 25 to 34 and rows 10 to 19 are passed over: column 34
                // gives 9, column 35 gives 11.
                if (std::abs(2 * col + 1 - w) < 10 || std::abs(2 * row + 1 - h) < 10) continue;
                double x = 0, y = 0;
                // The raster starts at 0 with one unit per pixel, so adding 0.5 gives the pixel's
                // centre, well away from the rounding at its edges.
                apply(col + 0.5, row + 0.5, t, x, y);
                int orow = 0, ocol = 0;
                if (placement == 0)
                    WorldToPixel(out, w, h, x, y, orow, ocol);
                else
                    WorldToPixelRotated(out, w, h, x, y, orow, ocol);
                gfl::GflColor got;
                ASSERT_EQ(gfl::GetColorAt(r->Bitmaps[0].get(), ocol, orow, &got), 0);
                const gfl::GflColor want = quadrant(col, row);
                EXPECT_TRUE(got.Red == want.Red && got.Green == want.Green) << col << "," << row;
            }
    }
}

TEST(CalibrationColour, SelectFillFunctionTable) {
    const struct {
        int Smoothing, Placement;
        FillFunction Want;
    } cases[] = {
        {0, 0, FillPixel},          {1, 0, FillSquare4},          {2, 0, FillSquare9},
        {3, 0, FillCross5},         {4, 0, FillDiagonal5},        {0, 1, FillPixelRotated},
        {1, 1, FillSquare4Rotated}, {2, 1, FillSquare9Rotated},   {3, 1, FillCross5Rotated},
        {4, 1, FillDiagonal5Rotated}, {2, 2, FillPixelRotated},   {4, -1, FillPixelRotated},
        {7, 0, FillPixel},          {-1, 1, FillPixelRotated},
    };
    // Unknown values fall back in two ways: with placement 0 or 1 an unknown smoothing gives that
    // placement's single pixel fill, while any other placement gives FillPixelRotated whatever the
    // smoothing, as {2, 2} and {4, -1} show.
    for (const auto& c : cases)
        EXPECT_EQ(SelectFillFunction(c.Smoothing, c.Placement), c.Want) << c.Smoothing << "/" << c.Placement;
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST(CalibrationFailure, NoCoefficients) {
    auto r = Mono(16, 4, Geo(0, 0, 16, 4), {{1, 1}});
    const std::vector<uint8_t> before = PixelBytes(r->Bitmaps[0].get());
    MessageList messages;
    // The raster has no Calibration of its own either, so there is nothing to fall back on.
    EXPECT_EQ(CalibrateRaster(r.get(), &messages, nullptr, 1, 1, kDefault), -7);
    EXPECT_EQ(messages, MessageList{"E Nie określono współczynników kalibracji rastra: mono.tif"});

    // Fewer coefficients than the type reads.
    const double one[1] = {1.0};
    // One coefficient per axis, where Polynomial2 above passes five.
    const TRF_ shortTrf(kTrfPolynomial2, 0, 0, 0, 0, one, one, 1);
    messages.clear();
    EXPECT_EQ(CalibrateRaster(r.get(), &messages, &shortTrf, 1, 1, kDefault), -7);
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 tests for a prefix; what follows "ERROR: " is left open so that the
    // exception's wording may change.
    EXPECT_EQ(messages[0].rfind("E Nastąpił wyjątek przy przypisywaniu funkcji transformacyjnej: mono.tif, ERROR: ", 0), 0u);

    EXPECT_EQ(PixelBytes(r->Bitmaps[0].get()), before);
    ExpectGeoref(r->Georef, Geo(0, 0, 16, 4));
    // A null raster counts as nothing to do and returns 0, even though the transformation is
    // missing too.
    EXPECT_EQ(CalibrateRaster(nullptr, &messages, nullptr, 1, 1, kDefault), 0);
}

TEST(CalibrationFailure, OwnTransformationIsUsedWithoutAnExplicitOne) {
    auto r = Mono(16, 4, Geo(0, 0, 16, 4), {{1, 1}});
    r->Calibration = std::make_shared<TRF_>(Helmert(0, 0, 100, 50, 0));
    EXPECT_EQ(CalibrateRaster(r.get(), nullptr, nullptr, 1, 1, kDefault), 0);
    ExpectGeoref(r->Georef, Geo(100, 50, 16, 4));
}

TEST(CalibrationFailure, RasterWithoutBitmap) {
    for (auto type : {gfl::BitmapType::Binary, gfl::BitmapType::RGB}) {
        auto r = Raster(type, 8, 8, Geo(1, 2, 8, 8), "pusty.tif");
        // Empties the list but leaves PixelWidth and PixelHeight at 8, so the failure must come
        // from the absent bitmap and not from the stored size.
        r->Bitmaps.clear();
        MessageList messages;
        const TRF_ t = Helmert(0, 0, 5, 5, 0);
        EXPECT_EQ(CalibrateRaster(r.get(), &messages, &t, 1, 1, kDefault), -6);
        EXPECT_EQ(messages, (MessageList{"E Nie będzie można zaalokować rastra, zerowe wymiary pierwotnego rastra: pusty.tif",
                                         kLowMemory, "E Nie udało się zaalokować pamięci dla rastra po kalibracji: pusty.tif",
                                         kLowMemory}));
        ExpectGeoref(r->Georef, Geo(1, 2, 8, 8));
    }
}

// A transformation that folds the raster into a point gives no range: the source pixels come
// back, the georeference stays, a colour raster's tiles are rebuilt.
TEST(CalibrationFailure, DegenerateRangeRestoresTheSource) {
    // Scale 0 sends all corners to (10, 10), so the range has neither width nor height and no
    // pixel size can be derived from it.
    const TRF_ fold = Helmert(0, 0, 10, 10, 0, 0.0);
    for (auto type : {gfl::BitmapType::Binary, gfl::BitmapType::RGB}) {
        SCOPED_TRACE(int(type));
        auto r = type == gfl::BitmapType::Binary ? Mono(20, 6, Geo(0, 0, 20, 6), Pattern(20, 6))
                                                 : Colour(type, 20, 6, Geo(0, 0, 20, 6), 5);
        const std::vector<uint8_t> before = PixelBytes(r->Bitmaps[0].get());
        int rebuilt = 0;
        CalibrationOptions opt;
        opt.RebuildTextures = [&](GFLIMG&, MessageList*) { return ++rebuilt, 0; };
        MessageList messages;
        EXPECT_EQ(CalibrateRaster(r.get(), &messages, &fold, 1, 1, opt), -6);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().rfind("E Nastąpił wyjątek przy obliczaniu zakresów skalibrowanego rastra: ", 0), 0u);
        EXPECT_EQ(PixelBytes(r->Bitmaps[0].get()), before);
        ExpectGeoref(r->Georef, Geo(0, 0, 20, 6));
        // A monochrome raster has no tiles to bring back, so the callback must not run for it.
        EXPECT_EQ(rebuilt, type == gfl::BitmapType::Binary ? 0 : 1);
    }
}

TEST(CalibrationFailure, ColourLevelZeroFromTheTiles) {
    const TRF_ t = Helmert(0, 0, 3, 4, 0);
    auto tiles = Colour(gfl::BitmapType::RGB, 12, 8, Geo(0, 0, 12, 8), 11);
    gfl::BitmapPtr whole(gfl::CloneBitmap(tiles->Bitmaps[0].get()));
    // Empties the slot but keeps it in the list: Bitmaps[0] is null, which is how a raster held as
    // tiles differs from one with no bitmap at all.
    tiles->Bitmaps[0].reset();  // held as tiles only
    int assembled = 0, rebuilt = 0;
    CalibrationOptions opt;
    // The callback stores the bitmap in the raster itself; its return value only reports success.
    opt.AssembleLevel0 = [&](GFLIMG& raster, MessageList*) {
        ++assembled;
        raster.Bitmaps[0].reset(gfl::CloneBitmap(whole.get()));
        return 0;
    };
    opt.RebuildTextures = [&](GFLIMG&, MessageList*) { return ++rebuilt, 0; };
    // The transformation is a pure shift, so the result must have the same bytes as the assembled
    // source.
    EXPECT_EQ(CalibrateRaster(tiles.get(), nullptr, &t, 1, 1, opt), 0);
    EXPECT_EQ(assembled, 1);
    EXPECT_EQ(rebuilt, 0);  // after a success that is the caller's work
    EXPECT_EQ(PixelBytes(tiles->Bitmaps[0].get()), PixelBytes(whole.get()));

    // Assembly failed: nothing to rebuild from. Assembled but no canvas: the tiles come back.
    for (bool assemblyFails : {true, false}) {
        tiles->Bitmaps[0].reset();
        rebuilt = 0;
        // In the second round it reports success but leaves Bitmaps[0] empty, so allocating the
        // canvas fails after the assembly. The tiles then have to be rebuilt once; after a failed
        // assembly they must not be.
        opt.AssembleLevel0 = [&](GFLIMG&, MessageList*) { return assemblyFails ? -1 : 0; };
        MessageList messages;
        EXPECT_EQ(CalibrateRaster(tiles.get(), &messages, &t, 1, 1, opt), -6);
        EXPECT_EQ(messages.back(), kLowMemory);
        EXPECT_EQ(rebuilt, assemblyFails ? 0 : 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Ranges and progress

TEST(CalibrationRange, FromCorners) {
    const GEOREF_ g = Geo(100, 200, 40, 20);
    Point2 corners[4];
    GeorefToCornerPoints(g, corners, nullptr);
    const TRF_ turn = Helmert(100, 200, 100, 200, 30);
    GEOREF_ range;
    MessageList messages;

    auto mono = Mono(40, 20, g, {});
    ASSERT_EQ(RangeFromCorners(nullptr, *mono, Helmert(0, 0, 5, -5, 0), &messages, corners, range, kDefault), 0);
    ExpectGeoref(range, Geo(105, 195, 40, 20));
    ASSERT_EQ(RangeFromCorners(nullptr, *mono, turn, &messages, corners, range, kDefault), 0);
    const double c = std::cos(30 * kDeg), s = std::sin(30 * kDeg);
    // The turn is about the lower left corner, so Y stays at 200 and the upper left corner goes
    // furthest left, by 20 sin 30 = 10. The box is 34.64 + 10 wide and 20 + 17.32 high.
    ExpectGeoref(range, Geo(100 - 20 * s, 200, 40 * c + 20 * s, 40 * s + 20 * c));

    auto colour = Raster(gfl::BitmapType::RGB, 40, 20, g, "kolor.png");
    ASSERT_EQ(RangeFromCorners(colour->Bitmaps[0].get(), *colour, turn, &messages, corners, range, kDefault), 0);
    // The turned range keeps 40 by 20, and its origin is the centre of the turn, so only the angle
    // changes.
    ExpectGeoref(range, Geo(100, 200, 40, 20, 30));
    CalibrationOptions unrotated;
    unrotated.Placement = 0;
    ASSERT_EQ(RangeFromCorners(colour->Bitmaps[0].get(), *colour, turn, &messages, corners, range, unrotated), 0);
    ExpectGeoref(range, Geo(100 - 20 * s, 200, 40 * c + 20 * s, 40 * s + 20 * c));
    EXPECT_TRUE(messages.empty());

    for (GFLIMG* r : {mono.get(), colour.get()}) {
        messages.clear();
        EXPECT_EQ(RangeFromCorners(nullptr, *r, Helmert(0, 0, 1, 1, 0, 0.0), &messages, corners, range, kDefault), -6);
        EXPECT_FALSE(messages.empty());
    }
}

TEST(CalibrationRange, FromPerimeter) {
    const GEOREF_ g = Geo(100, 200, 40, 20);
    Point2 corners[4];
    GeorefToCornerPoints(g, corners, nullptr);
    GEOREF_ range;
    MessageList messages;

    // The outer edge of the perimeter pixels: a shift moves the whole raster, an identity keeps it.
    auto mono = Mono(80, 40, g, {});
    // With 80 by 40 pixels on 40 by 20 units a pixel measures 0.5; a range taken from pixel
    // centres would come out as 39.5 by 19.5.
    ASSERT_EQ(RangeFromPerimeter(nullptr, *mono, 1, 1, Helmert(0, 0, 5, -5, 0), &messages, corners, range, kDefault), 0);
    ExpectGeoref(range, Geo(105, 195, 40, 20));

    auto colour = Raster(gfl::BitmapType::RGB, 80, 40, g, "kolor.png");
    for (int placement : {0, 1}) {
        CalibrationOptions opt;
        opt.Placement = placement;
        ASSERT_EQ(RangeFromPerimeter(nullptr, *colour, 1, 1, Identity(), &messages, corners, range, opt), 0);
        ExpectGeoref(range, g);
    }
    const TRF_ turn = Helmert(120, 210, 120, 210, 30);
    CalibrationOptions opt;
    opt.Placement = 1;
    ASSERT_EQ(RangeFromPerimeter(colour->Bitmaps[0].get(), *colour, 1, 1, turn, &messages, corners, range, opt), 0);
    EXPECT_NEAR(range.AngleW, 30, 1e-9);
    EXPECT_NEAR(range.Width, 40, 1e-9);
    opt.Placement = 0;
    ASSERT_EQ(RangeFromPerimeter(colour->Bitmaps[0].get(), *colour, 1, 1, turn, &messages, corners, range, opt), 0);
    // Compared exactly: an axis-parallel range must hold a true 0, also because range still
    // carries the angle from the call before.
    EXPECT_EQ(range.AngleW, 0.0);
    EXPECT_TRUE(messages.empty());

    // No columns means no perimeter to walk: -6 and a single message, whatever the transformation.
    mono->PixelWidth = 0;
    EXPECT_EQ(RangeFromPerimeter(nullptr, *mono, 1, 1, turn, &messages, corners, range, kDefault), -6);
    EXPECT_EQ(messages.size(), 1u);
}

TEST(CalibrationProgress, RunIndexGivesThePercentages) {
    // The table follows one rule: a raster's share is 100 / Count, and the reports start 5 below
    // the start of its share and go on by quarters of it, cut to whole numbers. Run 2 of 2 starts
    // at 45 and steps by 12.5: 45, 57, 70, 82. The first report of a series is therefore negative,
    // and a progress display has to cope with -5.
    const struct {
        int Count, Index;
        std::vector<int> Want;
    } cases[] = {
        {2, 2, {45, 57, 70, 82}},
        {2, 1, {-5, 7, 20, 32}},
        {1, 1, {-5, 20, 45, 70}},
        {0, 1, {-5, 20, 45, 70}},  // no run count: one raster
    };
    for (const auto& c : cases)
        for (auto type : {gfl::BitmapType::Binary, gfl::BitmapType::RGB}) {
            auto r = type == gfl::BitmapType::Binary ? Mono(8, 4, Geo(0, 0, 8, 4), {{1, 1}})
                                                     : Colour(type, 8, 4, Geo(0, 0, 8, 4), 1);
            std::vector<int> got;
            CalibrationOptions opt;
            // Collects the calls in order, so an extra, missing or swapped report fails the test,
            // for the monochrome and the colour path alike.
            opt.Progress = [&](int p) { got.push_back(p); };
            const TRF_ id = Identity();
            ASSERT_EQ(CalibrateRaster(r.get(), nullptr, &id, c.Count, c.Index, opt), 0);
            EXPECT_EQ(got, c.Want) << c.Count << "/" << c.Index;
        }
}

}  // namespace
