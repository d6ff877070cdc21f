// The polygon finder against GEOS: on generated parcel grids (with islands and dangles) its faces,
// labels and areas equal GEOSPolygonize of the same line work and GEOSArea, both when the whole
// drawing is assembled and for searches at a point.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <memory>

#include "vqad/exports/line_work.h"
#include "vqad/exports/vqad_znajdz_polygon.h"
#include "parcel_grid.h"
#include "vqad/state/global.h"

namespace {

// Builds a parcel grid in f and takes the faces that GEOS makes of its lines as the expected
// result. PeerFaces and PeerLabels read the drawing on their own, without the finder, and Inside
// then gives a point in each face with which the finder is asked. One finder object assembles the
// whole drawing once, while a second is cleared and started again for each sampled point. The GEOS
// calls share the handle kept here, which has to outlive the geometries made with it.
struct Geos {
  Geos() : h(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(h); }
  GEOSContextHandle_t h;
};

// Carries the handle along, because GEOSGeom_destroy_r needs the context as well as the geometry.
struct Del {
  GEOSContextHandle_t h;
  void operator()(GEOSGeometry* g) const {
    if (g) GEOSGeom_destroy_r(h, g);
  }
};
using G = std::unique_ptr<GEOSGeometry, Del>;

class PeerFinder : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { VQadGlobal().SetF(&f); }
  void TearDown() override { VQadGlobal().SetF(nullptr); }

  G own(GEOSGeometry* g) const { return G(g, Del{geos.h}); }

  GEOSCoordSequence* Seq(const DPoint2dVector& pts) const {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos.h, static_cast<unsigned>(pts.size()), 2);
    for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(geos.h, s, i, pts[i].x, pts[i].y);
    return s;
  }

  // A polygon from rings each closing on its start: outline, then holes.
  G Polygon(const DPoint2dVector& all) const {
    std::vector<DPoint2dVector> rings;
    DPoint2dVector cur;
    for (const auto& p : all) {
      cur.push_back(p);
      // A single point equals itself, and a closed ring needs at least four points, so the size is
      // checked before the ends are compared.
      if (cur.size() > 3 && cur.front() == cur.back()) {
        rings.push_back(cur);
        cur.clear();
      }
    }
    std::vector<GEOSGeometry*> holes;
    for (std::size_t i = 1; i < rings.size(); ++i) holes.push_back(GEOSGeom_createLinearRing_r(geos.h, Seq(rings[i])));
    return own(GEOSGeom_createPolygon_r(geos.h, GEOSGeom_createLinearRing_r(geos.h, Seq(rings[0])), holes.data(),
                                        static_cast<unsigned>(holes.size())));
  }

  // The peer's faces: every type-1001 line of the drawing, unioned (noded) and polygonized.
  G PeerFaces() const {
    std::vector<GEOSGeometry*> lines;
    // Positions start at 1, and ElementCount() is the end of the range, not its last position.
    for (filefposTYP p = 1; p < f.ElementCount(); ++p) {
      const TMBElement* el = f.getElement(p);
      std::vector<DPoint2dVector> parts;
      if (!el || el->obiekt_typid != 1001 || !vqad::LineWork(*el, parts)) continue;
      for (const auto& part : parts) lines.push_back(GEOSGeom_createLineString_r(geos.h, Seq(part)));
    }
    G coll = own(GEOSGeom_createCollection_r(geos.h, GEOS_MULTILINESTRING, lines.data(),
                                             static_cast<unsigned>(lines.size())));
    // The union splits lines where they meet. A dangle starts in the middle of a cell's left edge,
    // and polygonizing joins lines only at their ends.
    G noded = own(GEOSUnaryUnion_r(geos.h, coll.get()));
    const GEOSGeometry* in[] = {noded.get()};
    return own(GEOSPolygonize_r(geos.h, in, 1));
  }

  // Texts of type 1006 by the face holding their point (an STR tree of the faces finds them).
  std::vector<std::vector<std::string>> PeerLabels(const GEOSGeometry* faces) const {
    const int count = GEOSGetNumGeometries_r(geos.h, faces);
    std::vector<std::vector<std::string>> out(static_cast<std::size_t>(count));
    // Sized in advance because the tree keeps pointers to these entries; growing the vector later
    // could move them.
    std::vector<int> ids(static_cast<std::size_t>(count));
    GEOSSTRtree* tree = GEOSSTRtree_create_r(geos.h, 10);
    for (int i = 0; i < count; ++i) {
      ids[static_cast<std::size_t>(i)] = i;
      GEOSSTRtree_insert_r(geos.h, tree, GEOSGetGeometryN_r(geos.h, faces, i), &ids[static_cast<std::size_t>(i)]);
    }
    for (filefposTYP p = 1; p < f.ElementCount(); ++p) {
      const auto* t = dynamic_cast<const TMBTextElement*>(f.getElement(p));
      if (!t || t->obiekt_typid != 1006) continue;
      G pt = own(GEOSGeom_createPointFromXY_r(geos.h, t->snapPoint().x, t->snapPoint().y));
      std::vector<int> hits;
      GEOSSTRtree_query_r(geos.h, tree, pt.get(),
                          [](void* item, void* data) { static_cast<std::vector<int>*>(data)->push_back(*static_cast<int*>(item)); },
                          &hits);
      // The tree matches bounding boxes only. An island's text also lies in the box of the cell
      // around it, so GEOSContains has to rule that cell out, where the point falls in the hole.
      for (int i : hits)
        if (GEOSContains_r(geos.h, GEOSGetGeometryN_r(geos.h, faces, i), pt.get()) == 1)
          out[static_cast<std::size_t>(i)].push_back(t->text);
    }
    GEOSSTRtree_destroy_r(geos.h, tree);
    return out;
  }

  DPoint2d Inside(const GEOSGeometry* face) const {
    // This point is sure to lie on the face, which a centroid is not when the face has a hole.
    G p = own(GEOSPointOnSurface_r(geos.h, face));
    double x = 0, y = 0;
    GEOSGeomGetX_r(geos.h, p.get(), &x);
    GEOSGeomGetY_r(geos.h, p.get(), &y);
    return {x, y};
  }

  double Area(const GEOSGeometry* g) const {
    double a = 0;
    GEOSArea_r(geos.h, g, &a);
    return a;
  }

  // The G objects in a test body are locals, freed before the fixture and its context are
  // destroyed.
  Geos geos;
  TMBFile f;
};

