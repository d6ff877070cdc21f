// A large colour TIFF loaded from its sampled preview, its full pixels read on a worker.
#include <QTreeWidget>
#include <cstring>
#include <vector>

#include <tiffio.h>

#include "raster/core/deferred_pixels.h"
#include "raster/core/raster_levels.h"
#include "raster/forms/raster_rows.h"
#include "raster/tests/forms_imgf_support.h"
#include "raster/tests/helper_rgb_tiff.h"

namespace imgftest {
namespace {

constexpr int kWidth = 600, kHeight = 400;

// An RGB LZW TIFF of a row a strip, as GDAL writes a wide orthophoto; with `damagedRow` (a file
// row) that row's strip holds bytes no LZW stream starts with.
void WriteOrtho(const fs::path& path, int damagedRow = -1) {
    rgb_tiff_test::WriteRgbLzw(path.string(), kWidth, kHeight, 1, [](uint32_t y, std::vector<uint8_t>& row) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(y) * 13) ^ (i >> 5));
    }, damagedRow);
}

class DeferredReadTest : public ImgfTest {
protected:
    void SetUp() override {
        ImgfTest::SetUp();
        GlCapabilities::SetMaxTextureSizeOverride(1024);  // 256-pixel tiles: 3 x 2, edge strips both ways
        SetDeferredReadBytes(1);
    }
    void TearDown() override {
        SetDeferredReadBytes(0);
        GlCapabilities::SetMaxTextureSizeOverride(0);
        ImgfTest::TearDown();
    }
};

bool SamePixels(const gfl::GflBitmap& a, const gfl::GflBitmap& b) {
    if (a.Width != b.Width || a.Height != b.Height || a.Type != b.Type) return false;
    for (int y = 0; y < a.Height; ++y)
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.Width) * a.BytesPerPixel) != 0) return false;
    return true;
}

// The load returns with the preview and the read under way; the preview tiles are the level-0
// tiles reduced as the display reduces them, and the full pixels, once in, are those of a load
// that reads them at once.
TEST_F(DeferredReadTest, ThePreviewFirstThenTheSamePixelsAsAWholeRead) {
    WriteOrtho(dir_ / "ortho.tif");
    GFLIMG deferred;
    MessageList lines;
    ASSERT_EQ(Form().LoadRasterRecord(Path("ortho.tif"), &lines, deferred), 0) << (lines.empty() ? "" : lines[0]);
    ASSERT_TRUE(deferred.Pending);
    EXPECT_EQ(deferred.PreviewShift, kPreviewLeastShift);
    ASSERT_EQ(deferred.PreviewTiles.size(), 3u);
    ASSERT_EQ(deferred.PreviewTiles[0].size(), 2u);
    EXPECT_FALSE(TextureTileSource(deferred, 0, 0, 0));  // level 0 not in yet
    std::vector<gfl::BitmapPtr> preview;
    for (auto& column : deferred.PreviewTiles)
        for (auto& tile : column) preview.push_back(gfl::BitmapPtr(gfl::CloneBitmap(tile.get())));

    ASSERT_EQ(CompleteRasterPixels(deferred, &lines), 0) << (lines.empty() ? "" : lines[0]);
    EXPECT_FALSE(deferred.Pending);
    EXPECT_TRUE(deferred.PreviewTiles.empty());
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(CompleteRasterPixels(deferred, &lines), 0);  // nothing left to wait for
    size_t k = 0;
    for (int c = 0; c < deferred.TilesAcross; ++c)
        for (int r = 0; r < deferred.TilesDown; ++r, ++k) {
            gfl::BitmapPtr made;
            const gfl::GflBitmap* reduced = TextureTile(deferred, 0, c, r, kPreviewLeastShift, made);
            ASSERT_TRUE(reduced);
            EXPECT_TRUE(SamePixels(*preview[k], *reduced)) << c << ", " << r;
        }

    SetDeferredReadBytes(uint64_t{1} << 62);
    GFLIMG whole;
    ASSERT_EQ(Form().LoadRasterRecord(Path("ortho.tif"), &lines, whole), 0);
    EXPECT_FALSE(whole.Pending);
    gfl::BitmapPtr a, b;
    ASSERT_EQ(AssembleRasterBitmap(deferred, a, &lines), 0);
    ASSERT_EQ(AssembleRasterBitmap(whole, b, &lines), 0);
    EXPECT_TRUE(SamePixels(*a, *b));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(deferred.TileCorners[2][1][k].x, whole.TileCorners[2][1][k].x);
        EXPECT_EQ(deferred.TileCorners[2][1][k].y, whole.TileCorners[2][1][k].y);
    }
}

