#pragma once
// Large pixel memory let go off the caller's thread: a raster taken out of the catalogue (or the
// catalogue emptied, or the program's new drawing) returns at once while one worker frees its
// tiles, which at an orthophoto's size takes the better part of a second.
#include <functional>

// Runs `release` on the freeing worker (started on first use, ended with the program).
void FreeInBackground(std::function<void()> release);
// Returns once everything handed over before has been freed.
void WaitForBackgroundFrees();
// How many hand-overs have been freed since the program started.
unsigned long long BackgroundFreesDone();
