// The error list: what the map checks and clean-up runs found, in the order they reported it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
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
  // The same from its parts, copied into the list's own storage (no finding made on the way).
  std::size_t Add(int code, std::uint8_t flag, const char* text, const DPoint3d* points, std::size_t pointCount,
                  const std::uint32_t* positions, std::size_t positionCount, const DPoint2d* place);
  void Clear();
  bool Remove(std::size_t index);
  std::size_t Count() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }
  // The finding of that row, made from the list's storage.
  TFinding At(std::size_t index) const;
  int CodeAt(std::size_t index) const { return rows_[index].code; }
  std::uint8_t FlagAt(std::size_t index) const { return rows_[index].flag; }
  const std::string& TextAt(std::size_t index) const { return texts_[rows_[index].text]; }
  // The place of that row; false when it has none.
  bool PlaceAt(std::size_t index, DPoint2d& place) const;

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
  // A run may add millions: a row is a few numbers, its texts kept once for the list, its points
  // and positions in shared pools (deques grow without moving what they hold).
  struct Row {
    int code = 0;
    std::uint32_t text = 0;
    std::uint8_t flag = 0;
    bool hasPlace = false;
    std::uint32_t pointCount = 0;
    std::uint32_t positionCount = 0;
    std::size_t firstPoint = 0;
    std::size_t firstPosition = 0;
    DPoint2d place;
  };
  std::uint32_t TextId(const char* text);
  std::deque<Row> rows_;
  std::deque<DPoint3d> points_;
  std::deque<std::uint32_t> positions_;
  std::deque<std::string> texts_;
  std::unordered_map<std::string_view, std::uint32_t> textIds_;
  std::uint32_t lastText_ = 0;
  bool hasLastText_ = false;
  std::unordered_map<int, std::string> names_;
};

// The list of the process.
TFindingList& Findings();

// What a finding's flag means to the person reading the list.
std::string FlagMeaning(std::uint8_t flag);

}  // namespace auditor
