// Line elements as GEOS geometries and the distance between elements.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tools/core/geosgeom.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"

namespace {

// Builds an element from the vertices in order; an empty list gives an element without vertices,
// which the failure cases rely on.
std::unique_ptr<TMBLineElement> Line(const std::vector<DPoint2d>& pts) {
  auto e = std::make_unique<TMBLineElement>();
  for (const DPoint2d& p : pts) e->add(p);
  return e;
}

// A ring ends where a vertex repeats the ring's first one. In the two-ring case the fifth vertex
// returns to {0, 0} and closes the shell, then {2, 2} to {2, 2} forms the hole. {0, 0}, {4, 0},
// {0, 0} also closes but has too few points for a polygon, so it stays a line string.
TEST(TGEOSGeom, RingsMakePolygonsElseLineStrings) {
  struct Case {
    const char* what;
    std::vector<DPoint2d> pts;
    int type;  // GEOS type id, -1: no geometry
    int holes;
  } const cases[] = {
      {"closed five", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, GEOS_POLYGON, 0},
      {"closed three is too short", {{0, 0}, {4, 0}, {0, 0}}, GEOS_LINESTRING, 0},
      {"open", {{0, 0}, {4, 0}, {4, 4}}, GEOS_LINESTRING, 0},
      {"two rings: shell and hole",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 2}},
       GEOS_POLYGON, 1},
      {"vertices after the last ring are ignored", {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {9, 9}, {8, 8}}, GEOS_POLYGON, 0},
      {"no vertices", {}, -1, 0},
  };
  GEOSContextHandle_t h = GeosContext();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto e = Line(c.pts);
    const TGEOSGeom g(e.get());
    if (c.type < 0) {
      EXPECT_EQ(g.Geometry(), nullptr);
      continue;
    }
    ASSERT_NE(g.Geometry(), nullptr);
    EXPECT_EQ(GEOSGeomTypeId_r(h, g.Geometry()), c.type);
    // Only a polygon has interior rings to count.
    if (c.type == GEOS_POLYGON) {
      EXPECT_EQ(GEOSGetNumInteriorRings_r(h, g.Geometry()), c.holes);
    }
  }
}

TEST(TGEOSGeom, UserDataIsThePositionElseTheElement) {
  auto e = Line({{0, 0}, {1, 1}});
  {
    const TGEOSGeom g(e.get());
    EXPECT_EQ(GEOSGeom_getUserData_r(GeosContext(), g.Geometry()), static_cast<void*>(e.get()));
  }
  // With a file position set, the user data pointer carries the number itself and must not be
  // dereferenced.
  e->fpos = 4711;
  const TGEOSGeom g(e.get());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(GEOSGeom_getUserData_r(GeosContext(), g.Geometry())), 4711u);
}

TEST(GEOSElementDistance, TouchingApartAndFailed) {
  const auto a = Line({{0, 0}, {10, 0}});
  const auto touching = Line({{5, 0}, {5, 5}});
  const auto apart = Line({{3, 4}, {3, 9}});
  // The second line starts at {5, 0}, on the first one, so the distance is exactly 0.
  EXPECT_EQ(GEOSElementDistance(a.get(), touching.get()), 0.0);
  DPoint2d p;
  // The nearest end {3, 4} lies straight above {3, 0}, which gives 4 and that foot point.
  EXPECT_DOUBLE_EQ(GEOSElementDistance(a.get(), apart.get(), &p, 0), 4.0);
  EXPECT_EQ(p, DPoint2d(3, 0));  // on the first element

  TMBTextElement text;
  const auto empty = Line({});
  // A failure is reported as the largest float value, not as a negative number or 0, so it cannot
  // be mistaken for touching.
  EXPECT_EQ(GEOSElementDistance(a.get(), &text), 3.4028234663852886e38);
  EXPECT_EQ(GEOSElementDistance(empty.get(), a.get()), kNoDistance);
  EXPECT_EQ(GEOSElementDistance(nullptr, a.get()), kNoDistance);
}

// Finishing ends the context; the next use makes a new one.
TEST(GEOSElementDistance, WorksAgainAfterFinish) {
  const auto a = Line({{0, 0}, {10, 0}});
  const auto b = Line({{0, 2}, {10, 2}});
  EXPECT_DOUBLE_EQ(GEOSElementDistance(a.get(), b.get()), 2.0);
  // Finishing twice checks that a second call is harmless when no context is open.
  FinishGEOS();
  FinishGEOS();
  EXPECT_DOUBLE_EQ(GEOSElementDistance(a.get(), b.get()), 2.0);
}

}  // namespace
