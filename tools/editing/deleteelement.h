#pragma once
// Deletes the element the user points at (a type-1896 group whole), or the drawing's selection.
#include "tools/core/mbvqtool.h"

class TToolsWindow;

class TMBToolDeleteElement : public TMBVqTool {
public:
    explicit TMBToolDeleteElement(TToolsWindow* form = nullptr);
    int MatchKeyIn(const std::string& keyin) override;
    int Start() override;
    int Restart() override;
    void Reset() override;
    void DataPoint(DPoint3d* p) override;

    bool selectionMode = false;
};

// Positions of the members of a type-1896 group through the host; empty for other elements.
std::vector<filefposTYP> LinkedGroupMembers(const TMBElement* el);
