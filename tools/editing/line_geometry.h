#pragma once
// Geometry of the cut, merge and extend tools, free of windows and the drawing.
#include "numerix/dpoint.h"

namespace linegeom {

// A's points joined with B's at their nearest pair of ends (curves drop the two control points at
// the junction; a curve's ends are its control points 2 and count − 4). Equal junction points are
// not repeated; a gap becomes a segment. Throws VQadError on coordinates that compare with nothing.
DPoint2dVector JoinLines(const DPoint2dVector& a, bool aCurve, const DPoint2dVector& b, bool bCurve);

// The foot of p on a polyline: its segment and distance along; false when p lies beyond an end.
struct Foot {
    DPoint2d point;
    int segment = -1;
    double along = 0.0;
};
bool ProjectOnLine(const DPoint2dVector& pts, const DPoint2d& p, Foot& foot);
// Distance along the polyline to the foot of p.
double AlongLine(const DPoint2dVector& pts, const DPoint2d& p);

// The pieces left when the stretch between S (on segment c) and P (on segment e) is cut out of an
// open line; the points are ordered along the line.
void CutOpen(const DPoint2dVector& pts, DPoint2d s, int c, DPoint2d p, int e, DPoint2dVector& first,
             DPoint2dVector& second);

// The point where the line of segment a0-a1 meets the line b0-b1, with the side of the segment to
// keep (true: the part towards a1, the start is replaced). False for parallel lines.
bool ExtendToIntersection(const DPoint2d& a0, const DPoint2d& a1, const DPoint2d& b0, const DPoint2d& b1,
                          const DPoint2d& picked, DPoint2d& x, bool& startSide);

}  // namespace linegeom
