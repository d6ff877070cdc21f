// Our header and world-file readers against GDAL: the four corners of a raster must be where
// GDAL's geotransform puts them, rotated rasters included.
#include <cpl_string.h>
#include <gdal.h>

#include <cmath>
#include <filesystem>

#include "raster/tests/core_georef_support.h"
#include "raster/tests/helper_gdal_rasters.h"
#include "raster/core/pixel_world.h"

using namespace georef_test;
using namespace gdal_test;

namespace {

// The sides differ so that a reader that swaps width and height puts the corners elsewhere and
// fails.
constexpr int kW = 300, kH = 200;
constexpr double kTol = 1e-6;

const auto kTransforms = SampleTransforms();

// Each test gets its own temporary folder and separator guard, since gtest builds a new fixture
// object per test; driver registration is shared by the suite.
class GdalPeerTest : public ::testing::Test {
protected:
    // GDALGetDriverByName finds a driver only after registration, so this has to run before the
    // first file is written.
    static void SetUpTestSuite() { GDALAllRegister(); }

    // A one-band GTiff with the geotransform (and options such as TFW=YES).
    static void CreateTiff(const std::string& path, const double gt[6], const char* option = nullptr) {
        // CSLAddString on a null list starts a new one that the caller owns, hence the CSLDestroy
        // after the create call; CSLDestroy accepts null too.
        char** options = option ? CSLAddString(nullptr, option) : nullptr;
        GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), kW, kH, 1, GDT_Byte, options);
        CSLDestroy(options);
        // A failed ASSERT leaves just this helper. The calling test goes on and stops at its own
        // check when it reads the file.
        ASSERT_NE(ds, nullptr);
        GDALSetGeoTransform(ds, const_cast<double*>(gt));
        // Closing flushes the dataset to disk; until then neither the header nor a world file is
        // sure to be complete for the readers.
        GDALClose(ds);
    }

    // GDAL's reading of the file's georeference.
    static bool GdalTransform(const std::string& path, double gt[6]) {
        GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
        if (!ds) return false;
        // Without a georeference GDAL fills in an identity-like default and reports failure, so
        // the result code decides, not the six numbers.
        const bool ok = GDALGetGeoTransform(ds, gt) == CE_None;
        GDALClose(ds);
        return ok;
    }

    // Passes each corner's column and row through GDAL's affine formula and compares the result
    // with our corner arrays.
    static void ExpectCorners(const GEOREF_& g, const double gt[6]) {
        double X[4], Y[4];
        GeorefToCornersXY(g, X, Y, nullptr);
        // Our corners run lower left, upper left, upper right, lower right, while GDAL counts rows
        // from the top. Corner 0 is therefore column 0, row 200, and its x is gt[0] + 200 * gt[2].
        const double col[4] = {0, 0, kW, kW}, row[4] = {kH, 0, 0, kH};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(gt[0] + col[i] * gt[1] + row[i] * gt[2], X[i], kTol) << "corner " << i;
            EXPECT_NEAR(gt[3] + col[i] * gt[4] + row[i] * gt[5], Y[i], kTol) << "corner " << i;
        }
    }

    DecimalSeparatorGuard dot_{'.'};
    vqtest::TempDir dir_;
    DesignFileParams plain_ = [] {
        DesignFileParams dp;
        dp.TiffZud7 = false;
        return dp;
    }();
};

TEST_F(GdalPeerTest, GeoTiffTransformOfTheHeader) {
    for (const Transform& t : kTransforms) {
        SCOPED_TRACE(t.Name);
        const std::string path = (dir_ / (std::string(t.Name) + ".tif")).string();
        CreateTiff(path, t.Gt);
        double gt[6];
        // The reference is what GDAL reads back, not t.Gt, so any rounding in the stored tags
        // affects both sides alike.
        ASSERT_TRUE(GdalTransform(path, gt));
        double matrix[16];
        MessageList messages;
        GEOREF_ g;
        ASSERT_EQ(0, ReadTifHeader(matrix, path, Info(kW, kH), g, &messages, plain_));
        EXPECT_TRUE(messages.empty());
        ExpectCorners(g, gt);

        // The converter has its own entry point to the header, held to the same corners.
        ConverterReadOptions opt;
        opt.Design = plain_;
        GEOREF_ c;
        ASSERT_EQ(0, ConverterReadHeaderGeoref(path, Info(kW, kH), c, matrix, opt));
        ExpectCorners(c, gt);
    }
}

