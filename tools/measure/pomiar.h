#pragma once
// The measuring tools: distance, coordinates, area and area by point. They run as the host's
// temporary tool over the active one and show their results on the measure bar pomiaryInfoTB,
// in the status line and as labels beside the cursor.
#include <functional>
#include <string>

#include "tools/core/mbvqtool.h"
#include "tools/measure/ulmaarea.h"

class TToolsWindow;

class TMBPomiar : public TMBVqTool {
public:
    explicit TMBPomiar(TToolsWindow* form);

    void ToolKeyDown(TVFrm* sender, std::uint16_t& key, TShiftState shift) override;
    virtual void SetupMeasureBar(bool showSecond, const std::string& firstLabel, const std::string& secondLabel,
                                 int width);

    // The values on the bar, in the status line and in the label texts.
    void ShowResults(const std::string& value1, const std::string& value2, bool quiet);
    void DrawLabels(const DPoint3d& at, int drawMode, bool flush);
    void DrawPolyline(int drawMode);

protected:
    // A new measurement: point cursor, the point handler, no reset or dynamics, no points.
    void Begin(const std::function<void(const DPoint3d&)>& onPoint);
    // Reset: the last point goes; one left, onePoint; more, more; none, the tool starts afresh.
    void StepBack(const std::function<void()>& onePoint, const std::function<void()>& more);

public:
    DPoint2dVector points;   // confirmed points
    DPoint2dVector working;  // points, the cursor and the closing point
    std::string statusText, firstText, secondText;
};

class TMBPomiarOdl : public TMBPomiar {
public:
    explicit TMBPomiarOdl(TToolsWindow* form);
    int Start() override;

private:
    void OnDistancePoint(const DPoint3d& p);
    void DistanceDynamics(const DPoint3d* cursor, int drawMode);
    void OnDistanceBack();
};

class TMBPomiarXY : public TMBPomiar {
public:
    explicit TMBPomiarXY(TToolsWindow* form);
    int Start() override;

private:
    void OnCoordPoint(const DPoint3d& p);
};

class TMBPomiarArea : public TMBPomiar {
public:
    explicit TMBPomiarArea(TToolsWindow* form);
    int Start() override;
    virtual void AddAreaPoint(const DPoint3d& p);

    void ShowAreaResults(double area, double perimeter, bool quiet);

    std::uint8_t hectares = 0;

private:
    void AreaDynamics(const DPoint3d* cursor, int drawMode);
    void OnAreaBack();
};

class TMBPomiarAreaByPkt : public TMBPomiarArea {
public:
    explicit TMBPomiarAreaByPkt(TToolsWindow* form);
    void CleanUp() override;
    void SetupMeasureBar(bool showSecond, const std::string& firstLabel, const std::string& secondLabel,
                         int width) override;
    void AddAreaPoint(const DPoint3d& p) override;

    TVQadUlmaArea finder;
    std::uint8_t showAreaButtons = 1;

protected:
    void ClearAreaHighlight();
    void PrepareFinder();
};

// Area and perimeter of rings that each close on their start (outline first, holes after it):
// the outline's area less the holes', the length of every ring.
void RingsAreaPerimeter(const DPoint2dVector& rings, double& area, double& perimeter);
