// Overviews GDAL keeps beside a GeoTIFF (FILE.tif.ovr, what `gdaladdo -ro` writes) as the source of
// the sampled read: the samples are the pixels of GDAL's overview level; overviews made for another
// image are passed over.
#include <cpl_conv.h>
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfl/gfl.h"
#include "testing/test_support.h"

using namespace gfl;

namespace {

using Config = std::vector<std::pair<const char*, const char*>>;

// An RGB (or grey) LZW GeoTIFF through GDAL's GTiff driver, EPSG 2178, tiled or in the driver's strips.
void WriteGeoTiff(const std::string& path, int w, int h, int bands, bool tiled) {
    GDALAllRegister();
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    std::unique_ptr<GDALDataset> src(mem->Create("", w, h, bands, GDT_Byte, nullptr));
    std::vector<uint8_t> band(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int b = 1; b <= bands; ++b) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                band[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    static_cast<uint8_t>((x * 5 + y * 3) * b + (x * y) % 7 * 20);
        ASSERT_EQ(src->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, w, h, band.data(), w, h, GDT_Byte, 0, 0, nullptr),
                  CE_None);
    }
    double transform[6] = {7400000.0, 0.1, 0, 5500000.0 + h * 0.1, 0, -0.1};
    src->SetGeoTransform(transform);
    OGRSpatialReference srs;
    srs.importFromEPSG(2178);
    src->SetSpatialRef(&srs);
    CPLStringList options;
    options.AddString("COMPRESS=LZW");
    if (tiled) {
        options.AddString("TILED=YES");
        options.AddString("BLOCKXSIZE=64");
        options.AddString("BLOCKYSIZE=64");
    }
    GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    std::unique_ptr<GDALDataset> out(gtiff->CreateCopy(path.c_str(), src.get(), FALSE, options.List(), nullptr, nullptr));
    ASSERT_TRUE(out) << path;
}

// Overviews 2 and 4, averaged, built as `gdaladdo -ro` builds them: the file opened read-only, so
// that they go to FILE.ovr; `config` as --config options.
void AddExternalOverviews(const std::string& path, const Config& config) {
    for (const auto& [key, value] : config) CPLSetConfigOption(key, value);
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    ASSERT_TRUE(ds) << path;
    int levels[] = {2, 4};
    EXPECT_EQ(ds->BuildOverviews("AVERAGE", 2, levels, 0, nullptr, nullptr, nullptr), CE_None);
    ds.reset();
    for (const auto& kv : config) CPLSetConfigOption(kv.first, nullptr);
    ASSERT_TRUE(std::filesystem::exists(path + ".ovr"));
}

// Pixels as GDAL reads them, samples of a pixel side by side, top row first: the image itself, or
// its overview level (0 the largest).
std::vector<uint8_t> GdalPixels(const std::string& path, int level, int* w, int* h) {
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    EXPECT_TRUE(ds) << path;
    if (!ds) return {};
    const int bands = ds->GetRasterCount();
    std::vector<uint8_t> out;
    for (int b = 1; b <= bands; ++b) {
        GDALRasterBand* band = ds->GetRasterBand(b);
        if (level >= 0) band = band->GetOverview(level);
        EXPECT_TRUE(band) << "level " << level;
        if (!band) return {};
        *w = band->GetXSize();
        *h = band->GetYSize();
        out.resize(static_cast<size_t>(*w) * static_cast<size_t>(*h) * static_cast<size_t>(bands));
        EXPECT_EQ(band->RasterIO(GF_Read, 0, 0, *w, *h, out.data() + b - 1, *w, *h, GDT_Byte, bands,
                                 static_cast<GSpacing>(*w) * bands, nullptr),
                  CE_None);
    }
    return out;
}

// n positions spread over a side of `side` pixels, ascending.
std::vector<int32_t> Spread(int n, int side) {
    std::vector<int32_t> v;
    for (int k = 0; k < n; ++k) v.push_back(static_cast<int32_t>((2 * k + 1) * side / (2 * n)));
    return v;
}

constexpr int kW = 300, kH = 200;

