// The sheets a polygon touches, against GEOS: the 1:500 sheets whose shrunk rectangle intersects
// random polygons (sheets that lie within 0.2 of the polygon's outline either way are left out).
#include <gtest/gtest.h>
#include <geos_c.h>

#include <cmath>
#include <random>
#include <set>

#include "sheets/sheet_schemes.h"
#include "sheets/sheet_systems.h"

namespace {

// Owns the context handle that the _r calls need. Geometries made here belong to the caller, who
// destroys them through the same handle before this object goes.
struct Geos {
    GEOSContextHandle_t h = GEOS_init_r();
    ~Geos() { GEOS_finish_r(h); }
    GEOSGeometry* Polygon(const std::vector<DPoint3d>& ring) const {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(ring.size()), 2);
        for (unsigned i = 0; i < ring.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, i, ring[i].x, ring[i].y);
        // The ring takes over the sequence and the polygon takes over the ring, so destroying the
        // polygon frees the lot.
        return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    }
    GEOSGeometry* Box(double x0, double y0, double x1, double y1) const {
        return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
    }
};

// A star-shaped ring about a centre: simple, with random spikes and dents.
std::vector<DPoint3d> RandomRing(std::mt19937& g, const DPoint3d& centre) {
    std::uniform_int_distribution<int> count(3, 40);
    std::uniform_real_distribution<double> radius(5.0, 700.0), unit(0.0, 1.0);
    const int n = count(g);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(unit(g) * 2 * M_PI);
    // Sorted angles take the outline once round the centre, which is what keeps its edges from
    // crossing.
    std::sort(angles.begin(), angles.end());
    const double r0 = radius(g);
    std::vector<DPoint3d> ring;
    for (double a : angles) {
        // The radius lies between 20% and 100% of r0: with r0 = 500, from 100 to 500.
        const double r = r0 * (0.2 + 0.8 * unit(g));
        ring.emplace_back(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
    }
    ring.push_back(ring.front());
    return ring;
}

TEST(SheetsPeerGeos, ListedSheetsAreThoseThePolygonIntersects) {
    Geos geos;
    std::mt19937 g(2000);
    std::uniform_real_distribution<double> cx(6556000, 6564000), cy(5800000, 5805000);
    SheetSystems systems;
    int compared = 0, skipped = 0;
    for (int k = 0; k < 60; ++k) {
        const std::vector<DPoint3d> ring = RandomRing(g, DPoint3d(cx(g), cy(g)));
        GEOSGeometry* poly = geos.Polygon(ring);
        ASSERT_TRUE(poly);
        // When a gap between angles exceeds half a turn, the closing edge can still cut other
        // edges; GEOS refuses such a ring and it isn't compared.
        if (!GEOSisValid_r(geos.h, poly)) {
            GEOSGeom_destroy_r(geos.h, poly);
            continue;
        }
        // The two buffers bracket the polygon: a box that misses grown is clearly outside, one
        // that meets shrunk is clearly inside, and the rest are too close to call.
        GEOSGeometry* grown = GEOSBuffer_r(geos.h, poly, 0.2, 8);
        GEOSGeometry* shrunk = GEOSBuffer_r(geos.h, poly, -0.2, 8);
        double x0, y0, x1, y1;
        GEOSGeom_getXMin_r(geos.h, poly, &x0);
        GEOSGeom_getYMin_r(geos.h, poly, &y0);
        GEOSGeom_getXMax_r(geos.h, poly, &x1);
        GEOSGeom_getYMax_r(geos.h, poly, &y1);

        std::set<std::string> expected;
        bool ambiguous = false;
        // Snaps down to the sheet grid: x0 = 6556500 is 224500 from the grid origin, 561 whole
        // sheets of 400, so gx = 6556400.
        const double gx = std::floor((x0 - 6332000) / 400) * 400 + 6332000;
        const double gy = std::floor((y0 - 4920000) / 250) * 250 + 4920000;
        for (double x = gx - 400; x <= x1 + 400 && !ambiguous; x += 400) {
            for (double y = gy - 250; y <= y1 + 250; y += 250) {
                // Pulled in by 0.001 on each side, so a polygon that merely touches a sheet's edge
                // doesn't count as meeting it.
                GEOSGeometry* box = geos.Box(x + 0.001, y + 0.001, x + 400 - 0.001, y + 250 - 0.001);
                const bool far = !GEOSIntersects_r(geos.h, grown, box);
                const bool deep = GEOSIntersects_r(geos.h, shrunk, box);
                const bool hit = GEOSIntersects_r(geos.h, poly, box);
                GEOSGeom_destroy_r(geos.h, box);
                // One doubtful sheet rules out the whole polygon: the break leaves the column and
                // the flag ends the outer loop.
                if (!far && !deep) {
                    ambiguous = true;
                    break;
                }
                if (!hit) continue;
                std::string name;
                // A point 1 inside the south-west corner picks out the sheet without resting on an
                // edge.
                ASSERT_EQ(SheetNameOfPoint2000(DPoint3d(x + 1, y + 1), 500, &name, nullptr, nullptr), 0);
                expected.insert(name);
            }
        }
        for (GEOSGeometry* geom : {poly, grown, shrunk}) GEOSGeom_destroy_r(geos.h, geom);
        if (ambiguous) {
            ++skipped;
            continue;
        }

        std::string out;
        systems.okresl_sekcje_w_randze(nullptr, ring.data(), static_cast<int>(ring.size()), out, 500, 6, 500);
        std::set<std::string> listed;
        std::size_t start = 0;
        // Names end in CR LF, so the next one starts 2 past the match; a failed insert exposes a
        // repeated name.
        for (std::size_t end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2)
            EXPECT_TRUE(listed.insert(out.substr(start, end - start)).second) << "listed twice";
        EXPECT_EQ(listed, expected) << "polygon " << k;
        ++compared;
    }
    // Without this bound the test could pass by skipping nearly all of its 60 polygons.
    EXPECT_GT(compared, 30) << skipped << " skipped";
}

}  // namespace