TEST_F(GdalPeerTest, GeoTiffWithThreeTiePoints) {
    const Transform t = Turned("Gcps", 500000, 5800000, 0.25, 0.25, 20);
    const std::string path = (dir_ / "gcps.tif").string();
    double gt[6];
    ASSERT_TRUE(WriteTiePointGeoTiff(path, t, kW, kH, gt));

    double matrix[16];
    MessageList messages;
    GEOREF_ g;
    ASSERT_EQ(0, ReadTifHeader(matrix, path, Info(kW, kH), g, &messages, plain_));
    ExpectCorners(g, gt);
}

TEST_F(GdalPeerTest, WorldFileOfAGeoTiff) {
    for (const Transform& t : kTransforms) {
        SCOPED_TRACE(t.Name);
        // The file names are fixed, so a new folder per transform keeps one pass from reading the
        // world file of the pass before.
        vqtest::TempDir dir;
        const std::string path = (dir / "a.tif").string();
        CreateTiff(path, t.Gt, "TFW=YES");
        double gt[6];
        // A world file stores the centre of the top left pixel; GDAL shifts it half a pixel to the
        // outer corner. With 0.25 pixels and no rotation that is 0.125 along both axes.
        ASSERT_TRUE(GDALReadWorldFile(path.c_str(), "tfw", gt));
        GEOREF_ g;
        MessageList messages;
        ASSERT_EQ(0, ReadWorldFile((dir / "a.tfw").string(), &messages, g, false, Info(kW, kH), {}));
        ExpectCorners(g, gt);
        GEOREF_ c;
        ASSERT_EQ(0, ConverterReadWorldFile((dir / "a.tfw").string(), c, Info(kW, kH), {}));
        ExpectCorners(c, gt);
    }
}

TEST_F(GdalPeerTest, WorldFileOfAJpegFoundBesideIt) {
    for (const Transform& t : kTransforms) {
        SCOPED_TRACE(t.Name);
        vqtest::TempDir dir;
        // GDAL's JPEG driver can only copy an existing dataset, so the georeferenced source is
        // built in memory first.
        GDALDatasetH mem = GDALCreate(GDALGetDriverByName("MEM"), "", kW, kH, 3, GDT_Byte, nullptr);
        ASSERT_NE(mem, nullptr);
        GDALSetGeoTransform(mem, const_cast<double*>(t.Gt));
        const std::string jpg = (dir / "b.jpg").string();
        char** options = CSLAddString(nullptr, "WORLDFILE=YES");
        GDALDatasetH out =
            GDALCreateCopy(GDALGetDriverByName("JPEG"), jpg.c_str(), mem, FALSE, options, nullptr, nullptr);
        CSLDestroy(options);
        GDALClose(mem);
        ASSERT_NE(out, nullptr);
        GDALClose(out);
        double gt[6];
        ASSERT_TRUE(GdalTransform(jpg, gt));
        // GDAL names it .wld; the raster engine looks for .JGW.
        ASSERT_TRUE(std::filesystem::exists(dir / "b.wld"));
        // The mixed case matches neither JGW nor jgw on a case-sensitive file system, so the
        // search has to ignore case to find it.
        std::filesystem::rename(dir / "b.wld", dir / "b.Jgw");

        GFLIMG raster;
        raster.Path = jpg;
        raster.FileInfo = Info(kW, kH, 8, "jpeg");
        MessageList messages;
        GEOREF_ g;
        ASSERT_EQ(0, FindAndReadCompanion(raster, "", false, {}, &messages, g));
        EXPECT_TRUE(messages.empty());
        ExpectCorners(g, gt);
    }
}

}  // namespace
