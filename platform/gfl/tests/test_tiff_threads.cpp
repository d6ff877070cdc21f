// TIFF decoding on several threads and straight into pieces: the same bytes as one thread and
// as the whole bitmap cut afterwards.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <ostream>
#include <vector>

#include "gfl/gfl.h"
#include "helper_images.h"
#include "testing/test_support.h"

using namespace gfl;
using gfltest::TiffSpec;

namespace {

// Checks that the number of worker threads never shows in the result of TIFF reading and writing.
// On the reading side a load with one thread is the reference for loads with several, and for
// pieces, which must equal rectangles cut from that bitmap. On the writing side WriteScanlines
// makes the reference file with plain libtiff calls, and the library's output must match it byte
// for byte. The thread count is a setting shared by the whole process, so tests set it just before
// a call and put it back to 0 afterwards.
struct LayoutCase {
    const char* name;
    uint16_t bps, spp, photometric, compression, planar;
    uint32_t tile;
    uint32_t rowsPerStrip;
    uint16_t predictor = PREDICTOR_NONE;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Large enough (over a megabyte decoded) that the reader splits it between threads.
TiffSpec SpecOf(const LayoutCase& c) {
    TiffSpec t;
    // An odd width makes rows need padding (3609 bytes become 3612 for RGB). Neither side is a
    // multiple of the tile sizes used, so the last tiles are partly filled.
    t.width = 1203;
    t.height = 917;
    t.bps = c.bps;
    t.spp = c.spp;
    t.photometric = c.photometric;
    t.compression = c.compression;
    t.planar = c.planar;
    t.tile = c.tile;
    t.rowsPerStrip = c.rowsPerStrip;
    t.predictor = c.predictor;
    t.alpha = c.spp == 4;
    // The map is appended channel by channel, as TIFF stores it, with factors 3, 4 and 5: entry
    // 100 becomes red 44, green 144 and blue 244, each widened to 16 bits by 257.
    if (c.photometric == PHOTOMETRIC_PALETTE)
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < 256; ++i) t.colormap.push_back(static_cast<uint16_t>(((i * (s + 3)) % 256) * 257));
    // Largest sample value for the depth; the modulus below is one more, so values use the full
    // range.
    const unsigned top = c.bps == 16 ? 65535u : c.bps == 8 ? 255u : 1u;
    // The formula is called after this function has returned, so top is captured by copy. The x ^
    // y term breaks the regular slope, so blocks put in the wrong place do not match by chance.
    t.value = [top](uint32_t x, uint32_t y, uint16_t s) { return (x * 31u + y * 17u + s * 101u + (x ^ y)) % (top + 1); };
    return t;
}

BitmapPtr LoadWith(const std::string& path, int threads, uint16_t origin) {
    SetWorkerThreads(threads);
    GflBitmap* b = nullptr;
    // The code is kept and the thread setting put back before anything is checked, so a failed
    // load does not change later tests. EXPECT is used because ASSERT cannot leave a function that
    // returns a value; callers check the pointer instead.
    const int code = LoadTiffBitmap(path, &b, origin);
    SetWorkerThreads(0);
    EXPECT_EQ(code, kNoError);
    return BitmapPtr(b);
}

// Compares whole buffers, padding included, so two bitmaps with equal pixels but different fill
// bytes do not pass.
void ExpectSameBytes(const GflBitmap& a, const GflBitmap& b) {
    // The sizes are fatal checks because the comparison at the end reads a.DataSize() bytes from
    // both buffers.
    ASSERT_EQ(a.Width, b.Width);
    ASSERT_EQ(a.Height, b.Height);
    ASSERT_EQ(a.BytesPerLine, b.BytesPerLine);
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Origin, b.Origin);
    EXPECT_EQ(0, std::memcmp(a.Data, b.Data, a.DataSize()));
}

class ThreadedTiff : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ThreadedTiff, ThreadsAndPiecesGiveTheSameBytes) {
    vqtest::TempDir dir;
    const std::string path = (dir / "large.tif").string();
    gfltest::WriteTiff(path, SpecOf(GetParam()));

