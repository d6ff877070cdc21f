#pragma once
// The escarpment tool "ccplace skarpa icon": hachure between a top and a bottom edge, driven by
// the tools window's bar skarpaTB. The edges are kept as drawing positions and read at every
// computation, so an undo or a rewrite of an edge element never leaves a dangling pointer.
#include <vector>

#include "tools/core/mbvqtool.h"
#include "vqad/model/mb_line.h"
#include "tools/drawing/skarpa_ticks.h"

class TToolsWindow;

class TMBToolSkarpa : public TMBVqTool {
public:
    enum class PickMode { Top, Bottom, Remove };

    TMBToolSkarpa();
    explicit TMBToolSkarpa(TToolsWindow* form);

    int Restart() override;
    void Redraw(TVFrm* view, int status) override;

    // The pick mode of the pressed button of the bar's group (top, bottom, remove).
    void SelectPickMode();
    // Asks for the spacing until it is a number of 0 or more; Cancel keeps it.
    void AskSpacing();
    // Rebuilds the hachure from the edges and previews it.
    void Compute();
    // Adds the hachure (when it has a tick) and restarts.
    void Accept();

    PickMode pickMode = PickMode::Top;
    TMZSkarpaPar params;
    TMBLineJezElement hachure;
    std::vector<filefposTYP> topElements, bottomElements;
    double spacing = 0.0;  // 0: the computed one
    double step = 0.0;
    std::vector<TSkarpaOdcinek> topSegments, bottomSegments, ticks, bisectors;

private:
    void Pick(PickMode mode);
    // Segments of the live line elements at the positions, in order; deleted ones are skipped.
    std::vector<TSkarpaOdcinek> SegmentsOf(const std::vector<filefposTYP>& positions) const;
    void DrawEdge(const std::vector<filefposTYP>& positions, int color) const;
};
