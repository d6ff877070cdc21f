#pragma once
// Copies or moves elements by a displacement given with two points (the selection, a type-1896
// group or the identified element), or copies elements of a reference drawing in place.
#include <vector>

#include "tools/core/mbvqtool.h"

class TToolsWindow;
struct TMBTransform;

class TMBToolCopyMoveElement : public TMBVqTool {
public:
    explicit TMBToolCopyMoveElement(TToolsWindow* form = nullptr);
    int MatchCommandId(std::uint32_t id, const std::string& text) override;
    int MatchKeyIn(const std::string& keyin) override;
    int Restart() override;
    std::string GetCaption() override;
    void Show() override;
    void Generate(DPoint3d* p, int mode) override;
    void DataPoint(DPoint3d* p) override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
    virtual void TransformElement(filefposTYP pos, const TMBTransform& t, int mode);

    bool copy = true;
    bool reference = false;
    bool hasSelection = false;
    bool linked = false;
    std::uint32_t newGroup = 0;
    DPoint3d basePoint, sparePoint;
    std::vector<filefposTYP> list;
    bool taken = false;

private:
    void SetCopy(bool on);
};
