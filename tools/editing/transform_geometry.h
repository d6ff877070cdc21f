#pragma once
// Geometry of the parallel move, rotate and scale tools, free of windows and the drawing.
#include "numerix/dpoint.h"

namespace transformgeom {

// The line moved parallel by d along each segment's left normal; consecutive moved segments are
// joined at their crossing, a closed ring also at its start. Points are not rounded.
DPoint2dVector ParallelOffset(const DPoint2dVector& pts, double d);
// +1 when p lies on the side the left normal n points to from the foot f, else -1.
int CursorSide(const DPoint2d& n, const DPoint2d& f, const DPoint2d& p);

// Affine rows a, b, tx / c, d, ty.
struct Affine {
    double v[6] = {1, 0, 0, 0, 1, 0};
};
Affine Rotation(const DPoint2d& centre, double theta);
Affine Scaling(const DPoint2d& centre, double sx, double sy);

// Scale factors from the centre, a reference point and a target point (1 where the reference
// gives no difference); with lock the factor across the reference's main direction stays 1.
void ScaleFactors(const DPoint2d& centre, const DPoint2d& ref, const DPoint2d& p, bool lock, double& sx,
                  double& sy);

}  // namespace transformgeom
