#pragma once
// Extending or trimming a line to where one of its segments meets a segment of another element,
// and lengthening or shortening a line at one end.
#include <memory>

#include "tools/core/mbvqtool.h"

class TMBLineElement;
class TToolsWindow;

class TMBToolExtentToIntersect : public TMBVqTool {
public:
    explicit TMBToolExtentToIntersect(TToolsWindow* form = nullptr);
    ~TMBToolExtentToIntersect() override;
    int Restart() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
    void CleanUp() override;
    void OnFirstPoint();
    void OnSecondFound();
    bool Compute(int mode);
    void OnFinishPoint();
    void FreeResult();

    const TMBElement* first = nullptr;
    std::unique_ptr<TMBLineElement> result;
    const TMBElement* second = nullptr;
    DPoint2d pickedPoint;
    int firstSegment = -1, secondSegment = -1;
    std::uint8_t flag = 0;
};

class TMBToolExtendLine : public TMBVqTool {
public:
    explicit TMBToolExtendLine(TToolsWindow* form = nullptr);
    ~TMBToolExtendLine() override;
    int Restart() override;
    void Show() override;
    void Generate(DPoint3d* p, int mode) override;
    void DataPoint(DPoint3d* p) override;
    void CleanUp() override;

    const TMBElement* element = nullptr;
    std::unique_ptr<TMBLineElement> work;
    std::size_t endIndex = 0;
    DPoint2d endPosition, neighbourPosition;
};
