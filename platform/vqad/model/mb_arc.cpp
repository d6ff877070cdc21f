/*
 * Geometry of ellipses and of arcs, held as centre, two half axes, a rotation and a parameter
 * interval. PointAt turns a parameter into a drawing point and Stroke2Points samples it into a
 * polyline, which feeds both the drawing record and the range of an arc; a full ellipse gets its
 * range by formula. cosA and sinA must match angle, so a new angle goes through SetRotation.
 */
#include "vqad/model/mb_arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

bool TMBEllipseElement::Assign(const TMBElement& src) {
  // The exact class must match: an arc is not assignable to an ellipse or the other way round, and
  // a refusal changes nothing.
  if (typeid(src) != typeid(*this)) return false;
  const auto* s = static_cast<const TMBEllipseElement*>(&src);
  AssignBase(src);
  centre = s->centre;
  primary = s->primary;
  secondary = s->secondary;
  angle = s->angle;
  cosA = s->cosA;
  sinA = s->sinA;
  start = s->start;
  sweep = s->sweep;
  return true;
}

bool TMBArcElement::Assign(const TMBElement& src) { return TMBEllipseElement::Assign(src); }

void TMBEllipseElement::InitClear() {
  TMBElement::InitClear();
  centre = {};
  primary = secondary = 0.0;
  SetRotation(0.0);
  start = 0.0;
  sweep = Gettype() == MBK_ARC ? 0.0 : 2 * std::numbers::pi;
}

void TMBEllipseElement::SetRotation(double a) {
  angle = a;
  if (a == 0.0) {
    cosA = 1.0;
    sinA = 0.0;
  } else {
    cosA = std::cos(a);
    sinA = std::sin(a);
  }
}

DPoint2d TMBEllipseElement::PointAt(double t) const {
  const double x = primary * std::cos(t), y = secondary * std::sin(t);
  return {centre.x + x * cosA - y * sinA, centre.y + x * sinA + y * cosA};
}

// Range and checksum are renewed even when a zero or negative axis makes the result false.
bool TMBEllipseElement::Refresh(void*, int) {
  UpdateRange();
  return primary > 0 && secondary > 0;
}

int TMBEllipseElement::Stroke2Points(DPoint2dVector& pts, double tol, bool, void*, void*, bool) const {
  pts.clear();
  const double r = std::max(std::fabs(primary), std::fabs(secondary));
  if (r <= 0) return 1;
  if (tol <= 0) tol = 0.01;
  const bool full = Gettype() != MBK_ARC;
  const double s0 = full ? 0.0 : start;
  const double sw = full ? 2 * std::numbers::pi : sweep;
  // Chord height r(1 - cos(step/2)) <= tol. The count is clamped while still a double: a huge
  // sweep or axis (or a step that rounds to 0) must not overflow the conversion.
  double step = tol >= r ? std::numbers::pi / 2 : 2 * std::acos(1 - tol / r);
  const double want = std::ceil(std::fabs(sw) / step);
  constexpr int kMaxSegments = 100000;
  // With r 10 and tol 0.01 the step is about 0.0894, so a full ellipse needs 70.24 steps, rounded
  // up to 71 segments and 72 points. A full ellipse gets at least 8 segments, an arc at least 1.
  const int n = want < kMaxSegments ? std::max(full ? 8 : 1, static_cast<int>(want)) : kMaxSegments;
  for (int i = 0; i <= n; ++i) pts.push_back(PointAt(s0 + sw * i / n));
  // cos and sin of a full turn need not repeat the first point exactly; the copy closes the
  // outline bit for bit.
  if (full) pts.back() = pts.front();
  return 0;
}

void TMBEllipseElement::DrawTo(vqad::ViewBuffer& buf, int mode) const {
  DPoint2dVector pts;
  if (Stroke2Points(pts) != 0) return;
  vqad::DrawRecord r = Record(IsClosed() ? vqad::DrawKind::Polygon : vqad::DrawKind::Polyline, mode);
  for (const auto& p : pts) r.points.emplace_back(p.x, p.y, 0.0);
  buf.Append(vqad::LayerOfMode(mode), std::move(r));
}

void TMBEllipseElement::Transform(const TMBTransform& t) {
  centre = t.apply(centre);
  primary *= t.scaleX();
  secondary *= t.scaleY();
  SetRotation(angle + t.rotation());
  if (t.mirrors() && Gettype() == MBK_ARC) {
    start = -start;
    sweep = -sweep;
  }
  TransformAttributes(t);
}

void TMBEllipseElement::CrcGeometry(std::vector<DPoint2d>& pts) const {
  pts = {centre, {primary, secondary}, {angle, 0.0}};
  if (Gettype() == MBK_ARC) pts.push_back({start, sweep});
}

MBRange TMBEllipseElement::ComputeRange() const {
  if (Gettype() != MBK_ARC) {
    // Half extents of the rotated ellipse: axes 4 and 3 turned by a quarter give hx 3 and hy 4.
    const double hx = std::hypot(primary * cosA, secondary * sinA);
    const double hy = std::hypot(primary * sinA, secondary * cosA);
    return MBRange(centre.x - hx, centre.y - hy, centre.x + hx, centre.y + hy);
  }
  DPoint2dVector pts;
  const double r = std::max(std::fabs(primary), std::fabs(secondary));
  if (Stroke2Points(pts, std::max(r * 1e-6, 1e-9)) != 0) return MBRange(centre);
  return MBRange::Of(pts.data(), pts.size());
}
