// Objects linked with their labels on generated drawings of 10^5 and 2x10^5 (and 10^6 and 2x10^6)
// elements, half objects and half labels: the tool's candidate search (range look-ups of the host's
// R-tree, distances to the label outlines, the sort) against a reference pairing of the same objects
// and labels by GEOSSTRtree_query_r and GEOSDistance_r, and the whole link (the writes and the check
// of meeting objects besides). Twice the elements should take under 2.3x the time, and the search
// stay within 3x of the reference.
#include <geos_c.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_common.h"
#include "tools/core/cleanup_run.h"
#include "tools/register/label_pairing.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"

namespace {

constexpr double kDistance = 2.0;
constexpr std::uint16_t kObject = 600, kLabel = 9600;

struct Layout {
    std::vector<DPoint2d> objects, labels;
};

// Objects on a 10 m grid, each with a label beside it; every fifth label a little farther off.
Layout Generate(std::size_t elements) {
    Layout l;
    const std::size_t n = elements / 2;
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (std::size_t i = 0; i < n; ++i) {
        const DPoint2d o{static_cast<double>(i % side) * 10.0, static_cast<double>(i / side) * 10.0};
        l.objects.push_back(o);
        l.labels.push_back({o.x + (i % 5 == 0 ? 1.2 : 0.4), o.y + 0.2});
    }
    return l;
}

TMBTextElement Label(const DPoint2d& at) {
    TMBTextElement t;
    t.origin = at;
    t.text = "ab";
    t.height = 1.0;
    t.width = 0.5;
    t.obiekt_typid = kLabel;
    t.Refresh();
    return t;
}

struct ToolTimes {
    double pairing = 0, link = 0;
};

ToolTimes ToolRun(const Layout& l, std::size_t& linked) {
    ToolTimes times;
    TMBFile f;
    VQadGlobal().SetF(&f);
    f.BeginBulkLoad();
    for (const DPoint2d& o : l.objects) {
        auto* c = new TMBCellElement(MBK_SYMBOL);
        c->origin = o;
        c->obiekt_typid = kObject;
        c->Refresh();
        f.addElement(c, nullptr, false);
    }
    for (const DPoint2d& p : l.labels) f.addElement(new TMBTextElement(Label(p)), nullptr, false);
    f.UpdateIdentity();
    {
        // The candidate search alone: what the reference does.
        std::vector<filefposTYP> objects;
        for (std::uint32_t p = 1; p <= l.objects.size(); ++p) objects.push_back(p);
        TCleanupRun run(&f);
        run.Scanner(true);
        const bench::Stopwatch w;
        const std::size_t pairs = FindObjectLabelPairs(run, objects, {kLabel}, 17, kDistance).size();
        times.pairing = w.Seconds();
        if (pairs != l.objects.size()) std::printf("pairs: %zu\n", pairs);
    }
    const bench::Stopwatch w;
    {
        TCleanupRun run(&f);
        LinkObjectTypeWithLabels(run, {kObject}, std::vector<std::uint16_t>{kLabel}, 17, kDistance);
    }
    times.link = w.Seconds();
    linked = 0;
    for (std::uint32_t p = 1; p < f.ElementCount(); ++p)
        if (const TMBElement* e = f.getElement(p); e && !e->IsDeleted() && e->Gettype() == MBK_SYMBOL && e->Hasmzatryb())
            ++linked;
    VQadGlobal().SetF(nullptr);
    return times;
}

double ReferenceRun(const Layout& l, std::size_t& paired) {
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry*> outlines, points;
    for (const DPoint2d& p : l.labels) {
        DPoint2dVector ring;
        Label(p).Text_extractShape(ring);
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(ring.size()), 2);
        for (unsigned i = 0; i < ring.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, ring[i].x, ring[i].y);
        outlines.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0));
    }
    for (const DPoint2d& o : l.objects) points.push_back(GEOSGeom_createPointFromXY_r(h, o.x, o.y));
    const bench::Stopwatch w;
    GEOSSTRtree* tree = GEOSSTRtree_create_r(h, 10);
    for (GEOSGeometry* g : outlines) GEOSSTRtree_insert_r(h, tree, g, g);
    struct Pair {
        double key;
        std::size_t object;
        const void* label;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DPoint2d& o = l.objects[i];
        GEOSGeometry* box = GEOSGeom_createRectangle_r(h, o.x - kDistance, o.y - kDistance, o.x + kDistance,
                                                       o.y + kDistance);
        struct Ctx {
            GEOSContextHandle_t h;
            const GEOSGeometry* point;
            std::size_t object;
            std::vector<Pair>* pairs;
        } ctx{h, points[i], i, &pairs};
        GEOSSTRtree_query_r(
            h, tree, box,
            [](void* item, void* data) {
                auto* c = static_cast<Ctx*>(data);
                double d = 0;
                if (GEOSDistance_r(c->h, c->point, static_cast<const GEOSGeometry*>(item), &d) && d <= kDistance)
                    c->pairs->push_back({d, c->object, item});
            },
            &ctx);
        GEOSGeom_destroy_r(h, box);
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
    paired = pairs.size();
    const double t = w.Seconds();
    GEOSSTRtree_destroy_r(h, tree);
    for (GEOSGeometry* g : outlines) GEOSGeom_destroy_r(h, g);
    for (GEOSGeometry* g : points) GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    // "--large": 10^6 and 2x10^6; a number: that many and twice as many.
    const bool large = argc > 1 && std::string(argv[1]) == "--large";
    std::size_t base = large ? 1000000 : 100000;
    if (argc > 1 && !large) base = std::strtoul(argv[1], nullptr, 10);
    std::printf("%10s %10s %10s %10s %10s %8s %10s\n", "elements", "pairing s", "STRtree s", "pairs", "linked",
                "ratio", "link s");
    ToolTimes tool[2];
    double ref[2] = {};
    for (int k = 0; k < 2; ++k) {
        const std::size_t n = base * static_cast<std::size_t>(k + 1);
        const Layout l = Generate(n);
        std::size_t linked = 0, paired = 0;
        tool[k] = ToolRun(l, linked);
        ref[k] = ReferenceRun(l, paired);
        std::printf("%10zu %10.3f %10.3f %10zu %10zu %8.2f %10.3f\n", n, tool[k].pairing, ref[k], paired, linked,
                    tool[k].pairing / ref[k], tool[k].link);
        std::fflush(stdout);
    }
    std::printf("ratio 2n/n: pairing %.2f, whole link %.2f, reference %.2f\n", tool[1].pairing / tool[0].pairing,
                tool[1].link / tool[0].link, ref[1] / ref[0]);
    return 0;
}
