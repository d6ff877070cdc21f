// Properties over random points of every scheme: the named sheet holds the point, names and
// corners round-trip, and the children of a sheet tile it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>

#include "sheets/sheet_schemes.h"
#include "sheets/ukladwsp.h"

namespace {

using NameFn = std::function<int(const DPoint3d&, int, std::string*, DPoint3d*, DPoint3d*)>;
using CornersFn = std::function<int(const std::string&, DPoint3d*, DPoint3d*, int*)>;

// One row per scheme lets both tests run the same checks on each. The name and corner functions
// return 0 on success, and point must draw places that have a sheet at each listed scale, since
// the tests assert 0 for them.
struct Scheme {
    const char* label;
    NameFn name;
    CornersFn corners;
    std::vector<int> roundTrip;                 // scales whose names read back
    std::vector<int> onlyNamed;                 // scales named but read back as another scale
    std::vector<std::pair<int, int>> children;  // parent scale, child scale
    std::function<DPoint3d(std::mt19937&)> point;
};

// Four 1:10000 sheets, 5000 high and 8000 wide, split 2 x 2 into 1:5000 and then 5 x 5 into
// 1:1000. Sheet lines give y before x: AB at 100000 208000 lies 8000 east of AA.
const char* const kDefinition =
    "1:10000\n5000\n8000\n/2/5\n.\n1 2\n3 4\n-\n01 02 03 04 05\n06 07 08 09 10\n11 12 13 14 15\n16 17 18 19 20\n"
    "21 22 23 24 25\n/\nAA 100000 200000\nAB 100000 208000\nBA 105000 200000\nBB 105000 208000\n";

// Parsed on the first call and then shared by both lambdas of the "definition" row, so the text
// isn't read again for each point.
UkladWsp& Definition() {
    static UkladWsp u(kDefinition);
    return u;
}

double Uniform(std::mt19937& g, double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); }

std::vector<Scheme> Schemes() {
    return {
        {"1965", SheetName1965, SheetCornersOfName1965,
         {1000000, 100000, 50000, 25000, 10000, 5000, 2000, 1000, 500, 200, 100, 50},
         {2500, 250, 25},
         {{100000, 50000}, {50000, 25000}, {10000, 5000}, {10000, 2000}, {2000, 1000}, {1000, 200}, {50, 25}},
         [](std::mt19937& g) {
             // Index 0 to 4 stands for zones 1 to 5. The first four are drawn over 640000 x
             // 400000, ten 1:100000 sheets each way; zone 5 over 320000, five sheets wide.
             const int zone = std::uniform_int_distribution<int>(0, 4)(g);
             const double x0[] = {4352000, 4352000, 3264000, 3520000, 128000};
             const double y0[] = {5280000, 5600000, 5760000, 5400000, 600000};
             // Zone 5's box is narrower than its grid: keep whole 1:100000 sheets inside it.
             return zone == 4 ? DPoint3d(Uniform(g, x0[4], x0[4] + 320000), Uniform(g, y0[4], y0[4] + 400000))
                              : DPoint3d(Uniform(g, x0[zone], x0[zone] + 640000), Uniform(g, y0[zone], y0[zone] + 400000));
         }},
        {"2000", SheetNameOfPoint2000, SheetCornersOfName2000,
         {10000, 5000, 2000, 1000, 500},
         {},
         {{10000, 2000}, {2000, 1000}, {1000, 500}},
         [](std::mt19937& g) {
             // 996000 - 332000 is 664000, or 83 columns of 8000, numbered 0 to 82, so column 83
             // isn't drawn.
             const int zone = std::uniform_int_distribution<int>(5, 8)(g);
             // The last column (83) reaches into the next zone: keep to whole sheets.
             return DPoint3d(zone * 1000000.0 + Uniform(g, 332000, 996000), Uniform(g, 5000000, 7000000));
         }},
        {"99", SheetNameLocal, SheetCornersOfNameLocal,
         {2000, 1000, 500},
         {},
         {{2000, 1000}, {1000, 500}},
         [](std::mt19937& g) { return DPoint3d(Uniform(g, -305600, -273600), Uniform(g, 20000, 40000)); }},
        {"definition",
         [](const DPoint3d& p, int scale, std::string* n, DPoint3d* c, DPoint3d* s) {
             // The member takes its outputs before the point and scale, so the lambda reorders the
             // arguments to fit NameFn.
             return Definition().SheetOfPoint(n, c, s, p, scale);
         },
         [](const std::string& n, DPoint3d* c, DPoint3d* s, int* scale) {
             return Definition().SheetCorners(n, c, s, scale);
         },
         {10000, 5000, 1000},
         {},
         {{10000, 5000}, {5000, 1000}},
         [](std::mt19937& g) { return DPoint3d(Uniform(g, 200000, 216000), Uniform(g, 100000, 110000)); }},
    };
}

