/*
 * Holds the geometry of line-like elements and of curves in one point vector, read in one of two
 * layouts: a chain, where neighbours share a point, or pairs, two points per coded segment.
 * Measuring, snapping and projecting go through segmentCount and segment, which hide the layout.
 * They read plain work through Work(), which for a curve is the stroked polyline cached beside its
 * control points. That cache must follow the control points: Refresh, Transform and
 * CalcStartEndKierp rebuild it, while editing the points directly leaves it stale until one of
 * them runs.
 */
#include "vqad/model/mb_line.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "numerix/numerix.h"
#include "vqad/model/mb_element_util.h"

namespace {

using mbutil::To3d;

// Start value of the nearest-point searches. A result still at this value means nothing was found,
// which is how Snap tells a miss.
constexpr double kNone = 3.4028235e38;

double Dist(const DPoint2d& a, const DPoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Foot of p on segment a-b (clamped); t along a->b in [0, 1].
DPoint2d FootOnSegment(const DPoint2d& p, const DPoint2d& a, const DPoint2d& b, double* tOut = nullptr) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double l2 = dx * dx + dy * dy;
  // A zero-length segment has no direction, so its foot is a. Example: p (3,4) on (0,0)-(10,0)
  // gives t = 30/100 = 0.3 and the foot (3,0).
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  if (tOut) *tOut = t;
  return {a.x + t * dx, a.y + t * dy};
}

// The tolerance is absolute, in drawing units, and does not scale with the size of the
// coordinates.
bool OnSegment(const DPoint2d& p, const DPoint2d& a, const DPoint2d& b) {
  return Dist(FootOnSegment(p, a, b), p) <= 1e-9;
}

}  // namespace

// ---- TMBLineElement

const TSegmentCodes& TMBLineElement::Seg() const {
  // Lines without extras share this empty store, so reading codes never has to create extras.
  static const TSegmentCodes none;
  return extras ? extras->segCodes : none;
}

bool TMBLineElement::Assign(const TMBElement& src) {
  // The exact dynamic type must match, so a derived kind is refused as well; this also makes the
  // cast below valid.
  if (typeid(src) != typeid(*this)) return false;
  const auto* s = static_cast<const TMBLineElement*>(&src);
  AssignBase(src);
  points_ = s->points_;
  // segment codes come with the extras
  return true;
}

void TMBLineElement::InitClear() {
  TMBElement::InitClear();
  clear();
}

bool TMBLineElement::Refresh(void*, int) {
  UpdateRange();
  // Coded lines need whole pairs and exactly one code per pair: 6 points go with 3 codes. The
  // range has been updated even when the answer is false.
  if (IsSegmentCoded()) return !points_.empty() && points_.size() % 2 == 0 && Seg().size() * 2 == points_.size();
  return points_.size() >= 2;
}

bool TMBLineElement::IsClosed() const {
  switch (Gettype()) {
    case MBK_SHAPE:
    case MBK_CMPLX_SHAPE:
      return true;
    case MBK_LINE:
    case MBK_LINESTRING:
    case MBK_CMPLX_CHAIN:
      // Pairs are no continuous path, so equal first and last points do not close a coded line.
      return !IsSegmentCoded() && points_.closed();
    default:
      return false;
  }
}

