#pragma once
// Draws a smooth curve through the data points; for contour types it asks for the height.
#include <memory>

#include "tools/core/mbvqtool.h"

class TMBCurveElement;
class TToolsWindow;

class TMBToolPlaceCurve : public TMBVqTool {
public:
    explicit TMBToolPlaceCurve(TToolsWindow* form = nullptr);
    ~TMBToolPlaceCurve() override;
    int Restart() override;
    void ToolKeyDown(TVFrm* sender, std::uint16_t& key, TShiftState shift) override;
    virtual void ShowCurve(DPoint3d* c, int mode);
    virtual void AddPoint(DPoint3d* p);
    virtual void FinishCurve();

    DPoint2dVector points;
    std::unique_ptr<TMBCurveElement> curve;
};

// The last contour height entered, offered again the next time.
std::string& ContourHeightText();
