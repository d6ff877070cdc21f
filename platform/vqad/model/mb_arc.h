// Ellipses and arcs.
#pragma once

#include "vqad/model/mb_element.h"

// Kind 15.
class TMBEllipseElement : public TMBElement {
 public:
  TMBEllipseElement() : TMBElement(MBK_ELLIPSE) {}
  TMBElement* Clone() const override { return new TMBEllipseElement(*this); }
  bool Assign(const TMBElement& src) override;
  void InitClear() override;
  bool Refresh(void* = nullptr, int = 0) override;
  // Goes by kind alone: an arc swept through a full turn still counts as open.
  bool IsClosed() const override { return Gettype() == MBK_ELLIPSE; }
  void DrawTo(vqad::ViewBuffer& buf, int mode) const override;
  int Stroke2Points(DPoint2dVector& pts, double tol = 0.0, bool = true, void* = nullptr, void* = nullptr,
                    bool = false) const override;
  void Transform(const TMBTransform& t) override;
  DPoint2d Origin() const override { return centre; }

  void SetRotation(double a);  // exactly (1, 0) for 0
  // Point at a parameter angle (radians from the primary axis).
  DPoint2d PointAt(double t) const;

  DPoint2d centre;
  // Half axes: PointAt reaches the end of primary at parameter 0 and that of secondary at a
  // quarter turn.
  double primary = 0.0, secondary = 0.0;
  // cosA and sinA are kept results of angle; setting angle directly would leave PointAt on the old
  // rotation.
  double angle = 0.0, cosA = 1.0, sinA = 0.0;
  double start = 0.0;  // arcs
  // Signed, in radians; a negative sweep makes Stroke2Points run the other way. Full ellipses are
  // stroked without reading it.
  double sweep = 2 * 3.14159265358979323846;

 protected:
  explicit TMBEllipseElement(std::uint8_t kind) : TMBElement(kind) {}
  void CrcGeometry(std::vector<DPoint2d>& pts) const override;
  MBRange ComputeRange() const override;
};

// Kind 16: part of an ellipse from start over sweep.
class TMBArcElement : public TMBEllipseElement {
 public:
  // Replaces the full turn of the base, so a new arc covers nothing until its sweep is set.
  TMBArcElement() : TMBEllipseElement(MBK_ARC) { sweep = 0.0; }
  TMBElement* Clone() const override { return new TMBArcElement(*this); }
  bool Assign(const TMBElement& src) override;
};
