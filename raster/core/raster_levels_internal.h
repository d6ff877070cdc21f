#pragma once
// Helpers shared by the units of resolution levels and texture tiles; not for other callers.
#include <exception>
#include <string>

#include "gflimg.h"
#include "report_messages.h"

namespace levels_detail {

inline constexpr const char* kLowMemoryLine = "I Przypuszczalnie masz za mało pamięci operacyjnej RAM";

// The raster's file name without its folder.
std::string FileName(const GFLIMG& raster);

// The image library's text for a result code.
std::string LibraryError(int code);

// line + the exception's text; the memory hint follows when `hint` is set or memory ran out.
void ReportFailure(MessageList* messages, const std::string& line, const std::exception& e, bool hint);

// Throws unless 1 <= levels <= kMaxResolutionLevels.
void CheckLevelCount(int levels);

}  // namespace levels_detail
