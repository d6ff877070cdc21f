/*
 * Gives section frames, text fields and tie points their geometry, drawing and transformation.
 * Frames and text fields build their closed outline in Stroke2Points, and DrawTo draws from that
 * same outline, so the two can't drift apart. DrawTo sends its records to the layer that belongs
 * to the drawing mode. Refresh brings the range up to date, and each ComputeRange works from the
 * element's own coordinates.
 */
#include "vqad/model/mb_frame_field_tie.h"

#include <typeinfo>

#include "vqad/model/mb_element_util.h"
#include "vqad/model/mb_file.h"

namespace {

using mbutil::AssignSame;
using mbutil::To3d;

}  // namespace

// ---- section frame

bool TMBRamkaElement::Assign(const TMBElement& src) { return AssignSame(*this, src); }

// Resets the frame's own fields after the base class has reset its part; fixedFlags is not touched
// here.
void TMBRamkaElement::InitClear() {
  TMBElement::InitClear();
  sheet.clear();
  scale = 0;
  csId = 0;
  lowerLeft = {};
  width = height = 0.0;
  hasSheet = false;
}

bool TMBRamkaElement::Refresh(void*, int) {
  UpdateRange();
  // The range is updated first, even for a frame that is then reported as unusable because its
  // width or height is not positive.
  return width > 0 && height > 0;
}

int TMBRamkaElement::Stroke2Points(DPoint2dVector& pts, double, bool, void*, void*, bool) const {
  const DPoint2d& o = lowerLeft;
  // The first corner is repeated to close the ring: origin (10, 20), width 5 and height 3 give
  // (10, 20), (15, 20), (15, 23), (10, 23), (10, 20).
  pts = {o, {o.x + width, o.y}, {o.x + width, o.y + height}, {o.x, o.y + height}, o};
  return 0;
}

void TMBRamkaElement::DrawTo(vqad::ViewBuffer& buf, int mode) const {
  DPoint2dVector pts;
  Stroke2Points(pts);
  vqad::DrawRecord r = Record(vqad::DrawKind::Polygon, mode);
  r.points = To3d(pts);
  r.text = sheet;
  buf.Append(vqad::LayerOfMode(mode), std::move(r));
}

void TMBRamkaElement::Transform(const TMBTransform& t) {
  // The frame stays axis-parallel: its corners' range after the transformation.
  DPoint2dVector pts;
  Stroke2Points(pts);
  for (auto& p : pts) p = t.apply(p);
  // A quarter turn about the origin takes a 4 x 2 frame at (0, 0) to lowerLeft (-2, 0), width 2
  // and height 4. Oblique turns enlarge it: a 1 x 1 frame turned by 45 degrees becomes about 1.41
  // x 1.41, and turning back does not restore it.
  MBRange r = MBRange::Of(pts.data(), pts.size());
  lowerLeft = {r.xlow, r.ylow};
  width = r.xhigh - r.xlow;
  height = r.yhigh - r.ylow;
  TransformAttributes(t);
}

// The second pair is the size, not a corner, so a change of width or height alone still changes
// the result.
void TMBRamkaElement::CrcGeometry(std::vector<DPoint2d>& pts) const { pts = {lowerLeft, {width, height}}; }

MBRange TMBRamkaElement::ComputeRange() const {
  return MBRange(lowerLeft.x, lowerLeft.y, lowerLeft.x + width, lowerLeft.y + height);
}

// ---- text field

bool TMBPoleTekstoweElement::Assign(const TMBElement& src) { return AssignSame(*this, src); }

// textHeight is not reset here, so a cleared field can keep its row height.
void TMBPoleTekstoweElement::InitClear() {
  TMBElement::InitClear();
  leaderPoint = lowerLeft = upperRight = {};
  columnWidths.clear();
  flags = 0;
  table.clear();
  rowCount = 0;
}

bool TMBPoleTekstoweElement::Refresh(void*, int) {
  UpdateRange();
  return true;
}

