// The clean-up tools against GEOS on exact-coordinate fixtures: merged chains, shared paths,
// deleted duplicates and the area difference.
#include <geos_c.h>

#include <algorithm>
#include <set>

#include "numerix/numerix.h"
#include "tools/tests/test_cleanup_fixture.h"
#include "vqad/views/vfrm.h"

namespace {

// Adds a GEOS context to the clean-up fixture, so that the expected results are computed from the
// same coordinates the tools receive. Geom and Points need the context alive, so geometries must
// be destroyed before TearDown finishes it.
class CleanupPeer : public CleanupTest {
protected:
    void SetUp() override {
        CleanupTest::SetUp();
        // The tools see what the active view shows: all of the fixtures.
        VQadGlobal().GetFACTIVEVIEW()->SetWidoczny(MBRange(-1000, -1000, 1000, 1000));
        h = GEOS_init_r();
    }
    void TearDown() override {
        GEOS_finish_r(h);
        CleanupTest::TearDown();
    }
    GEOSGeometry* Geom(const DPoint2dVector& pts) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
        // The line string takes over the sequence, so the sequence is not destroyed here. The
        // caller owns the returned geometry until a collection takes it.
        for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, pts[i].x, pts[i].y);
        return GEOSGeom_createLineString_r(h, s);
    }
    DPoint2dVector Points(const GEOSGeometry* g) {
        // The sequence still belongs to g and must not be destroyed; the points are copied out, so
        // the result may outlive g.
        const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(h, g);
        unsigned n = 0;
        GEOSCoordSeq_getSize_r(h, s, &n);
        DPoint2dVector out;
        for (unsigned i = 0; i < n; ++i) {
            double x = 0, y = 0;
            GEOSCoordSeq_getXY_r(h, s, i, &x, &y);
            out.push_back({x, y});
        }
        return out;
    }
    // A chain in one direction chosen by its ends, so both sides compare regardless of direction.
    static std::vector<std::pair<double, double>> Canonical(DPoint2dVector p) {
        // Ends are compared by x, then by y: {1,5},{0,5} is turned round because (0,5) sorts
        // before (1,5). A closed chain has equal ends and keeps its direction. The chain must not
        // be empty, since both ends are read.
        if (std::make_pair(p.back().x, p.back().y) < std::make_pair(p.front().x, p.front().y))
            std::reverse(p.begin(), p.end());
        std::vector<std::pair<double, double>> out;
        for (const DPoint2d& q : p) out.push_back({q.x, q.y});
        return out;
    }
    GEOSContextHandle_t h = nullptr;
};

// Paths of unit segments: a long chain, a star of three arms (a fork), a chain crossing another's
// middle with no shared vertex, and lone segments.
std::vector<DPoint2dVector> Fixture() {
    std::vector<DPoint2dVector> lines;
    for (int i = 0; i < 6; ++i) lines.push_back({{double(i), 0}, {double(i + 1), 0}});
    // These pieces run 6 to 5, 4 to 3 and 2 to 1, and the next loop adds 0 to 1, 2 to 3 and 4 to
    // 5. Neighbours point in opposite directions, so one chain from 0 to 6 appears only if pieces
    // can be reversed while merging.
    for (int i = 5; i >= 0; i -= 2) lines.push_back({{double(i + 1), 5}, {double(i), 5}});  // reversed pieces
    for (int i = 0; i < 6; i += 2) lines.push_back({{double(i), 5}, {double(i + 1), 5}});
    // Three lines meet at (20,0), so merging has to stop there. The third arm still grows at its
    // far end, where (20,-2) joins it to the line ending at (21,-3).
    lines.push_back({{20, 0}, {21, 0}});
    lines.push_back({{20, 0}, {19, 1}});
    lines.push_back({{20, 0}, {20, -1}, {20, -2}});
    lines.push_back({{20, -2}, {21, -3}});
    lines.push_back({{30, 0}, {30, 1}, {30, 2}});
    // This line crosses x = 30 at y = 1.25, between the vertices (30,1) and (30,2), so the two
    // lines must stay separate.
    lines.push_back({{29, 1}, {31, 1.5}});
    lines.push_back({{40, 0}, {41, 1}});
    return lines;
}

