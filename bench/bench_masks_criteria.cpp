// Shared services of the tools plug-in: mask search over 10^5 and 10^6 characters (ten times the
// text, under 11x the time), criteria over 10^5 and 10^6 attribute sets (linear), and the element
// distance of lines of 10^3 and 10^4 vertices against plain GEOS on the same geometries (<= 1.5x).
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_common.h"
#include "tools/core/geosgeom.h"
#include "tools/core/kryt.h"
#include "vqad/model/mb_line.h"
#include "tools/core/supermsk.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

template <class F>
double Median(int runs, F f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        bench::Stopwatch w;
        f();
        t.push_back(w.Seconds());
    }
    return bench::UpperMedian(t);
}

double MaskSearch(std::size_t n) {
    std::string text(n, 'x');
    for (std::size_t i = 0; i < n; i += 7) text[i] = 'a';
    text.replace(n - 6, 6, "abc123");
    return Median(5, [&] {
        if (!SuperMatch(text, "abc#", false, true, 1)) std::printf("mask search missed\n");
    });
}

double Criteria(std::size_t n) {
    std::vector<TVQAtryb> sets(n);
    for (std::size_t i = 0; i < n; ++i) {
        sets[i].Add(7, std::to_string(i % 50));
        sets[i].Add(9, i % 3 ? "BUD" : "ogr");
    }
    TKryt list;
    list.all = true;
    TKryt range;
    range.rule = TKryt::Rule::InRange;
    range.id = 7;
    range.maximum = 40;
    TKryt text;
    text.rule = TKryt::Rule::MatchesText;
    text.id = 9;
    text.mask = "B%";
    list.children = {range, text};
    std::size_t hits = 0;
    const double t = Median(3, [&] {
        hits = 0;
        for (const TVQAtryb& s : sets) hits += EvaluateKrytList(list, s, 0);
    });
    if (hits == 0) std::printf("no set held\n");
    return t;
}

std::unique_ptr<TMBLineElement> Wave(int n, double dy) {
    auto e = std::make_unique<TMBLineElement>();
    for (int i = 0; i < n; ++i) e->add(DPoint2d(i, dy + std::sin(i * 0.1)));
    return e;
}

void Distance(int n) {
    const auto a = Wave(n, 0);
    const auto b = Wave(n, 5);
    const double ours = Median(5, [&] { GEOSElementDistance(a.get(), b.get()); });
    const TGEOSGeom ga(a.get());
    const TGEOSGeom gb(b.get());
    const double plain = Median(5, [&] {
        double d = 0;
        GEOSDistance_r(GeosContext(), ga.Geometry(), gb.Geometry(), &d);
    });
    std::printf("element distance, %d vertices: %.3f ms, GEOSDistance_r %.3f ms, ratio %.2f (goal <= 1.5)\n", n,
                ours * 1e3, plain * 1e3, ours / plain);
}

}  // namespace

int main() {
    const double m5 = MaskSearch(100000), m6 = MaskSearch(1000000);
    std::printf("mask search: 1e5 %.2f ms, 1e6 %.2f ms, ratio %.2f (goal < 11)\n", m5 * 1e3, m6 * 1e3, m6 / m5);
    const double c5 = Criteria(100000), c6 = Criteria(1000000);
    std::printf("criteria: 1e5 sets %.2f ms, 1e6 sets %.2f ms, ratio %.2f (goal about 10)\n", c5 * 1e3, c6 * 1e3,
                c6 / c5);
    Distance(1000);
    Distance(10000);
    FinishGEOS();
    return 0;
}
