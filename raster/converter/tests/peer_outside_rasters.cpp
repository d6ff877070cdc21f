// Rasters in the forms other programs make, against GDAL: the header variant, the lookup, and the
// GEO and TFW files the converter writes (the TFW read back by GDAL beside the same raster) put
// the corners where GDAL puts them, or the row gets a cross with an "E" line.
#include <cpl_string.h>
#include <gdal.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <vector>

#include "raster/converter/converter_ops.h"
#include "raster/tests/core_georef_support.h"
#include "raster/tests/helper_gdal_rasters.h"
#include "raster/core/pixel_world.h"

using namespace georef_test;
using namespace gdal_test;
namespace fs = std::filesystem;

namespace {

constexpr double kTol = 1e-3;

void ExpectCorners(const Corners& expected, const Corners& actual, const char* route) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(expected[i][0], actual[i][0], kTol) << route << ", corner " << i;
        EXPECT_NEAR(expected[i][1], actual[i][1], kTol) << route << ", corner " << i;
    }
}

Corners CornersOf(const GEOREF_& g) {
    double X[4], Y[4];
    GeorefToCornersXY(g, X, Y, nullptr);
    Corners c;
    for (int i = 0; i < 4; ++i) c[i] = {X[i], Y[i]};
    return c;
}

// What the routes of the catalogue and of the converter make of one raster file.
class OutsideRasterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(0, gfl::LibraryInit()); }
    OutsideRasterTest() {
        opt_.Design.TiffZud7 = false;  // plain GeoTIFFs in national coordinates
    }

    gfl::GflFileInfo InfoOf(const fs::path& path) {
        gfl::GflFileInfo info;
        EXPECT_EQ(gfl::kNoError, gfl::GetFileInformation(path.string(), -1, &info));
        return info;
    }

    // The catalogue's header variant.
    GEOREF_ HeaderVariant(const fs::path& path, MessageList& messages) {
        double matrix[16];
        GEOREF_ g;
        EXPECT_EQ(0, ReadTifHeader(matrix, path.string(), InfoOf(path), g, &messages, opt_.Design));
        return g;
    }

    // The converter's lookup (run while no companion lies beside the raster).
    Corners Lookup(const fs::path& path) {
        GEOREF_ g;
        double X[4], Y[4];
        EXPECT_EQ(0, FindGeorefAndCorners(path.string(), opt_, g, X, Y));
        Corners c;
        for (int i = 0; i < 4; ++i) c[i] = {X[i], Y[i]};
        return c;
    }

    // GDAL's corners of a raster like `path` without a place of its own, with our TFW beside it.
    Corners GdalWithOurTfw(const fs::path& tfw, int w, int h) {
        const vqtest::TempDir plain;
        double unused[6];
        EXPECT_TRUE(WriteGeoTiff((plain / "b.tif").string(), nullptr, w, h, {}, unused));
        fs::copy_file(tfw, plain / "b.tfw");
        double gt[6] = {};
        EXPECT_TRUE(GdalTransform(plain / "b.tif", gt));
        return GdalCorners(gt, w, h);
    }

    // Every route against GDAL's corners of the raster; the header variant and the lookup only
    // where a rectangle can hold them.
    void CheckAllRoutes(const fs::path& path, int w, int h, const double gt[6], bool rectangle = true) {
        const Corners gdal = GdalCorners(gt, w, h);
        if (rectangle) {
            MessageList messages;
            ExpectCorners(gdal, CornersOf(HeaderVariant(path, messages)), "header variant");
            EXPECT_TRUE(messages.empty());
            ExpectCorners(gdal, Lookup(path), "lookup");
        }
        const fs::path geo = fs::path(path).replace_extension(".GEO"), tfw = fs::path(path).replace_extension(".TFW");
        MessageList messages;
        ASSERT_EQ(RowImage::Done, ExtractHeaderGeoref(path.string(), kExtractGeo, opt_, &messages));
        ExpectCorners(gdal, GeoCorners(geo), "GEO");
        ASSERT_EQ(RowImage::Done, ExtractHeaderGeoref(path.string(), kExtractTfw, opt_, &messages));
        ExpectCorners(gdal, GdalWithOurTfw(tfw, w, h), "TFW");
        fs::remove(geo);
        ASSERT_EQ(RowImage::Done, ExtractGeoFromTfw(path.string(), opt_));
        ExpectCorners(gdal, GeoCorners(geo), "GEO z TFW");
        EXPECT_TRUE(messages.empty());
    }

    DecimalSeparatorGuard dot_{'.'};
    vqtest::TempDir dir_;
    ConverterReadOptions opt_;
};

