#include "gfl_predictor.h"

#include <cstring>

namespace gfl {
namespace detail {
namespace {

// Running sums of `Stride` samples at once (the pixel's channels are independent chains).
template <typename T, unsigned Stride>
void Accumulate(uint8_t* row, size_t count) {
    T sum[Stride];
    std::memcpy(sum, row, sizeof sum);
    for (size_t i = Stride; i + Stride <= count; i += Stride) {
        T v[Stride];
        std::memcpy(v, row + i * sizeof(T), sizeof v);
        for (unsigned c = 0; c < Stride; ++c) sum[c] = static_cast<T>(sum[c] + v[c]);
        std::memcpy(row + i * sizeof(T), sum, sizeof sum);
    }
}

template <typename T>
void AccumulateAny(uint8_t* row, size_t count, unsigned stride) {
    for (size_t i = stride; i < count; ++i) {
        T a, b;
        std::memcpy(&a, row + (i - stride) * sizeof(T), sizeof a);
        std::memcpy(&b, row + i * sizeof(T), sizeof b);
        b = static_cast<T>(a + b);
        std::memcpy(row + i * sizeof(T), &b, sizeof b);
    }
}

template <typename T>
void Undo(uint8_t* row, size_t count, unsigned stride) {
    switch (stride) {
        case 1: Accumulate<T, 1>(row, count); break;
        case 2: Accumulate<T, 2>(row, count); break;
        case 3: Accumulate<T, 3>(row, count); break;
        case 4: Accumulate<T, 4>(row, count); break;
        default: AccumulateAny<T>(row, count, stride);
    }
}

}  // namespace

void UndoDifferencing(const Differencing& d, uint8_t* row, size_t bytes) {
    if (!d.On()) return;
    const size_t size = d.bits == 16 ? 2 : 1;
    const size_t count = bytes / size;
    if (count <= d.stride) return;
    if (size == 2) Undo<uint16_t>(row, count, d.stride);
    else Undo<uint8_t>(row, count, d.stride);
}

}  // namespace detail
}  // namespace gfl
