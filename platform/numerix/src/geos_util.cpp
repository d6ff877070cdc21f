/*
 * Turns point lists into GEOS geometries and back, and repairs, merges and measures areas on the
 * way. areaFromRings runs each ring through polygonFromRing and makeValid before combining it, and
 * polygonRings takes an area apart again into oriented rings. GEOS calls go through a per-thread
 * context whose error handler stores the last message for lastError. A failed construction shows
 * as a null Geom.
 */
#include "geos_util.h"

#include <cstdarg>
#include <cstdio>

#include "numerix/numerix.h"

namespace numerix_geos {

namespace {

thread_local std::string t_lastError;

// GEOS calls this printf-style; text beyond 511 characters is cut off, and a newer message
// replaces the older.
void onMessage(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  t_lastError = buf;
}

void onNotice(const char*, ...) {}

struct Context {
  GEOSContextHandle_t h = nullptr;
  Context() {
    h = GEOS_init_r();
    GEOSContext_setErrorHandler_r(h, onMessage);
    GEOSContext_setNoticeHandler_r(h, onNotice);
  }
  ~Context() { GEOS_finish_r(h); }
};

Geom linearRing(const DPoint2d* p, std::size_t n) {
  if (!p || n < 3) return nullptr;
  DPoint2dVector pts(p, p + n);
  if (!(pts.front() == pts.back())) pts.push_back(pts.front());
  // Three distinct points at least.
  std::size_t distinct = 1;
  // Only neighbours are compared, and the closing point is left out of the count, so a, b, a stops
  // at 2 and is refused.
  for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
    if (!(pts[i] == pts[i - 1])) ++distinct;
  }
  if (distinct < 3 || pts.size() < 4) return nullptr;
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx(), static_cast<unsigned>(pts.size()), 2);
  if (!seq) return nullptr;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    GEOSCoordSeq_setXY_r(ctx(), seq, static_cast<unsigned>(i), pts[i].x, pts[i].y);
  }
  return Geom(GEOSGeom_createLinearRing_r(ctx(), seq));
}

void collectPolygons(const GEOSGeometry* g, std::vector<GEOSGeometry*>& out) {
  const int type = GEOSGeomTypeId_r(ctx(), g);
  if (type == GEOS_POLYGON) {
    // Parts fetched from a collection belong to it, so polygons are cloned before the new
    // multipolygon takes ownership of them.
    if (GEOSisEmpty_r(ctx(), g) != 1) out.push_back(GEOSGeom_clone_r(ctx(), g));
  } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
    const int n = GEOSGetNumGeometries_r(ctx(), g);
    for (int i = 0; i < n; ++i) collectPolygons(GEOSGetGeometryN_r(ctx(), g, i), out);
  }
}

}  // namespace

Geom polygonalPart(const GEOSGeometry* g) {
  if (!g) return nullptr;
  std::vector<GEOSGeometry*> parts;
  collectPolygons(g, parts);
  if (parts.empty()) return nullptr;
  Geom coll(GEOSGeom_createCollection_r(ctx(), GEOS_MULTIPOLYGON, parts.data(), static_cast<unsigned>(parts.size())));
  if (!coll) {
    for (auto* p : parts) GEOSGeom_destroy_r(ctx(), p);
    return nullptr;
  }
  return Geom(GEOSUnaryUnion_r(ctx(), coll.get()));
}

GEOSContextHandle_t ctx() {
  // Built on the first call in each thread and finished when that thread ends, so the handle must
  // not outlive it.
  thread_local Context c;
  return c.h;
}

std::string lastError() { return t_lastError; }
// Successful calls do not wipe the text, so clear it before a call whose error is to be read.
void clearError() { t_lastError.clear(); }

Geom point(const DPoint2d& p) { return Geom(GEOSGeom_createPointFromXY_r(ctx(), p.x, p.y)); }

Geom lineString(const DPoint2d* p, std::size_t n) {
  if (!p || n < 2) return nullptr;
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx(), static_cast<unsigned>(n), 2);
  if (!seq) return nullptr;
  for (std::size_t i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(ctx(), seq, static_cast<unsigned>(i), p[i].x, p[i].y);
  return Geom(GEOSGeom_createLineString_r(ctx(), seq));
}

Geom polygonFromRing(const DPoint2d* p, std::size_t n) {
  Geom ring = linearRing(p, n);
  if (!ring) return nullptr;
  // release() hands the ring to the polygon, which frees it from then on.
  return Geom(GEOSGeom_createPolygon_r(ctx(), ring.release(), nullptr, 0));
}

Geom makeValid(Geom g) {
  if (!g) return g;
  if (GEOSisValid_r(ctx(), g.get()) == 1) return g;
  Geom v(GEOSMakeValid_r(ctx(), g.get()));
  if (!v) return nullptr;
  // Repair can leave stray lines or points beside the polygons; only the area is kept, and null
  // can mean that none was left.
  return polygonalPart(v.get());
}

Geom areaFromRings(const std::vector<DPoint2dVector>& rings) {
  Geom acc;
  for (const auto& r : rings) {
    Geom pg = makeValid(polygonFromRing(r.data(), r.size()));
    if (!pg || GEOSisEmpty_r(ctx(), pg.get()) == 1) continue;
    if (!acc) {
      acc = std::move(pg);
    } else {
      // Symmetric difference gives even-odd filling: a 10x10 ring with a 4x4 ring inside gives 84,
      // and a 2x2 ring inside that brings it to 88.
      Geom x(GEOSSymDifference_r(ctx(), acc.get(), pg.get()));
      if (!x) return nullptr;
      acc = std::move(x);
    }
  }
  return acc;
}

DPoint2dVector ringPoints(const GEOSGeometry* ring) {
  DPoint2dVector out;
  const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx(), ring);
  unsigned n = 0;
  if (!seq || !GEOSCoordSeq_getSize_r(ctx(), seq, &n)) return out;
  out.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    double x = 0, y = 0;
    GEOSCoordSeq_getXY_r(ctx(), seq, i, &x, &y);
    out.push_back({x, y});
  }
  return out;
}

std::vector<DPoint2dVector> polygonRings(const GEOSGeometry* g) {
  std::vector<DPoint2dVector> out;
  if (!g) return out;
  const int type = GEOSGeomTypeId_r(ctx(), g);
  if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
    const int n = GEOSGetNumGeometries_r(ctx(), g);
    for (int i = 0; i < n; ++i) {
      auto sub = polygonRings(GEOSGetGeometryN_r(ctx(), g, i));
      for (auto& r : sub) out.push_back(std::move(r));
    }
    return out;
  }
  if (type != GEOS_POLYGON || GEOSisEmpty_r(ctx(), g) == 1) return out;
  auto oriented = [](DPoint2dVector r, bool ccw) {
    const double a = dpmArea(r, 1);
    // dpmArea with f 1 is positive for counter-clockwise rings, so a shell is turned when its sign
    // is not positive and a hole when it is.
    if ((a > 0) != ccw) r.reverse();
    return r;
  };
  out.push_back(oriented(ringPoints(GEOSGetExteriorRing_r(ctx(), g)), true));
  const int holes = GEOSGetNumInteriorRings_r(ctx(), g);
  for (int i = 0; i < holes; ++i) out.push_back(oriented(ringPoints(GEOSGetInteriorRingN_r(ctx(), g, i)), false));
  return out;
}

double area(const GEOSGeometry* g) {
  double a = 0;
  if (g) GEOSArea_r(ctx(), g, &a);
  return a;
}

}  // namespace numerix_geos
