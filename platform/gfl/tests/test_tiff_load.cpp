// TIFF files read through libtiff: bit convention, colour layouts, origin and file information.
#include <gtest/gtest.h>

#include <ostream>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfl/gfl.h"
#include "gfl/gfl_tiff.h"
#include "helper_images.h"
#include "testing/test_support.h"

using namespace gfl;
using gfltest::Ink;
using gfltest::TiffSpec;

namespace {

// Writes small TIFF files into temporary directories, reads them back through the library and
// compares pixels and header fields with the formula, or the libtiff answer, that belongs to the
// file. The parameterised fixtures turn a case struct into a TiffSpec and check one pixel rule
// over many layouts, while the plain tests cover palettes, file information, pages, header reads,
// sampled reads and overviews. OverviewValue and WriteImages serve the overview tests by giving
// each image its own range of values, so a sample shows which image it came from. Bitmaps handed
// out as raw pointers go to a BitmapPtr or FreeBitmap before their variable is used again.
struct BilevelCase {
    const char* name;
    uint16_t photometric;
    uint16_t compression;
    uint32_t tile;
    uint32_t width;
};

// Parameters print as their case name (ctest lists tests by it).
void PrintTo(const BilevelCase& c, std::ostream* os) { *os << c.name; }

// Holds no state: the case comes from GetParam and each test body makes its own TempDir, so cases
// never see each other's files.
class BilevelTiff : public ::testing::TestWithParam<BilevelCase> {};

// Ink must come out as a clear bit whatever the file's photometric and coding.
TEST_P(BilevelTiff, InkIsClearBit) {
    const BilevelCase& c = GetParam();
    vqtest::TempDir dir;
    const std::string path = (dir / "bilevel.tif").string();
    TiffSpec t;
    t.width = c.width;
    t.height = 21;
    t.bps = 1;
    t.photometric = c.photometric;
    t.compression = c.compression;
    t.tile = c.tile;
    // MINISWHITE means a stored 1 is black, MINISBLACK that a stored 1 is white, so the value that
    // stands for ink depends on the case.
    const bool inkIsOne = c.photometric == PHOTOMETRIC_MINISWHITE;
    // Comparing the two booleans flips the sample for MINISBLACK: an ink pixel is written as 1 in
    // a MINISWHITE file and as 0 in a MINISBLACK one. Both files therefore show the same picture,
    // and the loaded bits must agree.
    t.value = [&](uint32_t x, uint32_t y, uint16_t) { return Ink(x, y) == inkIsOne ? 1u : 0u; };
    gfltest::WriteTiff(path, t);

    for (uint16_t origin : {kOriginTopLeft, kOriginBottomLeft}) {
        int code = -1;
        BitmapPtr b = gfltest::Load(path, origin, &code);
        ASSERT_EQ(code, kNoError);
        ASSERT_EQ(b->Type, BitmapType::Binary);
        EXPECT_EQ(b->Width, static_cast<int32_t>(t.width));
        EXPECT_EQ(b->Height, 21);
        // Rows are padded to whole 32-bit words: 37 pixels need 5 bytes and take at least 8.
        EXPECT_EQ(b->BytesPerLine % 4, 0);
        EXPECT_EQ(b->Origin, origin);
        for (uint32_t y = 0; y < t.height; ++y) {
            for (uint32_t x = 0; x < t.width; ++x) {
                // Row counts in memory order, so a bottom-left bitmap holds the top line of the
                // picture last: of 21 rows, y = 0 is found at Row(20).
                const int32_t row = origin == kOriginBottomLeft ? static_cast<int32_t>(t.height - 1 - y) : static_cast<int32_t>(y);
                // Pixels are packed with the leftmost in the highest bit: x = 10 is in byte 1,
                // shifted down by 7 - 2 = 5.
                const bool set = (b->Row(row)[x / 8] >> (7 - x % 8)) & 1;
                ASSERT_EQ(set, !Ink(x, y)) << c.name << " x=" << x << " y=" << y << " origin=" << origin;
            }
        }
    }
}

// Most widths are not multiples of 8, so rows end inside a byte; 64 is the exact fit. With
// 16-pixel tiles, width 40 leaves the third tile half used and width 17 leaves a single column in
// the second. A tile of 0 means the file is written in strips.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BilevelTiff,
    ::testing::Values(BilevelCase{"MinIsWhiteRaw", PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, 0, 37},
                      BilevelCase{"MinIsBlackRaw", PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 0, 37},
                      BilevelCase{"MinIsWhiteG4", PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 0, 45},
                      BilevelCase{"MinIsBlackG4", PHOTOMETRIC_MINISBLACK, COMPRESSION_CCITTFAX4, 0, 45},
                      BilevelCase{"MinIsWhiteG3", PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3, 0, 33},
                      BilevelCase{"MinIsBlackPackBits", PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, 0, 64},
                      BilevelCase{"MinIsWhiteTiledLzw", PHOTOMETRIC_MINISWHITE, COMPRESSION_LZW, 16, 40},
                      BilevelCase{"MinIsBlackTiled", PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 16, 17}),
    [](const auto& info) { return std::string(info.param.name); });

