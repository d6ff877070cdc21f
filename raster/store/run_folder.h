#pragma once
// Edits of the run's folder for fetched rasters that the store has not taken yet: a save-back that
// wrote its file and then failed leaves the only copy of the edits there. Such a folder outlives
// the run unless the user lets it go; a folder without them goes as before.
#include <string>
#include <vector>

#include "stored_rasters.h"

// A file of the run's folder holds edits the store does not have / has them now. Files outside
// the folder are not the folder's business. With the raster (its document, stored file, version
// and georeference) and the lock it was written under, a later run can save it back.
void MarkUnsavedEdits(const std::string& file);
void MarkUnsavedEdits(const std::string& file, const GFLIMG& raster, long long lockId);
void MarkEditsStored(const std::string& file);
// The marked files that still exist.
std::vector<std::string> UnsavedEdits();
// The folder that keeps the file as unsaved edits (this run's or an ended run's), else "".
std::string KeptFolderOf(const std::string& file);

// Edits a run of this workstation kept and that run is gone (killed, or it ended keeping them).
struct KeptEdit {
    std::string file;    // in the kept folder
    std::string folder;  // the run's folder
    int documentId = -1;  // -1: not known (kept by an earlier version)
    long long lockId = 0;
    double fileId = -1.0;
    long long version = -1;
    GEOREF_ georef;
};
// This user's kept edits of ended runs, by file.
std::vector<KeptEdit> KeptEditsOfEndedRuns();
// Saves kept edits back to their document under this user's active lock (a lock of an ended
// program of this workstation is taken over first): 0, or -100 (reported). Saved, they leave
// their folder, which goes when nothing unsaved is left in it.
int SaveBackKeptEdit(TStoredRasters& docs, const KeptEdit& kept, MessageList& report);
// Why the kept edits cannot go back to their document now, "" when they can (the user holds its
// active lock, one of an ended program of this workstation counting, and no newer version was
// saved since they were fetched): who holds the lock or saved the newer version, and what the
// person can do instead.
std::string KeptEditRefusal(TStoredRasters& docs, const KeptEdit& kept);
// Forgets kept edits (removeFile: the file goes too); their folder goes with its last ones.
void ForgetKeptEdit(const KeptEdit& kept, bool removeFile);

// A save-back whose written file counts as unsaved edits until the store has taken it.
int SaveBackKeepingEdits(TStoredRasters& docs, GFLIMG& raster, long long lockId, const SaveBackWriter& write,
                         MessageList& report);

// At the end of the run: the folder is removed when it holds no unsaved edits, or when the user,
// asked with the folder and its files named, lets it go. True when it is gone (or there was none).
bool EndRunFolder(TRasterStoreUi& ui);
