// The topology assembler's faces against GEOS (lines unioned, then polygonized) on line work that
// meets in awkward ways: islands touching their parcel, nested and pinched islands, bridges,
// dangles, many edges at one node, duplicates and overlaps, vertices on other lines.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "numerix/numerix.h"
#include "numerix/topo.h"

namespace {

// Each geometry keeps the context it was made in, since the destroy call needs it.
struct Del {
  GEOSContextHandle_t h;
  void operator()(GEOSGeometry* g) const {
    if (g) GEOSGeom_destroy_r(h, g);
  }
};
using G = std::unique_ptr<GEOSGeometry, Del>;

// Each test gets its own context and reader. Geometries are locals of the test body, so they are
// freed before the fixture closes the context.
class PeerTopoFaces : public ::testing::Test {
 protected:
  PeerTopoFaces() : h(GEOS_init_r()), reader(GEOSWKTReader_create_r(h)) {}
  ~PeerTopoFaces() override {
    GEOSWKTReader_destroy_r(h, reader);
    GEOS_finish_r(h);
  }
  G Own(GEOSGeometry* g) const { return G(g, Del{h}); }

  // The lines of a MULTILINESTRING, each as its points.
  std::vector<DPoint2dVector> Lines(const GEOSGeometry* g) const {
    std::vector<DPoint2dVector> out;
    for (int i = 0; i < GEOSGetNumGeometries_r(h, g); ++i) {
      // GEOSGetGeometryN_r and GEOSGeom_getCoordSeq_r return pointers into g, which still owns
      // them, so neither is wrapped in G.
      const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(h, GEOSGetGeometryN_r(h, g, i));
      unsigned n = 0;
      GEOSCoordSeq_getSize_r(h, s, &n);
      DPoint2dVector pts;
      for (unsigned k = 0; k < n; ++k) {
        double x = 0, y = 0;
        GEOSCoordSeq_getXY_r(h, s, k, &x, &y);
        pts.add(x, y);
      }
      out.push_back(pts);
    }
    return out;
  }

  // A polygon from rings each closing on its start: outline, then holes.
  G Polygon(const std::vector<DPoint2dVector>& rings) const {
    // The linear ring takes over the sequence, so it is not freed here. GEOS requires the last
    // point to equal the first, which is why the rings must come closed.
    const auto ring = [&](const DPoint2dVector& r) {
      GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(r.size()), 2);
      for (unsigned k = 0; k < r.size(); ++k) GEOSCoordSeq_setXY_r(h, s, k, r[k].x, r[k].y);
      return GEOSGeom_createLinearRing_r(h, s);
    };
    // Raw pointers, because the polygon takes ownership of the outline and the holes; the vector
    // merely carries them to the call. rings must hold at least the outline.
    std::vector<GEOSGeometry*> holes;
    for (std::size_t i = 1; i < rings.size(); ++i) holes.push_back(ring(rings[i]));
    return Own(GEOSGeom_createPolygon_r(h, ring(rings[0]), holes.data(), static_cast<unsigned>(holes.size())));
  }

  GEOSContextHandle_t h;
  GEOSWKTReader* reader;
};

