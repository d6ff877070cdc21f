// The building tools' geometry against GEOS: the landing segments lie in the stairs outline, and
// the drive-in arrow's tip is the centre of the envelope of the four side points.
#include <geos_c.h>

#include "buildings_fixture.h"
#include "numerix/numerix.h"

namespace drv = vqad::driver;

namespace {

// Compares what the tools draw with results GEOS works out on its own. A test adds its line
// element, types a key-in, picks the element, gives data points, then reads the placed segments
// back and hands them to GEOS. The handle h is made after the base fixture is set up and finished
// before that is torn down, so a test has to destroy its geometries itself.
class BuildingsPeer : public BuildingsTest {
protected:
    void SetUp() override {
        BuildingsTest::SetUp();
        h = GEOS_init_r();
    }
    void TearDown() override {
        GEOS_finish_r(h);
        BuildingsTest::TearDown();
    }
    // The result goes straight into a ring or linestring constructor, which takes ownership, so
    // the tests don't destroy it. For a ring the caller must repeat the first point at the end.
    GEOSCoordSequence* Seq(const DPoint2dVector& pts) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, pts[i].x, pts[i].y);
        return s;
    }
    GEOSContextHandle_t h = nullptr;
};

TEST_F(BuildingsPeer, LandingsLieInTheStairsOutline) {
    // An L-shaped flight, turned.
    DPoint2dVector corners = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 8}, {0, 8}};
    for (DPoint2d& p : corners) {
        // A turn with cosine 0.8 and sine 0.6, then a shift by (100, 50): corner (0, 8) becomes
        // (95.2, 56.4).
        p = {p.x * 0.8 - p.y * 0.6 + 100, p.x * 0.6 + p.y * 0.8 + 50};
        roundDPoint2d(p);
    }
    const filefposTYP stairs = AddStairs(corners);
    toolopt::SetValue("odstepSchody", 0.3);
    ASSERT_EQ(drv::keyIn("ccplace domek spoczniki"), 0);
    Pick(stairs, 0);
    // These are the turned corners (0, 0) and (0, 8), so the run passes from the wide foot of the
    // L into its narrow arm.
    const DPoint2d a{100, 50}, b{100 - 8 * 0.6, 50 + 8 * 0.8};
    drv::dataPoint(a.x, a.y);
    drv::dataPoint(b.x, b.y);
    DPoint2dVector ring = corners;
    ring.push_back(corners.front());
    GEOSGeometry* outline = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, Seq(ring)), nullptr, 0);
    // Covers up to the coordinates' rounding: the outline grown by half a millimetre.
    GEOSGeometry* grown = GEOSBuffer_r(h, outline, 0.0005, 8);
    const TMBLineElement* l = Line(stairs);
    int landings = 0;
    DPoint2d p, q;
    for (int i = 0; l->segment(i, p, q); ++i) {
        if (l->segwar(i) != 1) continue;
        ++landings;
        GEOSGeometry* seg = GEOSGeom_createLineString_r(h, Seq({p, q}));
        EXPECT_EQ(GEOSCovers_r(h, grown, seg), 1) << i;
        double len = 0;
        GEOSLength_r(h, seg, &len);
        EXPECT_GT(len, 0.0);
        GEOSGeom_destroy_r(h, seg);
    }
    // A run of 8 at spacing 0.3 has 27 positions, 0 to 7.8. Without this bound the loop would also
    // pass with no landing drawn.
    EXPECT_GT(landings, 20);
    GEOSGeom_destroy_r(h, grown);
    GEOSGeom_destroy_r(h, outline);
}

TEST_F(BuildingsPeer, ArrowTipIsTheCentreOfTheSidesEnvelope) {
    const filefposTYP wall = AddLine({{0, 0}, {10, 5}}, 1060);
    for (int scale : {0, 1, 2}) {
        SCOPED_TRACE(scale);
        VQadGlobal().SetScaleIndex(scale);
        ASSERT_EQ(drv::keyIn("ccplace domek wjazdo"), 0);
        Pick(wall);
        const filefposTYP before = drawing.ElementCount();
        drv::dataPoint(2, 4);
        drv::dataPoint(7.3, 6.1);
        const auto added = LinesFrom(before);
        ASSERT_EQ(added.size(), 1u);
        DPoint2d s[5][2];
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(added[0]->segment(i, s[i][0], s[i][1]));
        GEOSGeometry* pts[4];
        for (int i = 0; i < 4; ++i) pts[i] = GEOSGeom_createPointFromXY_r(h, s[i / 2][i % 2].x, s[i / 2][i % 2].y);
        // The collection takes over the four points, so destroying multi later frees them too.
        GEOSGeometry* multi = GEOSGeom_createCollection_r(h, GEOS_MULTIPOINT, pts, 4);
        GEOSGeometry* env = GEOSEnvelope_r(h, multi);
        GEOSGeometry* centre = GEOSGetCentroid_r(h, env);
        double cx = 0, cy = 0;
        GEOSGeomGetX_r(h, centre, &cx);
        GEOSGeomGetY_r(h, centre, &cy);
        EXPECT_NEAR(s[2][0].x, cx, 0.0005 + 1e-9);
        EXPECT_NEAR(s[2][0].y, cy, 0.0005 + 1e-9);
        EXPECT_EQ(s[2][0], s[3][0]);
        // The sides stand on the wall line, perpendicular to it.
        GEOSGeometry* wallLine = GEOSGeom_createLineString_r(h, Seq({{-100, -50}, {100, 50}}));
        for (int i = 0; i < 2; ++i) {
            GEOSGeometry* foot = GEOSGeom_createPointFromXY_r(h, s[i][0].x, s[i][0].y);
            // Starts above the limit, so a distance that is not written fails the check below.
            double d = 1;
            GEOSDistance_r(h, foot, wallLine, &d);
            EXPECT_LT(d, 0.001);
            GEOSGeom_destroy_r(h, foot);
        }
        GEOSGeom_destroy_r(h, wallLine);
        GEOSGeom_destroy_r(h, centre);
        GEOSGeom_destroy_r(h, env);
        GEOSGeom_destroy_r(h, multi);
    }
}

}  // namespace
