#pragma once
// Rotate and scale: the picked element or the selection, a centre (clicked or the elements'
// centre), a reference point and a target point, or entered values.
#include <span>
#include <vector>

#include "tools/core/mbvqtool.h"
#include "tools/core/tool_options.h"

class TToolsWindow;

// The picking both tools share; the bar's button names differ.
class TMBCentredTransformTool : public TMBVqTool {
public:
    TMBCentredTransformTool(TToolsWindow* form, const char* bar, std::span<const TButtonDesc> buttons);
    int Restart() override;
    void OnElementPicked();
    void OnCentrePoint(DPoint3d* p);
    void OnReferencePoint(DPoint3d* p);
    virtual void OnTransformPoint(DPoint3d* p);
    virtual void TransformAll(DPoint3d* p, int mode) = 0;

    DPoint2d centre;
    DPoint2d referencePoint;
    std::vector<filefposTYP> list;

protected:
    struct Buttons {
        const char* value;      // entered values
        const char* selection;  // use the selection
        const char* useCentre;  // centre of the elements
    };
    virtual Buttons Names() const = 0;
    // After the centre: the handler for the next point (true: the centre's click writes at once).
    virtual bool AfterCentre(DPoint3d* p) = 0;
};

class TMBRotateElement : public TMBCentredTransformTool {
public:
    explicit TMBRotateElement(TToolsWindow* form = nullptr);
    void TransformAll(DPoint3d* p, int mode) override;  // RotateAll
    void RotateAll(DPoint3d* p, int mode) { TransformAll(p, mode); }

protected:
    Buttons Names() const override { return {"rotObValTB", "rotObUseSelTB", "rotObUseCenterTB"}; }
    bool AfterCentre(DPoint3d* p) override;
};

class TMBScaleElement : public TMBCentredTransformTool {
public:
    explicit TMBScaleElement(TToolsWindow* form = nullptr);
    void TransformAll(DPoint3d* p, int mode) override;  // ScaleAll
    void ScaleAll(DPoint3d* p, int mode) { TransformAll(p, mode); }

protected:
    Buttons Names() const override { return {"scaleObValTB", "scaleObUseSelTB", "scaleObUseCenterTB"}; }
    bool AfterCentre(DPoint3d* p) override;
};
