/*
 * Declares two interactive line tools whose working geometry is owned through unique_ptr, while
 * elements of the drawing are remembered by file position.
 */
#pragma once
// Cutting a stretch out of a line, and merging lines picked one after another.
#include <memory>
#include <vector>

#include "tools/core/mbvqtool.h"

class TMBLineElement;
class TToolsWindow;

class TMBToolCutLine : public TMBVqTool {
public:
    explicit TMBToolCutLine(TToolsWindow* form = nullptr);
    ~TMBToolCutLine() override;
    int Restart() override;
    void Show() override;
    void CleanUp() override;
    virtual void OnCutDynamics(DPoint3d* p, int mode);
    virtual void OnClosedCutDynamics(DPoint3d* p, int mode);
    virtual void OnDirectionPoint(DPoint3d* p);
    virtual void OnCutPoint(DPoint3d* p);
    void FreeCopies();
    void OnCurveCutDynamics(DPoint3d* p, int mode);
    // The line work a cut measures on: a curve's stroked points, else the points.
    static const DPoint2dVector& WorkPoints(const TMBLineElement& l);

    // line is the copy being cut and is not changed by the cut itself. For an open line first and
    // second are the parts before and after the cut; for a closed one first is the ring and second
    // the part that remains.
    std::unique_ptr<TMBLineElement> line, first, second;
    bool closed = false;
    filefposTYP stored = 0;
    // Index within the stored element, needed when a segment of an MBK_LINEJEZ element is
    // replaced.
    int pickedSegment = -1;
    // Index within WorkPoints of the segment that holds startPoint.
    int startSegment = 0;
    DPoint2d startPoint;
};

class TMBToolScalLinie : public TMBVqTool {
public:
    explicit TMBToolScalLinie(TToolsWindow* form = nullptr);
    ~TMBToolScalLinie() override;
    int Restart() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
    void DataPoint(DPoint3d* p) override;
    void Reset() override;
    void CleanUp() override;
    void DrawHighlighted(int mode) override;
    static int ScalajLinie(TMBToolScalLinie* tool, TMBLineElement* a, const TMBLineElement* b);
    void RebuildMerge(int mode);

    std::unique_ptr<TMBLineElement> merged;
    std::vector<filefposTYP> picked;
};
