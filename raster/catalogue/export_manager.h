#pragma once
// "Manager eksportu rastrów": the selected rasters exported in one run, each to its own format,
// folder and name, with its georeference and adjustment-point files, as set in T_eksportVQrast.
#include <vector>

#include "raster/core/report_messages.h"

class CatalogueContext;
class T_eksportVQrast;
class T_geoVQrast;
struct GFLIMG;

// Click on the dialog's format panel: the raster-format window; the chosen format and its options
// into every selected record.
void ChooseExportFormat(CatalogueContext& context);

// The run after OK: raster k with record k of the dialog, host progress in whole percent. The
// companion files of a raster are written only when the raster was; a cancel in the host's
// progress stops the run before the next raster.
void RunRasterExport(T_eksportVQrast& dialog, T_geoVQrast* geo, const std::vector<GFLIMG*>& rasters,
                     MessageList& list);

// The menu command.
void pmiManagerZapisuClick(CatalogueContext& context);