// Offers the whole line to the buffer as one LineWork first; only when the buffer declines, or
// when the element has holes, are separate records appended.
void TMBLineElement::DrawTo(vqad::ViewBuffer& buf, int mode) const {
  const vqad::ViewLayer layer = vqad::LayerOfMode(mode);
  if (!HasHoles()) {
    const bool coded = IsSegmentCoded();
    const DPoint2dVector& w = coded ? points_ : Work();
    vqad::LineWork work;
    work.position = fpos;
    work.mode = mode;
    work.range = GetRange();
    // The work points at the element's own vector and does not copy it.
    work.points = w.data();
    work.count = w.size();
    // Other closed kinds end where they start: they have no closing segment to draw.
    work.closed = Gettype() == MBK_SHAPE || Gettype() == MBK_CMPLX_SHAPE;
    work.segmented = coded;
    work.color = color;
    work.weight = weight;
    work.style = style;
    if (buf.TakeLineWork(layer, work)) return;
  }
  if (IsSegmentCoded()) {
    // One record per pair, because a single polyline would also draw the gaps between segments. An
    // odd last point is left out.
    for (std::size_t i = 0; i + 1 < points_.size(); i += 2) {
      vqad::DrawRecord r = Record(vqad::DrawKind::Polyline, mode);
      r.points = {DPoint3d(points_[i]), DPoint3d(points_[i + 1])};
      buf.Append(layer, std::move(r));
    }
    return;
  }
  if (HasHoles()) {
    // Each ring on its own: nothing joins the outline to its holes.
    std::vector<DPoint2dVector> rings;
    dpmPodzielPoligon(Work(), rings);
    for (const DPoint2dVector& ring : rings) {
      vqad::DrawRecord r = Record(vqad::DrawKind::Polygon, mode);
      r.points = To3d(ring);
      buf.Append(layer, std::move(r));
    }
    return;
  }
  vqad::DrawRecord r = Record(IsClosed() ? vqad::DrawKind::Polygon : vqad::DrawKind::Polyline, mode);
  r.points = To3d(Work());
  buf.Append(layer, std::move(r));
}

// The tolerance is ignored because the work is already straight pieces. Returns 0 on success and 1
// when there are no points. A coded line yields its pairs in a row, not a path.
int TMBLineElement::Stroke2Points(DPoint2dVector& pts, double, bool, void*, void*, bool) const {
  pts = Work();
  return pts.empty() ? 1 : 0;
}

// Mode 1 takes the nearest place on the line, mode 2 the nearest vertex; other modes fail. A tol
// of 0 or less sets no limit, and foot and seg are written only on success.
bool TMBLineElement::Snap(const DPoint2d& p, int mode, double tol, DPoint2d* foot, int* seg) const {
  DPoint2d f;
  int s = -1;
  double d = kNone;
  if (mode == 1) {
    d = odlOdeMnieMin(p, &f, &s);
  } else if (mode == 2) {
    const DPoint2dVector& w = Work();
    for (std::size_t i = 0; i < w.size(); ++i) {
      double di = Dist(w[i], p);
      if (di < d) {
        d = di;
        f = w[i];
        // The last vertex of a chain starts no segment, so it reports the one it ends: with 4
        // points, vertex 3 gives segment 2. In a coded line vertices 4 and 5 both give segment 2.
        s = static_cast<int>(IsSegmentCoded() ? i / 2 : std::min(i, w.size() >= 2 ? w.size() - 2 : 0));
      }
    }
  } else {
    return false;
  }
  if (d >= kNone || (tol > 0 && d > tol)) return false;
  if (foot) *foot = f;
  if (seg) *seg = s;
  return true;
}

void TMBLineElement::Transform(const TMBTransform& t) {
  for (auto& p : points_) p = t.apply(p);
  TransformAttributes(t);
}

DPoint2d TMBLineElement::Origin() const { return points_.empty() ? DPoint2d() : points_.front(); }

// A null pointer adds nothing. Points go through the single add, which keeps the codes in step
// with completed pairs.
void TMBLineElement::add(const DPoint2d* pts, int n) {
  for (int i = 0; pts && i < n; ++i) add(pts[i]);
}

void TMBLineElement::Assignp(const TMBLineElement& other) {
  points_ = other.points_;
  // SegW is touched only when one side has codes, so copying between plain lines does not create
  // extras.
  if (!other.Seg().empty() || !Seg().empty()) SegW() = other.Seg();
  if (Gettype() == MBK_LINEJEZ) ResizeSeg(points_.size() / 2);
}

// On a coded line the new points are read as pairs: codes keep their index, surplus ones are cut
// and missing ones become 0.
void TMBLineElement::Assignp(const DPoint2dVector& pts) {
  points_ = pts;
  if (IsSegmentCoded()) ResizeSeg(points_.size() / 2);
}

void TMBLineElement::Prostokat(const DPoint3d& ll, double w, double h) {
  // Codes left in place would make the five corner points read as pairs.
  ClearSeg();
  points_ = {{ll.x, ll.y}, {ll.x + w, ll.y}, {ll.x + w, ll.y + h}, {ll.x, ll.y + h}, {ll.x, ll.y}};
}

void TMBLineElement::Prostokat(const MBRange& r) {
  Prostokat(DPoint3d(r.xlow, r.ylow, 0.0), r.xhigh - r.xlow, r.yhigh - r.ylow);
}

