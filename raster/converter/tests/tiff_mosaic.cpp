// TIFF mosaic: blocks of strip TIFFs and files of tiled ones, their sizes, names and pixels at
// every depth, the blocks' GEO files and the failures' messages.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "raster/converter/converter_ops.h"
#include "raster/tests/helper_answers.h"
#include "win/msgbox.h"
#include "testing/test_support.h"
#include "raster/converter/tiff_mosaic.h"
#include "vcl/sys_error.h"
#include "vcl/vcl.h"

namespace fs = std::filesystem;

namespace {

using Boxes = vqtest::RecordedBoxes;

// One test image described in full: WriteSource turns it into a file, and ExpectedPieces and
// ExpectPiece work out from the same values what the cut must give, so no expected pixels are
// stored anywhere. The last three fields have defaults, so a table row names them only when it
// needs them; 0 for predictor or fillOrder leaves that tag unset.
struct Source {
    const char* name;
    uint32_t width, height;
    uint16_t bps, spp, photometric, compression, planar;
    // Choosing tiles also changes the piece size and the naming scheme that ExpectedPieces uses.
    uint32_t tile;  // tile side; 0: strips
    // Read only when tile is 0; the tiled rows of the tables pass 0 here.
    uint32_t rowsPerStrip;
    const char* mode = "w";  // "wb": big-endian
    uint16_t predictor = 0;
    uint16_t fillOrder = 0;
};
// googletest finds this by argument lookup and prints the name for a failed parameter instead of a
// dump of the struct's bytes.
void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }

// Byte i of image row y in plane s.
uint8_t Pattern(uint32_t y, uint64_t i, uint32_t s) {
    // The sum wraps modulo 256. i * 7 alone repeats after 256 bytes, so (i >> 8) * 5 is added: in
    // row 0 of plane 0, byte 0 is 0 and byte 256 is 1792 + 5, which wraps to 5. In the same way y
    // >> 4 sets row 256 apart from row 0 by 16, and s * 101 keeps the planes apart. A piece cut
    // 256 bytes or 256 rows off therefore does not match.
    return static_cast<uint8_t>(i * 7 + y * 13 + (i >> 8) * 5 + s * 101 + (y >> 4));
}

// Number of separately stored planes. With interleaved samples there is one, and the sample index
// passed to libtiff stays 0.
uint32_t Planes(const Source& f) { return f.planar == PLANARCONFIG_SEPARATE ? f.spp : 1; }
// Bits one pixel takes within a single plane: 8-bit RGB gives 24 when interleaved and 8 when the
// planes are separate. The row widths and byte offsets below are derived from it.
uint64_t PixelBits(const Source& f) { return f.planar == PLANARCONFIG_SEPARATE ? f.bps : uint64_t{f.bps} * f.spp; }

// Returns void because the ASSERT macros need that. A failed ASSERT leaves only this function, and
// the calling test goes on.
void WriteSource(const fs::path& path, const Source& f) {
    TIFF* t = TIFFOpen(path.c_str(), f.mode);
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, f.bps);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, f.spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, f.photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, f.compression);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, f.planar);
    // The predictor tag belongs to the codec, so libtiff knows it only once the compression has
    // been set; this line has to stay below that one.
    if (f.predictor) TIFFSetField(t, TIFFTAG_PREDICTOR, f.predictor);
    if (f.fillOrder) TIFFSetField(t, TIFFTAG_FILLORDER, f.fillOrder);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 400.0);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 400.0);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // RGB photometric accounts for three samples, so the fourth must be declared as an extra one;
    // a two-sample grey image has one extra sample likewise.
    if (f.spp == 4 || f.spp == 2) {
        const uint16_t alpha[] = {EXTRASAMPLE_ASSOCALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, alpha);
    }
    std::vector<uint16_t> map;
    if (f.photometric == PHOTOMETRIC_PALETTE) {
        // A palette has one entry for each possible pixel value, 256 at 8 bits. The vector holds
        // the red, green and blue tables one after another, 768 values, and libtiff is given a
        // pointer to the start of each.
        const size_t n = size_t{1} << f.bps;
        for (size_t i = 0; i < 3 * n; ++i) map.push_back(static_cast<uint16_t>(i * 997));
        TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
    }
    // Rounded up to whole bytes: 8229 pixels of 1 bit need 1029 bytes, the last one with 5 used
    // bits.
    const uint64_t rowBytes = (PixelBits(f) * f.width + 7) / 8;
    if (f.tile == 0) {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, f.rowsPerStrip);
        std::vector<uint8_t> row(rowBytes);
        // Planes are the outer loop because compressed scanlines have to be written in order
        // within a plane.
        for (uint32_t s = 0; s < Planes(f); ++s)
            for (uint32_t y = 0; y < f.height; ++y) {
                // The row is refilled before every write, since libtiff may change the caller's
                // buffer while encoding, for example when it swaps bytes for a big-endian file.
                for (uint64_t i = 0; i < rowBytes; ++i) row[i] = Pattern(y, i, s);
                ASSERT_GE(TIFFWriteScanline(t, row.data(), y, static_cast<uint16_t>(s)), 0);
            }
    } else {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, f.tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, f.tile);
        // Asked only after the tile size tags are set, as libtiff computes it from them. It is the
        // full tile's row, also for tiles that reach past the image edge.
        const uint64_t tileRow = static_cast<uint64_t>(TIFFTileRowSize64(t));
        std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize64(t)));
        for (uint32_t s = 0; s < Planes(f); ++s)
            for (uint32_t ty = 0; ty < f.height; ty += f.tile)
                for (uint32_t tx = 0; tx < f.width; tx += f.tile) {
                    // Clears what the previous tile left, so the padding beyond the right and
                    // bottom edges is zero and not old pixels.
                    std::fill(tile.begin(), tile.end(), 0);
                    // Byte offset of the tile's left edge in the image row. The division is exact
                    // because TIFF tile sides are multiples of 16: column 512 at 1 bit is byte 64.
                    const uint64_t first = tx * PixelBits(f) / 8;
                    // Both loops stop at the image edge. With 600 pixels of 1 bit, 75 bytes a row,
                    // the tile starting at byte 64 takes 11 pattern bytes and keeps 21 zero ones.
                    for (uint32_t r = 0; r < f.tile && ty + r < f.height; ++r)
                        for (uint64_t b = 0; b < tileRow && first + b < rowBytes; ++b)
                            tile[r * tileRow + b] = Pattern(ty + r, first + b, s);
                    ASSERT_GE(TIFFWriteTile(t, tile.data(), tx, ty, 0, static_cast<uint16_t>(s)), 0);
                }
    }
    // Closing writes the directory; until then the file cannot be read as a TIFF.
    TIFFClose(t);
}

