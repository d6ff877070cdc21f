// LZW strips of TIFF files (codes of 9 to 12 bits, most significant bit first, the width growing
// one code early) decoded into a buffer of the whole strip.
//
// Every string of the table is a stretch of the output already written: the entry a code adds is
// the previous code's string and the first byte of this one, which is where the previous code's
// string was put, one byte longer. An entry is then an offset and a length, and a code's string is
// copied from earlier output in words, instead of walking a chain of prefixes a byte at a time.
#include "gfl_lzw.h"

#include <algorithm>
#include <cstring>

namespace gfl {
namespace detail {
namespace {

constexpr uint32_t kClear = 256, kEnd = 257, kFirstFree = 258, kCodes = 4096;
static_assert(kLzwHeadRoom >= 256 && kLzwTailRoom >= 8);

inline uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void Store8(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

}  // namespace

LzwResult DecodeTiffLzw(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    LzwSource whole;
    whole.window = const_cast<uint8_t*>(in);
    whole.size = inSize;
    return DecodeTiffLzw(whole, out, outSize);
}

LzwResult DecodeTiffLzw(LzwSource& source, uint8_t* out, size_t outSize, const LzwRows* rows) {
    const uint8_t* const in = source.window;
    // Bytes of the window that hold input, and whether the input ends with them.
    const auto fill = [&source](size_t from) {
        size_t got = from;
        while (got < source.size) {
            const size_t n = source.read(source.context, source.window + got, source.size - got);
            if (n == 0) break;
            got += n;
        }
        return got;
    };
    size_t have = source.read ? fill(0) : source.size;
    bool last = !source.read || have < source.size;
    // Data of the old, least-significant-bit-first kind starts with these two bytes.
    if (have >= 2 && in[0] == 0 && (in[1] & 1)) return LzwResult::Unsupported;
    // Strings are stretches of base: the literals in the head room, then the output.
    uint8_t* const base = out - kLzwHeadRoom;
    for (uint32_t c = 0; c < 256; ++c) base[c] = static_cast<uint8_t>(c);
    uint32_t offset[kCodes];
    uint16_t length[kCodes];
    for (uint32_t c = 0; c < 256; ++c) {
        offset[c] = c;
        length[c] = 1;
    }
    size_t totalBits = have * 8;
    size_t bit = 0;  // next input bit
    const auto read = [&](int width) {
        const uint64_t w = __builtin_bswap64(Load8(in + (bit >> 3)));
        const auto code = static_cast<uint32_t>((w << (bit & 7)) >> (64 - width));
        bit += static_cast<size_t>(width);
        return code;
    };
    const size_t end = kLzwHeadRoom + outSize;
    size_t pos = kLzwHeadRoom;  // in base
    int width = 9;
    uint32_t limit = 511;  // the width grows when the next free code reaches it
    uint32_t next = kFirstFree;
    uint32_t prev = 0;
    size_t prevAt = 0;  // where the previous code's string was put
    bool fresh = true;      // after a clear code: no previous code
    bool cleared = false;   // libtiff takes no code but the end before the first clear code
    // The end of the next row to hand on (past every position when none is left).
    size_t handed = 0;
    const bool handing = rows && rows->done && rows->rowBytes && rows->count &&
                         rows->count <= outSize / rows->rowBytes;
    size_t mark = handing ? kLzwHeadRoom + rows->rowBytes : SIZE_MAX;
    const auto hand = [&] {
        while (mark <= pos) {
            rows->done(rows->context, base + mark - rows->rowBytes, handed);
            mark = ++handed < rows->count ? mark + rows->rowBytes : SIZE_MAX;
        }
    };
    const auto finish = [&](LzwResult r) {
        if (mark <= pos) hand();
        return r;
    };
    while (pos < end) {
        if ((bit >> 3) + 8 > have && !last) [[unlikely]] {
            // The unread bytes to the window's start, the rest of it read again.
            const size_t from = bit >> 3;
            std::memmove(source.window, source.window + from, have - from);
            bit &= 7;
            have = fill(have - from);
            last = have < source.size;
            totalBits = have * 8;
        }
        if (mark <= pos) [[unlikely]] hand();
        uint32_t code = read(width);
        if (bit > totalBits) return finish(LzwResult::Short);
        if (code == kClear || code == kEnd || fresh) [[unlikely]] {
            if (code == kEnd) break;
            if (code == kClear) {
                width = 9;
                limit = 511;
                next = kFirstFree;
                fresh = true;
                cleared = true;
                continue;
            }
            if (code > 255 || !cleared) return finish(LzwResult::Corrupt);
            base[pos] = static_cast<uint8_t>(code);
            prev = code;
            prevAt = pos++;
            fresh = false;
            continue;
        }
        const size_t left = end - pos;
        size_t n;
        if (code < next) [[likely]] {
            // A string written before, wholly before pos: copied in words, the bytes past its end
            // written over by the codes that follow (or falling in the tail room).
            n = length[code];
            const uint8_t* src = base + offset[code];
            uint8_t* dst = base + pos;
            if (n > left) [[unlikely]] {
                std::memmove(dst, src, left);
                break;
            }
            Store8(dst, Load8(src));
            for (size_t k = 8; k < n; k += 8) Store8(dst + k, Load8(src + k));
        } else if (code == next && next < kCodes) {
            // The code being defined: the previous string and its own first byte.
            n = length[prev] + size_t{1};
            if (n > left) [[unlikely]] {
                std::memmove(base + pos, base + prevAt, left);
                break;
            }
            std::memcpy(base + pos, base + prevAt, n - 1);
            base[pos + n - 1] = base[prevAt];
        } else {
            return finish(LzwResult::Corrupt);
        }
        if (next < kCodes) [[likely]] {
            offset[next] = static_cast<uint32_t>(prevAt);
            length[next] = static_cast<uint16_t>(length[prev] + 1);
            if (++next == limit && width < 12) {
                ++width;
                limit = (1u << width) - 1;
            }
        }
        prev = code;
        prevAt = pos;
        pos += n;
    }
    return finish(pos >= end ? LzwResult::Done : LzwResult::Short);
}

namespace {

// The walk of the check over its codes: the table's lengths and where it has got to.
//
// length[code] is the length of the code's string, or kNoCode for a code the table does not hold
// (the clear and end codes, codes not yet defined): large enough that adding it passes `stop`, so
// that a code costs one test, of the output position. The entry a code defines is written before
// its own length is read, which gives a code of the entry being defined its length too.
constexpr uint16_t kNoCode = 1u << 15;
// Output between two stops: above any string's length, below kNoCode.
constexpr size_t kStretch = size_t{1} << 14;
static_assert(kStretch >= kCodes && kStretch < kNoCode);

struct LzwWalk {
    const uint8_t* in;
    size_t totalBits, outSize;
    size_t bit = 0, pos = 0, stop = 0;
    uint32_t next = kFirstFree, prevLength = 0;
    uint16_t length[kCodes];

