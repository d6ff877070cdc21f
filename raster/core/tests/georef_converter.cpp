// The converter's own readers and its corner fit: where they differ from the raster engine's.
#include <cmath>
#include <cstdio>

#include "raster/tests/core_georef_support.h"

using namespace georef_test;

namespace {

// std::cos and std::sin take radians, while the angles given to Georef below are in degrees.
const double kT30 = 30 * 3.141592653589793 / 180;

// For an unturned raster the corners run lower left, upper left, upper right, lower right. Corner
// 0 to corner 3 is then the lower edge and corner 0 to corner 1 the left one.
struct CornerCase {
    const char* Name;
    double X[4], Y[4];
    int PixW, PixH;
    int Code;
    GEOREF_ Expected;
};

TEST(ConverterCornerFitTest, Cases) {
    const double c = std::cos(kT30), s = std::sin(kT30);
    // The pixel counts decide which side is the width: the longer for a landscape raster, the
    // shorter for a portrait one. In the corner 3 case a 1000 x 2000 raster lies on a 200 x 100
    // footprint, so the width is the side of 100. It starts at (200, 0) and runs up at 90 degrees,
    // and the height of 200 then runs left to x = 0. In the rounding case a bare comparison would
    // find the left side longer by 1e-10 and turn the raster.
    const CornerCase cases[] = {
        {"TurnedLandscape",
         {1000, 1000 - 100 * s, 1000 + 200 * c - 100 * s, 1000 + 200 * c},
         {2000, 2000 + 100 * c, 2000 + 200 * s + 100 * c, 2000 + 200 * s},
         2000,
         1000,
         0,
         Georef(1000, 2000, 200, 100, 30, 30)},
        {"PortraitTakesShorterSideAsWidth", {0, 0, 100, 100}, {0, 200, 200, 0}, 1000, 2000, 0, Georef(0, 0, 100, 200)},
        // Equal sides: the width goes where the raster still covers its footprint.
        {"SquareFootprintLiesOnItsCorners", {0, 0, 50, 50}, {0, 50, 50, 0}, 2000, 1000, 0, Georef(0, 0, 50, 50)},
        {"TallRasterOnWideFootprintTurnsAboutCorner3",
         {0, 0, 200, 200},
         {0, 100, 100, 0},
         1000,
         2000,
         0,
         Georef(200, 0, 100, 200, 90, 90)},
        // Sides equal but for rounding, as a square read back from a file.
        {"SquareFootprintWithRounding", {0, 0, 50, 50}, {0, 50.0000000001, 50, 0}, 2000, 1000, 0, Georef(0, 0, 50, 50)},
        {"AllXEqual", {7, 7, 7, 7}, {0, 1, 2, 3}, 10, 10, -8, Georef(1, 2, 3, 4)},
        {"AllYEqualToThreeDecimals", {0, 1, 2, 3}, {5.0001, 5.0002, 5.0, 5.0003}, 10, 10, -8, Georef(1, 2, 3, 4)},
    };
    for (const CornerCase& k : cases) {
        SCOPED_TRACE(k.Name);
        // Starts from recognisable values: the cases with -8 expect 1, 2, 3, 4 back, which proves
        // that a refusal leaves the output alone.
        GEOREF_ g = Georef(1, 2, 3, 4);
        // The height goes before the width here, the reverse of the order in CornerCase.
        EXPECT_EQ(k.Code, ConverterGeorefFromCorners(k.X, k.Y, g, k.PixH, k.PixW));
        ExpectGeoref(k.Expected, g, 1e-9);
    }
}

// Corners in raster order: the width runs from corner 0 to corner 3 whatever the side lengths
// and the pixel counts.
TEST(ConverterCornerFitTest, OrderedCorners) {
    const double c = std::cos(kT30), s = std::sin(kT30);
    // With a known corner order the sides need no guessing. In Turned90 corner 0 is (10, 0) and
    // corner 3 is (10, 40), so the width is 40 at 90 degrees; corner 1 at (0, 0) gives the height
    // 10. The oblong case keeps 400 as its width, where the fit by pixel counts would take the
    // shorter side for a 100 x 200 raster. The counts in this table are not passed on.
    const CornerCase cases[] = {
        // 100 x 200 pixels of 4 x 1: the lower edge is the longer one.
        {"PortraitOfOblongPixels", {0, 0, 400, 400}, {0, 200, 200, 0}, 100, 200, 0, Georef(0, 0, 400, 200)},
        {"SquareFootprint", {0, 0, 0.3, 0.3}, {0, 0.3000000001, 0.3, 0}, 1, 1, 0, Georef(0, 0, 0.3, 0.3)},
        {"Turned30",
         {1000, 1000 - 100 * s, 1000 + 200 * c - 100 * s, 1000 + 200 * c},
         {2000, 2000 + 100 * c, 2000 + 200 * s + 100 * c, 2000 + 200 * s},
         0,
         0,
         0,
         Georef(1000, 2000, 200, 100, 30, 30)},
        {"Turned90", {10, 0, 0, 10}, {0, 0, 40, 40}, 0, 0, 0, Georef(10, 0, 40, 10, 90, 90)},
        {"Turned180", {400, 400, 0, 0}, {200, 0, 0, 200}, 0, 0, 0, Georef(400, 200, 400, 200, 180, 180)},
        {"AllYEqual", {0, 1, 2, 3}, {5, 5, 5, 5}, 0, 0, -8, Georef(1, 2, 3, 4)},
    };
    for (const CornerCase& k : cases) {
        SCOPED_TRACE(k.Name);
        GEOREF_ g = Georef(1, 2, 3, 4);
        EXPECT_EQ(k.Code, ConverterGeorefFromOrderedCorners(k.X, k.Y, g));
        ExpectGeoref(k.Expected, g, 1e-9);
    }
}

// opt_ lives through a whole test, so the loops set the options they vary before each read;
// otherwise a swap from one case would carry over into the next.
class ConverterReaderTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        vqtest::WriteFile(dir_ / name, text);
        return (dir_ / name).string();
    }

    DecimalSeparatorGuard dot_{'.'};
    vqtest::TempDir dir_;
    ConverterReadOptions opt_;
    GEOREF_ g_;
};