TEST_F(CleanupPeer, MergedChainsAreGeosLineMergeChains) {
    std::vector<GEOSGeometry*> parts;
    for (const DPoint2dVector& l : Fixture()) {
        AddLine(l);
        parts.push_back(Geom(l));
    }
    Click("ScalajLinieTB");
    // Multisets ignore the order in which chains come out but still count repeated ones. The
    // fixture's 19 lines should end as 8 chains on both sides.
    std::multiset<std::vector<std::pair<double, double>>> ours, theirs;
    for (TMBElement* e : Live()) ours.insert(Canonical(static_cast<TMBLineElement*>(e)->Points()));
    // The collection takes ownership of the parts, so destroying it frees them too; the merged
    // result is a separate geometry with its own destroy call.
    GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts.data(), static_cast<unsigned>(parts.size()));
    GEOSGeometry* merged = GEOSLineMerge_r(h, all);
    for (int i = 0; i < GEOSGetNumGeometries_r(h, merged); ++i)
        theirs.insert(Canonical(Points(GEOSGetGeometryN_r(h, merged, i))));
    GEOSGeom_destroy_r(h, merged);
    GEOSGeom_destroy_r(h, all);
    EXPECT_EQ(ours, theirs);
}

// A curve through the pass points, tangents by extension, stored in the drawing.
std::uint32_t AddCurve(TMBFile& drawing, const DPoint2dVector& pass, std::uint16_t type = 500) {
    TMBCurveElement c;
    for (const DPoint2d& p : pass) c.add(p);
    // Runs after all pass points are added, because the end tangents are derived from them. The
    // stored curve then has two extra points at each end, which tests cut off before comparing
    // pass points.
    c.CalcStartEndKierp(true);
    c.obiekt_typid = type;
    // A non-fatal check, because the fatal assertions need a function returning void.
    EXPECT_TRUE(c.Refresh());
    return drawing.addElement(&c);
}

// Both sides of a comparison are stroked through this helper, so they share the same default step.
DPoint2dVector Stroked(const TMBElement& e) {
    DPoint2dVector pts;
    e.Stroke2Points(pts);
    return pts;
}

// With curves on, two curves join into one curve through all their pass points; the join bends its
// stroked line only near the shared point, so it stays within a few centimetres of GEOS's merge of
// the two stroked curves and ends where that does.
TEST_F(CleanupPeer, CurveJoinedToCurveFollowsGeosMergeOfTheStrokedCurves) {
    const DPoint2dVector first{{0, 0}, {3, 2}, {6, 0}, {10, 1}};
    const DPoint2dVector second{{16, -1}, {13, 2}, {10, 1}};  // touches with its last pass point
    const std::uint32_t c = AddCurve(drawing, first);
    const std::uint32_t d = AddCurve(drawing, second);
    // Stroked before the click, because the tool replaces the element at c and removes the one at
    // d.
    GEOSGeometry* parts[] = {Geom(Stroked(*Line(c))), Geom(Stroked(*Line(d)))};
    Check("ScalajLinieUwzglKrzyweChB", true);
    Click("ScalajLinieTB");
    ASSERT_EQ(Live().size(), 1u);
    ASSERT_EQ(Line(c)->Gettype(), MBK_CURVE);
    const DPoint2dVector& def = Line(c)->Points();
    // Skips the two tangent points at each end. The second curve was drawn towards the joint, so
    // its points must appear reversed: after (10,1) come (13,2) and (16,-1).
    const DPoint2dVector pass(def.begin() + 2, def.end() - 2);
    EXPECT_EQ(pass, DPoint2dVector({{0, 0}, {3, 2}, {6, 0}, {10, 1}, {13, 2}, {16, -1}}));

    GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts, 2);
    GEOSGeometry* merged = GEOSLineMerge_r(h, all);
    ASSERT_EQ(GEOSGetNumGeometries_r(h, merged), 1);
    const DPoint2dVector theirs = Points(GEOSGetGeometryN_r(h, merged, 0));
    const DPoint2dVector ours = Stroked(*Line(c));
    EXPECT_EQ(Canonical({ours.front(), ours.back()}), Canonical({theirs.front(), theirs.back()}));
    GEOSGeometry* o = Geom(ours);
    double d2 = -1;
    // The bend near the joint makes exact equality impossible, so the largest deviation is bounded
    // instead. The loop below separately checks that the joined curve still passes through each
    // original pass point.
    GEOSHausdorffDistance_r(h, o, merged, &d2);
    EXPECT_LT(d2, 0.05);
    for (const DPoint2d& p : pass) {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(h, p.x, p.y);
        double dist = -1;
        GEOSDistance_r(h, pt, o, &dist);
        EXPECT_LT(dist, 1e-9) << p.x << " " << p.y;
        GEOSGeom_destroy_r(h, pt);
    }
    for (GEOSGeometry* g : {o, merged, all}) GEOSGeom_destroy_r(h, g);
}

