// The drawing tools' geometry against GEOS on the same shapes: parallel offsets, extended ends,
// merged lines, and the faces of parcels after their shared vertex was moved.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <string>

#include "vqad/driver.h"
#include "tools/editing/line_geometry.h"
#include "vqad/model/mb_elements.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/core/tool_options.h"
#include "tools/editing/transform_geometry.h"

namespace {

// Gives each test its own GEOS context and turns the tools' point vectors into GEOS geometries.
// What Line and Ring return belongs to the caller, who destroys it or passes it to something that
// does.
class ToolsPeer : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        h = GEOS_init_r();
    }
    void TearDown() override {
        // The context goes last on the GEOS side: geometries need the handle to be destroyed, so a
        // test must free its own before it ends.
        GEOS_finish_r(h);
        PluginTest::TearDown();
    }
    GEOSGeometry* Line(const DPoint2dVector& pts) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, pts[i].x, pts[i].y);
        // The line string takes over the coordinate sequence, so destroying the returned geometry
        // frees both.
        return GEOSGeom_createLineString_r(h, s);
    }
    // The points must come closed, the last equal to the first, because GEOS makes no linear ring
    // from an open sequence. The polygon then owns the ring and the ring its sequence.
    GEOSGeometry* Ring(const DPoint2dVector& pts) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, pts[i].x, pts[i].y);
        return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
    }
    // Destroys both arguments, which lets callers pass temporaries; neither geometry may be used
    // after the call.
    double Hausdorff(GEOSGeometry* a, GEOSGeometry* b) {
        double d = -1;
        GEOSHausdorffDistance_r(h, a, b, &d);
        GEOSGeom_destroy_r(h, a);
        GEOSGeom_destroy_r(h, b);
        return d;
    }
    GEOSContextHandle_t h = nullptr;
};

TEST_F(ToolsPeer, ParallelOffsetsEqualGeosMitreOffsetsAndBuffers) {
    const DPoint2dVector open[] = {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {4, 3}, {9, -1}, {15, 2}}};
    for (const auto& pts : open)
        for (const double d : {0.5, -1.25, 2.0}) {
            // Both sides count a positive distance to the left of the direction of travel: 0.5
            // turns (0,0), (10,0), (10,10) into (0,0.5), (9.5,0.5), (9.5,10). The high mitre limit
            // keeps GEOS from cutting off sharp corners.
            DPoint2dVector mine = transformgeom::ParallelOffset(pts, d);
            GEOSGeometry* g = Line(pts);
            GEOSGeometry* peer = GEOSOffsetCurve_r(h, g, d, 8, GEOSBUF_JOIN_MITRE, 100.0);
            GEOSGeom_destroy_r(h, g);
            EXPECT_LT(Hausdorff(Line(mine), peer), 0.001) << d;
        }
    const DPoint2dVector square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    for (const double d : {2.0, -2.0, 0.5}) {
        DPoint2dVector mine = transformgeom::ParallelOffset(square, d);  // + inwards (counter-clockwise ring)
        GEOSBufferParams* q = GEOSBufferParams_create_r(h);
        GEOSBufferParams_setJoinStyle_r(h, q, GEOSBUF_JOIN_MITRE);
        GEOSBufferParams_setMitreLimit_r(h, q, 100.0);
        GEOSGeometry* poly = Ring(square);
        // The sign is turned because a GEOS buffer grows with a positive distance, while the tool
        // moves this ring inwards: for 2.0 both give the square from (2,2) to (8,8).
        GEOSGeometry* peerMitre = GEOSBufferWithParams_r(h, poly, q, -d);
        GEOSBufferParams_destroy_r(h, q);
        GEOSGeom_destroy_r(h, poly);
        // The tool yields a line, so it is compared with the outline of the buffer and not with
        // the polygon itself.
        GEOSGeometry* boundary = GEOSBoundary_r(h, peerMitre);
        GEOSGeom_destroy_r(h, peerMitre);
        peerMitre = boundary;
        EXPECT_LT(Hausdorff(Line(mine), peerMitre), 0.001) << d;
    }
}

