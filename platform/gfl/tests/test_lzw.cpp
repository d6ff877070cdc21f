// Our LZW decoder against libtiff's on the same strips and tiles (horizontal differencing undone
// as libtiff undoes it), and the loader's fall-back to libtiff for the data it leaves alone.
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
#include "gfl/gfl_predictor.h"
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
    uint16_t bps = 8, predictor = PREDICTOR_NONE;
    uint32_t tile = 0;  // tile width and length; 0: strips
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

// How the file's rows were differenced (none without predictor 2).
gfl::detail::Differencing DifferencingOf(TIFF* t) {
    uint16_t predictor = PREDICTOR_NONE, bps = 8, spp = 1, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(t, TIFFTAG_PREDICTOR, &predictor);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    gfl::detail::Differencing d;
    if (predictor == PREDICTOR_HORIZONTAL) d = {planar == PLANARCONFIG_SEPARATE ? 1u : spp, bps};
    return d;
}

// Every strip or tile of the file decoded by libtiff and by ours (its rows undifferenced): the same
// bytes.
void ExpectStripsAsLibtiff(const std::string& path) {
    const TiffPtr owned(TIFFOpen(path.c_str(), "r"));
    TIFF* t = owned.get();
    ASSERT_NE(t, nullptr);
    const bool tiled = TIFFIsTiled(t);
    const tmsize_t unitSize = tiled ? TIFFTileSize(t) : TIFFStripSize(t);
    const size_t rowSize = static_cast<size_t>(tiled ? TIFFTileRowSize(t) : TIFFScanlineSize(t));
    const gfl::detail::Differencing differencing = DifferencingOf(t);
    std::vector<uint8_t> theirs(static_cast<size_t>(unitSize));
    std::vector<uint8_t> ours(kLzwHeadRoom + static_cast<size_t>(unitSize) + kLzwTailRoom);
    const uint32_t units = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    for (uint32_t s = 0; s < units; ++s) {
        const tmsize_t n = tiled ? TIFFReadEncodedTile(t, s, theirs.data(), -1) : TIFFReadEncodedStrip(t, s, theirs.data(), -1);
        ASSERT_GT(n, 0);
        ASSERT_EQ(static_cast<size_t>(n) % rowSize, 0u);
        const uint64_t count = TIFFGetStrileByteCount(t, s);
        std::vector<uint8_t> raw(static_cast<size_t>(count) + 8);
        const tmsize_t got = tiled ? TIFFReadRawTile(t, s, raw.data(), static_cast<tmsize_t>(count))
                                   : TIFFReadRawStrip(t, s, raw.data(), static_cast<tmsize_t>(count));
        ASSERT_EQ(got, static_cast<tmsize_t>(count));
        const auto undo = [&] {
            for (size_t at = 0; at < static_cast<size_t>(n); at += rowSize)
                UndoDifferencing(differencing, ours.data() + kLzwHeadRoom + at, rowSize);
        };
        // Rows handed on during the decode, undifferenced into rows of their own.
        struct Handed {
            gfl::detail::Differencing d;
            size_t rowSize;
            std::vector<uint8_t> rows;
            size_t next = 0;
            bool inOrder = true;
            static void Done(void* c, const uint8_t* row, size_t k) {
                auto* h = static_cast<Handed*>(c);
                h->inOrder = h->inOrder && k == h->next++;
                std::vector<uint8_t> undone(h->rowSize);
                UndoDifferencing(h->d, row, undone.data(), h->rowSize);
                h->rows.insert(h->rows.end(), undone.begin(), undone.end());
            }
        } handed{differencing, rowSize, {}};
        gfl::detail::LzwRows each;
        each.rowBytes = rowSize;
        each.count = static_cast<size_t>(n) / rowSize;
        each.done = &Handed::Done;
        each.context = &handed;
        gfl::detail::LzwSource whole;
        whole.window = raw.data();
        whole.size = static_cast<size_t>(count);
        ASSERT_EQ(DecodeTiffLzw(whole, ours.data() + kLzwHeadRoom, static_cast<size_t>(n), &each), LzwResult::Done)
            << "unit " << s;
        ASSERT_TRUE(handed.inOrder) << "unit " << s;
        ASSERT_EQ(handed.rows.size(), static_cast<size_t>(n)) << "unit " << s;
        ASSERT_EQ(0, std::memcmp(theirs.data(), handed.rows.data(), static_cast<size_t>(n))) << "unit " << s;
        undo();
        ASSERT_EQ(0, std::memcmp(theirs.data(), ours.data() + kLzwHeadRoom, static_cast<size_t>(n))) << "unit " << s;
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
            << "unit " << s << " through a window";
        undo();
        ASSERT_EQ(0, std::memcmp(theirs.data(), ours.data() + kLzwHeadRoom, static_cast<size_t>(n)))
            << "unit " << s << " through a window";
    }
}

