/*
 * Turns the vertices of a line element into a GEOS polygon or line string and measures how far two
 * such geometries lie apart. GEOSElementDistance wraps both elements in temporary TGEOSGeom
 * objects, passes them to GEOSDistanceEx and lets their destructors free the geometries. The calls
 * share one context; a TGEOSGeom should not outlive FinishGEOS, because its destructor would make
 * a new one.
 */
#include "tools/core/geosgeom.h"

#include <vector>

#include "vqad/model/mb_line.h"

namespace {
GEOSContextHandle_t context = nullptr;

// A coordinate sequence of pts[from..to]; null when GEOS refuses.
GEOSCoordSequence* MakeSequence(GEOSContextHandle_t h, const DPoint2dVector& pts, std::size_t from, std::size_t to) {
  // Both ends are included, so indices 4 to 7 make four coordinates.
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(to - from + 1), 2);
  if (!seq) return nullptr;
  for (std::size_t i = from; i <= to; ++i) {
    const auto k = static_cast<unsigned>(i - from);
    if (!GEOSCoordSeq_setX_r(h, seq, k, pts[i].x) || !GEOSCoordSeq_setY_r(h, seq, k, pts[i].y)) {
      // No geometry has taken the sequence yet, so it must be destroyed here.
      GEOSCoordSeq_destroy_r(h, seq);
      return nullptr;
    }
  }
  return seq;
}

// The geometry of the vertices (see TGEOSGeom); null when GEOS refuses. A sequence and the rings
// belong to the geometry made of them.
GEOSGeometry* BuildGeometry(GEOSContextHandle_t h, const DPoint2dVector& pts) {
  std::vector<GEOSGeometry*> rings;
  auto destroyRings = [&] {
    for (GEOSGeometry* g : rings) GEOSGeom_destroy_r(h, g);
    return nullptr;
  };
  std::size_t r = 0;
  // Looks for the vertex q that closes the ring begun at r, by exact comparison. A B C A D E F D
  // gives the rings 0 to 3 and 4 to 7.
  for (std::size_t q = 0; q < pts.size(); ++q) {
    if (q < r + 3 || pts[q].x != pts[r].x || pts[q].y != pts[r].y) continue;
    GEOSCoordSequence* seq = MakeSequence(h, pts, r, q);
    if (!seq) return destroyRings();
    GEOSGeometry* ring = GEOSGeom_createLinearRing_r(h, seq);
    if (!ring) return destroyRings();
    rings.push_back(ring);
    r = q + 1;
  }
  if (rings.empty()) {
    if (pts.empty()) return nullptr;
    // A single vertex also gets here; GEOS refuses a line string of one point, and the result is
    // null.
    GEOSCoordSequence* seq = MakeSequence(h, pts, 0, pts.size() - 1);
    return seq ? GEOSGeom_createLineString_r(h, seq) : nullptr;
  }
  // With one ring the hole count is 0 and the hole pointer is not read.
  return GEOSGeom_createPolygon_r(h, rings[0], rings.data() + 1, static_cast<unsigned>(rings.size() - 1));
}
}  // namespace

GEOSContextHandle_t GeosContext() {
  if (!context) context = GEOS_init_r();
  return context;
}

void FinishGEOS() {
  if (!context) return;
  GEOS_finish_r(context);
  context = nullptr;
}

int GEOSDistanceEx(const GEOSGeometry* g1, const GEOSGeometry* g2, double* dist, DPoint2d* point, int) {
  if (!g1 || !g2 || !dist) return 0;
  GEOSContextHandle_t h = GeosContext();
  if (!GEOSDistance_r(h, g1, g2, dist)) return 0;
  if (!point) return 1;
  GEOSCoordSequence* seq = GEOSNearestPoints_r(h, g1, g2);
  if (!seq) return 0;
  // GEOS returns two nearest points; index 0 lies on g1 and index 1 on g2.
  const int ok = GEOSCoordSeq_getX_r(h, seq, 0, &point->x) && GEOSCoordSeq_getY_r(h, seq, 0, &point->y);
  GEOSCoordSeq_destroy_r(h, seq);
  return ok ? 1 : 0;
}

void GEOSSetUserData(GEOSGeometry* g, void* data) {
  if (g) GEOSGeom_setUserData_r(GeosContext(), g, data);
}

TGEOSGeom::TGEOSGeom(const TMBElement* element) {
  const auto* line = dynamic_cast<const TMBLineElement*>(element);
  if (!line) return;
  geom_ = BuildGeometry(GeosContext(), line->Points());
  if (!geom_) return;
  // The drawing finds the element by its position; an element not stored is known by its address.
  void* data = line->fpos ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(line->fpos))
                          : const_cast<TMBLineElement*>(line);
  // GEOS only keeps this value and never frees it, so a stored position can travel as a pointer.
  GEOSSetUserData(geom_, data);
}

TGEOSGeom::~TGEOSGeom() {
  if (geom_) GEOSGeom_destroy_r(GeosContext(), geom_);
}

double GEOSElementDistance(const TMBElement* a, const TMBElement* b, DPoint2d* point, int flag) {
  const TGEOSGeom ga(a);
  const TGEOSGeom gb(b);
  double dist = 0;
  return GEOSDistanceEx(ga.Geometry(), gb.Geometry(), &dist, point, flag) ? dist : kNoDistance;
}
