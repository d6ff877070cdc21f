// Vector burning against gdal_rasterize and the fenced copy against gdal_translate -projwin.
#include <gdal.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "raster/export/export_record.h"
#include "gfl/gfl.h"
#include "raster/catalogue/raster_fence.h"
#include "raster/export/raster_part.h"
#include "testing/test_support.h"
#include "raster/catalogue/vector_to_raster.h"

namespace fs = std::filesystem;

namespace {

// Pixels of a raster as GDAL reads them. The index walks whole rows, then columns, then bands:
// with w = 200 and one band, At(3, 2, 0) is byte 2 * 200 + 3 = 403. Nothing checks the range, so
// callers stay inside w, h and bands.
struct Band {
    int w = 0, h = 0, bands = 0;
    std::array<double, 6> gt{};
    std::vector<uint8_t> pixels;  // band-interleaved by pixel, top row first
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
    // A pixel step of `bands`, a line step of w * bands and a band step of 1 make GDAL interleave
    // the samples, which is the layout At() indexes. The null band list means bands 1 to `bands`
    // in order.
    const CPLErr e = GDALDatasetRasterIO(ds, GF_Read, 0, 0, out.w, out.h, out.pixels.data(), out.w, out.h, GDT_Byte,
                                         out.bands, nullptr, out.bands, out.w * out.bands, 1);
    GDALClose(ds);
    return e == CE_None;
}

// Returns what std::system gives, so 0 stands for a command that ran and succeeded. The tool's own
// messages are discarded, and a failing command shows up just as a nonzero value in the caller's
// assertion.
int Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()); }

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
    // Lower-left corner (1000, 2000) and an extent of 200 x 150 units over 200 x 150 pixels: one
    // unit per pixel, so the coordinates above minus the corner are pixel positions.
    raster.Georef = GEOREF_{1000, 2000, 200, 150, 0, 0};
    raster.Bitmaps.emplace_back(gfl::AllocBitmap(gfl::BitmapType::Binary, 200, 150, 4));
    raster.Bitmaps[0]->Origin = gfl::kOriginBottomLeft;
    RasteriseOutlines(raster, lines, kHalfCircles, 1);

    const fs::path json = dir.path() / "lines.geojson", tif = dir.path() / "lines.tif";
    {
        // The stream's default six significant digits are enough here, because the coordinates
        // have five at most (2140.1). Longer ones would be rounded and GDAL would burn another
        // line.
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
    // -te takes xmin ymin xmax ymax and -ts the size in pixels. Together they give GDAL the same
    // one-unit grid as the Georef above, so pixel (x, y) means the same place in both results.
    ASSERT_EQ(Shell("gdal_rasterize -burn 1 -init 0 -ot Byte -te 1000 2000 1200 2150 -ts 200 150 " + json.string() +
                  " " + tif.string()),
              0);
    Band theirs;
    ASSERT_TRUE(Read(tif, theirs));
    // Ink is a clear bit here. Rows are stored from the bottom, so top row 0 is Row(149), and the
    // leftmost pixel is the high bit: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
    const auto ours = [&](int x, int yTop) {
        return (raster.Bitmaps[0]->Row(149 - yTop)[x / 8] & (0x80 >> (x % 8))) == 0;
    };
    // True if `ink` holds at (x, y) or at one of its eight neighbours. Neighbours beyond the 200 x
    // 150 grid are skipped, which also keeps the lookups inside the buffers.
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
            // The comma operator counts the ink pixel first and then tests it for a neighbour in
            // the other raster, so the totals include matched pixels as well as lonely ones.
            if (ours(x, y) && (++oursInk, !near(gdalInk, x, y))) ++oursAlone;
            if (gdalInk(x, y) && (++theirInk, !near(ours, x, y))) ++theirsAlone;
        }
    // Two empty rasters would pass both neighbour checks; this floor rules that out, and the ratio
    // below divides by the same count.
    EXPECT_GT(theirInk, 400);
    EXPECT_EQ(oursAlone, 0);
    EXPECT_EQ(theirsAlone, 0);
    // The neighbour checks alone would accept a line three pixels thick, whose ink is about three
    // times GDAL's. Comparing the amounts to within 15 % catches that.
    EXPECT_NEAR(double(oursInk) / theirInk, 1.0, 0.15);
}