// The piece holds exactly the source's pixels of (x0, y0, w, h), with the source's layout.
void ExpectPiece(const fs::path& piece, const Source& f, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
    // Puts the piece's name on each failure below, as one test checks many pieces.
    SCOPED_TRACE(piece.filename().string());
    TIFF* t = TIFFOpen(piece.c_str(), "r");
    ASSERT_NE(t, nullptr);
    // The ASSERTs below can return early, and the guard closes the file then too.
    std::unique_ptr<TIFF, void (*)(TIFF*)> guard(t, TIFFClose);
    uint32_t pw = 0, ph = 0;
    uint16_t bps = 0, spp = 0, photometric = 0, compression = 0, planar = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &pw);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &ph);
    // The Defaulted calls give the standard's default when a piece leaves the tag out, so a
    // missing tag that means the same still passes.
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    // The size is asserted, not just expected, because the loops below index the buffer by w and
    // h.
    ASSERT_EQ(pw, w);
    ASSERT_EQ(ph, h);
    EXPECT_EQ(bps, f.bps);
    EXPECT_EQ(spp, f.spp);
    EXPECT_EQ(photometric, f.photometric);
    EXPECT_EQ(compression, f.compression);
    EXPECT_EQ(planar, f.planar);
    EXPECT_EQ(TIFFIsTiled(t) != 0, f.tile != 0);

    // A row is compared as whole bytes plus leftover bits. For the 37-pixel block at 1 bit that is
    // 4 bytes and 5 bits; at 4 bits a pixel it is 148 bits, so 18 bytes and 4 bits.
    const uint64_t bits = PixelBits(f) * w;
    const uint64_t whole = bits / 8;
    const unsigned rest = bits % 8;
    // Where the piece begins in the source row, so the pattern can be recomputed from source
    // coordinates: column 8192 at 1 bit is byte 1024.
    const uint64_t first = x0 * PixelBits(f) / 8;
    std::vector<uint8_t> buf(static_cast<size_t>(f.tile ? TIFFTileSize64(t) : TIFFScanlineSize64(t)));
    // A tile is read whole and row k lies k strides into it. Scanlines are read one at a time into
    // the start of the buffer, hence the stride of 0.
    const uint64_t stride = f.tile ? static_cast<uint64_t>(TIFFTileRowSize64(t)) : 0;
    int mismatches = 0;
    for (uint32_t s = 0; s < Planes(f); ++s) {
        if (f.tile) {
            // One tile at (0, 0) has to hold the whole piece, since each tile of the source
            // becomes a file of its own.
            ASSERT_GE(TIFFReadTile(t, buf.data(), 0, 0, 0, static_cast<uint16_t>(s)), 0);
        }
        for (uint32_t k = 0; k < h; ++k) {
            if (!f.tile) {
                ASSERT_GE(TIFFReadScanline(t, buf.data(), k, static_cast<uint16_t>(s)), 0);
            }
            const uint8_t* row = buf.data() + k * stride;
            // The increment sits inside the condition, so every wrong byte is counted but only the
            // first three are reported. The check after the loops fails on the total.
            for (uint64_t b = 0; b < whole; ++b)
                if (row[b] != Pattern(y0 + k, first + b, s) && ++mismatches <= 3)
                    ADD_FAILURE() << "plane " << s << " row " << k << " byte " << b;
            // Keeps the leading bits only: rest = 5 gives 0xFF00 >> 5 = 0x07F8, cut to 0xF8. The
            // bits after them are padding and may hold anything. With rest = 0 the next condition
            // skips the byte, which may lie past the end of the row.
            const uint8_t mask = static_cast<uint8_t>(0xFF00 >> rest);
            if (rest && ((row[whole] ^ Pattern(y0 + k, first + whole, s)) & mask) && ++mismatches <= 3)
                ADD_FAILURE() << "plane " << s << " row " << k << " last bits";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Lists subfolders as well as files. Comparing the whole set catches surplus files as well as
// missing ones.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Position and size are in source pixels, counted from the upper-left corner.
struct Piece {
    std::string name;
    uint32_t x, y, w, h;
};

// Pieces a source should give: blocks of 8192 or the source's tiles, edges of their real size.
std::vector<Piece> ExpectedPieces(const std::string& base, const Source& f) {
    const uint32_t side = f.tile ? f.tile : 8192;
    std::vector<Piece> pieces;
    for (uint32_t y = 0, row = 0; y < f.height; y += side, ++row)
        for (uint32_t x = 0, col = 0; x < f.width; x += side, ++col) {
            // The two schemes order their numbers differently: tile files name the column first,
            // block files the row first. So base_t3_t2 is column 3, row 2, while base_1_2 is row
            // 1, column 2.
            const std::string name = f.tile ? base + "_t" + std::to_string(col) + "_t" + std::to_string(row)
                                            : base + "_" + std::to_string(row) + "_" + std::to_string(col);
            // The minimum trims the last column and row. For 1000 x 600 with tiles of 256, the
            // tile at (768, 512) is 232 x 88.
            pieces.push_back({name + ".tif", x, y, std::min(side, f.width - x), std::min(side, f.height - y)});
        }
    return pieces;
}

// Cuts f and checks the return code, the silence on success, the exact list of files and then each
// piece's pixels. The out folder must exist and be empty, and the source must have no
// georeference, because any further file, a GEO included, breaks the list.
void CutAndCheck(const Source& f, const fs::path& source, const fs::path& out) {
    // Read before the cut so that the last check can compare the source byte for byte.
    const std::string before = vqtest::ReadFile(source);
    Boxes boxes;
    ASSERT_EQ(CutTiffMosaic(source.string(), out.string(), ConverterReadOptions{}), 0) << boxes.Texts();
    EXPECT_TRUE(boxes.calls.empty()) << boxes.Texts();
    const auto pieces = ExpectedPieces(MosaicBaseName(source.string()), f);
    std::set<std::string> names;
    for (const Piece& p : pieces) names.insert(p.name);
    EXPECT_EQ(FilesIn(out), names);
    for (const Piece& p : pieces) ExpectPiece(out / p.name, f, p.x, p.y, p.w, p.h);
    EXPECT_EQ(vqtest::ReadFile(source), before) << "the source must stay as it was";
}

// Every depth and sample layout, in strips (two block columns, the second of 37 pixels) and in
// tiles (edge tiles narrower and shorter than the tile).
class MosaicLayouts : public ::testing::TestWithParam<Source> {};

TEST_P(MosaicLayouts, PiecesHoldTheSourceRegion) {
    const Source& f = GetParam();
    vqtest::TempDir dir;
    // The pieces go to a subfolder so that the source itself does not appear in FilesIn.
    fs::create_directory(dir / "out");
    const fs::path source = dir / "ark.tif";
    WriteSource(source, f);
    CutAndCheck(f, source, dir / "out");
}

constexpr uint16_t kContig = PLANARCONFIG_CONTIG;
constexpr uint16_t kSeparate = PLANARCONFIG_SEPARATE;

// Strips are 8192 + 37 pixels wide, just enough to force a second column that does not end on a
// byte at 1 or 4 bits, and a few rows high to keep the files small. Strip heights often do not
// divide the image height, as with 5 rows in strips of 2, 2 and 1. The name becomes part of the
// test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Depths, MosaicLayouts,
    ::testing::Values(
        Source{"Strip1Bit", 8229, 5, 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, kContig, 0, 2},
        Source{"Strip1BitG4", 8229, 6, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, kContig, 0, 6},
        Source{"Strip4BitGrey", 8229, 4, 4, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, kContig, 0, 3},
        Source{"Strip8BitGrey", 8229, 5, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, kContig, 0, 4},
        Source{"Strip8BitPalette", 8229, 3, 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, kContig, 0, 1},
        Source{"Strip8BitRgb", 8229, 4, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, kContig, 0, 3},
        Source{"Strip8BitRgbSeparate", 8229, 4, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, kSeparate, 0, 3},
        Source{"Strip16BitGrey", 8229, 3, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, kContig, 0, 2},
        Source{"Strip16BitRgba", 8229, 3, 16, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW, kContig, 0, 1},
        Source{"Tiled1Bit", 600, 300, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, kContig, 256, 0},
        Source{"Tiled8BitGrey", 1000, 600, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, kContig, 256, 0},
        Source{"Tiled8BitRgb", 300, 200, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, kContig, 128, 0},
        Source{"Tiled8BitRgbSeparate", 300, 200, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, kSeparate, 128, 0},
        Source{"Tiled16BitRgba", 200, 100, 16, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW, kContig, 64, 0},
        // Tiles are copied as stored: the pieces keep the byte order, predictor and bit order.
        Source{"Tiled16BitBigEndianPredictor", 300, 200, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, kContig, 128,
               0, "wb", PREDICTOR_HORIZONTAL},
        Source{"Tiled8BitRgbSeparatePredictor", 300, 200, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, kSeparate,
               128, 0, "w", PREDICTOR_HORIZONTAL},
        Source{"Tiled1BitLsbFirst", 600, 300, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, kContig, 256, 0, "w", 0,
               FILLORDER_LSB2MSB},
        Source{"Strip16BitBigEndian", 8229, 3, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, kContig, 0, 2, "wb",
               PREDICTOR_HORIZONTAL}),
    [](const ::testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });

// The shared 20000 x 10000 1-bit source of the block tests.
class MosaicBlocks : public ::testing::Test {
protected:
    // Uncompressed this is 2500 bytes a row, 25 MB in all, so it is written once for the suite.
    static constexpr Source kLarge{"Large",          20000,   10000, 1, 1, PHOTOMETRIC_MINISWHITE,
                                   COMPRESSION_NONE, kContig, 0,     64};
    static void SetUpTestSuite() {
        dir_ = new vqtest::TempDir;
        WriteSource(*dir_ / "ark.tif", kLarge);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Tests that need a file beside the source copy it to a folder of their own first; a world
    // file or GEO left here would change the results of the other tests.
    static fs::path SourcePath() { return *dir_ / "ark.tif"; }
    static vqtest::TempDir* dir_;
};
vqtest::TempDir* MosaicBlocks::dir_ = nullptr;

TEST_F(MosaicBlocks, BlocksOfALargeStripTiff) {
    vqtest::TempDir out;
    CutAndCheck(kLarge, SourcePath(), out.path());
    // Block rows of 8192 and 1808 lines, block columns of 8192, 8192 and 3616 pixels.
    const auto pieces = ExpectedPieces("ark", kLarge);
    // Asserted first, because front() and back() need a list that is not empty.
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces.front().name, "ark_0_0.tif");
    EXPECT_EQ(pieces.back().name, "ark_1_2.tif");
    EXPECT_EQ(pieces.back().w, 3616u);
    EXPECT_EQ(pieces.back().h, 1808u);
}

TEST(TiffMosaic, ExactBlockGivesOneBlock) {
    // Width and height equal one block side, so the cut has to stop there and not add an empty
    // second row or column.
    const Source f{"Exact", 8192, 8192, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_PACKBITS, kContig, 0, 8192};
    vqtest::TempDir dir;
    fs::create_directory(dir / "out");
    WriteSource(dir / "ark1.tif", f);
    CutAndCheck(f, dir / "ark1.tif", dir / "out");
    EXPECT_EQ(FilesIn(dir / "out"), std::set<std::string>{"ark1_0_0.tif"});
}

TEST(TiffMosaic, TilesOfATiledTiff) {
    const Source f{"Tiled", 1000, 600, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, kContig, 256, 0};
    vqtest::TempDir dir;
    fs::create_directory(dir / "out");
    // The name has two dots: only the last extension is dropped, and the pieces start with a.b.
    WriteSource(dir / "a.b.tif", f);
    Boxes boxes;
    ASSERT_EQ(CutTiffMosaic((dir / "a.b.tif").string(), (dir / "out").string(), {}), 0) << boxes.Texts();
    std::set<std::string> expected;
    // 1000 / 256 rounds up to 4 columns and 600 / 256 to 3 rows. The names are spelled out here
    // without ExpectedPieces, as a check on that helper too.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row)
            expected.insert("a.b_t" + std::to_string(col) + "_t" + std::to_string(row) + ".tif");
    EXPECT_EQ(FilesIn(dir / "out"), expected);
    // The edge tiles cover the image and no more.
    ExpectPiece(dir / "out" / "a.b_t3_t2.tif", f, 768, 512, 232, 88);
    // Tiles on one edge only are trimmed in that direction alone: this one is narrow but of full
    // height, the next one full width but short.
    ExpectPiece(dir / "out" / "a.b_t3_t0.tif", f, 768, 0, 232, 256);
    ExpectPiece(dir / "out" / "a.b_t0_t2.tif", f, 0, 512, 256, 88);
}

// GEO text of a block file as four numbers.
std::vector<double> GeoNumbers(const fs::path& p) {
    std::string text = vqtest::ReadFile(p);
    // The file uses the system's decimal separator while the stream reads a point. Left as a
    // comma, 2638,4 would be read as 2638 and the reading would stop there.
    std::replace(text.begin(), text.end(), vcl::DecimalSeparator(), '.');
    std::istringstream in(text);
    std::vector<double> v;
    // Stops at the first thing that is not a number, so callers check the count before they use
    // the values. A turned block gives eight numbers instead of four.
    for (double d; in >> d;) v.push_back(d);
    return v;
}

// The corners are lower-left (x1, y1), then upper-right (x2, y2).
void ExpectGeo(const fs::path& p, double x1, double y1, double x2, double y2) {
    SCOPED_TRACE(p.filename().string());
    const auto v = GeoNumbers(p);
    ASSERT_EQ(v.size(), 4u) << vqtest::ReadFile(p);
    EXPECT_NEAR(v[0], x1, 1e-6);
    EXPECT_NEAR(v[1], y1, 1e-6);
    EXPECT_NEAR(v[2], x2, 1e-6);
    EXPECT_NEAR(v[3], y2, 1e-6);
}

TEST(TiffMosaic, BlockCornersInTheWorld) {
    // 0.1 per pixel, lower-left corner (1000, 2000) of a 20000 x 10000 raster.
    const GEOREF_ g{1000.0, 2000.0, 2000.0, 1000.0, 0.0, 0.0};
    double x = 0, y = 0;
    // The row, counted from the bottom, comes before the column: x = 1000 + 0.1 * 16384 = 2638.4
    // and y = 2000 + 0.1 * 1808 = 2180.8.
    BlockPointToWorld(g, 20000, 10000, 1808, 16384, x, y);
    EXPECT_NEAR(x, 2638.4, 1e-9);
    EXPECT_NEAR(y, 2180.8, 1e-9);

    vqtest::TempDir dir;
    Boxes boxes;
    // The bottom-right block: columns 16384..20000, rows 0..1808 from the bottom.
    ASSERT_TRUE(WriteBlockGeoFile("/data/ark.tif", dir.path().string(), 2, 1, 20000, 10000, 8192, 8192, g));
    // The call takes column 2, row 1, but the file name puts the row first. x runs from 2638.4 to
    // 1000 + 0.1 * 20000 = 3000, y from 2000 to 2180.8.
    ExpectGeo(dir / "ark_1_2.geo", 2638.4, 2000.0, 3000.0, 2180.8);
    ASSERT_TRUE(WriteBlockGeoFile("/data/ark.tif", dir.path().string(), 0, 0, 20000, 10000, 8192, 8192, g));
    // Block row 0 is the top one, so counted from the bottom it covers rows 1808 to 10000: y from
    // 2180.8 to 3000, x from 1000 to 1000 + 819.2.
    ExpectGeo(dir / "ark_0_0.geo", 1000.0, 2180.8, 1819.2, 3000.0);
    EXPECT_TRUE(boxes.calls.empty()) << boxes.Texts();

    // A folder that cannot take the file: the GEO message, false.
    EXPECT_FALSE(WriteBlockGeoFile("/data/ark.tif", (dir / "missing").string(), 0, 0, 20000, 10000, 8192, 8192, g));
    ASSERT_EQ(boxes.calls.size(), 1u);
    // rfind with position 0 looks only at the start, so a result of 0 means the text begins with
    // this phrase; the cause after it is left open.
    EXPECT_EQ(boxes.calls[0].text.rfind("Nastapił wyjątek przy zapisie do GEO, ERROR: ", 0), 0u);
    // GEO failures carry another caption than the failures of the cut itself, which
    // FailuresShowTheirMessage checks.
    EXPECT_EQ(boxes.calls[0].caption, "VADuravo");
}

TEST_F(MosaicBlocks, BlocksGetGeoFilesWhenTheGeoreferenceIsKnown) {
    vqtest::TempDir dir;
    fs::copy_file(SourcePath(), dir / "ark.tif");
    // Centre of the upper-left pixel (1000.05, 2999.95), 0.1 per pixel.
    vqtest::WriteFile(dir / "ark.tfw", "0.1\r\n0\r\n0\r\n-0.1\r\n1000.05\r\n2999.95\r\n");
    fs::create_directory(dir / "out");
    Boxes boxes;
    ASSERT_EQ(CutTiffMosaic((dir / "ark.tif").string(), (dir / "out").string(), {}), 0) << boxes.Texts();
    const auto files = FilesIn(dir / "out");
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& n) { return n.ends_with(".geo"); }), 6);
    // The world file describes the same placement as BlockCornersInTheWorld, hence the same
    // numbers: half a pixel, 0.05, from the centre (1000.05, 2999.95) leads to the corner (1000,
    // 3000), and 10000 rows of 0.1 below it lies y = 2000.
    ExpectGeo(dir / "out" / "ark_1_2.geo", 2638.4, 2000.0, 3000.0, 2180.8);
    ExpectGeo(dir / "out" / "ark_0_0.geo", 1000.0, 2180.8, 1819.2, 3000.0);
}

