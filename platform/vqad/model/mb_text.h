// Text elements.
#pragma once

#include "vqad/model/mb_element.h"

// Kind 17. The origin is the lower-left corner of the unrotated text; the outline is (character
// count x width) by height. Justification: 6 x column (0 left, 1 centre, 2 right) + row (0 top,
// 1 middle, 2 bottom); 15 none (the origin).
class TMBTextElement : public TMBElement {
 public:
  TMBTextElement() : TMBElement(MBK_TEXT) {}
  TMBElement* Clone() const override { return new TMBTextElement(*this); }
  bool Assign(const TMBElement& src) override;
  void InitClear() override;
  bool Refresh(void* = nullptr, int = 0) override;
  void DrawTo(vqad::ViewBuffer& buf, int mode) const override;
  int Stroke2Points(DPoint2dVector& pts, double tol = 0.0, bool = true, void* = nullptr, void* = nullptr,
                    bool = false) const override;
  bool Snap(const DPoint2d& p, int mode, double tol, DPoint2d* foot = nullptr, int* seg = nullptr) const override;
  void Transform(const TMBTransform& t) override;
  DPoint2d Origin() const override { return origin; }

  void SetAngle(double a);  // exactly (1, 0) for 0
  double Length() const;    // character count x width
  // Point of the outline at a justification code (the element's own when just < 0).
  DPoint2d snapPoint(int just = -1) const;
  // Moves the origin so that the justification point of code just lies on p; the stored code stays.
  void snapPoint2Origin(const DPoint2d& p, int just = -1);
  // Closed five-point outline.
  void Text_extractShape(DPoint2dVector& out, void* = nullptr, bool = false, void* = nullptr) const;
  // Splits the text at the first '/' into upper and lower part (lower empty without '/').
  void LiczMian(std::string& upper, std::string& lower) const;
  bool HasLeader() const { return (leader & 1) != 0; }
  int LeaderSide() const { return (leader >> 1) & 0x3F; }
  const DPoint2d& Getodnosnik() const { return odnosnik; }
  void Setodnosnik(const DPoint2d& p) { odnosnik = p; leader |= 1; }
  bool IsHidden() const { return (display & 0x80) != 0; }

  DPoint2d origin;
  double angle = 0.0, cosA = 1.0, sinA = 0.0;
  double height = 1.0;
  double width = 1.0;
  std::uint8_t just = 2;      // left bottom
  std::uint8_t font = 0;
  std::uint8_t slant = 0;     // twice the slant angle in degrees
  std::uint8_t leader = 0;    // bit 0 leader, bits 1-6 side
  std::uint8_t textFlags2 = 0;
  std::uint8_t display = 0;   // 0x80 hidden
  DPoint2d odnosnik;          // leader point
  std::string text;           // UTF-8

 protected:
  void CrcGeometry(std::vector<DPoint2d>& pts) const override;
  MBRange ComputeRange() const override;
};
