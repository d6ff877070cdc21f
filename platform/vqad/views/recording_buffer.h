// A view buffer that records what is drawn: the current contents of each layer and a log of every
// record and flush mark in order. The headless host draws into it; tests read it. An erase of an
// element (mode 1 with its position) takes out the main layer's records it erases instead of being
// kept, so a layer holds what the view shows.
#pragma once

#include <array>
#include <cstddef>
#include <variant>
#include <vector>

#include "vqad/model/view_buffer.h"
#include "vqad/views/layer_records.h"

namespace vqad {

class RecordingViewBuffer : public ViewBuffer {
 public:
  static constexpr std::size_t kLayerCount = 7;
  // The log keeps at most this many entries; the older half goes when it is full.
  static constexpr std::size_t kLogLimit = std::size_t{1} << 20;

  struct LogEntry {
    ViewLayer layer = ViewLayer::Main;
    std::variant<DrawRecord, FlushMark> what;
    bool isFlush() const { return std::holds_alternative<FlushMark>(what); }
    const DrawRecord* record() const { return std::get_if<DrawRecord>(&what); }
  };

  void Append(ViewLayer layer, DrawRecord record) override;
  void ClearLayer(ViewLayer layer, int group = -1) override;
  void Flush(FlushMark mark) override;

  const std::vector<DrawRecord>& Layer(ViewLayer layer) const { return layers_[Index(layer)].Records(); }
  std::size_t Count(ViewLayer layer) const { return layers_[Index(layer)].Count(); }
  // Records of one layer drawn for a drawing position.
  std::vector<const DrawRecord*> RecordsOf(ViewLayer layer, std::uint32_t position) const;
  std::size_t FlushCount(FlushMark mark) const { return flushes_[static_cast<std::size_t>(mark)]; }

  const std::vector<LogEntry>& Log() const { return log_; }
  // Keeps the log from growing without end in long runs.
  void ClearLog() { log_.clear(); }
  void SetLogging(bool on) { logging_ = on; }
  void ClearAll();

 private:
  void Keep(LogEntry e);
  static std::size_t Index(ViewLayer layer) { return static_cast<std::size_t>(layer); }
  // Reading a layer closes the gaps erases left in it.
  mutable std::array<LayerRecords, kLayerCount> layers_;
  std::array<std::size_t, 3> flushes_{};
  std::vector<LogEntry> log_;
  bool logging_ = true;
};

}  // namespace vqad