// Writes the polylines as GeoJSON, one LineString feature apiece, with commas placed before every
// item but the first. Seventeen significant digits bring a double back unchanged, which matters
// for turned coordinates with long fractions.
void WriteLines(const fs::path& json, const std::vector<std::vector<HostPoint>>& lines) {
    std::ofstream out(json);
    out.precision(17);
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

// Burns the lines (given in the raster's own frame, pixel units) into a white turned colour
// raster and, through gdal_rasterize, into a GeoTIFF of the same size and geotransform; the ink
// of both, top row first.
void BurnBoth(double angle, const std::vector<std::vector<std::array<double, 2>>>& frame, std::vector<bool>& ours,
              std::vector<bool>& theirs, int w, int h) {
    vqtest::TempDir dir;
    GFLIMG raster;
    raster.FileInfo.BitsPerComponent = 8;
    raster.PixelWidth = w;
    raster.PixelHeight = h;
    // Half a unit per pixel, turned by `angle` degrees. The white fill below is what lets ink be
    // recognised later by a red value of 0.
    raster.Georef = GEOREF_{5000, 6000, w * 0.5, h * 0.5, angle, angle};
    const gfl::GflColor white{255, 255, 255, 0};
    raster.Bitmaps.emplace_back(gfl::AllocBitmap(gfl::BitmapType::RGB, w, h, 4, &white));
    raster.Bitmaps[0]->Origin = gfl::kOriginBottomLeft;
    const double a = angle * 3.141592653589793 / 180.0, c = std::cos(a), s = std::sin(a);
    std::vector<std::vector<HostPoint>> lines;
    for (const auto& f : frame) {
        lines.emplace_back();
        // Turns a frame point counter-clockwise about the lower-left corner (5000, 6000) and
        // scales it by 0.5. At 90 degrees the point (10, 0) lands on (5000, 6005).
        for (const auto& [u, v] : f) lines.back().push_back({5000 + 0.5 * (c * u - s * v), 6000 + 0.5 * (s * u + c * v), 0});
    }
    RasteriseOutlines(raster, lines, kHalfCircles, 1);

    const fs::path json = dir.path() / "lines.geojson", tif = dir.path() / "lines.tif";
    WriteLines(json, lines);
    GDALAllRegister();
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), tif.c_str(), w, h, 1, GDT_Byte, nullptr);
    // A failing ASSERT returns from the function it stands in, so this helper has to be void and
    // hands its results back through references.
    ASSERT_TRUE(ds);
    // GDAL counts from the upper-left corner, which is frame point (0, h): at angle 0 with h = 90
    // that is (5000, 6045). One column adds (c, s) * 0.5 and one row down adds (s, -c) * 0.5, the
    // same turn as applied to the lines.
    double gt[6] = {5000 - s * h * 0.5, c * 0.5, s * 0.5, 6000 + c * h * 0.5, s * 0.5, -c * 0.5};
    GDALSetGeoTransform(ds, gt);
    // Closing writes the file out; gdal_rasterize is another process and must find it complete.
    // Given no extent or size, it burns into this existing file and so uses its geotransform.
    GDALClose(ds);
    ASSERT_EQ(Shell("gdal_rasterize -burn 1 " + json.string() + " " + tif.string()), 0);
    Band band;
    ASSERT_TRUE(Read(tif, band));
    ours.assign(static_cast<size_t>(w) * h, false);
    theirs.assign(static_cast<size_t>(w) * h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            gfl::GflColor px;
            // The bitmap's rows start at the bottom while `ours` starts at the top, hence h - 1 -
            // y.
            gfl::GetColorAt(raster.Bitmaps[0].get(), x, h - 1 - y, &px);
            ours[static_cast<size_t>(y) * w + x] = px.Red == 0;
            theirs[static_cast<size_t>(y) * w + x] = band.At(x, y, 0) != 0;
        }
}

