// Our LZW strip decoder against libtiff's on the same strips, and the loader's fall-back to libtiff
// for the data it leaves alone.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gfl/gfl.h"
#include "gfl/gfl_lzw.h"
#include "helper_images.h"
#include "testing/test_support.h"

using namespace gfl;
using gfl::detail::DecodeTiffLzw;
using gfl::detail::kLzwHeadRoom;
using gfl::detail::kLzwTailRoom;
using gfl::detail::LzwResult;

namespace {

struct Content {
    const char* name;
    uint16_t spp, planar;
    uint32_t rowsPerStrip;
    std::function<unsigned(uint32_t x, uint32_t y, uint16_t s)> value;
};

void PrintTo(const Content& c, std::ostream* os) { *os << c.name; }

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

unsigned Noise(uint32_t x, uint32_t y, uint16_t s) {
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ s * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return (h >> 13) & 0xFF;
}

// Every strip of the file decoded by libtiff and by ours: the same bytes.
void ExpectStripsAsLibtiff(const std::string& path) {
    const TiffPtr owned(TIFFOpen(path.c_str(), "r"));
    TIFF* t = owned.get();
    ASSERT_NE(t, nullptr);
    const tmsize_t stripSize = TIFFStripSize(t);
    std::vector<uint8_t> theirs(static_cast<size_t>(stripSize));
    std::vector<uint8_t> ours(kLzwHeadRoom + static_cast<size_t>(stripSize) + kLzwTailRoom);
    for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s) {
        const tmsize_t n = TIFFReadEncodedStrip(t, s, theirs.data(), -1);
        ASSERT_GT(n, 0);
        const uint64_t count = TIFFGetStrileByteCount(t, s);
        std::vector<uint8_t> raw(static_cast<size_t>(count) + 8);
        ASSERT_EQ(TIFFReadRawStrip(t, s, raw.data(), static_cast<tmsize_t>(count)), static_cast<tmsize_t>(count));
        ASSERT_EQ(DecodeTiffLzw(raw.data(), count, ours.data() + kLzwHeadRoom, static_cast<size_t>(n)),
                  LzwResult::Done)
            << "strip " << s;
        ASSERT_EQ(0, std::memcmp(theirs.data(), ours.data() + kLzwHeadRoom, static_cast<size_t>(n))) << "strip " << s;
        // The same data read through a window of a few dozen bytes, in reads of odd sizes.
        struct Memory {
            const uint8_t* at;
            size_t left;
            static size_t Read(void* c, uint8_t* dst, size_t want) {
                auto* m = static_cast<Memory*>(c);
                const size_t k = std::min({want, m->left, size_t{13}});
                std::memcpy(dst, m->at, k);
                m->at += k;
                m->left -= k;
                return k;
            }
        } memory{raw.data(), static_cast<size_t>(count)};
        uint8_t window[37 + 8];
        gfl::detail::LzwSource source;
        source.window = window;
        source.size = 37;
        source.read = &Memory::Read;
        source.context = &memory;
        std::fill(ours.begin(), ours.end(), 0);
        ASSERT_EQ(DecodeTiffLzw(source, ours.data() + kLzwHeadRoom, static_cast<size_t>(n)), LzwResult::Done)
            << "strip " << s << " through a window";
        ASSERT_EQ(0, std::memcmp(theirs.data(), ours.data() + kLzwHeadRoom, static_cast<size_t>(n)))
            << "strip " << s << " through a window";
    }
}

class LzwStrips : public ::testing::TestWithParam<Content> {};

