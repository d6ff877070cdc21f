#pragma once
// Linear objects of one object type sharing a segment, and degenerate lines.
#include "numerix/dpoint.h"

class TCleanupRun;

struct TOverlapSettings {
    bool deleteContained = false;   // "Usuń całkowicie zawarte": two-point lines on a shared segment
    bool deleteDegenerate = false;  // "Usuń MINIMY"
};

// Where the line holds the segment: the first vertex matching its start with the end next to it
// on either side (exact match); -1 when absent.
int FindSegment(const DPoint2d segment[2], const DPoint2d* points, int n);

// The check over the whole drawing; one undo step "Kasowanie pokryć".
void CheckOverlaps(TCleanupRun& run, const TOverlapSettings& settings);
