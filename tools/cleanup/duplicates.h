#pragma once
// Duplicate map objects: equal object type, rank, checksum and extent; unregistered copies go.
class TCleanupRun;
class TMBElement;

// Order of the search: object type, rank, checksum, range, then object id, each descending, so
// equal copies lie side by side with the registered ones first.
bool DuplicateKeyGreater(const TMBElement* a, const TMBElement* b);
bool SameDuplicateKey(const TMBElement* a, const TMBElement* b);

// toSelection: the copies are selected instead of deleted. One undo step.
void DeleteDuplicates(TCleanupRun& run, bool toSelection);
