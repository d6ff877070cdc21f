#pragma once
// The converter's own georeference files and lookup: its GEO and TFW writers, the corners they
// rest on, and the search of a raster's georeference (GEO, TFW, DAN beside it, then its header).
#include <string>

#include "raster/core/georef.h"
#include "raster/core/georef_readers.h"
#include "gfl/gfl.h"
#include "raster/export/world_file_writer.h"

// Output name beside a raster: the file name's extension replaced by upperExt ("GEO", "TFW");
// only the file name part counts (a dot in a folder name stays).
std::string ConverterOutputName(const std::string& rasterPath, const std::string& upperExt);
// The companion to write: the one beside the raster in whatever letter case it has, else the
// output name.
std::string ConverterCompanionTarget(const std::string& rasterPath, const std::string& upperExt);

// Corners lower-left, upper-left, upper-right, lower-right (cos/sin rounded to 12 decimals).
void ConverterGeorefToCorners(const GEOREF_& g, double X[4], double Y[4]);

// GEO: two lines (lower-left, upper-right) when both angles are exactly 0, else four corner lines;
// "0.000" with the user's decimal separator; CR LF, none after the last line. 0 or -100.
int ConverterWriteGeoFile(const GEOREF_& g, const std::string& path);
// GEO of four corners as given (lower-left, upper-left, upper-right, lower-right). 0 or -100.
int ConverterWriteGeoCorners(const double X[4], const double Y[4], const std::string& path);
// TFW: A, D, B, E and C, F of the centre of the upper-left pixel, ten decimals; always '.'.
// 0 or -100.
int ConverterWriteWorldFile(const GEOREF_& g, const std::string& path, const gfl::GflFileInfo& info);
// TFW of the six terms as given. 0 or -100.
int ConverterWriteWorldTerms(const WorldFileTerms& t, const std::string& path);

// Georeference lookup: file information, then GEO, (JGW of a JPEG), TFW, DAN beside the raster,
// then its header (notes: what the header reading tells, and a companion passed over for turning a
// 1-bit raster when nothing placed it).
// 0 when found (g and info filled), negative otherwise.
int ConverterFindGeoref(const std::string& path, const ConverterReadOptions& opt, GEOREF_& g,
                        gfl::GflFileInfo& info, HeaderReadNotes* notes = nullptr);
// The lookup and the corners of what it found.
int FindGeorefAndCorners(const std::string& path, const ConverterReadOptions& opt, GEOREF_& g, double X[4],
                         double Y[4]);
