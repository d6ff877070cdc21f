// The check of an LZW strip without its bytes: the decoder's verdict on whole, cut and damaged data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfl/gfl_lzw.h"
#include "helper_images.h"

using gfl::detail::LzwResult;
using gfltest::OurLzw;

namespace lzw_check_test {

using EncodedBytes = std::vector<uint8_t>;

// The check and the decoder give one verdict on whole, cut and damaged strips (a last string past
// the bytes wanted is left to libtiff by both).
TEST(LzwCheck, GivesTheDecodersVerdict) {
    EncodedBytes flat(5000, 'A'), noise(5000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(gfltest::Scrambled(static_cast<uint32_t>(i)));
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

}  // namespace lzw_check_test
