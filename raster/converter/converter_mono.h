#pragma once
// The converter's monochrome affine transformation of one raster: its corners through the
// coordinate library, a first-degree fit from the old corners to the new, the pixels resampled
// through the fit (1-bit rasters only), and the raster saved with its GEO and TFW into the target
// folder. Free of windows: the steps that live in windows come in as functions.
#include <functional>
#include <string>

#include "converter_ops.h"
#include "raster/export/export_record.h"
#include "raster/export/georef_writers.h"
#include "raster/core/gflimg.h"
#include "raster/core/report_messages.h"
#include "raster/core/transformations.h"

class AbstractMRDNS;

struct MonoAffineSteps {
    // The raster engine's loader; 0 when loaded.
    std::function<int(const std::string& path, MessageList* messages, GFLIMG& raster)> Load;
    // The calibration through a fit; 0 when the pixels and the georeference were replaced.
    std::function<int(GFLIMG* raster, MessageList* messages, const TRF_* trf, int runCount, int runIndex)> Calibrate;
    // The format chosen in the raster-format window, -1 for none, and its save options.
    std::function<int()> ChosenFormat;
    std::function<void(int format, EKSP_& record)> CopyFormat;
    GeoWriteOptions Geo;  // corners of the GEO file
};

// One row: Done only when the raster was transformed (calibrated when 1-bit), a format was chosen
// and the raster with its GEO and TFW was written into targetFolder under its own file name;
// otherwise Failed with an "E " line. The same object both holds the chosen systems and
// transforms the corners. runCount, runIndex: the selected rows and this one's place (1-based).
RowImage TransformMonoAffine(const std::string& path, const std::string& targetFolder, AbstractMRDNS& mrdns,
                             const MonoAffineSteps& steps, MessageList& messages, int runCount, int runIndex);

// Releases everything the record owns and deletes it; the pointer becomes null. A failure shows
// a box (caption "VADuravo") and leaves the pointer as it was.
void FreeRasterRecord(GFLIMG*& raster);
