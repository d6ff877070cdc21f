/*
 * Plane geometry on points, lines, angles and point lists, built on small vector helpers and
 * keeping no state between calls. Line intersections go through one parametric solver, crossing,
 * and directions and turns are brought into 0 up to 2*pi by dpmNormujKat. The list overloads
 * forward to the pointer versions, where a null or empty list yields zero or the origin.
 */
#include <cmath>
#include <numbers>

#include "numerix/numerix.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double cross(const DPoint2d& a, const DPoint2d& b) { return a.x * b.y - a.y * b.x; }
double dot(const DPoint2d& a, const DPoint2d& b) { return a.x * b.x + a.y * b.y; }
double len(const DPoint2d& a) { return std::hypot(a.x, a.y); }

// Lines a-b and c-d: false when either is degenerate or they are parallel; else the parameters
// of the crossing along a-b (t) and c-d (u), 0 at the first point, 1 at the second.
bool crossing(const DPoint2d& a, const DPoint2d& b, const DPoint2d& c, const DPoint2d& d, double& t, double& u) {
  // Crossing a + r*t = c + s*u with s removes u and gives t; crossing it with r gives u. For
  // (0,0)-(4,0) and (1,-1)-(1,1), den is 8, t is 2/8 and u is 4/8.
  const DPoint2d r = b - a;
  const DPoint2d s = d - c;
  const double lr = len(r), ls = len(s);
  if (lr == 0 || ls == 0) return false;
  const double den = cross(r, s);
  // Parallel when the sine of the angle between them is negligible.
  if (std::fabs(den) <= 1e-12 * lr * ls) return false;
  const DPoint2d ac = c - a;
  t = cross(ac, s) / den;
  u = cross(ac, r) / den;
  return true;
}

bool inUnit(double t) {
  constexpr double e = 1e-12;
  return t >= -e && t <= 1 + e;
}

}  // namespace

bool dpmRzutNaLinie(DPoint2d& foot, const DPoint2d& p, const DPoint2d& a, const DPoint2d& b) {
  const DPoint2d ab = b - a;
  const double l2 = dot(ab, ab);
  if (l2 == 0) {
    foot = a;
    return false;
  }
  const double t = dot(p - a, ab) / l2;
  foot = a + ab * t;
  return true;
}

// t1 is the signed distance from a to the foot and t2 what remains to b, so a negative value means
// the foot lies beyond that end. For p (12,3) and a-b (0,0)-(10,0), t1 is 12, t2 is -2 and the
// result is 3. A distance cannot be negative, which leaves -1 free for a zero-length a-b.
double dpmRzutNaLinieEx(DPoint2d& foot, const DPoint2d& p, const DPoint2d& a, const DPoint2d& b, double* t1,
                        double* t2) {
  const DPoint2d ab = b - a;
  const double l = len(ab);
  if (l == 0) {
    foot = a;
    if (t1) *t1 = 0;
    if (t2) *t2 = 0;
    return -1.0;
  }
  const DPoint2d u = ab * (1.0 / l);
  const double s = dot(p - a, u);
  foot = a + u * s;
  if (t1) *t1 = s;
  if (t2) *t2 = l - s;
  return len(p - foot);
}

bool dpmPointInRange2Points(const DPoint2d& p, const DPoint2d& a, const DPoint2d& b) {
  return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
         p.y <= std::max(a.y, b.y);
}

int dpmPomOrto(const DPoint2d& p1, const DPoint2d& p2, double ord, double abs, DPoint2d& out) {
  const DPoint2d d = p2 - p1;
  const double l = len(d);
  if (l == 0) return 1;
  const DPoint2d u = d * (1.0 / l);
  // The normal points left of p1-p2, so a positive ord goes left and a negative one right.
  const DPoint2d n{-u.y, u.x};
  out = p1 + u * abs + n * ord;
  return 0;
}

bool dpmTwoLineIntersect(const DPoint2d& a, const DPoint2d& b, const DPoint2d& c, const DPoint2d& d,
                         DPoint2d* out) {
  double t = 0, u = 0;
  if (!crossing(a, b, c, d, t, u)) return false;
  if (out) *out = a + (b - a) * t;
  return true;
}

int dpmTwoLineIntersectStrict(const DPoint2d& a, const DPoint2d& b, int mode, const DPoint2d& c, const DPoint2d& d,
                              DPoint2d* out) {
  double t = 0, u = 0;
  if (!crossing(a, b, c, d, t, u)) return 0;
  if (out) *out = a + (b - a) * t;
  // Only mode 2 tests the segment ends: 2 when both segments contain the crossing, 3 when only a-b
  // does, 1 when a-b does not. 0 is kept for parallel or degenerate lines.
  if (mode != 2) return 1;
  if (!inUnit(t)) return 1;
  return inUnit(u) ? 2 : 3;
}

