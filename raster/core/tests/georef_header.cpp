// Header georeference: the Intergraph matrix and the GeoTIFF tags.
#include <cmath>

#include "raster/tests/core_georef_support.h"

using namespace georef_test;

namespace {

// Checks how a georeference is taken from a raster's own header, by writing small CIT and TIFF
// files with a chosen matrix, tags and keys and reading them back. ReadCitHeader and ReadTifHeader
// do the reading, and several tests run ConverterReadHeaderGeoref on the same file to compare the
// two paths. In the design-file reading, coordinates are shifted by 2^31, divided by 1000 and
// added to GOY for X and to GOX for Y; Plain() switches that off for TIFF tags.
constexpr double k2To31 = 2147483648.0;
constexpr double kFoot = 0.30480000376701355;

DesignFileParams Plain() {
    DesignFileParams dp;
    dp.TiffZud7 = false;
    return dp;
}

// 0.5 design units a pixel; upper-left corner at (1000, 2000) after the 2^31 shift, k = 1000.
void CitMatrix(double m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = 0.0;
    m[0] = 500;
    // The matrix is stored by rows: 0 and 5 are the pixel steps, 3 and 7 the shifts. Reading
    // undoes the shift as (m[3] + 2^31) / 1000 = 1000, and 500 / 1000 makes the 0.5 a pixel.
    m[3] = -k2To31 + 1000.0 * 1000;
    m[5] = 500;
    m[7] = -k2To31 + 2000.0 * 1000;
    m[15] = 1;
}

class HeaderTest : public ::testing::Test {
protected:
    vqtest::TempDir dir_;
    MessageList messages_;
    double matrix_[16] = {};
    GEOREF_ result_;
};

TEST_F(HeaderTest, CitMatrixGivesTheExtentOnDesignAxes) {
    double m[16];
    CitMatrix(m);
    const std::string file = (dir_ / "a.cit").string();
    vqtest::WriteFile(file, CitHeader(m));
    DesignFileParams dp;
    dp.GOX = 5000000;
    dp.GOY = 7000000;
    ASSERT_EQ(0, ReadCitHeader(matrix_, file, Info(200, 100, 1, "ingr"), result_, &messages_, dp));
    // Width is 200 * 0.5 = 100 and height 100 * 0.5 = 50. X is GOY + 1000 = 7001000, and Y is GOX
    // + 2000 - 50 = 5001950, since the matrix holds the upper edge and the result the lower one.
    // The matrix itself comes back as stored, with no shift or division.
    ExpectGeoref(Georef(7001000, 5001950, 100, 50), result_, 1e-6);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], matrix_[i]);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(HeaderTest, CitMatrixSumBounds) {
    struct Case {
        const char* Name;
        double M3;
        int Catalogue;
        int Converter;
    };
    // A matrix holding nothing but 0.001 still counts as none, and NAN is refused by both readers.
    // At 1e12 the two part: the catalogue reading refuses, the converter accepts. Refusals leave
    // no message.
    const Case cases[] = {
        {"Zero", 0.0, -8, -8},         {"AtLowerBound", 0.001, -8, -8}, {"Large", 1e11, 0, 0},
        {"AtUpperBound", 1e12, -8, 0}, {"NotANumber", NAN, -8, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        double m[16] = {};
        m[3] = c.M3;
        // The large values need pixel steps beside them, or the extent would be zero; 0, 0.001 and
        // NAN fail the comparison and leave M3 alone in the matrix.
        if (c.M3 > 1.0) m[0] = m[5] = 1000.0;
        const std::string file = (dir_ / "a.cit").string();
        vqtest::WriteFile(file, CitHeader(m));
        GEOREF_ r;
        EXPECT_EQ(c.Catalogue, ReadCitHeader(matrix_, file, Info(200, 100), r, &messages_, {}));
        GEOREF_ rc;
        EXPECT_EQ(c.Converter, ConverterReadHeaderGeoref(file, Info(200, 100, 8, "ingr"), rc, matrix_, {}));
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(HeaderTest, ShortCitFileIsReadIntoAZeroBlock) {
    double m[16];
    CitMatrix(m);
    const std::string file = (dir_ / "a.cit").string();
    // The matrix starts at byte 56 and its values take 8 bytes each, so the file ends after 88
    // bytes. The values past the end count as 0, which leaves a width of 200 * 500 / 1000 = 100
    // but no height, and the reader still returns 0.
    vqtest::WriteFile(file, CitHeader(m, 56 + 4 * 8));  // M0 .. M3 only
    ASSERT_EQ(0, ReadCitHeader(matrix_, file, Info(200, 100), result_, &messages_, {}));
    EXPECT_EQ(0.0, matrix_[5]);
    EXPECT_NEAR(100.0, result_.Width, 1e-9);
    EXPECT_EQ(0.0, result_.Height);  // no georeference: the header reading refuses it
}

TEST_F(HeaderTest, CitFailures) {
    const std::string missing = (dir_ / "none.cit").string();
    EXPECT_EQ(-4, ReadCitHeader(matrix_, missing, Info(1, 1), result_, &messages_, {}));
    EXPECT_EQ(MessageList{"E Nie można otworzyć pliku CIT: " + missing}, messages_);

    messages_.clear();
    double m[16];
    CitMatrix(m);
    const std::string file = (dir_ / "a.cit").string();
    vqtest::WriteFile(file, CitHeader(m));
    DesignFileParams noUnits;
    noUnits.MU = 0;
    // A zero MU leads to a division by zero. The failure is caught and reported as an E line, yet
    // the code stays 0, so a caller has to look at the georeference as well; a file that cannot be
    // opened gives -4.
    EXPECT_EQ(0, ReadCitHeader(matrix_, file, Info(200, 100), result_, &messages_, noUnits));
    EXPECT_EQ(GEOREF_{}, result_);
    EXPECT_EQ(MessageList{"E Nastąpił wyjątek przy obliczaniu georeferencji z nagłówka rastra CIT, ERROR: Dzielenie "
                          "przez zero"},
              messages_);
}

TEST(UnitFactorTest, ByTruncatedCode) {
    // The code is a floating-point value and its fraction is dropped, so 2.9 counts as 2; a code
    // without a factor of its own, such as 7 or -1, leaves lengths unscaled.
    const std::pair<double, double> cases[] = {{0, 1.0},         {1, 1.0}, {2, kFoot}, {2.9, kFoot},
                                               {3, 20027350.18}, {7, 1.0}, {-1, 1.0}};
    for (const auto& [code, factor] : cases) EXPECT_EQ(factor, UnitFactor(code)) << code;
}

struct TifCase {
    const char* Name;
    std::vector<TagValues> Tags;
    int Bits = 8;
    int Code = 0;
    GEOREF_ Expected;
    std::vector<std::string> Messages;
};

void PrintTo(const TifCase& c, std::ostream* os) { *os << c.Name; }

std::vector<TifCase> TifCases() {
    const double a = 500000, b = 5800000;
    const double t = 30 * 3.141592653589793 / 180, c = std::cos(t), s = std::sin(t);
    // Upper-left corner (a, b), 0.5 a pixel, turned by 30 degrees; 2000 x 1000 pixels.
    const std::vector<double> turned = {0.5 * c, 0.5 * s, 0, a, 0.5 * s, -0.5 * c, 0, b, 0, 0, 0, 0, 0, 0, 0, 1};
    const GEOREF_ turnedGeoref = Georef(a + 1000 * 0.5 * s, b - 1000 * 0.5 * c, 1000, 500, 30, 30);
    const auto tie = [](double i, double j, double x, double y) { return std::vector<double>{i, j, 0, x, y, 0}; };
    std::vector<double> three;
    // The upper-left, upper-right and lower-left corners fix the shift, both pixel steps and the
    // turn, so no scale tag is needed.
    for (const auto& p : {std::pair{0.0, 0.0}, std::pair{2000.0, 0.0}, std::pair{0.0, 1000.0}}) {
        const auto v = tie(p.first, p.second, a + 0.5 * c * p.first + 0.5 * s * p.second,
                           b + 0.5 * s * p.first - 0.5 * c * p.second);
        three.insert(three.end(), v.begin(), v.end());
    }
    // Sixteen matrix values and a unit code. The upper edge is 1200, 1000 rows of -1 lead down to
    // 200, and code 2 multiplies position and size by kFoot; code 7 below has no factor, so the
    // same numbers stay as they are.
    std::vector<double> intergraph = {1, 0, 0, 100, 0, -1, 0, 1200, 0, 0, 1, 0, 0, 0, 0, 1, 2};
    std::vector<double> intergraph7 = intergraph;
    intergraph7[16] = 7;
    const std::string cornersRefused = "W Niewłaściwe współrzędne naroży rastra, nie można obliczyć georeferencji";
    // A tie point at column 100, row 50 with 0.5 a pixel puts the left edge at a - 50 and the
    // upper edge at b + 25, hence the lower one at b - 475. A tie point with a scale wins over the
    // transformation matrix in the same file. A turned one-bit raster keeps its lower-left corner
    // and loses its angle with a warning. Values of 3e10 and 1e-11 count as 0: the first moves X
    // to 0, the second leaves no pixel width and gives -6.
    return {
        {"TiePointAndScale",
         {{33922, tie(0, 0, a, b)}, {33550, {0.5, 0.5, 0}}},
         8,
         0,
         Georef(a, b - 500, 1000, 500),
         {}},
        {"TiePointAwayFromOrigin",
         {{33922, tie(100, 50, a, b)}, {33550, {0.5, 0.5, 0}}},
         8,
         0,
         Georef(a - 50, b - 475, 1000, 500),
         {}},
        {"ThreeTiePoints", {{33922, three}}, 8, 0, turnedGeoref, {}},
        {"ModelTransformation", {{34264, turned}}, 8, 0, turnedGeoref, {}},
        {"MonochromeTurnedIsStraightened",
         {{34264, turned}},
         1,
         0,
         Georef(turnedGeoref.X, turnedGeoref.Y, 1000, 500),
         {"W Georeferencja rastra monochromatycznego TIF wykazuje niezerowy obrót, przypisano obrót = 0"}},
        {"TiePointsBeforeTransformation",
         {{34264, turned}, {33922, tie(0, 0, a, b)}, {33550, {0.5, 0.5, 0}}},
         8,
         0,
         Georef(a, b - 500, 1000, 500),
         {}},
        {"IntergraphInFeet",
         {{33920, intergraph}},
         8,
         0,
         Georef(100 * kFoot, 200 * kFoot, 2000 * kFoot, 1000 * kFoot),
         {}},
        {"IntergraphUnknownUnitIgnored", {{33920, intergraph7}}, 8, 0, Georef(100, 200, 2000, 1000), {}},
        {"HugeTagValueCountsAsZero",
         {{33922, tie(0, 0, 3e10, b)}, {33550, {0.5, 0.5, 0}}},
         8,
         0,
         Georef(0, b - 500, 1000, 500),
         {}},
        {"TinyTagValueCountsAsZero",
         {{33922, tie(0, 0, a, b)}, {33550, {1e-11, 0.5, 0}}},
         8,
         -6,
         GEOREF_{},
         {cornersRefused}},
        {"TwelveTiePointValuesUnused", {{33922, std::vector<double>(12, 5.0)}}, 8, -8, GEOREF_{}, {}},
        {"ScaleWithoutTiePoint", {{33550, {0.5, 0.5, 0}}}, 8, -8, GEOREF_{}, {}},
        {"NoTags", {}, 8, -8, GEOREF_{}, {}},
    };
}

class TifHeaderTest : public ::testing::TestWithParam<TifCase> {
protected:
    vqtest::TempDir dir_;
};

TEST_P(TifHeaderTest, Reads) {
    const TifCase& c = GetParam();
    const std::string file = (dir_ / "a.tif").string();
    WriteTiff(file, c.Tags);
    MessageList messages;
    double matrix[16] = {};
    GEOREF_ g;
    EXPECT_EQ(c.Code, ReadTifHeader(matrix, file, Info(2000, 1000, c.Bits), g, &messages, Plain()));
    // The georeference is compared for the refused cases too, so a refusal has to leave it at its
    // default.
    ExpectGeoref(c.Expected, g, 1e-6);
    EXPECT_EQ(c.Messages, messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, TifHeaderTest, ::testing::ValuesIn(TifCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HeaderTest, TifOnDesignAxesWhenCalibratedInZud7) {
    const std::string file = (dir_ / "a.tif").string();
    WriteTiff(file, {{33922, {0, 0, 0, -k2To31 + 1000, -k2To31 + 2000, 0}}, {33550, {500, 500, 0}}});
    DesignFileParams dp;  // "TIFF ZUD7" checked by default, k = 1000
    dp.GOX = 5000000;
    dp.GOY = 7000000;
    ASSERT_EQ(0, ReadTifHeader(matrix_, file, Info(200, 100), result_, &messages_, dp));
    // (-2^31 + 1000 + 2^31) / 1000 = 1 is added to GOY for X and 2000 / 1000 = 2 to GOX for Y,
    // less the height of 50. matrix_ keeps the undivided steps, the row step with a minus.
    ExpectGeoref(Georef(7000001, 5000002 - 50, 100, 50), result_, 1e-6);
    EXPECT_EQ(500.0, matrix_[0]);
    EXPECT_EQ(-500.0, matrix_[5]);
}

// "TIFF ZUD7" reads only a header that names no projected system: a file with a system of its
// own (an EPSG code, or a projected model without one, as this program writes its TIFFs) is
// placed by its tags whatever the setting, on both readers; the design-file reading, where it is
// used, leaves a W line.
TEST_F(HeaderTest, TifDesignFileReadingOnlyWithoutASystemOfItsOwn) {
    struct Case {
        const char* Name;
        std::vector<uint16_t> Keys;
        bool Zud7;
    };
    // A key directory is a header of four numbers, the last being the count of keys, followed by
    // four numbers a key. Key 1025, the raster type, names no system; 1024 with the value 1 or
    // 3072 with a code does, either being enough.
    const Case cases[] = {
        {"NoKeys", {}, true},
        {"RasterTypeOnly", {1, 1, 0, 1, 1025, 0, 1, 1}, true},
        {"Epsg2178", {1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 1, 3072, 0, 1, 2178}, false},
        {"ProjectedWithoutCode", {1, 1, 0, 2, 1024, 0, 1, 1, 1025, 0, 1, 1}, false},
        {"CodeWithoutModelType", {1, 1, 0, 1, 3072, 0, 1, 2180}, false},
    };
    DesignFileParams dp;  // the defaults: "TIFF ZUD7" checked, k = 1000
    dp.GOX = 5000000;
    dp.GOY = 7000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = (dir_ / (std::string(c.Name) + ".tif")).string();
        WriteTiff(file, {{33922, {0, 0, 0, 7500100, 5800080, 0}}, {33550, {0.5, 0.5, 0}}}, c.Keys);
        // The design reading turns X into 7000000 + 2154983.748 = 9154983.748 and shrinks the 100
        // x 50 extent a thousandfold.
        const GEOREF_ expected = c.Zud7 ? Georef(7000000 + (k2To31 + 7500100) / 1000,
                                                 5000000 + (k2To31 + 5800080 - 50) / 1000, 0.1, 0.05)
                                        : Georef(7500100, 5800080 - 50, 100, 50);
        MessageList messages;
        GEOREF_ g;
        ASSERT_EQ(0, ReadTifHeader(matrix_, file, Info(200, 100), g, &messages, dp));
        ExpectGeoref(expected, g, 1e-6);
        ASSERT_EQ(messages.size(), c.Zud7 ? 1u : 0u);
        if (c.Zud7) {
            EXPECT_EQ(messages[0].rfind("W ", 0), 0u) << messages[0];
            EXPECT_NE(messages[0].find("\"TIFF ZUD7\""), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
        }
        ConverterReadOptions opt;
        opt.Design = dp;
        GEOREF_ converter;
        ASSERT_EQ(0, ConverterReadHeaderGeoref(file, Info(200, 100), converter, matrix_, opt));
        ExpectGeoref(expected, converter, 1e-6);
    }
}

// The raster type key: pixel-is-point moves the tie point from the pixel's centre to its corner,
// on both readers; a directory that is short, or keeps the value elsewhere, changes nothing.
TEST_F(HeaderTest, TifRasterTypeKey) {
    struct Case {
        const char* Name;
        std::vector<uint16_t> Keys;
        double Shift;
    };
    // A directory claiming 60000 keys is read as far as it goes and its one key counts. With six
    // of eight numbers the key is incomplete, and with 34736 in its second place the last number
    // is not the value itself, so neither moves anything.
    const Case cases[] = {
        {"PixelIsPoint", {1, 1, 0, 2, 1024, 0, 1, 1, 1025, 0, 1, 2}, 0.5},
        {"PixelIsArea", {1, 1, 0, 1, 1025, 0, 1, 1}, 0.0},
        {"NoKeys", {}, 0.0},
        {"MoreKeysClaimedThanStored", {1, 1, 0, 60000, 1025, 0, 1, 2}, 0.5},
        {"KeyCutShort", {1, 1, 0, 1, 1025, 0}, 0.0},
        {"ValueInAnotherTag", {1, 1, 0, 1, 1025, 34736, 1, 2}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = (dir_ / (std::string(c.Name) + ".tif")).string();
        // Pixels of 2 x 3; the tie point (0, 0) at (100, 200).
        WriteTiff(file, {{33922, {0, 0, 0, 100, 200, 0}}, {33550, {2, 3, 0}}}, c.Keys);
        // For pixel-is-point the corner lies half a pixel left of and above the tie point: X = 100
        // - 1 = 99, the upper edge is 200 + 1.5 = 201.5 and the lower 201.5 - 30 = 171.5.
        const GEOREF_ expected = Georef(100 - 2 * c.Shift, 200 + 3 * c.Shift - 3 * 10, 2 * 20, 3 * 10);
        MessageList messages;
        GEOREF_ g;
        ASSERT_EQ(0, ReadTifHeader(matrix_, file, Info(20, 10), g, &messages, Plain()));
        ExpectGeoref(expected, g, 1e-9);
        ConverterReadOptions opt;
        opt.Design = Plain();
        GEOREF_ converter;
        ASSERT_EQ(0, ConverterReadHeaderGeoref(file, Info(20, 10), converter, matrix_, opt));
        ExpectGeoref(expected, converter, 1e-9);
    }
}

TEST_F(HeaderTest, TifThatCannotBeOpened) {
    const std::string missing = (dir_ / "none.tif").string(), text = (dir_ / "text.tif").string();
    vqtest::WriteFile(text, "to nie jest TIFF\n");
    // A missing file, one that is not a TIFF and an empty path are treated alike; the message ends
    // with the path as given.
    for (const std::string& file : {missing, text, std::string()}) {
        MessageList messages;
        EXPECT_EQ(-4, ReadTifHeader(matrix_, file, Info(10, 10), result_, &messages, Plain()));
        EXPECT_EQ(MessageList{"E Nie można otworzyć pliku TIF: " + file}, messages);
    }
}

}  // namespace
