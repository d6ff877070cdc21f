// Colour rasters read straight into their level-0 texture pieces and written from their tiles:
// the same tiles, strips and files as through one whole bitmap, on one thread or several.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "raster/core/raster_levels.h"
#include "raster/export/raster_writers.h"
#include "testing/test_support.h"
#include "raster/tests/helper_rgb_tiff.h"

namespace {

// Holds the texture size override for one scope, so it is also undone when a failed ASSERT leaves
// the test early. The destructor sets 0, not the previous value, so an inner object would end the
// outer one's setting too.
class MaxTextureSize {
public:
    explicit MaxTextureSize(int size) { GlCapabilities::SetMaxTextureSizeOverride(size); }
    ~MaxTextureSize() { GlCapabilities::SetMaxTextureSizeOverride(0); }
};

// Works like MaxTextureSize, for the worker thread count. Because the destructor sets 0, one
// object has to be gone before the next count is set, or its end would cancel the newer setting.
class Threads {
public:
    explicit Threads(int n) { gfl::SetWorkerThreads(n); }
    ~Threads() { gfl::SetWorkerThreads(0); }
};

// RGB LZW strips of 9 rows, over a megabyte so that the reader splits it between threads.
void WriteRgb(const std::string& path, uint32_t w, uint32_t h) {
    // Each byte depends on both its index and its row, so shifted columns or swapped rows change
    // the data. Byte 2 of row 1 is 10 + 11 + 3 = 24.
    rgb_tiff_test::WriteRgbLzw(path, w, h, 9, [](uint32_t y, std::vector<uint8_t>& row) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>((i * 5 + y * 11 + (i ^ y)) % 253);
    });
}

// Fills in by hand the raster fields the tests need before the texture calls. PixelWidth and
// PixelHeight are the size that the pieces have to add up to.
GFLIMG& Colour(GFLIMG& raster, const std::string& path, int width, int height, int levels) {
    raster.Path = path;
    raster.Name = "kolor.tif";
    raster.FileInfo.BitsPerComponent = 8;
    raster.PixelWidth = width;
    raster.PixelHeight = height;
    raster.LevelCount = levels;
    return raster;
}

// Two null bitmaps count as equal, a null and a real one do not. Type, origin and row layout are
// compared before the bytes, so memcmp runs only on buffers laid out alike.
bool SameBitmap(const gfl::GflBitmap* a, const gfl::GflBitmap* b) {
    if (!a || !b) return a == b;
    return a->Type == b->Type && a->Origin == b->Origin && a->Width == b->Width && a->Height == b->Height &&
           a->BytesPerLine == b->BytesPerLine && a->LinePadding == b->LinePadding &&
           std::memcmp(a->Data, b->Data, a->DataSize()) == 0;
}

::testing::AssertionResult SameTextures(const GFLIMG& a, const GFLIMG& b) {
    if (a.TextureTiles.size() != b.TextureTiles.size() || a.TextureStrips.size() != b.TextureStrips.size())
        return ::testing::AssertionFailure() << "table sizes";
    // The level, column and row counts come from a, and b is asked for the same indices.
    for (size_t k = 0; k < a.TextureTiles.size(); ++k)
        for (size_t c = 0; c < a.TextureTiles[k].size(); ++c)
            for (size_t r = 0; r < a.TextureTiles[k][c].size(); ++r) {
                const int level = static_cast<int>(k), column = static_cast<int>(c), row = static_cast<int>(r);
                // These holders outlive the comparison, so a bitmap that TextureTile places in
                // them is still alive when its bytes are read.
                gfl::BitmapPtr madeA, madeB;
                const gfl::GflBitmap* tileA = TextureTile(a, level, column, row, madeA);
                if (!SameBitmap(tileA, TextureTile(b, level, column, row, madeB)))
                    return ::testing::AssertionFailure() << "tile " << k << "/" << c << "/" << r;
            }
    for (size_t s = 0; s < a.TextureStrips.size(); ++s)
        if (!SameBitmap(a.TextureStrips[s].get(), b.TextureStrips[s].get()))
            return ::testing::AssertionFailure() << "strip " << s;
    return ::testing::AssertionSuccess();
}