int TMBPoleTekstoweElement::Stroke2Points(DPoint2dVector& pts, double, bool, void*, void*, bool) const {
  pts = {lowerLeft, {upperRight.x, lowerLeft.y}, upperRight, {lowerLeft.x, upperRight.y}, lowerLeft};
  return 0;
}

void TMBPoleTekstoweElement::DrawTo(vqad::ViewBuffer& buf, int mode) const {
  DPoint2dVector pts;
  Stroke2Points(pts);
  const vqad::ViewLayer layer = vqad::LayerOfMode(mode);
  // Flag 32 drops only the outline; text and leader are still drawn.
  if (!(flags & 32)) {
    vqad::DrawRecord frame = Record(vqad::DrawKind::Polygon, mode);
    frame.points = To3d(pts);
    buf.Append(layer, std::move(frame));
  }
  vqad::DrawRecord t = Record(vqad::DrawKind::Text, mode);
  t.points = {DPoint3d(lowerLeft)};
  t.text = table;
  buf.Append(layer, std::move(t));
  // A leader point equal to the lower left corner means there is no leader, which is also the
  // state after InitClear.
  if (!(leaderPoint == lowerLeft)) {
    vqad::DrawRecord l = Record(vqad::DrawKind::Polyline, mode);
    // With flag 128 the leader starts at the lower right corner: for corners (0, 0) and (10, 4)
    // that is (10, 0).
    DPoint2d from = (flags & 128) ? DPoint2d{upperRight.x, lowerLeft.y} : lowerLeft;
    l.points = {DPoint3d(from), DPoint3d(leaderPoint)};
    buf.Append(layer, std::move(l));
  }
}

void TMBPoleTekstoweElement::Transform(const TMBTransform& t) {
  leaderPoint = t.apply(leaderPoint);
  lowerLeft = t.apply(lowerLeft);
  upperRight = t.apply(upperRight);
  TransformAttributes(t);
}

void TMBPoleTekstoweElement::CrcGeometry(std::vector<DPoint2d>& pts) const { pts = {leaderPoint, lowerLeft, upperRight}; }

// Built as a union, so it holds even when a transformation has put upperRight left of or below
// lowerLeft. The leader point is included because the leader line reaches outside the box.
MBRange TMBPoleTekstoweElement::ComputeRange() const {
  MBRange r(lowerLeft);
  r.RangeUnion(upperRight);
  r.RangeUnion(leaderPoint);
  return r;
}

// ---- tie point

bool TMBLacznyPunktElement::Assign(const TMBElement& src) { return AssignSame(*this, src); }

void TMBLacznyPunktElement::InitClear() {
  TMBElement::InitClear();
  rasterPoint = mapPoint = {};
  id = 0;
}

bool TMBLacznyPunktElement::Refresh(void*, int) {
  UpdateRange();
  return true;
}

int TMBLacznyPunktElement::Stroke2Points(DPoint2dVector& pts, double, bool, void*, void*, bool) const {
  pts = {mapPoint};
  return 0;
}

void TMBLacznyPunktElement::DrawTo(vqad::ViewBuffer& buf, int mode) const {
  vqad::DrawRecord r = Record(vqad::DrawKind::Points, mode);
  r.points = {DPoint3d(mapPoint), DPoint3d(rasterPoint)};
  buf.Append(vqad::LayerOfMode(mode), std::move(r));
}

// Only the map side moves; rasterPoint keeps its coordinates, so the pair then ties the same
// raster spot to a new map position.
void TMBLacznyPunktElement::Transform(const TMBTransform& t) {
  mapPoint = t.apply(mapPoint);
  TransformAttributes(t);
}

void TMBLacznyPunktElement::CrcGeometry(std::vector<DPoint2d>& pts) const { pts = {mapPoint, rasterPoint}; }

MBRange TMBLacznyPunktElement::ComputeRange() const { return MBRange(mapPoint); }
