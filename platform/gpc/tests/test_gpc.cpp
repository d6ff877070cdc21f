/*
 * Tests clipping and freeing through the public functions alone. Small helpers build malloc'ed
 * inputs, hold the results and release both through FreePolygon, so the release path runs in
 * nearly every test. Results are judged by contour count, hole flags and area rather than by exact
 * vertices, which leaves start vertex and winding open. Expected areas can be worked out by hand
 * from the rectangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "gpc/gpc.h"

namespace {

using Ring = std::vector<gpc::Vertex>;

// A clipper polygon owning malloc'ed arrays, as callers build them.
struct Poly {
    gpc::Polygon p{0, nullptr, nullptr};
    // Outer contours take the first indices and holes follow; one outer and one hole give the
    // flags 0, 1.
    Poly(std::initializer_list<Ring> outer, std::initializer_list<Ring> holes = {}) {
        const size_t n = outer.size() + holes.size();
        p.num_contours = static_cast<int>(n);
        p.hole = static_cast<int*>(std::malloc(sizeof(int) * n));
        p.contour = static_cast<gpc::VertexList*>(std::malloc(sizeof(gpc::VertexList) * n));
        int i = 0;
        for (const Ring* r = outer.begin(); r != outer.end(); ++r) Put(i++, *r, 0);
        for (const Ring* r = holes.begin(); r != holes.end(); ++r) Put(i++, *r, 1);
    }
    ~Poly() { gpc::FreePolygon(&p); }
    void Put(int i, const Ring& r, int hole) {
        p.hole[i] = hole;
        p.contour[i].num_vertices = static_cast<int>(r.size());
        // The spare element keeps the request above zero bytes for an empty ring; num_vertices
        // does not count it.
        p.contour[i].vertex = static_cast<gpc::Vertex*>(std::malloc(sizeof(gpc::Vertex) * (r.size() + 1)));
        for (size_t k = 0; k < r.size(); ++k) p.contour[i].vertex[k] = r[k];
    }
};

// Four vertices without a closing one, counter-clockwise when x1 < x2 and y1 < y2.
Ring Rect(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}; }

// Shoelace formula; the modulo joins the last vertex to the first, and the absolute value makes
// winding irrelevant. For Rect(0, 0, 2, 2) the terms are 0, 4, 4, 0, so the area is 8 / 2 = 4.
double RingArea(const gpc::VertexList& c) {
    double s = 0;
    for (int i = 0; i < c.num_vertices; ++i) {
        const gpc::Vertex& a = c.vertex[i];
        const gpc::Vertex& b = c.vertex[(i + 1) % c.num_vertices];
        s += a.x * b.y - b.x * a.y;
    }
    return std::fabs(s) / 2;
}

// Outer contours less holes.
double Area(const gpc::Polygon& p) {
    double a = 0;
    for (int i = 0; i < p.num_contours; ++i) a += (p.hole[i] ? -1 : 1) * RingArea(p.contour[i]);
    return a;
}

// The result of a clip, freed at the end of the test.
struct Clip {
    // Starts at -1 so that a count of 0 proves PolygonClip has overwritten the struct.
    gpc::Polygon r{-1, nullptr, nullptr};
    Clip(gpc::Op op, const Poly& a, const Poly& b) { gpc::PolygonClip(op, &a.p, &b.p, &r); }
    ~Clip() { gpc::FreePolygon(&r); }
};

void ExpectOpenRings(const gpc::Polygon& p) {
    for (int i = 0; i < p.num_contours; ++i) {
        const gpc::VertexList& c = p.contour[i];
        // A failed ASSERT leaves only this helper, not the calling test; it also guards the index
        // of the last vertex below.
        ASSERT_GE(c.num_vertices, 3);
        const bool repeated = c.vertex[0].x == c.vertex[c.num_vertices - 1].x &&
                              c.vertex[0].y == c.vertex[c.num_vertices - 1].y;
        EXPECT_FALSE(repeated) << "contour " << i << " repeats its first vertex";
    }
}

struct ClipCase {
    const char* name;
    Ring a;
    Ring b;
    int contours;
    double area;
};

// The overlaps follow from the corners: the first pair shares x 1..2 and y 1..2, area 1; the inner
// rectangle measures 2 by 4, area 8; the world-coordinate pair shares 50 by 50, area 2500.
TEST(PolygonClip, IntersectionOfTwoSquares) {
    const ClipCase cases[] = {
        {"overlapping", Rect(0, 0, 2, 2), Rect(1, 1, 3, 3), 1, 1.0},
        {"disjoint", Rect(0, 0, 1, 1), Rect(5, 5, 6, 6), 0, 0.0},
        {"one inside the other", Rect(0, 0, 10, 10), Rect(2, 3, 4, 7), 1, 8.0},
        {"the other inside the one", Rect(2, 3, 4, 7), Rect(0, 0, 10, 10), 1, 8.0},
        {"same square", Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), 1, 4.0},
        {"clockwise input", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, Rect(1, -1, 3, 1), 1, 1.0},
        {"closing vertex given", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, Rect(1, 1, 3, 3), 1, 1.0},
        {"world coordinates", Rect(5560100.5, 7420100.25, 5560200.5, 7420200.25),
         Rect(5560150.5, 7420150.25, 5560300.5, 7420300.25), 1, 2500.0},
    };
    for (const ClipCase& c : cases) {
        Poly a{c.a};
        Poly b{c.b};
        Clip r(gpc::Op::Intersection, a, b);
        EXPECT_EQ(r.r.num_contours, c.contours) << c.name;
        // The tight tolerance holds even for world coordinates: they are multiples of a quarter,
        // so their products, near 4.1e13, are still exact in a double.
        EXPECT_NEAR(Area(r.r), c.area, 1e-9) << c.name;
        if (c.contours > 0) {
            EXPECT_EQ(r.r.hole[0], 0) << c.name;
        }
        ExpectOpenRings(r.r);
    }
}

// The GEOS intersection here is a line for the shared edge and a point for the shared corner; both
// must be dropped, giving no contour instead of a flat one.
TEST(PolygonClip, SquaresSharingOnlyAnEdgeHaveNoArea) {
    Poly a{Rect(0, 0, 1, 1)};
    Poly b{Rect(1, 0, 2, 1)};
    Clip r(gpc::Op::Intersection, a, b);
    EXPECT_NEAR(Area(r.r), 0.0, 1e-12);
    EXPECT_EQ(r.r.num_contours, 0);
    Poly c{Rect(1, 1, 2, 2)};  // a corner only
    Clip r2(gpc::Op::Intersection, a, c);
    EXPECT_EQ(r2.r.num_contours, 0);
}

TEST(PolygonClip, TwoSeparateOverlapsGiveTwoContours) {
    // A "U" cut by a band across its two arms.
    Poly u{{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}};
    Poly band{Rect(-1, 2, 4, 4)};
    // The band starts at y = 2 and the arms end at y = 3, so each arm, one unit wide, leaves a
    // unit square.
    Clip r(gpc::Op::Intersection, u, band);
    ASSERT_EQ(r.r.num_contours, 2);
    EXPECT_EQ(r.r.hole[0], 0);
    EXPECT_EQ(r.r.hole[1], 0);
    EXPECT_NEAR(RingArea(r.r.contour[0]), 1.0, 1e-12);
    EXPECT_NEAR(RingArea(r.r.contour[1]), 1.0, 1e-12);
    ExpectOpenRings(r.r);
}

TEST(PolygonClip, OtherOperations) {
    Poly a{Rect(0, 0, 2, 2)};
    Poly b{Rect(1, 1, 3, 3)};
    // Two squares of area 4 overlap in 1: the union is 4 + 4 - 1 = 7, the difference 4 - 1 = 3 and
    // the symmetric difference 7 - 1 = 6.
    const std::pair<gpc::Op, double> cases[] = {
        {gpc::Op::Union, 7.0}, {gpc::Op::Difference, 3.0}, {gpc::Op::Xor, 6.0}};
    for (const auto& [op, area] : cases) {
        Clip r(op, a, b);
        EXPECT_GT(r.r.num_contours, 0);
        EXPECT_NEAR(Area(r.r), area, 1e-12) << static_cast<int>(op);
    }
}

TEST(PolygonClip, HolesComeAfterTheirOutlineAndCountAsInput) {
    Poly big{Rect(0, 0, 4, 4)};
    Poly inner{Rect(1, 1, 3, 3)};
    Clip ring(gpc::Op::Difference, big, inner);
    ASSERT_EQ(ring.r.num_contours, 2);
    EXPECT_EQ(ring.r.hole[0], 0);
    EXPECT_EQ(ring.r.hole[1], 1);
    // The outline of 16 less the hole of 4.
    EXPECT_NEAR(Area(ring.r), 12.0, 1e-12);

    // A subject with a hole: the hole is not part of the intersection.
    Poly holed({Rect(0, 0, 4, 4)}, {Rect(1, 1, 3, 3)});
    Poly right{Rect(2, 0, 5, 4)};
    Clip r(gpc::Op::Intersection, holed, right);
    // The right half of the outline covers 2 by 4, that is 8, and the part of the hole within it 1
    // by 2, that is 2.
    EXPECT_NEAR(Area(r.r), 8.0 - 2.0, 1e-12);
}

TEST(PolygonClip, BadInputNeverCrashes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Poly square{Rect(0, 0, 2, 2)};
    // A bow tie is made valid: two triangles of area 1.
    Poly bowtie{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}};
    // The edges cross at (1, 1), and both triangles lie inside the square, so the intersection
    // keeps them whole.
    Clip r(gpc::Op::Intersection, bowtie, square);
    EXPECT_NEAR(Area(r.r), 2.0, 1e-12);
    ExpectOpenRings(r.r);

    const Ring degenerate[] = {
        {{0, 0}, {1, 1}},                  // too few vertices
        {{0, 0}, {1, 1}, {2, 2}},          // collinear
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},  // one point
        {{0, 0}, {nan, 1}, {1, 1}},        // not a number
        {{0, 0}, {1e308, 0}, {1e308, 1e308}, {-1e308, 1e308}},
    };
    // No area is asserted, since some rings are skipped and others fail the clip; what must hold
    // is that returned contours are open and have at least three vertices. An empty result passes
    // too.
    for (const Ring& d : degenerate) {
        Poly bad{d};
        Clip r1(gpc::Op::Intersection, bad, square);
        Clip r2(gpc::Op::Union, square, bad);
        ExpectOpenRings(r1.r);
        ExpectOpenRings(r2.r);
    }

    gpc::Polygon empty{0, nullptr, nullptr};
    gpc::Polygon out{};
    gpc::PolygonClip(gpc::Op::Intersection, &empty, &square.p, &out);
    EXPECT_EQ(out.num_contours, 0);
    // A null operand must act like the empty polygon above. Neither call leaves arrays in out, so
    // it can be reused without freeing.
    gpc::PolygonClip(gpc::Op::Intersection, nullptr, &square.p, &out);
    EXPECT_EQ(out.num_contours, 0);
    gpc::PolygonClip(gpc::Op::Union, &square.p, nullptr, &out);
    EXPECT_NEAR(Area(out), 4.0, 1e-12);
    // The union did allocate, and PolygonClip overwrites its result without freeing it, so this
    // has to come first before any reuse.
    gpc::FreePolygon(&out);
    gpc::PolygonClip(gpc::Op::Intersection, &square.p, &square.p, nullptr);
}

TEST(FreePolygon, LeavesThePolygonEmpty) {
    Poly a{Rect(0, 0, 1, 1)};
    gpc::FreePolygon(&a.p);
    EXPECT_EQ(a.p.num_contours, 0);
    EXPECT_EQ(a.p.contour, nullptr);
    EXPECT_EQ(a.p.hole, nullptr);
    // Freeing again must do nothing; the destructor of a then does it a third time.
    gpc::FreePolygon(&a.p);
    gpc::FreePolygon(nullptr);
}

}  // namespace
