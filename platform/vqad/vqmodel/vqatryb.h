// Attribute set of a map element: values by 16-bit id, each with optional description placements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "numerix/dpoint.h"

// One place where an attribute's description is drawn (40 bytes).
struct TVQAtrybXYElement {
  static constexpr std::uint8_t kLeaderMask = 0x03;  // bits 0-1: leader mode
  static constexpr std::uint8_t kHasAnchor = 0x04;   // bit 2
  static constexpr std::uint8_t kExtraFlag = 0x08;   // bit 3: copied, never set here
  static constexpr std::uint8_t kJustNone = 15;      // justification "not set"

  DPoint2d point;
  DPoint2d anchor;     // leader end; meaningful with kHasAnchor
  float angle = 0.0f;  // radians
  std::uint8_t flags = 0xF0;

  std::uint8_t GetJustification() const { return static_cast<std::uint8_t>(flags >> 4); }
  void SetJustification(std::uint8_t j) { flags = static_cast<std::uint8_t>((flags & 0x0F) | ((j & 0x0F) << 4)); }
  bool HasAnchor() const { return (flags & kHasAnchor) != 0; }
  std::uint8_t GetLeaderMode() const { return flags & kLeaderMask; }

  friend bool operator==(const TVQAtrybXYElement& a, const TVQAtrybXYElement& b) {
    return a.point == b.point && a.anchor == b.anchor && a.angle == b.angle && a.flags == b.flags;
  }
};
static_assert(sizeof(TVQAtrybXYElement) == 40);

using TVQAtrybXYList = std::vector<std::unique_ptr<TVQAtrybXYElement>>;
// Iteration range over placements or values: (first, end), both null when there is nothing.
using TVQAtrybXYIter = const std::unique_ptr<TVQAtrybXYElement>*;

// One attribute: id, text, and the placements it owns (no list until the first one is added).
class TVQAtrybValue {
 public:
  TVQAtrybValue() = default;
  explicit TVQAtrybValue(std::uint16_t id, std::string text = {}) : id(id), text(std::move(text)) {}
  TVQAtrybValue(const TVQAtrybValue& o);
  TVQAtrybValue& operator=(const TVQAtrybValue& o);
  ~TVQAtrybValue() = default;

  // Text and placements from the other value; the id stays.
  void Assign(const TVQAtrybValue& o);

  // A placement with the point, angle and justification (low 4 bits); nothing for a null point.
  void AddPlacement(const DPoint2d* p, double angle, std::uint8_t just);
  void AddPlacementAt(DPoint2d p, double angle, std::uint8_t just);
  // A placement with an optional leader anchor; justification stays 15.
  void AddPlacementWithAnchor(const DPoint2d* p, const DPoint2d* anchor, std::uint8_t leaderMode, double angle);
  // Removes that very placement (pointer identity); nothing when it is not in the list.
  void RemovePlacement(const TVQAtrybXYElement* pl);
  // Deletes all placements; with release the list itself goes too.
  void ClearPlacements(bool release);
  // Empty text, no placement list.
  void Reset();
  unsigned PlacementCount() const { return xy ? static_cast<unsigned>(xy->size()) : 0u; }
  // Null without a list or for an index at or past the count.
  TVQAtrybXYElement* GetPlacement(unsigned index) const;
  std::pair<TVQAtrybXYIter, TVQAtrybXYIter> getbounds_xy() const;
  // Copies the placements of the given list (may be null); without append the own ones go first.
  void CopyPlacements(const TVQAtrybXYList* list, bool append);
  const TVQAtrybXYList* Placements() const { return xy.get(); }

  friend bool operator==(const TVQAtrybValue& a, const TVQAtrybValue& b);

  std::uint16_t id = 0;
  std::string text;
  std::unique_ptr<TVQAtrybXYList> xy;
};

using TVQAtrybIter = const std::unique_ptr<TVQAtrybValue>*;

// The attribute set: values in insertion order, at most one per id.
class TVQAtryb {
 public:
  TVQAtryb() = default;
  TVQAtryb(const TVQAtryb& o) { Assign(o); }
  TVQAtryb& operator=(const TVQAtryb& o) {
    if (this != &o) Assign(o);
    return *this;
  }
  ~TVQAtryb() { Clear(); }

  TVQAtrybValue* get(std::uint16_t id) const;
  TVQAtrybValue* Find(std::uint16_t id) const { return get(id); }
  // Position in the list, -1 when absent.
  int FindPosition(std::uint16_t id) const;
  std::pair<TVQAtrybIter, TVQAtrybIter> get_pair() const;
  std::span<const std::unique_ptr<TVQAtrybValue>> Values() const { return values_; }
  std::size_t Count() const { return values_.size(); }
  bool Empty() const { return values_.empty(); }

  // Existing value reset (empty text, no placements), else a new empty value appended.
  TVQAtrybValue* GetOrCreate(std::uint16_t id);
  // GetOrCreate, then the text: placements of an existing value are dropped.
  TVQAtrybValue* Add(std::uint16_t id, const std::string& text);
  // Existing value: new text, placements kept; else Add.
  TVQAtrybValue* SetText(std::uint16_t id, const std::string& text);
  bool Remove(std::uint16_t id);
  void Clear();
  // Clear, then deep copies of the other set's values in its order.
  void Assign(const TVQAtryb& o);
  TVQAtrybXYElement* GetPlacement(std::uint16_t id, unsigned index) const;

  friend bool operator==(const TVQAtryb& a, const TVQAtryb& b);

 private:
  std::vector<std::unique_ptr<TVQAtrybValue>> values_;
};