    for (uint16_t origin : {kOriginTopLeft, kOriginBottomLeft}) {
        // One reference for each origin, used for both the threaded loads and the pieces.
        BitmapPtr one = LoadWith(path, 1, origin);
        ASSERT_TRUE(one);
        for (int threads : {2, 3, 8}) {
            BitmapPtr many = LoadWith(path, threads, origin);
            ASSERT_TRUE(many);
            ExpectSameBytes(*one, *many);
        }
        // Pieces of 256 x 200 (the last column and row smaller), padded to 4 bytes with set bytes.
        for (int threads : {1, 4}) {
            SetWorkerThreads(threads);
            std::vector<BitmapPtr> pieces;
            PieceGrid grid;
            ASSERT_EQ(LoadTiffPieces(path, origin, 256, 200, 4, &pieces, &grid), kNoError);
            SetWorkerThreads(0);
            // 1203 / 256 and 917 / 200 both round up to 5; the last column is 179 pixels wide and
            // the last row 117 high.
            ASSERT_EQ(grid.across, 5);
            ASSERT_EQ(grid.down, 5);
            ASSERT_EQ(pieces.size(), 25u);
            for (int c = 0; c < grid.across; ++c)
                for (int r = 0; r < grid.down; ++r) {
                    // Pieces are listed column by column from the top of each column: column 1,
                    // row 2 is number 1 * 5 + 2 = 7.
                    const GflBitmap& p = *pieces[static_cast<size_t>(c * grid.down + r)];
                    // The rectangle counts rows as they lie in memory, so pieces of a bottom-left
                    // load start at the bottom of the picture. The minimum trims the last ones:
                    // 1203 - 1024 = 179.
                    const GflRect rect{c * 256, r * 200, std::min(256, one->Width - c * 256),
                                       std::min(200, one->Height - r * 200)};
                    BitmapPtr cut(AllocBitmap(one->Type, rect.w, rect.h, 4));
                    ASSERT_EQ(BitBlt(one.get(), rect, cut.get(), 0, 0), kNoError);
                    // AllocBitmap is not told the origin, and ExpectSameBytes compares it, so it
                    // is set by hand.
                    cut->Origin = origin;
                    ExpectSameBytes(*cut, p);
                }
        }
    }
}

// Strips of 7 rows divide the 917 exactly into 131, while strips of 16, 9, 32 and 11 leave a short
// last one. Strip cases have tile 0 and tiled cases have 0 rows to a strip.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ThreadedTiff,
    ::testing::Values(LayoutCase{"RgbLzwStrips", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, PLANARCONFIG_CONTIG, 0, 7},
                      LayoutCase{"RgbPackBitsOneRowStrips", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_PACKBITS,
                                 PLANARCONFIG_CONTIG, 0, 1},
                      LayoutCase{"RgbaTiles", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW, PLANARCONFIG_CONTIG, 64, 0},
                      LayoutCase{"RgbPlanes", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, PLANARCONFIG_SEPARATE, 0, 16},
                      LayoutCase{"Rgb16Tiles", 16, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, PLANARCONFIG_CONTIG, 128, 0},
                      LayoutCase{"Rgb16PlanesLzwTilesPredictor", 16, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW,
                                 PLANARCONFIG_SEPARATE, 64, 0, PREDICTOR_HORIZONTAL},
                      LayoutCase{"GreyWhiteLzw", 8, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_LZW, PLANARCONFIG_CONTIG, 0,
                                 9},
                      LayoutCase{"PaletteStrips", 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_LZW, PLANARCONFIG_CONTIG, 0,
                                 32},
                      LayoutCase{"BilevelStrips", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4,
                                 PLANARCONFIG_CONTIG, 0, 11}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// The pieces of one load share a mapping; each gives back its own part, and the others keep their
// pixels and stay writable.
TEST(ThreadedTiff, PiecesOfOneLoadAreFreedOneByOne) {
    vqtest::TempDir dir;
    const std::string path = (dir / "pieces.tif").string();
    gfltest::WriteTiff(path, SpecOf({"x", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, PLANARCONFIG_CONTIG, 0, 7}));
    BitmapPtr one = LoadWith(path, 1, kOriginTopLeft);
    ASSERT_TRUE(one);
    // The bitmap takes 3612 * 917 = 3312204 bytes, above the 2 MiB asked for.
    ASSERT_GE(one->DataSize(), size_t{2} << 20);  // large enough for the shared mapping
    std::vector<BitmapPtr> pieces;
    PieceGrid grid;
    ASSERT_EQ(LoadTiffPieces(path, kOriginTopLeft, 256, 200, 4, &pieces, &grid), kNoError);
    // Frees numbers 0, 2, up to 24. With 5 pieces to a column, the ones that stay are those whose
    // neighbours in the list are gone.
    for (size_t i = 0; i < pieces.size(); i += 2) pieces[i].reset();
    for (int c = 0; c < grid.across; ++c)
        for (int r = 0; r < grid.down; ++r) {
            const size_t i = static_cast<size_t>(c * grid.down + r);
            if (!pieces[i]) continue;
            GflBitmap& p = *pieces[i];
            BitmapPtr cut(AllocBitmap(one->Type, p.Width, p.Height, 4));
            ASSERT_EQ(BitBlt(one.get(), GflRect{c * 256, r * 200, p.Width, p.Height}, cut.get(), 0, 0), kNoError);
            ExpectSameBytes(*cut, p);
            // Overwrites the piece only after it was compared, padding included.
            std::memset(p.Data, 0x5A, p.DataSize());
        }
    // A separate pass after the writes: a piece whose memory overlapped another would have lost
    // its pattern, or changed the pixels of one not yet compared.
    for (size_t i = 1; i < pieces.size(); i += 2) {
        const GflBitmap& p = *pieces[i];
        EXPECT_TRUE(std::all_of(p.Data, p.Data + p.DataSize(), [](uint8_t v) { return v == 0x5A; })) << i;
    }
}

TEST(ThreadedTiff, BadPieceRequestsAreRefused) {
    vqtest::TempDir dir;
    const std::string path = (dir / "small.tif").string();
    gfltest::WriteTiff(path, SpecOf({"x", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, PLANARCONFIG_CONTIG, 0, 5}));
    std::vector<BitmapPtr> pieces;
    // A piece width of 0 is refused, and in the next call an origin that is not one of the two
    // known values.
    EXPECT_EQ(LoadTiffPieces(path, kOriginTopLeft, 0, 10, 4, &pieces), kBadParameters);
    EXPECT_EQ(LoadTiffPieces(path, 7, 64, 10, 4, &pieces), kBadParameters);
    EXPECT_EQ(LoadTiffPieces(path, kOriginTopLeft, 12, 10, 4, &pieces), kBadParameters);  // 1-bit: whole bytes
    // A refused request adds nothing to the list.
    EXPECT_TRUE(pieces.empty());
    // The arguments are valid here (64 is a multiple of 8), so the code reports the absent file.
    EXPECT_EQ(LoadTiffPieces((dir / "none.tif").string(), kOriginTopLeft, 64, 10, 4, &pieces), kFileOpen);
}

}  // namespace

