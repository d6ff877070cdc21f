// The export driver: a drawing into one or more design files built from a seed.
#pragma once

#include <string>

#include "numerix/dpoint.h"

class TMBFile;
class TVQadFormat;
struct TVQadSaveDgnExParams;
struct TVQadSaveRequest;

namespace vqdgn {

class LineStyleTableBuilder;

// The line-style names of the export in progress (emptied at every export).
LineStyleTableBuilder& ExportLineStyles();

// The global origin (metres) that puts the plane's lower-left corner at a coordinate (window
// value, metres), and back from a host origin in thousandths of a metre.
double OriginFromWindowValue(double value);
double WindowValueFromHostOrigin(double originMm);

// The origin derived for the range an export writes (AutoOrigin): the county origin in data
// mode 1, else the lower-left corner preset the range lies beyond (or the corner itself, the
// plane's margin below it); when the range is not on that plane, the origin that centres it.
DPoint2d AutoGlobalOrigin(const MBRange& written);
// The same for the range of all the drawing's elements.
DPoint2d AutoGlobalOrigin(const TMBFile& drawing);

// Writes the drawing for the handler (its caption on the boxes, its settings window when the
// request carries no parameters; the parameters it keeps): 0 when the export ran, 999 when the
// settings were cancelled, nothing took part, the range is off the design plane, the seed was
// refused or a file could not be made or written.
int DgnExport(TVQadFormat& handler, TVQadSaveDgnExParams& params, const std::string& fileName, TMBFile* drawing,
              TVQadSaveRequest* request);

}  // namespace vqdgn