TEST_F(ConverterReaderTest, GeoFile) {
    const double c = std::cos(kT30), s = std::sin(kT30);
    char turned[400];
    // Nine decimals keep the rounding of the text well below the 1e-6 tolerance used for the
    // comparison.
    std::snprintf(turned, sizeof turned, "%.9f %.9f\n%.9f %.9f\n%.9f %.9f\n%.9f %.9f\n", 1000.0, 2000.0, 1000 - 100 * s,
                  2000 + 100 * c, 1000 + 200 * c - 100 * s, 2000 + 200 * s + 100 * c, 1000 + 200 * c, 2000 + 200 * s);
    std::string nineteen;
    for (int i = 0; i < 19; ++i) nineteen += "naglowek\n";
    struct Case {
        const char* Name;
        std::string Text;
        int Bits;
        bool Swap;
        int Code;
        GEOREF_ Expected;
    };
    // Two pairs are opposite corners: (10, 20) and (30, 60) give a width of 20 and a height of 40.
    // Four pairs go through the corner fit, except for a one-bit raster, which accepts them just
    // as an upright box and refuses the turned ones. Refusals expect an untouched GEOREF_.
    const Case cases[] = {
        {"OnePair", "10 20\n", 8, false, -1, GEOREF_{}},
        {"PairsOnLines20And21", nineteen + "10 20\n30 60\n", 8, false, 0, Georef(10, 20, 20, 40)},
        {"FourPairsCornerFit", turned, 8, false, 0, Georef(1000, 2000, 200, 100, 30, 30)},
        {"FourPairsOfOneBitRasterAreBox", "0 0\n0 10\n20 10\n20 0\n", 1, false, 0, Georef(0, 0, 20, 10)},
        {"FourTurnedPairsOfOneBitRasterRefused", turned, 1, false, -1, GEOREF_{}},
        {"DegenerateCornersRefused", "5 1\n5 2\n5 3\n5 4\n", 8, false, -1, GEOREF_{}},
        {"SwapAxes", "20 10\n60 30\n", 8, true, 0, Georef(10, 20, 20, 40)},
        {"ZeroWidth", "10 20\n10 60\n", 8, false, -1, GEOREF_{}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        opt_.SwapXY = k.Swap;
        GEOREF_ g;
        EXPECT_EQ(k.Code, ConverterReadGeoFile(Write("a.geo", k.Text), g, Info(2000, 1000, k.Bits), opt_));
        ExpectGeoref(k.Expected, g, 1e-6);
    }
    // A missing file gives the same -1 as an unusable one.
    EXPECT_EQ(-1, ConverterReadGeoFile((dir_ / "none.geo").string(), g_, Info(1, 1), opt_));
}

TEST_F(ConverterReaderTest, WorldFile) {
    struct Case {
        const char* Name;
        std::string Text;
        int Bits;
        bool Swap;
        int Code;
        GEOREF_ Expected;
    };
    // The last two terms are the centre of the upper left pixel, while the result starts at the
    // lower left corner. In the first case the pixel edge is 100.025 - 0.025 = 100 and 224.975 +
    // 0.025 = 225; 500 rows of 0.05 take 25 off, which leaves y = 200. For a one-bit raster even a
    // rotation term of 0.000002 is enough for a refusal.
    const Case cases[] = {
        {"Unrotated", "0.05\n0\n0\n-0.05\n100.025\n224.975\n", 8, false, 0, Georef(100, 200, 50, 25)},
        // A raster turned by 90 degrees has A = E = 0 and pixels of full size.
        {"NinetyDegrees", "0\n1\n1\n0\n0.5\n0.5\n", 8, false, 0, Georef(500, 0, 1000, 500, 90, 90)},
        {"PixelEdgeOfNoLength", "0\n0\n1\n-1\n0.5\n0.5\n", 8, false, -1, GEOREF_{}},
        {"SwapAxes", "0.05\n0\n0\n-0.05\n100.025\n224.975\n", 8, true, 0, Georef(200, 100, 50, 25, 90, 90)},
        {"OneBitRotated", "0.05\n0.000002\n0\n-0.05\n100\n225\n", 1, false, -1, GEOREF_{}},
        {"Malformed", "0.05\n0\n", 8, false, -1, GEOREF_{}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        opt_.SwapXY = k.Swap;
        GEOREF_ g;
        EXPECT_EQ(k.Code, ConverterReadWorldFile(Write("a.tfw", k.Text), g, Info(1000, 500, k.Bits), opt_));
        ExpectGeoref(k.Expected, g, 1e-9);
    }
    // A turned world file keeps its rotation and lands on the affine corners.
    const double c = std::cos(kT30), s = std::sin(kT30);
    char text[300];
    // The half-pixel terms move the outer upper left corner (10, 20) to the centre of its pixel.
    // From that corner 50 rows along (s, -c) lead to the expected origin, about (35, -23.3).
    std::snprintf(text, sizeof text, "%.12f\n%.12f\n%.12f\n%.12f\n%.12f\n%.12f\n", c, s, s, -c, 10 + c / 2 + s / 2,
                  20 + s / 2 - c / 2);
    opt_.SwapXY = false;
    ASSERT_EQ(0, ConverterReadWorldFile(Write("b.tfw", text), g_, Info(100, 50), opt_));
    ExpectGeoref(Georef(10 + 50 * s, 20 - 50 * c, 100, 50, 30, 30), g_, 1e-6);
}

TEST_F(ConverterReaderTest, DanFile) {
    const std::string xy = "GODLO=x\nX1=10\nY1=20\nX2=30\nY2=60\n";
    struct Case {
        const char* Name;
        std::string Text;
        int Set;
        bool Swap;
        int Code;
        GEOREF_ Expected;
    };
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += "X1=1\n";
    // Without the swap X is the northing: X1=10 becomes the y of the origin and Y1=20 its x. A
    // file that lacks the chosen corner set is refused here, whereas the engine's ReadDanFile
    // returns 0 for it.
    const Case cases[] = {
        {"Swapped", xy, 1, true, 0, Georef(10, 20, 20, 40)},
        {"Surveyors", xy, 1, false, 0, Georef(20, 10, 40, 20)},
        {"RzeczSetMissingIsARefusal", xy, 0, false, -1, GEOREF_{}},
        {"FiftyLines", fifty, 1, false, -1, GEOREF_{}},
        {"NotANumber", "X1=dziesięć\n", 1, false, -1, GEOREF_{}},
        {"Empty", "", 1, false, -1, GEOREF_{}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        opt_.DanCornerSet = k.Set;
        opt_.SwapXY = k.Swap;
        GEOREF_ g;
        EXPECT_EQ(k.Code, ConverterReadDanFile(Write("a.dan", k.Text), g, opt_));
        ExpectGeoref(k.Expected, g);
    }
    EXPECT_EQ(-1, ConverterReadDanFile((dir_ / "none.dan").string(), g_, opt_));
}

TEST_F(ConverterReaderTest, HeaderByFormatOrCitExtension) {
    double m[16] = {};
    // The header counts 1000 units to one ground unit, from -2147483648. The origin is thus (1000,
    // 2000), and 200 x 100 pixels of 500 units cover 100 x 50. The rows run downwards, so the
    // lower edge is 2000 - 50 = 1950.
    m[0] = 500;
    m[3] = -2147483648.0 + 1000.0 * 1000;
    m[5] = 500;
    m[7] = -2147483648.0 + 2000.0 * 1000;
    const std::string cit = Write("a.Cit", CitHeader(m));
    const std::string shortCit = Write("b.cit", CitHeader(m, 56 + 32));
    const std::string tif = Write("a.tif", "");
    const double t = kT30, c = std::cos(t), s = std::sin(t);
    // 34264 is the GeoTIFF model transformation, a 4 x 4 matrix by rows: pixels of 0.5 turned by
    // 30 degrees, with the upper left corner at (100, 200).
    WriteTiff(tif, {{34264, {0.5 * c, 0.5 * s, 0, 100, 0.5 * s, -0.5 * c, 0, 200, 0, 0, 0, 0, 0, 0, 0, 1}}});
    const std::string untagged = Write("u.tif", "");
    WriteTiff(untagged, {});
    const std::string notTiff = Write("n.tif", "tekst");
    opt_.Design.TiffZud7 = false;
    struct Case {
        const char* Name;
        std::string Path;
        gfl::GflFileInfo Info;
        int Code;
        GEOREF_ Expected;
    };
    // -100 means that there was no header to read, -8 that a header was tried and gave no
    // georeference. CIT is recognised by extension in any letter case, even against the format,
    // but a .tif announced as "png" is not opened as TIFF. In the monochrome case 1000 rows of 0.5
    // move the origin 500 along (s, -c).
    const Case cases[] = {
        {"Missing", (dir_ / "none.tif").string(), Info(10, 10), -100, GEOREF_{}},
        {"OtherFormat", tif, Info(200, 100, 8, "png"), -100, GEOREF_{}},
        {"CitExtensionWinsOverFormat", cit, Info(200, 100, 8, "png"), 0, Georef(1000, 1950, 100, 50)},
        {"CitByExtension", cit, Info(200, 100, 8, ""), 0, Georef(1000, 1950, 100, 50)},
        {"ZeroSizeIsNone", shortCit, Info(200, 100, 8, "ingr"), -100, GEOREF_{}},
        // No straightening of a monochrome raster's rotation here.
        {"MonochromeKeepsRotation", tif, Info(2000, 1000, 1, "TIFF"), 0,
         Georef(100 + 500 * s, 200 - 500 * c, 1000, 500, 30, 30)},
        {"UntaggedTiff", untagged, Info(10, 10), -8, GEOREF_{}},
        {"NotATiff", notTiff, Info(10, 10), -8, GEOREF_{}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        GEOREF_ g;
        double matrix[16] = {};
        EXPECT_EQ(k.Code, ConverterReadHeaderGeoref(k.Path, k.Info, g, matrix, opt_));
        ExpectGeoref(k.Expected, g, 1e-6);
    }
}

}  // namespace