// Binary mode keeps the bytes free of newline conversion. A file that cannot be opened gives an
// empty string.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(TexturePieces, PiecesMakeTheTilesOfTheWholeBitmap) {
    MaxTextureSize fixed(1024);  // 256-pixel tiles
    vqtest::TempDir dir;
    const std::string path = (dir / "kolor.tif").string();
    // 1100 = 4 * 256 + 76 and 650 = 2 * 256 + 138, so level 0 has 5 columns and 3 rows.
    const int w = 1100, h = 650;  // edge pieces of 76 x 138
    WriteRgb(path, w, h);

    for (int levels : {1, 3}) {
        GFLIMG whole;
        Colour(whole, path, w, h, levels);
        gfl::GflBitmap* loaded = nullptr;
        {
            // The reference is loaded on one thread. The inner block ends this setting before the
            // loop below picks its own counts.
            Threads one(1);
            ASSERT_EQ(gfl::LoadTiffBitmap(path, &loaded, gfl::kOriginBottomLeft), gfl::kNoError);
        }
        gfl::BitmapPtr source(loaded);
        // Collects the messages of every build in this round; the check at the end of the round
        // expects none.
        MessageList lines;
        ASSERT_EQ(CreateTextureMatrix(whole, source, &lines), 0);

        for (int threads : {1, 4}) {
            Threads n(threads);
            int tw = 0, th = 0;
            // The edges go straight into LoadTiffPieces, so the pieces fall exactly on the level-0
            // tile grid.
            Level0TileEdges(w, h, tw, th);
            EXPECT_EQ(tw, 256);
            EXPECT_EQ(th, 256);
            std::vector<gfl::BitmapPtr> pieces;
            ASSERT_EQ(gfl::LoadTiffPieces(path, gfl::kOriginBottomLeft, tw, th, 4, &pieces), gfl::kNoError);
            GFLIMG direct;
            Colour(direct, path, w, h, levels);
            ASSERT_EQ(CreateTextureMatrixFromPieces(direct, pieces, &lines), 0);
            // The bitmaps are taken out of the vector, which leaves it empty for the next load.
            EXPECT_TRUE(pieces.empty());
            EXPECT_TRUE(SameTextures(whole, direct)) << levels << " levels, " << threads << " threads";

            // Pieces of another grid are put together and cut again.
            ASSERT_EQ(gfl::LoadTiffPieces(path, gfl::kOriginBottomLeft, 300, 100, 4, &pieces), gfl::kNoError);
            GFLIMG other;
            Colour(other, path, w, h, levels);
            // With 300 by 100 pieces the raster comes as 4 columns of 7, the last column 200 wide
            // and the last row 50 tall. Their borders cross those of the 256-pixel tiles, so no
            // piece can serve as a tile unchanged.
            ASSERT_EQ(CreateTextureMatrixFromPieces(other, pieces, &lines), 0);
            EXPECT_TRUE(SameTextures(whole, other));
        }
        EXPECT_TRUE(lines.empty());
    }
}

