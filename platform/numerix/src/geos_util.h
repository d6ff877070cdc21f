// GEOS re-entrant context and owning pointers for the library's own use.
#pragma once

#include <geos_c.h>

#include <memory>
#include <string>
#include <vector>

#include "numerix/dpoint.h"

namespace numerix_geos {

// Context of the calling thread; the last error text GEOS reported on it.
GEOSContextHandle_t ctx();
std::string lastError();
void clearError();

struct GeomDeleter {
  void operator()(GEOSGeometry* g) const {
    if (g) GEOSGeom_destroy_r(ctx(), g);
  }
};
using Geom = std::unique_ptr<GEOSGeometry, GeomDeleter>;

struct PreparedDeleter {
  void operator()(const GEOSPreparedGeometry* g) const {
    if (g) GEOSPreparedGeom_destroy_r(ctx(), g);
  }
};
using Prepared = std::unique_ptr<const GEOSPreparedGeometry, PreparedDeleter>;

Geom point(const DPoint2d& p);
// Line string; null for fewer than two points.
Geom lineString(const DPoint2d* p, std::size_t n);
// Polygon from one ring, closed when it is not; null for fewer than three distinct points.
Geom polygonFromRing(const DPoint2d* p, std::size_t n);
// Rings (each closing on its start) combined even-odd into one valid area; null when none.
Geom areaFromRings(const std::vector<DPoint2dVector>& rings);
// Union of the polygons in g (null when there are none).
Geom polygonalPart(const GEOSGeometry* g);
// Valid form of an area (MakeValid when GEOS finds it invalid).
Geom makeValid(Geom g);
// The rings of every polygon in g: shells counter-clockwise, holes clockwise.
std::vector<DPoint2dVector> polygonRings(const GEOSGeometry* g);
DPoint2dVector ringPoints(const GEOSGeometry* ring);
double area(const GEOSGeometry* g);

}  // namespace numerix_geos
