#pragma once
// Notice that a raster's pixels changed after an edit: its drawn extent is forgotten, and the one
// listener (the program's drawing engine, which drops the raster's textures) is told.
struct GFLIMG;

using RasterChangeListener = void (*)(GFLIMG* raster);
void SetRasterChangeListener(RasterChangeListener listener);  // null: none
void NotifyRasterChanged(GFLIMG& raster);
