#pragma once
// "goto pikieta": survey points found by number (within the active document unless the drawing is
// a modification drawing), shown in the view or sent to the running command.
#include <string>

#include "tools/core/mbvqtool.h"

class TToolsWindow;

class TMBGoToPikieta : public TMBVqTool {
public:
    explicit TMBGoToPikieta(TToolsWindow* form = nullptr);
    int MatchKeyIn(const std::string& keyin) override;
    int Start() override;

    std::string searchText;

private:
    void Search();
};
