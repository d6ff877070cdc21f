// Our LZW encoder against libtiff's: the same bytes for the same strip, over data that fills the
// table, that compresses until its ratio slips, and strips ending where the code width changes.
// And the check of a strip without its bytes: the decoder's verdict on whole, cut and damaged data.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfl/gfl_lzw.h"
#include "testing/test_support.h"

using gfl::detail::EncodeTiffLzw;
using gfl::detail::LzwEncodedBound;
using gfl::detail::LzwResult;

namespace lzw_encode_test {

using EncodedBytes = std::vector<uint8_t>;

uint32_t EncMix(uint32_t i) {
    i *= 0x9E3779B1u;
    i ^= i >> 15;
    i *= 0x2C1B3C6Du;
    return i ^ (i >> 13);
}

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

EncodedBytes OurLzw(const EncodedBytes& in) {
    EncodedBytes out(LzwEncodedBound(in.size()));
    out.resize(EncodeTiffLzw(in.data(), in.size(), out.data()));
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
        {"Noise", [](uint32_t i) { return static_cast<uint8_t>(EncMix(i)); },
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
         [](uint32_t i) { return static_cast<uint8_t>(i < 150000 ? (i % 7) * 3 : EncMix(i) & 0x3F); },
         {160000, 400000}},
        // Stretches that compress well and worse in turn: clears by the ratio after clears by it.
        {"Alternating",
         [](uint32_t i) {
             return static_cast<uint8_t>((i / 40000) % 2 ? EncMix(i) & 0x1F : (i % 11) + (i / 5000) % 4);
         },
         {1 << 20}},
        // Smooth colour rows with a little noise, as an orthophoto's.
        {"Photo",
         [](uint32_t i) {
             const uint32_t x = i % 3000, y = i / 3000;
             return static_cast<uint8_t>((x / 5 + y / 3 + (EncMix(i) & 7)) & 0xFF);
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

// The check and the decoder give one verdict on whole, cut and damaged strips (a last string past
// the bytes wanted is left to libtiff by both).
TEST(LzwCheck, GivesTheDecodersVerdict) {
    EncodedBytes flat(5000, 'A'), noise(5000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(EncMix(static_cast<uint32_t>(i)));
    const EncodedBytes flatLzw = OurLzw(flat), noiseLzw = OurLzw(noise);
    EncodedBytes garbage = noiseLzw;
    std::fill(garbage.begin(), garbage.begin() + 40, 0xFF);  // codes before any clear code
    EncodedBytes undefined = noiseLzw;
    undefined[3] = 0xFF;  // a code not yet in the table, early on
    undefined[4] = 0xFF;
    const EncodedBytes oldKind = {0x00, 0x01, 0x02, 0x03};
    // A clear code and then literals only, past a full table (no clear code when it fills): each
    // literal is one byte, at the width the next free code sets.
    EncodedBytes fullTable;
    {
        uint64_t acc = 0;
        int bits = 0;
        const auto put = [&](uint32_t code, int width) {
            acc = acc << width | code;
            for (bits += width; bits >= 8; bits -= 8) fullTable.push_back(static_cast<uint8_t>(acc >> (bits - 8)));
        };
        put(256, 9);
        for (uint32_t next = 258 - 1; next < 4096 + 500; ++next)  // the first literal adds no entry
            put(next % 200, next < 511 ? 9 : next < 1023 ? 10 : next < 2047 ? 11 : 12);
        if (bits) fullTable.push_back(static_cast<uint8_t>(acc << (8 - bits)));
    }
    const size_t fullTableBytes = 4096 + 500 - 257;
    struct Case {
        const char* what;
        const EncodedBytes& data;
        size_t outSize;
        LzwResult want;
    };
    const Case cases[] = {
        {"whole", noiseLzw, noise.size(), LzwResult::Done},
        {"fewer bytes wanted", noiseLzw, noise.size() - 100, LzwResult::Done},
        {"whole run", flatLzw, flat.size(), LzwResult::Done},
        // The last string of a run of one byte is dozens of bytes long.
        {"last string past the end", flatLzw, flat.size() - 3, LzwResult::Short},
        {"more bytes wanted than it holds", flatLzw, flat.size() + 1, LzwResult::Short},
        {"cut short", EncodedBytes(noiseLzw.begin(), noiseLzw.begin() + 1000), noise.size(), LzwResult::Short},
        {"garbage", garbage, noise.size(), LzwResult::Corrupt},
        {"undefined code", undefined, noise.size(), LzwResult::Corrupt},
        {"old kind", oldKind, 10, LzwResult::Unsupported},
        {"table full without a clear code", fullTable, fullTableBytes, LzwResult::Done},
        {"table full, more bytes wanted", fullTable, fullTableBytes + 1, LzwResult::Short},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EncodedBytes in = c.data;
        const size_t inSize = in.size();
        in.resize(inSize + 8);
        EXPECT_EQ(gfl::detail::CheckTiffLzw(in.data(), inSize, c.outSize), c.want);
        EncodedBytes out(gfl::detail::kLzwHeadRoom + c.outSize + gfl::detail::kLzwTailRoom);
        EXPECT_EQ(gfl::detail::DecodeTiffLzw(in.data(), inSize, out.data() + gfl::detail::kLzwHeadRoom, c.outSize),
                  c.want);
        if (c.want == LzwResult::Done) {
            if (&c.data == &fullTable) continue;
            const EncodedBytes& whole = &c.data == &noiseLzw ? noise : flat;
            EXPECT_TRUE(std::equal(out.begin() + gfl::detail::kLzwHeadRoom,
                                   out.begin() + gfl::detail::kLzwHeadRoom + static_cast<long>(c.outSize),
                                   whole.begin()));
        }
    }
}

}  // namespace lzw_encode_test
