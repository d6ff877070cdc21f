/*
 * Stores an element's attributes and the places where their descriptions are drawn. Each value and
 * each placement is a separate heap object with a single owner, and copying a set or a value
 * copies everything below it, so two sets share nothing. As the vectors hold pointers, a value
 * keeps its address while others are added or removed; it ends with Remove, Clear or an assignment
 * to the set. Lookups by id search the list from the front, and GetOrCreate does so before
 * appending, which keeps a second value with the same id out.
 */
#include "vqad/vqmodel/vqatryb.h"

#include <algorithm>

// The id is copied separately because Assign leaves it alone.
TVQAtrybValue::TVQAtrybValue(const TVQAtrybValue& o) : id(o.id) { Assign(o); }

TVQAtrybValue& TVQAtrybValue::operator=(const TVQAtrybValue& o) {
  if (this != &o) {
    id = o.id;
    Assign(o);
  }
  return *this;
}

void TVQAtrybValue::Assign(const TVQAtrybValue& o) {
  if (this == &o) return;
  text = o.text;
  CopyPlacements(o.xy.get(), false);
}

void TVQAtrybValue::AddPlacement(const DPoint2d* p, double angle, std::uint8_t just) {
  if (p) AddPlacementAt(*p, angle, just);
}

void TVQAtrybValue::AddPlacementAt(DPoint2d p, double angle, std::uint8_t just) {
  auto pl = std::make_unique<TVQAtrybXYElement>();
  pl->point = p;
  pl->angle = static_cast<float>(angle);
  // Justification sits in the high four bits, leaving leader mode and anchor flag zero: 5 gives
  // 0x50, and 0x12 is cut to 2 and gives 0x20.
  pl->flags = static_cast<std::uint8_t>((just & 0x0F) << 4);
  if (!xy) xy = std::make_unique<TVQAtrybXYList>();
  xy->push_back(std::move(pl));
}

void TVQAtrybValue::AddPlacementWithAnchor(const DPoint2d* p, const DPoint2d* anchor, std::uint8_t leaderMode,
                                           double angle) {
  if (!p) return;
  auto pl = std::make_unique<TVQAtrybXYElement>();
  pl->point = *p;
  pl->angle = static_cast<float>(angle);
  pl->flags = 0xF0;
  // Leader mode 2 with an anchor gives 0xF0 | 2 | 4 = 0xF6; without an anchor the mode is dropped
  // and the flags stay 0xF0.
  if (anchor) {
    pl->anchor = *anchor;
    pl->flags |= static_cast<std::uint8_t>((leaderMode & TVQAtrybXYElement::kLeaderMask) |
                                           TVQAtrybXYElement::kHasAnchor);
  }
  if (!xy) xy = std::make_unique<TVQAtrybXYList>();
  xy->push_back(std::move(pl));
}

void TVQAtrybValue::RemovePlacement(const TVQAtrybXYElement* pl) {
  if (!xy || !pl) return;
  auto it = std::find_if(xy->begin(), xy->end(), [pl](const auto& e) { return e.get() == pl; });
  // Erasing deletes the placement, so the caller's pointer is dead afterwards.
  if (it != xy->end()) xy->erase(it);
}

void TVQAtrybValue::ClearPlacements(bool release) {
  if (release) {
    xy.reset();
  } else if (xy) {
    xy->clear();
  }
}

void TVQAtrybValue::Reset() {
  text.clear();
  ClearPlacements(true);
}

TVQAtrybXYElement* TVQAtrybValue::GetPlacement(unsigned index) const {
  if (!xy || index >= xy->size()) return nullptr;
  return (*xy)[index].get();
}

std::pair<TVQAtrybXYIter, TVQAtrybXYIter> TVQAtrybValue::getbounds_xy() const {
  if (!xy || xy->empty()) return {nullptr, nullptr};
  // These point into the vector's storage, so adding or removing a placement ends the range.
  return {xy->data(), xy->data() + xy->size()};
}

