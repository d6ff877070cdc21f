/*
 * Keeps the registered engines in a process-wide list of pointers it does not own, so an engine
 * must be unregistered before it is destroyed.
 */
#include "vqad/views/raster_engines.h"

#include <algorithm>

namespace vqad {

namespace {
std::vector<TVQadRasterEngine*>& Engines() {
  // Allocated once and not deleted, so the list is still there for calls made during static
  // destruction.
  static auto* e = new std::vector<TVQadRasterEngine*>;
  return *e;
}
}  // namespace

void RegisterRasterEngine(TVQadRasterEngine* engine) {
  auto& e = Engines();
  if (engine && std::find(e.begin(), e.end(), engine) == e.end()) e.push_back(engine);
}

void UnregisterRasterEngine(TVQadRasterEngine* engine) { std::erase(Engines(), engine); }

std::vector<TVQadRasterEngine*> RasterEngines() { return Engines(); }

}  // namespace vqad
