// LZW strips encoded with the choices libtiff's encoder makes: the longest string in the table a
// code, a clear code when the table is full, and a clear code when, checked every 10000 input
// bytes, the ratio of input to output has not grown since the last check. The codes are then the
// same, and so are the bytes.
//
// The table is a hash of (code, next byte) to the code of the string one longer, open addressed in
// a table four times the codes it can hold, so that most look-ups take one probe of one word.
#include <cstring>

#include "gfl_lzw.h"

namespace gfl {
namespace detail {
namespace {

constexpr uint32_t kClear = 256, kEnd = 257, kFirstFree = 258, kFull = 4094;
constexpr int kHashBits = 14;
constexpr uint32_t kHashMask = (1u << kHashBits) - 1;
constexpr int64_t kCheckGap = 10000;

inline uint32_t Slot(uint32_t key) { return (key * 2654435761u) >> (32 - kHashBits); }

inline void Store4BigEndian(uint8_t* p, uint32_t v) {
    v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

// Codes packed most significant bit first; outBits counts them as the ratio check does.
class CodeWriter {
public:
    explicit CodeWriter(uint8_t* out) : out_(out), at_(out) {}
    void Put(uint32_t code, int width) {
        acc_ = (acc_ << width) | code;
        bits_ += width;
        outBits += width;
        if (bits_ >= 32) {
            bits_ -= 32;
            Store4BigEndian(at_, static_cast<uint32_t>(acc_ >> bits_));
            at_ += 4;
        }
    }
    // The last bits, the final byte filled with zeros; the bytes written.
    size_t Finish() {
        for (; bits_ >= 8; bits_ -= 8) *at_++ = static_cast<uint8_t>(acc_ >> (bits_ - 8));
        if (bits_ > 0) *at_++ = static_cast<uint8_t>(acc_ << (8 - bits_));
        bits_ = 0;
        return static_cast<size_t>(at_ - out_);
    }
    int64_t outBits = 0;

private:
    uint8_t* out_;
    uint8_t* at_;
    uint64_t acc_ = 0;  // the low bits_ bits are not written yet
    int bits_ = 0;
};

}  // namespace

size_t EncodeTiffLzw(const uint8_t* in, size_t size, uint8_t* out) {
    CodeWriter w(out);
    // Entries: the key (code << 8 | byte) above the 12 bits of its code; 0 is empty (no code is 0).
    uint32_t table[1u << kHashBits];
    std::memset(table, 0, sizeof table);
    int width = 9;
    uint32_t widest = 511;  // the width grows when the next free code passes it
    uint32_t next = kFirstFree;
    int64_t inBytes = 0, checkpoint = kCheckGap, ratio = 0;
    const auto restart = [&] {
        std::memset(table, 0, sizeof table);
        ratio = 0;
        inBytes = 0;
        w.outBits = 0;
        next = kFirstFree;
        w.Put(kClear, width);
        width = 9;
        widest = 511;
    };
    if (size == 0) {
        w.Put(kEnd, width);
        return w.Finish();
    }
    w.Put(kClear, width);
    uint32_t code = in[0];
    inBytes = 1;
    for (size_t i = 1; i < size; ++i) {
        const uint32_t c = in[i];
        ++inBytes;
        const uint32_t key = code << 8 | c;
        uint32_t h = Slot(key);
        uint32_t e;
        while ((e = table[h]) != 0 && (e >> 12) != key) h = (h + 1) & kHashMask;
        if (e != 0) {
            code = e & 0xFFF;
            continue;
        }
        w.Put(code, width);
        code = c;
        table[h] = key << 12 | next++;
        if (next == kFull) {
            restart();
        } else if (next > widest) {
            ++width;
            widest = (1u << width) - 1;
        } else if (inBytes >= checkpoint) {
            checkpoint = inBytes + kCheckGap;
            // Input bytes per output bit in fixed point, 8 fraction bits.
            int64_t r;
            if (inBytes > 0x7FFFFF) {
                r = w.outBits >> 8;
                r = r == 0 ? 0x7FFFFFFF : inBytes / r;
            } else {
                r = (inBytes << 8) / w.outBits;
            }
            if (r <= ratio)
                restart();
            else
                ratio = r;
        }
    }
    w.Put(code, width);
    // The last code counts as an entry: the end code takes the width the next entry would.
    if (++next == kFull) {
        w.Put(kClear, width);
        width = 9;
    } else if (next > widest) {
        ++width;
    }
    w.Put(kEnd, width);
    return w.Finish();
}

}  // namespace detail
}  // namespace gfl