// A 1-bit palette image is expected as Binary, not RGB, so the colour map has to decide which of
// the two sample values is paper.
TEST(TiffLoad, BilevelPaletteFollowsTheLighterEntry) {
    vqtest::TempDir dir;
    const std::string path = (dir / "pal1.tif").string();
    TiffSpec t;
    t.width = 19;
    t.height = 5;
    t.bps = 1;
    t.photometric = PHOTOMETRIC_PALETTE;
    // A TIFF colour map lists the reds of its entries, then the greens, then the blues, here two
    // values for each.
    t.colormap = {65535, 0, 65535, 0, 65535, 0};  // entry 0 white, entry 1 black
    t.value = [](uint32_t x, uint32_t y, uint16_t) { return Ink(x, y) ? 1u : 0u; };
    gfltest::WriteTiff(path, t);
    BitmapPtr b = gfltest::Load(path);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Type, BitmapType::Binary);
    // ImagePixel takes picture coordinates, with y = 0 the top line, so the check does not depend
    // on the origin of the loaded bitmap. Ink was written as index 1, the black entry, and must
    // read 0.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 19; ++x) EXPECT_EQ(gfltest::ImagePixel(*b, x, y).Red, Ink(x, y) ? 0 : 255);
}

TEST(TiffLoad, PaletteBecomesRgb) {
    vqtest::TempDir dir;
    const std::string path = (dir / "pal8.tif").string();
    TiffSpec t;
    t.width = 10;
    t.height = 4;
    t.photometric = PHOTOMETRIC_PALETTE;
    // Three runs of 256 entries: red from index 0, green from 256, blue from 512.
    t.colormap.assign(3 * 256, 0);
    for (int i = 0; i < 256; ++i) {
        // Colour map values have 16 bits. Multiplying by 257 repeats the byte in both halves (200
        // becomes 51400, or 0xC8C8), so reducing to 8 bits gives the byte back exactly.
        t.colormap[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 257);
        t.colormap[static_cast<size_t>(256 + i)] = static_cast<uint16_t>((255 - i) * 257);
        t.colormap[static_cast<size_t>(512 + i)] = static_cast<uint16_t>((i * 3 % 256) * 257);
    }
    // The largest index is 9 * 20 + 3 = 183. Its colour is red 183, green 255 - 183 = 72 and blue
    // 549 mod 256 = 37, so a swap of channels shows.
    t.value = [](uint32_t x, uint32_t y, uint16_t) { return (x * 20 + y) % 256; };
    gfltest::WriteTiff(path, t);

    GflFileInfo info;
    ASSERT_EQ(GetFileInformation(path, -1, &info), kNoError);
    // The information describes the file as stored, so it says Palette although the bitmap loaded
    // below is RGB.
    EXPECT_EQ(info.ColorModel, ColorModel::Palette);
    BitmapPtr b = gfltest::Load(path);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Type, BitmapType::RGB);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            const unsigned i = (static_cast<unsigned>(x) * 20 + static_cast<unsigned>(y)) % 256;
            const GflColor c = gfltest::ImagePixel(*b, x, y);
            EXPECT_EQ(c.Red, i);
            EXPECT_EQ(c.Green, 255 - i);
            EXPECT_EQ(c.Blue, i * 3 % 256);
        }
    }
}

// One colour layout and the bitmap type its load must give. The first five fields after the name
// go straight into the TiffSpec; a tile of 0 means strips, and alpha marks the last sample as
// alpha.
struct ColourCase {
    const char* name;
    uint16_t spp, bps, photometric, planar;
    uint32_t tile;
    bool alpha;
    BitmapType type;
};

// Parameters print as their case name (ctest lists tests by it).
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

// Stateless like the bilevel fixture; the layouts differ only in storage, so a single formula
// predicts the pixels of each case.
class ColourTiff : public ::testing::TestWithParam<ColourCase> {};

// Every layout gives the same pixels: sample s of (x, y) is (x * 13 + y * 7 + s * 50) mod 256.
TEST_P(ColourTiff, SamplesLandInChannels) {
    const ColourCase& c = GetParam();
    vqtest::TempDir dir;
    const std::string path = (dir / "colour.tif").string();
    TiffSpec t;
    t.width = 23;
    t.height = 11;
    t.spp = c.spp;
    t.bps = c.bps;
    t.photometric = c.photometric;
    t.planar = c.planar;
    t.tile = c.tile;
    t.alpha = c.alpha;
    // LZW is used in each case, so tiles, planes and 16-bit samples also pass through a decoder
    // instead of being copied from the file.
    t.compression = COMPRESSION_LZW;
    // The sum wraps: sample 3 of (22, 10) is 286 + 70 + 150 = 506, stored as 250. The step of 50
    // between samples makes a channel mix-up visible.
    const auto v8 = [](uint32_t x, uint32_t y, uint16_t s) { return (x * 13 + y * 7 + s * 50u) % 256; };
    // A 16-bit sample carries the 8-bit value in both of its bytes, so 250 is written as 64250 and
    // must load as 250 again.
    t.value = [&](uint32_t x, uint32_t y, uint16_t s) { return c.bps == 16 ? v8(x, y, s) * 257 : v8(x, y, s); };
    gfltest::WriteTiff(path, t);

    BitmapPtr b = gfltest::Load(path, kOriginBottomLeft);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Type, c.type);
    for (int32_t y = 0; y < 11; ++y) {
        for (int32_t x = 0; x < 23; ++x) {
            const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
            const GflColor p = gfltest::ImagePixel(*b, x, y);
            if (c.type == BitmapType::Grey) {
                // Grey bitmaps have 0 as black, so MINISWHITE samples must arrive inverted: the
                // sample 0 at (0, 0) loads as 255. Only Red is compared for grey.
                const unsigned g = c.photometric == PHOTOMETRIC_MINISWHITE ? 255 - v8(ux, uy, 0) : v8(ux, uy, 0);
                ASSERT_EQ(p.Red, g) << c.name;
                continue;
            }
            // Grey with alpha is widened to RGBA, so sample 0 must appear in Red, Green and Blue
            // alike.
            const bool greyAlpha = c.spp == 2;
            ASSERT_EQ(p.Red, v8(ux, uy, 0)) << c.name;
            ASSERT_EQ(p.Green, v8(ux, uy, greyAlpha ? 0 : 1)) << c.name;
            ASSERT_EQ(p.Blue, v8(ux, uy, greyAlpha ? 0 : 2)) << c.name;
            if (c.type == BitmapType::RGBA) {
                // Alpha is the last sample of the file: number 1 for grey with alpha, number 3 for
                // RGBA.
                ASSERT_EQ(p.Alpha, v8(ux, uy, static_cast<uint16_t>(c.spp - 1))) << c.name;
            }
        }
    }
}