    LzwWalk(const uint8_t* data, size_t inSize, size_t size) : in(data), totalBits(inSize * 8), outSize(size) {
        std::fill(length, length + 256, uint16_t{1});
        std::fill(length + 256, length + kCodes, kNoCode);
    }

    uint32_t Read(int width) {
        const uint64_t w = __builtin_bswap64(Load8(in + (bit >> 3)));
        const auto code = static_cast<uint32_t>((w << (bit & 7)) >> (64 - width));
        bit += static_cast<size_t>(width);
        return code;
    }
    // After a clear code: the table emptied and the literal that follows taken (Done), or the verdict.
    LzwResult Clear() {
        std::fill(length + kFirstFree, length + std::min(next + 1, kCodes), kNoCode);
        next = kFirstFree;
        uint32_t literal;
        do {
            literal = Read(9);
            if (bit > totalBits || literal == kEnd) return LzwResult::Short;
        } while (literal == kClear);
        if (literal > 255) return LzwResult::Corrupt;
        prevLength = 1;
        ++pos;
        stop = std::min(outSize, pos + kStretch);
        return LzwResult::Done;
    }
    // Up to count codes one at a time: true when one of them (code, its length in prevLength)
    // took pos to the stop.
    template <int Width, bool Grow>
    bool Single(size_t count, uint32_t& code) {
        uint32_t prev = prevLength;
        size_t at = pos;
        bool stopped = false;
        for (; count > 0 && !stopped; --count) {
            code = Read(Width);
            if constexpr (Grow) length[next] = static_cast<uint16_t>(prev + 1);
            prev = length[code];
            at += prev;
            stopped = at >= stop;
            if constexpr (Grow) ++next;
        }
        pos = at;
        prevLength = prev;
        return stopped;
    }
    // Codes of Width bits while the table grows to `limit`: Done when the output is full, the
    // width must change or a clear code has started the table again, else the verdict.
    template <int Width, bool Grow = true>
    LzwResult Run(uint32_t limit) {
        constexpr int kPerLoad = 57 / Width;  // codes inside one 8-byte load at any bit offset
        while (pos < outSize && (!Grow || next < limit)) {
            // Codes that are wholly in the data and leave the table short of `limit` (or full).
            const size_t inData = totalBits >= bit ? (totalBits - bit) / Width : 0;
            if (inData == 0) return LzwResult::Short;
            size_t count = Grow ? std::min<size_t>(inData, limit - next) : inData;
            {
                // The codes of a load with one test of the stop; a group that reaches it is taken
                // again one code at a time.
                uint32_t prev = prevLength;
                size_t at = pos, b = bit;
                uint16_t* entry = length + (Grow ? next : 0);
                const size_t until = stop;
                size_t groups = count / kPerLoad;
                for (; groups > 0; --groups) {
                    const uint64_t w = __builtin_bswap64(Load8(in + (b >> 3))) << (b & 7);
                    const uint32_t prev0 = prev;
                    const size_t at0 = at;
                    for (int j = 0; j < kPerLoad; ++j) {
                        const auto c = static_cast<uint32_t>(w >> (64 - Width * (j + 1))) & ((1u << Width) - 1);
                        if constexpr (Grow) entry[j] = static_cast<uint16_t>(prev + 1);
                        prev = length[c];
                        at += prev;
                    }
                    if (at >= until) [[unlikely]] {
                        // Taken again one at a time; the entries it defined are not yet held.
                        prev = prev0;
                        at = at0;
                        if constexpr (Grow) std::fill(entry, entry + kPerLoad, kNoCode);
                        break;
                    }
                    b += kPerLoad * Width;
                    if constexpr (Grow) entry += kPerLoad;
                }
                pos = at;
                prevLength = prev;
                bit = b;
                if constexpr (Grow) next = static_cast<uint32_t>(entry - length);
                count -= (count / kPerLoad - groups) * kPerLoad;
            }
            uint32_t code = 0;
            if (!Single<Width, Grow>(count, code)) continue;
            // The last code taken passed the stop: a code the table does not hold, the output
            // full, or only the end of a stretch.
            const uint32_t prev = prevLength;
            if (prev >= kNoCode) {
                pos -= prev;
                if constexpr (Grow) --next;
                if (code == kClear) return Clear();  // the width starts again at 9
                return code == kEnd ? LzwResult::Short : LzwResult::Corrupt;
            }
            // The decoder stops at a string that runs past the end (libtiff decodes it).
            if (pos >= outSize) return pos > outSize ? LzwResult::Short : LzwResult::Done;
            stop = std::min(outSize, pos + kStretch);
        }
        return LzwResult::Done;
    }
};

}  // namespace

LzwResult CheckTiffLzw(const uint8_t* in, size_t inSize, size_t outSize) {
    if (inSize >= 2 && in[0] == 0 && (in[1] & 1)) return LzwResult::Unsupported;
    if (outSize == 0) return LzwResult::Done;
    // libtiff takes no code but the end before the first clear code.
    if (inSize * 8 < 9) return LzwResult::Short;
    LzwWalk w(in, inSize, outSize);
    const uint32_t first = w.Read(9);
    if (first != kClear) return first == kEnd ? LzwResult::Short : LzwResult::Corrupt;
    LzwResult r = w.Clear();
    while (r == LzwResult::Done && w.pos < outSize) {
        // The width follows the next free code: 9 bits below 511, then 10, 11 and 12.
        if (w.next < 511)
            r = w.Run<9>(511);
        else if (w.next < 1023)
            r = w.Run<10>(1023);
        else if (w.next < 2047)
            r = w.Run<11>(2047);
        else if (w.next < kCodes)
            r = w.Run<12>(kCodes);
        else
            r = w.Run<12, false>(kCodes);  // a full table: codes add nothing until a clear code
    }
    return r;
}

}  // namespace detail
}  // namespace gfl
