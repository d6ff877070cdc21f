#pragma once
// The catalogue's fence commands: erase or fill the selected rasters inside the fence (or inside
// a rectangle the user draws), erase under every fence drawn while the continuous mode is on,
// and copy the fenced part of a raster to a new file.
#include <string>
#include <vector>

#include "raster/forms/host_services.h"
#include "raster_fence.h"

class CatalogueContext;

// The menu commands.
void EraseOrFillInFence(CatalogueContext& catalogue, FenceEdit edit);
void CopyRasterPartInFence(CatalogueContext& catalogue);
// The fence notice while the continuous-erase flag is set.
void ContinuousEraseNotice(CatalogueContext& catalogue);
// A host notice (message 0x7000) for the catalogue: code 4, the database connection changed;
// code 12, the fence changed.
void CatalogueHostNotice(CatalogueContext& catalogue, int code);

// Erase or fill the selected rasters inside the box of the polygon's vertices; 1 when it ran, 0
// when there were no rows or no selected row.
int EditRastersInFence(CatalogueContext& catalogue, const std::vector<HostPoint>& polygon, FenceEdit edit);
// Erase under the host's fence polygon on the one selected monochrome raster.
void ErasePolygonInMonoRaster(CatalogueContext& catalogue);
// The one selected raster; null after a box: no rows, or not exactly one selected (notOne).
GFLIMG* SingleSelectedRaster(CatalogueContext& catalogue, const std::string& notOne);
// Fresh levels or tiles from level 0 after an edit; 0 or the failing step's code.
int RebuildDisplayData(GFLIMG& raster, MessageList* messages);