// The picture of 23 x 11 does not fill its 16-pixel tiles, so the tiled cases check that columns
// 23 to 31 of the tile grid are left out. Separate planes are tried in strips and in tiles,
// because the samples of one pixel then come from different blocks of the file.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ColourTiff,
    ::testing::Values(
        ColourCase{"Grey", 1, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, 0, false, BitmapType::Grey},
        ColourCase{"GreyMinIsWhite", 1, 8, PHOTOMETRIC_MINISWHITE, PLANARCONFIG_CONTIG, 0, false, BitmapType::Grey},
        ColourCase{"Grey16", 1, 16, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, 0, false, BitmapType::Grey},
        ColourCase{"GreyAlpha", 2, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, 0, true, BitmapType::RGBA},
        ColourCase{"Rgb", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0, false, BitmapType::RGB},
        ColourCase{"RgbSeparate", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, 0, false, BitmapType::RGB},
        ColourCase{"RgbTiled", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 16, false, BitmapType::RGB},
        ColourCase{"RgbTiledSeparate", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, 16, false, BitmapType::RGB},
        ColourCase{"Rgb16", 3, 16, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0, false, BitmapType::RGB},
        ColourCase{"Rgba", 4, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0, true, BitmapType::RGBA},
        ColourCase{"RgbaSeparate", 4, 8, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, 0, true, BitmapType::RGBA}),
    [](const auto& info) { return std::string(info.param.name); });

// Layouts outside the direct readers (here 4-bit palette) go through libtiff's RGBA reader.
TEST(TiffLoad, OddLayoutFallsBackToRgba) {
    vqtest::TempDir dir;
    const std::string path = (dir / "pal4.tif").string();
    // Nine 4-bit pixels take four and a half bytes, so each row ends in the middle of a byte.
    TiffSpec t;
    t.width = 9;
    t.height = 7;
    t.bps = 4;
    t.photometric = PHOTOMETRIC_PALETTE;
    t.colormap.assign(3 * 16, 0);
    // Only the red run is filled; green and blue stay 0. Entry 15 gives 15 * 17 = 255 in 8 bits,
    // so the 16 entries spread evenly over the range.
    for (int i = 0; i < 16; ++i) t.colormap[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 17 * 257);
    t.value = [](uint32_t x, uint32_t y, uint16_t) { return (x + y) % 16; };
    gfltest::WriteTiff(path, t);
    // Both origins are tried because rows have to be put in the order asked for on this path too.
    // Values differ from row to row, so a missing or doubled flip fails.
    for (uint16_t origin : {kOriginTopLeft, kOriginBottomLeft}) {
        BitmapPtr b = gfltest::Load(path, origin);
        ASSERT_TRUE(b);
        ASSERT_EQ(b->Type, BitmapType::RGB);
        // Pixel (8, 6) has index 14, so its red must be 14 * 17 = 238.
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 9; ++x) ASSERT_EQ(gfltest::ImagePixel(*b, x, y).Red, (x + y) % 16 * 17);
    }
}

