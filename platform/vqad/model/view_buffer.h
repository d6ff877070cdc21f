// What elements draw into: a view's buffer of draw records, split into layers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numerix/dpoint.h"

class TVFrm;

namespace vqad {

// Layers of a view's buffer. Draw modes pick the layer (LayerOfMode); the rest are chosen by callers.
enum class ViewLayer : std::uint8_t {
  Main,                 // modes 0 draw, 1 erase
  Highlight,            // modes 2, -2
  Dynamics,             // modes 3, 4, -1
  Temporary,            // temporary groups (group number in the record)
  PersistentHighlight,  // TrwalyHilite categories (category in the record)
  Markers,
  Labels,
};

// What a record shows.
enum class DrawKind : std::uint8_t {
  Polyline,  // open line work
  Polygon,   // closed line work (shapes, fence, outlines)
  Points,    // survey points, cell origins, vertex marks
  Text,      // text at points[0]; points[1..4] the outline when known
  Raster,
};

// Flush marks a host emits between drawing batches.
enum class FlushMark : std::uint8_t { Finish, DynFinish, ImmedFinish };

struct DrawRecord {
  DrawKind kind = DrawKind::Polyline;
  std::uint32_t position = 0;  // drawing position of the element, 0 when none
  int mode = 0;                // draw mode
  std::vector<DPoint3d> points;
  std::string text;
  std::uint8_t color = 0;
  std::uint8_t weight = 0;
  std::uint16_t style = 0;
  int group = 0;  // temporary group / highlight category
};

ViewLayer LayerOfMode(int mode);

// The line work of one element handed over without a copy (the element's own points).
struct LineWork {
  std::uint32_t position = 0;
  int mode = 0;
  MBRange range;
  const DPoint2d* points = nullptr;
  std::size_t count = 0;
  bool closed = false;     // a closing segment back to the first point
  bool segmented = false;  // points in pairs, one segment each
  std::uint8_t color = 0;
  std::uint8_t weight = 0;
  std::uint16_t style = 0;
};

class ViewBuffer {
 public:
  virtual ~ViewBuffer() = default;
  virtual void Append(ViewLayer layer, DrawRecord record) = 0;
  // A buffer that draws small line work itself (a window's view, at a scale where the element
  // covers a few pixels) takes it here; false: the element appends its records as usual.
  virtual bool TakeLineWork(ViewLayer layer, const LineWork& work) {
    (void)layer;
    (void)work;
    return false;
  }
  // Drops a layer's records; group < 0 drops all groups of the layer.
  virtual void ClearLayer(ViewLayer layer, int group = -1) = 0;
  virtual void Flush(FlushMark mark) = 0;
};

// Views install the function that finds a view's buffer; elements drawn to a view without one go
// nowhere. A null view asks for the active view's buffer.
using ViewBufferResolver = ViewBuffer* (*)(TVFrm* view);
void SetViewBufferResolver(ViewBufferResolver resolver);
ViewBuffer* ViewBufferOf(TVFrm* view);

}  // namespace vqad
