#pragma once
// Duplicate map objects: equal object type, rank, checksum and extent; unregistered copies go.
class TCleanupRun;

// toSelection: the copies are selected instead of deleted. One undo step.
void DeleteDuplicates(TCleanupRun& run, bool toSelection);
