// Spatial index of a drawing's live elements (an R*-tree of element boxes: the range, grown to
// hold the element's description placements).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "numerix/dpoint.h"

namespace vqad {

class ElementIndex {
 public:
  struct Item {
    std::uint32_t pos = 0;
    MBRange box;        // what the position is found by
    bool exact = true;  // box is the element's range itself
  };

  ElementIndex();
  ~ElementIndex();
  ElementIndex(ElementIndex&&) noexcept;
  ElementIndex& operator=(ElementIndex&&) noexcept;

  // Inserts or moves the entry of a position; exact false when the box is larger than the range.
  void Put(std::uint32_t pos, const MBRange& box, bool exact = true);
  void Remove(std::uint32_t pos);
  bool Contains(std::uint32_t pos) const;
  // Replaces everything by packing (fast bulk build).
  void Rebuild(const std::vector<Item>& entries);
  void Clear();
  std::size_t Size() const;
  // Positions whose indexed box meets r, in no particular order. Boxes are rounded outwards to
  // floats: with uncertain given, out holds sure range hits and uncertain the positions whose true
  // range the caller must check (grown boxes always); without, out holds every candidate.
  void Query(const MBRange& r, std::vector<std::uint32_t>& out,
             std::vector<std::uint32_t>* uncertain = nullptr) const;
  // Bytes held (estimate, for the benchmark).
  std::size_t MemoryBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vqad
