// The polygon finder and the hatching on generated parcel grids: the whole-drawing assembly on
// 5 x 10^5 against 10^6 line elements (n log n: twice the line work takes a little over twice the
// time), a search at a point on both (O(log n + k): about the same time), and the hatching of one
// outline with L against 2L lines (linear).
#include <cstdio>
#include <random>

#include "bench_common.h"
#include "exports/vqad_hatch.h"
#include "exports/vqad_znajdz_polygon.h"
#include "tests/parcel_grid.h"
#include "tools/global.h"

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

  bench::Stopwatch w;
  TVQadZnajdzPolygon whole;
  whole.LadujObiekty(1001);
  r.faces = whole.ZlozObszary();
  whole.LadujOpisy(1006, false);
  r.assembly = w.Seconds();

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

}  // namespace

int main() {
  std::printf("polygon finder on parcel grids (each cell edge one line element)\n");
  const Figures a = Run(500);
  std::printf("  %zu line elements: %d faces, assembly %.2f s, search at a point %.1f us\n", a.lines, a.faces,
              a.assembly, a.search * 1e6);
  const Figures b = Run(707);
  std::printf("  %zu line elements: %d faces, assembly %.2f s, search at a point %.1f us\n", b.lines, b.faces,
              b.assembly, b.search * 1e6);
  std::printf("  line work x %.2f: assembly x %.2f, search x %.2f\n", double(b.lines) / double(a.lines),
              b.assembly / a.assembly, b.search / a.search);

  const double h1 = HatchSeconds(50000), h2 = HatchSeconds(100000);
  std::printf("hatching: 50000 lines %.3f s, 100000 lines %.3f s (x %.2f)\n", h1, h2, h2 / h1);
  return 0;
}
