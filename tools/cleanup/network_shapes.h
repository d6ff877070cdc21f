#pragma once
// Utility-network repairs: closed shapes on manhole, valve and tree layers made cells, and the
// network letter appended to pipe description texts.
#include <string>

class TCleanupRun;

void ShapesToCells(TCleanupRun& run);
void AppendNetworkLetters(TCleanupRun& run, const std::string& caption);
