// numerix polygon functions and the topology assembler checked against GEOS itself.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "numerix/numerix.h"
#include "numerix/topo.h"

namespace {

// GEOS as the oracle: geometries from WKT, answers computed directly.
class Oracle {
 public:
  // h_ is declared before reader_, so the context exists by the time the reader is created from
  // it.
  Oracle() : h_(GEOS_init_r()), reader_(GEOSWKTReader_create_r(h_)) {}
  // The reader goes first because it belongs to the context that GEOS_finish_r closes. Geometries
  // hold a copy of the same handle, so they must be gone before the Oracle is; the tests get this
  // by declaring the Oracle ahead of them.
  ~Oracle() {
    GEOSWKTReader_destroy_r(h_, reader_);
    GEOS_finish_r(h_);
  }
  // The deleter carries the context because the reentrant destroy call needs it. unique_ptr skips
  // the deleter for a null pointer.
  struct Del {
    GEOSContextHandle_t h;
    void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(h, g); }
  };
  using G = std::unique_ptr<GEOSGeometry, Del>;

  // WKT that GEOS cannot parse gives a null G, which is why tests that build text from computed
  // rings assert on the result before using it.
  G Read(const std::string& wkt) { return G(GEOSWKTReader_read_r(h_, reader_, wkt.c_str()), Del{h_}); }
  // Takes ownership of a geometry returned by a GEOS operation. Pointers borrowed from another
  // geometry must not be passed here, or they would be freed twice.
  G Own(GEOSGeometry* g) { return G(g, Del{h_}); }
  GEOSContextHandle_t h() const { return h_; }
  double Area(const GEOSGeometry* g) {
    double a = 0;
    GEOSArea_r(h_, g, &a);
    return a;
  }

 private:
  GEOSContextHandle_t h_;
  GEOSWKTReader* reader_;
};

// Writes an open ring and adds the closing point itself: Rect(0, 0, 1, 1) becomes (0 0,1 0,1 1,0
// 1,0 0). The input must not be empty, since front() is read. Seventeen significant digits let a
// double survive the trip through text unchanged.
std::string Ring(const DPoint2dVector& p) {
  std::ostringstream s;
  s.precision(17);
  s << "(";
  for (const auto& q : p) s << q.x << " " << q.y << ",";
  s << p.front().x << " " << p.front().y << ")";
  return s.str();
}

// Makes a polygon without holes from an open ring. Callers holding a closed ring drop its last
// point first, as Ring repeats the start.
std::string Polygon(const DPoint2dVector& p) { return "POLYGON(" + Ring(p) + ")"; }

// Unlike Ring, the points are written as they stand, with no closing point added.
std::string Line(const DPoint2dVector& p) {
  std::ostringstream s;
  s.precision(17);
  s << "LINESTRING(";
  for (std::size_t i = 0; i < p.size(); ++i) s << (i ? "," : "") << p[i].x << " " << p[i].y;
  s << ")";
  return s.str();
}

// With x1 < x2 and y1 < y2 the corners run counter-clockwise from the lower left. The start is not
// repeated, so callers that need a closed line add it themselves.
DPoint2dVector Rect(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}; }

// Area of rings closing on their start: shells counter-clockwise, holes clockwise.
double RingsArea(const DPoint2dVector& r) {
  // The flat point list is split into its rings and their signed areas are added, so a clockwise
  // hole subtracts: a 10 x 10 shell with a 6 x 6 hole gives 100 - 36 = 64.
  std::vector<DPoint2dVector> rings;
  dpmPodzielPoligon(r, rings);
  double a = 0;
  for (const auto& ring : rings) a += dpmArea(ring, 1);
  return a;
}

