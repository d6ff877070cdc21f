// The converter's extraction against GDAL: the GEO corners taken from GeoTIFF headers are where
// GDAL puts them, and GDAL reads the TFW we write to the corners of our GEO file.
#include <gdal.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "raster/converter/converter_ops.h"
#include "raster/tests/core_georef_support.h"
#include "raster/tests/helper_gdal_rasters.h"

using namespace georef_test;
using namespace gdal_test;
namespace fs = std::filesystem;

namespace {

constexpr int kW = 300, kH = 200;

const auto kTransforms = SampleTransforms();

// A one-band GeoTIFF; without gt it carries no georeference.
void CreateTiff(const fs::path& path, const double* gt, int w = kW, int h = kH) {
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), w, h, 1, GDT_Byte, nullptr);
    ASSERT_NE(ds, nullptr);
    if (gt) GDALSetGeoTransform(ds, const_cast<double*>(gt));
    GDALClose(ds);
}

void ExpectCorners(const Corners& expected, const Corners& actual, double tol) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(expected[i][0], actual[i][0], tol) << "corner " << i;
        EXPECT_NEAR(expected[i][1], actual[i][1], tol) << "corner " << i;
    }
}

class ConverterGdalPeerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(0, gfl::LibraryInit()); }
    ConverterGdalPeerTest() { opt_.Design.TiffZud7 = false; }

    DecimalSeparatorGuard dot_{'.'};
    ConverterReadOptions opt_;
};

TEST_F(ConverterGdalPeerTest, GeoCornersOfGeoTiffHeaders) {
    for (const Transform& t : kTransforms) {
        SCOPED_TRACE(t.Name);
        vqtest::TempDir dir;
        CreateTiff(dir / "a.tif", t.Gt);
        double gt[6];
        ASSERT_TRUE(GdalTransform(dir / "a.tif", gt));
        ASSERT_EQ(RowImage::Done, ExtractHeaderGeoref((dir / "a.tif").string(), kExtractGeo, opt_));
        ExpectCorners(GdalCorners(gt, kW, kH), GeoCorners(dir / "a.GEO"), 1e-3);
    }
}

// Equal sides of a square footprint must not turn the raster off its place.
TEST_F(ConverterGdalPeerTest, GeoCornersOfASquareGeoTiff) {
    vqtest::TempDir dir;
    CreateTiff(dir / "a.tif", kTransforms[0].Gt, kW, kW);
    double gt[6];
    ASSERT_TRUE(GdalTransform(dir / "a.tif", gt));
    ASSERT_EQ(RowImage::Done, ExtractHeaderGeoref((dir / "a.tif").string(), kExtractGeo, opt_));
    ExpectCorners(GdalCorners(gt, kW, kW), GeoCorners(dir / "a.GEO"), 1e-3);
}

TEST_F(ConverterGdalPeerTest, GeoCornersOfThreeTiePoints) {
    const Transform t = Turned("Gcps", 500000, 5800000, 0.25, 0.25, 20);
    vqtest::TempDir dir;
    const std::string path = (dir / "gcps.tif").string();
    double gt[6];
    ASSERT_TRUE(WriteTiePointGeoTiff(path, t, kW, kH, gt));

    ASSERT_EQ(RowImage::Done, ExtractHeaderGeoref(path, kExtractGeo, opt_));
    ExpectCorners(GdalCorners(gt, kW, kH), GeoCorners(dir / "gcps.GEO"), 1e-3);
}

TEST_F(ConverterGdalPeerTest, GdalReadsOurTfwToTheCornersOfOurGeo) {
    for (const Transform& t : kTransforms) {
        SCOPED_TRACE(t.Name);
        vqtest::TempDir source, plain;
        CreateTiff(source / "a.tif", t.Gt);
        ASSERT_EQ(RowImage::Done, ExtractHeaderGeoref((source / "a.tif").string(), kExtractGeo, opt_));
        ASSERT_EQ(RowImage::Done, ExtractHeaderGeoref((source / "a.tif").string(), kExtractTfw, opt_));
        // The same raster without a georeference of its own, with our TFW beside it.
        CreateTiff(plain / "b.tif", nullptr);
        fs::copy_file(source / "a.TFW", plain / "b.TFW");
        double gt[6];
        ASSERT_TRUE(GdalTransform(plain / "b.tif", gt));
        // Six decimals of the pixel terms over 300 pixels, three of the corners.
        ExpectCorners(GeoCorners(source / "a.GEO"), GdalCorners(gt, kW, kH), 2e-3);
    }
}

}  // namespace
