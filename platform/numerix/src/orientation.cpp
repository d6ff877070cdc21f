#include "orientation.h"

#include <cmath>

namespace numerix_planar {

namespace {

// Adds b to the nonoverlapping expansion e[0..n) (smallest first); returns the new length.
int Grow(double* e, int n, double b) {
  int m = 0;
  double q = b;
  for (int i = 0; i < n; ++i) {
    const double s = q + e[i];
    const double bv = s - q;
    const double err = (q - (s - bv)) + (e[i] - bv);
    q = s;
    if (err != 0) e[m++] = err;
  }
  e[m++] = q;
  return m;
}

// The determinant as an exact sum of the six products it expands to.
int ExactSign(const DPoint2d& a, const DPoint2d& b, const DPoint2d& c) {
  const double f[6][2] = {{a.x, b.y}, {-a.x, c.y}, {-c.x, b.y}, {-a.y, b.x}, {a.y, c.x}, {c.y, b.x}};
  double e[13];
  int n = 0;
  for (const auto& t : f) {
    const double p = t[0] * t[1];
    n = Grow(e, n, p);
    n = Grow(e, n, std::fma(t[0], t[1], -p));
  }
  for (int i = n - 1; i >= 0; --i)
    if (e[i] != 0) return e[i] > 0 ? 1 : -1;
  return 0;
}

}  // namespace

int Orientation(const DPoint2d& a, const DPoint2d& b, const DPoint2d& c) {
  const double l = (a.x - c.x) * (b.y - c.y);
  const double r = (a.y - c.y) * (b.x - c.x);
  const double det = l - r;
  // The rounding of the two products and their difference stays below this bound.
  const double bound = 3.3306690738754716e-16 * (std::fabs(l) + std::fabs(r));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  return ExactSign(a, b, c);
}

Location LocateInRing(const DPoint2d& p, const DPoint2d* pts, std::size_t n) {
  int crossings = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const DPoint2d& a = pts[i - 1];
    const DPoint2d& b = pts[i];
    if (a.x < p.x && b.x < p.x) continue;
    if (b == p) return Location::kBoundary;
    if (a.y == p.y && b.y == p.y) {
      if ((a.x <= p.x && p.x <= b.x) || (b.x <= p.x && p.x <= a.x)) return Location::kBoundary;
      continue;
    }
    if ((a.y > p.y && b.y <= p.y) || (b.y > p.y && a.y <= p.y)) {
      int o = Orientation(a, b, p);
      if (o == 0) return Location::kBoundary;
      if (b.y < a.y) o = -o;
      if (o > 0) ++crossings;
    }
  }
  return crossings % 2 ? Location::kInside : Location::kOutside;
}

}  // namespace numerix_planar
