#pragma once
// Readers of a raster's georeference: companion files (GEO, TFW/JGW, DAN, TAF) and headers
// (Intergraph matrix, GeoTIFF tags), free of windows. The settings the windows hold come in
// through the option records below; the raster engine window fills them from its controls.
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "georef.h"
#include "gfl/gfl.h"
#include "gflimg.h"
#include "win/files.h"
#include "report_messages.h"

namespace georef_io {
struct TifTags;
}

// Settings the raster engine's companion readers consult.
struct CompanionReadOptions {
    // GEO header lines present (GEO-format window check boxes): raster name, coordinate system,
    // additional text 1, additional text 2.
    std::array<bool, 4> GeoHeaderLines{false, false, false, false};
    bool SwapXY = false;   // settings window "Zamień X->Y przy czytaniu z GEO"
    int GeoCornerOrder = 0; // settings window cmbKolejnoscGEO: 0 "zgodnie", 1 "przeciwnie"
    int DanCornerSet = 0;   // GEO-format window cmbKindZakresDan: 0 "XYRZECZ", 1 "XY"
    // A pixel's height over its width as the raster's own header states it (a calibrated raster
    // saved by the suite); 0 when it states none. The GEO reader's proportions check takes it.
    double StatedPixelRatio = 0.0;
};

// Text outputs of the readers; a null pointer is an absent output.
using GeoTexts = std::array<std::string, 4>;
using DanTexts = std::array<std::string, 23>;
using TafTexts = std::array<std::string, 13>;

// Companion kinds in the order of the automatic search: 0 GEO, 1 TFW, 2 JGW, 3 DAN, 4 TAF.
extern const char* const kCompanionExtensions[5];

// Raster engine readers: 0, -3, -4, -5 (GEO), -12; messages through ReportMessages.
// World files (TFW, JGW) take '.' as the decimal separator, the user's one as a fallback; GEO,
// DAN and TAF files the user's separator.
int ReadGeoFile(const std::string& file, MessageList* messages, GeoTexts* texts, GEOREF_& g,
                bool checkProportions, const gfl::GflFileInfo& info, const CompanionReadOptions& opt);
int ReadWorldFile(const std::string& file, MessageList* messages, GEOREF_& g, bool checkProportions,
                  const gfl::GflFileInfo& info, const CompanionReadOptions& opt);
int ReadDanFile(const std::string& file, MessageList* messages, DanTexts* texts, GEOREF_& g,
                const CompanionReadOptions& opt);
int ReadTafFile(const std::string& file, MessageList* messages, TafTexts& texts, GEOREF_& g);

// The world file of its own a raster reads before a TFW ("JGW" for a JPEG), by its format, else by
// its file's extension: upper case without the dot, empty when it has none.
std::string OwnWorldFileExtension(const std::string& rasterPath, const gfl::GflFileInfo& info);

// -1 when the file does not exist or its extension is none of the five.
int CompanionFileKind(const std::string& file);

// A pixel's height over its width as the raster's own GeoTIFF header states it (pixel scale or
// model transformation of an unturned image), 0 when it states none.
double StatedPixelRatio(const GFLIMG& raster);

// Finds (empty file: search beside raster.Path: GEO, the world file of the raster's own kind, the
// other world file, DAN, TAF) and reads the companion; 0 when accepted. On
// acceptance fills acceptedGeoref and the 40 texts of the raster; the caller stores the variant.
// The search goes on past a reader that returned 0 without an extent (zero Width or Height).
int FindAndReadCompanion(GFLIMG& raster, const std::string& file, bool checkProportions,
                         const CompanionReadOptions& opt, MessageList* messages, GEOREF_& acceptedGeoref);

// 0 when the companion georeference (GEO, TFW, JGW, DAN; not TAF) of the raster file holds point,
// else -9. A companion read without an extent holds no point; the next kind is tried.
int CompanionGeorefHitsPoint(const std::string& rasterFile, MessageList* messages, double x, double y,
                             const gfl::GflFileInfo& info, const CompanionReadOptions& opt);

// Companions of many rasters of one folder are looked up in one listing of it.
using CompanionFolderIndex = win::FolderIndex;
// The same for a raster file of the indexed folder.
int CompanionGeorefHitsPoint(const CompanionFolderIndex& folder, const std::string& rasterFile,
                             MessageList* messages, double x, double y, const gfl::GflFileInfo& info,
                             const CompanionReadOptions& opt);

// Design-file parameters of the header readers (surveyors' axes for the origin).
struct DesignFileParams {
    double GOX = 0.0;
    double GOY = 0.0;
    double MU = 1000.0;
    double SU = 1.0;
    bool TiffZud7 = true;  // properties window "TIFF ZUD7"
    // Where the user clears that setting, for the messages.
    const char* Zud7Box = "\"TIFF ZUD7\" we właściwościach rastra";
};

