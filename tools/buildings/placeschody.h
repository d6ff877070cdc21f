#pragma once
// Stairs: a segmented line whose segments take the active object type; with " dolancz" in the
// key-in the drawn segments are added to a picked line instead.
#include "tools/buildings/placebudynek.h"

class TMBToolPlaceSchody : public TMBToolPlaceBudynek {
public:
    explicit TMBToolPlaceSchody(TToolsWindow* form = nullptr);
    int MatchKeyIn(const std::string& keyin) override;
    int Start() override;
    bool IsModifyMode() const override { return appendMode; }
    std::uint16_t SegmentCode() override;

    bool appendMode = false;
};