// A source turned by 30 degrees: each block's GEO names the four world corners of its own pixels
// (lower-left, upper-left, upper-right, lower-right), where the source's turn puts them.
TEST(TiffMosaic, BlocksOfATurnedSourceLieOnTheirPixels) {
    const double a = 30 * 3.141592653589793 / 180;
    // 0.1 per pixel, lower-left corner (1000, 2000) of a 20000 x 10000 raster.
    const GEOREF_ g{1000.0, 2000.0, 2000.0, 1000.0, 30.0, 30.0};
    // Scales a pixel position by 0.1 and turns it counter-clockwise about the raster's lower-left
    // corner. The block corner (20000, 0) lands at about (2732.05, 3000).
    const auto world = [&](double px, double py) {
        return std::pair{1000 + 0.1 * px * std::cos(a) - 0.1 * py * std::sin(a),
                         2000 + 0.1 * px * std::sin(a) + 0.1 * py * std::cos(a)};
    };
    struct Block {
        uint32_t column, row;
        double px1, py1, px2, py2;  // pixel columns and rows from the bottom
    };
    // The rows are turned over from the top-based block index: block row 1 is the lowest 1808
    // rows, block row 0 the 8192 above them.
    const Block blocks[] = {{2, 1, 16384, 0, 20000, 1808}, {0, 0, 0, 1808, 8192, 10000}};
    vqtest::TempDir dir;
    Boxes boxes;
    for (const Block& b : blocks) {
        ASSERT_TRUE(WriteBlockGeoFile("/data/ark.tif", dir.path().string(), b.column, b.row, 20000, 10000, 8192, 8192,
                                      g));
        const fs::path file = dir / ("ark_" + std::to_string(b.row) + "_" + std::to_string(b.column) + ".geo");
        SCOPED_TRACE(file.filename().string());
        const auto v = GeoNumbers(file);
        // Four corners as x, y pairs; the loop below reads v[2 * i] and v[2 * i + 1].
        ASSERT_EQ(v.size(), 8u) << vqtest::ReadFile(file);
        const std::pair<double, double> corners[4] = {world(b.px1, b.py1), world(b.px1, b.py2), world(b.px2, b.py2),
                                                      world(b.px2, b.py1)};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(v[2 * i], corners[i].first, 1e-3) << i;
            EXPECT_NEAR(v[2 * i + 1], corners[i].second, 1e-3) << i;
        }
    }
    EXPECT_TRUE(boxes.calls.empty()) << boxes.Texts();
}