// For a curve this counts stroked segments, not spans between pass points; seg2kierp maps one to
// the other.
int TMBLineElement::segmentCount() const {
  if (IsSegmentCoded()) return static_cast<int>(points_.size() / 2);
  const DPoint2dVector& w = Work();
  return w.size() >= 2 ? static_cast<int>(w.size() - 1) : 0;
}

bool TMBLineElement::segment(int i, DPoint2d& a, DPoint2d& b) const {
  if (i < 0 || i >= segmentCount()) return false;
  if (IsSegmentCoded()) {
    a = points_[2 * i];
    b = points_[2 * i + 1];
  } else {
    a = Work()[i];
    b = Work()[i + 1];
  }
  return true;
}

std::uint16_t TMBLineElement::segwar(int i) const {
  return i >= 0 && static_cast<std::size_t>(i) < Seg().size() ? Seg()[i] : 0;
}

// An index without a stored code is ignored, so this cannot turn a plain line into a coded one.
void TMBLineElement::setSegwar(int i, std::uint16_t code) {
  if (i >= 0 && static_cast<std::size_t>(i) < Seg().size()) SegW()[i] = code;
}

void TMBLineElement::addSegment(const DPoint2d* p, std::uint16_t code) {
  if (!p) return;
  // Shared points are doubled to make pairs: A B C becomes A B, B C with codes 0, 0. A lone point
  // forms no segment and is dropped.
  if (!IsSegmentCoded() && !points_.empty()) {
    DPoint2dVector pairs;
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
      pairs.push_back(points_[i]);
      pairs.push_back(points_[i + 1]);
    }
    points_ = std::move(pairs);
    SegW().assign(points_.size() / 2, 0);
  }
  // Codes are brought level with the existing pairs first, so that the pushed code lands at the
  // index of the new pair.
  SegW().resize(points_.size() / 2, 0);
  points_.push_back(p[0]);
  points_.push_back(p[1]);
  SegW().push_back(code);
}

bool TMBLineElement::delSegment(int s, int count) {
  int n = segmentCount();
  if (s < 0 || count <= 0 || s >= n) return false;
  // A count reaching past the end is cut to the segments that remain.
  count = std::min(count, n - s);
  if (!IsSegmentCoded()) {
    if (s == 0 && count == n) {
      points_.clear();
      return true;
    }
    // Removing at either end of a chain drops just count points, since the neighbouring segment
    // keeps the shared one. Of A B C D, deleting segment 0 leaves B C D.
    if (s == 0) {
      points_.erase(points_.begin(), points_.begin() + count);
      return true;
    }
    if (s + count == n) {
      points_.resize(points_.size() - count);
      return true;
    }
    // A gap in the middle: keep the rest as coded segments.
    DPoint2dVector pairs;
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
      pairs.push_back(points_[i]);
      pairs.push_back(points_[i + 1]);
    }
    points_ = std::move(pairs);
    SegW().assign(points_.size() / 2, 0);
  }
  // Points and codes go together to keep one code per pair: s = 1, count = 1 erases points 2 and 3
  // and code 1.
  points_.erase(points_.begin() + 2 * s, points_.begin() + 2 * (s + count));
  SegW().erase(static_cast<std::size_t>(s), static_cast<std::size_t>(s + count));
  return true;
}

// Scans every segment. The strict comparison lets the lower index win a tie, so a foot on a shared
// vertex reports the earlier segment. Without a segment foot is left untouched and seg gets -1.
double TMBLineElement::odlOdeMnieMin(const DPoint2d& p, DPoint2d* foot, int* seg) const {
  double best = kNone;
  int bestSeg = -1;
  DPoint2d bestFoot;
  const int n = segmentCount();
  DPoint2d a, b;
  for (int i = 0; i < n; ++i) {
    segment(i, a, b);
    DPoint2d f = FootOnSegment(p, a, b);
    double d = Dist(f, p);
    if (d < best) {
      best = d;
      bestSeg = i;
      bestFoot = f;
    }
  }
  if (seg) *seg = bestSeg;
  if (foot && bestSeg >= 0) *foot = bestFoot;
  return best;
}

