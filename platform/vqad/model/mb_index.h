// Spatial index of a drawing's live elements (an R*-tree of element boxes: the range, grown to
// hold the element's description placements). Each entry also carries a 7-bit tag (the drawing
// puts the element's kind and component bit there), so that a query can drop candidates by kind
// without touching the elements.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "numerix/dpoint.h"

namespace vqad {

class ElementIndex {
 public:
  // Positions stay below this bound (the bits above carry the tag and the grown mark).
  static constexpr std::uint32_t kPosLimit = 1u << 24;
  struct Item {
    std::uint32_t pos = 0;
    MBRange box;            // what the position is found by
    bool exact = true;      // box is the element's range itself
    std::uint8_t tag = 0;   // 0-127
  };
  // Which tags a query keeps (non-zero entry: kept).
  using TagFilter = std::array<std::uint8_t, 128>;

  ElementIndex();
  ~ElementIndex();
  ElementIndex(ElementIndex&&) noexcept;
  ElementIndex& operator=(ElementIndex&&) noexcept;

  // Exact boxes are not kept beside the tree: moving or removing an entry takes the range it was
  // made from (a wrong one costs a search of the whole tree, never a stale entry). Boxes larger
  // than the range are kept.
  // Inserts the entry of a position; exact false when the box is larger than the range. A position
  // already held is searched for and moved.
  void Put(std::uint32_t pos, const MBRange& box, bool exact = true, std::uint8_t tag = 0);
  // Moves a held position's entry (inserts it when the position is not held); nothing changes when
  // box, exactness and tag stay.
  void Move(std::uint32_t pos, const MBRange& indexed, const MBRange& box, bool exact, std::uint8_t tag);
  void Remove(std::uint32_t pos, const MBRange& indexed);
  bool Contains(std::uint32_t pos) const;
  // Replaces everything by packing (fast bulk build).
  void Rebuild(const std::vector<Item>& entries);
  void Clear();
  std::size_t Size() const;
  // Positions whose indexed box meets r, in no particular order. Boxes are rounded outwards to
  // floats: with uncertain given, out holds sure range hits and uncertain the positions whose true
  // range the caller must check (grown boxes always); without, out holds every candidate. With keep,
  // entries whose tag it does not keep are left out.
  void Query(const MBRange& r, std::vector<std::uint32_t>& out, std::vector<std::uint32_t>* uncertain = nullptr,
             const TagFilter* keep = nullptr) const;
  // Query's answer for an r that holds every entry strictly inside it (a view over the whole
  // drawing), read in ascending positions from what the index holds, without the tree: out the
  // sure hits, grown the positions of grown boxes (the caller checks their true range). False,
  // nothing written, when r may leave an entry out.
  bool QueryCovering(const MBRange& r, std::vector<std::uint32_t>& out, std::vector<std::uint32_t>& grown,
                     const TagFilter* keep = nullptr) const;
  // Bytes held (estimate, for the benchmark).
  std::size_t MemoryBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vqad
