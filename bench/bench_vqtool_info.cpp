// The information window's report of a polygon of 10^5 vertices (and twice that) among 10^6
// surveyed points: the report with its point list, whose point search asks the drawing's R-tree
// at each vertex; GEOS querying an STRtree of the same points per vertex is the measure. Twice
// the vertices should take under 2.3x the time, the point search within 3x of GEOS. Then
// "wyroznienie del" among 5x10^5 and 10^6 elements (linear: the ratio stays near 2).
// Each measurement runs in a child process; rounds are interleaved; medians are printed.
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_common.h"
#include "tools/information/info_report.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/information/point_list.h"
#include "vqad/scan/scanner.h"
#include "vqad/vqmodel/vqatryb.h"
#include "vqad/exports/vqad_point_queries.h"
#include "vqad/state/global.h"
#include "tools/legibility/wyroznienie.h"

namespace {

constexpr std::size_t kPoints = 1000000;

// The i-th of the surveyed points on a 1000-column grid 2 m apart.
DPoint2d GridPoint(std::size_t i) { return {static_cast<double>(i % 1000) * 2.0, static_cast<double>(i / 1000) * 2.0}; }

void AddPoints(TMBFile& f) {
    for (std::size_t i = 0; i < kPoints; ++i) {
        auto* p = new TMBPunktElement();
        p->origin = GridPoint(i);
        p->obiekt_typid = 1004;
        p->Createmzatryb()->Add(103, std::to_string(i + 1));
        p->Refresh();
        f.addElement(p, nullptr, false);
    }
}

// A closed polygon of n vertices along the grid's rows, back and forth (neighbouring vertices lie
// side by side, as on a boundary); every other vertex on a surveyed point, the others between.
std::vector<DPoint2d> Polygon(std::size_t n) {
    std::vector<DPoint2d> v;
    v.reserve(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t row = (i / 1000) % 1000, col = row % 2 ? 999 - i % 1000 : i % 1000;
        DPoint2d p = GridPoint(row * 1000 + col);
        if (i % 2) p.y += 1.0;
        v.push_back(p);
    }
    v.push_back(v.front());
    return v;
}

// The point search alone: ZnajdzPunktyWPunkcie at each vertex, as the point list asks it.
double TimeSearch(TMBFile& f, const TMBLineElement& shape, std::size_t& found) {
    const bench::Stopwatch w;
    TVQLokalnyScanner* scanner = nullptr;
    std::vector<TMBElement*> out;
    found = 0;
    for (const DPoint2d& p : shape.Points())
        found += static_cast<std::size_t>(ZnajdzPunktyWPunkcie(&out, p, true, &f, true, &scanner));
    delete scanner;
    return w.Seconds();
}

// The whole report: the HTML and the point list with its point numbers, as the window builds them.
double TimeReport(TMBFile& f, const TMBLineElement& shape, std::size_t& size) {
    const bench::Stopwatch w;
    TInfoReportInput in;
    in.el = &shape;
    const TInfoReport report = BuildInfoReport(in);
    TInfoPointList list;
    list.headerText = TInfoPointList::Header(false);
    list.drawing = &f;
    for (const TInfoPoint& p : report.points) list.AddPointLine(p.p, p.ring, shape.GetFpos(), p.withDistance, p.label);
    size = list.Text().size() + report.html.size();
    return w.Seconds();
}

// The polygon stored in a drawing of 10^6 points (loaded in bulk, as a drawing read from file):
// rounds of search and report, each printed as "search <s>" and "report <s>".
int ChildPolygon(std::size_t n, int rounds) {
    TMBFile f;
    VQadGlobal().SetF(&f);
    f.BeginBulkLoad();
    AddPoints(f);
    auto* shape = new TMBLineElement(MBK_SHAPE);
    shape->Points() = Polygon(n);
    shape->obiekt_typid = 1001;
    shape->Refresh();
    const filefposTYP pos = f.addElement(shape, nullptr, false);
    f.UpdateIdentity();
    f.ClearUndo();
    const auto* el = static_cast<const TMBLineElement*>(f.getElement(pos));
    std::size_t found = 0, size = 0;
    // A first round unprinted: the heap's pages are touched once.
    TimeSearch(f, *el, found);
    TimeReport(f, *el, size);
    for (int r = 0; r < rounds; ++r) {
        std::printf("search %.6f\n", TimeSearch(f, *el, found));
        std::printf("report %.6f\n", TimeReport(f, *el, size));
    }
    std::fprintf(stderr, "%zu points found at %zu vertices, %zu bytes of report\n", found, el->Points().size(), size);
    VQadGlobal().SetF(nullptr);
    return 0;
}

// GEOS: an STRtree of the same points (built before the clock), queried at each vertex; rounds
// printed as "geos <s>".
int ChildGeos(std::size_t n, int rounds) {
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry*> points;
    points.reserve(kPoints);
    GEOSSTRtree* tree = GEOSSTRtree_create_r(h, 10);
    for (std::size_t i = 0; i < kPoints; ++i) {
        const DPoint2d p = GridPoint(i);
        points.push_back(GEOSGeom_createPointFromXY_r(h, p.x, p.y));
        GEOSSTRtree_insert_r(h, tree, points.back(), points.back());
    }
    struct Ctx {
        GEOSContextHandle_t h;
        double x, y;
        std::size_t found = 0;
    } ctx{h, 0, 0};
    auto onHit = [](void* item, void* data) {
        auto* c = static_cast<Ctx*>(data);
        double x = 0, y = 0;
        GEOSGeomGetX_r(c->h, static_cast<GEOSGeometry*>(item), &x);
        GEOSGeomGetY_r(c->h, static_cast<GEOSGeometry*>(item), &y);
        if (std::fabs(x - c->x) <= 1e-6 && std::fabs(y - c->y) <= 1e-6) ++c->found;
    };
    GEOSGeometry* first = GEOSGeom_createPointFromXY_r(h, 0, 0);
    GEOSSTRtree_query_r(h, tree, first, onHit, &ctx);  // builds the tree
    GEOSGeom_destroy_r(h, first);
    const std::vector<DPoint2d> vertices = Polygon(n);
    for (int r = -1; r < rounds; ++r) {  // round -1 unprinted, as on our side
        const bench::Stopwatch w;
        ctx.found = 0;
        for (const DPoint2d& p : vertices) {
            ctx.x = p.x;
            ctx.y = p.y;
            GEOSGeometry* box = GEOSGeom_createRectangle_r(h, p.x - 1e-6, p.y - 1e-6, p.x + 1e-6, p.y + 1e-6);
            GEOSSTRtree_query_r(h, tree, box, onHit, &ctx);
            GEOSGeom_destroy_r(h, box);
        }
        if (r >= 0) std::printf("geos %.6f\n", w.Seconds());
    }
    std::fprintf(stderr, "GEOS: %zu points found\n", ctx.found);
    GEOSSTRtree_destroy_r(h, tree);
    for (GEOSGeometry* g : points) GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    return 0;
}

// Adds each "<name> <seconds>" line of a child's output to times[name].
void Collect(const std::string& out, const std::string& suffix, std::map<std::string, std::vector<double>>& times) {
    std::istringstream in(out);
    std::string name;
    double s = 0;
    while (in >> name >> s) times[name + suffix].push_back(s);
}

// "wyroznienie del" on a drawing of n elements: a tenth of them the tool's highlights on the
// active plain layer, the rest its other elements and elements of other layers.
int ChildDelete(std::size_t n) {
    TMBFile f;
    VQadGlobal().SetF(&f);
    f.SetAktywnaWarstwa(1500, false);
    f.BeginBulkLoad();
    for (std::size_t i = 0; i < n; ++i) {
        auto* l = new TMBLineElement(MBK_SHAPE);
        const double x = static_cast<double>(i % 1000) * 3.0, y = static_cast<double>(i / 1000) * 3.0;
        l->Points() = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}, {x, y}};
        l->obiekt_typid = i % 3 == 0 ? 1500 : 1001;
        if (i % 10 == 0) {
            const std::uint8_t mark = 1;
            l->AppendAttrib(kHighlightMarkId, &mark, 1);
        }
        l->Refresh();
        f.addElement(l, nullptr, false);
    }
    f.UpdateIdentity();
    f.ClearUndo();
    TMBWyroznienie tool;
    {
        // The same scan once before the clock: the heap's pages are touched, as in a session
        // (cold, the machine's page faults outweigh the deletion itself).
        TVQLokalnyScanner warm;
        warm.SetAllObjectTypes(false);
        warm.SetObjectTypeFilter(1500, true);
        warm.RunAll();
    }
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch w;
    const int deleted = tool.DeleteLayerHighlights();
    bench::EmitSince(w, base);
    std::fprintf(stderr, "%d\n", deleted);
    VQadGlobal().SetF(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (argc > 3 && !std::strcmp(argv[1], "poly")) return ChildPolygon(std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]));
    if (argc > 3 && !std::strcmp(argv[1], "geos")) return ChildGeos(std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]));
    if (argc > 2 && !std::strcmp(argv[1], "del")) return ChildDelete(std::strtoul(argv[2], nullptr, 10));
    // Usage: bench_vqtool_info [children per size] [rounds a child]
    const int children = argc > 1 ? std::atoi(argv[1]) : 2;
    const std::string inner = std::to_string(rounds);
    std::map<std::string, std::vector<double>> t;
    // Children of both sizes and both sides in turn, so that the machine's drift falls on all alike.
    for (int c = 0; c < children; ++c)
        for (const char* n : {"100000", "200000"})
            for (int k = 0; k < 2; ++k) {
                const char* which = (k + c) % 2 ? "geos" : "poly";
                std::string out;
                if (bench::RunChild(argv[0], {which, n, inner.c_str()}, &out) != 0) std::fprintf(stderr, "%s %s failed\n", which, n);
                Collect(out, std::string(" ") + n, t);
            }
    std::printf("Polygon report among 10^6 points (%d children a size and side, %d rounds each; medians)\n", children,
                rounds);
    for (const auto& [name, v] : t) {
        std::printf("  %-16s median %8.3f s   runs:", name.c_str(), bench::Median(v));
        for (double s : v) std::printf(" %.3f", s);
        std::printf("\n");
    }
    const auto m = [&](const char* k) { return bench::Median(t[k]); };
    std::printf("  2x vertices / 1x: search %.2f, report %.2f, GEOS %.2f\n", m("search 200000") / m("search 100000"),
                m("report 200000") / m("report 100000"), m("geos 200000") / m("geos 100000"));
    std::printf("  search / GEOS: 10^5 %.2f, 2x10^5 %.2f; whole report / GEOS: 10^5 %.2f, 2x10^5 %.2f\n",
                m("search 100000") / m("geos 100000"), m("search 200000") / m("geos 200000"),
                m("report 100000") / m("geos 100000"), m("report 200000") / m("geos 200000"));
    std::fflush(stdout);
    const std::vector<bench::Variant> del = {{"wyroznienie del 5x10^5", {"del", "500000"}},
                                             {"wyroznienie del 10^6", {"del", "1000000"}}};
    bench::Report("\"wyroznienie del\"", del, bench::RunInterleaved(argv[0], del, 2 * children + 1), {{1, 0}});
    return 0;
}