double dpmNormujKat(double a) {
  if (!std::isfinite(a)) return 0;
  double r = std::fmod(a, kTwoPi);
  if (r < 0) r += kTwoPi;
  // fmod of a tiny negative angle plus 2*pi may round to 2*pi itself.
  if (r >= kTwoPi) r = 0;
  return r;
}

double dpmAtan2(const DPoint2d& p, const DPoint2d& q) {
  if (p == q) return 0;
  return dpmNormujKat(std::atan2(q.y - p.y, q.x - p.x));
}

// Counter-clockwise from the X axis as in dpmAtan2, not clockwise from north.
double dpmAzymut(const DPoint2d& p, const DPoint2d& q) { return dpmAtan2(p, q); }

double dpmAngleBeetw2Lines(const DPoint2d& a1, const DPoint2d& a2, const DPoint2d& b1, const DPoint2d& b2) {
  if (a1 == a2 || b1 == b2) return 0;
  return dpmNormujKat(dpmAtan2(b1, b2) - dpmAtan2(a1, a2));
}

bool dpmPorownajKaty(double a, double b, double tol, int f) {
  const double period = f == 1 ? std::numbers::pi : kTwoPi;
  double d = std::fmod(std::fabs(dpmNormujKat(a) - dpmNormujKat(b)), period);
  // Going round the shorter way makes 0.01 and 2*pi - 0.01 differ by 0.02; with f 1, opposite
  // directions count as equal.
  d = std::min(d, period - d);
  return d <= tol;
}

double dpmKat2Strzalka(double angle, double r) { return r * (1 - std::cos(angle / 2)); }

DPoint2d dpmWektorZNormalizowany(const DPoint2d& a, const DPoint2d& b) {
  const DPoint2d d = b - a;
  const double l = len(d);
  if (l == 0) return {0, 0};
  return d * (1.0 / l);
}

DPoint2d dpmWektorNormalny(const DPoint2d& a, const DPoint2d& b) {
  const DPoint2d u = dpmWektorZNormalizowany(a, b);
  return {-u.y, u.x};
}

DPoint2d dpmPointAtDistance(const DPoint2d* p, int n, double d) {
  if (!p || n <= 0) return {0, 0};
  // Written so that a NaN distance also returns the first point.
  if (!(d > 0)) return p[0];
  for (int i = 1; i < n; ++i) {
    const double l = len(p[i] - p[i - 1]);
    // Along (0,0), (3,0), (3,4) a d of 5 leaves 2 after the first segment, giving (3,2).
    if (d <= l) return l == 0 ? p[i] : p[i - 1] + (p[i] - p[i - 1]) * (d / l);
    d -= l;
  }
  return p[n - 1];
}

DPoint2d dpmPointAtDistance(const DPoint2dVector& p, double d) {
  return dpmPointAtDistance(p.data(), p.count(), d);
}

DPoint2d dpmTriangleIncenter(const DPoint2d& a, const DPoint2d& b, const DPoint2d& c) {
  const double la = len(c - b);  // side opposite a
  const double lb = len(a - c);
  const double lc = len(b - a);
  const double s = la + lb + lc;
  if (s == 0) return a;
  return {(la * a.x + lb * b.x + lc * c.x) / s, (la * a.y + lb * b.y + lc * c.y) / s};
}

DPoint2d dpmRangeCenter(const DPoint2d* p, int n) {
  if (!p || n <= 0) return {0, 0};
  return MBRange::Of(p, static_cast<std::size_t>(n)).center();
}

DPoint2d dpmRangeCenter(const DPoint2dVector& p) { return dpmRangeCenter(p.data(), p.count()); }

double dpmOdlegloscTab(const DPoint2d* p, int n) {
  double s = 0;
  for (int i = 1; p && i < n; ++i) s += len(p[i] - p[i - 1]);
  return s;
}

double dpmOdlegloscTab(const DPoint2dVector& p) { return dpmOdlegloscTab(p.data(), p.count()); }

double dpmPerimeter(const DPoint2d* p, int n) {
  if (!p || n < 2) return 0;
  double s = dpmOdlegloscTab(p, n);
  // The closing side is added only when the list does not repeat its first point, so both forms
  // give the same length.
  if (!(p[0] == p[n - 1])) s += len(p[0] - p[n - 1]);
  return s;
}

double dpmPerimeter(const DPoint2dVector& p) { return dpmPerimeter(p.data(), p.count()); }

// With f 1 the sign shows the direction, positive for counter-clockwise. A repeated closing point
// adds a zero term, so open and closed rings give the same area.
double dpmArea(const DPoint2d* p, int n, int f) {
  if (!p || n < 3) return 0;
  // Shoelace about the first point keeps large coordinates accurate.
  double s = 0;
  const DPoint2d o = p[0];
  for (int i = 1; i + 1 < n; ++i) s += cross(p[i] - o, p[i + 1] - o);
  s /= 2;
  return f == 1 ? s : std::fabs(s);
}

double dpmArea(const DPoint2dVector& p, int f) { return dpmArea(p.data(), p.count(), f); }
