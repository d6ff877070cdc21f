#pragma once
// Splitting selected linear objects into one object per segment.
class TCleanupRun;

// Every selected line string, shape or map object of two or more segments; one undo step.
void SplitSelectedLines(TCleanupRun& run);
