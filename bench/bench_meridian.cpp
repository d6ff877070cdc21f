// Times the coordinate library's point transformation (mrdn::ProjTransform::Transform: the source
// area check, then PROJ's operation) beside the bare operation alone: proj_trans of every point
// through the same normalized operation, no check. Points of zone 7 of the 2000 system (EPSG
// 2178) to the 1992 system (EPSG 2180), 10^4, 10^5 and 10^6 of them; each side a child process of
// its own on one processor, the operation built before the clock, the sides interleaved round by
// round. Goal: ours at most 1.1x the bare operation at every count.
//
//   bench_meridian [runs]              compare (default 5 rounds)
//   bench_meridian ours|bare N         one measurement of N points
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "meridian/proj_transform.h"

namespace {

constexpr int kSource = 2178, kTarget = 2180;

struct Point {
    double northing, easting;
};

// Random points over most of the zone: northings 5.45-6.05 million, eastings 7.40-7.60 million.
std::vector<Point> Points(long n) {
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> north(5450000, 6050000), east(7400000, 7600000);
    std::vector<Point> p(static_cast<std::size_t>(n));
    for (Point& q : p) q = {north(g), east(g)};
    return p;
}

int MeasureOurs(long n) {
    const std::vector<Point> points = Points(n);
    mrdn::ProjTransform t;
    if (!t.Build(kSource, kTarget)) return 1;
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    bench::Stopwatch w;
    double sum = 0;
    long ok = 0;
    for (const Point& p : points) {
        double a = 0, b = 0;
        if (t.Transform(p.northing, p.easting, &a, &b) == mrdn::kTransformOk) ++ok, sum += a + b;
    }
    bench::EmitSince(w, base);
    std::fprintf(stderr, "%ld transformed, sum %.3f\n", ok, sum);
    return ok == n ? 0 : 1;
}

int MeasureBare(long n) {
    const std::vector<Point> points = Points(n);
    PJ_CONTEXT* ctx = proj_context_create();
    proj_log_level(ctx, PJ_LOG_NONE);
    PJ* raw = proj_create_crs_to_crs(ctx, ("EPSG:" + std::to_string(kSource)).c_str(),
                                     ("EPSG:" + std::to_string(kTarget)).c_str(), nullptr);
    PJ* op = raw ? proj_normalize_for_visualization(ctx, raw) : nullptr;
    if (raw) proj_destroy(raw);
    if (!op) return 1;
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    bench::Stopwatch w;
    double sum = 0;
    long ok = 0;
    for (const Point& p : points) {
        const PJ_COORD c = proj_trans(op, PJ_FWD, proj_coord(p.easting, p.northing, 0, 0));
        if (std::isfinite(c.xy.x) && std::isfinite(c.xy.y)) ++ok, sum += c.xy.x + c.xy.y;
    }
    bench::EmitSince(w, base);
    std::fprintf(stderr, "%ld transformed, sum %.3f\n", ok, sum);
    proj_destroy(op);
    proj_context_destroy(ctx);
    return ok == n ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3) {
        const std::string side = argv[1];
        const long n = std::atol(argv[2]);
        if (side == "ours") return MeasureOurs(n);
        if (side == "bare") return MeasureBare(n);
        return 2;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::Summary summary;
    for (const long n : {10000L, 100000L, 1000000L}) {
        const std::string count = std::to_string(n);
        const std::vector<bench::Variant> v{{"ours (Transform)", {"ours", count}}, {"bare proj_trans", {"bare", count}}};
        const std::vector<bench::Measured> m = bench::RunInterleaved(argv[0], v, runs);
        bench::Report(("EPSG 2178 -> 2180, " + count + " points").c_str(), v, m, {{0, 1}});
        summary.Ratio("ours / bare proj_trans, " + count + " points", m[0], m[1], "<= 1.1");
    }
    summary.Print();
    return 0;
}
