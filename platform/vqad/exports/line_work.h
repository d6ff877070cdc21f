// Line work of an element as the area finder and the point queries see it.
#pragma once

#include <vector>

#include "vqad/model/mb_element.h"

namespace vqad {

// Kinds that carry line work: lines, line strings, shapes, curves, complex chains and shapes,
// ellipses, arcs, segment-coded and two-point lines.
inline constexpr int kLineWorkKinds[] = {3, 4, 6, 11, 12, 14, 15, 16, 51, 53};
bool IsLineWorkKind(int kind);

// The element's polylines (a segment-coded line gives one per segment; closed kinds close on their
// start). False when it has none.
bool LineWork(const TMBElement& el, std::vector<DPoint2dVector>& out);

}  // namespace vqad
