#pragma once
// Documents and origin of map objects taken from the spot points on their vertices, and objects
// still without a document.
#include "numerix/dpoint.h"

class TCleanupRun;
struct OperatLink;

enum class TSpotMode { Documents = 0, Origin = 1 };

struct TSpotSettings {
    bool widenTo1cm = false;       // "Poszerz zakres do 1 cm"
    bool textsOwnDocument = false;  // "Teksty same mają kerg"
};

// The document shared by the spot points (points and texts) lying at p within t: 0 none, 1 found
// (in result), 2 conflicting documents.
int FindSpotPointDocument(OperatLink& result, const DPoint2d& p, double t);

// Both assignment modes over the whole drawing.
void AssignFromSpotPoints(TCleanupRun& run, TSpotMode mode, const TSpotSettings& settings);

// Objects the active view shows that have no document: selected and/or reported.
void FindObjectsWithoutDocument(TCleanupRun& run, bool select, bool report);