// Adds the full lengths before the nearest segment and the part up to the foot. On (0,0), (10,0),
// (10,10) the point (12,4) has its foot at (10,4), giving 10 + 4 = 14. Gaps between coded segments
// add nothing; with no segments the result is 0.
double TMBLineElement::DistanceAtPoint(const DPoint2d& p) const {
  DPoint2d f;
  int s = -1;
  odlOdeMnieMin(p, &f, &s);
  if (s < 0) return 0.0;
  double along = 0.0;
  DPoint2d a, b;
  for (int i = 0; i < s; ++i) {
    segment(i, a, b);
    along += Dist(a, b);
  }
  segment(s, a, b);
  return along + Dist(a, f);
}

double TMBLineElement::Length() const {
  double l = 0.0;
  DPoint2d a, b;
  for (int i = 0, n = segmentCount(); i < n; ++i) {
    segment(i, a, b);
    l += Dist(a, b);
  }
  return l;
}

bool TMBLineElement::projectPerpend(const DPoint2d& p, DPoint2d& foot, int seg, bool lock, DPoint2d* dir) const {
  // With no segments the search sets seg to -1, which segment() then rejects.
  if (seg < 0) odlOdeMnieMin(p, nullptr, &seg);
  DPoint2d a, b;
  if (!segment(seg, a, b)) return false;
  double dx = b.x - a.x, dy = b.y - a.y;
  double l = std::hypot(dx, dy);
  // A zero-length segment has no direction to divide by; foot and dir stay unwritten.
  if (l == 0) return false;
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (l * l);
  // Without lock t may leave [0, 1], putting the foot on the extension of the segment.
  if (lock) t = std::clamp(t, 0.0, 1.0);
  foot = {a.x + t * dx, a.y + t * dy};
  if (dir) *dir = {dx / l, dy / l};
  return true;
}

double TMBLineElement::AlignElementOnLine(DPoint2d& anchor, const DPoint2d& p, bool lock, double off, int align,
                                          int seg, double textHeight) const {
  DPoint2d dir;
  if (!projectPerpend(p, anchor, seg, lock, &dir)) {
    // With no usable segment the anchor is p itself, at angle 0.
    anchor = p;
    return 0.0;
  }
  if (align == 1 || align == 2) {
    // n is the left normal of the segment, and the sign of side tells where p lies. A point
    // exactly on the line counts as left.
    DPoint2d n{-dir.y, dir.x};
    double side = (p.x - anchor.x) * n.x + (p.y - anchor.y) * n.y;
    double s = (side < 0 ? -1.0 : 1.0) * off * textHeight;
    anchor = {anchor.x + n.x * s, anchor.y + n.y * s};
  }
  double a = std::atan2(dir.y, dir.x);
  // Turning by half a circle keeps text at this angle from standing upside down: 135 degrees
  // becomes -45, and straight down (-90) becomes 90.
  if (a <= -std::numbers::pi / 2) a += std::numbers::pi;
  else if (a > std::numbers::pi / 2) a -= std::numbers::pi;
  return a;
}

