// Cells, symbols and survey points.
#pragma once

#include <memory>

#include "vqad/model/mb_element.h"

// Definition of a cell: its parts in cell coordinates (origin at 0,0), shared between cells.
struct TMBCellDef {
  std::string name;
  std::string library;
  std::vector<std::unique_ptr<TMBElement>> parts;
};

// Kinds 1, 2, 35.
class TMBCellElement : public TMBElement {
 public:
  explicit TMBCellElement(std::uint8_t kind = MBK_SYMBOL) : TMBElement(kind) {}
  TMBElement* Clone() const override { return new TMBCellElement(*this); }
  bool Assign(const TMBElement& src) override;
  void InitClear() override;
  bool Refresh(void* = nullptr, int = 0) override;
  void DrawTo(vqad::ViewBuffer& buf, int mode) const override;
  int Stroke2Points(DPoint2dVector& pts, double tol = 0.0, bool = true, void* = nullptr, void* = nullptr,
                    bool = false) const override;
  void Transform(const TMBTransform& t) override;
  DPoint2d Origin() const override { return origin; }

  const DPoint2d& Getorigin() const { return origin; }
  void Setorigin(const DPoint2d& p) { origin = p; }
  void SetAngle(double a);  // exactly (1, 0) for 0
  // Takes the definition of a library cell (its name and parts); origin, rotation and scale stay.
  void Setcelldef(const TMBCellElement* libraryCell);
  // Takes a definition made elsewhere (for library cells).
  void SetDefinition(std::shared_ptr<const TMBCellDef> def);
  const TMBCellDef* Getcelldef() const { return def_.get(); }
  // Transformation from cell coordinates to the drawing.
  TMBTransform Placement() const;

  DPoint2d origin;
  std::string name;
  double angle = 0.0, cosA = 1.0, sinA = 0.0;
  double scaleX = 1.0, scaleY = 1.0;
  std::uint16_t partCount = 0;  // parts stored after the cell in the drawing
  std::vector<filefposTYP> parts;  // positions of the parts in the drawing

 protected:
  void CrcGeometry(std::vector<DPoint2d>& pts) const override;
  MBRange ComputeRange() const override;
  std::shared_ptr<const TMBCellDef> def_;
};

// Positions of a cell's parts in its drawing.
std::vector<filefposTYP> cellGetKomponenty(const TMBCellElement& cell);

// Display parameters of a view for point numbers.
struct TPunktDisplayParams {
  bool withMark = false;  // prefix the number with the point mark
};

// Kind 50: survey point.
class TMBPunktElement : public TMBCellElement {
 public:
  TMBPunktElement() : TMBCellElement(MBK_PUNKT) {}
  TMBElement* Clone() const override { return new TMBPunktElement(*this); }
  bool Assign(const TMBElement& src) override;
  void DrawTo(vqad::ViewBuffer& buf, int mode) const override;
  void Transform(const TMBTransform& t) override;

  double Rad() const { return rad; }
  // The point number as a view shows it (text of attribute 103).
  std::string NumerWyswietlany(const TPunktDisplayParams& params = {}) const;
  TMBLoadMark GetLoadMark() const override { return {mark, num1, num2}; }
  void SetLoadMark(const TMBLoadMark& m) override {
    mark = m.mark;
    num1 = m.num1;
    num2 = m.num2;
  }

  char mark = '2';
  std::uint32_t num1 = 0, num2 = 0;  // numbers beside the mark
  double rad = 0.25;                 // symbol radius
};
