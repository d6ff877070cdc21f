/*
 * Exercises tal::polygon: growth through indexing, area and orientation, the round trip through
 * gpc::Polygon, intersection and copying, plus the tolerance of tal::NearlyEqual. Poly feeds
 * vertices to Add in the listed order, and that order fixes the sign Orientation reports. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "gpc/gpc.h"
#include "raster/core/tal_polygon.h"

namespace {

tal::polygon Poly(std::initializer_list<tal::POINTtag> pts) {
    tal::polygon p;
    for (const auto& v : pts) p.Add(v.x, v.y);
    return p;
}

TEST(TalPolygon, IndexGrowsAndRefusesNegative) {
    tal::polygon p;
    // Writing index 3 of an empty polygon makes four vertices; 0 to 2 are never written and must
    // read as zero.
    p[3].x = 0.0;
    EXPECT_EQ(p.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p[i].x, 0.0);
        EXPECT_EQ(p[i].y, 0.0);
    }
    EXPECT_THROW(p[-1], std::out_of_range);
}

TEST(TalPolygon, AreaAndOrientation) {
    struct Case {
        const char* name;
        tal::polygon p;
        double area;
        int orientation;
    };
    const Case cases[] = {
        {"ccw_square", Poly({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), 4.0, 1},
        {"cw_square", Poly({{0, 2}, {2, 2}, {2, 0}, {0, 0}}), 4.0, -1},
        {"unit_ccw", Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 1.0, 1},
        {"unit_cw", Poly({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), 1.0, -1},
        {"collinear", Poly({{0, 0}, {1, 1}, {2, 2}}), 0.0, 0},
    };
    for (const Case& c : cases) {
        // Area stays positive for both windings and only Orientation tells them apart: the 2 by 2
        // square gives 4.0 with 1 or -1.
        EXPECT_DOUBLE_EQ(c.p.Area(), c.area) << c.name;
        EXPECT_EQ(c.p.Orientation(), c.orientation) << c.name;
        EXPECT_EQ(c.p.IsProper(), c.orientation != 0) << c.name;
    }
    // Three collinear vertices still have an area, 0, but two vertices make Area and Orientation
    // throw. IsProper returns false in both cases.
    const tal::polygon two = Poly({{0, 0}, {1, 1}});
    EXPECT_THROW(two.Area(), std::domain_error);
    EXPECT_THROW(two.Orientation(), std::domain_error);
    EXPECT_FALSE(two.IsProper());
}

TEST(TalPolygon, GpcRoundTripKeepsFirstContourOnly) {
    const tal::polygon p = Poly({{0, 0}, {3, 0}, {3, 1}});
    gpc::Polygon g{};
    p.ToGPC(&g);
    ASSERT_EQ(g.num_contours, 1);
    EXPECT_EQ(g.hole[0], 0);
    ASSERT_EQ(g.contour[0].num_vertices, 3);
    EXPECT_EQ(g.contour[0].vertex[1].x, 3.0);

    // A second contour is ignored.
    g.num_contours = 2;
    // realloc needs memory from the C allocator, so ToGPC must allocate these arrays with malloc
    // or its kin, not new.
    g.hole = static_cast<int*>(std::realloc(g.hole, 2 * sizeof(int)));
    g.contour = static_cast<gpc::VertexList*>(std::realloc(g.contour, 2 * sizeof(gpc::VertexList)));
    g.hole[1] = 1;
    g.contour[1].num_vertices = 1;
    g.contour[1].vertex = static_cast<gpc::Vertex*>(std::malloc(sizeof(gpc::Vertex)));
    g.contour[1].vertex[0] = {9, 9};
    tal::polygon back;
    back.FromGPC(&g);
    // The checks below run after g is released, so FromGPC must have copied the vertices.
    gpc::FreePolygon(&g);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back[2].x, 3.0);
    EXPECT_EQ(back[2].y, 1.0);

    gpc::Polygon empty{};
    // back still holds three vertices here, so an empty source has to clear the target.
    back.FromGPC(&empty);
    EXPECT_EQ(back.Count(), 0);
    EXPECT_THROW(p.ToGPC(nullptr), std::invalid_argument);
    EXPECT_THROW(back.FromGPC(nullptr), std::invalid_argument);
}

TEST(TalPolygon, Intersection) {
    struct Case {
        const char* name;
        tal::polygon a, b;
        double area;  // < 0: fewer than 3 vertices expected
    };
    // In "overlap" the squares share 1 to 2 on both axes, hence area 1.0.
    const Case cases[] = {
        {"overlap", Poly({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), Poly({{1, 1}, {3, 1}, {3, 3}, {1, 3}}), 1.0},
        {"inside", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), Poly({{2, 2}, {4, 2}, {4, 4}, {2, 4}}), 4.0},
        {"apart", Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), Poly({{5, 5}, {6, 5}, {6, 6}, {5, 6}}), -1.0},
    };
    for (const Case& c : cases) {
        tal::polygon r;
        tal::polygon::Intersection(r, c.a, c.b);
        if (c.area < 0) {
            EXPECT_LT(r.Count(), 3) << c.name;
        } else {
            // This must stop the test, because Area throws below three vertices.
            ASSERT_GE(r.Count(), 3) << c.name;
            EXPECT_NEAR(r.Area(), c.area, 1e-12) << c.name;
        }
    }
    // Sharing only an edge: no area, whatever the clipper returns.
    tal::polygon r;
    tal::polygon::Intersection(r, Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), Poly({{1, 0}, {2, 0}, {2, 1}, {1, 1}}));
    // The count is tested first so that Area is not called on a result too small for it.
    EXPECT_TRUE(r.Count() < 3 || r.Area() == 0.0);
}

TEST(TalPolygon, CopyAndSelfAssignment) {
    tal::polygon a = Poly({{1, 2}, {3, 4}});
    tal::polygon b = a;
    b[0].x = 9;
    EXPECT_EQ(a[0].x, 1.0);
    tal::polygon& ref = a;
    // Assigning through the reference is a self-assignment, which must not lose the two vertices.
    a = ref;
    EXPECT_EQ(a.Count(), 2);
}

TEST(TalPolygon, NearlyEqual) {
    // The differences are 9e-7 and 2e-6, so near 1.0 the tolerance must lie between them.
    EXPECT_TRUE(tal::NearlyEqual(1.0, 1.0000009));
    EXPECT_FALSE(tal::NearlyEqual(1.0, 1.000002));
}

}  // namespace