// File information is read without comparing pixels, from files that differ in depth, colour
// model, coding and resolution unit. Without a unit, or with a resolution of 0, the dpi must come
// out as 0. From centimetres it is converted and rounded: 118.11 * 2.54 = 299.9994, reported as
// 300.
TEST(TiffInformation, SizeDepthResolutionAndCompression) {
    vqtest::TempDir dir;
    struct Case {
        uint16_t bps, spp, photometric, compression, unit;
        float res;
        int32_t dpi;
        ColorModel model;
        TiffCompression code;
    } cases[] = {
        {1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, RESUNIT_INCH, 400.0f, 400, ColorModel::Binary, TiffCompression::FaxG4},
        {1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, RESUNIT_CENTIMETER, 118.11f, 300, ColorModel::Binary, TiffCompression::PackBits},
        {8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, RESUNIT_NONE, 72.0f, 0, ColorModel::Grey, TiffCompression::LZW},
        {8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, RESUNIT_INCH, 0.0f, 0, ColorModel::RGB, TiffCompression::None},
    };
    for (const Case& c : cases) {
        // The same path is written again for each case, so an answer kept from the previous file
        // would show up as a mismatch.
        const std::string path = (dir / "info.tif").string();
        TiffSpec t;
        t.width = 33;
        t.height = 12;
        t.bps = c.bps;
        t.spp = c.spp;
        t.photometric = c.photometric;
        t.compression = c.compression;
        t.xres = t.yres = c.res;
        t.resUnit = c.unit;
        // Values of 0 and 1 fit each depth in the table, so one formula serves bilevel, grey and
        // RGB.
        t.value = [](uint32_t x, uint32_t, uint16_t) { return x % 2; };
        gfltest::WriteTiff(path, t);
        GflFileInfo info;
        ASSERT_EQ(GetFileInformation(path, -1, &info), kNoError);
        EXPECT_EQ(info.Width, 33);
        EXPECT_EQ(info.Height, 12);
        EXPECT_EQ(info.FormatName, "tiff");
        EXPECT_EQ(info.FormatIndex, GetFormatIndexByName("tiff"));
        // The depth is counted for one sample, not for the whole pixel: the RGB case expects 8
        // bits and 3 components, not 24.
        EXPECT_EQ(info.BitsPerComponent, c.bps);
        EXPECT_EQ(info.ComponentsPerPixel, c.spp);
        EXPECT_EQ(info.ColorModel, c.model);
        EXPECT_EQ(info.Xdpi, c.dpi);
        EXPECT_EQ(info.Ydpi, c.dpi);
        // The field is a plain number that takes its meaning from the format, so the expected
        // TiffCompression value is cast before comparing.
        EXPECT_EQ(info.Compression, static_cast<uint16_t>(c.code));
        EXPECT_EQ(info.NumberOfImages, 1);
    }
}

TEST(TiffLoad, SecondPageOfMultiPageFile) {
    vqtest::TempDir dir;
    const std::string path = (dir / "pages.tif").string();
    TiffSpec t;
    t.pages = 2;
    // Column 3 holds 30, the value looked for after the load.
    t.value = [](uint32_t x, uint32_t, uint16_t) { return x * 10; };
    gfltest::WriteTiff(path, t);
    GflFileInfo info;
    ASSERT_EQ(GetFileInformation(path, -1, &info), kNoError);
    EXPECT_EQ(info.NumberOfImages, 2);
    GflLoadParams p;
    // Pages are numbered from 1: with two pages, 2 is the last and 3 is already out of range.
    p.ImageWanted = 2;
    GflBitmap* b = nullptr;
    ASSERT_EQ(LoadBitmap(path, &b, p), kNoError);
    // The page now belongs to owned, so b can be passed to the next load without leaking or
    // freeing twice.
    BitmapPtr owned(b);
    EXPECT_EQ(b->Row(0)[3], 30);
    p.ImageWanted = 3;
    EXPECT_EQ(LoadBitmap(path, &b, p), kBadParameters);
    // Before the failing call b still held the address of page 2, so a null here shows that a
    // refused load clears its output.
    EXPECT_EQ(b, nullptr);
}

// The TIFF entry point and the general load must give identical memory, not merely equal pixels.
TEST(TiffLoad, LoadTiffBitmapMatchesLoadBitmap) {
    vqtest::TempDir dir;
    const std::string path = (dir / "direct.tif").string();
    TiffSpec t;
    t.width = 29;
    t.height = 6;
    t.bps = 1;
    t.photometric = PHOTOMETRIC_MINISWHITE;
    t.compression = COMPRESSION_CCITTFAX4;
    t.value = [](uint32_t x, uint32_t y, uint16_t) { return Ink(x, y) ? 1u : 0u; };
    gfltest::WriteTiff(path, t);
    GflBitmap* direct = nullptr;
    ASSERT_EQ(LoadTiffBitmap(path, &direct, kOriginBottomLeft), kNoError);
    BitmapPtr a(direct);
    BitmapPtr b = gfltest::Load(path, kOriginBottomLeft);
    ASSERT_TRUE(b);
    // Equal sizes are required first, since the comparison below reads that many bytes from both
    // bitmaps.
    ASSERT_EQ(a->DataSize(), b->DataSize());
    // Rows of 29 pixels leave 3 unused bits in 4 bytes, and those have to match as well.
    EXPECT_EQ(0, std::memcmp(a->Data, b->Data, a->DataSize()));
}

