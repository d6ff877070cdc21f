/*
 * Builds the tree bottom up: items_ is put in an order where near boxes share a run of kFan, and
 * each level above joins such runs until at most kFan nodes remain. Child positions follow from
 * arithmetic alone, so no pointers are stored. Empty input leaves no levels, which Query checks
 * first.
 */
#include "packed_rtree.h"

#include <cmath>
#include <numeric>

namespace numerix_planar {

PackedRTree::PackedRTree(const std::vector<Box>& boxes) {
  const std::size_t n = boxes.size();
  if (n == 0) return;
  // Leaves: vertical slices by x, each sorted by y (sort-tile-recursive packing).
  items_.resize(n);
  std::iota(items_.begin(), items_.end(), 0u);
  const auto cx = [&](std::uint32_t i) { return boxes[i].xlo + boxes[i].xhi; };
  const auto cy = [&](std::uint32_t i) { return boxes[i].ylo + boxes[i].yhi; };
  std::sort(items_.begin(), items_.end(), [&](std::uint32_t a, std::uint32_t b) { return cx(a) < cx(b); });
  const std::size_t leaves = (n + kFan - 1) / kFan;
  const std::size_t slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(leaves))));
  // For 1000 boxes: 63 leaves, 8 slices, 8 * 16 = 128 items a slice; levels of 1000, 63 and 4.
  const std::size_t perSlice = ((leaves + slices - 1) / slices) * kFan;
  for (std::size_t s = 0; s < n; s += perSlice) {
    auto b = items_.begin() + static_cast<std::ptrdiff_t>(s);
    auto e = items_.begin() + static_cast<std::ptrdiff_t>(std::min(n, s + perSlice));
    std::sort(b, e, [&](std::uint32_t x, std::uint32_t y) { return cy(x) < cy(y); });
  }
  std::vector<Box> level(n);
  for (std::size_t i = 0; i < n; ++i) level[i] = boxes[items_[i]];
  levels_.push_back(std::move(level));
  while (levels_.back().size() > kFan) {
    const std::vector<Box>& below = levels_.back();
    std::vector<Box> up((below.size() + kFan - 1) / kFan);
    for (std::size_t i = 0; i < below.size(); ++i) {
      // The first child is copied, since joining it to a zeroed box would stretch the node to the
      // origin.
      if (i % kFan == 0) up[i / kFan] = below[i];
      else up[i / kFan].Add(below[i]);
    }
    levels_.push_back(std::move(up));
  }
}

}  // namespace numerix_planar