namespace {

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, so
// callers check the reference for that before comparing.
std::string FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The file a scanline-by-scanline libtiff writer makes of the bitmap with the writer's tags.
void WriteScanlines(const std::string& path, const GflBitmap& b, uint16_t compression, uint32_t group3) {
    const bool bilevel = b.Type == BitmapType::Binary;
    const uint16_t spp = bilevel || b.Type == BitmapType::Grey ? 1 : b.Type == BitmapType::RGB ? 3 : 4;
    // Bytes of a row that go into the file, without the padding of the bitmap: 190 for 1517
    // bilevel pixels, 4551 for RGB.
    const size_t rowBytes = bilevel ? (static_cast<size_t>(b.Width) + 7) / 8 : static_cast<size_t>(b.Width) * spp;
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(b.Width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(b.Height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bilevel ? 1 : 8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // MINISWHITE has 1 as black while a Binary bitmap has ink as a clear bit, hence the inversion
    // in the row loop.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, bilevel ? PHOTOMETRIC_MINISWHITE : spp == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    if (spp == 4) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    // This tag belongs to the Group 3 codec, so it can be set only after the compression.
    if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, group3);
    // As many rows as fit in 256 KiB, at least 1 and at most the height: 262144 / 4551 gives 57
    // rows, while a row of 270000 bytes gives 0, raised to 1.
    const uint32_t rps = static_cast<uint32_t>(std::clamp<size_t>((size_t{256} << 10) / rowBytes, 1, static_cast<size_t>(b.Height)));
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, rps));
    std::vector<uint8_t> line(rowBytes);
    for (int32_t y = 0; y < b.Height; ++y) {
        // Scanlines go out from the top of the picture, so a bottom-left bitmap is read from its
        // last row.
        const uint8_t* src = b.Row(b.Origin == kOriginBottomLeft ? b.Height - 1 - y : y);
        // Whole bytes are inverted, so the 3 spare bits at the end of a 1517-pixel row are turned
        // over as well and the writer under test must give the same.
        for (size_t i = 0; i < rowBytes; ++i) line[i] = bilevel ? static_cast<uint8_t>(~src[i]) : src[i];
        ASSERT_GE(TIFFWriteScanline(t, line.data(), static_cast<uint32_t>(y), 0), 0);
    }
    TIFFClose(t);
}

