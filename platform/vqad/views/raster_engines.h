// Raster engines drawn into the host's views: a window view calls every registered engine's Draw
// in its paint, with its OpenGL context current, before the vectors.
#pragma once

#include <vector>

#include "vqad/hostview.h"

class TVQadRasterEngine {
 public:
  virtual ~TVQadRasterEngine() = default;
  virtual void Draw(HostView* view) = 0;
};

namespace vqad {
// A second registration of one engine is ignored.
void RegisterRasterEngine(TVQadRasterEngine* engine);
void UnregisterRasterEngine(TVQadRasterEngine* engine);
// In registration order.
std::vector<TVQadRasterEngine*> RasterEngines();
}  // namespace vqad
