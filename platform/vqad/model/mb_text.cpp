/*
 * Gives a text its geometry: the angle, with its cosine and sine kept beside it, turns offsets
 * along and up from the origin into drawing points. The outline Text_extractShape builds that way
 * feeds drawing, stroking and the range, so a change of text, size or angle reaches all three.
 * InitClear and Transform set the angle through SetAngle, or the outline would turn by a stale
 * cosine and sine.
 */
#include "vqad/model/mb_text.h"

#include <cmath>
#include <typeinfo>

namespace {

// Bytes of the form 10xxxxxx continue a character and are skipped: a two-byte letter followed by
// "a" is three bytes and counts 2.
std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

bool TMBTextElement::Assign(const TMBElement& src) {
  if (typeid(src) != typeid(*this)) return false;
  // File and position stay this element's own: both are put aside before the whole-object
  // assignment and set back after it.
  TMBFile* f = GetFile();
  const filefposTYP p = fpos;
  *this = static_cast<const TMBTextElement&>(src);
  SetFile(f);
  fpos = p;
  return true;
}

void TMBTextElement::InitClear() {
  TMBElement::InitClear();
  text.clear();
  origin = odnosnik = {};
  leader = 0;
  SetAngle(0.0);
}

void TMBTextElement::SetAngle(double a) {
  angle = a;
  if (a == 0.0) {
    cosA = 1.0;
    sinA = 0.0;
  } else {
    cosA = std::cos(a);
    sinA = std::sin(a);
  }
}

double TMBTextElement::Length() const { return static_cast<double>(Utf8Length(text)) * width; }

DPoint2d TMBTextElement::snapPoint(int j) const {
  if (j < 0) j = just;
  // Code 8 gives col 1 and row 2, so dx is half the length and dy is 0: bottom centre. Codes 3 to
  // 5 and 9 to 11 leave a row above 2 and fall back to the origin, as 15 does.
  const int col = j / 6, row = j % 6;
  if (j > 14 || row > 2) return origin;
  const double dx = col * Length() / 2, dy = (2 - row) * height / 2;
  return {origin.x + dx * cosA - dy * sinA, origin.y + dx * sinA + dy * cosA};
}

void TMBTextElement::snapPoint2Origin(const DPoint2d& p, int j) {
  // The offset from origin to snap point does not depend on where the origin lies, so p less that
  // offset puts the snap point on p.
  const DPoint2d s = snapPoint(j);
  origin = {p.x - (s.x - origin.x), p.y - (s.y - origin.y)};
}

void TMBTextElement::Text_extractShape(DPoint2dVector& out, void*, bool, void*) const {
  const double l = Length(), h = height;
  auto at = [&](double dx, double dy) {
    return DPoint2d{origin.x + dx * cosA - dy * sinA, origin.y + dx * sinA + dy * cosA};
  };
  out = {at(0, 0), at(l, 0), at(l, h), at(0, h), at(0, 0)};
}

void TMBTextElement::LiczMian(std::string& upper, std::string& lower) const {
  const auto slash = text.find('/');
  if (slash == std::string::npos) {
    upper = text;
    lower.clear();
  } else {
    upper = text.substr(0, slash);
    lower = text.substr(slash + 1);
  }
}

bool TMBTextElement::Refresh(void*, int) {
  UpdateRange();
  return !text.empty();
}

void TMBTextElement::DrawTo(vqad::ViewBuffer& buf, int mode) const {
  if (IsHidden()) return;
  vqad::DrawRecord r = Record(vqad::DrawKind::Text, mode);
  DPoint2dVector outline;
  Text_extractShape(outline);
  r.points.emplace_back(origin.x, origin.y, 0.0);
  // The fifth outline point repeats the first and is left out.
  for (std::size_t i = 0; i < 4; ++i) r.points.emplace_back(outline[i].x, outline[i].y, 0.0);
  r.text = text;
  buf.Append(vqad::LayerOfMode(mode), std::move(r));
  if (HasLeader()) {
    vqad::DrawRecord l = Record(vqad::DrawKind::Polyline, mode);
    DPoint2d s = snapPoint();
    l.points = {DPoint3d(s), DPoint3d(odnosnik)};
    buf.Append(vqad::LayerOfMode(mode), std::move(l));
  }
}

int TMBTextElement::Stroke2Points(DPoint2dVector& pts, double, bool, void*, void*, bool) const {
  Text_extractShape(pts);
  return 0;
}

bool TMBTextElement::Snap(const DPoint2d& p, int mode, double tol, DPoint2d* foot, int* seg) const {
  return TMBElement::Snap(p, mode, tol, foot, seg);
}

void TMBTextElement::Transform(const TMBTransform& t) {
  origin = t.apply(origin);
  odnosnik = t.apply(odnosnik);
  SetAngle(angle + t.rotation());
  height *= t.scaleY();
  width *= t.scaleX();
  TransformAttributes(t);
}

void TMBTextElement::CrcGeometry(std::vector<DPoint2d>& pts) const { pts = {origin}; }

MBRange TMBTextElement::ComputeRange() const {
  DPoint2dVector o;
  Text_extractShape(o);
  MBRange r = MBRange::Of(o.data(), o.size());
  if (HasLeader()) r.RangeUnion(odnosnik);
  return r;
}
