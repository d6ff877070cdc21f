/*
 * Ownership and nesting are kept apart: items_ owns the elements in writing order, while parent_
 * maps element pointers to the header directly above them. Members are appended first and their
 * header is put before them afterwards, innermost group first, so an outer header adopts only what
 * has no parent yet. Later length corrections climb parent_ from the changed element to the top.
 * The map relies on an element keeping its address when its owner is moved.
 */
#include "element_list.h"

#include <iterator>

namespace vqdgn {

bool IsGroupHeader(const DGNElemCore* el) {
  return el && (el->stype == DGNST_CELL_HEADER || el->stype == DGNST_COMPLEX_HEADER);
}

int TotalLength(const DGNElemCore* header) {
  if (!header) return -1;
  if (header->stype == DGNST_CELL_HEADER) return reinterpret_cast<const DGNElemCellHeader*>(header)->totlength;
  if (header->stype == DGNST_COMPLEX_HEADER) return reinterpret_cast<const DGNElemComplexHeader*>(header)->totlength;
  return -1;
}

void AddTotalLength(DGNElemCore* header, int words) {
  int* total = nullptr;
  if (header->stype == DGNST_CELL_HEADER)
    total = &reinterpret_cast<DGNElemCellHeader*>(header)->totlength;
  else if (header->stype == DGNST_COMPLEX_HEADER)
    total = &reinterpret_cast<DGNElemComplexHeader*>(header)->totlength;
  if (!total || header->raw_bytes < 38) return;
  *total += words;
  // The raw length is 16 bits, low byte first: a total of 300 is stored as 44 and 1. Higher bits
  // would be lost, so growth has to pass CanGrow beforehand.
  header->raw_data[36] = static_cast<unsigned char>(*total & 0xFF);
  header->raw_data[37] = static_cast<unsigned char>((*total >> 8) & 0xFF);
}

DGNElemCore* DgnElementList::Append(DgnElement el) {
  if (!el) return nullptr;
  items_.push_back(std::move(el));
  return items_.back().get();
}

std::vector<DGNElemCore*> DgnElementList::Raw(std::size_t from) const {
  std::vector<DGNElemCore*> raw;
  for (std::size_t i = from; i < items_.size(); ++i) raw.push_back(items_[i].get());
  return raw;
}

DGNElemCore* DgnElementList::PutHeaderBefore(std::size_t from, DgnElement header) {
  if (!header) return nullptr;
  if (TotalLength(header.get()) > kMaxGroupWords) {
    // Without the header, the elements at the top of the range must stop being components, in the
    // field and in the top bit of the first raw byte. Members of inner groups keep the mark, since
    // their own headers stay.
    for (std::size_t i = from; i < items_.size(); ++i)
      if (!parent_.count(items_[i].get()) && items_[i]->raw_bytes > 0) {
        items_[i]->complex = 0;
        items_[i]->raw_data[0] &= 0x7F;
      }
    return nullptr;
  }
  DGNElemCore* h = header.get();
  // Members are adopted before the insert; afterwards index `from` would be the header itself,
  // which would become its own parent.
  for (std::size_t i = from; i < items_.size(); ++i)
    if (!parent_.count(items_[i].get())) parent_[items_[i].get()] = h;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(from), std::move(header));
  return h;
}

void DgnElementList::Splice(DgnElementList& other) {
  for (auto& [el, p] : other.parent_) parent_[el] = p;
  other.parent_.clear();
  items_.insert(items_.end(), std::make_move_iterator(other.items_.begin()),
                std::make_move_iterator(other.items_.end()));
  other.items_.clear();
}

DGNElemCore* DgnElementList::Parent(DGNElemCore* el) const {
  const auto it = parent_.find(el);
  return it == parent_.end() ? nullptr : it->second;
}

bool DgnElementList::CanGrow(DGNElemCore* el, int bytes) const {
  // Lengths count 16-bit words: under a header at 65530, 10 more bytes fit (65535) and 12 do not.
  const int words = bytes / 2;
  if (el && el->stype == DGNST_CELL_HEADER && TotalLength(el) + words > kMaxGroupWords) return false;
  if (el && el->stype == DGNST_COMPLEX_HEADER && TotalLength(el) + words > kMaxGroupWords) return false;
  for (DGNElemCore* p = Parent(el); p; p = Parent(p))
    if (TotalLength(p) + words > kMaxGroupWords) return false;
  return true;
}

void DgnElementList::Grown(DGNElemCore* el, int bytes) {
  if (!el || bytes <= 0) return;
  const int words = bytes / 2;
  if (el->stype == DGNST_CELL_HEADER) AddTotalLength(el, words);
  for (DGNElemCore* p = Parent(el); p; p = Parent(p)) AddTotalLength(p, words);
}

std::vector<DgnElement> DgnElementList::Take() {
  std::vector<DgnElement> out = std::move(items_);
  items_.clear();
  parent_.clear();
  return out;
}

}  // namespace vqdgn
