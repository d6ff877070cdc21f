// Locate and range scans of the host on drawings of random two-vertex line strings: 10^5 against
// 10^6 elements. The element density stays the same, so a search that is O(log n + k) takes about
// as long on both; the 1% scan finds ten times more and is also given per element found.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The median of seven rounds, so that a busy machine disturbs the figures less.
template <class F>
double MedianOf(F&& round) {
  // The round returns its own figure in whatever unit the caller wants. With seven sorted values
  // the middle one is t[3], a round that was really measured and not an average of two.
  std::vector<double> t;
  for (int i = 0; i < 7; ++i) t.push_back(round());
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// Highest resident size of the whole process so far, in kB. The offset 6 skips "VmHWM:"; strtol
// passes over the blanks and stops at the unit. Gives 0 if the line is not found.
long PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// The second field of statm is the resident size in pages, hence the page size factor. A failed
// read gives 0.
long RssBytes() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, rss = 0;
  in >> pages >> rss;
  return rss * sysconf(_SC_PAGESIZE);
}

struct Figures {
  std::size_t n = 0;
  double build = 0, bytesPerElement = 0;
  double locateUs = 0, windowUs = 0, windowHits = 0, scan1Ms = 0, scan1Hits = 0, updateUs = 0;
};

Figures Run(std::size_t n) {
  Figures out;
  out.n = n;
  // Side 1000 for 10^5 elements and about 3162 for 10^6, so both hold 0.1 elements per square
  // unit.
  const double side = 1000.0 * std::sqrt(static_cast<double>(n) / 1e5);  // constant density
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> xy(0, side), d(-1, 1);

  const long rss0 = RssBytes();
  auto t0 = Clock::now();
  auto* f = new TMBFile;
  for (std::size_t i = 0; i < n; ++i) {
    auto* l = new TMBLineElement(MBK_LINESTRING);
    const DPoint2d a(xy(rng), xy(rng));
    l->add(a);
    l->add(DPoint2d(a.x + d(rng), a.y + d(rng)));
    l->obiekt_typid = 1;
    f->addElement(l, nullptr, false);
  }
  f->MarkUndo("build");
  f->ClearUndo();
  auto t1 = Clock::now();
  out.build = Seconds(t0, t1);
  out.bytesPerElement = static_cast<double>(RssBytes() - rss0) / static_cast<double>(n);
  VQadGlobal().SetF(f);

  // Locate at random points (tolerance 0.5).
  const int locates = 2000;
  TLocate loc;
  loc.file = f;
  loc.tolerance = 0.5;
  // The generator runs on from round to round, so each round searches new points; drawing them is
  // part of the time.
  out.locateUs = MedianOf([&] {
    const auto a = Clock::now();
    for (int i = 0; i < locates; ++i) loc.findElement(DPoint3d(xy(rng), xy(rng), 0), nullptr);
    return Seconds(a, Clock::now()) * 1e6 / locates;
  });

  // A fixed window (about 100 elements in reach at either size).
  const int windows = 500;
  // At 0.1 elements per square unit, 100 elements need 1000 square units: a side of about 31.6.
  const double w = std::sqrt(100.0 / 0.1);
  TVQScanner s;
  double hits = 0;
  out.windowUs = MedianOf([&] {
    // Reset in each round, so the count left afterwards is that of the last round, while the time
    // is the median of all seven.
    hits = 0;
    const auto a = Clock::now();
    for (int i = 0; i < windows; ++i) {
      // Scaling the corner keeps the whole window inside the drawing: at side 1000, x stays below
      // about 968.4.
      const double x = xy(rng) * (1 - w / side), y = xy(rng) * (1 - w / side);
      s.SetRange(MBRange(x, y, x + w, y + w));
      hits += s.Run();
    }
    return Seconds(a, Clock::now()) * 1e6 / windows;
  });
  out.windowHits = hits / windows;

  // 1% of the area.
  const int scans = 20;
  // A tenth of the side each way: about 1000 elements at the small size, 10000 at the large one.
  const double w1 = side * 0.1;
  out.scan1Ms = MedianOf([&] {
    hits = 0;
    const auto a = Clock::now();
    for (int i = 0; i < scans; ++i) {
      const double x = xy(rng) * 0.9, y = xy(rng) * 0.9;
      s.SetRange(MBRange(x, y, x + w1, y + w1));
      hits += s.Run();
    }
    return Seconds(a, Clock::now()) * 1e3 / scans;
  });
  out.scan1Hits = hits / scans;

  // Updates that move elements (the index follows).
  const int updates = 10000;
  // Positions count from 1, so n is included. The same element may be drawn more than once.
  std::uniform_int_distribution<filefposTYP> pos(1, static_cast<filefposTYP>(n));
  t0 = Clock::now();
  for (int i = 0; i < updates; ++i) {
    const filefposTYP p = pos(rng);
    // The stored element is not edited in place: a moved copy replaces it. The copy is still ours
    // only when updateElement refuses it.
    TMBElement* c = f->getElement(p)->Clone();
    c->Move(d(rng) * 10, d(rng) * 10);
    if (!f->updateElement(p, c, false)) delete c;
  }
  f->MarkUndo("update");
  t1 = Clock::now();
  out.updateUs = Seconds(t0, t1) * 1e6 / updates;

  // The global state must let go of the drawing before it is deleted, or it would keep a dangling
  // pointer.
  VQadGlobal().SetF(nullptr);
  delete f;
  return out;
}

}  // namespace

int main() {
  std::vector<Figures> all;
  // Smallest first: the growth figures below take all[0] as the base.
  for (std::size_t n : {100000u, 1000000u}) all.push_back(Run(n));
  std::printf("%10s %9s %9s %11s %11s %10s %11s %10s %11s\n", "elements", "build s", "B/elem", "locate us",
              "window us", "win hits", "scan1% ms", "hits", "update us");
  for (const Figures& f : all)
    std::printf("%10zu %9.2f %9.0f %11.2f %11.2f %10.1f %11.2f %10.0f %11.2f\n", f.n, f.build, f.bytesPerElement,
                f.locateUs, f.windowUs, f.windowHits, f.scan1Ms, f.scan1Hits, f.updateUs);
  const Figures& a = all[0];
  const Figures& b = all[1];
  std::printf("peak memory %.1f MB; the bare-index floor of these queries: bench_host_index\n", PeakKb() / 1024.0);
  // The scan is divided by its hits first: ten times the time for ten times the elements gives
  // 1.00x.
  std::printf("growth 10^5 -> 10^6: locate %.2fx, fixed window %.2fx, 1%% scan per element found %.2fx\n",
              b.locateUs / a.locateUs, b.windowUs / a.windowUs,
              (b.scan1Ms / b.scan1Hits) / (a.scan1Ms / a.scan1Hits));
  return 0;
}
