// Measured lengths, areas, faces, parts and escarpment ticks against GEOS.
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "tools/core/format_coord.h"
#include "numerix/numerix.h"
#include "measure_fixture.h"
#include "vqad/tests/parcel_grid.h"
#include "tools/drawing/skarpa_ticks.h"
#include "tools/measure/ulmaarea.h"

namespace drv = vqad::driver;

namespace {

// Owns one reentrant GEOS context and the geometries passed to Keep, so a test can use returned
// pointers until the object leaves scope and frees nothing itself.
class Geos {
public:
    Geos() : h_(GEOS_init_r()) {}
    // Geometries go first, because destroying them needs the context that the last call closes.
    ~Geos() {
        for (GEOSGeometry* g : owned_) GEOSGeom_destroy_r(h_, g);
        GEOS_finish_r(h_);
    }
    GEOSContextHandle_t h() const { return h_; }
    // The reader lives for this one call. Text that GEOS cannot parse gives null, which Keep
    // passes on without recording, so the caller can assert on it.
    GEOSGeometry* Wkt(const std::string& wkt) {
        GEOSWKTReader* r = GEOSWKTReader_create_r(h_);
        GEOSGeometry* g = GEOSWKTReader_read_r(h_, r, wkt.c_str());
        GEOSWKTReader_destroy_r(h_, r);
        return Keep(g);
    }
    GEOSGeometry* Keep(GEOSGeometry* g) {
        if (g) owned_.push_back(g);
        return g;
    }
    double Area(const GEOSGeometry* g) const {
        double a = 0;
        GEOSArea_r(h_, g, &a);
        return a;
    }
    double Length(const GEOSGeometry* g) const {
        double l = 0;
        GEOSLength_r(h_, g, &l);
        return l;
    }
    double Distance(const GEOSGeometry* a, const GEOSGeometry* b) const {
        double d = 0;
        GEOSDistance_r(h_, a, b, &d);
        return d;
    }

private:
    GEOSContextHandle_t h_;
    std::vector<GEOSGeometry*> owned_;
};

// Seventeen significant digits bring a double back unchanged, so GEOS measures the same
// coordinates as the tool. {0, 0}, {3, 4} gives "LINESTRING(0 0,3 4)"; the polygon tests rely on
// the prefix being exactly 11 characters long.
std::string LineWkt(const DPoint2dVector& pts) {
    std::ostringstream s;
    s.precision(17);
    s << "LINESTRING(";
    for (int i = 0; i < pts.count(); ++i) s << (i ? "," : "") << pts[i].x << " " << pts[i].y;
    s << ")";
    return s.str();
}

std::string PointWkt(const DPoint2d& p) {
    std::ostringstream s;
    s.precision(17);
    s << "POINT(" << p.x << " " << p.y << ")";
    return s.str();
}

using MeasurePeer = MeasureTest;

// The walk has segments of 5, 6 and about 6.149, so the total is near 17.149. Both sides go
// through the same formatter, which makes this a comparison of the displayed digits.
TEST_F(MeasurePeer, DistanceAreaAndPerimeterEqualGeos) {
    Geos g;
    const DPoint2dVector walk{{0, 0}, {3, 4}, {3, 10}, {-2.5, 7.25}};
    ASSERT_EQ(drv::keyIn("measure distance"), 0);
    for (const auto& p : walk) drv::dataPoint(p.x, p.y);
    EXPECT_EQ(Bar("pomiarOdlSumaTB"), FormatCoord(g.Length(g.Wkt(LineWkt(walk)))));

    const DPoint2dVector ring{{0, 0}, {7, 1}, {9, 6}, {4, 9}, {-1, 5}};
    ASSERT_EQ(drv::keyIn("measure area"), 0);
    for (const auto& p : ring) drv::dataPoint(p.x, p.y);
    // GEOS accepts only a ring whose last point repeats the first, while the tool is given the
    // five corners alone.
    DPoint2dVector closed = ring;
    closed.add(ring[0]);
    // Cutting 11 characters removes "LINESTRING(" but keeps its closing parenthesis, so one more
    // parenthesis completes the polygon.
    const std::string wkt = "POLYGON((" + LineWkt(closed).substr(11);
    GEOSGeometry* polygon = g.Wkt(wkt + ")");
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(Bar("pomiarOdlTB"), FormatNumber(g.Area(polygon)));
    EXPECT_EQ(Bar("pomiarOdlSumaTB"), FormatCoord(g.Length(polygon)));
}

TEST_F(MeasurePeer, AreaByPointEqualsThePolygonizedFaceHoldingThePoint) {
    parcelgrid::Make(drawing, 3, 10.0, true, false);
    Geos g;
    std::vector<GEOSGeometry*> lines;
    // File positions start at 1. Each line is cloned because the collection takes ownership of its
    // members, while the original from Wkt stays owned by the helper; passing the original would
    // free it twice.
    for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
        if (const auto* l = dynamic_cast<const TMBLineElement*>(drawing.getElement(p)))
            lines.push_back(GEOSGeom_clone_r(g.h(), g.Wkt(LineWkt(l->Points()))));
    GEOSGeometry* collection =
        g.Keep(GEOSGeom_createCollection_r(g.h(), GEOS_GEOMETRYCOLLECTION, lines.data(), lines.size()));
    // The union splits lines where they cross or touch. The polygonizer needs this, as it joins
    // edges only at their end points.
    GEOSGeometry* noded = g.Keep(GEOSUnaryUnion_r(g.h(), collection));
    const GEOSGeometry* parts[] = {noded};
    GEOSGeometry* faces = g.Keep(GEOSPolygonize_r(g.h(), parts, 1));
    ASSERT_EQ(drv::keyIn("measure area punkt"), 0);
    for (const DPoint2d at : {DPoint2d{2.5, 2.5}, DPoint2d{7, 7}, DPoint2d{25, 15}}) {
        GEOSGeometry* point = g.Wkt(PointWkt(at));
        // Stays at -1 when no face contains the point, which the assertion below catches before
        // the tool is clicked. The test for exactly 1 also rejects the value 2 that GEOS returns
        // on an error.
        double expected = -1;
        for (int i = 0; i < GEOSGetNumGeometries_r(g.h(), faces); ++i)
            if (GEOSContains_r(g.h(), GEOSGetGeometryN_r(g.h(), faces, i), point) == 1)
                expected = g.Area(GEOSGetGeometryN_r(g.h(), faces, i));
        ASSERT_GT(expected, 0) << at.x;
        drv::dataPoint(at.x, at.y);
        EXPECT_EQ(Bar("pomiarOdlTB"), FormatNumber(expected)) << at.x << "," << at.y;
    }
}

TEST_F(MeasurePeer, ParcelPartsEqualIntersectionsWithContourFaces) {
    parcelgrid::AddLine(drawing, 1001, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    parcelgrid::AddText(drawing, 1006, {1, 1}, "5");
    // The shared edge runs from (4, -2) to (6, 12) and crosses the parcel at x = 4.29 for y = 0
    // and x = 5.71 for y = 10, so each piece measures 50. Both contours reach beyond the parcel,
    // so uncut contours would give larger areas.
    const DPoint2dVector contours[] = {{{-2, -2}, {4, -2}, {6, 12}, {-2, 12}, {-2, -2}},
                                       {{4, -2}, {12, -2}, {12, 12}, {6, 12}, {4, -2}}};
    for (const auto& c : contours) parcelgrid::AddLine(drawing, 1030, c);
    parcelgrid::AddText(drawing, 1031, {1, 5}, "R");
    parcelgrid::AddText(drawing, 1031, {9, 5}, "Ps");
    TVQadUlmaArea finder;
    finder.createskaner(true);
    finder.punkt = {5, 5};
    TVQadZnajdzPolygonRoliczenie r;
    ASSERT_TRUE(finder.ZnajdzPrzetnijPoligonyZNumerem4Warstwa(r, 1001, 1030)) << finder.Komunikat();
    ASSERT_EQ(r.czesci.size(), 3u);
    Geos g;
    GEOSGeometry* parcel = g.Wkt("POLYGON((0 0,10 0,10 10,0 10,0 0))");
    std::vector<double> expected;
    for (const auto& c : contours) {
        GEOSGeometry* face = g.Wkt("POLYGON((" + LineWkt(c).substr(11) + ")");
        expected.push_back(g.Area(g.Keep(GEOSIntersection_r(g.h(), parcel, face))));
    }
    std::vector<double> got;
    // Part 0 is the whole parcel, so the comparison with the two contour pieces starts at 1. Both
    // lists are sorted to keep the test independent of the order of parts.
    for (std::size_t i = 1; i < r.czesci.size(); ++i) got.push_back(dpmArea(r.czesci[i].points, 0));
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9);
}

// Ticks with an even index are the long ones and must reach the bottom line; for the odd ones only
// the start on the top line is checked. Distances are compared with a small tolerance because
// computed end points carry rounding.
TEST(EscarpmentPeer, TicksStartOnTheTopAndLongOnesEndOnTheBottom) {
    const std::vector<TSkarpaOdcinek> top{{{0, 0}, {10, 0}}, {{10, 0}, {15, 5}}, {{15, 5}, {15, 20}}};
    const std::vector<TSkarpaOdcinek> bottom{{{0, -4}, {12, -4}}, {{12, -4}, {19, 3}}, {{19, 3}, {19, 20}}};
    TMZSkarpaPar params;
    std::vector<TSkarpaOdcinek> ticks, bisectors;
    ASSERT_EQ(ComputeSkarpaTicks(top, bottom, 1.5, params, ticks, bisectors), 0);
    ASSERT_GT(ticks.size(), 10u);
    Geos g;
    GEOSGeometry* topLine = g.Wkt("LINESTRING(0 0,10 0,15 5,15 20)");
    GEOSGeometry* bottomLine = g.Wkt("LINESTRING(0 -4,12 -4,19 3,19 20)");
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_LT(g.Distance(g.Wkt(PointWkt(ticks[i].a)), topLine), 1e-9) << i;
        if (i % 2 == 0) {
            EXPECT_LT(g.Distance(g.Wkt(PointWkt(ticks[i].b)), bottomLine), 1e-9) << i;
        }
    }
}

}  // namespace
