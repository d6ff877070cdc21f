/*
 * Sorts draw modes into layers and finds a view's buffer through one shared resolver; with none
 * installed ViewBufferOf gives null.
 */
#include "vqad/model/view_buffer.h"

#include <atomic>

namespace vqad {

ViewLayer LayerOfMode(int mode) {
  switch (mode) {
    case 2:
    case -2:
      return ViewLayer::Highlight;
    case 3:
    case 4:
    case -1:
      return ViewLayer::Dynamics;
    default:
      return ViewLayer::Main;
  }
}

namespace {
std::atomic<ViewBufferResolver> g_resolver{nullptr};
}

void SetViewBufferResolver(ViewBufferResolver resolver) { g_resolver.store(resolver); }

ViewBuffer* ViewBufferOf(TVFrm* view) {
  // Read once, so the null test and the call use the same function.
  ViewBufferResolver r = g_resolver.load();
  return r ? r(view) : nullptr;
}

}  // namespace vqad
