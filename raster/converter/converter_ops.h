#pragma once
// Per-file steps of the converter's batch operations, free of windows. Each returns what the
// file's row shows afterwards.
#include <functional>
#include <string>

#include "converter_files.h"

class AbstractMRDNS;

// SavedAsIs: written, but not transformed as the batch asked.
enum class RowImage : int { Done = 0, Failed = 1, Pending = 2, SavedAsIs = 3, Unchanged = -1 };

// Output of the header extraction: menu Tags 10 (GEO), 11 (TFW), 13 (properties only).
enum ExtractTag : int { kExtractGeo = 10, kExtractTfw = 11, kExtractProperties = 13 };

// A header the target file cannot hold (a turned 1-bit raster) or a companion that cannot be
// written (full disk, no write right) leaves an "E" line in messages and a cross.
RowImage ExtractHeaderGeoref(const std::string& path, int tag, const ConverterReadOptions& opt,
                             MessageList* messages = nullptr);
RowImage ExtractGeoFromCit(const std::string& path, const ConverterReadOptions& opt,
                           MessageList* messages = nullptr);
RowImage ExtractGeoFromTfw(const std::string& path, const ConverterReadOptions& opt,
                           MessageList* messages = nullptr);

// Header-only colour transformation of one raster into targetFolder through the chosen systems.
RowImage TransformGeorefOnly(const std::string& path, const std::string& targetFolder,
                             const ConverterReadOptions& opt, AbstractMRDNS& mrdns);

// TIFF mosaic: 0 when cut completely; -1 not a TIFF; -2 a line not read; -3 a piece not created;
// -4 missing source/folder or no memory. Messages go to error boxes (caption "Pixora").
int CutTiffMosaic(const std::string& path, const std::string& folder, const ConverterReadOptions& opt);
// Tag listing beside the source ("txt" extension); progress(percent) as it walks the tags.
bool ListTiffTags(const std::string& path, const std::string& folder,
                  const std::function<void(int)>& progress = {});
