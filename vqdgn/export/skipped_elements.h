// Elements a design file cannot hold as they are: the export passes them over, logs each one with
// its position and counts them by reason for its box.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vqad/model/mb_element.h"

namespace vqdgn {

enum class SkipReason {
  CellWithoutMembers,  // no definition and no members in the drawing
  TooFewPoints,        // a line of fewer than two points (segment lines: no segment)
  FlatAxis,            // an arc or ellipse whose axis the file keeps as zero
  BeyondFile,          // a coordinate past the largest global origin a file holds, or not a number
  FlatText,            // a text of width or height 0 (a text element keeps no such size)
  kCount
};

// Why an element of a drawing in units of `metres` cannot be written; nothing when it can.
std::optional<SkipReason> UnwritableReason(const TMBElement& el, double metres);

class SkippedElements {
 public:
  void Add(filefposTYP pos, SkipReason why);
  std::size_t Count() const { return passed_.size(); }
  // "Element nr N: ..." for each into the log.
  void Log(const std::function<void(const std::string&)>& log) const;
  // The box's text: one line a reason with its count, then where the numbers are; empty when none.
  std::string Summary() const;

 private:
  std::vector<std::pair<filefposTYP, SkipReason>> passed_;
  std::array<std::size_t, static_cast<std::size_t>(SkipReason::kCount)> counts_{};
};

}  // namespace vqdgn
