// A static R-tree of boxes packed by sorted tiles (built once, queried by box or point).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "numerix/dpoint.h"

namespace numerix_planar {

struct Box {
  double xlo, ylo, xhi, yhi;
  bool Meets(const Box& o) const { return xlo <= o.xhi && o.xlo <= xhi && ylo <= o.yhi && o.ylo <= yhi; }
  void Add(const Box& o) {
    xlo = std::min(xlo, o.xlo);
    ylo = std::min(ylo, o.ylo);
    xhi = std::max(xhi, o.xhi);
    yhi = std::max(yhi, o.yhi);
  }
  static Box Of(const DPoint2d* p, std::size_t n) {
    Box b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (std::size_t i = 1; i < n; ++i) b.Add({p[i].x, p[i].y, p[i].x, p[i].y});
    return b;
  }
};

class PackedRTree {
 public:
  // Items are the indices of `boxes`.
  explicit PackedRTree(const std::vector<Box>& boxes);

  // Calls f(item) for every item whose box meets q (in no particular order).
  template <class F>
  void Query(const Box& q, F&& f) const {
    if (levels_.empty()) return;
    // Depth first: at most kFan entries a level wait on the stack.
    std::uint32_t stack[kFan * 9];
    std::size_t n = 0;
    const std::size_t top = levels_.size() - 1;
    for (std::uint32_t i = 0; i < levels_[top].size(); ++i) stack[n++] = Encode(top, i);
    while (n > 0) {
      const std::uint32_t code = stack[--n];
      const std::size_t level = code >> 27;
      const std::uint32_t at = code & kMask;
      if (!levels_[level][at].Meets(q)) continue;
      if (level == 0) {
        f(items_[at]);
        continue;
      }
      const std::uint32_t end = std::min<std::uint32_t>(static_cast<std::uint32_t>(levels_[level - 1].size()), (at + 1) * kFan);
      for (std::uint32_t c = at * kFan; c < end; ++c) stack[n++] = Encode(level - 1, c);
    }
  }

 private:
  static constexpr std::uint32_t kFan = 16;
  static constexpr std::uint32_t kMask = (1u << 27) - 1;
  static std::uint32_t Encode(std::size_t level, std::uint32_t at) { return static_cast<std::uint32_t>(level << 27) | at; }

  std::vector<std::vector<Box>> levels_;  // leaves first; node k of a level covers children k*kFan..
  std::vector<std::uint32_t> items_;      // the item of each leaf
};

}  // namespace numerix_planar
