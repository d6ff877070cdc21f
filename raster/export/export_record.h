#pragma once
// The export record of one raster (source and target names, folders and extensions, format and
// save options, write mode, companion files) and the filling of its save options.
#include <memory>
#include <string>

#include "gfl/gfl.h"

struct GFLIMG;

// What a writer does with an existing target.
enum ExportWriteMode : int { kWriteOverwrite = 0, kWriteAsk = 1, kWriteSkip = 2 };

struct EKSP_ {
    std::string SourceName;       // file name without its extension
    std::string TargetName;
    std::string SourceDir;
    std::string TargetDir;
    std::string SourceExt;        // without the dot, at most kMaxExtension characters
    std::string TargetExt;
    int WriteMode = kWriteOverwrite;
    bool Georef = true;           // write a georeference file beside the raster
    int GeorefKind = 0;           // 0 GEO, 1 TFW
    bool Points = true;           // write the adjustment-point file beside the raster
    int SourceFormat = -1;        // image-library format index of the source
    int Epsg = 0;                 // system code a GeoTIFF part is written in; 0 when not known
    // The coordinate-system keys of the source's TIFF (no place), written into a GeoTIFF part
    // when Epsg is 0; empty for a source without them.
    gfl::GflTiffGeoTags SourceSystem;
    // FormatIndex -1: no format the library writes was found; a write fails.
    std::unique_ptr<gfl::GflSaveParams> SaveOptions;

    static constexpr size_t kMaxExtension = 100;

    EKSP_(const std::string& path, int formatIndex);
    // The record of a copy of source, from its path and format, keeping what KeepSourceReading
    // keeps of it (its photometric and its coordinate system).
    explicit EKSP_(const GFLIMG& source);
};

// Options of the raster-format window, as its controls hold them (indexes -1 when none is
// chosen).
struct FormatChoices {
    int TiffCompressionItem = -1;  // "Brak", "RLE-Packbits", "LZW", "Fax Group 3", "Fax Group 3-2D", "Fax Group 4"
    int JpegQuality = 100;
    bool JpegProgressive = false;
    bool JpegHuffman = false;
    double PngLevel = 1;
    bool GifInterlaced = false;
    bool PnmAscii = false;
    int RawOrderItem = -1;
    int RawChannelsItem = -1;
};

// Save-option compression code of an item of the TIFF compression list; -1 outside 0..5.
int TiffCompressionOfItem(int item);

// Target extension and save options from the window's choices. An exception is shown in a box
// (caption "VADuravo"); the record keeps what was set before it.
void CopyFormatSettings(int formatIndex, EKSP_& record, const FormatChoices& choices);
// What a copy of source keeps of it: a 1-bit TIFF is written with the source's photometric
// reading, and with keepSystem a GeoTIFF part carries the coordinate-system keys of the source's
// TIFF as loaded (a copy moved into another system gives its own code instead).
void KeepSourceReading(EKSP_& record, const GFLIMG& source, bool keepSystem = true);
// Target extension and save options from fixed values and the raster's own compression; failures
// as above.
void CopyRasterFormatSettings(int formatIndex, EKSP_& record, const GFLIMG& raster);