// What the header read gives through its window of the file, as libtiff reading the file itself
// gives it: directories beyond the first window, tag arrays across the window's edge, a value
// larger than the window, in either byte order and in BigTIFF.
TEST(TiffLoad, HeaderReadThroughItsWindowMatchesLibtiff) {
    struct Case {
        const char* what;
        // libtiff open modes: l and b choose the byte order of the new file, 8 chooses BigTIFF
        // with its 64-bit offsets.
        const char* mode;
    } cases[] = {{"little-endian", "wl"}, {"big-endian", "wb"}, {"BigTIFF", "w8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vqtest::TempDir dir;
        const std::string path = (dir / "pages.tif").string();
        const std::string description(20000, 'd');  // a tag value larger than the window
        {
            TIFF* t = TIFFOpen(path.c_str(), c.mode);
            ASSERT_NE(t, nullptr);
            std::vector<uint8_t> row(200);
            // The pages are 150, 151 and 152 rows high, so the height alone tells which page an
            // answer describes.
            for (int page = 0; page < 3; ++page) {
                TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 200u);
                // TIFFSetField is variadic and reads this tag as a 32-bit unsigned value; the
                // unsigned literal makes the whole sum unsigned.
                TIFFSetField(t, TIFFTAG_IMAGELENGTH, 150u + page);
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
                TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1u);  // a strip offset per row
                if (page == 0) TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, description.c_str());
                for (uint32_t y = 0; y < 150u + page; ++y) {
                    std::fill(row.begin(), row.end(), static_cast<uint8_t>(y + page));
                    ASSERT_EQ(TIFFWriteScanline(t, row.data(), y, 0), 1);
                }
                // Ends the page and starts an empty directory for the next one, which is why the
                // tags are set again on each turn.
                ASSERT_TRUE(TIFFWriteDirectory(t));
            }
            TIFFClose(t);
        }
        // libtiff writes the directories after the pixels, well past the first 16 KB.
        std::vector<uint64_t> wantOffsets;
        std::string wantDescription;
        {
            TIFF* t = TIFFOpen(path.c_str(), "r");
            ASSERT_NE(t, nullptr);
            // The first page alone has 200 * 150 = 30000 bytes of uncompressed pixels. The
            // assertion makes sure its directory really lies beyond 16384, without which the test
            // would not reach the case it is for.
            ASSERT_GT(TIFFCurrentDirOffset(t), 16384u);
            const uint64_t* offsets = nullptr;
            ASSERT_TRUE(TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets));
            // The array belongs to the TIFF handle, so it is copied before TIFFClose; the same
            // holds for the description below.
            wantOffsets.assign(offsets, offsets + TIFFNumberOfStrips(t));
            char* d = nullptr;
            ASSERT_TRUE(TIFFGetField(t, TIFFTAG_IMAGEDESCRIPTION, &d));
            wantDescription = d;
            TIFFClose(t);
        }
        GflFileInfo info;
        std::vector<uint64_t> gotOffsets;
        std::string gotDescription;
        // The callback gets the handle that the header read uses. It copies what it needs, because
        // the pointers from TIFFGetField last no longer than the handle. A tag that is not found
        // leaves its result empty, and the comparisons below then fail.
        ASSERT_EQ(GetFileInformation(path, -1, &info,
                                     [&](TIFF* t) {
                                         const uint64_t* offsets = nullptr;
                                         if (TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets))
                                             gotOffsets.assign(offsets, offsets + TIFFNumberOfStrips(t));
                                         char* d = nullptr;
                                         if (TIFFGetField(t, TIFFTAG_IMAGEDESCRIPTION, &d)) gotDescription = d;
                                     }),
                  kNoError);
        EXPECT_EQ(info.Width, 200);
        // With -1 as the page, the size is that of the first page (150 rows, not 151 or 152),
        // while the count covers the whole file.
        EXPECT_EQ(info.Height, 150);
        EXPECT_EQ(info.NumberOfImages, 3);
        // One row to a strip gives 150 offsets; checking the number first rules out two empty
        // lists that agree.
        EXPECT_EQ(gotOffsets.size(), 150u);
        EXPECT_EQ(gotOffsets, wantOffsets);
        EXPECT_EQ(gotDescription, wantDescription);
    }
}

// The sampled read gives exactly the chosen rows and columns of the bitmap the whole read makes,
// for either origin, from strips of one or several rows, plain, LZW and LZW with the predictor.
TEST(TiffLoad, SampledReadPicksThePixelsOfTheWholeRead) {
    struct Case {
        const char* name;
        uint16_t spp, photometric, compression, predictor;
        uint32_t rowsPerStrip;
    };
    // A height of 61 leaves a short last strip wherever strips have several rows: 1 row with
    // strips of 5 or 2, and 5 rows with strips of 7. With the horizontal predictor a sample is
    // stored as the difference from the pixel to its left, so a chosen column needs the ones
    // before it decoded too.
    const Case cases[] = {{"rgb lzw, a row a strip", 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, PREDICTOR_NONE, 1},
                          {"rgb lzw predictor, 5 rows", 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, PREDICTOR_HORIZONTAL, 5},
                          {"rgb plain, 7 rows", 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, PREDICTOR_NONE, 7},
                          {"grey lzw, 2 rows", 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, PREDICTOR_NONE, 2}};
    vqtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / "sampled.tif").string();
        TiffSpec t;
        t.width = 97;
        t.height = 61;
        t.spp = c.spp;
        t.photometric = c.photometric;
        t.compression = c.compression;
        t.predictor = c.predictor;
        t.rowsPerStrip = c.rowsPerStrip;
        // Scrambled values make neighbouring pixels unlike each other, so a read that is off by
        // one row or column is noticed. The mask keeps them within 8 bits.
        t.value = [](uint32_t x, uint32_t y, uint16_t s) { return gfltest::Scrambled(x * 131 + y * 7 + s) & 0xFF; };
        gfltest::WriteTiff(path, t);
        // First, last, adjacent and distant positions. Rows 9 and 10 lie on either side of a strip
        // edge with 5 rows to a strip (5 to 9, 10 to 14), and also with 2.
        const std::vector<int32_t> rows{0, 1, 9, 10, 33, 59, 60}, columns{0, 2, 3, 50, 95, 96};
        for (const uint16_t origin : {kOriginTopLeft, kOriginBottomLeft}) {
            GflBitmap* whole = nullptr;
            ASSERT_EQ(LoadTiffBitmap(path, &whole, origin), kNoError);
            const BitmapPtr all(whole);
            GflBitmap* read = nullptr;
            ASSERT_EQ(LoadTiffSamples(path, origin, rows, columns, 4, &read), kNoError);
            const BitmapPtr picked(read);
            // The result has one column for each chosen column and one row for each chosen row,
            // here 6 x 7.
            ASSERT_EQ(picked->Width, 6);
            ASSERT_EQ(picked->Height, 7);
            EXPECT_EQ(picked->Type, all->Type);
            EXPECT_EQ(picked->Origin, origin);
            // Chosen rows are rows of the loaded bitmap's memory, not of the picture: with a
            // bottom-left origin, row 0 means the lowest line. The whole bitmap is therefore
            // indexed with the same numbers for both origins.
            for (size_t i = 0; i < rows.size(); ++i)
                for (size_t j = 0; j < columns.size(); ++j)
                    EXPECT_EQ(std::memcmp(picked->Row(static_cast<int32_t>(i)) + j * picked->BytesPerPixel,
                                          all->Row(rows[i]) + static_cast<size_t>(columns[j]) * all->BytesPerPixel,
                                          picked->BytesPerPixel),
                              0)
                        << "origin " << origin << ", row " << rows[i] << ", column " << columns[j];
        }
    }
}