TEST(NumerixPeerPolInPol, WithinAsGeosSaysProperExcludesEqual) {
  const DPoint2dVector big = Rect(0, 0, 10, 10);
  DPoint2dVector bigTurned{{10, 10}, {10, 0}, {0, 0}, {0, 10}};  // other start, clockwise
  struct Case {
    const char* name;
    DPoint2dVector a;
    // touch picks the GEOS predicate to compare with, proper rules out an equal polygon, and
    // expected is the answer worked out by hand.
    bool touch, proper, expected;
  } cases[] = {
      {"inside", Rect(2, 2, 4, 4), false, true, true},
      {"touches the boundary from inside", Rect(0, 0, 4, 4), false, true, true},
      {"equal, proper", big, false, true, false},
      {"equal turned, proper", bigTurned, false, true, false},
      {"equal, not proper", big, false, false, true},
      {"overlapping", Rect(5, 5, 15, 15), false, false, false},
      {"disjoint", Rect(20, 20, 30, 30), true, false, false},
      {"holds the other", Rect(-1, -1, 11, 11), false, false, false},
      {"covered, touch", Rect(1, 1, 9, 9), true, false, true},
  };
  Oracle o;
  auto gb = o.Read(Polygon(big));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ga = o.Read(Polygon(c.a));
    // GEOS predicates return 1 for true, 0 for false and 2 for an exception, so comparing with 1
    // keeps an exception from being read as true.
    bool oracle = c.touch ? GEOSCoveredBy_r(o.h(), ga.get(), gb.get()) == 1 : GEOSWithin_r(o.h(), ga.get(), gb.get()) == 1;
    // GEOS counts a polygon as within its equal, so the proper rule is added here. GEOSEquals_r
    // compares the point sets, hence bigTurned, with another start and direction, still equals
    // big.
    if (c.proper && GEOSEquals_r(o.h(), ga.get(), gb.get()) == 1) oracle = false;
    const bool ours = dpmPolInPol(c.a.data(), c.a.count(), big.data(), big.count(), c.touch, c.proper);
    EXPECT_EQ(ours, oracle);
    // The fixed answer is checked besides the oracle, so a mistake in how the oracle's predicate
    // is chosen also shows up.
    EXPECT_EQ(ours, c.expected);
  }
  // Two points bound no area, so the answer must be false although both lie in big.
  const DPoint2d two[] = {{0, 0}, {1, 1}};
  EXPECT_FALSE(dpmPolInPol(two, 2, big.data(), big.count(), false, false));
}