// The image as libtiff decodes it, a plane at a time, every sample as the bitmap holds it (8 bits:
// the high byte of a 16-bit sample), pixels' samples side by side.
std::vector<uint8_t> LibtiffPixels(const std::string& path) {
    const TiffPtr owned(TIFFOpen(path.c_str(), "r"));
    TIFF* t = owned.get();
    uint32_t w = 0, h = 0;
    uint16_t bps = 8, spp = 1, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    const uint16_t planes = planar == PLANARCONFIG_SEPARATE ? spp : 1, samples = planes > 1 ? 1 : spp;
    std::vector<uint8_t> image(static_cast<size_t>(w) * h * spp);
    const auto put = [&](uint32_t x, uint32_t y, uint16_t plane, const uint8_t* src, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            for (uint16_t k = 0; k < samples; ++k) {
                const size_t at = static_cast<size_t>(i) * samples + k;
                uint16_t wide = 0;
                if (bps == 16) std::memcpy(&wide, src + at * 2, 2);
                image[(static_cast<size_t>(y) * w + x + i) * spp + plane + k] =
                    bps == 16 ? static_cast<uint8_t>(wide >> 8) : src[at];
            }
    };
    if (TIFFIsTiled(t)) {
        uint32_t tw = 0, th = 0;
        TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(t, TIFFTAG_TILELENGTH, &th);
        std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(t)));
        const size_t rowSize = static_cast<size_t>(TIFFTileRowSize(t));
        for (uint16_t p = 0; p < planes; ++p)
            for (uint32_t ty = 0; ty < h; ty += th)
                for (uint32_t tx = 0; tx < w; tx += tw) {
                    EXPECT_GT(TIFFReadTile(t, tile.data(), tx, ty, 0, p), 0);
                    for (uint32_t r = 0; r < th && ty + r < h; ++r)
                        put(tx, ty + r, p, tile.data() + r * rowSize, std::min(tw, w - tx));
                }
        return image;
    }
    std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(t)));
    for (uint16_t p = 0; p < planes; ++p)
        for (uint32_t y = 0; y < h; ++y) {
            EXPECT_EQ(TIFFReadScanline(t, row.data(), y, p), 1);
            put(0, y, p, row.data(), w);
        }
    return image;
}

class LzwStrips : public ::testing::TestWithParam<Content> {};

// Noise fills the table quickly (many clear codes at 12 bits), flat runs make long strings and
// codes that name the entry being made, ramps and stripes lie between; with predictor 2 (8 and 16
// bits, samples side by side or in planes) and in tiles whose right and lower ones stick out.
TEST_P(LzwStrips, DecodeAsLibtiffDoesAndLoadTheSameBitmap) {
    const Content& c = GetParam();
    vqtest::TempDir dir;
    const std::string path = (dir / "lzw.tif").string();
    gfltest::TiffSpec spec;
    spec.width = 611;
    spec.height = 397;
    spec.spp = c.spp;
    spec.bps = c.bps;
    spec.photometric = c.spp == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    spec.compression = COMPRESSION_LZW;
    spec.planar = c.planar;
    spec.predictor = c.predictor;
    spec.rowsPerStrip = c.rowsPerStrip;
    spec.tile = c.tile;
    spec.value = c.value;
    gfltest::WriteTiff(path, spec);
    ExpectStripsAsLibtiff(path);

    // The loader (our decoder) and libtiff give the same pixels, on one thread and on three.
    const std::vector<uint8_t> want = LibtiffPixels(path);
    for (int threads : {1, 3}) {
        gfl::SetWorkerThreads(threads);
        GflBitmap* b = nullptr;
        ASSERT_EQ(LoadTiffBitmap(path, &b, kOriginTopLeft), kNoError);
        BitmapPtr loaded(b);
        for (uint32_t y = 0; y < spec.height; ++y) {
            const uint8_t* px = loaded->Data + static_cast<size_t>(y) * static_cast<size_t>(loaded->BytesPerLine);
            const size_t n = static_cast<size_t>(spec.width) * c.spp;
            ASSERT_EQ(0, std::memcmp(px, want.data() + y * n, n)) << "row " << y << ", " << threads << " thread(s)";
        }
    }
    gfl::SetWorkerThreads(0);
}