// What the sampled read does not take: tiles and 1-bit images are left to the whole read, rows
// out of order or outside the image are refused, a damaged strip among the chosen rows fails.
TEST(TiffLoad, SampledReadRefusesWhatItDoesNotTake) {
    vqtest::TempDir dir;
    const std::string tiled = (dir / "tiled.tif").string(), bits = (dir / "bits.tif").string();
    TiffSpec t;
    t.width = 32;
    t.height = 32;
    t.spp = 3;
    t.photometric = PHOTOMETRIC_RGB;
    t.tile = 16;
    t.value = [](uint32_t x, uint32_t y, uint16_t) { return (x + y) & 0xFF; };
    gfltest::WriteTiff(tiled, t);
    TiffSpec b;
    b.bps = 1;
    b.value = [](uint32_t x, uint32_t y, uint16_t) { return Ink(x, y) ? 1u : 0u; };
    gfltest::WriteTiff(bits, b);
    GflBitmap* read = nullptr;
    // The request itself is valid, so the answer kUnknownFormat is about the layout and tells the
    // caller to use the whole read.
    EXPECT_EQ(LoadTiffSamples(tiled, kOriginTopLeft, {0, 5}, {1, 2}, 4, &read), kUnknownFormat);
    EXPECT_EQ(LoadTiffSamples(bits, kOriginTopLeft, {0, 5}, {1, 2}, 4, &read), kUnknownFormat);
    // The same file is rewritten in strips, a layout the sampled read takes, so the refusals that
    // follow come from the rows and columns.
    t.tile = 0;
    gfltest::WriteTiff(tiled, t);
    // In turn: descending rows, a repeated row, row 32 of an image whose last is 31, a negative
    // column, no rows, and no columns. Positions must be strictly ascending and inside the image.
    for (const auto& [rows, columns] : std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>>{
             {{5, 0}, {1}}, {{0, 0}, {1}}, {{0, 32}, {1}}, {{0}, {-1, 2}}, {{}, {1}}, {{1}, {}}}) {
        EXPECT_EQ(LoadTiffSamples(tiled, kOriginTopLeft, rows, columns, 4, &read), kBadParameters);
        EXPECT_EQ(read, nullptr);
    }
    // Strip 4 (rows 12-14) overwritten with bytes no LZW stream starts with.
    const std::string damaged = (dir / "damaged.tif").string();
    t.compression = COMPRESSION_LZW;
    gfltest::WriteTiff(damaged, t);
    {
        TIFF* tif = TIFFOpen(damaged.c_str(), "r+");
        ASSERT_NE(tif, nullptr);
        const uint8_t junk[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        // A raw write bypasses the LZW encoder and puts the bytes in the file as they are. The
        // const_cast is needed because libtiff takes a non-const buffer.
        ASSERT_GT(TIFFWriteRawStrip(tif, 4, const_cast<uint8_t*>(junk), sizeof junk), 0);
        TIFFClose(tif);
    }
    // Rows 11 and 15 lie in strips 3 and 5, on either side of the damaged one. The read must
    // succeed, which shows that strips without a chosen row do not matter.
    EXPECT_EQ(LoadTiffSamples(damaged, kOriginTopLeft, {0, 11, 15}, {1, 2}, 4, &read), kNoError);
    FreeBitmap(read);
    // The variable is reset so that the null check after the next call cannot meet the address of
    // the freed bitmap.
    read = nullptr;
    // Row 13 is in strip 4, so the read as a whole fails and no partly filled bitmap is returned.
    EXPECT_EQ(LoadTiffSamples(damaged, kOriginTopLeft, {0, 13}, {1, 2}, 4, &read), kFileRead);
    EXPECT_EQ(read, nullptr);
}


// Images of RGB LZW in 16-pixel tiles, one after another in a file: the main image (number 0) of
// 64 x 48, reduced images of 32 x 24 and 16 x 12 and a reduced mask (as GDAL writes overviews);
// pixel values tell the images apart.
uint8_t OverviewValue(uint32_t image, uint32_t x, uint32_t y, uint16_t s) {
    // The mask with 31 keeps the pattern below 32 while images are 60 apart: image 0 uses 0 to 31,
    // image 1 uses 60 to 91, image 2 uses 120 to 151. The ranges never meet, so one sample is
    // enough to tell the source.
    return static_cast<uint8_t>(image * 60 + ((x * 7 + y * 3 + s) & 31));
}

// One image to write. Number 0 is the full picture; a higher number marks a reduced image and sets
// its range of values. A mask is filled with 255, which OverviewValue does not give for the
// numbers used here.
struct Image {
    uint32_t number, width, height;
    uint16_t spp = 3;
    bool mask = false;
};
// The mask has the same size and sample count as the quarter image, so only its subfile type keeps
// it from being chosen.
const Image kMain{0, 64, 48}, kHalf{1, 32, 24}, kQuarter{2, 16, 12}, kMask{3, 16, 12, 3, true};

// Writes the images as successive directories of one file, replacing what was there. It returns
// void because the ASSERT macros need that; a failed one leaves this function only, and the
// calling test goes on.
void WriteImages(const std::string& path, const std::vector<Image>& images) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    for (const Image& image : images) {
        const uint32_t w = image.width, h = image.height, spp = image.spp;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        // Number 0 gets no subfile type, which by default means a full image.
        if (image.number > 0)
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE | (image.mask ? FILETYPE_MASK : 0));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spp == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        // One buffer is reused for each tile, with the samples of a pixel side by side: 16 * 16 *
        // 3 = 768 bytes for RGB.
        std::vector<uint8_t> tile(16 * 16 * spp);
        for (uint32_t ty = 0; ty < h; ty += 16)
            for (uint32_t tx = 0; tx < w; tx += 16) {
                for (uint32_t y = 0; y < 16; ++y)
                    for (uint32_t x = 0; x < 16; ++x)
                        for (uint16_t c = 0; c < spp; ++c)
                            tile[(y * 16 + x) * spp + c] =
                                image.mask ? 255 : OverviewValue(image.number, tx + x, ty + y, c);
                ASSERT_GT(TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0), 0);
            }
        ASSERT_TRUE(TIFFWriteDirectory(tif));
    }
    TIFFClose(tif);
}

