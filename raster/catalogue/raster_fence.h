#pragma once
// Rasters cut by a world rectangle (the host's fence or view) and the pixel edits inside it:
// erase to background, fill with ink, erase under a polygon, and the copy of the fenced part.
#include <vector>

#include "raster/core/gflimg.h"
#include "raster/forms/host_services.h"
#include "raster/core/report_messages.h"

struct CutRect {
    int x = 0, y = 0, w = 0, h = 0;  // pixels; monochrome y from the upper edge, colour from the lower
};

enum class FenceEdit { Erase, Fill };

// The part of the raster inside (x1, y1)-(x2, y2): its georeference and pixel rectangle. 0, or
// -100 when they have nothing in common (with show set, a box says so).
int IntersectRasterWithFence(const GFLIMG& raster, double x1, double y1, double x2, double y2, bool show,
                             MessageList* messages, GEOREF_& part, CutRect& cut);

// Even-odd rule; the last edge closes the polygon.
bool PointInPolygon(const std::vector<HostPoint>& polygon, double x, double y);

// Sets (erase) or clears (fill) the bits of the rectangle on a 1-bit level 0.
void ChangeMonoRectangle(gfl::GflBitmap& bitmap, const CutRect& cut, FenceEdit edit);
// Paints the rectangle white (erase) or black (fill) on a colour level 0; 0 or the library's code.
int ChangeColourRectangle(gfl::GflBitmap& bitmap, const CutRect& cut, FenceEdit edit);
// A turned raster's level 0 (the box x1, y1, x2, y2): exactly the pixels whose centres lie inside
// the box, one span a row. 0 or the library's code.
int ChangeTurnedRaster(GFLIMG& raster, const double box[4], FenceEdit edit);
// Erase or fill of the fence's part of level 0: the cut rectangle, or for a turned raster the
// pixels whose centres lie in the box. 0 or the library's code.
int ChangeRasterInFence(GFLIMG& raster, const double box[4], const CutRect& cut, FenceEdit edit);
// Sets every pixel of the rectangle whose upper-left corner lies inside the polygon; on a turned
// raster, every pixel whose centre lies inside it.
void EraseMonoPolygon(GFLIMG& raster, const CutRect& cut, const std::vector<HostPoint>& polygon);

// The colour part of a raster under a world range: a bitmap covering the whole range, white
// where the raster is not, and the range as its georeference. Null when it cannot be made.
gfl::BitmapPtr CopyColourPart(const GFLIMG& raster, const gfl::GflBitmap& whole, const double range[4],
                              GEOREF_& part, MessageList* messages);
// The monochrome part (level 0 cropped to the cut); null when it cannot be made.
gfl::BitmapPtr CopyMonoPart(const GFLIMG& raster, const CutRect& cut, MessageList* messages);
