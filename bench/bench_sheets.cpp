// Map sheets: naming 10^6 random points per scheme, and listing the 1:500 sheets of a county-size
// polygon (30 km x 30 km, 1,000 vertices) in the 2000 system beside a GEOS prepared-geometry
// query of the same sheet rectangles; and the 1:12 sheets of a definition system whose 1:50
// primary sheet is 4000 x 50200 m, listed over that whole sheet. Goals: 10^6 names in under a
// second per scheme; the county listing and the definition listing in under a second each, the
// county's time linear in samples x vertices.
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "sheets/sheet_schemes.h"
#include "sheets/sheet_systems.h"
#include "sheets/ukladwsp.h"

namespace {

using NameFn = int (*)(const DPoint3d&, int, std::string*, DPoint3d*, DPoint3d*);

void TimeNames(const char* label, NameFn fn, int scale, double x0, double y0, double w, double h) {
    std::mt19937 g(1);
    std::uniform_real_distribution<double> ux(x0, x0 + w), uy(y0, y0 + h);
    std::vector<DPoint3d> pts(1000000);
    for (DPoint3d& p : pts) p = DPoint3d(ux(g), uy(g));
    std::string name;
    long named = 0;
    bench::Stopwatch t;
    for (const DPoint3d& p : pts) named += fn(p, scale, &name, nullptr, nullptr) == 0;
    std::printf("%-12s 10^6 names at 1:%d: %.3f s (%ld named)\n", label, scale, t.Seconds(), named);
}

// A wavy ring of n vertices about a centre, radius r.
std::vector<TzqDPoint3d> County(double cx, double cy, double r, int n) {
    std::vector<TzqDPoint3d> v;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double rr = r * (0.85 + 0.15 * std::sin(7 * a) * std::cos(3 * a));
        v.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    v.push_back(v.front());
    return v;
}

double TimeListing(const std::vector<TzqDPoint3d>& ring, std::size_t* count) {
    SheetSystems systems;
    std::string out;
    bench::Stopwatch t;
    systems.okresl_sekcje_w_randze(nullptr, ring.data(), static_cast<int>(ring.size()), out, 500, 6, 500);
    const double s = t.Seconds();
    *count = 0;
    for (std::size_t p = out.find("\r\n"); p != std::string::npos; p = out.find("\r\n", p + 2)) ++*count;
    return s;
}

void GeosQuery(const std::vector<TzqDPoint3d>& ring) {
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(ring.size()), 2);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (unsigned i = 0; i < ring.size(); ++i) {
        GEOSCoordSeq_setXY_r(h, seq, i, ring[i].x, ring[i].y);
        x0 = std::min(x0, ring[i].x), y0 = std::min(y0, ring[i].y);
        x1 = std::max(x1, ring[i].x), y1 = std::max(y1, ring[i].y);
    }
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    bench::Stopwatch t;
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, poly);
    long hits = 0;
    const double gx = std::floor((x0 - 6332000) / 400) * 400 + 6332000;
    const double gy = std::floor((y0 - 4920000) / 250) * 250 + 4920000;
    for (double x = gx; x < x1; x += 400) {
        for (double y = gy; y < y1; y += 250) {
            GEOSCoordSequence* r = GEOSCoordSeq_create_r(h, 5, 2);
            const double xs[] = {x + 0.001, x + 399.999, x + 399.999, x + 0.001, x + 0.001};
            const double ys[] = {y + 0.001, y + 0.001, y + 249.999, y + 249.999, y + 0.001};
            for (unsigned i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(h, r, i, xs[i], ys[i]);
            GEOSGeometry* box = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, r), nullptr, 0);
            hits += GEOSPreparedIntersects_r(h, prepared, box) == 1;
            GEOSGeom_destroy_r(h, box);
        }
    }
    std::printf("GEOS prepared query of the same sheets: %.3f s (%ld sheets)\n", t.Seconds(), hits);
    GEOSPreparedGeom_destroy_r(h, prepared);
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
}

// A definition system read from memory, counting its reads.
struct MemoryDefinition : SheetSystems {
    std::string param;
    long reads = 0;
    std::string DajParamUkladuMapy(unsigned) override {
        ++reads;
        return param;
    }
    bool DefinitionsAvailable() override { return true; }
};

// A 1:50 primary sheet of 4000 x 50200 m cut twice into 2 x 2, down to 1:12: the standard step of
// 9.6 x 6 m samples it some 3.5 million times.
void TimeTallDefinition() {
    MemoryDefinition systems;
    systems.param = "1:50\n50200\n4000\n/2/2\n.\nA B\nC D\n.\nA B\nC D\n/\nP 0 0\n";
    SheetSystems::ForgetLoadedDefinitions();
    const double range[] = {0, 0, 4000, 50200};
    std::string out;
    bench::Stopwatch t;
    systems.okresl_sekcje_w_randze(range, static_cast<const TzqDPoint3d*>(nullptr), 0, out, 12, 500, 12);
    const double s = t.Seconds(), cpu = t.Cpu();
    std::size_t count = 0;
    for (std::size_t p = out.find("\r\n"); p != std::string::npos; p = out.find("\r\n", p + 2)) ++count;
    std::printf("definition 1:50 4000 x 50200 m, its 1:12 sheets: %.3f s, cpu %.3f s (%zu sheets, %ld reads)\n", s,
                cpu, count, systems.reads);
}

}  // namespace

int main() {
    TimeTallDefinition();
    TimeNames("1965", SheetName1965, 500, 4352000, 5280000, 640000, 400000);
    TimeNames("2000", SheetNameOfPoint2000, 500, 6332000, 5000000, 664000, 2000000);
    TimeNames("local 99", SheetNameLocal, 500, -305600, 20000, 32000, 20000);
    static UkladWsp definition(
        "1:10000\n5000\n8000\n/2/5\n.\n1 2\n3 4\n-\n01 02 03 04 05\n06 07 08 09 10\n11 12 13 14 15\n"
        "16 17 18 19 20\n21 22 23 24 25\n/\nAA 100000 200000\nAB 100000 208000\n");
    TimeNames(
        "definition",
        [](const DPoint3d& p, int scale, std::string* n, DPoint3d* c, DPoint3d* s) {
            return definition.SheetOfPoint(n, c, s, p, scale);
        },
        1000, 200000, 100000, 16000, 5000);

    const std::vector<TzqDPoint3d> county = County(6560000, 5800000, 15000, 1000);
    std::size_t count = 0;
    const double s = TimeListing(county, &count);
    std::printf("county 30 km x 30 km, 1000 vertices, 1:500: %.3f s (%zu sheets)\n", s, count);
    GeosQuery(county);

    // Linearity: time per sample and vertex for growing vertex counts and areas.
    for (const auto& [radius, vertices] : {std::pair{5000.0, 250}, std::pair{5000.0, 1000}, std::pair{10000.0, 1000},
                                           std::pair{15000.0, 2000}}) {
        const auto ring = County(6560000, 5800000, radius, vertices);
        const double t = TimeListing(ring, &count);
        const double samples = std::ceil(2 * radius / 400 + 1) * std::ceil(2 * radius / 250 + 1);
        std::printf("radius %6.0f m, %4d vertices: %.3f s, %.1f ns per sample x vertex\n", radius, vertices, t,
                    t * 1e9 / (samples * vertices));
    }
    return 0;
}
