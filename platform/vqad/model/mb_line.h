// Line-like elements: lines, line strings, shapes, complex chains, two-point and segment-coded lines,
// and curves.
#pragma once

#include <memory>

#include "vqad/model/mb_element.h"

// Kinds 3, 4, 6, 12, 14, 53 (and 51 through TMBLineJezElement). A "segment-coded" line (kind 51 or a
// non-empty code store) keeps two points per segment: segment i is points[2i], points[2i+1].
class TMBLineElement : public TMBElement {
 public:
  explicit TMBLineElement(std::uint8_t kind = MBK_LINESTRING) : TMBElement(kind) {}
  TMBLineElement(const TMBLineElement&) = default;
  TMBLineElement& operator=(const TMBLineElement&) = default;

  TMBElement* Clone() const override { return new TMBLineElement(*this); }
  bool Assign(const TMBElement& src) override;
  void InitClear() override;
  bool Refresh(void* = nullptr, int = 0) override;
  bool IsClosed() const override;
  void DrawTo(vqad::ViewBuffer& buf, int mode) const override;
  int Stroke2Points(DPoint2dVector& pts, double tol = 0.0, bool = true, void* = nullptr, void* = nullptr,
                    bool = false) const override;
  bool Snap(const DPoint2d& p, int mode, double tol, DPoint2d* foot = nullptr, int* seg = nullptr) const override;
  void Transform(const TMBTransform& t) override;
  DPoint2d Origin() const override;

  // Points.
  DPoint2dVector& Points() { return points_; }
  const DPoint2dVector& Points() const { return points_; }
  int GetnumPoints() const { return static_cast<int>(points_.size()); }
  const DPoint2d* first() const { return points_.empty() ? nullptr : points_.data(); }
  void add(const DPoint2d& p) { points_.push_back(p); if (!Seg().empty() && points_.size() % 2 == 0) SegW().push_back(0); }
  void add(const DPoint2d* pts, int n);
  void clear() { points_.clear(); ClearSeg(); }
  // Takes the points (and segment codes) of another line.
  void Assignp(const TMBLineElement& other);
  void Assignp(const DPoint2dVector& pts);
  // Closed rectangle from a lower-left corner, width and height.
  void Prostokat(const DPoint3d& lowerLeft, double width, double height);
  void Prostokat(const MBRange& r);

  // Segments.
  bool IsSegmentCoded() const { return Gettype() == MBK_LINEJEZ || !Seg().empty(); }
  int segmentCount() const;
  // End points of segment i; false when out of range.
  bool segment(int i, DPoint2d& a, DPoint2d& b) const;
  // Code of segment i (0 for lines without codes or out of range).
  std::uint16_t segwar(int i) const;
  void setSegwar(int i, std::uint16_t code);
  const std::vector<std::uint16_t>& Codes() const { return Seg().get(); }
  // Appends the segment p[0]-p[1] with a code; a plain line turns segment-coded first.
  void addSegment(const DPoint2d* p, std::uint16_t code);
  // Removes count segments from s; a middle segment of a plain line turns it segment-coded.
  bool delSegment(int s, int count = 1);

  // Nearest point: distance (3.4028235e38 when none), foot and segment (-1 when none).
  double odlOdeMnieMin(const DPoint2d& p, DPoint2d* foot = nullptr, int* seg = nullptr) const;
  // Distance along the line to the foot of p on the nearest segment.
  double DistanceAtPoint(const DPoint2d& p) const;
  // Length of the line work.
  double Length() const;
  // Foot of the perpendicular from p on segment seg (nearest segment when seg < 0); with lock the foot
  // is clamped to the segment. dir gets the segment's unit direction. False when there is no segment.
  bool projectPerpend(const DPoint2d& p, DPoint2d& foot, int seg = -1, bool lock = false,
                      DPoint2d* dir = nullptr) const;
  // Places an anchor on the line near p; returns the segment direction in (-pi/2, pi/2]. align 1, 2 shift
  // the anchor by off x textHeight towards p. seg < 0: nearest segment. 
  double AlignElementOnLine(DPoint2d& anchor, const DPoint2d& p, bool lock, double off, int align, int seg = -1,
                            double textHeight = 1.0) const;
  // Even-odd test on the ring of the points; the boundary counts as inside.
  bool IsInside(const DPoint2d& p) const;
  bool IsInside(const DPoint3d& p) const { return IsInside(p.xy()); }
  std::uint16_t getStylLinii() const { return style; }
  // Drops the hatching of a shape.
  void DropSzraf();

  // Fence drawing (the drawing's fence is a closed line).
  void DrawFence2Buff(TVFrm* view, int mode) const;
  void DrawFence(TVFrm* view) const;

 protected:
  // Line work the geometric operations use (curves: the stroked points).
  virtual const DPoint2dVector& Work() const { return points_; }
  void CrcGeometry(std::vector<DPoint2d>& pts) const override;
  MBRange ComputeRange() const override;

  // Segment codes live with the extras (most lines have none).
  const TSegmentCodes& Seg() const;
  TSegmentCodes& SegW() { return Extras().segCodes; }
  void ClearSeg() { if (extras) extras->segCodes.clear(); }
  void ResizeSeg(std::size_t n) { if (n || !Seg().empty()) SegW().resize(n, 0); }

  DPoint2dVector points_;
};

// Kind 51: two points and a 16-bit code per segment.
class TMBLineJezElement : public TMBLineElement {
 public:
  TMBLineJezElement() : TMBLineElement(MBK_LINEJEZ) {}
  TMBElement* Clone() const override { return new TMBLineJezElement(*this); }
  bool Assign(const TMBElement& src) override;
};

// Kind 11. The point vector is: 2 tangent points, the pass points, 2 tangent points. Stroked as a
// centripetal Catmull-Rom spline through the pass points.
class TMBCurveElement : public TMBLineElement {
 public:
  TMBCurveElement() : TMBLineElement(MBK_CURVE) {}
  TMBElement* Clone() const override { return new TMBCurveElement(*this); }
  bool Assign(const TMBElement& src) override;
  void InitClear() override;
  // False under 6 points.
  bool Refresh(void* = nullptr, int = 0) override;
  bool IsClosed() const override;
  int Stroke2Points(DPoint2dVector& pts, double tol = 0.0, bool = true, void* = nullptr, void* = nullptr,
                    bool = false) const override;
  void Transform(const TMBTransform& t) override;

  // addTangents true: the vector holds pass points only; tangents are added at both ends by linear
  // extension. false: the tangent points of the vector are recomputed from its pass points.
  void CalcStartEndKierp(bool addTangents);
  // Control point index starting the span of stroked segment s (-1 when out of range).
  int seg2kierp(int s) const;
  // Stroked points (chord 0.01), kept current by Refresh.
  const DPoint2dVector& Stroked() const { return stroked_; }
  static constexpr double kStrokeTol = 0.01;

 protected:
  const DPoint2dVector& Work() const override { return stroked_; }
  MBRange ComputeRange() const override;

 private:
  void Restroke();
  DPoint2dVector stroked_;
  std::vector<int> spanEnd_;  // number of stroked segments up to the end of each span
};
