#pragma once
// The running polyline tool, as the tools window and the digitising window reach it.
class TMBToolCompCurve;

// The active tool when it is the polyline tool (its first option window is the tools window's
// curvTB) and no temporary tool runs over it; else null.
TMBToolCompCurve* GetActiveCurveTool();