// A 1-bit source whose GEO names the corners of a turned rectangle: a 1-bit raster is not placed
// turned, so its blocks get no GEO files (not its bounding box's), and one box says which file and why.
TEST_F(MosaicBlocks, ATurnedGeoOfAOneBitSourceIsToldAndGivesNoBlockGeo) {
    vqtest::TempDir dir;
    fs::copy_file(SourcePath(), dir / "ark.tif");
    // Cosine and sine of 30 degrees.
    const double c = std::cos(30 * 3.141592653589793 / 180), s = 0.5;
    std::ostringstream geo;
    // The stream's default of 6 significant digits would shorten 2866.0254 to 2866.03 and distort
    // the rectangle.
    geo.precision(12);
    // A 2000 x 1000 rectangle turned about (1000, 2000), in the order lower-left, upper-left,
    // upper-right, lower-right: about (500, 2866.03), (2232.05, 3866.03) and (2732.05, 3000)
    // follow the first corner.
    geo << 1000.0 << " " << 2000.0 << "\n"
        << 1000 - 1000 * s << " " << 2000 + 1000 * c << "\n"
        << 1000 + 2000 * c - 1000 * s << " " << 2000 + 2000 * s + 1000 * c << "\n"
        << 1000 + 2000 * c << " " << 2000 + 2000 * s << "\n";
    std::string text = geo.str();
    // A GEO file is written with the system's decimal separator, the reverse of what GeoNumbers
    // does.
    std::replace(text.begin(), text.end(), '.', vcl::DecimalSeparator());
    vqtest::WriteFile(dir / "ark.geo", text);
    fs::create_directory(dir / "out");
    Boxes boxes;
    // The cut still succeeds: the message about the GEO is only a notice, and all six blocks are
    // written.
    ASSERT_EQ(CutTiffMosaic((dir / "ark.tif").string(), (dir / "out").string(), {}), 0) << boxes.Texts();
    const auto files = FilesIn(dir / "out");
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& n) { return n.ends_with(".geo"); }), 0);
    EXPECT_EQ(files.size(), 6u);
    ASSERT_EQ(boxes.calls.size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.calls[0].text.rfind("Plik " + (dir / "ark.geo").string() +
                                            " obraca raster monochromatyczny (narożniki obróconego prostokąta)",
                                        0),
              0u)
        << boxes.calls[0].text;
    EXPECT_NE(boxes.calls[0].text.find("bez plików GEO"), std::string::npos) << boxes.calls[0].text;
}

