// LZW strips through the image library's own decoder: the first four bytes give the strip's decoded
// size, the rest is the compressed data. The whole-buffer and the windowed readers and the check
// (the verdict without the bytes) must agree, and the readers with libtiff: a strip ours decodes,
// libtiff decodes to the same bytes (a strip ours refuses goes to libtiff in the loader and the
// mosaic, so libtiff has the last word there).
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <string>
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

// libtiff's decoding of the strip as the only strip of a one-row 8-bit image; false when libtiff
// refuses it.
bool LibtiffDecodes(const uint8_t* strip, size_t size, size_t outSize, std::vector<uint8_t>& out) {
    const std::string path = vqfuzz::OutputFolder() + "/strip.tif";
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(outSize));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1u);
    const bool written = TIFFWriteRawStrip(t, 0, const_cast<uint8_t*>(strip), static_cast<tmsize_t>(size)) ==
                         static_cast<tmsize_t>(size);
    TIFFClose(t);
    if (!written) return false;
    t = TIFFOpen(path.c_str(), "r");
    if (!t) return false;
    out.assign(outSize, 0);
    const tmsize_t n = TIFFReadEncodedStrip(t, 0, out.data(), static_cast<tmsize_t>(outSize));
    TIFFClose(t);
    return n == static_cast<tmsize_t>(outSize);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return 0;
}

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
    // The check without the bytes gives the decoder's verdict.
    if (CheckTiffLzw(input.data(), inSize, outSize) != whole) __builtin_trap();

    // The windowed decode hands its rows on (of 1 to 64 bytes, the fourth byte says): each as it
    // stays, in order, every row of a whole decode.
    std::vector<uint8_t> window(64 + 8);
    Chunks chunks{in, inSize, 0};
    LzwSource source{window.data(), 64, ReadSome, &chunks};
    struct Handed {
        const uint8_t* out;
        size_t rowBytes, next;
        std::vector<uint8_t> rows;
        static void Done(void* c, const uint8_t* row, size_t k) {
            auto* h = static_cast<Handed*>(c);
            if (k != h->next++ || row != h->out + k * h->rowBytes) __builtin_trap();
            h->rows.insert(h->rows.end(), row, row + h->rowBytes);
        }
    } handed{b.data() + kLzwHeadRoom, size_t{data[3]} % 64 + 1, 0, {}};
    LzwRows rows;
    rows.rowBytes = handed.rowBytes;
    rows.count = outSize / handed.rowBytes;
    rows.done = &Handed::Done;
    rows.context = &handed;
    const LzwResult windowed = DecodeTiffLzw(source, b.data() + kLzwHeadRoom, outSize, &rows);
    if (whole != windowed) __builtin_trap();
    if (windowed == LzwResult::Done && handed.next != rows.count) __builtin_trap();
    if (!handed.rows.empty() && std::memcmp(handed.rows.data(), handed.out, handed.rows.size()) != 0)
        __builtin_trap();
    if (whole == LzwResult::Done &&
        std::memcmp(a.data() + kLzwHeadRoom, b.data() + kLzwHeadRoom, outSize) != 0)
        __builtin_trap();

    // An empty image or strip makes no TIFF to compare with.
    if (whole != LzwResult::Done || outSize == 0 || inSize == 0) return 0;
    std::vector<uint8_t> theirs;
    if (!LibtiffDecodes(in, inSize, outSize, theirs)) __builtin_trap();
    if (std::memcmp(a.data() + kLzwHeadRoom, theirs.data(), outSize) != 0) __builtin_trap();
    return 0;
}
