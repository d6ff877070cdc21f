// Our LZW encoder against libtiff's: the same bytes for the same strip, over data that fills the
// table, that compresses until its ratio slips, and strips ending where the code width changes.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfl/gfl_lzw.h"
#include "helper_images.h"
#include "testing/test_support.h"

using gfl::detail::LzwEncodedBound;
using gfltest::OurLzw;

namespace lzw_encode_peer {

using EncodedBytes = std::vector<uint8_t>;

// Each strip encoded by libtiff (a one-column image, a strip each, written as a whole).
std::vector<EncodedBytes> LibtiffLzwStrips(const std::string& path, const std::vector<EncodedBytes>& strips) {
    size_t longest = 1;
    for (const EncodedBytes& s : strips) longest = std::max(longest, s.size());
    TIFF* t = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(t, nullptr);
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(longest * strips.size()));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(longest));
    for (size_t s = 0; s < strips.size(); ++s)
        EXPECT_GE(TIFFWriteEncodedStrip(t, static_cast<uint32_t>(s), const_cast<uint8_t*>(strips[s].data()),
                                        static_cast<tmsize_t>(strips[s].size())),
                  0);
    TIFFClose(t);
    std::vector<EncodedBytes> out;
    t = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(t, nullptr);
    if (!t) return {};
    for (size_t s = 0; s < strips.size(); ++s) {
        const uint64_t n = TIFFGetStrileByteCount(t, static_cast<uint32_t>(s));
        EncodedBytes raw(static_cast<size_t>(n));
        EXPECT_EQ(TIFFReadRawStrip(t, static_cast<uint32_t>(s), raw.data(), static_cast<tmsize_t>(n)),
                  static_cast<tmsize_t>(n));
        out.push_back(std::move(raw));
    }
    TIFFClose(t);
    return out;
}

struct EncodeData {
    const char* name;
    std::function<uint8_t(uint32_t i)> byte;
    std::vector<size_t> sizes;
};

std::vector<size_t> SizeRange(size_t from, size_t to, size_t step = 1) {
    std::vector<size_t> r;
    for (size_t n = from; n <= to; n += step) r.push_back(n);
    return r;
}

TEST(LzwEncoder, GivesLibtiffsBytes) {
    const EncodeData data[] = {
        // Every code new at first: the widths grow at 511, 1023, 2047 and the table fills.
        {"Noise", [](uint32_t i) { return static_cast<uint8_t>(gfltest::Scrambled(i)); },
         [] {
             auto r = SizeRange(0, 40);
             for (size_t n : SizeRange(480, 560)) r.push_back(n);
             for (size_t n : SizeRange(3700, 4700)) r.push_back(n);
             r.push_back(300000);
             return r;
         }()},
        // Few distinct bytes: long strings, many inputs checked against the ratio before the table fills.
        {"Runs", [](uint32_t i) { return static_cast<uint8_t>((i / 97) % 3); }, {1000, 30000, 200000, 1 << 20}},
        // Compresses well, then not: the ratio slips and the table is cleared before it is full.
        {"PatternThenNoise",
         [](uint32_t i) { return static_cast<uint8_t>(i < 150000 ? (i % 7) * 3 : gfltest::Scrambled(i) & 0x3F); },
         {160000, 400000}},
        // Stretches that compress well and worse in turn: clears by the ratio after clears by it.
        {"Alternating",
         [](uint32_t i) {
             return static_cast<uint8_t>((i / 40000) % 2 ? gfltest::Scrambled(i) & 0x1F : (i % 11) + (i / 5000) % 4);
         },
         {1 << 20}},
        // Smooth colour rows with a little noise, as an orthophoto's.
        {"Photo",
         [](uint32_t i) {
             const uint32_t x = i % 3000, y = i / 3000;
             return static_cast<uint8_t>((x / 5 + y / 3 + (gfltest::Scrambled(i) & 7)) & 0xFF);
         },
         {262144, 786432}},
    };
    vqtest::TempDir dir;
    for (const EncodeData& d : data) {
        SCOPED_TRACE(d.name);
        std::vector<EncodedBytes> strips;
        for (size_t n : d.sizes) {
            EncodedBytes b(n);
            for (size_t i = 0; i < n; ++i) b[i] = d.byte(static_cast<uint32_t>(i));
            strips.push_back(std::move(b));
        }
        const std::vector<EncodedBytes> theirs = LibtiffLzwStrips((dir / "strips.tif").string(), strips);
        ASSERT_EQ(theirs.size(), strips.size());
        for (size_t s = 0; s < strips.size(); ++s) {
            const EncodedBytes ours = OurLzw(strips[s]);
            EXPECT_LE(ours.size(), LzwEncodedBound(strips[s].size()));
            if (ours != theirs[s]) {
                ADD_FAILURE() << strips[s].size() << " bytes: " << ours.size() << " encoded, libtiff " << theirs[s].size();
                break;
            }
        }
    }
}

}  // namespace lzw_encode_peer
