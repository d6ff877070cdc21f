#pragma once
// Point symbols (cells) and, on request, loose point-number texts turned into register points
// (attributes 103 number, 109 and 110 classes).
class TCleanupRun;

struct TRegisterPointSettings {
    double dx = 0.0, dy = 0.0;  // offset of the number text from the symbol's origin
    bool originOnly = false;    // "dxy=0": only texts exactly on the origin
    bool loneTexts = false;     // "Tekst->punkt"
};

void CellsAndTextsToRegisterPoints(TCleanupRun& run, const TRegisterPointSettings& settings, const char* caption);
