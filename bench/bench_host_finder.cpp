// The polygon finder and the hatching on generated parcel grids: the whole-drawing assembly on
// about 10^5 and 10^6 line elements (a noded grid, each cell edge one line) against
// GEOSPolygonize_r alone on the same lines, each side a child process of its own on one processor
// (the lines made before the clock), the sides interleaved round by round; a search at a point
// (O(log n + k): about the same time at both sizes), and the hatching of one outline with L
// against 2L lines (linear).
//
//   bench_host_finder [runs]        compare (default 5 rounds)
//   bench_host_finder ours|geos N   one assembly of an N x N grid
#include <geos_c.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <string>

#include "bench_common.h"
#include "vqad/exports/vqad_hatch.h"
#include "vqad/exports/vqad_znajdz_polygon.h"
#include "vqad/tests/parcel_grid.h"
#include "vqad/state/global.h"

namespace {

struct Figures {
  std::size_t lines = 0;
  int faces = 0;
  double assembly = 0;  // seconds
  double search = 0;    // seconds per search
};

Figures Run(int n) {
  const double s = 10.0;
  TMBFile f;
  parcelgrid::Make(f, n, s, false, false);
  f.ClearUndo();
  VQadGlobal().SetF(&f);
  Figures r;
  r.lines = static_cast<std::size_t>(2) * n * (n + 1);

  const long base = bench::StatusKb("VmRSS");
  bench::ResetPeak();
  bench::Stopwatch w;
  TVQadZnajdzPolygon whole;
  whole.LadujObiekty(1001);
  r.faces = whole.ZlozObszary();
  whole.LadujOpisy(1006, false);
  r.assembly = w.Seconds();
  bench::EmitSince(w, base);

  std::mt19937 rng(7);
  std::uniform_int_distribution<int> cell(0, n - 1);
  TVQadZnajdzPolygon at;
  const int searches = 2000;
  int found = 0;
  bench::Stopwatch ws;
  for (int i = 0; i < searches; ++i) {
    at.clear();
    at.createskaner(true);
    at.punkt = parcelgrid::LabelPoint(cell(rng), cell(rng), s);
    found += at.ZnajdzPoligonZNumerem4Warstwa(1001) ? 1 : 0;
  }
  r.search = ws.Seconds() / searches;
  if (found != searches) std::printf("  (only %d of %d searches found their parcel)\n", found, searches);
  VQadGlobal().SetF(nullptr);
  return r;
}

double HatchSeconds(int lines) {
  const DPoint2dVector outline{{0, 0}, {1000, 0}, {1000, 500}, {600, 500}, {600, 200}, {400, 200}, {400, 500}, {0, 500}, {0, 0}};
  DPoint2dVector pairs;
  bench::Stopwatch w;
  Szrafuj(outline, {0, 1}, {1000, 1}, 0.0, 1000.0 / lines, true, nullptr, pairs);
  return w.Seconds();
}


// GEOS's side: the grid's lines (already noded) polygonized.
int Geos(int n) {
  const double s = 10.0;
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> lines;
  const auto line = [&](double x0, double y0, double x1, double y1) {
    GEOSCoordSequence* c = GEOSCoordSeq_create_r(h, 2, 2);
    GEOSCoordSeq_setXY_r(h, c, 0, x0, y0);
    GEOSCoordSeq_setXY_r(h, c, 1, x1, y1);
    lines.push_back(GEOSGeom_createLineString_r(h, c));
  };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i < n; ++i) {
      line(i * s, j * s, (i + 1) * s, j * s);
      line(j * s, i * s, j * s, (i + 1) * s);
    }
  const long base = bench::StatusKb("VmRSS");
  bench::ResetPeak();
  const bench::Stopwatch w;
  GEOSGeometry* faces = GEOSPolygonize_r(h, lines.data(), static_cast<unsigned>(lines.size()));
  bench::EmitSince(w, base);
  std::printf("  GEOS: %d faces\n", faces ? GEOSGetNumGeometries_r(h, faces) : -1);
  GEOSGeom_destroy_r(h, faces);
  for (GEOSGeometry* g : lines) GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
  return faces ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && !std::isdigit(static_cast<unsigned char>(argv[1][0]))) {
    const int n = std::atoi(argv[2]);
    if (std::string(argv[1]) == "geos") return Geos(n);
    if (std::string(argv[1]) != "ours") return 2;
    const Figures f = Run(n);
    std::printf("  ours: %d faces, search at a point %.1f us\n", f.faces, f.search * 1e6);
    return 0;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::printf("polygon finder on parcel grids (each cell edge one line element)\n");
  bench::Summary summary;
  std::vector<bench::Measured> at[2];
  const int sides[2] = {223, 707};  // 2 n (n + 1) lines: about 10^5 and 10^6
  for (int k = 0; k < 2; ++k) {
    const std::string n = std::to_string(sides[k]);
    const std::string lines = std::to_string(2 * sides[k] * (sides[k] + 1));
    const std::vector<bench::Variant> v{{"finder assembly", {"ours", n}}, {"GEOSPolygonize_r", {"geos", n}}};
    at[k] = bench::RunInterleaved(argv[0], v, runs);
    bench::Report(("assembly of " + lines + " lines").c_str(), v, at[k], {{0, 1}});
    summary.Ratio("finder / GEOSPolygonize_r, " + lines + " lines", at[k][0], at[k][1], "<= 1");
  }
  summary.Ratio("growth 10x lines: finder", at[1][0], at[0][0], "~10-12 (n log n)");
  summary.Ratio("growth 10x lines: GEOSPolygonize_r", at[1][1], at[0][1]);

  const double h1 = HatchSeconds(50000), h2 = HatchSeconds(100000);
  std::printf("hatching: 50000 lines %.3f s, 100000 lines %.3f s (x %.2f)\n", h1, h2, h2 / h1);
  summary.Add("growth 2x lines: hatching", h2 / h1, NAN);
  summary.Print();
  return 0;
}
