// The library checked against GDAL: what we write GDAL reads the same, and what GDAL writes we
// load the same (TIFF through our libtiff reader, the rest through GDAL's drivers).
#include <cpl_string.h>
#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <ostream>
#include <cstring>
#include <tiffio.h>

#include <array>
#include <memory>
#include <vector>

#include "gfl/gfl.h"
#include "helper_images.h"
#include "testing/test_support.h"

using namespace gfl;

namespace {

using Rgba = std::array<int, 4>;  // alpha -1 when the file has none

// Every pixel's colour as GDAL reads it, top row first.
std::vector<Rgba> GdalColours(const std::string& path, int* w, int* h) {
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    EXPECT_TRUE(ds) << path;
    // A value-returning function cannot use ASSERT, so a failed open is recorded above and ends
    // here. w and h stay as the caller set them; both callers start them at 0, so the width check
    // in ExpectSamePixels then stops before the empty result is indexed.
    if (!ds) return {};
    *w = ds->GetRasterXSize();
    *h = ds->GetRasterYSize();
    const int n = ds->GetRasterCount();
    const size_t count = static_cast<size_t>(*w) * static_cast<size_t>(*h);
    // One full-size byte plane for each band. GDAL numbers bands from 1 and this vector from 0,
    // hence i + 1 against i in the read below.
    std::vector<std::vector<uint8_t>> bands(static_cast<size_t>(n), std::vector<uint8_t>(count));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(ds->GetRasterBand(i + 1)->RasterIO(GF_Read, 0, 0, *w, *h, bands[static_cast<size_t>(i)].data(), *w, *h,
                                                      GDT_Byte, 0, 0, nullptr),
                  CE_None);
    }
    GDALRasterBand* b1 = ds->GetRasterBand(1);
    const GDALColorTable* ct = b1->GetColorTable();
    // GDAL hands out a 1-bit band as bytes of 0 and 1. This item tells such a band from a real
    // 8-bit grey one, where the value 1 means almost black and must stay 1.
    const char* nbits = b1->GetMetadataItem("NBITS", "IMAGE_STRUCTURE");
    const bool oneBit = nbits && std::string(nbits) == "1";
    std::vector<Rgba> out(count);
    for (size_t p = 0; p < count; ++p) {
        const int v = bands[0][p];
        // The order of these branches matters. Three or more bands are taken as red, green, blue
        // and then alpha; with fewer, a colour table wins over the plain value, so a 1-bit file
        // that carries a table gets its colours from there and not from the 0 or 255 scaling.
        if (n >= 3) {
            out[p] = {v, bands[1][p], bands[2][p], n >= 4 ? bands[3][p] : -1};
        } else if (ct) {
            const GDALColorEntry* e = ct->GetColorEntry(v);
            out[p] = {e->c1, e->c2, e->c3, -1};
        } else {
            const int g = oneBit ? (v ? 255 : 0) : v;
            out[p] = {g, g, g, n == 2 ? bands[1][p] : -1};
        }
    }
    return out;
}

// Both sides are addressed from the top row: the GDAL vector is stored that way, and ImagePixel
// evens out the bitmap's origin. ASSERT leaves this function at the first difference, so a wrong
// image gives one message and not one for each pixel; it does not end the calling test.
void ExpectSamePixels(const GflBitmap& b, const std::vector<Rgba>& gdal, int w, int h, const std::string& what) {
    ASSERT_EQ(b.Width, w) << what;
    ASSERT_EQ(b.Height, h) << what;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const GflColor c = gfltest::ImagePixel(b, x, y);
            const Rgba& g = gdal[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            ASSERT_EQ(c.Red, g[0]) << what << " at " << x << "," << y;
            ASSERT_EQ(c.Green, g[1]) << what << " at " << x << "," << y;
            ASSERT_EQ(c.Blue, g[2]) << what << " at " << x << "," << y;
            // Alpha counts only when both sides have it; the -1 set by GdalColours marks its
            // absence there.
            if (b.Type == BitmapType::RGBA && g[3] >= 0) {
                ASSERT_EQ(c.Alpha, g[3]) << what << " at " << x << "," << y;
            }
        }
    }
}

