#pragma once
// The catalogue's sub-menu "Odszumianie rastra monochromatycznego" and its one handler.
#include <functional>

#include "raster/core/report_messages.h"

class CatalogueContext;
class QMenu;
class QWidget;
class T_transfVQrast;
struct GFLIMG;

// One raster: the cleaning-level dialog of the transformation window is shown for the kind (OK
// gives P, E and L), then the 1-bit raster is filtered. 0 when filtered or left unchanged (no
// raster, dialog cancelled, not 1-bit, kind without a filter); otherwise the failing step's code.
int DenoiseMonoRaster(T_transfVQrast& transf, GFLIMG* raster, MessageList* messages, int kind);

// All ten menu entries: the selected rasters of the catalogue filtered with the kind (100..109),
// their levels rebuilt, the report offered and the host view refreshed.
void pmi_CommonOdszumianie(CatalogueContext& context, int kind);

// The sub-menu pmi_OdszumRastraMono with its ten entries (object names pmi_Odszum..., the kind
// as the action's data), each calling onKind with its kind.
QMenu* BuildDenoiseMenu(QWidget* parent, const std::function<void(int kind)>& onKind);
