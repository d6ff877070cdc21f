#include "vqad/model/sort_positions.h"

#include <algorithm>
#include <bit>

namespace vqad {

namespace {

// Positions by radix passes over their offsets from the smallest: as many passes of as many bits
// as cover the span at the least work (the elements times the passes plus the counters cleared
// and summed), the counts of all passes taken in one sweep. tmp holds n.
void SpanRadixSort(std::uint32_t* a, std::size_t n, std::uint32_t* tmp) {
  std::uint32_t lo = a[0], hi = a[0];
  for (std::size_t i = 1; i < n; ++i) {
    lo = std::min(lo, a[i]);
    hi = std::max(hi, a[i]);
  }
  const std::uint32_t span = hi - lo;
  if (span == 0) return;
  const int bits = std::bit_width(span);
  int passes = 0;
  std::size_t least = 0;
  for (int p = 1; p <= 4; ++p) {
    const int b = (bits + p - 1) / p;
    if (b > 10) continue;
    const std::size_t work = n * p + (static_cast<std::size_t>(p) << b) * 2;
    if (!passes || work < least) {
      passes = p;
      least = work;
    }
  }
  const int digit = (bits + passes - 1) / passes;
  const std::uint32_t mask = (1u << digit) - 1;
  std::uint16_t count[4][1024];
  for (int d = 0; d < passes; ++d) std::fill_n(count[d], mask + 1, std::uint16_t{0});
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t v = a[i] - lo;
    for (int d = 0; d < passes; ++d) ++count[d][(v >> (digit * d)) & mask];
  }
  std::uint32_t* src = a;
  std::uint32_t* dst = tmp;
  for (int d = 0; d < passes; ++d) {
    std::uint16_t* c = count[d];
    std::uint16_t sum = 0;
    for (std::uint32_t k = 0; k <= mask; ++k) {
      const std::uint16_t here = c[k];
      c[k] = sum;
      sum = static_cast<std::uint16_t>(sum + here);
    }
    const int shift = digit * d;
    for (std::size_t i = 0; i < n; ++i) dst[c[((src[i] - lo) >> shift) & mask]++] = src[i];
    std::swap(src, dst);
  }
  if (src != a) std::copy(src, src + n, a);
}

}  // namespace

void SortPositions(std::vector<std::uint32_t>& v, std::size_t first) {
  const std::size_t n = v.size() - first;
  if (n < 2) return;
  std::uint32_t* a = v.data() + first;
  if (n <= 48 || *std::max_element(a, a + n) >= (1u << 24)) {
    std::sort(a, a + n);
    return;
  }
  if (n < 1024) {
    std::uint32_t tmp[1024];
    SpanRadixSort(a, n, tmp);
    return;
  }
  std::vector<std::uint32_t> tmp(n);
  std::uint32_t* b = tmp.data();
  for (int shift = 0; shift < 24; shift += 12) {
    std::vector<std::size_t> start(4097, 0);
    for (std::size_t i = 0; i < n; ++i) ++start[((a[i] >> shift) & 0xFFF) + 1];
    for (std::size_t k = 1; k <= 4096; ++k) start[k] += start[k - 1];
    for (std::size_t i = 0; i < n; ++i) b[start[(a[i] >> shift) & 0xFFF]++] = a[i];
    std::swap(a, b);  // after the second pass the result is back in v
  }
}

}  // namespace vqad