// A tiled GeoTIFF with GDAL's external overviews: the samples are the pixels of the overview level
// nearest them (at least as many pixels, an eighth less at most; or exactly its own), each sample's
// centre scaled into it, for either origin; the overviews as the driver writes them by default (uncompressed, a plane
// a band) and compressed as the main image.
TEST(GdalOverviewsPeer, SampledReadGivesThePixelsOfGdalsOverviewLevel) {
    struct Case {
        const char* name;
        Config config;
    };
    const Case cases[] = {{"driver's defaults", {}},
                          {"LZW, pixel-interleaved", {{"COMPRESS_OVERVIEW", "LZW"}, {"INTERLEAVE_OVERVIEW", "PIXEL"}}},
                          {"LZW with the predictor", {{"COMPRESS_OVERVIEW", "LZW"}, {"PREDICTOR_OVERVIEW", "2"}}}};
    struct Samples {
        int across, down, level;  // the level expected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::TempDir dir;
        const std::string path = (dir / "ortho.tif").string();
        WriteGeoTiff(path, kW, kH, 3, true);
        AddExternalOverviews(path, c.config);
        for (const Samples& s : {Samples{80, 52, 1}, Samples{75, 50, 1}, Samples{160, 104, 0}}) {
            int ow = 0, oh = 0;
            const std::vector<uint8_t> level = GdalPixels(path, s.level, &ow, &oh);
            ASSERT_FALSE(level.empty());
            const std::vector<int32_t> rows = Spread(s.down, kH), columns = Spread(s.across, kW);
            for (const uint16_t origin : {kOriginTopLeft, kOriginBottomLeft}) {
                SCOPED_TRACE(std::to_string(s.across) + " columns, origin " + std::to_string(origin));
                GflBitmap* read = nullptr;
                ASSERT_EQ(LoadTiffSamples(path, origin, rows, columns, 4, &read), kNoError);
                const BitmapPtr picked(read);
                ASSERT_EQ(picked->Width, s.across);
                ASSERT_EQ(picked->Height, s.down);
                int wrong = 0;
                for (size_t i = 0; i < rows.size(); ++i)
                    for (size_t j = 0; j < columns.size(); ++j) {
                        const auto x = static_cast<size_t>((2 * columns[j] + 1) * ow / (2 * kW));
                        // Data rows count from the bottom in a bottom-left bitmap.
                        const int32_t fileRow = origin == kOriginBottomLeft ? kH - 1 - rows[i] : rows[i];
                        const auto y = static_cast<size_t>((2 * fileRow + 1) * oh / (2 * kH));
                        const uint8_t* want = &level[(y * static_cast<size_t>(ow) + x) * 3];
                        if (std::memcmp(picked->Row(static_cast<int32_t>(i)) + j * 3, want, 3) != 0 && wrong++ < 5)
                            ADD_FAILURE() << "row " << rows[i] << ", column " << columns[j];
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

// Overviews GDAL made for another image (another size, another band count) put beside the file
// are passed over: the samples are the image's own pixels.
TEST(GdalOverviewsPeer, OverviewsOfAnotherImageBesideTheFileArePassedOver) {
    struct Case {
        const char* name;
        int w, h, bands;  // of the image the overviews were made for
    };
    for (const Case& c : {Case{"another size", kW, 180, 3}, Case{"another band count", kW, kH, 1}}) {
        SCOPED_TRACE(c.name);
        vqtest::TempDir dir;
        const std::string path = (dir / "ortho.tif").string(), other = (dir / "other.tif").string();
        WriteGeoTiff(path, kW, kH, 3, false);
        WriteGeoTiff(other, c.w, c.h, c.bands, true);
        AddExternalOverviews(other, {});
        std::filesystem::rename(other + ".ovr", path + ".ovr");
        int w = 0, h = 0;
        const std::vector<uint8_t> image = GdalPixels(path, -1, &w, &h);
        ASSERT_EQ(w, kW);
        const std::vector<int32_t> rows = Spread(52, kH), columns = Spread(80, kW);
        GflBitmap* read = nullptr;
        ASSERT_EQ(LoadTiffSamples(path, kOriginTopLeft, rows, columns, 4, &read), kNoError);
        const BitmapPtr picked(read);
        int wrong = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = 0; j < columns.size(); ++j) {
                const uint8_t* want =
                    &image[(static_cast<size_t>(rows[i]) * static_cast<size_t>(w) + static_cast<size_t>(columns[j])) * 3];
                if (std::memcmp(picked->Row(static_cast<int32_t>(i)) + j * 3, want, 3) != 0 && wrong++ < 5)
                    ADD_FAILURE() << "row " << rows[i] << ", column " << columns[j];
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
