// Transformations of elements for the move, rotate and scale tools, and the description offsets
// of the linked-element tools.
//
// Callers may rely on:
// - a coordinate callback is applied as the affine map it describes (its images of (0,0), (1,0),
//   (0,1)), so every coordinate moves with it: vertices, origins, placements, text and cell rotation;
// - VQadTransformujObiekt changes only the element given (never a drawing);
// - VQadTransformujObiektyByFPos draws transformed copies in a preview (final false; nothing drawn
//   without a view) and in the final run writes transformed copies over the stored elements, one
//   write per position into the drawing's open undo group. A position that holds no live element,
//   a missing callback or a map that is not finite and invertible returns 0 and changes nothing;
//   so does a write that fails (the earlier writes of the run are put back).
#pragma once

#include <vector>

#include "vqad/model/mb_element.h"

class TVFrm;

// A change of one coordinate: the callback and the caller's data.
using TVQadModyfWsp = void (*)(DPoint3d& p, const void* data);

// data: six doubles, rows a, b, tx / c, d, ty: x' = a x + b y + tx, y' = c x + d y + ty.
void modyfWspByTransform(DPoint3d& p, const void* data);

bool VQadTransformujObiekt(TMBElement* el, TVQadModyfWsp fn, const void* data, int reserved1 = 0, int reserved2 = 0);
// Positions of the active drawing. Returns the number of elements drawn or written, 0 on refusal.
int VQadTransformujObiektyByFPos(const std::vector<filefposTYP>& positions, TVQadModyfWsp fn, const void* data,
                                 int mode, TVFrm* view, bool final, int reserved = 0);
inline int VQadTransformujObiektByFPos(const std::vector<filefposTYP>& positions, TVQadModyfWsp fn, const void* data,
                                       int mode, TVFrm* view, bool final, int reserved = 0) {
  return VQadTransformujObiektyByFPos(positions, fn, data, mode, view, final, reserved);
}

// Every description placement of the element's attribute set with its offset from the reference
// point (pointers into the element: valid while it and its attribute set live). Emptied first.
void FillTDPoint2dDiffV(TMBElement* el, TDPoint2dDiffV& out, const DPoint2d& reference);
