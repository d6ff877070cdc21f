// Section frames, text fields and tie points.
#pragma once

#include "vqad/model/mb_element.h"

// Kind 54: section frame of a map sheet.
class TMBRamkaElement : public TMBElement {
 public:
  TMBRamkaElement() : TMBElement(MBK_RAMKA) { obiekt_typid = 1903; }
  TMBElement* Clone() const override { return new TMBRamkaElement(*this); }
  bool Assign(const TMBElement& src) override;
  void InitClear() override;
  bool Refresh(void* = nullptr, int = 0) override;
  bool IsClosed() const override { return true; }
  void DrawTo(vqad::ViewBuffer& buf, int mode) const override;
  int Stroke2Points(DPoint2dVector& pts, double tol = 0.0, bool = true, void* = nullptr, void* = nullptr,
                    bool = false) const override;
  void Transform(const TMBTransform& t) override;
  DPoint2d Origin() const override { return lowerLeft; }

  std::string sheet;          // sheet name
  std::uint32_t scale = 0;    // scale denominator
  std::uint16_t csId = 0;     // coordinate-system id
  DPoint2d lowerLeft;
  double width = 0.0, height = 0.0;
  bool hasSheet = false;      // the frame carries a sheet
  bool fixedFlags = true;     // always set by the section tools

 protected:
  void CrcGeometry(std::vector<DPoint2d>& pts) const override;
  MBRange ComputeRange() const override;
};

// Kind 55: text field, a small table next to an object.
class TMBPoleTekstoweElement : public TMBElement {
 public:
  TMBPoleTekstoweElement() : TMBElement(MBK_POLETEKSTOWE) {}
  TMBElement* Clone() const override { return new TMBPoleTekstoweElement(*this); }
  bool Assign(const TMBElement& src) override;
  void InitClear() override;
  void clear() { InitClear(); }
  bool Refresh(void* = nullptr, int = 0) override;
  void DrawTo(vqad::ViewBuffer& buf, int mode) const override;
  int Stroke2Points(DPoint2dVector& pts, double tol = 0.0, bool = true, void* = nullptr, void* = nullptr,
                    bool = false) const override;
  void Transform(const TMBTransform& t) override;
  DPoint2d Origin() const override { return lowerLeft; }
  // Height of one row: 1.5 x text height.
  double Getrowheight() const { return textHeight * 1.5; }

  double textHeight = 1.0;
  DPoint2d leaderPoint, lowerLeft, upperRight;
  std::vector<std::uint16_t> columnWidths;
  std::uint8_t flags = 0;  // 16 grid lines, 32 no frame, 64 fill, 128 leader on the right
  std::string table;       // "~" + caption + "|" + value per row
  int rowCount = 0;

 protected:
  void CrcGeometry(std::vector<DPoint2d>& pts) const override;
  MBRange ComputeRange() const override;
};

// Kind 56: tie point between a raster and the map.
class TMBLacznyPunktElement : public TMBElement {
 public:
  TMBLacznyPunktElement() : TMBElement(MBK_LACZNYPUNKT) { obiekt_typid = 1898; }
  TMBElement* Clone() const override { return new TMBLacznyPunktElement(*this); }
  bool Assign(const TMBElement& src) override;
  void InitClear() override;
  bool Refresh(void* = nullptr, int = 0) override;
  void DrawTo(vqad::ViewBuffer& buf, int mode) const override;
  int Stroke2Points(DPoint2dVector& pts, double tol = 0.0, bool = true, void* = nullptr, void* = nullptr,
                    bool = false) const override;
  void Transform(const TMBTransform& t) override;
  DPoint2d Origin() const override { return mapPoint; }

  DPoint2d rasterPoint;
  DPoint2d mapPoint;
  std::uint32_t id = 0;

 protected:
  void CrcGeometry(std::vector<DPoint2d>& pts) const override;
  MBRange ComputeRange() const override;
};
