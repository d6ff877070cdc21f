// A GeoTIFF made by GDAL, loaded and saved over itself through the library: GDAL still reads the
// same corners, the same coordinate system and the same resolution, north-up or turned.
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <cstdlib>
#include <memory>

#include "gfl/gfl.h"
#include "helper_images.h"
#include "testing/test_support.h"

using namespace gfl;

namespace {

// gt is in GDAL's order: X = gt[0] + column * gt[1] + row * gt[2] and Y = gt[3] + column * gt[4] +
// row * gt[5]. The resolution is kept as the text GDAL reports, so it is compared as text.
struct GdalView {
    double gt[6] = {};
    std::string srs, xres, yres, unit;
};

// The dataset is closed on return, so the caller can overwrite the file afterwards. A failed open
// gives a view with an empty srs, which ExpectSameView reports when it is the view taken before.
GdalView ReadWithGdal(const std::string& path) {
    GdalView v;
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    EXPECT_TRUE(ds) << path;
    if (!ds) return v;
    EXPECT_EQ(ds->GetGeoTransform(v.gt), CE_None) << path;
    if (const OGRSpatialReference* srs = ds->GetSpatialRef()) {
        char* wkt = nullptr;
        // GDAL allocates the WKT text and the caller must release it with CPLFree, so it is copied
        // into the string first.
        srs->exportToWkt(&wkt);
        v.srs = wkt ? wkt : "";
        CPLFree(wkt);
    }
    // A missing item comes back as null and becomes an empty string.
    const auto item = [&](const char* name) {
        const char* s = ds->GetMetadataItem(name);
        return std::string(s ? s : "");
    };
    v.xres = item("TIFFTAG_XRESOLUTION");
    v.yres = item("TIFFTAG_YRESOLUTION");
    v.unit = item("TIFFTAG_RESOLUTIONUNIT");
    return v;
}

// A grey TIFF of 20 x 10 pixels at 300 dpi, without a place.
std::string PlainTiff(const vqtest::TempDir& dir) {
    const std::string path = (dir.path() / "plain.tif").string();
    gfltest::TiffSpec spec;
    spec.width = 20;
    spec.height = 10;
    spec.xres = spec.yres = 300;
    // The largest value, at (19, 9), is 133 + 117 = 250, so the mask changes nothing at this size.
    spec.value = [](uint32_t x, uint32_t y, uint16_t) { return (x * 7 + y * 13) & 0xFF; };
    gfltest::WriteTiff(path, spec);
    return path;
}

// A turned copy made through GDAL's API (the command line of this GDAL cannot set a turned transform).
void TurnedCopy(const std::string& from, const std::string& to) {
    GDALAllRegister();
    std::unique_ptr<GDALDataset> src(GDALDataset::Open(from.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    ASSERT_TRUE(src);
    GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    std::unique_ptr<GDALDataset> dst(gtiff->CreateCopy(to.c_str(), src.get(), FALSE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(dst);
    // The non-zero terms 0.25 and 0.5 turn the image, which a pixel scale with one tie point
    // cannot express. The far corner (20, 10) lies at X = 5000 + 17.32 + 2.5 = 5019.82 and Y =
    // 6010 + 10 - 4.33 = 6015.67. Transform and system are written out when dst is destroyed at
    // the end of the function.
    const double gt[6] = {5000, 0.866, 0.25, 6010, 0.5, -0.433};
    dst->SetGeoTransform(const_cast<double*>(gt));
    OGRSpatialReference srs;
    srs.importFromEPSG(2180);
    dst->SetSpatialRef(&srs);
}

void ExpectSameView(const GdalView& before, const GdalView& after) {
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(after.gt[i], before.gt[i], 1e-9) << "geotransform " << i;
    // Without this check, two files that both lack a coordinate system would count as equal.
    EXPECT_FALSE(before.srs.empty());
    EXPECT_EQ(after.srs, before.srs);
    EXPECT_EQ(after.xres, before.xres);
    EXPECT_EQ(after.yres, before.yres);
    EXPECT_EQ(after.unit, before.unit);
}

class GeoTiffRewrite : public ::testing::Test {
protected:
    // Loads the file and writes it over itself with the given compression.
    void Rewrite(const std::string& path, TiffCompression compression) {
        // No geo tags are passed to SaveBitmap, so a place found in the file afterwards is one the
        // library kept by itself.
        GflBitmap* raw = nullptr;
        GflLoadParams load;
        GetDefaultLoadParams(&load);
        ASSERT_EQ(LoadBitmap(path, &raw, load), kNoError);
        BitmapPtr bitmap(raw);
        GflSaveParams save;
        GetDefaultSaveParams(&save);
        save.FormatIndex = GetFormatIndexByName("tiff");
        save.Compression = compression;
        ASSERT_EQ(SaveBitmap(path, bitmap.get(), save), kNoError);
    }

    vqtest::TempDir dir_;
};

TEST_F(GeoTiffRewrite, NorthUpAndTurnedGeoTiffsKeepTheirPlaceSystemAndResolution) {
    const std::string plain = PlainTiff(dir_);
    const std::string northUp = (dir_.path() / "north.tif").string();
    const std::string turned = (dir_.path() / "turned.tif").string();
    // The corners span 20 units over 20 columns and 10 units over 10 rows, which gives north-up
    // pixels of 1 x 1.
    ASSERT_EQ(std::system(("gdal_translate -q -a_ullr 5000 6010 5020 6000 -a_srs EPSG:2180 " + plain + " " + northUp)
                              .c_str()),
              0);
    TurnedCopy(plain, turned);
    for (const std::string& path : {northUp, turned}) {
        SCOPED_TRACE(path);
        // The view and the tags must be taken before Rewrite, which replaces the file they come
        // from.
        const GdalView before = ReadWithGdal(path);
        // This and the two checks on the tags make sure there is something to lose; otherwise the
        // comparisons below could pass on empty values.
        ASSERT_EQ(before.xres, "300");
        GflTiffGeoTags tagsBefore;
        ASSERT_EQ(ReadTiffGeoTags(path, &tagsBefore), kNoError);
        ASSERT_TRUE(tagsBefore.HasPlace());
        ASSERT_FALSE(tagsBefore.KeyDirectory.empty());

        Rewrite(path, TiffCompression::LZW);
        ExpectSameView(before, ReadWithGdal(path));
        GflTiffGeoTags tagsAfter;
        ASSERT_EQ(ReadTiffGeoTags(path, &tagsAfter), kNoError);
        // GDAL can derive the same geotransform from different tags, so the stored tags are
        // compared too, and exactly.
        EXPECT_EQ(tagsAfter.TiePoints, tagsBefore.TiePoints);
        EXPECT_EQ(tagsAfter.PixelScale, tagsBefore.PixelScale);
        EXPECT_EQ(tagsAfter.Transformation, tagsBefore.Transformation);
        EXPECT_EQ(tagsAfter.KeyDirectory, tagsBefore.KeyDirectory);
        EXPECT_EQ(tagsAfter.DoubleParams, tagsBefore.DoubleParams);
        EXPECT_EQ(tagsAfter.AsciiParams, tagsBefore.AsciiParams);
    }
}

TEST_F(GeoTiffRewrite, GivenTagsAreWrittenAndAnotherSizeKeepsNothing) {
    const std::string plain = PlainTiff(dir_);
    const std::string geo = (dir_.path() / "geo.tif").string();
    ASSERT_EQ(std::system(("gdal_translate -q -a_ullr 5000 6010 5020 6000 -a_srs EPSG:2180 " + plain + " " + geo)
                              .c_str()),
              0);
    // Another picture over the file: nothing of the old place is kept.
    BitmapPtr other(AllocBitmap(BitmapType::Grey, 30, 10));
    GflSaveParams save;
    GetDefaultSaveParams(&save);
    save.FormatIndex = GetFormatIndexByName("tiff");
    ASSERT_EQ(SaveBitmap(geo, other.get(), save), kNoError);
    GflTiffGeoTags none;
    // A TIFF without geo tags is still read with kNoError; the absence shows only in the empty
    // result.
    ASSERT_EQ(ReadTiffGeoTags(geo, &none), kNoError);
    EXPECT_FALSE(none.HasPlace());
    EXPECT_TRUE(none.KeyDirectory.empty());

    // The caller's own tags: a turned place and a resolution.
    GflTiffGeoTags given;
    // A 4 x 4 matrix stored row by row: X = 0.5 * column + 0.2 * row + 7000 and Y = 0.2 * column -
    // 0.5 * row + 8000. Pixel corner (10, 10) is thus at (7007, 7997).
    given.Transformation = {0.5, 0.2, 0, 7000, 0.2, -0.5, 0, 8000, 0, 0, 0, 0, 0, 0, 0, 1};
    given.KeyDirectory = {1, 1, 0, 1, 1025, 0, 1, 1};
    given.XResolution = given.YResolution = 200.0f;
    given.ResolutionUnit = 2;
    ASSERT_EQ(SaveBitmap(geo, other.get(), save, &given), kNoError);
    const GdalView v = ReadWithGdal(geo);
    // The same six numbers in GDAL's order, with each offset ahead of its two factors.
    const double expected[6] = {7000, 0.5, 0.2, 8000, 0.2, -0.5};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(v.gt[i], expected[i], 1e-12) << i;
    EXPECT_EQ(v.xres, "200");
    EXPECT_EQ(v.unit, "2 (pixels/inch)");
}

}  // namespace