TEST_P(PeerFinder, FacesLabelsAndAreasEqualGeosPolygonize) {
  const int n = GetParam();
  const double s = 10.0;
  parcelgrid::Make(f, n, s, true, true);
  G faces = PeerFaces();
  const int count = GEOSGetNumGeometries_r(geos.h, faces.get());

  TVQadZnajdzPolygon whole;
  whole.LadujObiekty(1001);
  ASSERT_EQ(whole.ZlozObszary(), count);
  whole.LadujOpisy(1006, true);

  const std::vector<std::vector<std::string>> peerLabels = PeerLabels(faces.get());
  TVQadZnajdzPolygon at;
  // For n = 100 there are 10000 cells and 1429 islands, so 11429 faces and a step of 76, about 150
  // searches. For n = 2 the quotient is 0 and the maximum makes it 1, so each face is searched.
  const int step = std::max(1, count / 150);  // searches at a point: a sample of the faces
  for (int i = 0; i < count; ++i) {
    const GEOSGeometry* face = GEOSGetGeometryN_r(geos.h, faces.get(), i);
    const DPoint2d p = Inside(face);
    const std::vector<std::string>& labels = peerLabels[static_cast<std::size_t>(i)];

    const TVQTopoObszar* o = whole.DajObszar(whole.ZnajdzObszar(p));
    ASSERT_NE(o, nullptr) << i;
    // The tolerance scales with the face's area.
    EXPECT_NEAR(o->area, Area(face), 1e-9 * Area(face));
    DPoint2dVector pts;
    o->polygon.calosc(pts);
    G ours = Polygon(pts);
    EXPECT_EQ(GEOSEquals_r(geos.h, ours.get(), face), 1) << i;
    EXPECT_EQ(o->labels, static_cast<int>(labels.size())) << i;
    if (labels.size() == 1) {
      EXPECT_EQ(o->opis.text, labels[0]);
    }

    if (i % step != 0) continue;
    at.clear();
    at.createskaner(true);
    at.punkt = p;
    // The search reports success exactly when the face holds one label, but the outline and area
    // it found are checked in either case.
    ASSERT_EQ(at.ZnajdzPoligonZNumerem4Warstwa(1001), labels.size() == 1) << i << " " << at.Komunikat();
    G found = Polygon(at.Wynik().points);
    EXPECT_EQ(GEOSEquals_r(geos.h, found.get(), face), 1) << i;
    EXPECT_NEAR(at.Wynik().area, Area(face), 1e-9 * Area(face));
    if (labels.size() == 1) {
      EXPECT_EQ(at.Wynik().opisText, labels[0]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, PeerFinder, ::testing::Values(2, 100));

}  // namespace
