// The error list: what the map checks and clean-up runs found, in the order they reported it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "numerix/dpoint.h"

namespace auditor {

struct TFinding {
  int code = 0;
  std::uint8_t flag = 0;
  std::string text;
  std::vector<DPoint3d> points;          // storage units of the drawing, as reported
  std::vector<std::uint32_t> positions;  // file positions of the elements concerned
  bool hasPlace = false;                 // place: the first point in drawing coordinates
  DPoint2d place;
};

class TFindingList {
 public:
  // Appends a finding; its row is the returned index.
  std::size_t Add(TFinding finding);
  void Clear();
  bool Remove(std::size_t index);
  std::size_t Count() const { return findings_.size(); }
  bool Empty() const { return findings_.empty(); }
  const TFinding& At(std::size_t index) const { return findings_[index]; }

  // The name of a code: one registered by a module, else the catalogue's, else "".
  void RegisterName(int code, std::string name);
  std::string NameOf(int code) const;

  // Listeners of the window: rows appended from first on, one row about to go and gone, all rows
  // gone.
  std::function<void(std::size_t first)> onAdded;
  std::function<void(std::size_t index)> onRemoving;
  std::function<void(std::size_t index)> onRemoved;
  std::function<void()> onCleared;

 private:
  // A run may add millions: a deque grows without moving the rows it holds.
  std::deque<TFinding> findings_;
  std::unordered_map<int, std::string> names_;
};

// The list of the process.
TFindingList& Findings();

// What a finding's flag means to the person reading the list.
std::string FlagMeaning(std::uint8_t flag);

}  // namespace auditor
