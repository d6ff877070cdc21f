// TIFF's horizontal differencing (predictor 2) undone on decoded rows, as libtiff undoes it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfl {
namespace detail {

// How the samples of a row were differenced: each sample minus the one `stride` samples before it
// (the samples of a pixel for contiguous samples, 1 for one plane), of `bits` 8 or 16 (native
// byte order); none when stride is 0.
struct Differencing {
    unsigned stride = 0;
    unsigned bits = 8;
    bool On() const { return stride != 0; }
};

// Adds every sample of the row of `bytes` bytes to the one `stride` samples after it, left to
// right, modulo its bits (a row of whole pixels).
void UndoDifferencing(const Differencing& d, uint8_t* row, size_t bytes);
// The same from src into dst (which may be src); a copy when d is off.
void UndoDifferencing(const Differencing& d, const uint8_t* src, uint8_t* dst, size_t bytes);

}  // namespace detail
}  // namespace gfl