TEST_F(PeerTopoFaces, FacesEqualGeosPolygonizeOfTheNodedLines) {
  struct Case {
    const char* name;
    const char* wkt;
    // Counted by hand. In the bridge case the two squares and the island make 3, since a bridge
    // bounds nothing. The pinched outline touches itself at (0, 5), so the cavity of 15 becomes a
    // second face beside the remaining 85.
    int faces;
  };
  const Case cases[] = {
      {"island touching its parcel at a common vertex",
       "MULTILINESTRING((0 0,5 0,10 0,10 10,0 10,0 0),(5 0,7 3,3 3,5 0))", 2},
      {"island touching its parcel inside an edge", "MULTILINESTRING((0 0,10 0,10 10,0 10,0 0),(5 0,7 3,3 3,5 0))", 2},
      {"islands nested three deep",
       "MULTILINESTRING((0 0,30 0,30 30,0 30,0 0),(5 5,25 5,25 25,5 25,5 5),(10 10,20 10,20 20,10 20,10 10))", 3},
      {"island of two squares meeting at a corner",
       "MULTILINESTRING((0 0,20 0,20 20,0 20,0 0),(2 2,6 2,6 6,2 6,2 2),(6 6,10 6,10 10,6 10,6 6))", 3},
      {"two islands side by side and one in a neighbour",
       "MULTILINESTRING((0 0,20 0,20 10,0 10,0 0),(10 0,10 10),(1 1,3 1,3 3,1 3,1 1),(5 5,7 5,7 7,5 7,5 5),"
       "(12 2,14 2,14 4,12 4,12 2))",
       5},
      {"bridge to an island and a bridge between parcels",
       "MULTILINESTRING((0 0,10 0,10 10,0 10,0 0),(4 4,6 4,6 6,4 6,4 4),(0 5,4 5),(10 5,15 5),"
       "(15 0,25 0,25 10,15 10,15 0))",
       3},
      {"dangles and a tree inside a parcel",
       "MULTILINESTRING((0 0,10 0,10 10,0 10,0 0),(0 5,3 5),(5 5,7 5),(7 5,8 6),(7 5,8 4),(10 10,12 12))", 1},
      {"eight parcels about one node",
       "MULTILINESTRING((0 0,5 0,10 0,10 5,10 10,5 10,0 10,0 5,0 0),(5 5,0 0),(5 5,5 0),(5 5,10 0),(5 5,10 5),"
       "(5 5,10 10),(5 5,5 10),(5 5,0 10),(5 5,0 5))",
       8},
      {"duplicates, reversed copies and overlapping lines",
       "MULTILINESTRING((0 0,10 0,10 10,0 10,0 0),(0 10,10 10,10 0,0 0,0 10),(0 0,7 0),(3 0,12 0,12 5,10 5),"
       "(10 0,10 10))",
       2},
      {"outline pinched into a cavity", "MULTILINESTRING((0 0,10 0,10 10,0 10,0 5,5 8,5 2,0 5,0 0))", 2},
      {"vertex of one parcel on the edge of another",
       "MULTILINESTRING((0 0,10 0,10 10,0 10,0 0),(10 2,20 2,20 8,10 8,10 2))", 2},
      {"crossing lines (noded by GEOS)", "MULTILINESTRING((0 0,20 0,20 20,0 20,0 0),(10 -5,10 25),(0 10,20 10))", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    G lines = Own(GEOSWKTReader_read_r(h, reader, c.wkt));
    ASSERT_TRUE(lines);
    G noded = Own(GEOSUnaryUnion_r(h, lines.get()));
    const GEOSGeometry* in[] = {noded.get()};
    G faces = Own(GEOSPolygonize_r(h, in, 1));
    const int count = GEOSGetNumGeometries_r(h, faces.get());
    // GEOS is held to the hand count first, so a mistake in a case shows up before the assembler
    // is judged by it.
    ASSERT_EQ(count, c.faces);

    TVQTopoSkladacz t;
    int id = 0;
    // The assembler gets the lines as written, not the noded ones, and so has to deal with
    // crossings, copies and overlaps itself.
    for (const DPoint2dVector& l : Lines(lines.get())) t.DodajLinie(++id, l);
    ASSERT_EQ(t.ZlozObszary(), count);
    for (const TVQTopoObszar& o : t.Obszary()) {
      ASSERT_FALSE(o.polygon.rings.empty());
      for (std::size_t r = 0; r < o.polygon.rings.size(); ++r) {
        EXPECT_TRUE(o.polygon.rings[r].closed());
        // Comparing the two conditions checks both directions at once: ring 0 must have a positive
        // area and later rings must not.
        EXPECT_EQ(dpmArea(o.polygon.rings[r], 1) > 0, r == 0) << "outline counter-clockwise, holes clockwise";
      }
    }
    for (int i = 0; i < count; ++i) {
      const GEOSGeometry* face = GEOSGetGeometryN_r(h, faces.get(), i);
      // The two sides may list faces in different orders, so they are paired by a point. It lies
      // in the interior of the face, clear of its holes, where a lookup should find exactly one
      // area.
      G inside = Own(GEOSPointOnSurface_r(h, face));
      double x = 0, y = 0, area = 0;
      GEOSGeomGetX_r(h, inside.get(), &x);
      GEOSGeomGetY_r(h, inside.get(), &y);
      GEOSArea_r(h, face, &area);
      const TVQTopoObszar* o = t.DajObszar(t.ZnajdzObszar({x, y}));
      ASSERT_NE(o, nullptr) << i;
      // The tolerance scales with the face: 1e-7 for an area of 100.
      EXPECT_NEAR(o->area, area, 1e-9 * area) << i;
      // Compares the regions covered, so a different start or an extra vertex on a straight edge
      // does not matter, while a missing hole does.
      EXPECT_EQ(GEOSEquals_r(h, Polygon(o->polygon.rings).get(), face), 1) << i;
    }
  }
}

// Points on a boundary belong to no area; a point in a hole belongs to the island, not the parcel.
TEST_F(PeerTopoFaces, PointsOnBoundariesAndInHoles) {
  TVQTopoSkladacz t;
  t.DodajLinie(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  t.DodajLinie(2, {{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}});
  ASSERT_EQ(t.ZlozObszary(), 2);
  // In order: on an outline edge, on an outline corner, on an island edge, on an island corner,
  // and outside everything.
  for (const DPoint2d& p : {DPoint2d(5, 0), DPoint2d(0, 0), DPoint2d(4, 5), DPoint2d(6, 6), DPoint2d(11, 5)})
    EXPECT_EQ(t.ZnajdzObszar(p), 0) << p.x << " " << p.y;
  const TVQTopoObszar* island = t.DajObszar(t.ZnajdzObszar({5, 5}));
  const TVQTopoObszar* parcel = t.DajObszar(t.ZnajdzObszar({1, 1}));
  // Stops the test if either lookup failed, as both pointers are dereferenced next. The expected
  // areas are 2 x 2 = 4 and 100 - 4 = 96.
  ASSERT_TRUE(island && parcel);
  EXPECT_NEAR(island->area, 4, 1e-12);
  EXPECT_NEAR(parcel->area, 96, 1e-12);
}

}  // namespace