// Builds the source picture with a bottom-left origin, so a saver that ignored the origin would
// give an upside-down file. The channels use different steps in x and y, which makes swapped
// channels or axes show up. At (52, 30) red is (468 + 510) % 256 = 210, green 260 % 256 = 4, blue
// 330 % 256 = 74 and alpha 82. The test reads its expected pixels back from this bitmap, so how
// SetColorAt turns a colour into grey does not affect the result.
BitmapPtr Picture(BitmapType t, int32_t w, int32_t h) {
    BitmapPtr b(AllocBitmap(t, w, h));
    b->Origin = kOriginBottomLeft;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const auto v = static_cast<uint16_t>((x * 9 + y * 17) % 256);
            const GflColor c{v, static_cast<uint16_t>(x * 5 % 256), static_cast<uint16_t>(y * 11 % 256),
                             static_cast<uint16_t>((x + y) % 256)};
            // A binary bitmap gets just two colours, so no threshold decides which pixels are ink.
            const GflColor bw = gfltest::Ink(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) ? GflColor{} : GflColor{255, 255, 255, 0};
            SetColorAt(b.get(), x, y, t == BitmapType::Binary ? bw : c);
        }
    }
    return b;
}

// One case for saving. The name also becomes part of the test's name, so it has to be unique and
// made of letters and digits, as GoogleTest requires.
struct Saved {
    const char* name;
    const char* format;
    BitmapType type;
    TiffCompression compression;
};

// Parameters print as their case name (ctest lists tests by it).
void PrintTo(const Saved& c, std::ostream* os) { *os << c.name; }

class SavedByGfl : public ::testing::TestWithParam<Saved> {};

TEST_P(SavedByGfl, GdalReadsTheSamePixels) {
    const Saved& c = GetParam();
    vqtest::TempDir dir;
    const int index = GetFormatIndexByName(c.format);
    const std::string path = (dir / ("out." + GetFormatDefaultExtensionByIndex(index))).string();
    // The odd size exercises the ends of rows: 53 one-bit pixels fill six bytes and five bits of a
    // seventh, and 53 RGB pixels take 159 bytes, which BMP pads to 160.
    BitmapPtr src = Picture(c.type, 53, 31);
    GflSaveParams p;
    p.FormatIndex = index;
    p.Compression = c.compression;
    ASSERT_EQ(SaveBitmap(path, src.get(), p), kNoError);
    int w = 0, h = 0;
    const std::vector<Rgba> gdal = GdalColours(path, &w, &h);
    ExpectSamePixels(*src, gdal, w, h, c.name);
}

// The comparison is exact, so the cases here use lossless storage; a JPEG case would fail on
// rounding alone. A grey picture has at most 256 values and so fits a GIF palette without loss.
INSTANTIATE_TEST_SUITE_P(
    Formats, SavedByGfl,
    ::testing::Values(Saved{"TiffBinaryG4", "tiff", BitmapType::Binary, TiffCompression::FaxG4},
                      Saved{"TiffBinaryG3", "tiff", BitmapType::Binary, TiffCompression::FaxG3},
                      Saved{"TiffBinaryNone", "tiff", BitmapType::Binary, TiffCompression::None},
                      Saved{"TiffGreyLzw", "tiff", BitmapType::Grey, TiffCompression::LZW},
                      Saved{"TiffRgb", "tiff", BitmapType::RGB, TiffCompression::None},
                      Saved{"TiffRgbLzw", "tiff", BitmapType::RGB, TiffCompression::LZW},
                      Saved{"TiffBinaryLzw", "tiff", BitmapType::Binary, TiffCompression::LZW},
                      Saved{"TiffRgbaPackBits", "tiff", BitmapType::RGBA, TiffCompression::PackBits},
                      Saved{"PngBinary", "png", BitmapType::Binary, TiffCompression::None},
                      Saved{"PngRgba", "png", BitmapType::RGBA, TiffCompression::None},
                      Saved{"BmpRgb", "bmp", BitmapType::RGB, TiffCompression::None},
                      Saved{"BmpBinary", "bmp", BitmapType::Binary, TiffCompression::None},
                      Saved{"PnmRgb", "pnm", BitmapType::RGB, TiffCompression::None},
                      Saved{"GifGrey", "gif", BitmapType::Grey, TiffCompression::None}),
    [](const auto& info) { return std::string(info.param.name); });