unsigned Ramp16(uint32_t x, uint32_t y, uint16_t s) { return (x * 97u + y * 13u + s * 20000u + Noise(x, y, s)) & 0xFFFF; }
unsigned Smooth(uint32_t x, uint32_t y, uint16_t s) { return (x / 3 + y / 2 + s * 40 + Noise(x, y, s) % 5) & 0xFF; }

INSTANTIATE_TEST_SUITE_P(
    Contents, LzwStrips,
    ::testing::Values(Content{"RgbNoise", 3, PLANARCONFIG_CONTIG, 64, Noise},
                      Content{"RgbFlat", 3, PLANARCONFIG_CONTIG, 397, [](uint32_t, uint32_t, uint16_t) { return 77u; }},
                      Content{"GreyRamps", 1, PLANARCONFIG_CONTIG, 5,
                              [](uint32_t x, uint32_t y, uint16_t) { return (x / 7 + y) & 0xFF; }},
                      Content{"RgbPlanesStripes", 3, PLANARCONFIG_SEPARATE, 16,
                              [](uint32_t x, uint32_t y, uint16_t s) { return ((x / 13 + s) % 3) * 100u + (y & 1); }},
                      Content{"GreyNoiseAndFlat", 1, PLANARCONFIG_CONTIG, 33,
                              [](uint32_t x, uint32_t y, uint16_t s) { return y % 40 < 20 ? Noise(x, y, s) : 0u; }},
                      Content{"RgbPredictor", 3, PLANARCONFIG_CONTIG, 64, Smooth, 8, PREDICTOR_HORIZONTAL},
                      Content{"RgbPlanesPredictor", 3, PLANARCONFIG_SEPARATE, 7, Smooth, 8, PREDICTOR_HORIZONTAL},
                      Content{"Grey16Predictor", 1, PLANARCONFIG_CONTIG, 17, Ramp16, 16, PREDICTOR_HORIZONTAL},
                      Content{"Rgb16Predictor", 3, PLANARCONFIG_CONTIG, 40, Ramp16, 16, PREDICTOR_HORIZONTAL},
                      Content{"RgbTiles", 3, PLANARCONFIG_CONTIG, 0, Noise, 8, PREDICTOR_NONE, 256},
                      Content{"RgbTilesPredictor", 3, PLANARCONFIG_CONTIG, 0, Smooth, 8, PREDICTOR_HORIZONTAL, 256},
                      Content{"RgbPlanesTiles16Predictor", 3, PLANARCONFIG_SEPARATE, 0, Ramp16, 16,
                              PREDICTOR_HORIZONTAL, 64}),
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

// Rows handed on stop where the data fails: the rows wholly decoded, none after.
TEST(LzwStrips, HandsOnTheRowsDecodedBeforeAFailure) {
    std::vector<uint8_t> out(kLzwHeadRoom + 64 + kLzwTailRoom);
    uint8_t* o = out.data() + kLzwHeadRoom;
    std::vector<std::string> rows;
    const auto collect = [](void* c, const uint8_t* row, size_t k) {
        static_cast<std::vector<std::string>*>(c)->push_back(std::to_string(k) + ":" +
                                                            std::string(reinterpret_cast<const char*>(row), 1));
    };
    gfl::detail::LzwRows each;
    each.rowBytes = 1;
    each.done = collect;
    each.context = &rows;
    // clear, 'A', 'B', end; then 'A', 'B', 'AB' (258), end.
    const uint8_t two[] = {0x80, 0x10, 0x48, 0x50, 0x10, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t four[] = {0x80, 0x10, 0x48, 0x50, 0x28, 0x08, 0, 0, 0, 0, 0, 0, 0, 0};
    // 'A', then 300, a code not yet made.
    const uint8_t future[] = {0x80, 0x10, 0x65, 0x80, 0, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const uint8_t* data;
        size_t size, out, count;
        LzwResult result;
        std::vector<std::string> rows;
    } cases[] = {
        {two, 5, 4, 4, LzwResult::Short, {"0:A", "1:B"}},
        {two, 5, 2, 2, LzwResult::Done, {"0:A", "1:B"}},
        {two, 5, 2, 1, LzwResult::Done, {"0:A"}},  // the rows asked for, not the output
        {four, 6, 4, 4, LzwResult::Done, {"0:A", "1:B", "2:A", "3:B"}},
        {future, 4, 8, 8, LzwResult::Corrupt, {"0:A"}},
        {two, 5, 2, 3, LzwResult::Done, {}},  // more rows than the output holds: none
    };
    for (const auto& c : cases) {
        rows.clear();
        each.count = c.count;
        gfl::detail::LzwSource whole;
        whole.window = const_cast<uint8_t*>(c.data);
        whole.size = c.size;
        EXPECT_EQ(DecodeTiffLzw(whole, o, c.out, &each), c.result) << c.count << " of " << c.out;
        EXPECT_EQ(rows, c.rows) << c.count << " of " << c.out;
    }
}

// A predictor-2 strip whose data goes on past its rows (it was made for a taller strip): ours gives
// it up after putting some of its rows, libtiff decodes the rows it holds, and the loaded bitmap
// is libtiff's.
TEST(LzwStrips, StripGivenUpAfterSomeRowsLoadsAsLibtiffReadsIt) {
    vqtest::TempDir dir;
    const std::string tall = (dir / "tall.tif").string(), cut = (dir / "cut.tif").string();
    gfltest::TiffSpec spec;
    spec.width = 97;
    spec.height = spec.rowsPerStrip = 9;
    spec.spp = 3;
    spec.photometric = PHOTOMETRIC_RGB;
    spec.compression = COMPRESSION_LZW;
    spec.predictor = PREDICTOR_HORIZONTAL;
    spec.value = Smooth;
    gfltest::WriteTiff(tall, spec);
    std::vector<uint8_t> raw;
    {
        const TiffPtr t(TIFFOpen(tall.c_str(), "r"));
        ASSERT_NE(t, nullptr);
        raw.resize(static_cast<size_t>(TIFFGetStrileByteCount(t.get(), 0)) + 8);
        ASSERT_GT(TIFFReadRawStrip(t.get(), 0, raw.data(), static_cast<tmsize_t>(raw.size() - 8)), 0);
    }
    const uint32_t rows = spec.height - 1;
    {
        const TiffPtr t(TIFFOpen(cut.c_str(), "w"));
        ASSERT_NE(t, nullptr);
        TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, spec.width);
        TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, rows);
        TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, rows);
        TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t.get(), TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        ASSERT_GT(TIFFWriteRawStrip(t.get(), 0, raw.data(), static_cast<tmsize_t>(raw.size() - 8)), 0);
    }
    // Our decoder stops short of the last rows (the last string runs past the strip's end).
    const size_t bytes = static_cast<size_t>(spec.width) * 3 * rows;
    std::vector<uint8_t> out(kLzwHeadRoom + bytes + kLzwTailRoom);
    size_t handed = 0;
    gfl::detail::LzwRows each;
    each.rowBytes = bytes / rows;
    each.count = rows;
    each.done = [](void* c, const uint8_t*, size_t) { ++*static_cast<size_t*>(c); };
    each.context = &handed;
    gfl::detail::LzwSource whole;
    whole.window = raw.data();
    whole.size = raw.size() - 8;
    ASSERT_EQ(DecodeTiffLzw(whole, out.data() + kLzwHeadRoom, bytes, &each), LzwResult::Short);
    EXPECT_GT(handed, 0u);
    EXPECT_LT(handed, size_t{rows});

    const std::vector<uint8_t> want = LibtiffPixels(cut);
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t i = 0; i < spec.width * 3; ++i)
            ASSERT_EQ(want[y * spec.width * 3 + i], static_cast<uint8_t>(Smooth(i / 3, y, static_cast<uint16_t>(i % 3))))
                << "libtiff, row " << y;
    GflBitmap* b = nullptr;
    ASSERT_EQ(LoadTiffBitmap(cut, &b, kOriginTopLeft), kNoError);
    BitmapPtr loaded(b);
    for (uint32_t y = 0; y < rows; ++y)
        ASSERT_EQ(0, std::memcmp(loaded->Data + y * static_cast<size_t>(loaded->BytesPerLine),
                                 want.data() + y * spec.width * 3, spec.width * 3))
            << "row " << y;
}

