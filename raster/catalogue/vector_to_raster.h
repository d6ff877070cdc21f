#pragma once
// Vector elements burnt into the one selected raster: every segment of their outlines in ink,
// monochrome rasters with one of two thick-line algorithms, colour rasters in black.
#include <vector>

#include "raster/core/gflimg.h"
#include "raster/forms/host_services.h"

class CatalogueContext;

enum VectorToRasterAlgorithm : int { kHalfCircles = 1, kDistanceFromLine = 2 };

// Draws the outlines (each a vertex list in world coordinates) into level 0 of the raster; line
// width in pixels. The display data are not rebuilt here.
void RasteriseOutlines(GFLIMG& raster, const std::vector<std::vector<HostPoint>>& outlines, int algorithm,
                       int lineWidth);

// The command: the algorithm of cmbMetodRaster2Vector, or the one the menu item names.
void VectorToRasterBySetting(CatalogueContext& catalogue);
void StartVectorToRaster(CatalogueContext& catalogue, int algorithm);
// The tool's result: the picked elements' outlines drawn into the selected raster.
void RasteriseElements(CatalogueContext& catalogue, const std::vector<std::vector<HostPoint>>& outlines, int algorithm);
