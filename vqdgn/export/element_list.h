// The design-file elements one host element gives (PDGNElemCoreVEC), in writing order, each with
// the group header that holds it. A header always precedes its members, so the library can size
// the header from them; when a member or header grows afterwards (symbology, linkages), the
// headers around it grow with it here, since the library updates only a complex header's own
// length and never a cell header's.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "vqdgn/dgnlib/dgn_file.h"

namespace vqdgn {

class DgnElementList {
 public:
  explicit DgnElementList(DGNHandle dgn) : dgn_(dgn) {}
  DgnElementList(const DgnElementList&) = delete;
  DgnElementList& operator=(const DgnElementList&) = delete;

  DGNHandle dgn() const { return dgn_; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  DGNElemCore* operator[](std::size_t i) const { return items_[i].get(); }

  // Appends an element (nothing for an empty one); the element as stored.
  DGNElemCore* Append(DgnElement el);
  // The elements from index `from` on, as the library's group functions take them.
  std::vector<DGNElemCore*> Raw(std::size_t from) const;
  // Puts a header before the elements from index `from` on: those not yet in a group become its
  // members. Nothing for an empty header, nor for one whose group passes the 65535 words a header
  // can count: its members then stay on their own (null).
  DGNElemCore* PutHeaderBefore(std::size_t from, DgnElement header);
  // Moves every element of the other list to the end of this one, groups kept.
  void Splice(DgnElementList& other);
  // The element grew by that many bytes after headers were made around it: its own cell-header
  // length (a complex header's own the library keeps) and the length of every header holding it.
  void Grown(DGNElemCore* el, int bytes);
  // Whether the element may grow by that many bytes without a header around it (or itself)
  // passing the 65535 words its length field holds.
  bool CanGrow(DGNElemCore* el, int bytes) const;
  // The header holding an element; null at the top.
  DGNElemCore* Parent(DGNElemCore* el) const;
  // Hands the elements over in writing order; the list is empty afterwards.
  std::vector<DgnElement> Take();

 private:
  DGNHandle dgn_;
  std::vector<DgnElement> items_;
  std::unordered_map<const DGNElemCore*, DGNElemCore*> parent_;
};

// Total length (words after the first 19) of a cell or complex header; -1 for other elements.
int TotalLength(const DGNElemCore* header);
// Longest group a header's 16-bit length counts (words after its first 19).
constexpr int kMaxGroupWords = 65535;
// Adds words to a header's total length (in the element and its raw bytes).
void AddTotalLength(DGNElemCore* header, int words);
bool IsGroupHeader(const DGNElemCore* el);

}  // namespace vqdgn
