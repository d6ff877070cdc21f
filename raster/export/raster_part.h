#pragma once
// Writing a bitmap cut from a raster, with its GEO and TFW files, under a given name or one the
// user picks in the save dialog.
#include <string>

#include "export_record.h"
#include "raster/core/georef.h"
#include "georef_writers.h"
#include "gfl/gfl.h"
#include "win/msgbox.h"
#include "raster/core/report_messages.h"

// The program-wide cut-out counter used in proposed names; 1 at start, only grows.
int CutOutCounter();

// The folder part of a path ('/' or '\\' separates; empty without one) and a file name without
// its last extension.
std::string FolderOf(const std::string& path);
std::string WithoutExtension(const std::string& fileName);
// True when name ends with ext, letter case aside.
bool EndsWithNoCase(const std::string& name, const std::string& ext);
// folder + name ('/' between them; the name alone without a folder).
std::string JoinFolder(const std::string& folder, const std::string& name);
// Target folder + target name + "." + target extension of the record.
std::string RecordTargetPath(const EKSP_& record);

// The save dialog for a raster's target: title "Podaj nazwę pliku docelowego bez rozszerzenia!",
// the folder and proposed name given, the record's target extension as default; the record's
// write mode becomes 1 (ask). The chosen folder and name go into the record, the name with "." +
// extension appended when it does not end with the extension. The target path, or empty when the
// dialog was cancelled.
std::string AskRasterTarget(EKSP_& record, const std::string& directory, const std::string& proposedName,
                            win::FileDialogCall& dialog);

enum RasterPartNameMode : int { kPartNameAsk = 0, kPartNameGiven = 1 };

// nameMode 0: the save dialog proposes basePath's name + "_" + counter + "." + target extension
// in basePath's folder, and an existing file is written only after the question; the chosen name
// gets "." + extension appended when it does not end with the extension (letter case aside).
// nameMode 1: basePath is written, replacing an existing file. After the raster, GEO (corner
// lines) and TFW files beside it, with its extension replaced, as asked. Returns the written
// raster's path, empty when nothing was written (dialog cancelled, overwrite declined, failure:
// then no companion file is touched either) or when a companion asked for could not be written
// (reported with the raster's file, which stays on disk).
std::string SaveRasterPart(const gfl::GflBitmap* bitmap, const GEOREF_& georef, EKSP_& record,
                           const std::string& basePath, win::FileDialogCall* dialog, MessageList* messages,
                           int nameMode, bool writeGeo, bool writeTfw, bool bumpCounter,
                           const GeoWriteOptions& geoOptions);

// The GEO (corner lines) and TFW files of the raster written at target, beside it with its
// extension replaced, as asked, replacing files of those names; a file that could not be written
// is reported with the raster's. True when every one asked for was written.
[[nodiscard]] bool WriteRasterCompanions(const std::string& target, const GEOREF_& georef, int width, int height,
                           MessageList* messages, bool writeGeo, bool writeTfw, const GeoWriteOptions& geoOptions);