// The undifferencing in wide steps against one sample at a time, for every stride of 8 and 16 bits,
// rows of every length about the steps' width, in place and into another row.
TEST(Differencing, UndoneAsOneSampleAtATime) {
    std::mt19937 random(77);
    for (const unsigned bits : {8u, 16u})
        for (unsigned stride = 1; stride <= 6; ++stride)
            for (size_t count = 0; count < 90; ++count) {
                const size_t size = bits / 8, bytes = count * size;
                std::vector<uint8_t> row(bytes + 16);
                for (auto& v : row) v = static_cast<uint8_t>(random());
                std::vector<uint8_t> want(row);
                for (size_t i = stride; i < count; ++i) {
                    if (bits == 8) {
                        want[i] = static_cast<uint8_t>(want[i] + want[i - stride]);
                        continue;
                    }
                    uint16_t a, b;
                    std::memcpy(&a, &want[(i - stride) * 2], 2);
                    std::memcpy(&b, &want[i * 2], 2);
                    b = static_cast<uint16_t>(a + b);
                    std::memcpy(&want[i * 2], &b, 2);
                }
                const gfl::detail::Differencing d{stride, bits};
                std::vector<uint8_t> into(row.size(), 0xA5);
                UndoDifferencing(d, row.data(), into.data(), bytes);
                for (size_t i = bytes; i < into.size(); ++i) want[i] = 0xA5;  // nothing written past the row
                EXPECT_EQ(into, want) << bits << " bits, stride " << stride << ", " << count << " samples, into";
                std::copy(row.begin() + static_cast<std::ptrdiff_t>(bytes), row.end(),
                          want.begin() + static_cast<std::ptrdiff_t>(bytes));
                UndoDifferencing(d, row.data(), bytes);
                EXPECT_EQ(row, want) << bits << " bits, stride " << stride << ", " << count << " samples, in place";
            }
}