// A curve base meeting a line becomes the line string of its stroked points and the line's: exactly
// GEOS's merge of the stroked curve and the line, at the curve's position.
TEST_F(CleanupPeer, CurveBaseMeetingALineBecomesGeosMergedLineString) {
    const std::uint32_t c = AddCurve(drawing, {{0, 0}, {3, 2}, {6, 0}, {10, 1}});
    // Drawn towards the curve, ending at the shared point (10,1), so the merge has to reverse it
    // before appending.
    const DPoint2dVector line{{14, 4}, {12, 1}, {10, 1}};
    const std::uint32_t l = AddLine(line);
    GEOSGeometry* parts[] = {Geom(Stroked(*Line(c))), Geom(line)};
    Check("ScalajLinieUwzglKrzyweChB", true);
    Click("ScalajLinieTB");
    ASSERT_EQ(Live().size(), 1u);
    EXPECT_TRUE(drawing.getElement(l)->IsDeleted());
    // The result stays at the curve's position with the curve's object type, although its element
    // kind changes; the line's own element is the one deleted.
    ASSERT_EQ(Line(c)->Gettype(), MBK_LINESTRING);
    EXPECT_EQ(Line(c)->Getobiekt_typid(), 500);

    GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts, 2);
    GEOSGeometry* merged = GEOSLineMerge_r(h, all);
    ASSERT_EQ(GEOSGetNumGeometries_r(h, merged), 1);
    // No tolerance is needed, since merging takes over existing vertices and computes no new
    // coordinates.
    EXPECT_EQ(Canonical(Line(c)->Points()), Canonical(Points(GEOSGetGeometryN_r(h, merged, 0))));
    GEOSGeom_destroy_r(h, merged);
    GEOSGeom_destroy_r(h, all);
}

TEST_F(CleanupPeer, OverlapPairsAreTheGeosSharedPaths) {
    // Three pairs share a stretch: the first line with the second along (1,0)-(2,0), the first
    // with the third in the opposite direction, and the last two along (5,9)-(5,10). The second
    // and third, and the two lines at (10,0), meet only in a point and must not be paired.
    const std::vector<DPoint2dVector> lines = {
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{1, 0}, {2, 0}, {2, 5}}, {{3, 0}, {2, 0}},
        {{10, 0}, {11, 0}},               {{10, 0}, {10, 1}},       {{0, 9}, {5, 9}, {5, 10}},
        {{5, 10}, {5, 9}, {6, 8}},
    };
    std::vector<std::uint32_t> pos;
    for (const DPoint2dVector& l : lines) pos.push_back(AddLine(l));
    Click("CzKryciaObTB");
    std::set<std::pair<std::uint32_t, std::uint32_t>> ours, theirs;
    // A finding may name its two elements in either order, so the smaller position goes first.
    // This matches pos[i], pos[j] below as long as positions grow in the order of adding.
    for (const FakeFinding& f : Findings())
        ours.insert({std::min(f.positions[0], f.positions[1]), std::max(f.positions[0], f.positions[1])});
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            GEOSGeometry* a = Geom(lines[i]);
            GEOSGeometry* b = Geom(lines[j]);
            // GEOS returns one part for paths running the same way and one for opposite ways.
            // Either being non-empty counts as an overlap; lines that only touch leave both empty.
            GEOSGeometry* shared = GEOSSharedPaths_r(h, a, b);
            bool any = false;
            for (int k = 0; shared && k < GEOSGetNumGeometries_r(h, shared); ++k)
                any = any || !GEOSisEmpty_r(h, GEOSGetGeometryN_r(h, shared, k));
            if (any) theirs.insert({pos[i], pos[j]});
            GEOSGeom_destroy_r(h, shared);
            GEOSGeom_destroy_r(h, a);
            GEOSGeom_destroy_r(h, b);
        }
    EXPECT_EQ(ours, theirs);
}

