// The registry area around a picked point: the face of the area kind's object type, found by the
// host's polygon finder, with its label and its area.
#pragma once

#include <string>

#include "numerix/dpoint.h"

class TMBFile;

namespace ulmadgn {

struct TAreaAtPoint {
  bool found = false;
  std::string kind;     // "Działka ewidencyjna", ...
  std::string label;    // the area's number or mark, "" when it has none
  double area = 0.0;    // square master units, holes taken out
  std::string message;  // why nothing was found
};

// The object type of an area mode of the digitising window (0 when the mode is unknown).
int AreaObjectType(int mode);
// Searches the drawing (the active one when null) at the point, in drawing coordinates.
TAreaAtPoint FindAreaAtPoint(TMBFile* drawing, const DPoint2d& point, int mode);
// What the person is shown of a search.
std::string AreaText(const TAreaAtPoint& a);

}  // namespace ulmadgn
