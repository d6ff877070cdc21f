#pragma once
// "Transformacja rastrów do innego układu współrzędnych": the selected rasters moved from one
// coordinate system to another by an affine fit of their four corners.
#include "raster/core/report_messages.h"

class AbstractMRDNS;
class CatalogueContext;
class T_transfVQrast;
struct GFLIMG;

// How a colour raster is moved (settings cmbKindTransfRastKolor).
enum ColourSystemTransform : int { kColourGeorefOnly = 0, kColourPixelsAndGeoref = 1 };

// One raster through the chosen systems of mrdns; runCount, runIndex: the selected rows and this
// one's place (1-based). Failures are lines in the list.
void TransformRasterToSystem(T_transfVQrast& transf, AbstractMRDNS& mrdns, GFLIMG& raster, MessageList& list,
                             int runCount, int runIndex, int colourMode);

// The menu command: the systems chosen in the library's dialog of the catalogue's transformation
// window, then every selected raster in list order.
void pmi_TransfRastUkladClick(CatalogueContext& context);
