#pragma once
// An additional element of a building (ramp, skylight, other) drawn as a rectangle against a wall.
#include "placebudynek.h"

class TMBToolPlaceBox : public TMBToolPlaceBudynek {
public:
    explicit TMBToolPlaceBox(TvqtmainFrm* form = nullptr);
    int Start() override;
};
