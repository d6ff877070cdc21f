#pragma once
// Stair landings: a stairs outline is picked, then two points give the run along which landing
// segments are hatched across the outline and appended to it.
#include <memory>

#include "tools/core/mbvqtool.h"
#include "vqad/model/mb_line.h"

class TToolsWindow;

class TMBToolPlaceSchodySpocznik : public TMBVqTool {
public:
    explicit TMBToolPlaceSchodySpocznik(TToolsWindow* form = nullptr);
    int Restart() override;
    void CleanUp() override;

    void OnStairsAccepted();
    void OnFirstPoint(DPoint3d* p);
    void OnSecondPoint(DPoint3d* p);
    // Landing segments for the run A-B into hatch; mode 0 draws nothing.
    void BuildLandings(const DPoint2d& a, const DPoint2d& b, int mode);
    // The spacing of the bar's edit; 0 there means the default of the map scale.
    double Spacing() const;

    filefposTYP stairs = 0;
    std::unique_ptr<TMBLineElement> copy;
    TMBLineJezElement hatch;
    TMBLineElement preview;
    DPoint2d A, B;
};

// The ring of a stairs outline: the chained segments that are not landings (value 1), closed on
// its start; or the points of a plain closed line. Empty when there is none.
DPoint2dVector StairsOutline(const TMBLineElement& stairs);
