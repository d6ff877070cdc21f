#pragma once
// Registry areas by a point: the parcel, land-use contour or building around a clicked point, the
// parcel cut by the contours, the parcel with the settlement of its contours, and the settlement
// of buildings in parcels through the base-map database library.
#include <string>

#include "tools/measure/pomiar.h"

class TMBPomiarULMAAreaByPkt : public TMBPomiarAreaByPkt {
public:
    explicit TMBPomiarULMAAreaByPkt(TToolsWindow* form);
    int MatchKeyIn(const std::string& keyin) override;
    void AddAreaPoint(const DPoint3d& p) override;

    std::int32_t mode = 0;

private:
    bool Search(TVQadZnajdzPolygonRoliczenie& r);
    void ReportMissing();
    void ShowFound(const TVQadZnajdzPolygonRoliczenie& r);
    void SettleBuildings();
};

// The mode of a key-in "measure ulmaarea punkt <n>": false when the name does not stand at its
// start; mode := the number after it (0 when none).
bool ParseUlmaAreaKeyIn(const std::string& keyin, std::int32_t& mode);
// The object-information text of a mode for a label and an area in hectares.
std::string UlmaAreaInfoText(std::int32_t mode, const std::string& label, const std::string& area);