bool TMBLineElement::IsInside(const DPoint2d& p) const {
  const DPoint2dVector& w = Work();
  const std::size_t n = w.size();
  if (n < 3) return false;
  bool inside = false;
  // j starts at the last point, so an open ring is closed implicitly; a repeated closing point
  // only adds a zero-length edge that toggles nothing.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const DPoint2d& a = w[i];
    const DPoint2d& b = w[j];
    if (OnSegment(p, a, b)) return true;
    // The first test makes the division safe from a zero height, and its one-sided comparison
    // counts a vertex level with p once where the ring passes through it.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

void TMBLineElement::DropSzraf() {
  // The check keeps an element without extras from being given some just to clear a hatch.
  if (GetExtras()) Extras().hatch = 0;
}

void TMBLineElement::DrawFence2Buff(TVFrm* view, int mode) const {
  vqad::ViewBuffer* b = vqad::ViewBufferOf(view);
  if (!b) return;
  vqad::DrawRecord r = Record(vqad::DrawKind::Polygon, mode);
  // The fence record gets position 0 and goes to the marker layer whatever the mode.
  r.position = 0;
  r.points = To3d(points_);
  b->Append(vqad::ViewLayer::Markers, std::move(r));
}

void TMBLineElement::DrawFence(TVFrm* view) const {
  DrawFence2Buff(view, 0);
  if (vqad::ViewBuffer* b = vqad::ViewBufferOf(view)) b->Flush(vqad::FlushMark::ImmedFinish);
}

// Curves inherit this, so they hand over their control points and not the stroked ones.
void TMBLineElement::CrcGeometry(std::vector<DPoint2d>& pts) const { pts.assign(points_.begin(), points_.end()); }

MBRange TMBLineElement::ComputeRange() const { return MBRange::Of(points_.data(), points_.size()); }

// ---- TMBLineJezElement

bool TMBLineJezElement::Assign(const TMBElement& src) { return TMBLineElement::Assign(src); }

// ---- TMBCurveElement

bool TMBCurveElement::Assign(const TMBElement& src) {
  if (typeid(src) != typeid(*this)) return false;
  const auto* s = static_cast<const TMBCurveElement*>(&src);
  AssignBase(src);
  points_ = s->points_;
  // The base part brings the source's extras; codes among them would make the curve read as pairs.
  ClearSeg();
  stroked_ = s->stroked_;
  spanEnd_ = s->spanEnd_;
  return true;
}

void TMBCurveElement::InitClear() {
  TMBLineElement::InitClear();
  stroked_.clear();
  spanEnd_.clear();
}

bool TMBCurveElement::Refresh(void*, int) {
  ClearSeg();
  // Stroking comes before the range, because ComputeRange reads the stroked points.
  Restroke();
  UpdateRange();
  return points_.size() >= 6;
}

bool TMBCurveElement::IsClosed() const {
  // Index 2 is the first pass point and size - 3 the last. Seven points mean at least three pass
  // points, so two coinciding ones alone do not count as closed.
  return points_.size() >= 7 && Dist(points_[2], points_[points_.size() - 3]) < 1e-9;
}

// Extends each end along its first or last chord. Pass points (0,0), (10,0), (20,5) get (-20,0),
// (-10,0) in front and (30,10), (40,15) behind. Passing true for a vector that already has tangent
// points would turn those into pass points.
void TMBCurveElement::CalcStartEndKierp(bool addTangents) {
  DPoint2dVector pass;
  if (addTangents) {
    pass = points_;
  } else if (points_.size() >= 6) {
    pass.assign(points_.begin() + 2, points_.end() - 2);
  } else {
    return;
  }
  if (pass.size() < 2) return;
  const DPoint2d p0 = pass[0], p1 = pass[1];
  const DPoint2d q0 = pass[pass.size() - 1], q1 = pass[pass.size() - 2];
  const DPoint2d ds = p0 - p1, de = q0 - q1;
  DPoint2dVector v;
  v.reserve(pass.size() + 4);
  v.push_back(p0 + ds * 2.0);
  v.push_back(p0 + ds);
  v.insert(v.end(), pass.begin(), pass.end());
  v.push_back(q0 + de);
  v.push_back(q0 + de * 2.0);
  points_ = std::move(v);
  Restroke();
}

namespace {

// Centripetal Catmull-Rom point of the span p1-p2 at u in [0, 1].
DPoint2d CatmullRom(const DPoint2d& p0, const DPoint2d& p1, const DPoint2d& p2, const DPoint2d& p3, double u) {
  // Knot steps are the square roots of the distances; the floor of 1e-9 keeps the divisions in
  // lerp valid when points coincide. Points 4 apart give knots 0, 2, 4, 6, so u = 0.5 means t = 3.
  auto knot = [](const DPoint2d& a, const DPoint2d& b) { return std::max(std::sqrt(Dist(a, b)), 1e-9); };
  const double t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  const double t = t1 + u * (t2 - t1);
  auto lerp = [](const DPoint2d& a, const DPoint2d& b, double ta, double tb, double tt) {
    return a * ((tb - tt) / (tb - ta)) + b * ((tt - ta) / (tb - ta));
  };
  // Three rounds of interpolation narrow four points to one; u = 0 gives p1 and u = 1 gives p2.
  DPoint2d a1 = lerp(p0, p1, t0, t1, t), a2 = lerp(p1, p2, t1, t2, t), a3 = lerp(p2, p3, t2, t3, t);
  DPoint2d b1 = lerp(a1, a2, t0, t2, t), b2 = lerp(a2, a3, t1, t3, t);
  return lerp(b1, b2, t1, t2, t);
}

double ChordHeight(const DPoint2d& p, const DPoint2d& a, const DPoint2d& b) { return Dist(FootOnSegment(p, a, b), p); }

// Points one stroke of a curve makes at most; past it the remaining spans are taken as straight.
constexpr std::size_t kMaxStrokePoints = 200000;

// Halves the parameter range until the curve lies within tol of the chord a-b. Only b is appended,
// so a must already be in out. Depth 12 limits a span to 4096 segments.
void StrokeSpan(const DPoint2d& p0, const DPoint2d& p1, const DPoint2d& p2, const DPoint2d& p3, double u0, double u1,
                const DPoint2d& a, const DPoint2d& b, double tol, int depth, DPoint2dVector& out) {
  const double um = (u0 + u1) / 2;
  DPoint2d m = CatmullRom(p0, p1, p2, p3, um);
  // Also probe the quarter points so an S-shaped span is not taken for straight.
  DPoint2d q1 = CatmullRom(p0, p1, p2, p3, (u0 + um) / 2), q3 = CatmullRom(p0, p1, p2, p3, (um + u1) / 2);
  double h = std::max({ChordHeight(m, a, b), ChordHeight(q1, a, b), ChordHeight(q3, a, b)});
  // A height that overflowed (control points near the double range) is no reason to divide.
  if (depth >= 12 || h <= tol || !std::isfinite(h) || out.size() >= kMaxStrokePoints) {
    out.push_back(b);
    return;
  }
  // The first half must come first, since points are appended in curve order.
  StrokeSpan(p0, p1, p2, p3, u0, um, a, m, tol, depth + 1, out);
  StrokeSpan(p0, p1, p2, p3, um, u1, m, b, tol, depth + 1, out);
}

// Stroked points of a control vector; spanEnd gets the stroked segment count after each span.
void StrokeCurve(const DPoint2dVector& v, double tol, DPoint2dVector& out, std::vector<int>* spanEnd) {
  out.clear();
  if (spanEnd) spanEnd->clear();
  // Too few points for one span: they are returned as they are, and spanEnd stays empty.
  if (v.size() < 6) {
    out = v;
    return;
  }
  const std::size_t first = 2, last = v.size() - 3;  // pass points
  out.push_back(v[first]);
  // The neighbours of the end spans are v[1] and v[size - 2]; the outermost two points do not
  // shape the stroke.
  for (std::size_t i = first; i < last; ++i) {
    const DPoint2d& p0 = v[i - 1];
    const DPoint2d& p1 = v[i];
    const DPoint2d& p2 = v[i + 1];
    const DPoint2d& p3 = v[i + 2];
    if (Dist(p1, p2) > 0) StrokeSpan(p0, p1, p2, p3, 0.0, 1.0, p1, p2, tol, 0, out);
    else out.push_back(p2);
    if (spanEnd) spanEnd->push_back(static_cast<int>(out.size() - 1));
  }
}

}  // namespace

void TMBCurveElement::Restroke() { StrokeCurve(points_, kStrokeTol, stroked_, &spanEnd_); }

int TMBCurveElement::Stroke2Points(DPoint2dVector& pts, double tol, bool, void*, void*, bool) const {
  // The cached stroke serves the default tolerance; another one strokes afresh from the control
  // points and leaves the cache alone.
  if (tol <= 0 || tol == kStrokeTol) pts = stroked_;
  else StrokeCurve(points_, tol, pts, nullptr);
  return pts.empty() ? 1 : 0;
}

void TMBCurveElement::Transform(const TMBTransform& t) {
  TMBLineElement::Transform(t);
  // The tolerance is an absolute distance, so a scaled curve is stroked anew instead of having its
  // old strokes mapped.
  Restroke();
}

int TMBCurveElement::seg2kierp(int s) const {
  if (s < 0) return -1;
  for (std::size_t k = 0; k < spanEnd_.size(); ++k)
    if (s < spanEnd_[k]) return static_cast<int>(k) + 2;
  return -1;
}

MBRange TMBCurveElement::ComputeRange() const {
  MBRange r = MBRange::Of(stroked_.data(), stroked_.size());
  // Falls back to the control points while nothing has been stroked yet.
  if (r.isEmpty()) r = MBRange::Of(points_.data(), points_.size());
  return r;
}
