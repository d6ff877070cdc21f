#pragma once
// "zmien warstwe": picked objects, or the selection, go to the active object type when their
// graphic kind is allowed there; points become symbols where the type needs it.
#include "tools/core/mbvqtool.h"

class TToolsWindow;

class TMBZmienWar : public TMBVqTool {
public:
    explicit TMBZmienWar(TToolsWindow* form = nullptr);
    int Start() override;
    int Restart() override;
    void DataPoint(DPoint3d* p) override;
    // Moves one element to the active object type; interactive: refusals in a box, else reported
    // as control error 2011. Throws VQadError without an active type or its parameters.
    bool ProcessElement(filefposTYP pos, bool interactive, bool redraw);
};
