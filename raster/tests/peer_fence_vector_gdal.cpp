// Vector burning against gdal_rasterize and the fenced copy against gdal_translate -projwin.
#include <gdal.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "export_record.h"
#include "gfl.h"
#include "raster_fence.h"
#include "raster_part.h"
#include "test_support.h"
#include "vector_to_raster.h"

namespace fs = std::filesystem;

namespace {

// A whole raster read through GDAL, used to compare our output with a GDAL tool's output in the
// same layout.
struct Band {
    int w = 0, h = 0, bands = 0;
    std::array<double, 6> gt{};
    std::vector<uint8_t> pixels;  // band-interleaved by pixel, top row first
    // With w = 4 and 3 bands, At(1, 2, 0) is byte (2 * 4 + 1) * 3 = 27. No bounds are checked, so
    // callers keep x and yTop inside the raster.
    uint8_t At(int x, int yTop, int band) const { return pixels[(static_cast<size_t>(yTop) * w + x) * bands + band]; }
};

bool Read(const fs::path& path, Band& out) {
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) return false;
    out.w = GDALGetRasterXSize(ds);
    out.h = GDALGetRasterYSize(ds);
    out.bands = GDALGetRasterCount(ds);
    GDALGetGeoTransform(ds, out.gt.data());
    out.pixels.resize(static_cast<size_t>(out.w) * out.h * out.bands);
    // The spacings make the layout: bands bytes from pixel to pixel, w * bands from row to row and
    // 1 from band to band. The null band list takes the bands in file order.
    const CPLErr e = GDALDatasetRasterIO(ds, GF_Read, 0, 0, out.w, out.h, out.pixels.data(), out.w, out.h, GDT_Byte,
                                         out.bands, nullptr, out.bands, out.w * out.bands, 1);
    GDALClose(ds);
    return e == CE_None;
}

// The tool's output is thrown away, so a failure shows only as a non-zero result.
int Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()); }

// Draws the same lines with RasteriseOutlines and gdal_rasterize on one grid, then compares the
// ink both ways. The lines cover a slope, a bend, a horizontal and a vertical, all inside the
// raster.
TEST(PeerVectorToRaster, LinesMatchGdalRasterizeWithinOnePixel) {
    vqtest::TempDir dir;
    const std::vector<std::vector<HostPoint>> lines = {
        {{1003.2, 2004.7, 0}, {1190.4, 2140.1, 0}},
        {{1010.5, 2140.5, 0}, {1100.2, 2010.3, 0}, {1180.7, 2090.9, 0}},
        {{1020.1, 2070.2, 0}, {1170.3, 2070.2, 0}},
        {{1050.6, 2005.5, 0}, {1050.6, 2145.5, 0}},
    };
    GFLIMG raster;
    raster.FileInfo.BitsPerComponent = 1;
    raster.PixelWidth = 200;
    raster.PixelHeight = 150;
    // 200 x 150 units over 200 x 150 pixels, so one pixel is one unit; the tool call below repeats
    // these bounds and this size.
    raster.Georef = GEOREF_{1000, 2000, 200, 150, 0, 0};
    raster.Bitmaps.emplace_back(gfl::AllocBitmap(gfl::BitmapType::Binary, 200, 150, 4));
    raster.Bitmaps[0]->Origin = gfl::kOriginBottomLeft;
    RasteriseOutlines(raster, lines, kHalfCircles, 1);

    const fs::path json = dir.path() / "lines.geojson", tif = dir.path() / "lines.tif";
    {
        // The scope closes the stream, so the file is complete before gdal_rasterize reads it.
        std::ofstream out(json);
        out << "{\"type\":\"FeatureCollection\",\"features\":[";
        for (size_t i = 0; i < lines.size(); ++i) {
            out << (i ? "," : "") << "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"LineString\","
                << "\"coordinates\":[";
            for (size_t k = 0; k < lines[i].size(); ++k)
                out << (k ? "," : "") << "[" << lines[i][k].X << "," << lines[i][k].Y << "]";
            out << "]}}";
        }
        out << "]}";
    }
    ASSERT_EQ(Shell("gdal_rasterize -burn 1 -init 0 -ot Byte -te 1000 2000 1200 2150 -ts 200 150 " + json.string() +
                  " " + tif.string()),
              0);
    Band theirs;
    ASSERT_TRUE(Read(tif, theirs));
    // Ink is a cleared bit here, and rows are stored from the bottom up. For x = 10 and yTop = 0
    // this tests mask 0x20 of byte 1 in row 149.
    const auto ours = [&](int x, int yTop) {
        return (raster.Bitmaps[0]->Row(149 - yTop)[x / 8] & (0x80 >> (x % 8))) == 0;
    };
    // Looks for ink in the 3 x 3 block around a pixel, clipped at the raster's edges, since the
    // two programs may round a line to neighbouring pixels.
    const auto near = [](auto&& ink, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && x + dx < 200 && y + dy >= 0 && y + dy < 150 && ink(x + dx, y + dy)) return true;
        return false;
    };
    const auto gdalInk = [&](int x, int y) { return theirs.At(x, y, 0) != 0; };
    int oursInk = 0, theirInk = 0, oursAlone = 0, theirsAlone = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            // The comma operator counts the ink pixel first and then tests for a neighbour, so the
            // total includes matched and unmatched pixels alike.
            if (ours(x, y) && (++oursInk, !near(gdalInk, x, y))) ++oursAlone;
            if (gdalInk(x, y) && (++theirInk, !near(ours, x, y))) ++theirsAlone;
        }
    // Two blank images would pass both checks of lone pixels, so GDAL's ink needs a floor.
    EXPECT_GT(theirInk, 400);
    EXPECT_EQ(oursAlone, 0);
    EXPECT_EQ(theirsAlone, 0);
    // The one-pixel tolerance would accept lines drawn too thick; the ratio does not. With 500
    // GDAL pixels ours may have 425 to 575.
    EXPECT_NEAR(double(oursInk) / theirInk, 1.0, 0.15);
}