// A MEM dataset of the given bands, filled with a pattern; band 1 of a palette image gets a table.
std::unique_ptr<GDALDataset> MemImage(int bands, int w, int h, bool palette, bool oneBit) {
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    std::unique_ptr<GDALDataset> ds(mem->Create("", w, h, bands, GDT_Byte, nullptr));
    std::vector<uint8_t> buf(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int b = 1; b <= bands; ++b) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
                // In the 1-bit pattern ink is 0 and paper 1. Otherwise b * 60 shifts each band so
                // that exchanged bands are noticed, and a palette image wraps at 16 to stay within
                // its table. Band 1 at (3, 2) gives 21 + 6 + 60 = 87, or index 7 in a palette
                // image, whose colour is (112, 185, 49).
                buf[static_cast<size_t>(y * w + x)] = oneBit ? (gfltest::Ink(ux, uy) ? 0 : 1)
                                                              : static_cast<uint8_t>((x * 7 + y * 3 + b * 60) % (palette ? 16 : 256));
            }
        EXPECT_EQ(ds->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, w, h, buf.data(), w, h, GDT_Byte, 0, 0, nullptr), CE_None);
    }
    if (palette) {
        GDALColorTable ct;
        // The values stay within a byte up to the last entry, (240, 105, 105). No entry is grey:
        // red equals blue only in entry 0, where green is 255. A loader that returned the indexes
        // as grey would therefore be caught.
        for (int i = 0; i < 16; ++i) {
            const GDALColorEntry e{static_cast<short>(i * 16), static_cast<short>(255 - i * 10), static_cast<short>(i * 7), 255};
            ct.SetColorEntry(i, &e);
        }
        ds->GetRasterBand(1)->SetColorTable(&ct);
    }
    // Two bands mean grey with alpha and four mean RGB with alpha. The mark tells the drivers that
    // the last band is transparency and not one more sample.
    if (bands == 4) ds->GetRasterBand(4)->SetColorInterpretation(GCI_AlphaBand);
    if (bands == 2) ds->GetRasterBand(2)->SetColorInterpretation(GCI_AlphaBand);
    return ds;
}

// One case for loading: bands, palette and oneBit shape the source image, options are the driver's
// KEY=VALUE creation options, and type is the bitmap type our loader must choose for the file.
struct Written {
    const char* name;
    const char* driver;
    const char* extension;
    int bands;
    bool palette, oneBit;
    std::vector<const char*> options;
    BitmapType type;
};

// Parameters print as their case name (ctest lists tests by it).
void PrintTo(const Written& c, std::ostream* os) { *os << c.name; }

class WrittenByGdal : public ::testing::TestWithParam<Written> {};

TEST_P(WrittenByGdal, GflLoadsTheSamePixels) {
    const Written& c = GetParam();
    vqtest::TempDir dir;
    const std::string path = (dir / (std::string("in.") + c.extension)).string();
    // 61 x 37 is no multiple of the 16-pixel blocks in the tiled case: 61 = 3 * 16 + 13 and 37 = 2
    // * 16 + 5, so the right and bottom tiles are only partly used.
    auto mem = MemImage(c.bands, 61, 37, c.palette, c.oneBit);
    CPLStringList options;
    for (const char* o : c.options) options.AddString(o);
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(c.driver);
    ASSERT_TRUE(driver);
    // FALSE turns strict copying off, so a driver may store an approximation, which the lossy JPEG
    // cases depend on.
    std::unique_ptr<GDALDataset> out(driver->CreateCopy(path.c_str(), mem.get(), FALSE, options.List(), nullptr, nullptr));
    ASSERT_TRUE(out);
    // Closing the dataset flushes it to disk. Both readers below open the file by its path and
    // need it complete.
    out.reset();
    int w = 0, h = 0;
    // The reference is what GDAL reads back from the file, not the image in memory. That lets JPEG
    // files be compared exactly, since their loss has already happened before either side decodes.
    const std::vector<Rgba> gdal = GdalColours(path, &w, &h);
    for (uint16_t origin : {kOriginTopLeft, kOriginBottomLeft}) {
        int code = -1;
        BitmapPtr b = gfltest::Load(path, origin, &code);
        ASSERT_EQ(code, kNoError) << c.name;
        EXPECT_EQ(b->Type, c.type) << c.name;
        ExpectSamePixels(*b, gdal, w, h, c.name);
    }
}

