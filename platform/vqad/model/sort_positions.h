// The sort of element positions the drawing's queries answer with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vqad {

// Sorts positions ascending from `first` on: positions below 2^24 by radix passes (linear; passes
// sized to the span for the few hits of a window, 12-bit passes for large runs), others by
// comparison.
void SortPositions(std::vector<std::uint32_t>& v, std::size_t first = 0);

}  // namespace vqad
