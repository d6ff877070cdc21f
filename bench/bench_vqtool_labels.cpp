// The label matching of the labels window on generated drawings of 10^4 lines with 5x10^4 labels
// and twice that (medians of three): each line scans only its grown range through the drawing's R-tree; GEOS
// computing the same origin distances over an STRtree is the measure. Twice the input should take
// under 2.3x the time, and within 3x of GEOS. Then the child index of "etyk2obiekt" on 10^5 and
// 2x10^5 texts (one scan and a sorted index: n log n a pick).
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"
#include "tools/attributes/etyk2obiekt.h"
#include "tools/attributes/label_match.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqshared/host_binding.h"
#include "tools/pickers/placetext.h"
#include "resbank/rsc_dictionary.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"

namespace {

// Shared by both sides: the matcher gets it as its distance, GEOS uses it to grow the boxes and to
// accept a hit. Changing it for one side alone would make the times incomparable.
constexpr double kTol = 2.0;

// Type 1700 is a utility line.
class BenchDictionary : public rsc::TRscDictionary {
public:
    bool IsUtilityLineType(std::uint16_t t) override { return t == 1700; }
};

// Lines of two segments on a grid, five labels beside each (some between neighbours).
void Fill(TMBFile& f, std::size_t lines, std::vector<DPoint2dVector>& geometry, std::vector<DPoint2d>& origins) {
    // Keeps the grid about square in cells, so doubling the lines widens it both ways and leaves
    // the density alone. 10^4 lines give 101 columns and 100 rows.
    const std::size_t columns = static_cast<std::size_t>(std::sqrt(static_cast<double>(lines))) + 1;
    for (std::size_t i = 0; i < lines; ++i) {
        // A line is 30 long and rises 0.5, in cells of 40 by 4. Grown by 2, its range reaches y +
        // 2.5, while that of the line above starts at y + 2, so the ranges of neighbouring rows
        // overlap.
        const double x = static_cast<double>(i % columns) * 40.0, y = static_cast<double>(i / columns) * 4.0;
        auto* l = new TMBLineElement(MBK_LINESTRING);
        l->Points() = {{x, y}, {x + 15, y + 0.5}, {x + 30, y}};
        l->obiekt_typid = 1700;
        l->Refresh();
        // The plain coordinates are kept beside the drawing so that GEOS later measures exactly
        // the same lines and origins.
        geometry.push_back(l->Points());
        f.addElement(l, nullptr, false);
        for (int k = 0; k < 5; ++k) {
            auto* t = new TMBTextElement;
            t->origin = {x + 3 + 5.5 * k, y + (k % 3) * 0.9 - 0.4};
            // The line climbs over its first 15 units and falls over the rest. Labels 0 to 2 stand
            // at x + 3, 8.5 and 14, labels 3 and 4 at 19.5 and 25, so the sign turns each one
            // parallel to the segment beside it, about 1.9 degrees up or down.
            t->SetAngle(std::atan2(0.5, 15) * (k < 3 ? 1 : -1));
            t->text = "a" + std::to_string(k);
            t->obiekt_typid = 2230;
            t->Refresh();
            origins.push_back(t->origin);
            f.addElement(t, nullptr, false);
        }
    }
}

// The time covers collecting the lines and setting up the scanner as well as the matching. A new
// matcher is made on each call, so repeated rounds on one drawing do not build on earlier
// assignments.
double OurMatching(TMBFile& f, std::size_t* assigned) {
    const bench::Stopwatch w;
    std::vector<TMBLineElement*> lines;
    labels::CollectUtilityLines(lines, true, &f);
    // This scanner is one shared instance, so whatever an earlier round left in it is cleared
    // before the file and the filters are set.
    TVQStaticScanner& s = TVQStaticScanner::Instance();
    s.Reset();
    s.SetFile(&f);
    SetScanTypes(&s, false);
    s.SetType(MBK_TEXT, true);
    s.SetAllObjectTypes(false);
    labels::TLabelMatcher m(&f, true, {kTol, 2.0 * M_PI / 180});
    for (TMBLineElement* l : lines) m.MatchLine(*l, {2230}, s);
    *assigned = m.Group().size();
    return w.Seconds();
}

// Geometries are made before the clock starts; filling the tree, building it and querying it are
// timed. Only distances are computed here: no angle is compared and no label is assigned, and the
// count of near points is dropped after each line.
double GeosMatching(const std::vector<DPoint2dVector>& lines, const std::vector<DPoint2d>& origins) {
    GEOSContextHandle_t h = GEOS_init_r();
    auto line = [h](const DPoint2dVector& pts) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, pts[i].x, pts[i].y);
        // The line string takes over the coordinate sequence, so s must not be destroyed here.
        return GEOSGeom_createLineString_r(h, s);
    };
    std::vector<GEOSGeometry*> points;
    for (const DPoint2d& p : origins) points.push_back(GEOSGeom_createPointFromXY_r(h, p.x, p.y));
    std::vector<GEOSGeometry*> geoms;
    for (const DPoint2dVector& l : lines) geoms.push_back(line(l));
    const bench::Stopwatch w;
    GEOSSTRtree* tree = GEOSSTRtree_create_r(h, 10);
    // The tree stores only the pointers, so the points must live until it is destroyed; the
    // clean-up below keeps that order.
    for (GEOSGeometry* p : points) GEOSSTRtree_insert_r(h, tree, p, p);
    struct Ctx {
        GEOSContextHandle_t h;
        const GEOSGeometry* line;
        std::size_t near = 0;
    };
    for (GEOSGeometry* g : geoms) {
        GEOSGeometry* box = GEOSEnvelope_r(h, g);
        // One segment per quarter circle cuts the corners of the grown box, but the tree compares
        // envelopes, so no candidate is lost. A line from (0, 0) to (30, 0) with its peak at 0.5
        // is searched in -2..32 by -2..2.5.
        GEOSGeometry* grown = GEOSBuffer_r(h, box, kTol, 1);
        Ctx ctx{h, g};
        GEOSSTRtree_query_r(h, tree, grown,
                            [](void* item, void* data) {
                                auto* c = static_cast<Ctx*>(data);
                                double d = 0;
                                GEOSDistance_r(c->h, static_cast<GEOSGeometry*>(item), c->line, &d);
                                if (d <= kTol) ++c->near;
                            },
                            &ctx);
        GEOSGeom_destroy_r(h, grown);
        GEOSGeom_destroy_r(h, box);
    }
    const double t = w.Seconds();
    GEOSSTRtree_destroy_r(h, tree);
    for (GEOSGeometry* g : geoms) GEOSGeom_destroy_r(h, g);
    for (GEOSGeometry* p : points) GEOSGeom_destroy_r(h, p);
    GEOS_finish_r(h);
    return t;
}

