#include "gflimg.h"

void DeleteRasterRecord(GFLIMG* raster) {
    if (!raster) return;
    // The order a catalogue row's deletion frees a raster in.
    raster->Bitmaps.clear();
    raster->WorkBitmap.reset();
    raster->TextureTiles.clear();
    raster->TextureStrips.clear();
    raster->TileCorners.clear();
    raster->TileSizes.clear();
    raster->TileOffsets.clear();
    raster->Calibration.reset();
    if (raster->AdjustPoints) FreeCalibPointList(raster->AdjustPoints.get());
    raster->AdjustPoints.reset();
    gfl::FreeFileInformation(&raster->FileInfo);
    delete raster;
}
