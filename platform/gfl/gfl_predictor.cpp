/*
 * Turns rows of sample differences back into samples by running sums, modulo the sample size.
 * UndoDifferencing copies rows that need no sums and picks 8- or 16-bit arithmetic for the rest.
 * Undo then tries an SSSE3 path for strides 1 to 4 and falls back to a scalar loop, which also
 * finishes the tail the wide path leaves. Both paths work left to right, because each sum needs
 * the finished one a stride earlier, and both allow src and dst to be the same row.
 */
#include "gfl_predictor.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace gfl {
namespace detail {
namespace {

// The running sums from sample `from` on, one sample at a time: dst[i] = dst[i - stride] + src[i].
template <typename T>
void AccumulateFrom(const uint8_t* src, uint8_t* dst, size_t from, size_t count, unsigned stride) {
    // from must be at least stride. The left operand comes from dst, already summed; memcpy allows
    // unaligned rows.
    for (size_t i = from; i < count; ++i) {
        T a, b;
        std::memcpy(&a, dst + (i - stride) * sizeof(T), sizeof a);
        std::memcpy(&b, src + i * sizeof(T), sizeof b);
        b = static_cast<T>(a + b);
        std::memcpy(dst + i * sizeof(T), &b, sizeof b);
    }
}

#if defined(__x86_64__) || defined(__i386__)

template <typename T>
__m128i Add(__m128i a, __m128i b) {
    if constexpr (sizeof(T) == 1) return _mm_add_epi8(a, b);
    else return _mm_add_epi16(a, b);
}

// A block of whole pixels (B of the register's 16 bytes) a step: the sums within the block in
// log steps, plus the last pixel of the block before, kept repeated over the register in `carry`.
// In place, the bytes of the register past the block are stored back as they were read.
template <typename T, unsigned Stride, bool InPlace>
__attribute__((target("ssse3"))) void AccumulateWide(const uint8_t* src, uint8_t* dst, size_t count) {
    // S is the bytes of a pixel and B the whole pixels that fit: three 8-bit samples give S = 3, B
    // = 15.
    constexpr size_t S = Stride * sizeof(T), B = 16 / S * S;
    alignas(16) uint8_t pick[16], pickLast[16], past[16];
    for (size_t j = 0; j < 16; ++j) {
        pick[j] = static_cast<uint8_t>(j % S);
        pickLast[j] = static_cast<uint8_t>(B - S + j % S);
        past[j] = j < B ? 0 : 0xFF;
    }
    const __m128i last = _mm_load_si128(reinterpret_cast<const __m128i*>(pickLast));
    const __m128i keep = _mm_load_si128(reinterpret_cast<const __m128i*>(past));
    // The first pixel goes through a padded buffer, since loading 16 bytes straight from src could
    // read past a short row.
    uint8_t first[16] = {};
    std::memcpy(first, src, S);
    if constexpr (!InPlace) std::memcpy(dst, src, S);
    __m128i carry = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)),
                                     _mm_load_si128(reinterpret_cast<const __m128i*>(pick)));
    const size_t bytes = count * sizeof(T);
    size_t at = S;
    // Loads and stores touch 16 bytes even when B is smaller, so the full register must fit in the
    // row.
    for (; at + 16 <= bytes; at += B) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
        // Each shift doubles the pixels summed. With S = 4, differences 1, 2, 3, 4 become 1, 3, 5,
        // 7 and then 1, 3, 6, 10.
        __m128i p = Add<T>(x, _mm_slli_si128(x, S));
        if constexpr (2 * S < 16) p = Add<T>(p, _mm_slli_si128(p, 2 * S));
        if constexpr (4 * S < 16) p = Add<T>(p, _mm_slli_si128(p, 4 * S));
        if constexpr (8 * S < 16) p = Add<T>(p, _mm_slli_si128(p, 8 * S));
        __m128i y = Add<T>(p, carry);
        // Bytes past the block are differences the next step has yet to read; storing sums there
        // would add them twice.
        if constexpr (InPlace && B < 16) y = _mm_or_si128(_mm_andnot_si128(keep, y), _mm_and_si128(keep, x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), y);
        // p excludes the old carry, so adding its last pixel gives the block's final sums.
        carry = Add<T>(carry, _mm_shuffle_epi8(p, last));
    }
    AccumulateFrom<T>(src, dst, at / sizeof(T), count, Stride);
}

template <typename T, unsigned Stride>
bool Wide(const uint8_t* src, uint8_t* dst, size_t count) {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    // Nothing has been written yet, so the scalar path can start from the untouched row.
    if (!ssse3) return false;
    if (src == dst) AccumulateWide<T, Stride, true>(src, dst, count);
    else AccumulateWide<T, Stride, false>(src, dst, count);
    return true;
}

#else

template <typename T, unsigned Stride>
bool Wide(const uint8_t*, uint8_t*, size_t) {
    return false;
}

#endif

template <typename T>
void Undo(const uint8_t* src, uint8_t* dst, size_t count, unsigned stride) {
    const bool wide = (stride == 1 && Wide<T, 1>(src, dst, count)) || (stride == 2 && Wide<T, 2>(src, dst, count)) ||
                      (stride == 3 && Wide<T, 3>(src, dst, count)) || (stride == 4 && Wide<T, 4>(src, dst, count));
    if (wide) return;
    if (dst != src) std::memcpy(dst, src, stride * sizeof(T));
    AccumulateFrom<T>(src, dst, stride, count, stride);
}

}  // namespace

void UndoDifferencing(const Differencing& d, const uint8_t* src, uint8_t* dst, size_t bytes) {
    if (!d.On()) {
        if (dst != src) std::memcpy(dst, src, bytes);
        return;
    }
    const size_t size = d.bits == 16 ? 2 : 1;
    const size_t count = bytes / size;
    // A single pixel has nothing before it to add, and the paths below need at least one full
    // pixel to start from.
    if (count <= d.stride) {
        if (dst != src) std::memcpy(dst, src, bytes);
        return;
    }
    if (size == 2) Undo<uint16_t>(src, dst, count, d.stride);
    else Undo<uint8_t>(src, dst, count, d.stride);
}

void UndoDifferencing(const Differencing& d, uint8_t* row, size_t bytes) { UndoDifferencing(d, row, row, bytes); }

}  // namespace detail
}  // namespace gfl
