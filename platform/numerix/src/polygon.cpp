/*
 * Polygon and polyline operations carried out by GEOS on plain point arrays. Input is turned into
 * geometries, a predicate or overlay runs on them, and the result is flattened back into points.
 * Flat arrays holding several rings are first cut apart by dpmPodzielPoligon, which relies on the
 * shared EPSIL tolerance to find where each ring closes.
 */
#include <algorithm>
#include <cmath>

#include "geos_util.h"
#include "numerix/numerix.h"

using namespace numerix_geos;

bool dpmPolInPol(const DPoint2d* a, int na, const DPoint2d* b, int nb, bool touch, bool proper) {
  if (na < 3 || nb < 3) return false;
  Geom ga = makeValid(polygonFromRing(a, static_cast<std::size_t>(na)));
  Geom gb = makeValid(polygonFromRing(b, static_cast<std::size_t>(nb)));
  if (!ga || !gb) return false;
  // With touch, a may lie wholly on b's boundary; GEOSWithin also wants the interiors to meet. The
  // predicates answer 2 on an exception, so anything but 1 counts as no.
  const char in = touch ? GEOSCoveredBy_r(ctx(), ga.get(), gb.get()) : GEOSWithin_r(ctx(), ga.get(), gb.get());
  if (in != 1) return false;
  if (proper && GEOSEquals_r(ctx(), ga.get(), gb.get()) == 1) return false;
  return true;
}

namespace {

// Walks collections recursively. A line, which comes from a stretch the two inputs share, gives
// just its two ends, or one point when it is closed.
void collectPoints(const GEOSGeometry* g, DPoint2dVector& out) {
  const int type = GEOSGeomTypeId_r(ctx(), g);
  if (type == GEOS_POINT) {
    if (GEOSisEmpty_r(ctx(), g) == 1) return;
    double x = 0, y = 0;
    GEOSGeomGetX_r(ctx(), g, &x);
    GEOSGeomGetY_r(ctx(), g, &y);
    out.push_back({x, y});
  } else if (type == GEOS_LINESTRING) {
    DPoint2dVector pts = ringPoints(g);
    if (!pts.empty()) {
      out.push_back(pts.front());
      if (!(pts.back() == pts.front())) out.push_back(pts.back());
    }
  } else {
    const int n = GEOSGetNumGeometries_r(ctx(), g);
    for (int i = 0; i < n; ++i) collectPoints(GEOSGetGeometryN_r(ctx(), g, i), out);
  }
}

}  // namespace

int dpmTwoLineStringIntersect(const DPoint2d* a, int na, const DPoint2d* b, int nb, DPoint2dVector* out,
                              int maxCount) {
  if (out) out->clear();
  Geom la = lineString(a, na > 0 ? static_cast<std::size_t>(na) : 0);
  Geom lb = lineString(b, nb > 0 ? static_cast<std::size_t>(nb) : 0);
  if (!la || !lb) return 0;
  if (GEOSIntersects_r(ctx(), la.get(), lb.get()) != 1) return 0;
  Geom x(GEOSIntersection_r(ctx(), la.get(), lb.get()));
  if (!x) return 0;
  DPoint2dVector pts;
  collectPoints(x.get(), pts);
  // Nearest to a's start first; one entry per point.
  std::vector<std::pair<double, DPoint2d>> keyed;
  keyed.reserve(pts.size());
  for (const auto& p : pts) {
    Geom gp = point(p);
    // The key is the distance along a at which the point lies, so sorting by it follows a's
    // direction.
    keyed.push_back({GEOSProject_r(ctx(), la.get(), gp.get()), p});
  }
  // The same point projects to the same place, so equal entries end up side by side.
  std::sort(keyed.begin(), keyed.end(), [](const auto& l, const auto& r) {
    if (l.first != r.first) return l.first < r.first;
    return l.second.x != r.second.x ? l.second.x < r.second.x : l.second.y < r.second.y;
  });
  DPoint2dVector unique;
  for (const auto& k : keyed) {
    if (unique.empty() || !(unique.back() == k.second)) unique.push_back(k.second);
  }
  // Cut after sorting, so the points kept are those nearest a's start; zero or a negative maxCount
  // means no limit. The returned count is the one after the cut.
  if (maxCount > 0 && unique.size() > static_cast<std::size_t>(maxCount)) unique.resize(static_cast<std::size_t>(maxCount));
  if (out) *out = unique;
  return static_cast<int>(unique.size());
}

int dpmPodzielPoligon(const DPoint2dVector& p, std::vector<DPoint2dVector>& rings) {
  rings.clear();
  std::size_t start = 0;
  while (start < p.size()) {
    std::size_t end = p.size();  // one past the ring's closing point
    // A closed triangle takes four points, so the closing point is looked for from start + 3. A B
    // C A D E F D gives rings 0..3 and 4..7; with no closing point found, the rest becomes one
    // ring.
    for (std::size_t j = start + 3; j < p.size(); ++j) {
      if (dpmRowneExEPSILGet(p[j], p[start])) {
        end = j + 1;
        break;
      }
    }
    rings.emplace_back(p.begin() + static_cast<std::ptrdiff_t>(start), p.begin() + static_cast<std::ptrdiff_t>(end));
    start = end;
  }
  return static_cast<int>(rings.size());
}

bool PolygonBooleanPCRetTriangels(const DPoint2dVector& A, const DPoint2dVector& B, DPoint2dVector& R, int op,
                                  std::string* err) {
  R.clear();
  auto fail = [err](const std::string& text) {
    if (err) *err = text;
    return false;
  };
  if (op < 0 || op > 2) return fail("unknown operation " + std::to_string(op));
  std::vector<DPoint2dVector> ra, rb;
  dpmPodzielPoligon(A, ra);
  dpmPodzielPoligon(B, rb);
  // Old error text is dropped so that lastError() below speaks of this operation.
  clearError();
  Geom ga = areaFromRings(ra);
  Geom gb = areaFromRings(rb);
  if (!ga) return fail("first polygon has no area");
  if (!gb) return fail("second polygon has no area");
  Geom r;
  switch (op) {
    case 0: r.reset(GEOSDifference_r(ctx(), ga.get(), gb.get())); break;
    case 1: r.reset(GEOSIntersection_r(ctx(), ga.get(), gb.get())); break;
    default: r.reset(GEOSUnion_r(ctx(), ga.get(), gb.get())); break;
  }
  if (!r) return fail(lastError().empty() ? "polygon operation failed" : lastError());
  for (const auto& ring : polygonRings(r.get())) R.add(ring);
  if (err) err->clear();
  return true;
}
