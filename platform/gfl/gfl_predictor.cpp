#include "gfl_predictor.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfl {
namespace detail {
namespace {

// The running sums from sample `from` on, one sample at a time: dst[i] = dst[i - stride] + src[i].
template <typename T>
void AccumulateFrom(const uint8_t* src, uint8_t* dst, size_t from, size_t count, unsigned stride) {
    for (size_t i = from; i < count; ++i) {
        T a, b;
        std::memcpy(&a, dst + (i - stride) * sizeof(T), sizeof a);
        std::memcpy(&b, src + i * sizeof(T), sizeof b);
        b = static_cast<T>(a + b);
        std::memcpy(dst + i * sizeof(T), &b, sizeof b);
    }
}

#if defined(__SSE2__)

template <typename T>
__m128i Add(__m128i a, __m128i b) {
    if constexpr (sizeof(T) == 1) return _mm_add_epi8(a, b);
    else return _mm_add_epi16(a, b);
}

// Bytes [0, S) of v repeated over the whole register.
template <size_t S>
__m128i Repeat(__m128i v) {
    __m128i t = _mm_and_si128(v, _mm_srli_si128(_mm_set1_epi8(-1), 16 - S));
    t = _mm_or_si128(t, _mm_slli_si128(t, S));
    if constexpr (2 * S < 16) t = _mm_or_si128(t, _mm_slli_si128(t, 2 * S));
    if constexpr (4 * S < 16) t = _mm_or_si128(t, _mm_slli_si128(t, 4 * S));
    if constexpr (8 * S < 16) t = _mm_or_si128(t, _mm_slli_si128(t, 8 * S));
    return t;
}

// A block of whole pixels (B of the register's 16 bytes) a step: the sums within the block in
// log steps, plus the last pixel of the block before, kept repeated in `carry`. The bytes of the
// register past the block are stored back as they were read, so src may be dst.
template <typename T, unsigned Stride>
void AccumulateWide(const uint8_t* src, uint8_t* dst, size_t count) {
    constexpr size_t S = Stride * sizeof(T), B = 16 / S * S;
    const size_t bytes = count * sizeof(T);
    uint8_t first[16] = {};
    std::memcpy(first, src, S);
    if (dst != src) std::memcpy(dst, src, S);
    __m128i carry = Repeat<S>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)));
    const __m128i past = _mm_slli_si128(_mm_set1_epi8(-1), B == 16 ? 15 : B);
    size_t at = S;
    for (; at + 16 <= bytes; at += B) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
        __m128i p = Add<T>(x, _mm_slli_si128(x, S));
        if constexpr (2 * S < 16) p = Add<T>(p, _mm_slli_si128(p, 2 * S));
        if constexpr (4 * S < 16) p = Add<T>(p, _mm_slli_si128(p, 4 * S));
        if constexpr (8 * S < 16) p = Add<T>(p, _mm_slli_si128(p, 8 * S));
        __m128i y = Add<T>(p, carry);
        if constexpr (B < 16) y = _mm_or_si128(_mm_andnot_si128(past, y), _mm_and_si128(past, x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), y);
        carry = Add<T>(carry, Repeat<S>(_mm_srli_si128(p, B - S)));
    }
    AccumulateFrom<T>(src, dst, at / sizeof(T), count, Stride);
}

#endif

template <typename T>
void Undo(const uint8_t* src, uint8_t* dst, size_t count, unsigned stride) {
#if defined(__SSE2__)
    switch (stride) {
        case 1: return AccumulateWide<T, 1>(src, dst, count);
        case 2: return AccumulateWide<T, 2>(src, dst, count);
        case 3: return AccumulateWide<T, 3>(src, dst, count);
        case 4: return AccumulateWide<T, 4>(src, dst, count);
        default: break;
    }
#endif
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
