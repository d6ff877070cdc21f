#pragma once
// GEO and TFW files written beside exported rasters. The GEO options (which header lines, which
// corners in which order) are those of the GEO format window, passed in as GeoWriteOptions.
// Every writer reports its one "E " line into the list (null: a box) and never throws.
#include <array>
#include <string>

#include "raster/core/georef.h"
#include "raster/core/gflimg.h"
#include "raster/core/report_messages.h"

// Corner order of the boxes and labels: lower-left, upper-left, upper-right, lower-right.
enum GeoCorner : int { kCornerLD = 0, kCornerLG = 1, kCornerPG = 2, kCornerPD = 3 };

struct GeoWriteOptions {
    std::array<bool, 4> HeaderOn{false, false, false, false};  // raster, system, additional 1, 2
    std::array<std::string, 4> HeaderEdits;                     // the window's edits (header source 1)
    std::array<bool, 4> CornerOn{true, true, true, true};      // by GeoCorner
    std::array<int, 4> CornerLabel{1, 2, 3, 4};                 // number shown beside each corner
};

// The corners in file order: position p (1..4) holds the first corner whose label shows p, or -1
// when that corner is unchecked or no label shows p.
std::array<int, 4> GeoCornerOrder(const GeoWriteOptions& options);

// GEO of a catalogue raster: header lines (headerSource 0 the raster's texts, trimmed; 1 the
// window's edits as typed; checked and not blank), then the chosen corners of its current
// georeference, every line ending with a line end.
void WriteGeoFile(const GFLIMG& raster, const std::string& path, int headerSource, int writeMode,
                  MessageList* messages, const GeoWriteOptions& options);
// TFW of a catalogue raster from its georeference and pixel size.
void WriteTfwFile(const GFLIMG& raster, const std::string& path, int writeMode, MessageList* messages);
// GEO of a cut part: corner lines only. False when it could not be written (reported); an
// existing file kept by the write mode is no failure.
[[nodiscard]] bool WriteGeoFilePart(const GEOREF_& georef, const std::string& path, int writeMode, MessageList* messages,
                      const GeoWriteOptions& options);
// TFW of a cut part of the given pixel size; false as above.
[[nodiscard]] bool WriteTfwFilePart(const GEOREF_& georef, int width, int height, int writeMode, MessageList* messages,
                      const std::string& path);
// GEO beside a raster fetched from the database: the header lines the boxes ask for (file name,
// "jak w rysunku", "----", "----") and the four corners LD, LG, PG, PD, the last without a line
// end. No existing-target rule.
void WriteGeoFileForBaseRaster(const std::string& rasterPath, const GEOREF_& georef, MessageList* messages,
                               const GeoWriteOptions& options);
