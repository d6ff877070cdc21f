#pragma once
// Per-file steps of the converter's batch operations, free of windows. Each returns what the
// file's row shows afterwards.
#include <functional>
#include <string>
#include <vector>

#include "converter_files.h"

class AbstractMRDNS;

// The first line of a row the transformations refuse, followed by the raster's path.
inline constexpr char kNotTransformed[] = "E Nie udało się przetransformować rastra: ";

// SavedAsIs: written, but not transformed as the batch asked.
enum class RowImage : int { Done = 0, Failed = 1, Pending = 2, SavedAsIs = 3, Unchanged = -1 };

// Output of the header extraction: menu Tags 10 (GEO), 11 (TFW), 13 (properties only).
enum ExtractTag : int { kExtractGeo = 10, kExtractTfw = 11, kExtractProperties = 13 };

// Asked before a companion is written that the header reading placed by a guess (a GeoTIFF naming
// no system of its own read as "TIFF skalibrowany w ZUD7"), with the raster, where it was placed
// and the companion; true writes it.
using GuessConsent = std::function<bool(const std::string& path, const GEOREF_& g, const std::string& output)>;

// A companion's write: Done, or Failed with "E Nie zapisano pliku ...: " and the cause of the
// failed write (errno in Polish words).
RowImage CompanionWritten(int writeResult, const std::string& output, MessageList* messages);
// A companion of a guessed reading the consent did not confirm: Failed with its W line.
RowImage GuessNotConfirmed(const std::string& output, MessageList* messages);

// A header the target file cannot hold (a turned 1-bit raster) or a companion that cannot be
// written (full disk, no write right) leaves an "E" line in messages and a cross. A reading by a
// guess leaves its W line; its companion is written only on the consent's yes (never without one).
RowImage ExtractHeaderGeoref(const std::string& path, int tag, const ConverterReadOptions& opt,
                             MessageList* messages = nullptr, const GuessConsent& consent = {});
RowImage ExtractGeoFromCit(const std::string& path, const ConverterReadOptions& opt,
                           MessageList* messages = nullptr);
RowImage ExtractGeoFromTfw(const std::string& path, const ConverterReadOptions& opt,
                           MessageList* messages = nullptr);

// Header-only colour transformation of one raster into targetFolder through the chosen systems;
// a header read by a guess leaves its W line and its GEO is written only on the consent's yes,
// corners the systems cannot take, a 1-bit raster that its companion or the systems turn and a GEO
// that cannot be written leave an E line.
RowImage TransformGeorefOnly(const std::string& path, const std::string& targetFolder,
                             const ConverterReadOptions& opt, AbstractMRDNS& mrdns, MessageList* messages = nullptr,
                             const GuessConsent& consent = {});

// TIFF mosaic: 0 when cut completely; -1 not a TIFF; -2 a line not read; -3 a piece not created;
// -4 missing source/folder or no memory. Each failure names its file; the failures go to
// `failures` when it is given (a run's one box), else each to an error box (caption "Pixora").
int CutTiffMosaic(const std::string& path, const std::string& folder, const ConverterReadOptions& opt,
                  std::vector<std::string>* failures = nullptr);
// Tag listing beside the source ("txt" extension); progress(percent) as it walks the tags.
bool ListTiffTags(const std::string& path, const std::string& folder,
                  const std::function<void(int)>& progress = {});
