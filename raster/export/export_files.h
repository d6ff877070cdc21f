#pragma once
// Text files of the export (GEO, TFW, adjustment points): lines joined by CR LF, written beside
// the target under a temporary name and renamed over it, so a failed write keeps the old file.
// A read-only target is never replaced.
#include <string>
#include <vector>

// Throws vcl::Exception naming the file and the reason when the file cannot be written.
void WriteExportTextFile(const std::string& path, const std::vector<std::string>& lines, bool lineEndAfterLast);
// The same without the exception: false when the file cannot be written.
bool TryWriteExportTextFile(const std::string& path, const std::vector<std::string>& lines, bool lineEndAfterLast);
