#pragma once
// Reshaping elements in place: dragging a vertex (with every element sharing it under "Wiele na
// raz"), moving one segment, and moving a survey point with the lines resting on it.
#include "tools/core/mbvqtool.h"
#include "vqad/tools/locate.h"

class TToolsWindow;

class TMBToolModElement : public TMBVqTool {
public:
    explicit TMBToolModElement(TToolsWindow* form = nullptr);
    int Restart() override;
    void Reset() override;
    void Show() override;
    void Generate(DPoint3d* p, int mode) override;
    void DataPoint(DPoint3d* p) override;

protected:
    // The tool's bar; the list of the modified elements only while it lists some.
    void ShowBars();
};

class TMBToolMoveSegment : public TMBVqTool {
public:
    explicit TMBToolMoveSegment(TToolsWindow* form = nullptr);
    int Restart() override;
    void Show() override;
    void MoveSegment(DPoint3d* p, int mode);
    void OnPoint(DPoint3d* p);

    DPoint2d basePoint;
    int segmentIndex = -1;
    const TMBElement* element = nullptr;
};

class TMBToolModPunkt : public TMBToolModElement {
public:
    explicit TMBToolModPunkt(TToolsWindow* form = nullptr);
    int Restart() override;
    void Show() override;
    void DataPoint(DPoint3d* p) override;

    filefposTYP pointPos = 0;
};

// A search of every element (but type 1902) at p with the settings of the drawing's locate.
TLocate ElementsAt(const TLocate& loc, const DPoint2d& p, TVFrm* view);
// The drawing's locate reduced to its chosen hit.
TLocate ChosenHit(const TLocate& loc);
// After a move to p: a single survey point there of type 1902 or without identity gets its first
// header byte cleared.
void RefreshPointAt(const DPoint2d& p, TMBFile* drawing, TVFrm* view);
// The new segment ends of a line moved by delta; with keepAngles the ends slide along the
// neighbouring segments. False when the segment does not exist.
bool MovedSegment(const DPoint2dVector& pts, bool closed, int k, const DPoint2d& delta, bool keepAngles, DPoint2d& a,
                  DPoint2d& b);
