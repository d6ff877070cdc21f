#pragma once
#include <string>
#include <vector>

// The raster program's settings as plain values. The settings window keeps one current while its
// controls change and after it loads them; the drawing, the loading and the catalogue's commands
// read the values, never the window's controls.

struct RasterSettings {
    // Ogólne:
    bool ShowOutline = false;        // outline drawn around the selected rasters
    int OutlineDistance = 0;         // its distance from the raster, per cent
    bool SwapXYInGeo = false;        // X and Y exchanged when a GEO file is read
    bool UseLevels = false;          // rasters loaded with several resolution levels
    int LevelCount = 1;              // how many
    int GeoCornerOrder = 0;          // 0 clockwise, 1 counter-clockwise
    int GeorefPriority = 0;          // 0 outer georeference first, 1 inner
    bool ReportNoStructure = false;  // box: no raster structure in the database
    bool ReportNoRasterInBase = false;
    bool ReportNoRasterInDir = false;
    int ReportLevel = 0;             // 0 errors, 1 and warnings, 2 and information
    // Kalibracja:
    int CalibRange = 1;
    int CalibSmoothing = 0;
    int CalibPlacement = -1;         // 0 zero rotation, 1 any rotation, -1 none chosen
    int ColourTransformation = 0;    // 0 georeference only, 1 raster and georeference
    // Rasteryzacja:
    int RasterisationMethod = 0;     // 0 circles, 1 distance from the line
    // Zdalny import z katalogu, z bazy:
    std::string WorkDirectory;       // as written, existing or not
    bool FileTypeFilter = false;     // only the chosen file types are looked for
    std::vector<std::string> FileTypes;
    bool DocKindFilter = false;      // only the chosen document kinds are looked for
    // The chosen document kinds: each one's text and its identifier as the chooser keeps it.
    struct DocKind {
        std::string Text;
        std::string Id;
    };
    std::vector<DocKind> DocKinds;
};

// Items of the calibration placement chooser.
constexpr int kCalibZeroRotation = 0;
constexpr int kCalibAnyRotation = 1;
