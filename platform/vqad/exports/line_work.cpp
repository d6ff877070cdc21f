/*
 * Turns an element of a listed kind into polylines: segment by segment for segment-coded lines,
 * otherwise by stroking the element into one.
 */
#include "vqad/exports/line_work.h"

#include <algorithm>

#include "vqad/model/mb_elements.h"

namespace vqad {

bool IsLineWorkKind(int kind) { return std::find(std::begin(kLineWorkKinds), std::end(kLineWorkKinds), kind) != std::end(kLineWorkKinds); }

bool LineWork(const TMBElement& el, std::vector<DPoint2dVector>& out) {
  // Cleared first, so a false return always leaves out empty.
  out.clear();
  if (!IsLineWorkKind(el.Gettype())) return false;
  if (const auto* line = dynamic_cast<const TMBLineElement*>(&el); line && line->IsSegmentCoded()) {
    DPoint2d a, b;
    for (int i = 0; line->segment(i, a, b); ++i) out.push_back(DPoint2dVector{a, b});
    return !out.empty();
  }
  DPoint2dVector pts;
  if (el.Stroke2Points(pts) != 0 || pts.size() < 2) return false;
  // Stroking may leave a closed element's start unrepeated.
  if (el.IsClosed() && !(pts.front() == pts.back())) pts.push_back(pts.front());
  out.push_back(std::move(pts));
  return true;
}

}  // namespace vqad