TEST(PeerVectorToRaster, TurnedColourRasterGetsThePixelsGdalRasterizeBurns) {
    // Both draw a one-pixel line between the pixels that hold the ends: inside the raster the
    // pixel sets are equal. A line whose ends lie beyond the raster is walked by the image
    // library from its ends clipped near the raster, so its steps may fall one pixel apart
    // from GDAL's: there every pixel of either must have one of the other in its 8-neighbourhood.
    constexpr int kW = 120, kH = 90;
    const std::vector<std::vector<std::array<double, 2>>> inside = {
        {{3.2, 4.7}, {115.4, 80.1}},
        {{10.5, 85.5}, {60.2, 10.3}, {110.7, 50.9}},
        {{20.1, 40.2}, {100.3, 40.6}},
        {{50.6, 5.5}, {51.1, 85.5}},
    };
    const std::vector<std::vector<std::array<double, 2>>> beyond = {{{-20.3, 30.7}, {140.2, 60.4}}};
    // 1e-9 degrees is a turn that is not zero yet moves no point noticeably, so it must give the
    // same pixels as 0. The others cover slanted, upright and backward-turned rasters.
    for (const double angle : {0.0, 1e-9, 10.0, 33.3, 90.0, -120.0}) {
        std::vector<bool> ours, theirs;
        BurnBoth(angle, inside, ours, theirs, kW, kH);
        int theirInk = 0, differ = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            theirInk += theirs[i];
            // Counting goes on for the whole raster, but just the first three differences are
            // reported. Index 250 is pixel 250 % 120 = 10 in row 250 / 120 = 2.
            if (ours[i] != theirs[i] && ++differ <= 3)
                ADD_FAILURE() << angle << ": pixel " << i % kW << "," << i / kW << " ours " << ours[i];
        }
        EXPECT_GT(theirInk, 300) << angle;
        EXPECT_EQ(differ, 0) << angle;

        BurnBoth(angle, beyond, ours, theirs, kW, kH);
        const auto near = [&](const std::vector<bool>& ink, int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < kW && y + dy >= 0 && y + dy < kH &&
                        ink[static_cast<size_t>(y + dy) * kW + x + dx])
                        return true;
            return false;
        };
        int alone = 0, oursInk = 0;
        theirInk = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t i = static_cast<size_t>(y) * kW + x;
                oursInk += ours[i];
                theirInk += theirs[i];
                // Tests both directions, so a stray pixel of either raster counts. A pixel inked
                // in both is its own neighbour and adds nothing.
                alone += (ours[i] && !near(theirs, x, y)) + (theirs[i] && !near(ours, x, y));
            }
        EXPECT_GT(theirInk, 100) << angle;
        EXPECT_EQ(alone, 0) << angle;
        EXPECT_NEAR(oursInk, theirInk, 2) << angle;
    }
}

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
    raster.Georef = GEOREF_{5000, 6000, 150, 100, 0, 0};
    gfl::GflBitmap* loaded = nullptr;
    ASSERT_EQ(gfl::LoadTiffBitmap(src.string(), &loaded, gfl::kOriginBottomLeft), 0);
    gfl::BitmapPtr whole(loaded);

    // Min X, min Y, max X, max Y, laid on pixel edges so that no rounding is involved: 41 columns
    // from the left, 20 rows from the bottom, 99 x 91 pixels in size.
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
    // -projwin wants the upper-left corner and then the lower-right one, so the fence's Y values
    // appear in reverse order.
    ASSERT_EQ(Shell("gdal_translate -projwin 5020.5 6055.5 5070 6010 " + src.string() + " " + theirTif.string()), 0);
    Band ours, theirs;
    ASSERT_TRUE(Read(ourTif, ours));  // georeferenced through its TFW
    ASSERT_TRUE(Read(theirTif, theirs));
    ASSERT_EQ(ours.w, theirs.w);
    ASSERT_EQ(ours.h, theirs.h);
    // Both should give 5020.5, 0.5, 0, 6055.5, 0, -0.5. A world file stores the centre of the
    // upper-left pixel as decimal text, which GDAL turns back into the corner, hence a tolerance.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ours.gt[i], theirs.gt[i], 1e-6) << i;
    ASSERT_EQ(ours.bands, theirs.bands);
    EXPECT_EQ(ours.pixels, theirs.pixels);
}

}  // namespace
