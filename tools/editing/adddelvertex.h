#pragma once
// Inserting a vertex into a line or removing one, in every element sharing it under "Wiele na
// raz"; and moving or inserting a vertex of the drawing's fence.
#include "tools/core/mbvqtool.h"

class TToolsWindow;

class TMBToolAddDelVertex : public TMBVqTool {
public:
    explicit TMBToolAddDelVertex(TToolsWindow* form = nullptr);
    int MatchCommandId(std::uint32_t id, const std::string& text) override;
    int MatchKeyIn(const std::string& keyin) override;
    int Restart() override;
    void Reset() override;
    void Show() override;
    void Generate(DPoint3d* p, int mode) override;
    void DataPoint(DPoint3d* p) override;

    std::uint8_t matchMode = 2;
    bool addMode = true;
};

class TMBToolAddModFence : public TMBVqTool {
public:
    explicit TMBToolAddModFence(TToolsWindow* form = nullptr);
    int Restart() override;
    void Redraw(TVFrm* v, int status) override;
    void OnFenceFirstPoint(DPoint3d* p);
    void OnFenceDynamics(DPoint3d* p, int mode);
    void OnFenceFinish(DPoint3d* p);
};
