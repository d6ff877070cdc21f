// Whether a view shows an element, and whether a locate in it may find it: not deleted, the object
// type's display bit on, the range meets the view, and — when the layers library is loaded — its
// layer test agrees. The library's hooks are looked up again only after a module was loaded or unloaded.
#pragma once

#include <cstdint>

#include "numerix/dpoint.h"

class TMBElement;
class TVFrm;

namespace vqad {

class DisplayFilter {
 public:
  // A null view passes every element that is not deleted.
  explicit DisplayFilter(TVFrm* view);
  bool Shown(const TMBElement& el) const;
  bool Locatable(const TMBElement& el) const;
  // The tests without the range (for callers that already searched by range).
  bool ShownIgnoringRange(const TMBElement& el) const;
  bool LocatableIgnoringRange(const TMBElement& el) const;
  TVFrm* View() const { return view_; }
  // The view's range the filter tests against.
  const MBRange& Range() const { return range_; }
  // Whether a filter made now for that view would be this one: the same view and range, no
  // module loaded or unloaded since.
  bool Current(TVFrm* view) const;
  // Asks the layers library again what it answers for elements without linkage records (its test
  // flags may have changed since): a filter kept from one scan to the next calls this at each.
  void Refresh();

 private:
  using SitoFn = int (*)(TMBElement*, int, int, int, int);
  using LocateFn = int (*)(TMBElement*, int);
  using SitoUnlinkedFn = int (*)(int, int, int);
  using LocateUnlinkedFn = int (*)(int);
  TVFrm* view_;
  MBRange range_;
  std::uint64_t generation_ = 0;
  SitoFn sito_ = nullptr;
  LocateFn locate_ = nullptr;
  SitoUnlinkedFn sitoUnlinked_ = nullptr;
  LocateUnlinkedFn locateUnlinked_ = nullptr;
  // The library's answers for an element without linkage records, when it gives them: such an
  // element is not handed to it (-1: asked of each element).
  int shownUnlinked_ = -1;
  int locatableUnlinked_ = -1;
};

// The display test of one element in one view.
bool checkElementWysw(const TMBElement* el, TVFrm* view);

}  // namespace vqad
