#include "cell_ranges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"

namespace vqdgn {

namespace {

bool IsHeaderType(std::uint8_t type) {
  return type == MBK_LIBCELL || type == MBK_CELL || type == MBK_SYMBOL || type == MBK_PUNKT ||
         type == MBK_CMPLX_CHAIN || type == MBK_CMPLX_SHAPE;
}

struct Group {
  TMBElement* header = nullptr;
  std::int64_t end = 0;  // byte offset just past the group
  std::uint32_t count = 1;
  MBRange range;  // of the components so far
};

// An origin another writer leaves at (0, 0), farther from the members than ten times their size
// (GDAL's cells of polygons with holes): it places nothing, so it is left out of the range.
bool OriginPlacesNothing(const DPoint2d& origin, const MBRange& members) {
  if (origin.x != 0 || origin.y != 0 || members.isEmpty()) return false;
  const double dx = std::max({members.xlow - origin.x, origin.x - members.xhigh, 0.0});
  const double dy = std::max({members.ylow - origin.y, origin.y - members.yhigh, 0.0});
  const double size = std::max(members.xhigh - members.xlow, members.yhigh - members.ylow);
  return std::hypot(dx, dy) > 10 * size && (dx > 0 || dy > 0);
}

// Gives the header its count and range; the parent (when any) takes both over.
void Close(std::vector<Group>& open) {
  Group g = open.back();
  open.pop_back();
  TMBElement& h = *g.header;
  if (!g.range.isEmpty()) h.SetRange(g.range);
  const bool topLevel = open.empty();
  if (auto* cell = dynamic_cast<TMBCellElement*>(&h)) {
    cell->partCount = static_cast<std::uint16_t>(g.count > 0xFFFF ? 0xFFFF : g.count);
    const std::uint8_t type = h.Gettype();
    if (topLevel && (type == MBK_CELL || type == MBK_SYMBOL || type == MBK_PUNKT) &&
        !OriginPlacesNothing(cell->Getorigin(), g.range)) {
      MBRange origin(cell->Getorigin());
      origin.normalize();
      MBRange r = h.GetRange();
      r.RangeUnion(origin);
      h.SetRange(r);
    }
  }
  if (!topLevel) {
    Group& parent = open.back();
    parent.count += g.count;
    parent.range.RangeUnion(h.GetRange());
  }
}

}  // namespace

void UstawIlKomponentow(TMBFile& drawing, const std::vector<FPOSLEN>& positions, std::uint32_t first) {
  std::vector<Group> open;
  const filefposTYP count = drawing.ElementCount();
  for (filefposTYP i = std::max<filefposTYP>(first, 1); i < count; ++i) {
    TMBElement* el = drawing[i];
    const std::int64_t offset = i < positions.size() ? positions[i].offset : INT64_MAX;
    while (!open.empty() && offset >= open.back().end) Close(open);
    if (!el) {
      while (!open.empty()) Close(open);
      continue;
    }
    const bool component = el->IsComplexComponent();
    if (!component)
      while (!open.empty()) Close(open);
    const bool header = IsHeaderType(el->Gettype()) && i < positions.size();
    if (header && !(component && open.empty())) {
      // A header opens its group; a nested one hands its count and range to the parent when it closes.
      Group g;
      g.header = el;
      g.end = positions[i].GroupEnd();
      if (!open.empty()) g.end = std::min(g.end, open.back().end);
      open.push_back(g);
      continue;
    }
    if (!open.empty()) {
      Group& parent = open.back();
      ++parent.count;
      parent.range.RangeUnion(el->GetRange());
    }
  }
  while (!open.empty()) Close(open);
}

}  // namespace vqdgn
