// Faces of noded line work by a walk of the planar graph: the edges around each node in angular
// order, every face traced once, dangles and bridges dropped, the boundaries of separate pieces
// made holes of the smallest face around them.
#pragma once

#include <vector>

#include "numerix/topo.h"

namespace numerix_planar {

struct Face {
  std::vector<DPoint2dVector> rings;  // outline counter-clockwise, then holes clockwise; each closed
  double area = 0;                    // without the holes; always > 0
};

// The faces of the lines in `out`. Lines are split where a vertex of one lies on another when
// `splitAtVertices`; false (and nothing in `out`) when lines cross between vertices, when a
// vertex lies on another line without `splitAtVertices`, or when a coordinate is not finite:
// such line work is for a noder.
bool FacesOfNodedLines(const std::vector<TVQTopoLinia>& lines, bool splitAtVertices, std::vector<Face>& out);

}  // namespace numerix_planar
