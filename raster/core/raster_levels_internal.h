#pragma once
// Helpers shared by the units of resolution levels and texture tiles; not for other callers.
#include <exception>
#include <string>

#include "gflimg.h"
#include "report_messages.h"

namespace levels_detail {


// The raster's file name without its folder.
std::string FileName(const GFLIMG& raster);

// The image library's text for a result code.
std::string LibraryError(int code);

// line + the exception's text; the memory hint follows when `hint` is set or memory ran out.
void ReportFailure(MessageList* messages, const std::string& line, const std::exception& e, bool hint);

// Throws unless 1 <= levels <= kMaxResolutionLevels.
void CheckLevelCount(int levels);

// Every bitmap the texture code makes is counted here. Tests may have the n-th one from now
// (0: the next) fail as if memory ran out, `count` times in a row; n < 0 turns that off.
void CountTextureAllocation();
void FailTextureAllocationAt(int n, int count = 1);

}  // namespace levels_detail
