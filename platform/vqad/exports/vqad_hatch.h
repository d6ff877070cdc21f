// Hatching of an outline for the tools that draw stairs and landings.
//
// Callers may rely on: hatch lines run perpendicular to the direction A -> B, `step` apart, the
// first `first` from A; each line is clipped to the outline (holes cut out) and every piece becomes
// a pair of points in `pairs` (ordered by the line's distance from A, then along the line from
// its left side). With `runOnly` only the lines between A and B are drawn, else every line across
// the outline. An open outline (not closing on its start, under three distinct points), a step
// that is zero, negative or not finite, A = B (within dpmRowneExEPSILGet), or more than ten
// million lines give false and leave `pairs` unchanged. The dash list is not used.
#pragma once

#include "numerix/dpoint.h"

class TMBElement;

// outline: rings each closing on its start, the outline first, holes after it.
bool Szrafuj(const DPoint2dVector& outline, const DPoint2d& A, const DPoint2d& B, double first, double step,
             bool runOnly, const void* dashes, DPoint2dVector& pairs);
// The outline of a closed element (shape, complex shape, closed line string or curve).
bool Szrafuj(const TMBElement* outline, const DPoint2d& A, const DPoint2d& B, double first, double step,
             bool runOnly, const void* dashes, DPoint2dVector& pairs);
