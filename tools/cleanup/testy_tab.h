#pragma once
// The window's test tools: the area difference of the shapes at positions 1 and 2 written to
// position 3, and the elements carrying design-file attribute data 31225 selected.
#include <string>

class TCleanupRun;

// False with the error box when positions 1 and 2 do not hold closed shapes. An element at
// position 3 that is no line is replaced only when the person says so; else the result is added
// and the status line says where. One undo step.
bool AreaDiff(TCleanupRun& run, const std::string& caption);
// Selects (in place) every element carrying attribute data 31225; their number, also said on the
// status line after the caption.
int SelectAttribData31225(TCleanupRun& run, const std::string& caption);