// Strips with predictor 2 (our decoder) and strips of bits in the other order (left to libtiff)
// load as they were written.
TEST(LzwStrips, PredictorAndBitOrderLoadAsWritten) {
    for (const uint16_t fill : {FILLORDER_MSB2LSB, FILLORDER_LSB2MSB}) {
        vqtest::TempDir dir;
        const std::string path = (dir / "predictor.tif").string();
        gfltest::TiffSpec spec;
        spec.width = 300;
        spec.height = 40;
        spec.spp = 3;
        spec.photometric = PHOTOMETRIC_RGB;
        spec.compression = COMPRESSION_LZW;
        spec.predictor = PREDICTOR_HORIZONTAL;
        spec.fillOrder = fill;
        spec.rowsPerStrip = 8;
        spec.value = [](uint32_t x, uint32_t y, uint16_t s) { return (Noise(x * 3 + s, y, 0) / 4 + x) & 0xFF; };
        gfltest::WriteTiff(path, spec);
        GflBitmap* b = nullptr;
        ASSERT_EQ(LoadTiffBitmap(path, &b, kOriginTopLeft), kNoError);
        BitmapPtr loaded(b);
        for (uint32_t y = 0; y < spec.height; ++y)
            for (uint32_t i = 0; i < spec.width * 3; ++i)
                ASSERT_EQ(loaded->Data[y * static_cast<size_t>(loaded->BytesPerLine) + i],
                          static_cast<uint8_t>(spec.value(i / 3, y, static_cast<uint16_t>(i % 3))))
                    << "fill order " << fill;
    }
}

}  // namespace
