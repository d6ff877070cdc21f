// The drawing and editing tools on large drawings: "Wiele na raz" at a vertex among 10^5 and 10^6
// lines (the R-tree locate: under 2x), a parallel move of 10^6 vertices against GEOS's offset
// curve, transforms, copies and deletions of 10^5 and 2x10^5 elements (linear), and the sorted
// text list of the picker over 10^5 and 10^6 texts (n log n).
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_common.h"
#include "vqad/exports/vqad_transform.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/core/modpmbelement.h"
#include "tools/pickers/placetext.h"
#include "vqad/tools/locate.h"
#include "tools/editing/transform_geometry.h"

namespace {

// The upper median of the run times of f.
double Median(int runs, const std::function<void()>& f) {
    // The caller's set-up stays outside the clock; only the body of f is timed. Whatever one run
    // leaves behind is what the next run starts from.
    std::vector<double> times(static_cast<std::size_t>(runs));
    for (double& t : times) {
        const bench::Stopwatch w;
        f();
        t = w.Seconds();
    }
    return bench::UpperMedian(times);
}

// A grid of two-point lines; every inner node is shared by four of them.
void FillGrid(TMBFile& f, std::size_t n) {
    // Each node gives two lines, so a side of floor(sqrt(n/2)) + 1 nodes always has room for n.
    // For n = 100000 it is 224, with room for 100352 lines.
    const auto side = static_cast<std::size_t>(std::sqrt(static_cast<double>(n / 2))) + 1;
    std::size_t made = 0;
    // The count is tested per node, not per line, so a node gets both its lines; an odd n would
    // end one over.
    for (std::size_t i = 0; i < side && made < n; ++i)
        for (std::size_t j = 0; j < side && made < n; ++j)
            for (const DPoint2d d : {DPoint2d{1, 0}, DPoint2d{0, 1}}) {
                auto* l = new TMBLineElement(MBK_LINESTRING);
                const DPoint2d p{static_cast<double>(i), static_cast<double>(j)};
                l->add(p);
                l->add(p + d);
                l->obiekt_typid = 1001;
                l->Refresh();
                f.addElement(l, nullptr, false);
                ++made;
            }
}

double WieleNaRaz(std::size_t n) {
    TMBFile f;
    FillGrid(f, n);
    TLocate loc;
    loc.file = &f;
    // Node (5, 5) ends the lines from (4, 5) and (5, 4) and starts two of its own, hence the
    // expected four. A different count is printed but does not stop the run.
    return Median(5, [&] {
        TModPMBElementVec set;
        loc.findElement(DPoint3d(5, 5), nullptr);
        set.AddFromHits(loc, {5, 5}, 0);
        DPoint3d to(5.2, 5.1, 0);
        set.MovePointAll(to, false);
        if (set.Count() != 4) std::printf("the vertex has %zu elements\n", set.Count());
    });
}

void ParallelMove(std::size_t n) {
    DPoint2dVector pts;
    // The zigzag between y = 0 and y = 1 makes every inner vertex a right-angled corner, so no
    // vertex lies on a straight run.
    for (std::size_t i = 0; i < n; ++i) pts.add(DPoint2d{static_cast<double>(i), (i % 2) ? 1.0 : 0.0});
    const double mine = Median(3, [&] { transformgeom::ParallelOffset(pts, 0.25); });
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n), 2);
    for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(h, s, i, pts[i].x, pts[i].y);
    // The line string takes ownership of the sequence, so only g is destroyed later, and before
    // the context it belongs to.
    GEOSGeometry* g = GEOSGeom_createLineString_r(h, s);
    // Destroying the result is part of the timed run. A right-angled mitre reaches about 1.41
    // times the distance, far under the limit of 100, so corners stay sharp.
    const double peer = Median(3, [&] { GEOSGeom_destroy_r(h, GEOSOffsetCurve_r(h, g, 0.25, 8, GEOSBUF_JOIN_MITRE, 100)); });
    GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    std::printf("parallel move of %zu vertices: %.3f s, GEOS offset curve %.3f s (ratio %.2f)\n", n, mine, peer,
                peer > 0 ? mine / peer : 0.0);
}

double Transforms(std::size_t n) {
    TMBFile f;
    FillGrid(f, n);
    std::vector<filefposTYP> all;
    // Positions start at 1, leaving out element 0, and are gathered before any copy is added, so
    // the list names only what the grid filled in.
    for (filefposTYP p = 1; p < f.ElementCount(); ++p) all.push_back(p);
    const transformgeom::Affine t = transformgeom::Rotation({0, 0}, 0.3);
    return Median(3, [&] {
        VQadTransformujObiektyByFPos(all, modyfWspByTransform, t.v, 0, nullptr, true, 0);
        for (const filefposTYP p : all) {
            // The clone belongs to the unique_ptr and is destroyed at the end of each pass, after
            // addElement has returned.
            std::unique_ptr<TMBElement> c(f.getElement(p)->Clone());
            c->Move(1, 1);
            f.addElement(c.get(), nullptr, true);
        }
        for (const filefposTYP p : all) f.delElement(p);
        // The undo runs inside the lambda, so its cost counts in the reported time along with the
        // rotation, copies and deletions.
        f.MarkUndo("bench");
        f.Undo();
    });
}

double TextList(std::size_t n) {
    std::vector<std::string> texts;
    texts.reserve(n);
    // The remainder spreads the numbers out of order and repeats them: for n = 100000 it is taken
    // by 33334, so i = 1 gives 7919, i = 5 gives 6261, and each text occurs about three times.
    for (std::size_t i = 0; i < n; ++i) texts.push_back(std::to_string((i * 7919) % (n / 3 + 1)));
    return Median(3, [&] { SortedUnique(texts); });
}

}  // namespace

int main() {
    const double w5 = WieleNaRaz(100000), w6 = WieleNaRaz(1000000);
    // A lookup that scanned all the lines would show a ratio near 10 here.
    std::printf("\"Wiele na raz\" at a vertex: 10^5 lines %.6f s, 10^6 lines %.6f s (ratio %.2f, want < 2)\n", w5, w6,
                w5 > 0 ? w6 / w5 : 0.0);
    ParallelMove(1000000);
    const double t1 = Transforms(100000), t2 = Transforms(200000);
    std::printf("rotate, copy and delete: 10^5 %.3f s, 2x10^5 %.3f s (ratio %.2f, linear ~2)\n", t1, t2,
                t1 > 0 ? t2 / t1 : 0.0);
    // Ten times the texts at n log n cost 10 * 6 / 5 = 12 times as much.
    const double l5 = TextList(100000), l6 = TextList(1000000);
    std::printf("sorted text list: 10^5 %.3f s, 10^6 %.3f s (ratio %.2f, n log n ~12)\n", l5, l6, l5 > 0 ? l6 / l5 : 0.0);
    return 0;
}