TEST(TiffMosaic, NoGeoFilesWithoutAGeoreference) {
    const Source f{"Small", 100, 50, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, kContig, 0, 50};
    vqtest::TempDir dir;
    fs::create_directory(dir / "out");
    WriteSource(dir / "ark.tif", f);
    Boxes boxes;
    ASSERT_EQ(CutTiffMosaic((dir / "ark.tif").string(), (dir / "out").string(), {}), 0) << boxes.Texts();
    // An image smaller than a block gives a single piece of its own size, and the exact set shows
    // that no .geo lies beside it.
    EXPECT_EQ(FilesIn(dir / "out"), std::set<std::string>{"ark_0_0.tif"});
}

// A YCbCr source with subsampled chroma (2 x 2) in strips: 16 x 4 pixels.
void WriteSubsampledYcbcr(const fs::path& path) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 4u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4u);
    // The size is asked for after the subsampling tag, which it depends on: 8 x 2 units of 6 bytes
    // make 96.
    std::vector<uint8_t> strip(static_cast<size_t>(TIFFStripSize(t)), 0x80);
    ASSERT_GE(TIFFWriteEncodedStrip(t, 0, strip.data(), static_cast<tmsize_t>(strip.size())), 0);
    TIFFClose(t);
}

// Bad sources and folders: the documented code and message, nothing but pieces written, the
// source unchanged.
// A little-endian G4 TIFF declaring 60000 x 100000 pixels in one strip of 8 bytes.
std::string ShortG4Tiff() {
    // The explicit length keeps the zero bytes, at which a plain literal would end. These are the
    // byte order mark, the TIFF number 42 and the directory's offset, 8.
    std::string s("II*\0\x08\0\0\0", 8);
    // Emits the low byte first whatever the machine, to match the II mark.
    auto put = [&s](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    };
    // Tag, type (3 is 16-bit, 4 is 32-bit) and value, in rising tag order as TIFF requires. The
    // strip's offset is 8 for the header, 2 for the entry count, 9 * 12 for the entries and 4 for
    // the next directory's offset, 122 in all.
    const uint32_t entries[][3] = {{256, 4, 60000}, {257, 4, 100000}, {258, 3, 1}, {259, 3, 4}, {262, 3, 0},
                                   {273, 4, 8 + 2 + 9 * 12 + 4}, {277, 3, 1}, {278, 4, 100000}, {279, 4, 8}};
    put(9, 2);
    for (const auto& e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(1, 4);
        // A 16-bit value may be written as 4 bytes too: in little-endian order it fills the first
        // two and the rest is zero padding.
        put(e[2], 4);
    }
    // A next-directory offset of 0 ends the file's list of images.
    put(0, 4);
    return s + std::string(8, '\0');
}

