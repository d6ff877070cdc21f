#pragma once
// Rasters of the working directory whose georeference holds a point: headers and companion files
// only, never pixels.
#include <string>
#include <vector>

#include "raster/core/report_messages.h"

class T_imgfVQrast;

// The settings' "Szukaj tylko plików typu:" and its chosen suffixes (without the dot).
struct WorkDirFilter {
    bool on = false;
    std::vector<std::string> types;
};

// Names of the directory's files (no folders), as they are on disk, in name order; true when any.
bool ListWorkingDirectory(std::vector<std::string>& names, const std::string& directory);
// With the filter on and a type chosen: keeps the names ending in a chosen type (any letter case).
void FilterByChosenFileTypes(std::vector<std::string>& names, const WorkDirFilter& filter);
// count: files the image library can read; found: their paths whose georeference holds (x, y).
// Result: the number found, or -100 after an exception (its line in messages).
int FindRastersAtPoint(T_imgfVQrast& imgf, const std::string& directory, double x, double y,
                       const WorkDirFilter& filter, MessageList& messages, int& count,
                       std::vector<std::string>& found);
