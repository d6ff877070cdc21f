#pragma once
// The clean-up window's text files for the register database: ids of the selection, building
// numbers, and an SQL script of the ids of database objects. UTF-8, CR LF.
#include <string>

class TCleanupRun;

// Each returns false when the file could not be opened (an error box names it, nothing written).
[[nodiscard]] bool ExportSelectionIds(TCleanupRun& run, const std::string& path);
[[nodiscard]] bool ExportBuildingNumbers(TCleanupRun& run, const std::string& path);
[[nodiscard]] bool ExportGeneratedIdsScript(TCleanupRun& run, const std::string& path);

// The file of the selection's ids: in the host's work directory.
std::string SelectionIdsPath();