TEST_F(CleanupPeer, EveryDeletedDuplicateEqualsACopyKept) {
    // i % 3 gives 0, 1, 2, 0, 1, so the ten lines have four distinct shapes and six of them are
    // repeats.
    for (int i = 0; i < 5; ++i) {
        AddLine({{0, 0}, {double(i % 3), 4}, {7, 7}});
        AddLine({{1, 1}, {2, 2}});
    }
    Click("KasujDubleTB");
    std::vector<TMBLineElement*> kept, gone;
    // Positions start at 1 in the drawing, and deleted elements can still be read at theirs, which
    // is how both groups are collected.
    for (std::uint32_t p = 1; p < drawing.ElementCount(); ++p)
        (Line(p)->IsDeleted() ? gone : kept).push_back(Line(p));
    // Without this the loop below would pass when nothing had been deleted.
    ASSERT_FALSE(gone.empty());
    for (TMBLineElement* g : gone) {
        GEOSGeometry* a = Geom(g->Points());
        bool equal = false;
        for (TMBLineElement* k : kept) {
            GEOSGeometry* b = Geom(k->Points());
            // Zero tolerance demands the same vertices in the same order.
            equal = equal || GEOSEqualsExact_r(h, a, b, 0.0) == 1;
            GEOSGeom_destroy_r(h, b);
        }
        GEOSGeom_destroy_r(h, a);
        EXPECT_TRUE(equal) << g->GetFpos();
    }
}

TEST_F(CleanupPeer, AreaDiffIsGeosDifference) {
    const DPoint2dVector a = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // The second shape cuts the square into three pieces: the left part, the lower right part and
    // a corner triangle (9,10), (10,10), (10,8) of area 1. The result therefore has more than one
    // ring.
    const DPoint2dVector b = {{3, -2}, {7, 3}, {12, 4}, {8, 12}, {3, -2}};
    AddLine(a, 500, MBK_SHAPE);
    AddLine(b, 500, MBK_SHAPE);
    Click("TestAreaDiffTB");
    ASSERT_NE(Line(3), nullptr);
    std::vector<DPoint2dVector> rings;
    // The inputs occupy positions 1 and 2, so the difference is at 3. It is one element, and has
    // to be split into rings before the areas are added up.
    dpmPodzielPoligon(Line(3)->Points(), rings);
    double ours = 0;
    for (const DPoint2dVector& r : rings) ours += dpmArea(r, 0);
    auto poly = [&](const DPoint2dVector& p) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(p.size()), 2);
        for (unsigned i = 0; i < p.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, p[i].x, p[i].y);
        // The ring takes the sequence and the polygon takes the ring, so only the polygon is
        // destroyed later. The points must be closed, with the last equal to the first.
        return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
    };
    GEOSGeometry* ga = poly(a);
    GEOSGeometry* gb = poly(b);
    GEOSGeometry* d = GEOSDifference_r(h, ga, gb);
    double theirs = 0;
    GEOSArea_r(h, d, &theirs);
    EXPECT_NEAR(ours, theirs, 1e-9);
    for (GEOSGeometry* g : {ga, gb, d}) GEOSGeom_destroy_r(h, g);
}

}  // namespace
