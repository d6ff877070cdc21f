#pragma once
// Debug copies of the history window's pages: the file names come from the host's settings file
// ("Parametry": historyDebugPath, infoDebugPath); the pages go out in Windows-1250, as they declare.
#include <string>

// The file for a copy of the history page; an empty or missing value gives
// $XDG_STATE_HOME/vqtool/historiainfo_test.html.
std::string HistoryDebugPath();
// The file for a copy of an information page ($XDG_STATE_HOME/vqtool/historiainfo_info_test.html).
std::string InfoDebugPath();
// Writes the page (UTF-8) in Windows-1250; false when the file cannot be written (a copy for
// debugging: the window goes on without it).
bool WriteDebugCopy(const std::string& path, const std::string& page);