// Noise fills the table quickly (many clear codes at 12 bits), flat runs make long strings and
// codes that name the entry being made, ramps and stripes lie between.
TEST_P(LzwStrips, DecodeAsLibtiffDoesAndLoadTheSameBitmap) {
    const Content& c = GetParam();
    vqtest::TempDir dir;
    const std::string path = (dir / "lzw.tif").string();
    gfltest::TiffSpec spec;
    spec.width = 611;
    spec.height = 397;
    spec.spp = c.spp;
    spec.photometric = c.spp == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    spec.compression = COMPRESSION_LZW;
    spec.planar = c.planar;
    spec.rowsPerStrip = c.rowsPerStrip;
    spec.value = c.value;
    gfltest::WriteTiff(path, spec);
    ExpectStripsAsLibtiff(path);

    // The loader (our decoder) and libtiff's rows give the same pixels.
    GflBitmap* b = nullptr;
    ASSERT_EQ(LoadTiffBitmap(path, &b, kOriginTopLeft), kNoError);
    BitmapPtr loaded(b);
    const TiffPtr owned(TIFFOpen(path.c_str(), "r"));
    TIFF* t = owned.get();
    std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(t)));
    for (uint16_t s = 0; s < (c.planar == PLANARCONFIG_SEPARATE ? c.spp : 1); ++s)
        for (uint32_t y = 0; y < spec.height; ++y) {
            ASSERT_EQ(TIFFReadScanline(t, row.data(), y, s), 1);
            const uint8_t* px = loaded->Data + static_cast<size_t>(y) * static_cast<size_t>(loaded->BytesPerLine);
            for (uint32_t x = 0; x < spec.width; ++x) {
                const uint16_t samples = c.planar == PLANARCONFIG_SEPARATE ? 1 : c.spp;
                for (uint16_t k = 0; k < samples; ++k)
                    ASSERT_EQ(px[x * c.spp + s + k], row[x * samples + k]) << "x " << x << " y " << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, LzwStrips,
    ::testing::Values(Content{"RgbNoise", 3, PLANARCONFIG_CONTIG, 64, Noise},
                      Content{"RgbFlat", 3, PLANARCONFIG_CONTIG, 397, [](uint32_t, uint32_t, uint16_t) { return 77u; }},
                      Content{"GreyRamps", 1, PLANARCONFIG_CONTIG, 5,
                              [](uint32_t x, uint32_t y, uint16_t) { return (x / 7 + y) & 0xFF; }},
                      Content{"RgbPlanesStripes", 3, PLANARCONFIG_SEPARATE, 16,
                              [](uint32_t x, uint32_t y, uint16_t s) { return ((x / 13 + s) % 3) * 100u + (y & 1); }},
                      Content{"GreyNoiseAndFlat", 1, PLANARCONFIG_CONTIG, 33,
                              [](uint32_t x, uint32_t y, uint16_t s) { return y % 40 < 20 ? Noise(x, y, s) : 0u; }}),
    [](const ::testing::TestParamInfo<Content>& info) { return info.param.name; });

// Codes the table cannot have yet, data that ends early and the old kind of data are refused, so
// that the loader hands the strip to libtiff.
TEST(LzwStrips, RefusesWhatItCannotDecode) {
    std::vector<uint8_t> out(kLzwHeadRoom + 64 + kLzwTailRoom);
    uint8_t* o = out.data() + kLzwHeadRoom;
    // 9-bit codes: clear (256), 'A' (65), 300 (not yet made).
    const uint8_t future[] = {0x80, 0x10, 0x65, 0x80, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DecodeTiffLzw(future, 4, o, 8), LzwResult::Corrupt);
    // clear, 'A', 'B', end: two bytes where four are wanted.
    const uint8_t two[] = {0x80, 0x10, 0x48, 0x50, 0x10, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DecodeTiffLzw(two, 5, o, 4), LzwResult::Short);
    ASSERT_EQ(DecodeTiffLzw(two, 5, o, 2), LzwResult::Done);
    EXPECT_EQ(o[0], 'A');
    EXPECT_EQ(o[1], 'B');
    EXPECT_EQ(DecodeTiffLzw(two, 2, o, 2), LzwResult::Short);
    const uint8_t old[] = {0x00, 0x01, 0x20, 0x40, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DecodeTiffLzw(old, 4, o, 2), LzwResult::Unsupported);
    // 'A', 'B', 'C', 'D', end without the leading clear: libtiff takes no code before a clear.
    const uint8_t noClear[] = {0x20, 0x90, 0x88, 0x64, 0x48, 0x08, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DecodeTiffLzw(noClear, 6, o, 4), LzwResult::Corrupt);
    // An end code first is no code: the strip is only short.
    const uint8_t endFirst[] = {0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DecodeTiffLzw(endFirst, 2, o, 4), LzwResult::Short);
}

// A file whose strips our decoder leaves alone (a predictor) loads through libtiff as before.
TEST(LzwStrips, PredictorStripsLoadThroughLibtiff) {
    vqtest::TempDir dir;
    const std::string path = (dir / "predictor.tif").string();
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    const uint32_t w = 300, h = 40;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8u);
    std::vector<uint8_t> row(w * 3);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t i = 0; i < w * 3; ++i) row[i] = static_cast<uint8_t>(Noise(i, y, 0) / 4 + i / 3);
        ASSERT_EQ(TIFFWriteScanline(t, row.data(), y, 0), 1);
    }
    TIFFClose(t);
    GflBitmap* b = nullptr;
    ASSERT_EQ(LoadTiffBitmap(path, &b, kOriginTopLeft), kNoError);
    BitmapPtr loaded(b);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t i = 0; i < w * 3; ++i)
            ASSERT_EQ(loaded->Data[y * static_cast<size_t>(loaded->BytesPerLine) + i],
                      static_cast<uint8_t>(Noise(i, y, 0) / 4 + i / 3));
}

}  // namespace