// Names the same coding twice, as the library's enum and as libtiff's tag value, so both writers
// are set up alike. The group3 options matter only for Group 3.
struct WriteCase {
    const char* name;
    BitmapType type;
    TiffCompression compression;
    uint16_t libtiff;
    uint32_t group3;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ThreadedTiffWrite : public ::testing::TestWithParam<WriteCase> {};

// Several strips (a strip holds 256 KiB of rows); the last one short.
TEST_P(ThreadedTiffWrite, ThreadsWriteTheSameFileAsScanlines) {
    const WriteCase& c = GetParam();
    vqtest::TempDir dir;
    BitmapPtr b(AllocBitmap(c.type, 1517, 1033, 4));
    ASSERT_TRUE(b);
    // Bottom-left order, so a writer that forgets to turn the rows gives a different file.
    b->Origin = kOriginBottomLeft;
    // Bands of 50 solid rows alternate with 100 rows of changing bytes, so strips compress to very
    // different lengths. The padding is filled too; it must not reach the file.
    for (int32_t y = 0; y < b->Height; ++y)
        for (int32_t i = 0; i < b->BytesPerLine; ++i)
            b->Row(y)[i] = static_cast<uint8_t>((y / 50) % 3 == 0 ? 0xFF : (i * 7 + y * 13 + (i ^ y)) % 251);
    const std::string reference = (dir / "reference.tif").string();
    WriteScanlines(reference, *b, c.libtiff, c.group3);
    const std::string expected = FileBytes(reference);
    ASSERT_FALSE(expected.empty());

    GflSaveParams params;
    GetDefaultSaveParams(&params);
    params.FormatIndex = GetFormatIndexByName("tiff");
    params.Compression = c.compression;
    for (int threads : {1, 2, 5}) {
        SetWorkerThreads(threads);
        const std::string whole = (dir / ("whole" + std::to_string(threads) + ".tif")).string();
        EXPECT_EQ(SaveBitmap(whole, b.get(), params), kNoError);
        // Rows handed over by the caller, as a tiled raster gives them.
        const std::string rows = (dir / ("rows" + std::to_string(threads) + ".tif")).string();
        const size_t rowBytes = c.type == BitmapType::Binary ? (1517 + 7) / 8 : 1517u * b->BytesPerPixel;
        // The callback fills n rows starting at picture row y0, counted from the top, each stride
        // bytes apart, and returns true to go on.
        EXPECT_EQ(SaveTiffRows(rows, c.type, b->Width, b->Height, params,
                               [&](int32_t y0, int32_t n, uint8_t* band, size_t stride) {
                                   for (int32_t i = 0; i < n; ++i)
                                       std::memcpy(band + static_cast<size_t>(i) * stride,
                                                   b->Row(b->Height - 1 - (y0 + i)), rowBytes);
                                   return true;
                               }),
                  kNoError);
        SetWorkerThreads(0);
        // Compared as a boolean, so a mismatch does not print the whole files.
        EXPECT_TRUE(FileBytes(whole) == expected) << threads << " threads";
        EXPECT_TRUE(FileBytes(rows) == expected) << threads << " threads";
    }
}

// By the 256 KiB rule RGB has 57 rows to a strip and a last strip of 7. RGBA (43) and grey (172)
// end in a strip of one row, and the bilevel images fit in one strip.
INSTANTIATE_TEST_SUITE_P(
    Codings, ThreadedTiffWrite,
    ::testing::Values(WriteCase{"RgbLzw", BitmapType::RGB, TiffCompression::LZW, COMPRESSION_LZW, 0},
                      WriteCase{"RgbPackBits", BitmapType::RGB, TiffCompression::PackBits, COMPRESSION_PACKBITS, 0},
                      WriteCase{"RgbaLzw", BitmapType::RGBA, TiffCompression::LZW, COMPRESSION_LZW, 0},
                      WriteCase{"GreyNone", BitmapType::Grey, TiffCompression::None, COMPRESSION_NONE, 0},
                      WriteCase{"BilevelG4", BitmapType::Binary, TiffCompression::FaxG4, COMPRESSION_CCITTFAX4, 0},
                      WriteCase{"BilevelG3TwoD", BitmapType::Binary, TiffCompression::FaxG3_2D, COMPRESSION_CCITTFAX3,
                                GROUP3OPT_2DENCODING}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// Strip layouts at the edges of the split: rows wider than a strip (a row a strip), fewer strips
// than threads, one strip, a last strip of one row, more strips than a worker's encoder holds
// before it is made afresh; strips that compress badly leave libtiff in several pieces.
TEST(ThreadedTiffWrite, EdgeStripLayoutsWriteTheSameFileAsScanlines) {
    struct Shape {
        const char* name;
        int32_t width, height;
        bool plain;  // long runs, quick to code; else noise
    };
    // RGB rows against 262144 bytes: 90000 pixels exceed a strip; 2000 give 43 rows, so 50 make
    // two strips; 1000 give 87, so 175 leave one row over. 43691 pixels take 131073 bytes, just
    // too many for two rows to fit, which gives 160 strips.
    const Shape shapes[] = {{"row wider than a strip", 90000, 5, false},
                            {"two strips", 2000, 50, false},
                            {"one strip", 7, 3, false},
                            {"last strip of one row", 1000, 175, false},
                            {"a row a strip, 160 strips", 43691, 160, true}};
    const std::pair<TiffCompression, uint16_t> codings[] = {{TiffCompression::LZW, COMPRESSION_LZW},
                                                            {TiffCompression::PackBits, COMPRESSION_PACKBITS}};
    vqtest::TempDir dir;
    for (const Shape& shape : shapes) {
        BitmapPtr b(AllocBitmap(BitmapType::RGB, shape.width, shape.height, 4));
        ASSERT_TRUE(b);
        b->Origin = kOriginBottomLeft;
        for (int32_t y = 0; y < b->Height; ++y)
            for (int32_t i = 0; i < b->BytesPerLine; ++i)
                b->Row(y)[i] = shape.plain ? static_cast<uint8_t>(i / 512 + y)
                                           : static_cast<uint8_t>((i * 7919u + static_cast<uint32_t>(y) * 104729u) >> 3);
        for (const auto& [compression, libtiff] : codings) {
            SCOPED_TRACE(std::string(shape.name) + (libtiff == COMPRESSION_LZW ? ", LZW" : ", PackBits"));
            const std::string reference = (dir / "reference.tif").string();
            WriteScanlines(reference, *b, libtiff, 0);
            const std::string expected = FileBytes(reference);
            ASSERT_FALSE(expected.empty());
            GflSaveParams params;
            GetDefaultSaveParams(&params);
            params.FormatIndex = GetFormatIndexByName("tiff");
            params.Compression = compression;
            for (int threads : {1, 2, 8}) {  // 2: a worker codes over half the strips
                SetWorkerThreads(threads);
                // Each thread count writes over the same file, so a save must fully replace the
                // longer or shorter one before it.
                const std::string out = (dir / "out.tif").string();
                EXPECT_EQ(SaveBitmap(out, b.get(), params), kNoError);
                SetWorkerThreads(0);
                EXPECT_TRUE(FileBytes(out) == expected) << threads << " threads";
            }
        }
    }
}

TEST(ThreadedTiffWrite, FailingRowsFailTheWriteAndKeepTheTarget) {
    vqtest::TempDir dir;
    // An existing file with known content; the second thread count relies on the first having left
    // it as it was.
    const std::string target = (dir / "kept.tif").string();
    { std::ofstream(target) << "old"; }
    GflSaveParams params;
    GetDefaultSaveParams(&params);
    params.FormatIndex = GetFormatIndexByName("tiff");
    params.Compression = TiffCompression::LZW;
    for (int threads : {1, 4}) {
        SetWorkerThreads(threads);
        // Bands that start at row 400 or later report failure, so the write breaks off after
        // earlier rows were already accepted.
        EXPECT_EQ(SaveTiffRows(target, BitmapType::RGB, 2000, 900, params,
                               [](int32_t y0, int32_t n, uint8_t* band, size_t stride) {
                                   std::memset(band, 0x40, stride * static_cast<size_t>(n));
                                   return y0 < 400;
                               }),
                  kFileWrite);
        SetWorkerThreads(0);
        // The old content must survive, so unfinished output may not appear under the target name.
        EXPECT_EQ(FileBytes(target), "old");
    }
    params.FormatIndex = GetFormatIndexByName("png");
    // The size and the callback are fine here, so the refusal comes from the format index, which
    // must be that of TIFF.
    EXPECT_EQ(SaveTiffRows(target, BitmapType::RGB, 20, 9, params, [](int32_t, int32_t, uint8_t*, size_t) { return true; }),
              kBadFormatIndex);
}

}  // namespace
