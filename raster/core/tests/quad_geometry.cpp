/*
 * Checks the plane geometry helpers for areas, containment, intersections and lines, and the two
 * steps that derive and extend a rectangle. Expected quads are compared corner by corner, so the
 * tests fix the corner order as well as the shape. Most tests run one body over a table of cases.
 * Where an output has to stay untouched, the test fills it with a marker value first and looks for
 * that value afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "raster/core/pixel_world.h"

namespace {

struct Quad {
    Point2 p[4];
};

Quad Box(double x0, double y0, double x1, double y1) {
    // Corner order: lower-left, upper-left, upper-right, lower-right.
    return Quad{{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}};
}

// Starts at corner 0 on both sides, so the same rectangle listed from another corner fails.
void ExpectQuad(const Point2 got[4], const Quad& want, const char* name) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].x, want.p[i].x, 1e-9) << name << " corner " << i;
        EXPECT_NEAR(got[i].y, want.p[i].y, 1e-9) << name << " corner " << i;
    }
}

TEST(QuadGeometry, Areas) {
    // Both windings of the triangle must give a positive area: 4 * 3 / 2 = 6.
    EXPECT_DOUBLE_EQ(TriangleArea({0, 0}, {4, 0}, {0, 3}), 6.0);
    EXPECT_DOUBLE_EQ(TriangleArea({0, 0}, {0, 3}, {4, 0}), 6.0);
    const Quad q = Box(1, 1, 4, 3);
    EXPECT_DOUBLE_EQ(QuadArea(q.p[0], q.p[1], q.p[2], q.p[3]), 6.0);
}

TEST(QuadGeometry, ContainmentTolerances) {
    // 10 x 10 raster: a point d beyond an edge of length L adds L * d to the triangle sum.
    const GEOREF_ g{0, 0, 10, 10, 0, 0};
    const Quad q = Box(0, 0, 10, 10);
    struct Case {
        Point2 point;
        bool georef, quad;
    };
    const Case cases[] = {
        {{5, 5}, true, true},      {{10, 10}, true, true},
        {{10.01, 5}, false, true},  // 0.1 square units off: a map pick misses, a calibration range holds
        {{5, -99}, false, true},    // 990
        {{200, 5}, false, false},   // 1900
    };
    for (const Case& c : cases) {
        // Both calls see the same square, so different answers come only from their tolerances.
        EXPECT_EQ(GeorefContainsPoint(g, c.point), c.georef) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(QuadContainsPoint(q.p, c.point), c.quad) << c.point.x << ", " << c.point.y;
    }
}

TEST(QuadGeometry, Intersections) {
    const Quad a = Box(0, 0, 2, 2);
    struct Case {
        const char* name;
        Quad b;
        bool overlap;
        Quad range;
    };
    const Case cases[] = {
        {"overlap", Box(1, 1, 3, 3), true, Box(1, 1, 2, 2)},
        {"inside", Box(0.5, 0.5, 1.5, 1), true, Box(0.5, 0.5, 1.5, 1)},
        {"shared_edge", Box(2, 0, 4, 2), false, {}},
        {"apart", Box(5, 5, 6, 6), false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuadsOverlap(a.p, c.b.p), c.overlap) << c.name;
        // Marker corners that match no expected range. Without an overlap all four must survive; a
        // merely shared edge counts as no overlap.
        Quad box = Box(-7, -7, -7, -7);
        EXPECT_EQ(QuadIntersectionRange(a.p, c.b.p, box.p), c.overlap ? 1 : 0) << c.name;
        ExpectQuad(box.p, c.overlap ? c.range : Box(-7, -7, -7, -7), c.name);

        std::vector<Point2> points;
        int count = -1;
        EXPECT_EQ(QuadIntersectionPolygon(a.p, c.b.p, points, count), c.overlap ? 1 : 0) << c.name;
        if (!c.overlap) {
            EXPECT_EQ(count, -1) << c.name;
            EXPECT_TRUE(points.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(count, static_cast<int>(points.size()));
        tal::polygon p;
        for (const Point2& v : points) p.Add(v.x, v.y);
        const Quad& r = c.range;
        // Corner 2 minus corner 0 is upper-right minus lower-left, so the polygon needs the area
        // of the expected box: 1 * 1 for "overlap", 1 * 0.5 for "inside".
        EXPECT_NEAR(p.Area(), (r.p[2].x - r.p[0].x) * (r.p[2].y - r.p[0].y), 1e-12) << c.name;
    }
}

TEST(QuadGeometry, Lines) {
    Line2 line;
    EXPECT_EQ(LineThroughPoints({1, 1}, {1.0005, 0.9995}, line), -1);  // coincide within 0.001
    ASSERT_EQ(LineThroughPoints({1, 1}, {3, 5}, line), 0);
    // The coefficients are not normalised: a = 1 - 5, b = 3 - 1, and c makes a * x + b * y + c
    // zero at both points, as in -4 * 3 + 2 * 5 + 2.
    EXPECT_EQ(line.a, -4.0);
    EXPECT_EQ(line.b, 2.0);
    EXPECT_EQ(line.c, 2.0);

    Point2 foot;
    ASSERT_EQ(LineThroughPoints({0, 0}, {10, 10}, line), 0);
    ASSERT_EQ(FootOfPerpendicular({0, 4}, line, foot), 0);
    EXPECT_DOUBLE_EQ(foot.x, 2.0);
    EXPECT_DOUBLE_EQ(foot.y, 2.0);
    EXPECT_DOUBLE_EQ(DistanceToLine({0, 4}, line), PointDistance({0, 4}, {2, 2}));

    Point2 v;
    ASSERT_EQ(OffsetToLine({0, 4}, line, v, +1), 0);  // from the point to the line
    EXPECT_DOUBLE_EQ(v.x, 2.0);
    EXPECT_DOUBLE_EQ(v.y, -2.0);
    ASSERT_EQ(OffsetToLine({0, 4}, line, v, -1), 0);  // from the line to the point
    EXPECT_DOUBLE_EQ(v.x, -2.0);
    EXPECT_DOUBLE_EQ(v.y, 2.0);

    // A line without a direction has no perpendicular. A distance cannot be negative, so -1.0 is
    // free to signal the failure.
    const Line2 none{};
    EXPECT_EQ(FootOfPerpendicular({1, 1}, none, foot), -1);
    EXPECT_EQ(DistanceToLine({1, 1}, none), -1.0);
    EXPECT_EQ(OffsetToLine({1, 1}, none, v, 1), -1);

    EXPECT_EQ(SignOf(-2.0), -1);
    EXPECT_EQ(SignOf(0.0), 0);
    EXPECT_EQ(SignOf(-0.0), 0);
    // There is no tolerance around zero: the smallest positive value already counts as positive.
    EXPECT_EQ(SignOf(1e-300), 1);
}

TEST(QuadGeometry, CalibRangeEdgeStep) {
    struct Case {
        const char* name;
        Quad quad;
        Quad rect;
    };
    const Case cases[] = {
        {"axis_parallel", Box(0, 0, 10, 5), Box(0, 0, 10, 5)},
        // The base runs from right to left: corner 0 stays the right-hand end.
        {"base_right_to_left", Quad{{{10, 0}, {10, 5}, {0, 5}, {0, 0}}}, Quad{{{10, 0}, {10, 5}, {0, 5}, {0, 0}}}},
        {"leaning", Quad{{{0, 0}, {2, 4}, {12, 4}, {10, 0}}}, Box(0, 0, 12, 4)},
        // Corners 1 and 2 at different heights: the farther one sets the height.
        {"uneven_top", Quad{{{0, 0}, {-1, 3}, {9, 6}, {10, 0}}}, Box(-1, 0, 10, 6)},
    };
    // The base runs from corner 0 to corner 3 and is lengthened to reach the feet of corners 1 and
    // 2: in "leaning", corner 2 at x = 12 moves the right end from 10 to 12.
    for (const Case& c : cases) {
        Point2 rect[4];
        EXPECT_EQ(CalibRangeEdgeStep(c.quad.p, rect, nullptr), 0) << c.name;
        ExpectQuad(rect, c.rect, c.name);
    }
    // A base of no length: no feet, nothing written.
    const Quad degenerate{{{3, 3}, {3, 8}, {9, 8}, {3, 3}}};
    // Marker values, to show that the failing call leaves its output alone.
    Quad rect = Box(-1, -1, -1, -1);
    EXPECT_EQ(CalibRangeEdgeStep(degenerate.p, rect.p, nullptr), -1);
    ExpectQuad(rect.p, Box(-1, -1, -1, -1), "degenerate");
}

TEST(QuadGeometry, CalibRangeExtendEdges) {
    struct Case {
        const char* name;
        Point2 point;
        double threshold;
        Quad result;
    };
    const Case cases[] = {
        {"inside", {10, 5}, 1.0, Box(0, 0, 20, 10)},
        {"beyond_right_edge", {25, 5}, 1.0, Box(0, 0, 25, 10)},
        {"within_threshold", {20.5, 5}, 1.0, Box(0, 0, 20, 10)},
        {"beyond_left_edge", {-4, 5}, 1.0, Box(-4, 0, 20, 10)},
        {"beyond_a_corner", {25, 15}, 1.0, Box(0, 0, 25, 15)},
    };
    for (const Case& c : cases) {
        Quad rect = Box(0, 0, 20, 10);
        // Works in place. An edge moves out to the point only when the point lies beyond it by
        // more than the threshold: 20.5 is 0.5 past the edge at 20 and changes nothing, 25 moves
        // it.
        CalibRangeExtendEdges(rect.p, c.point, c.threshold);
        ExpectQuad(rect.p, c.result, c.name);
    }
}

}  // namespace