// The three values after the extension are bands, palette and oneBit. Palette images are expected
// as RGB and grey with alpha as RGBA, while 1-bit images must stay Binary.
INSTANTIATE_TEST_SUITE_P(
    Files, WrittenByGdal,
    ::testing::Values(
        Written{"GTiffBilevel", "GTiff", "tif", 1, false, true, {"NBITS=1"}, BitmapType::Binary},
        Written{"GTiffBilevelG4", "GTiff", "tif", 1, false, true, {"NBITS=1", "COMPRESS=CCITTFAX4"}, BitmapType::Binary},
        Written{"GTiffBilevelMinIsWhite", "GTiff", "tif", 1, false, true, {"NBITS=1", "PHOTOMETRIC=MINISWHITE"}, BitmapType::Binary},
        Written{"GTiffGreyTiledDeflate", "GTiff", "tif", 1, false, false, {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16", "COMPRESS=DEFLATE"}, BitmapType::Grey},
        Written{"GTiffPalette", "GTiff", "tif", 1, true, false, {}, BitmapType::RGB},
        Written{"GTiffRgbBandInterleaved", "GTiff", "tif", 3, false, false, {"INTERLEAVE=BAND", "COMPRESS=LZW"}, BitmapType::RGB},
        Written{"GTiffRgbJpegYCbCr", "GTiff", "tif", 3, false, false, {"COMPRESS=JPEG", "PHOTOMETRIC=YCBCR"}, BitmapType::RGB},
        Written{"GTiffRgba", "GTiff", "tif", 4, false, false, {"ALPHA=UNASSOCIATED"}, BitmapType::RGBA},
        Written{"PngRgba", "PNG", "png", 4, false, false, {}, BitmapType::RGBA},
        Written{"PngGreyAlpha", "PNG", "png", 2, false, false, {}, BitmapType::RGBA},
        Written{"PngPalette", "PNG", "png", 1, true, false, {}, BitmapType::RGB},
        Written{"PngOneBit", "PNG", "png", 1, false, true, {"NBITS=1"}, BitmapType::Binary},
        Written{"BmpRgb", "BMP", "bmp", 3, false, false, {}, BitmapType::RGB},
        Written{"BmpPalette", "BMP", "bmp", 1, true, false, {}, BitmapType::RGB},
        Written{"GifPalette", "GIF", "gif", 1, true, false, {}, BitmapType::RGB},
        Written{"PnmGrey", "PNM", "pgm", 1, false, false, {}, BitmapType::Grey},
        Written{"JpegRgb", "JPEG", "jpg", 3, false, false, {"QUALITY=80"}, BitmapType::RGB},
        Written{"JpegGrey", "JPEG", "jpg", 1, false, false, {}, BitmapType::Grey}),
    [](const auto& info) { return std::string(info.param.name); });

// A 4-pixel LZW strip as written, with and without its leading clear code: libtiff and GDAL read
// the first and refuse the second ("Using code not yet in table"); our loader does the same.
TEST(LzwStripPeer, AStripWithoutItsLeadingClearIsRefusedAsLibtiffAndGdalRefuseIt) {
    // Six 9-bit codes need 54 bits, hence 7 bytes; without the clear code five need 45 bits, hence
    // 6 bytes.
    const struct {
        const char* name;
        std::vector<uint8_t> strip;  // 9-bit codes
        bool readable;
    } cases[] = {
        {"clear A B C D end", {0x80, 0x10, 0x48, 0x44, 0x32, 0x24, 0x04}, true},
        {"A B C D end", {0x20, 0x90, 0x88, 0x64, 0x48, 0x08}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::TempDir dir;
        const std::string path = (dir / "pas.tif").string();
        {
            TIFF* t = TIFFOpen(path.c_str(), "w");
            ASSERT_NE(t, nullptr);
            // TIFFSetField is variadic, so the compiler converts nothing: the 32-bit tags need
            // unsigned values, while the 16-bit ones are passed as int.
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4u);
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1u);
            // The raw write stores the bytes as they are. Going through libtiff's encoder would
            // put a clear code in front and lose the second case.
            ASSERT_EQ(TIFFWriteRawStrip(t, 0, const_cast<uint8_t*>(c.strip.data()), static_cast<tmsize_t>(c.strip.size())),
                      static_cast<tmsize_t>(c.strip.size()));
            // Closing writes the TIFF directory, without which the file could not be opened below.
            TIFFClose(t);
        }
        // The second case is meant to raise a GDAL error, which is kept out of the test's output
        // until the handler is popped.
        CPLPushErrorHandler(CPLQuietErrorHandler);
        std::unique_ptr<GDALDataset> ds(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
        ASSERT_TRUE(ds);
        std::array<uint8_t, 4> gdal{};
        // Opening reads only the directory and is expected to succeed in both cases. The strip is
        // decoded here, so this result tells whether GDAL accepts it.
        const CPLErr read = ds->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, 4, 1, gdal.data(), 4, 1, GDT_Byte, 0, 0, nullptr);
        CPLPopErrorHandler();
        EXPECT_EQ(read == CE_None, c.readable);

        GflBitmap* b = nullptr;
        const int code = LoadTiffBitmap(path, &b, kOriginTopLeft);
        BitmapPtr loaded(b);
        EXPECT_EQ(code == kNoError, c.readable) << code;
        // The pointer is tested as well because a failed EXPECT above does not stop the test.
        if (c.readable && loaded) {
            EXPECT_EQ(gdal, (std::array<uint8_t, 4>{'A', 'B', 'C', 'D'}));
            // With a single row the origin makes no difference, so the bitmap's bytes can be
            // compared directly.
            EXPECT_EQ(0, std::memcmp(loaded->Data, gdal.data(), 4));
        }
    }
}

}  // namespace