bool Holds(const DPoint3d& corner, const DPoint3d& size, const DPoint3d& p) {
    // Half-open on both axes, so two adjoining sheets can't both hold a point on their common
    // edge.
    return corner.x <= p.x && p.x < corner.x + size.x && corner.y <= p.y && p.y < corner.y + size.y;
}

TEST(SheetProperties, NamedSheetHoldsThePointAndRoundTrips) {
    std::mt19937 g(2026);
    for (const Scheme& s : Schemes()) {
        SCOPED_TRACE(s.label);
        for (int k = 0; k < 2000; ++k) {
            const DPoint3d p = s.point(g);
            // Scales in onlyNamed get just the holding check, as their names read back as another
            // scale and would fail the comparison below.
            for (bool roundTrip : {true, false}) {
                for (int scale : roundTrip ? s.roundTrip : s.onlyNamed) {
                    std::string name;
                    DPoint3d corner, size;
                    ASSERT_EQ(s.name(p, scale, &name, &corner, &size), 0) << p.x << " " << p.y << " 1:" << scale;
                    ASSERT_TRUE(Holds(corner, size, p)) << name;
                    if (!roundTrip) continue;
                    DPoint3d c2, s2;
                    int sc2 = 0;
                    ASSERT_EQ(s.corners(name, &c2, &s2, &sc2), 0) << name;
                    // Compared without a tolerance: naming a point and reading the name back must
                    // arrive at identical coordinates.
                    ASSERT_EQ(c2, corner) << name;
                    ASSERT_EQ(s2, size) << name;
                    ASSERT_EQ(sc2, scale) << name;
                }
            }
        }
    }
}

TEST(SheetProperties, ChildrenTileTheirParent) {
    std::mt19937 g(65);
    for (const Scheme& s : Schemes()) {
        SCOPED_TRACE(s.label);
        for (int k = 0; k < 200; ++k) {
            const DPoint3d p = s.point(g);
            for (const auto& [parentScale, childScale] : s.children) {
                std::string parent;
                DPoint3d pc, ps;
                ASSERT_EQ(s.name(p, parentScale, &parent, &pc, &ps), 0);
                std::string first;
                DPoint3d cc, cs;
                // The parent's south-west corner belongs to the parent, so naming it at the child
                // scale finds the child in that corner and gives the child size cs.
                ASSERT_EQ(s.name(pc, childScale, &first, &cc, &cs), 0);
                ASSERT_EQ(cc, pc);
                // Rounding gives the count and the products below prove an exact fit: for 1:10000
                // to 1:2000 in the 2000 scheme, 8000 / 1600 = 5 and 5 * 1600 = 8000.
                const int nx = static_cast<int>(std::lround(ps.x / cs.x));
                const int ny = static_cast<int>(std::lround(ps.y / cs.y));
                ASSERT_EQ(nx * cs.x, ps.x);
                ASSERT_EQ(ny * cs.y, ps.y);
                std::set<std::string> names;
                for (int i = 0; i < nx; ++i) {
                    for (int j = 0; j < ny; ++j) {
                        // Centres keep the sample half a child away from edges, so the choice of
                        // child doesn't hang on edge rules.
                        const DPoint3d centre(pc.x + (i + 0.5) * cs.x, pc.y + (j + 0.5) * cs.y);
                        std::string child;
                        DPoint3d c, sz;
                        ASSERT_EQ(s.name(centre, childScale, &child, &c, &sz), 0);
                        EXPECT_EQ(c, DPoint3d(pc.x + i * cs.x, pc.y + j * cs.y, 0)) << child;
                        EXPECT_EQ(sz, cs);
                        names.insert(child);
                    }
                }
                // The set merges equal names, so a size of nx * ny, 25 for a 5 x 5 split, shows
                // that no two children share one.
                EXPECT_EQ(names.size(), static_cast<std::size_t>(nx * ny)) << parent;
            }
        }
    }
}

}  // namespace