// Files of the process no longer than `bytes` while it lives (a write past it fails instead of
// ending the process).
class FileSizeLimit {
public:
    // The signal is ignored before the limit is set, since its default action ends the process.
    // The earlier handler is kept for the destructor.
    explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &before_);
        // Only the soft limit is lowered. An unprivileged process could not raise the hard one
        // again, and the destructor would fail to restore it.
        const rlimit limit{bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back first, so there is no moment with the low limit and the default
        // signal action together.
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another object's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*handler_)(int);
};

TEST(TiffMosaic, FailuresShowTheirMessage) {
    // Four small sources, one for each way through the cut the cases need: strips, tiles, tiles
    // with LZW, and 1-bit G4 strips.
    const Source strips{"S", 300, 40, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, kContig, 0, 8};
    const Source tiles{"T", 300, 40, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, kContig, 16, 0};
    const Source lzwTiles{"L", 300, 40, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, kContig, 16, 0};
    const Source mono{"M", 3000, 40, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, kContig, 0, 8};
    // The what text is more than a label: the loop below compares it, its beginning or its end to
    // decide how the case is set up, so renaming a case changes what it tests.
    struct Case {
        const char* what;
        int code;
        std::string message;  // beginning of the one message shown
        std::string names;    // the file it names, in the test's folder
    };
    const Case cases[] = {
        {"missing source", -4, "Nie można odnaleźć pliku: ", "ark.tif"},
        {"missing folder", -4, "Nie można odnaleźć katalogu: ", "nowhere"},
        {"folder is a file", -4, "Nie można odnaleźć katalogu: ", "plik"},
        {"not a tiff", -1, "Nie można otworzyć wskazanego pliku tif", "ark.tif"},
        {"empty file", -1, "Nie można otworzyć wskazanego pliku tif", "ark.tif"},
        {"corrupt strips", -2, "Nie można przeczytać strip-a z pliku tif", "ark.tif"},
        {"corrupt tiles", -2, "Nie można przeczytać strip-a z pliku tif", "ark.tif"},
        {"corrupt lzw tiles", -2, "Nie można przeczytać strip-a z pliku tif", "ark.tif"},
        {"subsampled chroma", -2, "Nie można przeczytać strip-a z pliku tif", "ark.tif"},
        // 8 bytes of group 4 data cannot hold 100000 rows: refused before any buffer or piece.
        {"strips short of the image", -2, "Nie można przeczytać strip-a z pliku tif", "ark.tif"},
        {"pipe", -1, "Nie można otworzyć wskazanego pliku tif", "ark.tif"},
        {"block cannot be created", -3, "Nie można otworzyć pliku do zapisu rastra", "out/ark_0_0.tif"},
        {"tile cannot be created", -3, "Nie można otworzyć pliku do zapisu rastra taliowanego", "out/ark_t0_t0.tif"},
        // The piece is made in memory and written when it closes: a write the disk refuses fails there.
        {"tile cannot be written", -3, "Nastapił wyjątek przy zapisie linii do rastra: ", "out/ark_t0_t0.tif"},
        // A block of strips written row by row (the pixel path), and a 1-bit block of raw strips.
        {"block cannot be written", -3, "Nastapił wyjątek przy zapisie linii do rastra: ", "out/ark_0_0.tif"},
        {"1-bit block cannot be written", -3, "Nastapił wyjątek przy zapisie linii do rastra: ", "out/ark_0_0.tif"},
    };
    // Each case gets a fresh folder, a source (or none), one obstacle and one cut, and must show
    // exactly one message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vqtest::TempDir dir;
        const fs::path source = dir / "ark.tif";
        fs::path out = dir / "out";
        fs::create_directory(out);
        const std::string what = c.what;
        // The out folder made above stays empty here; the cut is pointed at a path that does not
        // exist.
        if (what == "missing folder") out = dir / "nowhere";
        if (what == "folder is a file") {
            out = dir / "plik";
            vqtest::WriteFile(out, "x");
        }
        if (what == "not a tiff") vqtest::WriteFile(source, "GIF89a not a tiff at all");
        if (what == "empty file") vqtest::WriteFile(source, "");
        if (what == "corrupt strips" || what == "block cannot be created" || what == "missing folder" ||
            what == "folder is a file" || what == "block cannot be written") {
            WriteSource(source, strips);
        }
        if (what == "corrupt tiles" || what == "tile cannot be created") WriteSource(source, tiles);
        if (what == "corrupt lzw tiles" || what == "tile cannot be written") WriteSource(source, lzwTiles);
        if (what == "1-bit block cannot be written") WriteSource(source, mono);
        if (what == "subsampled chroma") WriteSubsampledYcbcr(source);
        if (what == "strips short of the image") vqtest::WriteFile(source, ShortG4Tiff());
        if (what == "pipe") {
            // Opening a pipe for reading normally waits for a writer, and none ever comes, so the
            // cut has to answer without such an open or the test hangs.
            ASSERT_EQ(mkfifo(source.c_str(), 0600), 0);
        }
        if (what.starts_with("corrupt")) {
            // Garbage over the first compressed strip or tile (libtiff writes the data first).
            std::string bytes = vqtest::ReadFile(source);
            // The 8-byte header is spared so that the file still opens and the failure comes from
            // decoding. The source must be at least 108 bytes long.
            std::fill(bytes.begin() + 8, bytes.begin() + 108, '\xFF');
            vqtest::WriteFile(source, bytes);
        }
        // A folder already holding the piece's name makes opening it for writing fail, even for
        // root, whom permission bits would not stop.
        if (what == "block cannot be created") fs::create_directory(out / "ark_0_0.tif");
        if (what == "tile cannot be created") fs::create_directory(out / "ark_t0_t0.tif");

        // Only a regular file is read: the missing source has nothing to read, and reading the
        // pipe would block.
        const std::string before = fs::is_regular_file(source) ? vqtest::ReadFile(source) : "";
        const auto filesBefore = fs::is_directory(out) ? FilesIn(out) : std::set<std::string>{};
        Boxes boxes;
        {
            std::unique_ptr<FileSizeLimit> limit;
            // 64 bytes are too few for even the smallest piece here. With the signal ignored, the
            // write past them fails with EFBIG, the cause the message is compared with below.
            if (what.ends_with("cannot be written")) limit = std::make_unique<FileSizeLimit>(64);
            // Runs inside the inner block so that the limit is lifted before the checks; it covers
            // the whole process, and so also a test log sent to a file.
            EXPECT_EQ(CutTiffMosaic(source.string(), out.string(), {}), c.code);
        }
        // Ends the whole test if the count is wrong, because the checks below read the first
        // message.
        ASSERT_EQ(boxes.calls.size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.calls[0].text.rfind(c.message, 0), 0u) << boxes.calls[0].text;
        EXPECT_NE(boxes.calls[0].text.find((dir / c.names).string()), std::string::npos) << boxes.calls[0].text;
        // A refused write names the file and the system's cause in Polish, not libtiff's words.
        if (what.ends_with("cannot be written"))
            EXPECT_EQ(boxes.calls[0].text, c.message + (dir / c.names).string() + ": " + vcl::SysErrorMessage(EFBIG));
        EXPECT_EQ(boxes.calls[0].caption, "Pixora");
        // Masked, since the style may carry other flags beside the icon.
        EXPECT_EQ(boxes.calls[0].style & win::MB_ICONERROR, win::MB_ICONERROR);
        if (fs::is_regular_file(source)) {
            EXPECT_EQ(vqtest::ReadFile(source), before);
        }
        // These failures are found before any piece is started, so the folder must be as it was.
        // The other -2 and -3 cases fail while pieces are being read or written, and their folder
        // is not checked.
        if ((c.code == -4 || c.code == -1 || what == "strips short of the image") && fs::is_directory(out)) {
            EXPECT_EQ(FilesIn(out), filesBefore);
        }
    }
}

}  // namespace
