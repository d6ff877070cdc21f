// GEOS for the host's area operations (fence cut, hatching): a re-entrant context per operation,
// owning pointers and conversions from and to point lists.
#pragma once

#include <geos_c.h>

#include <memory>
#include <vector>

#include "numerix/dpoint.h"

namespace vqad {

// A GEOS context of its own (one per operation) and the conversions the host's area work uses.
class Geos {
 public:
  Geos() : h_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(h_); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;
  GEOSContextHandle_t h() const { return h_; }

  struct Del {
    GEOSContextHandle_t h;
    void operator()(GEOSGeometry* g) const {
      if (g) GEOSGeom_destroy_r(h, g);
    }
  };
  using G = std::unique_ptr<GEOSGeometry, Del>;
  G own(GEOSGeometry* g) const { return G(g, Del{h_}); }

  // Consecutive repeats dropped.
  static DPoint2dVector Distinct(const DPoint2dVector& pts) {
    DPoint2dVector out;
    out.reserve(pts.size());
    for (const DPoint2d& p : pts)
      if (out.empty() || !(out.back() == p)) out.push_back(p);
    return out;
  }

  GEOSCoordSequence* Seq(const DPoint2dVector& pts) const {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(pts.size()), 2);
    if (!s) return nullptr;
    for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h_, s, i, pts[i].x, pts[i].y);
    return s;
  }

  G Point(const DPoint2d& p) const { return own(GEOSGeom_createPointFromXY_r(h_, p.x, p.y)); }

  G Line(const DPoint2dVector& raw) const {
    const DPoint2dVector pts = Distinct(raw);
    if (pts.size() < 2) return own(nullptr);
    GEOSCoordSequence* s = Seq(pts);
    return own(s ? GEOSGeom_createLineString_r(h_, s) : nullptr);
  }

  // A valid area from one ring; null when it has no area.
  G Area(const DPoint2dVector& raw) const {
    DPoint2dVector pts = Distinct(raw);
    if (pts.size() >= 2 && pts.front() == pts.back()) pts.pop_back();
    if (pts.size() < 3) return own(nullptr);
    pts.push_back(pts.front());
    GEOSCoordSequence* s = Seq(pts);
    GEOSGeometry* ring = s ? GEOSGeom_createLinearRing_r(h_, s) : nullptr;
    G poly = own(ring ? GEOSGeom_createPolygon_r(h_, ring, nullptr, 0) : nullptr);
    if (!poly) return poly;
    if (GEOSisValid_r(h_, poly.get()) != 1) {
      G valid = own(GEOSMakeValid_r(h_, poly.get()));
      if (!valid) return own(nullptr);
      poly = Polygonal(valid.get());
    }
    if (!poly || GEOSisEmpty_r(h_, poly.get()) || GEOSArea_r(h_, poly.get(), &area_) != 1 || !(area_ > 0))
      return own(nullptr);
    return poly;
  }

  // The polygons of a geometry as one geometry (null when none).
  G Polygonal(const GEOSGeometry* g) const {
    std::vector<GEOSGeometry*> polys;
    Collect(g, GEOS_POLYGON, polys);
    if (polys.empty()) return own(nullptr);
    if (polys.size() == 1) return own(polys.front());
    return own(GEOSGeom_createCollection_r(h_, GEOS_MULTIPOLYGON, polys.data(), static_cast<unsigned>(polys.size())));
  }

  // Clones of the parts of one type (recursing into collections).
  void Collect(const GEOSGeometry* g, int type, std::vector<GEOSGeometry*>& out) const {
    if (!g) return;
    const int t = GEOSGeomTypeId_r(h_, g);
    if (t == type) {
      if (!GEOSisEmpty_r(h_, g)) out.push_back(GEOSGeom_clone_r(h_, g));
      return;
    }
    if (t == GEOS_MULTIPOINT || t == GEOS_MULTILINESTRING || t == GEOS_MULTIPOLYGON || t == GEOS_GEOMETRYCOLLECTION) {
      const int n = GEOSGetNumGeometries_r(h_, g);
      for (int i = 0; i < n; ++i) Collect(GEOSGetGeometryN_r(h_, g, i), type, out);
    }
  }

  DPoint2dVector Coords(const GEOSGeometry* g) const {
    DPoint2dVector out;
    const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(h_, g);
    unsigned n = 0;
    if (!s || !GEOSCoordSeq_getSize_r(h_, s, &n)) return out;
    out.resize(n);
    for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_getXY_r(h_, s, i, &out[i].x, &out[i].y);
    return out;
  }

  // Line work of a result, joined where pieces meet end to start.
  std::vector<DPoint2dVector> Lines(const GEOSGeometry* g) const {
    std::vector<DPoint2dVector> out;
    std::vector<GEOSGeometry*> lines;
    Collect(g, GEOS_LINESTRING, lines);
    if (lines.empty()) return out;
    G multi = own(GEOSGeom_createCollection_r(h_, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size())));
    G merged = own(multi ? GEOSLineMergeDirected_r(h_, multi.get()) : nullptr);
    std::vector<GEOSGeometry*> parts;
    Collect(merged ? merged.get() : multi.get(), GEOS_LINESTRING, parts);
    for (GEOSGeometry* p : parts) {
      DPoint2dVector c = Coords(p);
      if (Distinct(c).size() >= 2) out.push_back(std::move(c));
      GEOSGeom_destroy_r(h_, p);
    }
    return out;
  }

  // Rings of the areas of a result: every shell and every hole, each closed.
  std::vector<DPoint2dVector> Rings(const GEOSGeometry* g) const {
    std::vector<DPoint2dVector> out;
    std::vector<GEOSGeometry*> polys;
    Collect(g, GEOS_POLYGON, polys);
    for (GEOSGeometry* p : polys) {
      if (const GEOSGeometry* shell = GEOSGetExteriorRing_r(h_, p)) out.push_back(Coords(shell));
      const int holes = GEOSGetNumInteriorRings_r(h_, p);
      for (int i = 0; i < holes; ++i) out.push_back(Coords(GEOSGetInteriorRingN_r(h_, p, i)));
      GEOSGeom_destroy_r(h_, p);
    }
    return out;
  }

  double Measure(const GEOSGeometry* g, bool area) const {
    double m = 0.0;
    if (!g) return 0.0;
    if (area ? GEOSArea_r(h_, g, &m) != 1 : GEOSLength_r(h_, g, &m) != 1) return 0.0;
    return m;
  }

 private:
  GEOSContextHandle_t h_;
  mutable double area_ = 0.0;
};

}  // namespace vqad