int ReadCitHeader(double matrix[16], const std::string& path, const gfl::GflFileInfo& info, GEOREF_& result,
                  MessageList* messages, const DesignFileParams& dp);
int GeorefFromCitMatrix(const double matrix[16], int pixW, int pixH, GEOREF_& result, MessageList* messages,
                        const DesignFileParams& dp);
// tags, when given, are the file's tags already read (ReadInfoAndTifTags): the file is not opened.
int ReadTifHeader(double matrix[16], const std::string& path, const gfl::GflFileInfo& info, GEOREF_& result,
                  MessageList* messages, const DesignFileParams& dp, const georef_io::TifTags* tags = nullptr);
int GeorefFromTifTags(const double matrix[16], double unitCode, int pixW, int pixH, int bitsPerComponent,
                      GEOREF_& result, MessageList* messages, const DesignFileParams& dp);
double UnitFactor(double unitCode);

// Converter's own readers: 0 or -1, no messages. A GEO file with degenerate corners and a DAN
// file without corners are refusals (-1).
struct ConverterReadOptions {
    bool SwapXY = false;     // converter settings "x,y->y,x"
    int DanCornerSet = 0;    // converter settings "Zakres DAN:"
    DesignFileParams Design; // converter settings; TiffZud7 = "TIFF skalibrowany w ZUD7"
};
// Converter's corner fit (pixH, pixW order as the converter passes them); 0, or -8 with g untouched.
// For corners of unknown order (a GEO file): the sides are told apart by their lengths.
int ConverterGeorefFromCorners(const double X[4], const double Y[4], GEOREF_& g, int pixH, int pixW);
// The same for corners in raster order (lower-left, upper-left, upper-right, lower-right): the
// width runs from corner 0 to corner 3, whatever the side lengths.
int ConverterGeorefFromOrderedCorners(const double X[4], const double Y[4], GEOREF_& g);

// Four corners of a raster, lower-left, upper-left, upper-right, lower-right.
struct RasterCorners {
    double X[4] = {0, 0, 0, 0};
    double Y[4] = {0, 0, 0, 0};
};
int ConverterReadGeoFile(const std::string& file, GEOREF_& g, const gfl::GflFileInfo& info,
                         const ConverterReadOptions& opt);
// corners, when given, receives the four corners the six terms place (sheared ones too).
int ConverterReadWorldFile(const std::string& file, GEOREF_& g, const gfl::GflFileInfo& info,
                           const ConverterReadOptions& opt, RasterCorners* corners = nullptr);
// The rotation terms D and B of a world file turn the raster: the readers refuse that for 1 bit.
bool WorldTermsTurned(double d, double b);
// The world file is refused for the 1-bit raster of info by its rotation terms alone.
bool WorldFileTurnsMonoRaster(const std::string& file, const gfl::GflFileInfo& info);
// Each of the four corners lies on a corner of their axis-parallel box, to a millimetre.
bool CornersUpright(const double X[4], const double Y[4]);
// The GEO file names four corners of a turned rectangle for the 1-bit raster of info, which the
// readers refuse: a 1-bit raster is placed upright only.
bool GeoFileTurnsMonoRaster(const std::string& file, const gfl::GflFileInfo& info);
// The companion (GEO or world file) beside a 1-bit raster that the search refused for turning it,
// before any companion placed it; empty when none.
std::string CompanionTurningMonoRaster(const std::string& rasterPath, const gfl::GflFileInfo& info);
// "Plik ... obraca raster monochromatyczny (...)": that companion and how it turns the raster.
std::string MonoTurnCause(const std::string& companion);
int ConverterReadDanFile(const std::string& file, GEOREF_& g, const ConverterReadOptions& opt);
// What the converter's header reading tells besides the georeference: a GeoTIFF naming no system
// of its own read on the design-file axes ("TIFF skalibrowany w ZUD7") is placed by a guess, told
// by its W line.
struct HeaderReadNotes {
    MessageList* Messages = nullptr;
    bool PlacedByGuess = false;
    // Filled by the converter's lookup: the GEO or world file it passed over for turning a 1-bit
    // raster, when nothing after it placed the raster.
    std::string TurningCompanion;
};
// -100 for a missing file, another format or a georeference of zero size; reader codes otherwise
// (-4, -6, -8).
// corners, when given, receives the header's own corners, which need not form a rectangle.
// tifTags, when given, are the file's tags already read (ReadInfoAndTifTags).
int ConverterReadHeaderGeoref(const std::string& path, const gfl::GflFileInfo& info, GEOREF_& result,
                              double matrix[16], const ConverterReadOptions& opt, RasterCorners* corners = nullptr,
                              const georef_io::TifTags* tifTags = nullptr, HeaderReadNotes* notes = nullptr);