// RGB LZW images in 64-pixel tiles, one after another in a file: the image (its pixels those of
// WriteOrtho's pattern, every red even) when `reduced` is false, else reduced images of one colour.
struct Image {
    uint32_t width, height;
    bool reduced;
};
constexpr uint8_t kOverviewColour[3] = {77, 88, 99};

void WriteTiled(const fs::path& path, const std::vector<Image>& images) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    for (const Image& image : images) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height);
        if (image.reduced) TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 64);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 64);
        std::vector<uint8_t> tile(64 * 64 * 3);
        for (uint32_t ty = 0; ty < image.height; ty += 64)
            for (uint32_t tx = 0; tx < image.width; tx += 64) {
                for (size_t i = 0; i < tile.size(); ++i) {
                    const size_t x = tx * 3 + i % (64 * 3), y = ty + i / (64 * 3);
                    tile[i] = image.reduced ? kOverviewColour[i % 3] : static_cast<uint8_t>((x * 7 + y * 13) & 0xFE);
                }
                ASSERT_GT(TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0), 0);
            }
        ASSERT_TRUE(TIFFWriteDirectory(tif));
    }
    TIFFClose(tif);
}

// A tiled file with its overviews in FILE.ovr (`gdaladdo -ro`) is first shown from the overview
// nearest the preview's size while the full pixels are read; overviews there that were made for
// another size are passed over. Either way the full pixels are the file's own.
TEST_F(DeferredReadTest, TheOverviewsBesideATiledFileGiveItsPreview) {
    struct Case {
        const char* name;
        std::vector<Image> sidecar;
        bool taken;
    };
    const Case cases[] = {{"made for the file", {{300, 200, true}, {150, 100, true}, {38, 25, true}}, true},
                          {"made for another size", {{300, 150, true}, {38, 19, true}}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTiled(dir_ / "tiled.tif", {{kWidth, kHeight, false}});
        WriteTiled(dir_ / "tiled.tif.ovr", c.sidecar);
        SetDeferredReadBytes(1);
        GFLIMG deferred;
        MessageList lines;
        ASSERT_EQ(Form().LoadRasterRecord(Path("tiled.tif"), &lines, deferred), 0) << (lines.empty() ? "" : lines[0]);
        size_t coloured = 0, pixels = 0;
        for (const auto& column : deferred.PreviewTiles)
            for (const auto& tile : column)
                for (int y = 0; y < tile->Height; ++y)
                    for (int x = 0; x < tile->Width; ++x, ++pixels)
                        coloured += std::memcmp(tile->Row(y) + x * 3, kOverviewColour, 3) == 0;
        if (c.taken) {
            EXPECT_TRUE(deferred.Pending);
            EXPECT_GT(pixels, 0u);
            EXPECT_EQ(coloured, pixels);
        } else {
            EXPECT_EQ(coloured, 0u);
        }
        ASSERT_EQ(CompleteRasterPixels(deferred, &lines), 0) << (lines.empty() ? "" : lines[0]);

        SetDeferredReadBytes(uint64_t{1} << 62);
        GFLIMG whole;
        ASSERT_EQ(Form().LoadRasterRecord(Path("tiled.tif"), &lines, whole), 0);
        gfl::BitmapPtr a, b;
        ASSERT_EQ(AssembleRasterBitmap(deferred, a, &lines), 0);
        ASSERT_EQ(AssembleRasterBitmap(whole, b, &lines), 0);
        EXPECT_TRUE(SamePixels(*a, *b));
        EXPECT_EQ(a->Row(0)[0] % 2, 0);
    }
}

// Whatever needs the full pixels waits for them: the raster put together, a new level count.
TEST_F(DeferredReadTest, FullPixelUsersWaitForTheRead) {
    WriteOrtho(dir_ / "ortho.tif");
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        GFLIMG raster;
        MessageList lines;
        ASSERT_EQ(Form().LoadRasterRecord(Path("ortho.tif"), &lines, raster), 0);
        ASSERT_TRUE(raster.Pending);
        gfl::BitmapPtr whole;
        if (use == 0) {
            ASSERT_EQ(AssembleRasterBitmap(raster, whole, &lines), 0);
            EXPECT_EQ(whole->Width, kWidth);
        } else {
            ASSERT_EQ(SetResolutionLevels(raster, 3, &lines), 0);
            EXPECT_EQ(raster.LevelCount, 3);
            EXPECT_TRUE(TextureTileSource(raster, 2, 0, 0));
        }
        EXPECT_FALSE(raster.Pending);
    }
}

