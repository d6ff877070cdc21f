/*
 * Resets a changed raster's extent before calling the one listener, which a later registration
 * replaces.
 */
#include "raster_changes.h"

#include "gflimg.h"

namespace {
RasterChangeListener listener_ = nullptr;
}

void SetRasterChangeListener(RasterChangeListener listener) { listener_ = listener; }

void NotifyRasterChanged(GFLIMG& raster) {
    raster.DrawExtent = {-1, -1, -1, -1};
    if (listener_) listener_(&raster);
}
