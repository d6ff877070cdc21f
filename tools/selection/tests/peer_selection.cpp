// The fence rule of the selection window against GEOS: a line-like element is taken exactly when
// GEOSIntersects holds for it and the fence polygon, a point element when GEOSContains holds.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tools/selection/fence_rule.h"
#include "vqad/model/mb_elements.h"

namespace {

// Owns one GEOS context. The geometries it returns belong to the caller and must be destroyed
// through the same handle before this object goes, because its destructor ends the context.
struct Geos {
    GEOSContextHandle_t h = GEOS_init_r();
    ~Geos() { GEOS_finish_r(h); }
    GEOSGeometry* Line(const DPoint2dVector& pts) const {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
        for (std::size_t i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, s, static_cast<unsigned>(i), pts[i].x, pts[i].y);
        // The line string takes over the coordinate sequence, so only the geometry is destroyed
        // later.
        return GEOSGeom_createLineString_r(h, s);
    }
    GEOSGeometry* Polygon(const DPoint2dVector& pts) const {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size() + 1), 2);
        // GEOS wants a closed ring, so one point more is written. With 3 vertices, i = 3 gives 3 %
        // 3 = 0 and repeats the first.
        for (std::size_t i = 0; i <= pts.size(); ++i) {
            const DPoint2d& p = pts[i % pts.size()];
            GEOSCoordSeq_setXY_r(h, s, static_cast<unsigned>(i), p.x, p.y);
        }
        return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
    }
};

// A star-shaped fence (valid, concave) of n vertices round (500, 500).
DPoint2dVector Star(std::mt19937& g, int n) {
    std::uniform_real_distribution<double> radius(80, 400);
    DPoint2dVector f;
    for (int i = 0; i < n; ++i) {
        // The angle only grows and the radius stays at 80 or more, so the edges do not cross each
        // other whatever radii are drawn.
        const double a = 2 * M_PI * i / n, r = radius(g);
        f.add(DPoint2d{500 + r * std::cos(a), 500 + r * std::sin(a)});
    }
    return f;
}

TEST(SelectionPeerGeos, FenceRuleEqualsIntersectsAndContains) {
    Geos geos;
    // A fixed seed makes every run test the same shapes, so a failure can be repeated.
    std::mt19937 g(2026);
    std::uniform_real_distribution<double> at(0, 1000), step(-120, 120);
    int lines = 0, points = 0, takenLines = 0, takenPoints = 0;
    for (const int vertices : {3, 7, 40, 1000}) {
        const DPoint2dVector fencePts = Star(g, vertices);
        const vqsel::FenceShape fence(fencePts);
        GEOSGeometry* poly = geos.Polygon(fencePts);
        ASSERT_EQ(GEOSisValid_r(geos.h, poly), 1);
        for (int k = 0; k < 1500; ++k) {
            const DPoint2d p{at(g), at(g)};
            // Each fence gets 500 points, where k is divisible by 3, and 1000 lines.
            if (k % 3 == 0) {
                // A text stands for the point elements: its origin decides.
                TMBTextElement t;
                t.origin = p;
                t.text = "x";
                t.height = t.width = 50;  // its extent does not count
                t.Refresh();
                GEOSGeometry* gp = GEOSGeom_createPointFromXY_r(geos.h, p.x, p.y);
                // GEOS answers 2 on an error, hence the comparison with 1. A point exactly on the
                // boundary is not contained for GEOS, but random coordinates hardly ever fall
                // there.
                const bool expected = GEOSContains_r(geos.h, poly, gp) == 1;
                EXPECT_EQ(fence.Takes(t), expected) << p.x << " " << p.y;
                takenPoints += expected;
                ++points;
                GEOSGeom_destroy_r(geos.h, gp);
                continue;
            }
            TMBLineElement l(k % 2 ? MBK_LINESTRING : MBK_LINE);
            l.add(p);
            // An even k gives a line of two vertices. An odd k gives 1 + k % 4 further ones: k = 5
            // makes 3 vertices in all, k = 7 makes 5.
            for (int v = k % 2 ? 1 + k % 4 : 1; v > 0; --v) l.add(DPoint2d{l.Points().back().x + step(g), l.Points().back().y + step(g)});
            l.Refresh();
            GEOSGeometry* gl = geos.Line(l.Points());
            const bool expected = GEOSIntersects_r(geos.h, poly, gl) == 1;
            EXPECT_EQ(fence.Takes(l), expected) << k;
            takenLines += expected;
            ++lines;
            GEOSGeom_destroy_r(geos.h, gl);
        }
        GEOSGeom_destroy_r(geos.h, poly);
    }
    // Both answers occur often enough to mean something.
    EXPECT_GT(takenLines, lines / 5);
    EXPECT_LT(takenLines, lines * 4 / 5);
    EXPECT_GT(takenPoints, points / 10);
}

}  // namespace
