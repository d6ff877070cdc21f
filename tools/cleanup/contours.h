#pragma once
// Contour-line repairs: curves cut at control-point gaps, lines of equal chords marked as arcs, and
// marked arcs (optionally two-point lines) made curves.
#include <string>

class TCleanupRun;
class TMBCurveElement;
class TMBLineElement;

struct TContourCutSettings {
    double limit = 20.0;          // largest gap between neighbouring control points
    bool selectOnly = false;      // "Tylko wrzuć do selekcji"
    bool repeatedOnly = false;    // "Tylko war. z powt. punktami"
};

void CutContours(TCleanupRun& run, const TContourCutSettings& settings, const std::string& caption);
// Marks "ARC" on contour line strings whose segments all have one length. No undo step.
void MarkContourArcs(TCleanupRun& run, bool selectionOnly);
// Marked arcs (and with twoPointLines two-point contour lines) replaced by curves; one undo step.
void ContourArcsToCurves(TCleanupRun& run, bool selectionOnly, bool twoPointLines, const std::string& caption);

// A curve through chosen vertices of the line (first, a few inner ones, last); null under 2 vertices.
TMBCurveElement* MakeCurveFromArc(TMBLineElement* line, bool deleteSource);
