// Host line elements as GEOS geometries, and the distance between two elements. GEOS is used
// through one context of the plug-in, made on first use.
#pragma once

#include <geos_c.h>

#include <cstdint>

#include "numerix/dpoint.h"

class TMBElement;

// The plug-in's GEOS context, made on first use.
GEOSContextHandle_t GeosContext();
// Finishes the context when one was made; a later use makes a new one.
void FinishGEOS();

// Distance of two geometries; with a point, also the point of closest approach on the first.
// Non-zero on success.
int GEOSDistanceEx(const GEOSGeometry* g1, const GEOSGeometry* g2, double* dist, DPoint2d* point, int);
void GEOSSetUserData(GEOSGeometry* g, void* data);

// The geometry of a line element's vertices: closed rings (4 vertices or more, the last equal to
// the first) make a polygon, the first ring its shell, the later ones holes; without a ring, a
// line string. Null for other elements or when GEOS refuses.
class TGEOSGeom {
 public:
  explicit TGEOSGeom(const TMBElement* element);
  ~TGEOSGeom();
  TGEOSGeom(const TGEOSGeom&) = delete;
  TGEOSGeom& operator=(const TGEOSGeom&) = delete;
  GEOSGeometry* Geometry() const { return geom_; }

 private:
  GEOSGeometry* geom_ = nullptr;
};

// The largest float value: no distance.
constexpr double kNoDistance = 3.4028234663852886e38;

// Distance between two elements (kNoDistance when either has no geometry or GEOS fails).
double GEOSElementDistance(const TMBElement* a, const TMBElement* b, DPoint2d* point = nullptr, int flag = 0);
