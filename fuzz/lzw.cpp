// LZW strips through the image library's own decoder: the first four bytes give the strip's decoded
// size, the rest is the compressed data. The whole-buffer and the windowed readers must agree.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "gfl/gfl_lzw.h"

namespace {

struct Chunks {
    const uint8_t* data;
    size_t size, at;
};

// Hands the data over a few bytes at a time, so that codes straddle the window's refills.
size_t ReadSome(void* context, uint8_t* dst, size_t n) {
    auto* c = static_cast<Chunks*>(context);
    const size_t k = std::min<size_t>({n, c->size - c->at, 13});
    std::memcpy(dst, c->data + c->at, k);
    c->at += k;
    return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gfl::detail;
    if (size < 4) return 0;
    const size_t outSize = (size_t{data[0]} | size_t{data[1]} << 8 | size_t{data[2]} << 16) % (1u << 20);
    const uint8_t* in = data + 4;
    const size_t inSize = size - 4;
    std::vector<uint8_t> input(in, in + inSize);
    input.resize(inSize + 8);
    std::vector<uint8_t> a(kLzwHeadRoom + outSize + kLzwTailRoom), b(a.size());
    const LzwResult whole = DecodeTiffLzw(input.data(), inSize, a.data() + kLzwHeadRoom, outSize);

    std::vector<uint8_t> window(64 + 8);
    Chunks chunks{in, inSize, 0};
    LzwSource source{window.data(), 64, ReadSome, &chunks};
    const LzwResult windowed = DecodeTiffLzw(source, b.data() + kLzwHeadRoom, outSize);
    if (whole != windowed) __builtin_trap();
    if (whole == LzwResult::Done &&
        std::memcmp(a.data() + kLzwHeadRoom, b.data() + kLzwHeadRoom, outSize) != 0)
        __builtin_trap();
    return 0;
}