void TVQAtrybValue::CopyPlacements(const TVQAtrybXYList* list, bool append) {
  // Copy first: the list may be our own.
  TVQAtrybXYList copies;
  if (list) {
    copies.reserve(list->size());
    for (const auto& pl : *list) copies.push_back(std::make_unique<TVQAtrybXYElement>(*pl));
  }
  if (!append) ClearPlacements(true);
  // From here on nothing may read through list, as it may be the one just released. A null list
  // without append simply clears.
  if (!list) return;
  if (!xy) xy = std::make_unique<TVQAtrybXYList>();
  for (auto& c : copies) xy->push_back(std::move(c));
}

bool operator==(const TVQAtrybValue& a, const TVQAtrybValue& b) {
  // The counts must match before the loop, which dereferences the same index on both sides.
  if (a.id != b.id || a.text != b.text || a.PlacementCount() != b.PlacementCount()) return false;
  for (unsigned i = 0; i < a.PlacementCount(); ++i) {
    if (!(*a.GetPlacement(i) == *b.GetPlacement(i))) return false;
  }
  return true;
}

TVQAtrybValue* TVQAtryb::get(std::uint16_t id) const {
  int pos = FindPosition(id);
  return pos < 0 ? nullptr : values_[static_cast<std::size_t>(pos)].get();
}

int TVQAtryb::FindPosition(std::uint16_t id) const {
  for (std::size_t i = 0; i < values_.size(); ++i) {
    if (values_[i]->id == id) return static_cast<int>(i);
  }
  return -1;
}

std::pair<TVQAtrybIter, TVQAtrybIter> TVQAtryb::get_pair() const {
  if (values_.empty()) return {nullptr, nullptr};
  return {values_.data(), values_.data() + values_.size()};
}

TVQAtrybValue* TVQAtryb::GetOrCreate(std::uint16_t id) {
  if (TVQAtrybValue* v = get(id)) {
    // The value is reused in place, keeping its address and position, but pointers to its old
    // placements are dead.
    v->Reset();
    return v;
  }
  values_.push_back(std::make_unique<TVQAtrybValue>(id));
  return values_.back().get();
}

TVQAtrybValue* TVQAtryb::Add(std::uint16_t id, const std::string& text) {
  TVQAtrybValue* v = GetOrCreate(id);
  v->text = text;
  return v;
}

TVQAtrybValue* TVQAtryb::SetText(std::uint16_t id, const std::string& text) {
  if (TVQAtrybValue* v = get(id)) {
    v->text = text;
    return v;
  }
  return Add(id, text);
}

bool TVQAtryb::Remove(std::uint16_t id) {
  int pos = FindPosition(id);
  if (pos < 0) return false;
  // Later values move down by one, so positions found earlier no longer hold.
  values_.erase(values_.begin() + pos);
  return true;
}

void TVQAtryb::Clear() { values_.clear(); }

void TVQAtryb::Assign(const TVQAtryb& o) {
  if (this == &o) return;
  std::vector<std::unique_ptr<TVQAtrybValue>> copies;
  copies.reserve(o.values_.size());
  for (const auto& v : o.values_) copies.push_back(std::make_unique<TVQAtrybValue>(*v));
  // Replaced only once all copies exist, so a failed allocation leaves this set as it was.
  values_ = std::move(copies);
}

TVQAtrybXYElement* TVQAtryb::GetPlacement(std::uint16_t id, unsigned index) const {
  TVQAtrybValue* v = get(id);
  return v ? v->GetPlacement(index) : nullptr;
}

bool operator==(const TVQAtryb& a, const TVQAtryb& b) {
  if (a.values_.size() != b.values_.size()) return false;
  for (std::size_t i = 0; i < a.values_.size(); ++i) {
    // Compared by position: the same values in another order make the sets unequal.
    if (!(*a.values_[i] == *b.values_[i])) return false;
  }
  return true;
}