// Tie points that address pixel centres put every corner half a pixel further out.
TEST_F(OutsideRasterTest, PixelIsPoint) {
    const Transform turned = Turned("", 6500000.5, 5700000.25, 0.3, 0.2, 30);
    struct Case {
        const char* Name;
        const double* Gt;
        bool TiePoints;
    };
    const Case cases[] = {
        {"ScaleAndTiePoint", SampleTransforms()[0].Gt, false},
        {"ModelTransformation", turned.Gt, false},
        {"ThreeTiePoints", turned.Gt, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        const fs::path path = dir_ / (std::string(k.Name) + ".tif");
        TiffForm form;
        form.PixelIsPoint = true;
        form.TiePoints = k.TiePoints;
        double gt[6];
        ASSERT_TRUE(WriteGeoTiff(path.string(), k.Gt, 6, 4, form, gt));
        CheckAllRoutes(path, 6, 4, gt);
    }
}

// Three tie points of a sheared place: the GEO holds its corners and the TFW its six terms; a 1-bit
// raster, whose GEO and TFW cannot hold a turn, gets a cross and an "E" line, never a tick.
TEST_F(OutsideRasterTest, ShearedAndTurnedHeaders) {
    const double sheared[6] = {6500000.0, 0.3, 0.1, 5700000.0, 0.05, -0.25};
    const Transform turned = Turned("", 6500000, 5700000, 0.25, 0.25, 30);
    {
        SCOPED_TRACE("ShearedColour");
        const fs::path path = dir_ / "sheared.tif";
        TiffForm form;
        form.TiePoints = true;
        double gt[6];
        ASSERT_TRUE(WriteGeoTiff(path.string(), sheared, 6, 4, form, gt));
        CheckAllRoutes(path, 6, 4, gt, false);
    }
    struct Case {
        const char* Name;
        const double* Gt;
    };
    for (const Case& k : {Case{"ShearedOneBit", sheared}, Case{"TurnedOneBit", turned.Gt}}) {
        SCOPED_TRACE(k.Name);
        const fs::path path = dir_ / (std::string(k.Name) + ".tif");
        TiffForm form;
        form.TiePoints = true;
        form.OneBit = true;
        double gt[6];
        ASSERT_TRUE(WriteGeoTiff(path.string(), k.Gt, 16, 8, form, gt));
        ASSERT_EQ(1, InfoOf(path).BitsPerComponent);
        for (const int tag : {kExtractGeo, kExtractTfw}) {
            MessageList messages;
            EXPECT_EQ(RowImage::Failed, ExtractHeaderGeoref(path.string(), tag, opt_, &messages));
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ(0u, messages[0].find("E Nagłówek rastra monochromatycznego podaje obrót lub pochylenie"));
        }
        EXPECT_FALSE(fs::exists(fs::path(path).replace_extension(".GEO")));
        EXPECT_FALSE(fs::exists(fs::path(path).replace_extension(".TFW")));
        // The catalogue keeps its rule: no turn, with its warning.
        MessageList messages;
        const GEOREF_ g = HeaderVariant(path, messages);
        EXPECT_EQ(0.0, g.AngleW);
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(0u, messages[0].find("W Georeferencja rastra monochromatycznego TIF wykazuje niezerowy obrót"));
    }
    {
        SCOPED_TRACE("UprightOneBit");
        const fs::path path = dir_ / "upright.tif";
        TiffForm form;
        form.OneBit = true;
        double gt[6];
        ASSERT_TRUE(WriteGeoTiff(path.string(), SampleTransforms()[0].Gt, 16, 8, form, gt));
        CheckAllRoutes(path, 16, 8, gt);
    }
}

// Portrait and landscape, square and oblong pixels of sizes that do not round exactly, turned by
// 0, 30, 90 and 180 degrees: the width runs along the raster's lower edge whatever its length.
TEST_F(OutsideRasterTest, PixelShapesAndTurns) {
    const double pixels[][2] = {{0.05, 0.05}, {0.1, 0.1}, {0.3, 0.3}, {4, 1}, {0.05, 0.3}, {0.3, 0.1}};
    const int sizes[][2] = {{4, 8}, {8, 4}, {5, 5}};
    int n = 0;
    for (const auto& [sx, sy] : pixels)
        for (const auto& [w, h] : sizes)
            for (const double deg : {0.0, 30.0, 90.0, 180.0}) {
                const Transform t = Turned("", 5500000.35, 6010000.15, sx, sy, deg);
                SCOPED_TRACE(::testing::Message() << "pixel " << sx << " x " << sy << ", " << w << " x " << h
                                                  << " pixels, " << deg << " degrees");
                const fs::path path = dir_ / ("r" + std::to_string(n++) + ".tif");
                double gt[6];
                ASSERT_TRUE(WriteGeoTiff(path.string(), t.Gt, w, h, {}, gt));
                CheckAllRoutes(path, w, h, gt);
            }
    // The portrait of the report: 100 x 200 pixels of 4 x 1.
    const Transform portrait = Turned("", 500000, 5800000, 4, 1, 0);
    double gt[6];
    ASSERT_TRUE(WriteGeoTiff((dir_ / "portrait.tif").string(), portrait.Gt, 100, 200, {}, gt));
    CheckAllRoutes(dir_ / "portrait.tif", 100, 200, gt);
}

// A batch of generated north-up GeoTIFFs with square pixels, a few turned or pixel-is-point.
TEST_F(OutsideRasterTest, GeneratedBatch) {
    std::mt19937 random(20261217);
    const double sizes[] = {0.05, 0.1, 0.25, 0.3, 0.5, 1.0, 0.15};
    std::uniform_int_distribution<int> pick(0, 6), side(1, 6), centimetres(0, 99999999), turn(0, 9);
    for (int n = 0; n < 300; ++n) {
        const double s = sizes[pick(random)];
        const int w = side(random), h = side(random);
        const double x0 = 5400000 + centimetres(random) / 100.0, y0 = 5300000 + centimetres(random) / 100.0;
        const int k = turn(random);
        const Transform t = Turned("", x0, y0, s, s, k == 0 ? 17.5 : 0.0);
        TiffForm form;
        form.PixelIsPoint = k == 1;
        SCOPED_TRACE(::testing::Message() << "raster " << n << ": " << w << " x " << h << " of " << s << " at " << x0
                                          << ", " << y0 << (k == 0 ? ", turned" : "") << (k == 1 ? ", point" : ""));
        const vqtest::TempDir dir;
        double gt[6];
        ASSERT_TRUE(WriteGeoTiff((dir / "a.tif").string(), t.Gt, w, h, form, gt));
        CheckAllRoutes(dir / "a.tif", w, h, gt);
        if (HasFatalFailure() || HasFailure()) break;  // one raster's trace is enough
    }
}

// Over a 100000-pixel side the far corner of our TFW stays where GDAL's transform puts it.
TEST_F(OutsideRasterTest, LongSideOfATurnedRaster) {
    const Transform t = Turned("", 6500000.123, 5700000.456, 0.0734567, 0.0734567, 33.3);
    const fs::path path = dir_ / "long.tif";
    double gt[6];
    ASSERT_TRUE(WriteGeoTiff(path.string(), t.Gt, 100000, 2, {}, gt));
    ASSERT_EQ(RowImage::Done, ExtractHeaderGeoref(path.string(), kExtractTfw, opt_));
    ExpectCorners(GdalCorners(gt, 100000, 2), GdalWithOurTfw(dir_ / "long.TFW", 100000, 2), "TFW");
}

// A JPEG beside a TIFF of the same name takes its own JGW, the TIFF its TFW, as GDAL does.
TEST_F(OutsideRasterTest, JpegAndTiffOfOneName) {
    const Transform jpegPlace = Turned("", 500000, 5800000, 0.5, 0.5, 0);
    const Transform tiffPlace = Turned("", 600000, 5900000, 0.25, 0.25, 0);
    GDALDatasetH mem = GDALCreate(GDALGetDriverByName("MEM"), "", 8, 4, 3, GDT_Byte, nullptr);
    ASSERT_NE(mem, nullptr);
    GDALSetGeoTransform(mem, const_cast<double*>(jpegPlace.Gt));
    char** options = CSLAddString(nullptr, "WORLDFILE=YES");
    GDALDatasetH jpeg = GDALCreateCopy(GDALGetDriverByName("JPEG"), (dir_ / "a.jpg").c_str(), mem, FALSE, options,
                                       nullptr, nullptr);
    CSLDestroy(options);
    GDALClose(mem);
    ASSERT_NE(jpeg, nullptr);
    GDALClose(jpeg);
    fs::rename(dir_ / "a.wld", dir_ / "a.jgw");
    double unused[6];
    ASSERT_TRUE(WriteGeoTiff((dir_ / "a.tif").string(), nullptr, 8, 4, {}, unused));
    ASSERT_TRUE(GDALWriteWorldFile((dir_ / "a.tif").c_str(), "tfw", const_cast<double*>(tiffPlace.Gt)));

    for (const char* name : {"a.jpg", "a.tif"}) {
        SCOPED_TRACE(name);
        const fs::path path = dir_ / name;
        double gt[6];
        ASSERT_TRUE(GdalTransform(path, gt));
        const Corners gdal = GdalCorners(gt, 8, 4);

        GFLIMG raster;
        raster.Path = path.string();
        raster.FileInfo = InfoOf(path);
        MessageList messages;
        GEOREF_ g;
        ASSERT_EQ(0, FindAndReadCompanion(raster, "", false, {}, &messages, g));
        ExpectCorners(gdal, CornersOf(g), "companion");
        ExpectCorners(gdal, Lookup(path), "lookup");
        // The point test goes the same way: the middle of the raster's own place.
        const double mx = (gdal[0][0] + gdal[2][0]) / 2, my = (gdal[0][1] + gdal[2][1]) / 2;
        EXPECT_EQ(0, CompanionGeorefHitsPoint(path.string(), &messages, mx, my, raster.FileInfo, {}));
    }
}

}  // namespace
