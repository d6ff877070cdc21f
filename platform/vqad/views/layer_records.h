// The records one layer of a view shows, in drawing order, with their positions looked up through
// an index: an erase takes out what it erases without a walk over the layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "vqad/model/view_buffer.h"

namespace vqad {

class LayerRecords {
 public:
  void Append(DrawRecord record);
  // Takes out the records of the erase's position that draw what it erases (same kind, points and
  // text); false when there were none.
  bool Erase(const DrawRecord& erase);
  void Clear();
  void RemoveIf(const std::function<bool(const DrawRecord&)>& drop);

  // The records in drawing order (gaps left by erases closed first).
  const std::vector<DrawRecord>& Records();
  std::size_t Count() const { return records_.size() - gaps_; }
  std::vector<const DrawRecord*> Of(std::uint32_t position);

 private:
  static constexpr std::uint32_t kEnd = UINT32_MAX;
  struct Chain {
    std::uint32_t first = kEnd;
    std::uint32_t last = kEnd;
  };
  void Link(std::uint32_t at);
  void BuildIndex();
  void DropIndex();
  void Compact();

  std::vector<DrawRecord> records_;
  // Kept only while indexed: the next record of the same position, and the records erased.
  std::vector<std::uint32_t> next_;
  std::vector<bool> gone_;
  std::unordered_map<std::uint32_t, Chain> chains_;
  std::size_t gaps_ = 0;
  bool indexed_ = false;
};

}  // namespace vqad
