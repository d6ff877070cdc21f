/*
 * Sends each drawn record to its layer's store and, while logging is on, also to a log of records
 * and flush marks. The log keeps the erases that the main layer only applies, so it tells how a
 * picture came about while the layers tell what is left of it.
 */
#include "vqad/views/recording_buffer.h"

#include <algorithm>

namespace vqad {

void RecordingViewBuffer::Keep(LogEntry e) {
  // Dropping half at once makes the costly shift rare: at 1048576 entries the oldest 524288 go.
  if (log_.size() >= kLogLimit) log_.erase(log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(kLogLimit / 2));
  log_.push_back(std::move(e));
}

void RecordingViewBuffer::Append(ViewLayer layer, DrawRecord record) {
  if (logging_) Keep({layer, record});
  LayerRecords& to = layers_[Index(layer)];
  // An erase with position 0, or on another layer, is appended like an ordinary record.
  if (layer == ViewLayer::Main && record.mode == 1 && record.position != 0) {
    to.Erase(record);
    return;
  }
  to.Append(std::move(record));
}

void RecordingViewBuffer::ClearLayer(ViewLayer layer, int group) {
  LayerRecords& recs = layers_[Index(layer)];
  if (group < 0) {
    recs.Clear();
    return;
  }
  recs.RemoveIf([group](const DrawRecord& r) { return r.group == group; });
}

void RecordingViewBuffer::Flush(FlushMark mark) {
  ++flushes_[static_cast<std::size_t>(mark)];
  if (logging_) Keep({ViewLayer::Main, mark});
}

std::vector<const DrawRecord*> RecordingViewBuffer::RecordsOf(ViewLayer layer, std::uint32_t position) const {
  return layers_[Index(layer)].Of(position);
}

void RecordingViewBuffer::ClearAll() {
  for (auto& l : layers_) l.Clear();
  flushes_ = {};
  log_.clear();
}

}  // namespace vqad
