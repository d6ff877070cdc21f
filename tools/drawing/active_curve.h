#pragma once
// The running polyline tool, as the tools window and the digitising window reach it.
class TMBToolCompCurve;

// The running polyline tool (the one whose first bar is curvTB), unless a temporary tool stands
// over it; null otherwise.
TMBToolCompCurve* GetActiveCurveTool();
