#pragma once
// Shifts a line, a curve or one segment of a segment-coded line parallel to itself, to the cursor
// or by an entered distance, optionally as a copy.
#include <memory>

#include "tools/core/mbvqtool.h"

class TMBLineElement;
class TToolsWindow;

class TMBMoveParallelElement : public TMBVqTool {
public:
    explicit TMBMoveParallelElement(TToolsWindow* form = nullptr);
    ~TMBMoveParallelElement() override;
    int MatchKeyIn(const std::string& keyin) override;
    int Restart() override;
    void Show() override;
    void DataPoint(DPoint3d* p) override;
    void CleanUp() override;
    virtual void ShowParallel(DPoint3d* p, int mode);
    virtual void CleanUpWork();

    int segment = -1;
    filefposTYP result = 0;
    const TMBElement* reference = nullptr;
    std::unique_ptr<TMBLineElement> work;
};
