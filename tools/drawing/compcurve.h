#pragma once
// The polyline tool: digitises a line vertex by vertex under the options of the tools window's
// bar "curvTB" (lengths, bearings, perpendiculars, arcs, rectangles, regular polygons) and adds it
// as a new map object, makes it the fence, or extends a picked line (modify mode). The building
// tools derive from it and reuse its fields, handlers and virtual operations.
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/core/mbvqtool.h"
#include "vqad/model/mb_line.h"

class TToolsWindow;

class TMBToolCompCurve : public TMBVqTool {
public:
    explicit TMBToolCompCurve(TToolsWindow* form = nullptr);
    ~TMBToolCompCurve() override;

    int MatchKeyIn(const std::string& keyin) override;
    int Start() override;
    int Restart() override;
    void Redraw(TVFrm* v, int status) override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;

    virtual bool IsModifyMode() const { return false; }
    virtual void DrawLine(TMBLineElement& line, int mode);
    virtual std::uint16_t SegmentCode();

    // Operations of the option bar.
    void ClosePolyline();
    void UndoLastPoint();
    void ReversePoints();
    void UpdateSegmentMode();
    // Asks for the abscissa and ordinate ("Kartowanie łamanej"); true when confirmed.
    bool OrthoVertex(bool apply = true);
    bool OrthoVertex(double abscissa, double ordinate);
    // Shared with the building tools.
    void SetBaseSegment(const TMBLineElement& line);
    void ProjectOnBaseSegment(DPoint2d corners[2], const DPoint2d& p, bool& clamped, bool lock);

    // Handlers (the tool's states install them).
    void OnFirstPoint(DPoint3d* p);
    void OnFreePoint(DPoint3d* p);
    void OnFreeDynamics(DPoint3d* c, int mode);
    void OnPerpPoint(DPoint3d* p);
    void OnPerpDynamics(DPoint3d* c, int mode);
    void OnLockedPerpPoint(DPoint3d* p);
    void OnLockedPerpDynamics(DPoint3d* c, int mode);
    void OnSidePicked();
    void OnSideDynamics(DPoint3d* c, int mode);
    void OnSidePoint(DPoint3d* p);
    void OnTargetPicked();
    void OnTargetPoint(DPoint3d* p);
    void OnTargetReset();
    void OnArcMiddlePoint(DPoint3d* p);
    void OnArcDynamics(DPoint3d* c, int mode);
    void OnArcEndPoint(DPoint3d* p);
    void OnArcReset();
    void BeginNewSegment();
    void OnBoxPoint(DPoint3d* p);
    void BuildBox(DPoint3d* q, int mode);
    void OnAdjacentSidePicked();
    void OnAdjacentDynamics(DPoint3d* c, int mode);
    void OnAdjacentFirstCorner(DPoint3d* p);
    void BuildAdjacentBox(DPoint3d* q, int mode);
    void OnAdjacentSecondCorner(DPoint3d* p);
    void OnPolygonCentre(DPoint3d* p);
    void BuildPolygon(DPoint3d* q, int mode);
    void OnPolygonPoint(DPoint3d* p);

    void AddSegment(TMBLineElement& piece);
    void FinishElement();
    void RestartIfActive();
    void SelectSegmentHandlers();
    void FocusLengthEdit();
    void BuildSegment(TMBLineElement& target, const DPoint2d& s, const DPoint2d& e, bool round);

    // Option predicates.
    bool PicksFirst() const;
    bool BoxMode() const;
    bool DrawnClosed() const;

    // Fields, in the order of the design.
    TMBLineElement baseLine;
    TMBLineElement closingLine;
    filefposTYP extended = 0;
    filefposTYP source = 0;
    DPoint2d baseStart, baseEnd;
    DPoint2d corners[5];
    bool firstClamped = false, secondClamped = false;
    DPoint2dVector arcPoints;
    std::unique_ptr<TMBLineElement> drawn;
    TMBLineElement rubber;
    bool drawing = false;
    bool continuing = false;
    bool closeRequested = false;
    DPoint3d firstPoint, lastPoint, backVector, sparePoint;
    DPoint2dVector polygonPoints;
    std::uint16_t pickedSegmentCode = 0;
    bool parcelWithContour = false;
    bool stairsLandings = false;
    bool fenceShape = false;

protected:
    void WriteFigure(const DPoint2dVector& pts, int mode);
    void AskCableDescription(filefposTYP pos);
    void SetLine(TMBLineElement& target, const DPoint2d& a, const DPoint2d& b);
    void StoreEnds(const TMBLineElement& piece);
    void DrawPieces(int mode);
    void ClearHandlers();
};

// The polyline tool in modify mode: extends a picked line, or draws stair landings.
class TMBToolModifyCompCurve : public TMBToolCompCurve {
public:
    explicit TMBToolModifyCompCurve(TToolsWindow* form = nullptr);
    int MatchKeyIn(const std::string& keyin) override;
    bool IsModifyMode() const override { return true; }
    void DrawLine(TMBLineElement& line, int mode) override;
};

#include "tools/drawing/active_curve.h"