TEST_F(ToolsPeer, ExtendedEndsEqualGeosIntersections) {
    struct Case {
        // The first pair meets at (10,0) and the second at (7.5,2.5); in each case the meeting
        // point lies beyond a1, so the first line really has to grow.
        DPoint2d a0, a1, b0, b1;
    } cases[] = {{{0, 0}, {5, 0}, {10, -5}, {10, 5}}, {{0, 0}, {3, 1}, {7, -4}, {8, 9}}, {{1, 1}, {2, 5}, {-3, 8}, {9, 7}}};
    for (const Case& c : cases) {
        DPoint2d x;
        bool start = false;
        ASSERT_TRUE(linegeom::ExtendToIntersection(c.a0, c.a1, c.b0, c.b1, c.a0, x, start));
        // Long enough lines along both segments meet where the tool ends the line.
        auto far = [](DPoint2d p, DPoint2d q) { return DPoint2dVector{p + (p - q) * 100.0, q + (q - p) * 100.0}; };
        // Each segment is prolonged by a hundred times its length at both ends, so (0,0)-(5,0)
        // runs from x = -500 to 505 and the two are sure to cross.
        GEOSGeometry* a = Line(far(c.a0, c.a1));
        GEOSGeometry* b = Line(far(c.b0, c.b1));
        GEOSGeometry* i = GEOSIntersection_r(h, a, b);
        GEOSGeom_destroy_r(h, a);
        GEOSGeom_destroy_r(h, b);
        double gx = 0, gy = 0;
        GEOSGeomGetX_r(h, i, &gx);
        GEOSGeomGetY_r(h, i, &gy);
        GEOSGeom_destroy_r(h, i);
        EXPECT_NEAR(x.x, gx, 0.0005);
        EXPECT_NEAR(x.y, gy, 0.0005);
    }
}

TEST_F(ToolsPeer, TouchingLinesMergeAsGeosLineMerge) {
    const DPoint2dVector a{{0, 0}, {5, 0}, {5, 5}};
    // The four lines touch end to start, end to end, start to end and start to start, so every
    // pairing of ends is joined once.
    const DPoint2dVector others[] = {{{5, 5}, {9, 9}}, {{9, 9}, {5, 5}}, {{-3, 2}, {0, 0}}, {{0, 0}, {-3, 2}}};
    for (const auto& b : others) {
        const DPoint2dVector mine = linegeom::JoinLines(a, false, b, false);
        GEOSGeometry* parts[] = {Line(a), Line(b)};
        GEOSGeometry* multi = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts, 2);
        GEOSGeometry* merged = GEOSLineMerge_r(h, multi);
        // The collection owns both parts, so this frees the two lines as well.
        GEOSGeom_destroy_r(h, multi);
        GEOSGeometry* m = Line(mine);
        // The comparison is topological, so a merged line that runs the other way still counts as
        // equal.
        EXPECT_EQ(GEOSEquals_r(h, m, merged), 1);
        GEOSGeom_destroy_r(h, m);
        GEOSGeom_destroy_r(h, merged);
    }
}

TEST_F(ToolsPeer, ParcelFacesSurviveMovingTheirSharedVertex) {
    // Seven separate sides form two 10 by 10 squares with the side at x = 10 in common; three of
    // them end at (10,10), the vertex moved below.
    for (const DPoint2dVector& side : {DPoint2dVector{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}},
                                        {{0, 10}, {0, 0}}, {{10, 0}, {20, 0}}, {{20, 0}, {20, 10}}, {{20, 10}, {10, 10}}}) {
        auto* l = new TMBLineElement(MBK_LINESTRING);
        l->add(side[0]);
        l->add(side[1]);
        l->obiekt_typid = 1001;
        l->Refresh();
        drawing.addElement(l, nullptr, false);
    }
    toolopt::SetDown("modElWiele", true);
    ASSERT_EQ(vqad::driver::keyIn("modify element"), 0);
    ASSERT_TRUE(vqad::driver::acceptLocate(2, 0, DPoint3d(10, 10)));
    vqad::driver::dataPoint(11, 12);
    ASSERT_EQ(vqad::driver::keyIn("add vertex"), 0);
    ASSERT_TRUE(vqad::driver::acceptLocate(1, 0, DPoint3d(8, 0)));
    vqad::driver::dataPoint(8, -1);

    std::vector<GEOSGeometry*> lines;
    for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
        if (const auto* l = dynamic_cast<const TMBLineElement*>(drawing.getElement(p)); l && !l->IsDeleted())
            lines.push_back(Line(l->Points()));
    GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size()));
    // Polygonize needs lines that meet only at their ends, so the union nodes them first.
    GEOSGeometry* noded = GEOSUnaryUnion_r(h, all);
    GEOSGeometry *cuts = nullptr, *dangles = nullptr, *invalid = nullptr;
    GEOSGeometry* faces = GEOSPolygonize_full_r(h, noded, &cuts, &dangles, &invalid);
    // Were one of the three sides left behind at (10,10), a ring would be open, and a face would
    // be missing or a dangle would appear.
    EXPECT_EQ(GEOSGetNumGeometries_r(h, faces), 2);
    EXPECT_EQ(GEOSGetNumGeometries_r(h, dangles), 0);
    EXPECT_EQ(GEOSGetNumGeometries_r(h, cuts), 0);
    double area = 0;
    GEOSArea_r(h, faces, &area);
    // With the corner at (11,12) and the new vertex at (8,-1) the faces measure 120 and 105,
    // together 225, against 200 before the edits.
    EXPECT_GT(area, 200.0);
    // The single lines are not in this list because the collection took them over.
    for (GEOSGeometry* g : {all, noded, faces, cuts, dangles, invalid}) GEOSGeom_destroy_r(h, g);
}

}  // namespace
