#pragma once
// Edits of the run's folder for fetched rasters that the store has not taken yet: a save-back that
// wrote its file and then failed leaves the only copy of the edits there. Such a folder outlives
// the run unless the user lets it go; a folder without them goes as before.
#include <string>
#include <vector>

#include "stored_rasters.h"

// A file of the run's folder holds edits the store does not have / has them now. Files outside
// the folder are not the folder's business.
void MarkUnsavedEdits(const std::string& file);
void MarkEditsStored(const std::string& file);
// The marked files that still exist.
std::vector<std::string> UnsavedEdits();

// A save-back whose written file counts as unsaved edits until the store has taken it.
int SaveBackKeepingEdits(TStoredRasters& docs, GFLIMG& raster, long long lockId, const SaveBackWriter& write,
                         MessageList& report);

// At the end of the run: the folder is removed when it holds no unsaved edits, or when the user,
// asked with the folder and its files named, lets it go. True when it is gone (or there was none).
bool EndRunFolder(TRasterStoreUi& ui);
