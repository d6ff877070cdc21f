/*
 * Stores findings in pooled form and hands them back row by row. Adding one interns its text,
 * appends its points and positions to the shared pools and records where each stretch begins, so
 * reading a row back means slicing the pools again. Callbacks fire around these changes: after an
 * append or a clear, and on both sides of a removal. Names by code are kept apart from the rows
 * and fall back to the catalogue.
 */
#include "findings.h"

#include <cstring>

#include "auditor/catalogue/error_catalogue.h"

namespace auditor {

std::size_t TFindingList::Add(TFinding finding) {
  return Add(finding.code, finding.flag, finding.text.c_str(), finding.points.data(), finding.points.size(),
             finding.positions.data(), finding.positions.size(), finding.hasPlace ? &finding.place : nullptr);
}

// Returns the index of the text in texts_, storing it on first sight, so equal texts share one
// entry.
std::uint32_t TFindingList::TextId(const char* text) {
  // A run reports one text many times over: the last one is tried first.
  if (hasLastText_ && std::strcmp(texts_[lastText_].c_str(), text) == 0) return lastText_;
  const std::string_view key(text);
  auto it = textIds_.find(key);
  if (it == textIds_.end()) {
    texts_.emplace_back(key);
    // The key has to view the stored copy, since the caller's buffer may go away. That holds
    // because a deque does not move its strings when it grows at the end.
    it = textIds_.emplace(std::string_view(texts_.back()), static_cast<std::uint32_t>(texts_.size() - 1)).first;
  }
  lastText_ = it->second;
  hasLastText_ = true;
  return lastText_;
}

std::size_t TFindingList::Add(int code, std::uint8_t flag, const char* text, const DPoint3d* points,
                              std::size_t pointCount, const std::uint32_t* positions, std::size_t positionCount,
                              const DPoint2d* place) {
  Row r;
  r.code = code;
  r.flag = flag;
  r.text = TextId(text ? text : "");
  r.firstPoint = points_.size();
  r.pointCount = static_cast<std::uint32_t>(pointCount);
  if (pointCount) points_.insert(points_.end(), points, points + pointCount);
  r.firstPosition = positions_.size();
  r.positionCount = static_cast<std::uint32_t>(positionCount);
  if (positionCount) positions_.insert(positions_.end(), positions, positions + positionCount);
  if (place) {
    r.hasPlace = true;
    r.place = *place;
  }
  rows_.push_back(r);
  const std::size_t index = rows_.size() - 1;
  if (onAdded) onAdded(index);
  return index;
}

// The index must be below Count(); it is not checked here.
TFinding TFindingList::At(std::size_t index) const {
  const Row& r = rows_[index];
  TFinding f;
  f.code = r.code;
  f.flag = r.flag;
  f.text = texts_[r.text];
  const auto p = points_.begin() + static_cast<std::ptrdiff_t>(r.firstPoint);
  f.points.assign(p, p + r.pointCount);
  const auto q = positions_.begin() + static_cast<std::ptrdiff_t>(r.firstPosition);
  f.positions.assign(q, q + r.positionCount);
  f.hasPlace = r.hasPlace;
  f.place = r.place;
  return f;
}

bool TFindingList::PlaceAt(std::size_t index, DPoint2d& place) const {
  const Row& r = rows_[index];
  if (r.hasPlace) place = r.place;
  return r.hasPlace;
}

// Registered names survive. The last-text flag has to drop together with the texts, or TextId
// would index an empty deque. Listeners run last and see an empty list.
void TFindingList::Clear() {
  rows_.clear();
  points_.clear();
  positions_.clear();
  texts_.clear();
  textIds_.clear();
  hasLastText_ = false;
  if (onCleared) onCleared();
}

bool TFindingList::Remove(std::size_t index) {
  if (index >= rows_.size()) return false;
  if (onRemoving) onRemoving(index);
  // Its points and positions stay in the pools until the list is cleared.
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  // Rows behind the removed one have moved up by one, so indexes held from before are stale.
  if (onRemoved) onRemoved(index);
  return true;
}

void TFindingList::RegisterName(int code, std::string name) { names_[code] = std::move(name); }

std::string TFindingList::NameOf(int code) const {
  if (auto it = names_.find(code); it != names_.end()) return it->second;
  return ErrorTextName(code);
}

TFindingList& Findings() {
  static TFindingList list;
  return list;
}

std::string FlagMeaning(std::uint8_t flag) {
  switch (flag) {
    case 0: return "błąd";
    case 1: return "ostrzeżenie";
    case 2: return "do sprawdzenia";
    case 3: return "krytyczny";
    default: return "znacznik " + std::to_string(flag);
  }
}

}  // namespace auditor