// Pieces of another grid that leave part of the raster uncovered, or reach past it, are refused
// rather than joined with a hole.
TEST(TexturePieces, PiecesThatDoNotMakeUpTheRasterAreRefused) {
    MaxTextureSize fixed(1024);
    const int w = 300, h = 200;
    struct Case {
        const char* name;
        std::vector<gfl::GflRect> pieces;  // column by column
    };
    // Against 300 by 200, the first case fills only 100 of 200 rows in its second column, the
    // second reaches 200 + 90 = 290 columns, the third mixes widths 200 and 150 in one column, and
    // the last is 150 + 100 = 250 rows tall.
    const Case cases[] = {
        {"last piece missing", {{0, 0, 200, 100}, {0, 100, 200, 100}, {200, 0, 100, 100}}},
        {"narrow last column", {{0, 0, 200, 100}, {0, 100, 200, 100}, {200, 0, 90, 100}, {200, 100, 90, 100}}},
        {"column of two widths", {{0, 0, 200, 100}, {0, 100, 150, 100}, {200, 0, 100, 200}}},
        {"too tall", {{0, 0, 300, 150}, {0, 150, 300, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<gfl::BitmapPtr> pieces;
        // Only the sizes and the order are handed over. The x and y of the table never reach the
        // call, so positions must follow from the sizes.
        for (const gfl::GflRect& r : c.pieces) pieces.emplace_back(gfl::AllocBitmap(gfl::BitmapType::RGB, r.w, r.h));
        GFLIMG raster;
        Colour(raster, "kolor.tif", w, h, 1);
        MessageList lines;
        EXPECT_NE(CreateTextureMatrixFromPieces(raster, pieces, &lines), 0);
        gfl::BitmapPtr made;
        // A refused set must also leave no tile behind in the raster.
        EXPECT_EQ(TextureTile(raster, 0, 0, 0, made), nullptr);
    }
}

// Large edge pieces (stretched to full tiles) and two levels: enough work for the tiles to be
// made on several threads, with the same bytes as on one.
TEST(TexturePieces, TilesTheSameOnAnyThreadCount) {
    MaxTextureSize fixed(4096);  // 1024-pixel tiles
    // 2948 by 2024 pixels make 3 columns and 2 rows of tiles, the last column 900 wide and the
    // last row 1000 tall.
    const int w = 2 * 1024 + 900, h = 1024 + 1000;
    gfl::BitmapPtr source(gfl::AllocBitmap(gfl::BitmapType::RGB, w, h));
    ASSERT_TRUE(source);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 3; ++i) source->Row(y)[i] = static_cast<uint8_t>((i * 7 + y * 13 + (i ^ y)) % 251);

    // Builds the raster from the whole bitmap or from pieces cut out of it, and returns 0 on
    // success. It works on a clone because source must stay intact for the final comparison.
    const auto build = [&](int threads, bool fromPieces, GFLIMG& raster) {
        Threads n(threads);
        Colour(raster, "kolor.tif", w, h, 2);
        MessageList lines;
        gfl::BitmapPtr copy(gfl::CloneBitmap(source.get()));
        if (!fromPieces) return CreateTextureMatrix(raster, copy, &lines);
        std::vector<gfl::BitmapPtr> pieces;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 2; ++r) {
                // Pieces are added column by column, rows inside, the order in which they are
                // expected. The last one starts at 2048, 1024 and measures 900 by 1000.
                const gfl::GflRect piece{c * 1024, r * 1024, c == 2 ? 900 : 1024, r == 1 ? 1000 : 1024};
                pieces.emplace_back(gfl::AllocBitmap(gfl::BitmapType::RGB, piece.w, piece.h));
                // A failed copy returns a nonzero code, so the ASSERT_EQ at the call stops the
                // test.
                if (gfl::BitBlt(copy.get(), piece, pieces.back().get(), 0, 0) != 0) return -1;
            }
        return CreateTextureMatrixFromPieces(raster, pieces, &lines);
    };
    for (bool fromPieces : {false, true}) {
        GFLIMG one, several;
        ASSERT_EQ(build(1, fromPieces, one), 0);
        ASSERT_EQ(build(4, fromPieces, several), 0);
        EXPECT_TRUE(SameTextures(one, several)) << (fromPieces ? "pieces" : "whole bitmap");
        gfl::BitmapPtr back;
        // Comparing the two rasters would miss an error they share, so the tiles are also joined
        // again and checked against the source. The stretched edge tiles must therefore give back
        // their original pixels.
        ASSERT_EQ(AssembleRasterBitmap(several, back, nullptr), 0);
        ASSERT_EQ(back->Width, w);
        ASSERT_EQ(back->Height, h);
        // Only the 2948 * 3 = 8844 pixel bytes of each row are compared, without any padding after
        // them.
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(std::memcmp(back->Row(y), source->Row(y), static_cast<size_t>(w) * 3), 0) << "row " << y;
    }
}

TEST(TexturePieces, TiledRasterWritesTheFileOfItsWholeBitmap) {
    MaxTextureSize fixed(1024);
    vqtest::TempDir dir;
    const std::string path = (dir / "kolor.tif").string();
    const int w = 1100, h = 650;
    WriteRgb(path, w, h);
    gfl::GflBitmap* loaded = nullptr;
    ASSERT_EQ(gfl::LoadTiffBitmap(path, &loaded, gfl::kOriginBottomLeft), gfl::kNoError);
    gfl::BitmapPtr bitmap(loaded);

    for (gfl::TiffCompression compression : {gfl::TiffCompression::LZW, gfl::TiffCompression::PackBits}) {
        gfl::GflSaveParams params;
        gfl::GetDefaultSaveParams(&params);
        params.FormatIndex = gfl::GetFormatIndexByName("tiff");
        params.Compression = compression;
        // Rewritten for each compression, so the files compared below always share the same
        // setting.
        const auto expected = dir / "expected.tif";
        {
            Threads one(1);
            ASSERT_EQ(gfl::SaveBitmap(expected.string(), bitmap.get(), params), gfl::kNoError);
        }
        for (int threads : {1, 3}) {
            Threads n(threads);
            GFLIMG raster;
            Colour(raster, path, w, h, 2);
            std::vector<gfl::BitmapPtr> pieces;
            // 256 is the tile edge that belongs to the 1024 limit set above, so the pieces match
            // the tile grid.
            ASSERT_EQ(gfl::LoadTiffPieces(path, gfl::kOriginBottomLeft, 256, 256, 4, &pieces), gfl::kNoError);
            MessageList lines;
            ASSERT_EQ(CreateTextureMatrixFromPieces(raster, pieces, &lines), 0);
            EKSP_ record((dir / "out.tif").string(), params.FormatIndex);
            // The second compression finds the out files of the first still in the directory and
            // has to replace them.
            record.WriteMode = kWriteOverwrite;
            bool written = false;
            const auto target = dir / ("out" + std::to_string(threads) + ".tif");
            // The record names out.tif, but the file goes to the target passed here, and SavedPath
            // must report that one.
            ASSERT_EQ(WriteRasterFile(record, &params, target.string(), &lines, raster, &written), 0) << lines.size();
            EXPECT_TRUE(written);
            EXPECT_EQ(raster.SavedPath, target.string());
            EXPECT_FALSE(raster.Bitmaps.size() > 0 && raster.Bitmaps[0]);  // no whole bitmap was made
            // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files.
            EXPECT_TRUE(FileBytes(target) == FileBytes(expected)) << threads << " threads";
        }
    }
}

}  // namespace