// Times only the building of the index; creating the texts is outside the clock.
double ChildIndex(std::size_t texts) {
    TMBFile f;
    VQadGlobal().SetF(&f);
    for (std::size_t i = 0; i < texts; ++i) {
        auto* t = new TMBTextElement;
        t->origin = {static_cast<double>(i % 1000), static_cast<double>(i / 1000)};
        t->text = "t";
        TMBRegisterRecord r;
        // Gives about three texts to a parent, in scattered order, so that the index has real
        // sorting to do. With 10^5 texts the ids run from 1 to 33334: i = 1 gives 7920, i = 5
        // gives 39595 mod 33334 + 1 = 6262.
        r.parentId = static_cast<double>(1 + (i * 7919) % (texts / 3 + 1));
        t->SetRegisterRecord(&r);
        t->Refresh();
        f.addElement(t, nullptr, false);
    }
    const bench::Stopwatch w;
    TChildIndex index;
    index.Rebuild(&f);
    const double s = w.Seconds();
    // The global pointer is cleared before f goes out of scope, so it never refers to a destroyed
    // drawing.
    VQadGlobal().SetF(nullptr);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t base = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
    BenchDictionary dictionary;
    // rscLib is global but the dictionary is local to main, so the matching must end before main
    // does. It has to be set before the first matching, which depends on type 1700 counting as a
    // utility line.
    rscLib = &dictionary;
    std::printf("%8s %8s %10s %10s %10s\n", "lines", "labels", "ours [s]", "GEOS [s]", "assigned");
    double ours[2] = {}, geos[2] = {};
    for (int k = 0; k < 2; ++k) {
        const std::size_t n = base * static_cast<std::size_t>(k + 1);
        TMBFile f;
        VQadGlobal().SetF(&f);
        std::vector<DPoint2dVector> lines;
        std::vector<DPoint2d> origins;
        Fill(f, n, lines, origins);
        std::size_t assigned = 0;
        std::vector<double> a, g;
        // The two sides alternate, so a slow spell of the machine falls on both.
        for (int r = 0; r < 3; ++r) {
            a.push_back(OurMatching(f, &assigned));
            g.push_back(GeosMatching(lines, origins));
        }
        ours[k] = bench::UpperMedian(a);
        geos[k] = bench::UpperMedian(g);
        VQadGlobal().SetF(nullptr);
        std::printf("%8zu %8zu %10.3f %10.3f %10zu\n", n, origins.size(), ours[k], geos[k], assigned);
        std::fflush(stdout);
    }
    // The comparison with GEOS is taken at the larger size only.
    std::printf("ratios: 2n/n %.2f, ours/GEOS %.2f\n", ours[1] / ours[0], ours[1] / geos[1]);
    std::vector<double> c1s, c2s;
    for (int r = 0; r < 3; ++r) {
        c1s.push_back(ChildIndex(100000));
        c2s.push_back(ChildIndex(200000));
    }
    const double c1 = bench::UpperMedian(c1s), c2 = bench::UpperMedian(c2s);
    std::printf("child index: 10^5 texts %.3f s, 2x10^5 %.3f s, ratio %.2f\n", c1, c2, c2 / c1);
    return 0;
}
