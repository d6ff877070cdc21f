// A decoder and an encoder of TIFF's LZW strips, faster than libtiff's for whole strips.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfl {
namespace detail {

enum class LzwResult {
    Done,         // out filled
    Short,        // the data ended (or ended its code stream) before out was filled
    Corrupt,      // a code the table cannot have (any code before the first clear code)
    Unsupported,  // the old kind of LZW data (codes least significant bit first)
};

// Bytes the decoder uses before the output (the literals' strings) and may write after it.
constexpr size_t kLzwHeadRoom = 256, kLzwTailRoom = 16;

// Decodes the LZW data in[0, inSize) into out[0, outSize); data past the image's bytes is ignored,
// as libtiff ignores it. out has kLzwHeadRoom bytes before it and kLzwTailRoom after it that the
// decoder may write; in has 8 readable bytes after its end.
LzwResult DecodeTiffLzw(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// What DecodeTiffLzw gives for the same data, without writing the bytes: only whether
// in[0, inSize) decodes to outSize bytes. in has 8 readable bytes after its end.
LzwResult CheckTiffLzw(const uint8_t* in, size_t inSize, size_t outSize);

// LZW data read a window at a time: read puts up to n bytes at dst and says how many (0 at the
// end). The window has 8 writable bytes after its size.
struct LzwSource {
    uint8_t* window = nullptr;
    size_t size = 0;
    size_t (*read)(void* context, uint8_t* dst, size_t n) = nullptr;  // null: the window is all
    void* context = nullptr;
};

// Rows handed on while the decode goes, each as soon as its last byte is out (still in the cache):
// done(context, row, k) for rows k = 0 .. count - 1 of rowBytes bytes from out, the rows of a
// failed decode up to where it failed. A row must not be changed where it lies: later codes copy
// from it.
struct LzwRows {
    size_t rowBytes = 0;
    size_t count = 0;
    void (*done)(void* context, const uint8_t* row, size_t k) = nullptr;
    void* context = nullptr;
};
LzwResult DecodeTiffLzw(LzwSource& source, uint8_t* out, size_t outSize, const LzwRows* rows = nullptr);

// The most bytes EncodeTiffLzw gives for size bytes (a 12-bit code a byte at worst, and the clear
// codes).
constexpr size_t LzwEncodedBound(size_t size) { return size + size / 2 + size / 256 + 16; }

// Encodes in[0, size) as one LZW strip into out (LzwEncodedBound(size) bytes), the bytes libtiff's
// encoder gives for the same strip; the bytes written.
size_t EncodeTiffLzw(const uint8_t* in, size_t size, uint8_t* out);

}  // namespace detail
}  // namespace gfl
