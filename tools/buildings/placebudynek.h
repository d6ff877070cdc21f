#pragma once
// The building outline tool: the polyline tool with object type 1060 made the active one first.
#include "tools/drawing/compcurve.h"

class TMBToolPlaceBudynek : public TMBToolCompCurve {
public:
    explicit TMBToolPlaceBudynek(TToolsWindow* form = nullptr);
    int MatchKeyIn(const std::string& keyin) override;
    int Start() override;
};