// A file with overviews, its own or in FILE.ovr / FILE.OVR beside it (what `gdaladdo -ro` makes),
// gives the samples from the smallest overview that holds about as many pixels as were asked for
// (never its mask), each sample's centre scaled into it; the image itself may be tiled. The whole
// read still reads the first image.
TEST(TiffLoad, SampledReadTakesTheFilesOwnOverview) {
    struct Place {
        const char* name;
        const char* sidecar;  // "": the overviews in the file
    };
    for (const Place& layout : {Place{"in the file", ""}, Place{".ovr", ".ovr"}, Place{".OVR", ".OVR"}}) {
        SCOPED_TRACE(layout.name);
        // A fresh directory for each layout keeps the .ovr file of one turn from being found in
        // the next.
        vqtest::TempDir dir;
        const std::string path = (dir / "overviews.tif").string();
        if (*layout.sidecar) {
            WriteImages(path, {kMain});
            // The ending is added to the full name, giving overviews.tif.ovr. The main file then
            // has no overviews of its own.
            WriteImages(path + layout.sidecar, {kHalf, kQuarter, kMask});
        } else {
            WriteImages(path, {kMain, kHalf, kQuarter, kMask});
        }
        struct Case {
            std::vector<int32_t> rows, columns;
            uint32_t image, side;  // the overview expected, its width
        };
        // The first case asks for 16 x 12 samples, exactly the quarter image. The second asks for
        // only 3 rows, but its 20 columns exceed the quarter's 16, so the half image is expected:
        // 60 samples against 192 pixels would not decide that by number alone. In the third,
        // columns 0 and 1 both fall in overview column 0.
        const Case cases[] = {{{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45}, {3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43, 47, 51, 55, 59, 63}, 2, 16},
                              {{0, 10, 47}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 1, 32},
                              // as many columns as the overview has, two in one of its columns
                              {{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45}, {0, 1, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60}, 2, 16}};
        for (const Case& c : cases)
            for (const uint16_t origin : {kOriginTopLeft, kOriginBottomLeft}) {
                SCOPED_TRACE(std::to_string(c.columns.size()) + " columns, origin " + std::to_string(origin));
                GflBitmap* read = nullptr;
                ASSERT_EQ(LoadTiffSamples(path, origin, c.rows, c.columns, 4, &read), kNoError);
                const BitmapPtr picked(read);
                ASSERT_EQ(picked->Width, static_cast<int32_t>(c.columns.size()));
                ASSERT_EQ(picked->Height, static_cast<int32_t>(c.rows.size()));
                // The overview keeps the 64 to 48 proportion: a width of 16 gives 12 rows, 32
                // gives 24.
                const uint32_t oh = c.side * 48 / 64;
                for (size_t i = 0; i < c.rows.size(); ++i)
                    for (size_t j = 0; j < c.columns.size(); ++j) {
                        // The centre of column c is (2c + 1) / 2 of 64, so its overview column is
                        // (2c + 1) * side / 128, rounded down. Column 7 with side 16 gives 240 /
                        // 128 = 1; row 9 with 12 rows gives 228 / 96 = 2.
                        const uint32_t x = static_cast<uint32_t>((2 * c.columns[j] + 1) * c.side / 128);
                        uint32_t y = static_cast<uint32_t>((2 * c.rows[i] + 1) * oh / 96);
                        if (origin == kOriginBottomLeft) y = oh - 1 - y;  // Data rows count from the bottom
                        for (uint16_t s = 0; s < 3; ++s)
                            EXPECT_EQ(picked->Row(static_cast<int32_t>(i))[j * 3 + s], OverviewValue(c.image, x, y, s))
                                << "row " << c.rows[i] << ", column " << c.columns[j];
                    }
            }
        GflBitmap* whole = nullptr;
        ASSERT_EQ(LoadTiffBitmap(path, &whole, kOriginTopLeft), kNoError);
        const BitmapPtr all(whole);
        EXPECT_EQ(all->Width, 64);
        // Last pixel of the full image: (63 * 7 + 47 * 3) & 31 = 6, a value only image 0 can have.
        EXPECT_EQ(all->Row(47)[63 * 3], OverviewValue(0, 63, 47, 0));
    }
}

