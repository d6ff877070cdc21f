// Hatching: lines perpendicular to a run, clipped to an outline by GEOS.
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "exports/line_work.h"
#include "exports/vqad_hatch.h"
#include "model/mb_element.h"
#include "numerix/numerix.h"

namespace {

constexpr double kMaxLines = 1e7;

class Geos {
 public:
  Geos() : h_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(h_); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  struct Del {
    GEOSContextHandle_t h;
    void operator()(GEOSGeometry* g) const {
      if (g) GEOSGeom_destroy_r(h, g);
    }
  };
  using G = std::unique_ptr<GEOSGeometry, Del>;
  G own(GEOSGeometry* g) const { return G(g, Del{h_}); }
  GEOSContextHandle_t h() const { return h_; }

  GEOSGeometry* Ring(const DPoint2dVector& r) const {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(r.size()), 2);
    if (!s) return nullptr;
    for (unsigned i = 0; i < r.size(); ++i) GEOSCoordSeq_setXY_r(h_, s, i, r[i].x, r[i].y);
    return GEOSGeom_createLinearRing_r(h_, s);
  }

  // A valid area from rings (outline first); null when it has none.
  G Area(const std::vector<DPoint2dVector>& rings) const {
    GEOSGeometry* shell = Ring(rings.front());
    if (!shell) return nullptr;
    std::vector<GEOSGeometry*> holes;
    for (std::size_t i = 1; i < rings.size(); ++i)
      if (GEOSGeometry* r = Ring(rings[i])) holes.push_back(r);
    G poly = own(GEOSGeom_createPolygon_r(h_, shell, holes.data(), static_cast<unsigned>(holes.size())));
    if (poly && GEOSisValid_r(h_, poly.get()) != 1) poly = own(GEOSMakeValid_r(h_, poly.get()));
    double a = 0;
    if (!poly || GEOSArea_r(h_, poly.get(), &a) != 1 || !(a > 0)) return nullptr;
    return poly;
  }

  G Segment(const DPoint2d& a, const DPoint2d& b) const {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, 2, 2);
    GEOSCoordSeq_setXY_r(h_, s, 0, a.x, a.y);
    GEOSCoordSeq_setXY_r(h_, s, 1, b.x, b.y);
    return own(GEOSGeom_createLineString_r(h_, s));
  }

  // The line pieces of g as point pairs.
  void Pieces(const GEOSGeometry* g, std::vector<std::pair<DPoint2d, DPoint2d>>& out) const {
    const int type = GEOSGeomTypeId_r(h_, g);
    if (type == GEOS_LINESTRING) {
      const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(h_, g);
      unsigned n = 0;
      GEOSCoordSeq_getSize_r(h_, s, &n);
      if (n < 2) return;
      DPoint2d a, b;
      GEOSCoordSeq_getXY_r(h_, s, 0, &a.x, &a.y);
      GEOSCoordSeq_getXY_r(h_, s, n - 1, &b.x, &b.y);
      out.emplace_back(a, b);
    } else if (type == GEOS_MULTILINESTRING || type == GEOS_GEOMETRYCOLLECTION) {
      for (int i = 0, n = GEOSGetNumGeometries_r(h_, g); i < n; ++i) Pieces(GEOSGetGeometryN_r(h_, g, i), out);
    }
  }

 private:
  GEOSContextHandle_t h_;
};

}  // namespace

bool Szrafuj(const DPoint2dVector& outline, const DPoint2d& A, const DPoint2d& B, double first, double step,
             bool runOnly, const void*, DPoint2dVector& pairs) {
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(first) || dpmRowneExEPSILGet(A, B)) return false;
  std::vector<DPoint2dVector> rings;
  if (dpmPodzielPoligon(outline, rings) == 0) return false;
  for (const auto& r : rings)
    if (r.size() < 4 || !(r.front() == r.back())) return false;  // an open ring
  Geos geos;
  Geos::G area = geos.Area(rings);
  if (!area) return false;

  // u along the run, n its left normal; positions along u are measured from A.
  const double len = std::hypot(B.x - A.x, B.y - A.y);
  const DPoint2d u{(B.x - A.x) / len, (B.y - A.y) / len};
  const DPoint2d n{-u.y, u.x};
  double lo = 1e300, hi = -1e300, reach = 0;
  for (const auto& r : rings)
    for (const auto& p : r) {
      const double t = (p.x - A.x) * u.x + (p.y - A.y) * u.y;
      lo = std::min(lo, t);
      hi = std::max(hi, t);
      reach = std::max(reach, std::abs((p.x - A.x) * n.x + (p.y - A.y) * n.y));
    }
  if (runOnly) {
    lo = std::max(lo, 0.0);
    hi = std::min(hi, len);
  }
  const double eps = 1e-9 * std::max(1.0, len);
  const double k0 = std::ceil((lo - first - eps) / step);
  const double k1 = std::floor((hi - first + eps) / step);
  if (k1 - k0 > kMaxLines) return false;
  reach += 1.0;

  std::vector<std::pair<DPoint2d, DPoint2d>> found;
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos.h(), area.get());
  for (double k = k0; k <= k1; ++k) {
    const double t = first + k * step;
    const DPoint2d base{A.x + u.x * t, A.y + u.y * t};
    // From the left side across to the right, so pieces come out in that order.
    Geos::G line = geos.Segment(base + n * reach, base - n * reach);
    if (!line || GEOSPreparedIntersects_r(geos.h(), prepared, line.get()) != 1) continue;
    Geos::G x = geos.own(GEOSIntersection_r(geos.h(), area.get(), line.get()));
    if (!x) continue;
    std::vector<std::pair<DPoint2d, DPoint2d>> pieces;
    geos.Pieces(x.get(), pieces);
    auto along = [&](const DPoint2d& p) { return -((p.x - base.x) * n.x + (p.y - base.y) * n.y); };
    for (auto& pc : pieces)
      if (along(pc.second) < along(pc.first)) std::swap(pc.first, pc.second);
    std::sort(pieces.begin(), pieces.end(), [&](const auto& a, const auto& b) { return along(a.first) < along(b.first); });
    found.insert(found.end(), pieces.begin(), pieces.end());
  }
  GEOSPreparedGeom_destroy_r(geos.h(), prepared);
  pairs.clear();
  pairs.reserve(found.size() * 2);
  for (const auto& pc : found) {
    pairs.push_back(pc.first);
    pairs.push_back(pc.second);
  }
  return true;
}

bool Szrafuj(const TMBElement* outline, const DPoint2d& A, const DPoint2d& B, double first, double step,
             bool runOnly, const void* dashes, DPoint2dVector& pairs) {
  std::vector<DPoint2dVector> parts;
  if (!outline || !outline->IsClosed() || !vqad::LineWork(*outline, parts) || parts.size() != 1) return false;
  return Szrafuj(parts.front(), A, B, first, step, runOnly, dashes, pairs);
}