// A read that fails after the first display says so in Polish with the file and the cause, and
// leaves the raster without pixels: nothing of it can be put together (saved, printed) then or
// later, and its preview is gone.
TEST_F(DeferredReadTest, AFailedLaterReadIsReportedAndLeavesNoHalfRaster) {
    // File row 399 is Data row 0 of the bottom-up raster, which no preview tile samples.
    WriteOrtho(dir_ / "ortho.tif", kHeight - 1);
    GFLIMG raster;
    MessageList lines;
    ASSERT_EQ(Form().LoadRasterRecord(Path("ortho.tif"), &lines, raster), 0) << (lines.empty() ? "" : lines[0]);
    ASSERT_FALSE(raster.PreviewTiles.empty());
    EXPECT_EQ(CompleteRasterPixels(raster, &lines), -4);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("E Nie udało się wczytać pliku: " + Path("ortho.tif") + ", ERROR: ", 0), 0u) << lines[0];
    EXPECT_GT(lines[0].size(), ("E Nie udało się wczytać pliku: " + Path("ortho.tif") + ", ERROR: ").size());
    EXPECT_TRUE(raster.PreviewTiles.empty());
    lines.clear();
    gfl::BitmapPtr whole;
    EXPECT_EQ(AssembleRasterBitmap(raster, whole, &lines), -1);
    EXPECT_FALSE(whole);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(Path("ortho.tif")), std::string::npos);
    EXPECT_FALSE(Level0TilesComplete(raster, nullptr, nullptr));

    // Without a list the person gets one box.
    boxes_.clear();
    EXPECT_EQ(CompleteRasterPixels(raster, nullptr), -4);
    EXPECT_EQ(boxes_.size(), 1u);
}

// A raster dropped while its read is under way stops the read; a catalogue row takes the preview
// path too and stays when the read has not ended.
TEST_F(DeferredReadTest, ARecordDroppedMidReadStopsIt) {
    WriteOrtho(dir_ / "ortho.tif");
    for (int k = 0; k < 3; ++k) {
        auto* raster = new GFLIMG;
        MessageList lines;
        ASSERT_EQ(Form().LoadRasterRecord(Path("ortho.tif"), &lines, *raster), 0);
        DeleteRasterRecord(raster);
    }
    MessageList lines;
    ASSERT_EQ(Form().LoadRaster(Path("ortho.tif"), &list_, -1.0, 0, "", -1, &lines), 0)
        << (lines.empty() ? "" : lines[0]);
    ASSERT_EQ(list_.topLevelItemCount(), 1);
    GFLIMG* row = RasterOfRow(list_.topLevelItem(0));
    ASSERT_TRUE(row);
    ASSERT_EQ(CompleteRasterPixels(*row, &lines), 0);
    EXPECT_TRUE(TextureTileSource(*row, 0, 0, 0));
}

}  // namespace
}  // namespace imgftest
