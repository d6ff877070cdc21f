/*
 * Stores a layer's records in one vector in drawing order and threads those of the same position
 * into linked chains of vector indices. An erase follows a single chain, blanks the matching slots
 * and counts them as gaps, so the other indices stay valid. Compaction later closes the gaps,
 * which shifts the indices, so it discards the chains as well; they are rebuilt when an erase or a
 * position lookup next needs them.
 */
#include "vqad/views/layer_records.h"

#include <algorithm>
#include <utility>

namespace vqad {

namespace {

bool DrawsSame(const DrawRecord& a, const DrawRecord& b) {
  return a.kind == b.kind && a.points == b.points && a.text == b.text;
}

// Gaps are closed once they outnumber the records shown (and are not too few to bother).
bool TooManyGaps(std::size_t gaps, std::size_t size) { return gaps >= 64 && gaps * 2 > size; }

}  // namespace

// Adds at the tail, so a chain runs in drawing order as long as records are linked by rising
// index.
void LayerRecords::Link(std::uint32_t at) {
  Chain& c = chains_[records_[at].position];
  if (c.last == kEnd)
    c.first = at;
  else
    next_[c.last] = at;
  c.last = at;
}

void LayerRecords::Append(DrawRecord record) {
  records_.push_back(std::move(record));
  // Without an index there is nothing to keep in step; BuildIndex will link this record along with
  // the rest.
  if (!indexed_) return;
  next_.push_back(kEnd);
  gone_.push_back(false);
  Link(static_cast<std::uint32_t>(records_.size() - 1));
}

void LayerRecords::BuildIndex() {
  if (indexed_) return;
  next_.assign(records_.size(), kEnd);
  gone_.assign(records_.size(), false);
  chains_.clear();
  chains_.reserve(records_.size());
  for (std::size_t i = 0; i < records_.size(); ++i) Link(static_cast<std::uint32_t>(i));
  indexed_ = true;
}

void LayerRecords::DropIndex() {
  indexed_ = false;
  next_ = {};
  gone_ = {};
  chains_ = {};
}

bool LayerRecords::Erase(const DrawRecord& erase) {
  BuildIndex();
  const auto it = chains_.find(erase.position);
  if (it == chains_.end()) return false;
  Chain& c = it->second;
  bool erased = false;
  std::uint32_t prev = kEnd;
  for (std::uint32_t at = c.first; at != kEnd;) {
    // Read before the slot is unlinked, so the walk can go on from it.
    const std::uint32_t following = next_[at];
    if (!DrawsSame(records_[at], erase)) {
      prev = at;
    } else {
      if (prev == kEnd)
        c.first = following;
      else
        next_[prev] = following;
      // If the tail goes, the one before it becomes the tail, or kEnd when the chain is now empty;
      // otherwise a later Link would attach to an erased slot.
      if (c.last == at) c.last = prev;
      gone_[at] = true;
      records_[at] = DrawRecord{};  // its points and text go now
      ++gaps_;
      erased = true;
    }
    at = following;
  }
  if (c.first == kEnd) chains_.erase(it);
  // With 100 records the 64th gap triggers this (128 > 100); with 200 it waits for the 101st. It
  // comes last because compaction drops the chains that c and it refer to.
  if (TooManyGaps(gaps_, records_.size())) Compact();
  return erased;
}

void LayerRecords::Compact() {
  if (gaps_ == 0) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (!gone_[i]) {
      if (kept != i) records_[kept] = std::move(records_[i]);
      ++kept;
    }
  records_.resize(kept);
  gaps_ = 0;
  // The index is made again when next needed.
  DropIndex();
}

void LayerRecords::Clear() {
  records_.clear();
  gaps_ = 0;
  DropIndex();
}

void LayerRecords::RemoveIf(const std::function<bool(const DrawRecord&)>& drop) {
  // Gaps go first, so that drop does not see blanked records and the gap count stays right. With
  // no gaps this returns early and leaves the index, hence the separate DropIndex below.
  Compact();
  std::erase_if(records_, drop);
  DropIndex();
}

const std::vector<DrawRecord>& LayerRecords::Records() {
  Compact();
  return records_;
}

// The pointers lead into the record vector, so an append, compaction or clear can leave them
// dangling.
std::vector<const DrawRecord*> LayerRecords::Of(std::uint32_t position) {
  BuildIndex();
  std::vector<const DrawRecord*> out;
  const auto it = chains_.find(position);
  if (it == chains_.end()) return out;
  for (std::uint32_t at = it->second.first; at != kEnd; at = next_[at]) out.push_back(&records_[at]);
  return out;
}

}  // namespace vqad