TEST(NumerixPeerLineStrings, CrossingsAsGeosFindsThemOrderedAlongTheFirst) {
  struct Case {
    const char* name;
    DPoint2dVector a, b;
    // For the zigzag the crossings are at x = 2, 4 and 6, halfway along each segment of b. A
    // shared stretch counts as two points, not as one.
    int expected;
  } cases[] = {
      {"zigzag", {{0, 0}, {10, 0}}, {{1, -1}, {3, 1}, {5, -1}, {7, 1}}, 3},
      {"reversed first", {{10, 0}, {0, 0}}, {{1, -1}, {3, 1}, {5, -1}, {7, 1}}, 3},
      {"shared stretch", {{0, 0}, {10, 0}}, {{2, 0}, {6, 0}, {6, 5}}, 2},
      {"end touch", {{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, 1},
      {"disjoint", {{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, 0},
  };
  Oracle o;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DPoint2dVector pts;
    // A last argument of 0 sets no limit on the number of points; the call with 2 further down
    // stops after two.
    const int n = dpmTwoLineStringIntersect(c.a.data(), c.a.count(), c.b.data(), c.b.count(), &pts, 0);
    EXPECT_EQ(n, c.expected);
    ASSERT_EQ(pts.count(), n);
    auto la = o.Read(Line(c.a));
    auto lb = o.Read(Line(c.b));
    EXPECT_EQ(n > 0, GEOSIntersects_r(o.h(), la.get(), lb.get()) == 1);
    // For the disjoint case this is an empty geometry, but the loop below then has no points to
    // measure against it.
    auto x = o.Own(GEOSIntersection_r(o.h(), la.get(), lb.get()));
    // Distances along a line start at 0, so -1 lets a first point at the very start of a pass.
    double prev = -1;
    for (const auto& p : pts) {
      // Each point lies on the GEOS intersection, and they come in order along a.
      auto gp = o.Read("POINT(" + std::to_string(p.x) + " " + std::to_string(p.y) + ")");
      // Starts above the bound, so a distance call that writes nothing fails the check.
      double d = 1;
      GEOSDistance_r(o.h(), gp.get(), x.get(), &d);
      EXPECT_LT(d, 1e-9);
      // The projection measures from the start of a, not by x. With a reversed, the crossings must
      // come as x = 6, 4, 2, at distances 4, 6 and 8. The strict comparison also rejects a point
      // reported twice.
      const double along = GEOSProject_r(o.h(), la.get(), gp.get());
      EXPECT_GT(along, prev);
      prev = along;
    }
  }
  const DPoint2dVector a{{0, 0}, {10, 0}}, b{{1, -1}, {3, 1}, {5, -1}, {7, 1}};
  DPoint2dVector first;
  // The limit must keep the first crossings along a, x = 2 and 4, and leave out x = 6.
  EXPECT_EQ(dpmTwoLineStringIntersect(a.data(), 2, b.data(), 4, &first, 2), 2);
  EXPECT_NEAR(first[0].x, 2, 1e-12);
  EXPECT_NEAR(first[1].x, 4, 1e-12);
  // A single point forms no segment, so nothing can cross it; the output pointer may be null in
  // this call.
  EXPECT_EQ(dpmTwoLineStringIntersect(a.data(), 1, b.data(), 4, nullptr, 0), 0);
}

TEST(NumerixPeerBoolean, AreasEqualTheGeosOperation) {
  struct Case {
    const char* name;
    DPoint2dVector A, B;
    // The index is the op code passed below. In the hole case the difference is a shell and a
    // hole, 100 - 9 = 91 in two rings; in the split case the two rings are separate shells.
    // Disjoint squares have no common ring and keep both in the union.
    int rings[3];  // expected ring count for difference, intersection, union
  } cases[] = {
      {"overlap", Rect(0, 0, 10, 10), Rect(5, 5, 15, 15), {1, 1, 1}},
      {"hole", Rect(0, 0, 10, 10), Rect(3, 3, 6, 6), {2, 1, 1}},
      {"split in two", Rect(0, 0, 10, 10), Rect(4, -1, 6, 11), {2, 1, 1}},
      {"disjoint", Rect(0, 0, 1, 1), Rect(5, 5, 6, 6), {1, 0, 2}},
      {"clockwise input", {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, Rect(2, 2, 3, 3), {2, 1, 1}},
  };
  Oracle o;
  for (const auto& c : cases) {
    auto ga = o.Read(Polygon(c.A));
    auto gb = o.Read(Polygon(c.B));
    for (int op = 0; op < 3; ++op) {
      SCOPED_TRACE(std::string(c.name) + " op " + std::to_string(op));
      DPoint2dVector R;
      // Seeded with text so that the check for an empty string proves a successful call clears it.
      std::string err = "unset";
      ASSERT_TRUE(PolygonBooleanPCRetTriangels(c.A, c.B, R, op, &err)) << err;
      EXPECT_EQ(err, "");
      auto expected = o.Own(op == 0   ? GEOSDifference_r(o.h(), ga.get(), gb.get())
                            : op == 1 ? GEOSIntersection_r(o.h(), ga.get(), gb.get())
                                      : GEOSUnion_r(o.h(), ga.get(), gb.get()));
      // Signed ring areas make this a check of orientation too: a hole returned counter-clockwise
      // would be added rather than subtracted.
      EXPECT_NEAR(RingsArea(R), o.Area(expected.get()), 1e-9);
      std::vector<DPoint2dVector> rings;
      EXPECT_EQ(dpmPodzielPoligon(R, rings), c.rings[op]);
      for (const auto& r : rings) EXPECT_TRUE(r.closed());
      // The intersection of disjoint squares has no rings, so there is no first one to look at.
      if (!rings.empty()) {
        EXPECT_GT(dpmArea(rings[0], 1), 0);  // a shell first
      }
    }
  }
}

TEST(NumerixPeerBoolean, RingListsInAndBadInput) {
  // A with a hole given as a second ring: the hole counts (even-odd).
  DPoint2dVector A = Rect(0, 0, 10, 10);
  // Coming back to the starting point ends a ring in the flat list. Without this point the
  // splitter could not tell where the outline stops and the hole begins.
  A.add(0, 0);
  for (const auto& p : Rect(2, 2, 8, 8)) A.add(p);
  A.add(2, 2);
  DPoint2dVector R;
  ASSERT_TRUE(PolygonBooleanPCRetTriangels(A, Rect(0, 0, 5, 10), R, 1));
  // The left half of A is 5 x 10 = 50. The hole spans x from 2 to 8, of which 2 to 5 falls in that
  // half, taking away 3 x 6 = 18.
  EXPECT_NEAR(RingsArea(R), 50 - 18, 1e-9);

  // A self-crossing outline is mended the way GEOS mends it.
  const DPoint2dVector bowtie{{0, 0}, {4, 4}, {4, 0}, {0, 4}};
  Oracle o;
  // The temporary from Read lives to the end of the full expression, long enough for GEOS to build
  // its own result. The bowtie crosses itself at (2, 2) and is mended into two triangles of 4
  // each, 8 in all, where a plain signed area would cancel to 0.
  auto valid = o.Own(GEOSMakeValid_r(o.h(), o.Read(Polygon(bowtie)).get()));
  // The second polygon lies far away, so the difference is just the mended first one.
  ASSERT_TRUE(PolygonBooleanPCRetTriangels(bowtie, Rect(100, 100, 101, 101), R, 0));
  EXPECT_NEAR(RingsArea(R), o.Area(valid.get()), 1e-9);

  std::string err;
  // Op codes run from 0 to 2; 3 must be refused with a message.
  EXPECT_FALSE(PolygonBooleanPCRetTriangels(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), R, 3, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(PolygonBooleanPCRetTriangels({{0, 0}, {1, 1}}, Rect(0, 0, 1, 1), R, 0, &err));
  EXPECT_FALSE(err.empty());
  // R held the bowtie result before the two refused calls, so it must have been emptied and not
  // left with stale rings.
  EXPECT_TRUE(R.empty());
}

// Parcels: a 2 x 2 grid whose inner lines cross without a vertex (the assembler nodes them).
void Grid(TVQTopoSkladacz& t) {
  DPoint2dVector outer = Rect(0, 0, 20, 20);
  outer.add(0, 0);
  t.DodajLinie(1, outer);
  t.DodajLinie(2, {{10, -5}, {10, 25}});  // overshoots: dangles are dropped
  t.DodajLinie(3, {{0, 10}, {20, 10}});
}

TEST(NumerixPeerTopo, AreasAsGeosPolygonizes) {
  TVQTopoSkladacz t;
  Grid(t);
  ASSERT_EQ(t.ZlozObszary(), 4);
  Oracle o;
  // The same line work as Grid, written as WKT; a change to one has to be made in the other.
  auto lines = o.Read("MULTILINESTRING((0 0,20 0,20 20,0 20,0 0),(10 -5,10 25),(0 10,20 10))");
  // GEOSPolygonize_r expects lines that meet at nodes, so the union first splits them where they
  // cross. The overshooting ends at y = -5 and y = 25 then bound no face.
  auto noded = o.Own(GEOSUnaryUnion_r(o.h(), lines.get()));
  const GEOSGeometry* in[] = {noded.get()};
  auto faces = o.Own(GEOSPolygonize_r(o.h(), in, 1));
  ASSERT_EQ(GEOSGetNumGeometries_r(o.h(), faces.get()), 4);
  double total = 0;
  for (const auto& a : t.Obszary()) {
    EXPECT_NEAR(a.area, 100, 1e-9);
    DPoint2dVector pts;
    // The return value is a status: 0 when the area is found, 1 for an unknown id such as 99
    // below.
    ASSERT_EQ(t.DajPktObszaruId(a.id, pts), 0);
    EXPECT_TRUE(pts.closed());
    EXPECT_NEAR(dpmArea(pts, 0), 100, 1e-9);
    total += a.area;
  }
  EXPECT_NEAR(total, o.Area(faces.get()), 1e-9);
  DPoint2dVector none;
  EXPECT_EQ(t.DajPktObszaruId(99, none), 1);
  // 0 stands for no area here.
  EXPECT_EQ(t.ZnajdzObszar(DPoint2d(50, 50)), 0);
  const int id = t.ZnajdzObszar(DPoint2d(15, 5));
  ASSERT_NE(id, 0);
  // This parcel's ring has four corners and a repeated start, so its first four points already
  // give the full range.
  EXPECT_TRUE(MBRange::Of(t.DajObszar(id)->polygon.rings[0].data(), 4).cmpPktIn(15, 5));
}

TEST(NumerixPeerTopo, IslandIsItsOwnArea) {
  TVQTopoSkladacz t;
  DPoint2dVector outer = Rect(0, 0, 10, 10), island = Rect(4, 4, 6, 6);
  outer.add(0, 0);
  island.add(4, 4);
  t.DodajLinie(1, outer);
  t.DodajLinie(2, island);
  ASSERT_EQ(t.ZlozObszary(), 2);
  // (1, 1) lies between the outlines and (5, 5) in the island. The island is a hole in the parcel,
  // 100 - 4 = 96, and also an area with its own id.
  const int ring = t.ZnajdzObszar(DPoint2d(1, 1));
  const int inner = t.ZnajdzObszar(DPoint2d(5, 5));
  ASSERT_NE(ring, inner);
  EXPECT_NEAR(t.DajObszar(ring)->area, 96, 1e-9);
  EXPECT_EQ(t.DajObszar(ring)->polygon.rings.size(), 2u);
  DPoint2dVector pts;
  // The outline and the hole come back in one flat list, which RingsArea splits again.
  t.DajPktObszaruId(ring, pts);
  EXPECT_NEAR(RingsArea(pts), 96, 1e-9);
  EXPECT_NEAR(t.DajObszar(ring)->polygon.Area(), 96, 1e-9);
}

TEST(NumerixPeerTopo, LabelsAndSettlementAgainstContours) {
  TVQTopoSkladacz parcels;
  Grid(parcels);
  parcels.DodajOpis(1, DPoint2d(5, 5), "1");
  parcels.DodajOpis(2, DPoint2d(15, 5), "2");
  parcels.DodajOpis(3, DPoint2d(5, 15), "3");
  parcels.DodajOpis(4, DPoint2d(15, 15), "4a");
  parcels.DodajOpis(5, DPoint2d(16, 16), "4b");   // a second label: an error
  parcels.DodajOpis(6, DPoint2d(30, 30), "out");  // outside every parcel
  ASSERT_EQ(parcels.ZlozObszary(), 4);
  // The parcel with two labels gives the 1; the label outside the grid does not raise the count.
  EXPECT_EQ(parcels.PrzypiszOpisy(), 1);
  const TVQTopoObszar* twice = parcels.DajObszar(parcels.ZnajdzObszar(DPoint2d(15, 15)));
  EXPECT_EQ(twice->labels, 2);
  EXPECT_EQ(twice->flags, TVQTopoObszar::kLabelError);
  EXPECT_EQ(parcels.DajObszar(parcels.ZnajdzObszar(DPoint2d(5, 5)))->opis.text, "1");
  EXPECT_EQ(parcels.Komunikaty().size(), 2u);

  // Contours: a strip x < 5 over the whole grid, the rest; the strip's lower part has no label.
  TVQTopoSkladacz contours;
  DPoint2dVector outer = Rect(0, 0, 20, 20);
  outer.add(0, 0);
  contours.DodajLinie(1, outer);
  // The ends fall inside edges of the outline, where it has no vertex. The three areas are the
  // lower strip 5 x 8 = 40, the upper strip 5 x 12 = 60 and the rest 15 x 20 = 300.
  contours.DodajLinie(2, {{5, 0}, {5, 20}});
  contours.DodajLinie(3, {{0, 8}, {5, 8}});
  contours.DodajOpis(1, DPoint2d(2, 15), "LzIV");
  contours.DodajOpis(2, DPoint2d(12, 12), "RIIIa");
  ASSERT_EQ(contours.ZlozObszary(), 3);
  EXPECT_EQ(contours.PrzypiszOpisy(), 1);

  std::vector<TVQTopoRozliczenie> wyniki;
  // Two parcels are in error, the one with two labels and the one over the unlabelled strip. They
  // still get an entry, so there are four results.
  EXPECT_EQ(parcels.RozliczPoligony(wyniki, contours, true), 2);
  ASSERT_EQ(wyniki.size(), 4u);
  Oracle o;
  for (const auto& w : wyniki) {
    SCOPED_TRACE(w.opis.text);
    const DPoint2d c = dpmRangeCenter(w.polygon);
    if (w.opis.text == "4a") {
      EXPECT_TRUE(w.IsBlad());  // two labels
      EXPECT_TRUE(w.kontury.empty());
      continue;
    }
    if (c.x < 10 && c.y < 10) {
      // Parcel 1 meets the unlabelled strip part: an error, that contour last.
      EXPECT_TRUE(w.IsBlad());
      ASSERT_FALSE(w.kontury.empty());
      EXPECT_FALSE(w.kontury.back().hasOpis);
      continue;
    }
    EXPECT_FALSE(w.IsBlad()) << w.bladTekst;
    // Clipped contour pieces fill the parcel, each piece as GEOS intersects them.
    auto gp = o.Read(Polygon(DPoint2dVector(w.polygon.begin(), w.polygon.end() - 1)));
    ASSERT_TRUE(gp);
    double sum = 0;
    for (const auto& k : w.kontury) {
      EXPECT_TRUE(k.hasOpis);
      DPoint2dVector whole;
      // k.polygon is already clipped, so the uncut contour is fetched by its id for GEOS to clip
      // independently.
      contours.DajPktObszaruId(k.obszarId, whole);
      auto gk = o.Read(Polygon(DPoint2dVector(whole.begin(), whole.end() - 1)));
      ASSERT_TRUE(gk);
      auto x = o.Own(GEOSIntersection_r(o.h(), gp.get(), gk.get()));
      EXPECT_NEAR(RingsArea(k.polygon), o.Area(x.get()), 1e-9);
      sum += RingsArea(k.polygon);
    }
    // Equal to the parcel's area, so the pieces leave no gap and do not overlap. The upper left
    // parcel gets 5 x 10 = 50 from the strip and 50 from the rest.
    EXPECT_NEAR(sum, 100, 1e-9);
  }

  // Without clipping the whole contours are listed.
  EXPECT_EQ(parcels.RozliczPoligony(wyniki, contours, false), 2);
  for (const auto& w : wyniki) {
    if (w.opis.text == "2") {
      ASSERT_EQ(w.kontury.size(), 1u);
      // The whole contour of 15 x 20, not the 100 that lies in parcel 2.
      EXPECT_NEAR(RingsArea(w.kontury[0].polygon), 300, 1e-9);
    }
  }
}

TEST(NumerixPeerTopo, ClippedPiecesAreTheGeosIntersection) {
  // One parcel against one contour: convex and not, turned, touching, sharing edges, apart.
  struct Case {
    const char* name;
    DPoint2dVector parcel, contour;
    int pieces;
  };
  // The diamond covers 12 x 12 / 2 = 72. Each of its four tips sticks out of the square by a
  // triangle of area 1, so the common octagon is 68.
  const DPoint2dVector diamond{{5, -1}, {11, 5}, {5, 11}, {-1, 5}};
  const DPoint2dVector hexagon{{2, 0}, {8, 0.5}, {11, 5}, {8, 9.5}, {2, 10}, {-1, 5}};
  // A concave outline: of the 6 x 6 square, the 4 x 4 corner in the notch is lost, leaving 36 - 16
  // = 20.
  const DPoint2dVector ell{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  const Case cases[] = {
      {"square by a turned square", Rect(0, 0, 10, 10), diamond, 1},
      {"hexagon by a strip", hexagon, Rect(3, -5, 6.5, 20), 1},
      {"triangle by a square", {{0, 0}, {10, 1}, {3, 9}}, Rect(2, 2, 12, 12), 1},
      {"square inside a contour", Rect(1, 1, 3, 3), Rect(0, 0, 10, 10), 1},
      {"contour inside a parcel", Rect(0, 0, 10, 10), Rect(4, 4, 6, 6), 1},
      {"shared edge and corner", Rect(0, 0, 10, 10), Rect(0, 0, 10, 4), 1},
      {"touching along an edge", Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), 0},
      {"square by an L", Rect(2, 2, 8, 8), ell, 1},
      {"L by a square", ell, Rect(2, 2, 8, 8), 1},
  };
  Oracle o;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVQTopoSkladacz parcels, contours;
    // Copies, because the assembler needs closed lines while Polygon takes the open rings of the
    // case.
    DPoint2dVector p = c.parcel, k = c.contour;
    p.add(p.front());
    k.add(k.front());
    parcels.DodajLinie(1, p);
    contours.DodajLinie(1, k);
    ASSERT_EQ(parcels.ZlozObszary(), 1);
    ASSERT_EQ(contours.ZlozObszary(), 1);
    auto gp = o.Read(Polygon(c.parcel));
    auto gk = o.Read(Polygon(c.contour));
    // Finds a label position inside the polygon. A centroid would not do in general, as it can
    // fall outside a concave outline, and the label would then miss its area.
    const auto inside = [&o](const GEOSGeometry* g) {
      auto pt = o.Own(GEOSPointOnSurface_r(o.h(), g));
      double x = 0, y = 0;
      GEOSGeomGetX_r(o.h(), pt.get(), &x);
      GEOSGeomGetY_r(o.h(), pt.get(), &y);
      return DPoint2d(x, y);
    };
    parcels.DodajOpis(1, inside(gp.get()), "p");
    contours.DodajOpis(1, inside(gk.get()), "k");
    EXPECT_EQ(parcels.PrzypiszOpisy(), 0);
    EXPECT_EQ(contours.PrzypiszOpisy(), 0);
    std::vector<TVQTopoRozliczenie> wyniki;
    // A parcel that no contour overlaps is not an error: the touching case also expects 0 here.
    EXPECT_EQ(parcels.RozliczPoligony(wyniki, contours, true), 0);
    ASSERT_EQ(wyniki.size(), 1u);
    ASSERT_EQ(static_cast<int>(wyniki[0].kontury.size()), c.pieces);
    // Squares that touch share just a line, which has no area, so there is no piece to compare.
    if (c.pieces == 0) continue;
    const DPoint2dVector& got = wyniki[0].kontury[0].polygon;
    auto x = o.Own(GEOSIntersection_r(o.h(), gp.get(), gk.get()));
    EXPECT_NEAR(RingsArea(got), o.Area(x.get()), 1e-9);
    // The same piece: nothing of either outside the other.
    std::vector<DPoint2dVector> rings;
    ASSERT_EQ(dpmPodzielPoligon(got, rings), 1);
    auto gg = o.Read(Polygon(DPoint2dVector(rings[0].begin(), rings[0].end() - 1)));
    ASSERT_TRUE(gg);
    // Equal areas could hide a piece that is shifted or shaped differently. The symmetric
    // difference has no area if both cover the same region, whatever their starting vertex.
    auto diff = o.Own(GEOSSymDifference_r(o.h(), gg.get(), x.get()));
    EXPECT_NEAR(o.Area(diff.get()), 0, 1e-9);
    EXPECT_GT(dpmArea(rings[0], 1), 0);  // counter-clockwise as GEOS's pieces are given
  }
}

TEST(NumerixPeerTopo, ClearAndEmpty) {
  TVQTopoSkladacz t;
  EXPECT_EQ(t.ZlozObszary(), 0);
  EXPECT_EQ(t.ZnajdzObszar(DPoint2d(0, 0)), 0);
  Grid(t);
  EXPECT_EQ(t.ZlozObszary(), 4);
  // Clearing must drop the lines as well as the areas, or the next assembly would find the four
  // parcels again.
  t.clearTopoSkladacz();
  EXPECT_TRUE(t.Obszary().empty());
  EXPECT_EQ(t.ZlozObszary(), 0);
  t.DodajLinie(1, {{0, 0}});  // too short: ignored
  EXPECT_EQ(t.ZlozObszary(), 0);
}

}  // namespace
