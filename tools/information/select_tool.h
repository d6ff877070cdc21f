#pragma once
// The select tool: a data point picks one element; "select info" shows it in the information
// window, "select" puts it into the drawing's selection (Ctrl adds to it).
#include "tools/core/mbvqtool.h"

class TToolsWindow;

class TMBToolSelect : public TMBVqTool {
public:
    explicit TMBToolSelect(TToolsWindow* form = nullptr);

    int MatchKeyIn(const std::string& keyin) override;
    int Restart() override;
    void DataPoint(DPoint3d* p) override;
    int QueryIdle() override;
    void NullClick() override {}
    void KeyDown(TVFrm*, std::uint16_t&, TShiftState) override {}

    bool infoMode = false;
};