// Cuts one fence out of a GeoTIFF with CopyColourPart and SaveRasterPart, and expects the size,
// place and pixels that gdal_translate gives.
TEST(PeerFenceCopy, GeoTiffPartMatchesGdalTranslateProjwin) {
    vqtest::TempDir dir;
    const fs::path src = dir.path() / "ortho.tif";
    // 300 x 200 RGB, half-unit pixels, upper-left corner (5000, 6100).
    {
        GDALAllRegister();
        GDALDriverH gtiff = GDALGetDriverByName("GTiff");
        GDALDatasetH ds = GDALCreate(gtiff, src.c_str(), 300, 200, 3, GDT_Byte, nullptr);
        ASSERT_TRUE(ds);
        double gt[6] = {5000, 0.5, 0, 6100, 0, -0.5};
        GDALSetGeoTransform(ds, gt);
        std::vector<uint8_t> band(300 * 200);
        for (int b = 0; b < 3; ++b) {
            // The x factor differs by band, so swapped bands show up: at x = 100, y = 10 the bands
            // hold 130, 230 and 79 (330 % 251).
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 300; ++x) band[static_cast<size_t>(y) * 300 + x] = static_cast<uint8_t>((x * (b + 1) + y * 3) % 251);
            ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, b + 1), GF_Write, 0, 0, 300, 200, band.data(), 300, 200, GDT_Byte,
                                   0, 0),
                      CE_None);
        }
        GDALClose(ds);
    }
    GFLIMG raster;
    raster.Path = src.string();
    raster.FileInfo.BitsPerComponent = 8;
    raster.FileInfo.FormatIndex = gfl::GetFormatIndexByName("tiff");
    raster.PixelWidth = 300;
    raster.PixelHeight = 200;
    // The same place as the geotransform, but from the lower-left corner: 6100 - 200 * 0.5 = 6000,
    // with an extent of 150 x 100.
    raster.Georef = GEOREF_{5000, 6000, 150, 100, 0, 0};
    gfl::GflBitmap* loaded = nullptr;
    ASSERT_EQ(gfl::LoadTiffBitmap(src.string(), &loaded, gfl::kOriginBottomLeft), 0);
    gfl::BitmapPtr whole(loaded);

    // Ordered min X, min Y, max X, max Y. The edges fall on pixel borders, columns 41 to 140 and
    // rows 89 to 180 from the top, so the part is 99 x 91 pixels with no rounding to disagree
    // about.
    const double fence[4] = {5020.5, 6010.0, 5070.0, 6055.5};
    GEOREF_ part;
    gfl::BitmapPtr cut = CopyColourPart(raster, *whole, fence, part, nullptr);
    ASSERT_TRUE(cut);
    const fs::path ourTif = dir.path() / "ours.tif";
    EKSP_ record(src.string(), gfl::GetFormatIndexByName("tiff"));
    MessageList messages;
    ASSERT_EQ(SaveRasterPart(cut.get(), part, record, ourTif.string(), nullptr, &messages, kPartNameGiven, true, true,
                             false, {}),
              ourTif.string());
    EXPECT_TRUE(fs::exists(dir.path() / "ours.TFW"));
    EXPECT_TRUE(fs::exists(dir.path() / "ours.GEO"));

    const fs::path theirTif = dir.path() / "theirs.tif";
    // -projwin takes the upper-left corner and then the lower-right one, so the fence's two Y
    // values change places.
    ASSERT_EQ(Shell("gdal_translate -projwin 5020.5 6055.5 5070 6010 " + src.string() + " " + theirTif.string()), 0);
    Band ours, theirs;
    ASSERT_TRUE(Read(ourTif, ours));  // georeferenced through its TFW
    ASSERT_TRUE(Read(theirTif, theirs));
    ASSERT_EQ(ours.w, theirs.w);
    ASSERT_EQ(ours.h, theirs.h);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ours.gt[i], theirs.gt[i], 1e-6) << i;
    ASSERT_EQ(ours.bands, theirs.bands);
    EXPECT_EQ(ours.pixels, theirs.pixels);
}

}  // namespace
