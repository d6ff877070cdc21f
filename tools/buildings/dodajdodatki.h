#pragma once
// Joining building additions into the group of the building element that carries the register
// number (object type 1072): picks or a selection, then a reset applies.
#include <cstdint>
#include <vector>

#include "tools/core/mbvqtool.h"

class TToolsWindow;

// Object types of the parts of a building.
bool IsBuildingPart(std::uint16_t objectType);

class TMBToolDodajDodatki : public TMBVqTool {
public:
    explicit TMBToolDodajDodatki(TToolsWindow* form = nullptr);
    int Restart() override;
    void Reset() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
    void ToolKeyDown(TVFrm* sender, std::uint16_t& key, TShiftState shift) override;

    virtual void ApplyGroup();
    virtual void AddPicked(DPoint3d* p);

    std::uint32_t group = 0;

protected:
    // The building elements (1072) the list names, or else reaches through the groups of its
    // members, each counted once; group := the group of the last one found.
    std::vector<filefposTYP> BuildingNumbers(const TMBFile& f);
};
