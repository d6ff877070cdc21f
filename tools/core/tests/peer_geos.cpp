// The element distance and geometries against GEOS's own answers on the same shapes read from WKT.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/core/geosgeom.h"
#include "vqad/model/mb_line.h"

namespace {

// Gives each test its own GEOS context and WKT reader. Geometries from Read belong to the test,
// which destroys them before TearDown ends the context.
class GeosPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    h = GEOS_init_r();
    reader = GEOSWKTReader_create_r(h);
  }
  void TearDown() override {
    // The reader was made with the context, so it goes first.
    GEOSWKTReader_destroy_r(h, reader);
    GEOS_finish_r(h);
  }
  GEOSGeometry* Read(const std::string& wkt) { return GEOSWKTReader_read_r(h, reader, wkt.c_str()); }
  static std::unique_ptr<TMBLineElement> Line(const std::vector<DPoint2d>& pts) {
    auto e = std::make_unique<TMBLineElement>();
    for (const DPoint2d& p : pts) e->add(p);
    return e;
  }
  GEOSContextHandle_t h = nullptr;
  GEOSWKTReader* reader = nullptr;
};

// The points and the WKT must describe the same shape; the tests compare one against the other.
struct Shape {
  std::vector<DPoint2d> pts;
  const char* wkt;
};

const Shape kSquare{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, "POLYGON((0 0,10 0,10 10,0 10,0 0))"};
// Both rings stand in one point list: the outer closes at its fifth point and the hole starts with
// the sixth.
const Shape kHoled{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}},
                   "POLYGON((0 0,10 0,10 10,0 10,0 0),(3 3,7 3,7 7,3 7,3 3))"};
const Shape kZigzag{{{12, -3}, {15, 4}, {13.5, 8.25}, {20, 11}}, "LINESTRING(12 -3,15 4,13.5 8.25,20 11)"};
const Shape kInside{{{4, 4}, {6, 5}}, "LINESTRING(4 4,6 5)"};
const Shape kFar{{{-7.5, 20}, {-2, 31}, {-30, 25}}, "LINESTRING(-7.5 20,-2 31,-30 25)"};

TEST_F(GeosPeer, DistanceAndPointEqualGeosOnWkt) {
  // Pairs come in both orders because the nearest point is taken on the first shape. kInside lies
  // in the hole of kHoled at distance 1, where a filled polygon would give 0.
  const std::pair<Shape, Shape> pairs[] = {{kSquare, kZigzag}, {kZigzag, kSquare}, {kHoled, kInside},
                                           {kInside, kHoled},  {kFar, kZigzag},   {kSquare, kInside}};
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(std::string(a.wkt) + " / " + b.wkt);
    const auto ea = Line(a.pts);
    const auto eb = Line(b.pts);
    DPoint2d p;
    const double ours = GEOSElementDistance(ea.get(), eb.get(), &p, 0);

    GEOSGeometry* ga = Read(a.wkt);
    GEOSGeometry* gb = Read(b.wkt);
    ASSERT_TRUE(ga && gb);
    double theirs = -1;
    ASSERT_TRUE(GEOSDistance_r(h, ga, gb, &theirs));
    GEOSCoordSequence* near = GEOSNearestPoints_r(h, ga, gb);
    ASSERT_NE(near, nullptr);
    double x = 0, y = 0;
    // Index 0 is the nearest point on the first geometry, the one p is compared with.
    GEOSCoordSeq_getX_r(h, near, 0, &x);
    GEOSCoordSeq_getY_r(h, near, 0, &y);
    // Exact equality without tolerance: distance and point must agree to the last bit.
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    GEOSCoordSeq_destroy_r(h, near);
    GEOSGeom_destroy_r(h, ga);
    GEOSGeom_destroy_r(h, gb);
  }
}

TEST_F(GeosPeer, PolygonsEqualTheirRings) {
  for (const Shape& s : {kSquare, kHoled}) {
    SCOPED_TRACE(s.wkt);
    const auto e = Line(s.pts);
    const TGEOSGeom ours(e.get());
    ASSERT_NE(ours.Geometry(), nullptr);
    GEOSGeometry* theirs = Read(s.wkt);
    // Compares the shapes topologically, so start vertex and ring direction do not matter. The
    // answer is checked against 1 because GEOS reports an error as 2, which would also read as
    // true.
    EXPECT_EQ(GEOSEquals_r(h, ours.Geometry(), theirs), 1);
    GEOSGeom_destroy_r(h, theirs);
  }
}

}  // namespace
