#pragma once
// An additional element of a building (ramp, skylight, other) drawn as a rectangle against a wall.
#include "tools/buildings/placebudynek.h"

class TMBToolPlaceBox : public TMBToolPlaceBudynek {
public:
    explicit TMBToolPlaceBox(TToolsWindow* form = nullptr);
    int Start() override;
};