// Overviews beside the file that are not of its image are passed over, and the samples come from
// the image itself (never another picture): made for another size or another band count,
// damaged, not a TIFF, or named as GDAL never names them. An overview of the file's own is taken
// before one beside it.
TEST(TiffLoad, SampledReadPassesOverOverviewsBesideTheFileThatAreNotItsOwn) {
    // The same 16 x 12 request that took the quarter overview in the test above, so an overview
    // that was wrongly accepted would be used here.
    const std::vector<int32_t> rows{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45},
        columns{3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43, 47, 51, 55, 59, 63};
    // One kind of unsuitable neighbour file. The ending is added to the name without .tif, so the
    // default gives image.tif.ovr.
    struct Case {
        const char* name;
        std::vector<Image> sidecar;
        const char* ending = ".tif.ovr";
        bool damaged = false;  // its first tile's bytes overwritten
        bool text = false;     // not a TIFF at all
    };
    // Half of 64 x 48 is 32 x 24, so 32 x 20 belongs to another picture. The damaged case has the
    // right size and bands and fails only on decoding, so the read has to turn back to the image
    // after it has already chosen the overview. The last case makes image.ovr, with good overviews
    // under a name that must not be looked for.
    const Case cases[] = {{"another size", {{1, 32, 20}, {2, 16, 10}}},
                          {"another band count", {{1, 32, 24, 1}, {2, 16, 12, 1}}},
                          {"damaged", {kQuarter}, ".tif.ovr", true},
                          {"not a TIFF", {}, ".tif.ovr", false, true},
                          {"named FILE.ovr", {kHalf, kQuarter}, ".ovr"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so a neighbour file from an earlier one cannot stay
        // beside the image.
        vqtest::TempDir dir;
        const std::string path = (dir / "image.tif").string(), sidecar = (dir / "image").string() + c.ending;
        TiffSpec t;  // strips: the image's own sampled read
        t.width = 64;
        t.height = 48;
        t.spp = 3;
        t.photometric = PHOTOMETRIC_RGB;
        t.compression = COMPRESSION_LZW;
        t.value = [](uint32_t x, uint32_t y, uint16_t s) { return OverviewValue(0, x, y, s); };
        gfltest::WriteTiff(path, t);
        if (c.text) {
            std::FILE* f = std::fopen(sidecar.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs("II*\0 not overviews", f);
            std::fclose(f);
        } else {
            WriteImages(sidecar, c.sidecar);
        }
        if (c.damaged) {
            TIFF* tif = TIFFOpen(sidecar.c_str(), "r+");
            ASSERT_NE(tif, nullptr);
            const std::vector<uint8_t> junk(16, 0xFF);
            // The quarter image is a single tile, so overwriting tile 0 spoils its whole content
            // while its directory stays readable.
            ASSERT_GT(TIFFWriteRawTile(tif, 0, const_cast<uint8_t*>(junk.data()), 16), 0);
            TIFFClose(tif);
        }
        GflBitmap* read = nullptr;
        ASSERT_EQ(LoadTiffSamples(path, kOriginTopLeft, rows, columns, 4, &read), kNoError) << GetErrorString(kFileRead);
        const BitmapPtr picked(read);
        // Samples from the image itself are taken at the exact rows and columns, without scaling.
        // A value of 60 or more would come from the neighbour file.
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = 0; j < columns.size(); ++j)
                EXPECT_EQ(picked->Row(static_cast<int32_t>(i))[j * 3],
                          OverviewValue(0, static_cast<uint32_t>(columns[j]), static_cast<uint32_t>(rows[i]), 0))
                    << "row " << rows[i] << ", column " << columns[j];
    }
    // Both: the file's own overview wins.
    vqtest::TempDir dir;
    const std::string path = (dir / "both.tif").string();
    WriteImages(path, {kMain, kQuarter});
    // Same size as the file's own overview but numbered 1, so the two differ only in their values.
    WriteImages(path + ".ovr", {{1, 16, 12}});
    GflBitmap* read = nullptr;
    ASSERT_EQ(LoadTiffSamples(path, kOriginTopLeft, rows, columns, 4, &read), kNoError);
    const BitmapPtr picked(read);
    // Row 1 and column 3 both scale to 0, so the first sample is overview pixel (0, 0): 120 from
    // the file's own overview, 60 from the one beside it.
    EXPECT_EQ(picked->Row(0)[0], OverviewValue(2, 0, 0, 0));
}

}  // namespace
