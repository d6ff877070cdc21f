#pragma once
// Rasters of an import placed by their own keys in another national grid than the drawing's: far
// from it, so the person is told at once and offered the move into the drawing's grid.
#include <vector>

#include "raster/core/report_messages.h"

class HostServices;
class T_transfVQrast;
struct GFLIMG;

struct RasterInOtherGrid {
    GFLIMG* Raster = nullptr;
    int Epsg = 0;  // its file's grid
};

// Of the rasters, those placed by their header in a grid (2176-2180) other than drawingGrid.
std::vector<RasterInOtherGrid> RastersInOtherGrid(const std::vector<GFLIMG*>& rasters, int drawingGrid);

// The status line and one question naming the rasters and their grids; on yes each is moved into
// drawingGrid through the transformation window's coordinate object (the lines into messages).
// True when they were moved.
bool OfferMoveIntoDrawingGrid(const std::vector<RasterInOtherGrid>& found, int drawingGrid, HostServices* host,
                              T_transfVQrast* transf, int colourMode, MessageList& messages);
