// The selection window's work on generated drawings of 10^5 and 2x10^5 (and 10^6 and 2x10^6)
// short lines and texts: the fence rule of a 1,000-vertex fence over the spatial index, compared
// with GEOSPreparedIntersects_r / GEOSContains on the same candidates, and applying candidates in
// the common-part mode (sort and binary search). Twice the elements should take under 2.3x the time.
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench_common.h"
#include "tools/selection/fence_rule.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "tools/selection/sel_apply.h"
#include "vqad/state/global.h"

namespace {

constexpr double kSide = 10000.0;

// A star of 1,000 vertices round the middle of the square, reaching about a third of it.
DPoint2dVector Fence() {
    DPoint2dVector f;
    for (int i = 0; i < 1000; ++i) {
        const double a = 2 * M_PI * i / 1000.0, r = (i % 2 ? 0.30 : 0.22) * kSide;
        f.add(DPoint2d{kSide / 2 + r * std::cos(a), kSide / 2 + r * std::sin(a)});
    }
    return f;
}

void Fill(TMBFile& f, std::size_t n) {
    std::mt19937 g(7);
    std::uniform_real_distribution<double> at(0, kSide), step(-20, 20);
    f.BeginBulkLoad();
    for (std::size_t i = 0; i < n; ++i) {
        const DPoint2d p{at(g), at(g)};
        if (i % 5 == 4) {
            auto* t = new TMBTextElement;
            t->origin = p;
            t->text = "t";
            f.addElement(t, nullptr, false);
            continue;
        }
        auto* l = new TMBLineElement(MBK_LINESTRING);
        l->add(p);
        l->add(DPoint2d{p.x + step(g), p.y + step(g)});
        l->add(DPoint2d{p.x + step(g), p.y + step(g)});
        f.addElement(l, nullptr, false);
    }
    f.UpdateIdentity();
}

GEOSGeometry* Ring(GEOSContextHandle_t h, const DPoint2dVector& pts, bool polygon) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size() + (polygon ? 1 : 0)), 2);
    for (std::size_t i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, s, static_cast<unsigned>(i), pts[i].x, pts[i].y);
    if (polygon) GEOSCoordSeq_setXY_r(h, s, static_cast<unsigned>(pts.size()), pts[0].x, pts[0].y);
    if (!polygon) return GEOSGeom_createLineString_r(h, s);
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
}

void Run(std::size_t n) {
    TMBFile f;
    VQadGlobal().SetF(&f);
    Fill(f, n);
    const DPoint2dVector fencePts = Fence();
    const vqsel::FenceShape fence(fencePts);

    // The whole criterion: index look-up and the rule.
    bench::Stopwatch all;
    const std::vector<filefposTYP> taken = vqsel::ShapeCandidates(fence);
    const double tAll = all.Seconds();

    // The same candidates (the range look-up) for both rules.
    std::vector<filefposTYP> cands;
    f.QueryRange(fence.Range(), cands);
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry* poly = Ring(h, fencePts, true);
    const GEOSPreparedGeometry* prep = GEOSPrepare_r(h, poly);
    std::vector<GEOSGeometry*> geoms;
    geoms.reserve(cands.size());
    for (filefposTYP p : cands) {
        const TMBElement* el = f.getElement(p);
        if (const auto* l = dynamic_cast<const TMBLineElement*>(el))
            geoms.push_back(Ring(h, l->Points(), false));
        else
            geoms.push_back(GEOSGeom_createPointFromXY_r(h, el->Origin().x, el->Origin().y));
    }
    // Interleaved runs, the median of each: the machine may be busy.
    std::vector<double> oursT, refT;
    std::size_t a = 0, b = 0;
    for (int run = 0; run < 7; ++run) {
        bench::Stopwatch ours;
        a = 0;
        for (filefposTYP p : cands) a += fence.Takes(*f.getElement(p));
        oursT.push_back(ours.Seconds());
        bench::Stopwatch ref;
        b = 0;
        for (std::size_t i = 0; i < geoms.size(); ++i)
            b += GEOSGeomTypeId_r(h, geoms[i]) == GEOS_POINT ? GEOSPreparedContains_r(h, prep, geoms[i]) == 1
                                                             : GEOSPreparedIntersects_r(h, prep, geoms[i]) == 1;
        refT.push_back(ref.Seconds());
    }
    const double tOurs = bench::UpperMedian(oursT), tRef = bench::UpperMedian(refT);

    // Common part: half the drawing selected, a third of it the candidates.
    for (filefposTYP p = 1; p < f.ElementCount(); p += 2) f.setSelect(1, p);
    f.MarkUndo("bench");
    std::vector<filefposTYP> common;
    for (filefposTYP p = 1; p < f.ElementCount(); p += 3) common.push_back(p);
    vqsel::ApplyOptions o;
    o.mode = vqsel::kCommon;
    bench::Stopwatch mode2;
    vqsel::ApplyCandidates(f, nullptr, common, o);
    const double tMode2 = mode2.Seconds();

    std::printf("%9zu elements: fence criterion %.3f s (%zu taken); rule on %zu candidates %.3f s, GEOS prepared "
                "%.3f s (ratio %.2f, same answers: %s); common part %.3f s\n",
                n, tAll, taken.size(), cands.size(), tOurs, tRef, tRef > 0 ? tOurs / tRef : 0.0,
                a == b ? "yes" : "NO", tMode2);
    for (GEOSGeometry* g : geoms) GEOSGeom_destroy_r(h, g);
    GEOSPreparedGeom_destroy_r(h, prep);
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
    VQadGlobal().SetF(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const bool large = argc > 1 && std::string(argv[1]) == "--large";
    for (std::size_t n : large ? std::vector<std::size_t>{1000000, 2000000} : std::vector<std::size_t>{100000, 200000})
        Run(n);
    return 0;
}
