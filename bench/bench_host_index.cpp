// The host drawing's range queries and scans against the bare R*-tree of the same element boxes,
// on random two-vertex line strings, and two bulk writes whose time must grow linearly.
//
//   bench_host_index [n] [runs] [m]   elements (default 1000000), rounds (default 7, at least 5),
//                                     bulk-write sizes m / 10 and m (default n)
//   bench_host_index write KIND m     one bulk write of m elements (recolour|shown|group)
//
// Every round times the host and the bare tree back to back on the same query boxes (the order
// turns every round; each side timed on its second pass over them), in this process pinned to one
// processor. The host answers in ascending
// positions, so the peer is the bare tree with its hits sorted so by the host's own sort of
// positions (radix passes); the bare tree's hits as it finds them are the floor. The figures are medians over the rounds and the medians of
// the per-round ratios, by the clock and in processor seconds. Every bulk write runs in a fresh
// child process of its own (no warm heap from another size), the sizes interleaved round by
// round. Density is one element per 100 square units: the window (100 x 100) finds about 100
// elements at every size, the "1 %" scan (a tenth of the side squared) about n / 100.
#include <malloc.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <random>
#include <vector>

#include "bench_common.h"
#include "vqad/model/element_pool.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/sort_positions.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"

#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using BarePoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BareBox = bg::model::box<BarePoint>;
using BareEntry = std::pair<BareBox, std::uint32_t>;
using BareTree = bgi::rtree<BareEntry, bgi::rstar<16>>;

// Bytes of the heap in use: every malloc chunk as it is (header and rounding included), the
// element pool's blocks whole.
std::size_t HeapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}
// The malloc chunk behind a block (its usable size and the size word in front of it).
std::size_t ChunkBytes(const void* p) { return p ? malloc_usable_size(const_cast<void*>(p)) + sizeof(std::size_t) : 0; }

// Where a drawing's bytes go, per element: element objects (pool chunks), point blocks (malloc
// chunks), the slot vector, and the rest of the total (spatial index, side lists).
void Breakdown(const TMBFile& f, double total, std::size_t poolUsed) {
  const double n = static_cast<double>(f.ElementCount() - 1);
  std::size_t points = 0;
  for (filefposTYP p = 1; p < f.ElementCount(); ++p)
    if (const auto* l = dynamic_cast<const TMBLineElement*>(f.getElement(p))) {
      // Short lines keep their points inside the element.
      const auto* at = reinterpret_cast<const char*>(l->Points().data());
      const auto* el = reinterpret_cast<const char*>(l);
      if (at < el || at >= el + sizeof(TMBLineElement)) points += ChunkBytes(l->Points().data());
    }
  const double elements = static_cast<double>(poolUsed) / n, pts = static_cast<double>(points) / n,
               slots = static_cast<double>(f.ElementCount()) * sizeof(void*) / n;
  std::printf("    = elements %.1f (pool chunks%s) + points %.1f (malloc chunks of longer lines) + slots ~%.1f + index and rest %.1f\n",
              elements, poolUsed ? "" : ": none, pool off", pts, slots, total - elements - pts - slots);
}

std::unique_ptr<TMBFile> MakeDrawing(std::size_t n, std::uint64_t seed) {
  const double side = std::sqrt(static_cast<double>(n) * 100.0);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> at(0, side), d(-5, 5);
  auto f = std::make_unique<TMBFile>();
  for (std::size_t i = 0; i < n; ++i) {
    auto* l = new TMBLineElement(MBK_LINESTRING);
    const double x = at(rng), y = at(rng);
    l->Points().reserve(2);
    l->add({x, y});
    l->add({x + d(rng), y + d(rng)});
    l->obiekt_typid = 1;
    if (!f->addElement(l, nullptr, false)) {
      std::fprintf(stderr, "add failed: %s\n", f->LastError().c_str());
      std::exit(1);
    }
  }
  f->MarkUndo("build");
  f->ClearUndo();
  return f;
}

std::vector<MBRange> Boxes(std::size_t n, double w, int count, std::uint64_t seed) {
  const double side = std::sqrt(static_cast<double>(n) * 100.0);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> q(0, side - w);
  std::vector<MBRange> out;
  for (int i = 0; i < count; ++i) {
    const double x = q(rng), y = q(rng);
    out.emplace_back(x, y, x + w, y + w);
  }
  return out;
}

// The host answers in ascending positions; the bare tree as it finds them (bare) and sorted
// ascending with the host's sort (sorted: the same answer at the same cost of sorting).
struct Pair {
  const char* name;
  bench::Measured host, bare, sorted;
  double hits = 0;
};

void Report(const Pair& p, double perHits) {
  const double mh = bench::Median(p.host.seconds), mb = bench::Median(p.bare.seconds),
               ms = bench::Median(p.sorted.seconds);
  std::printf("  %-26s host %9.2f us  bare %9.2f us  sorted %9.2f us  host/sorted clock %5.2f cpu %5.2f, "
              "host/bare clock %5.2f cpu %5.2f (medians of per-round ratios)  %8.0f hits",
              p.name, mh * 1e6, mb * 1e6, ms * 1e6, bench::MedianRatio(p.host, p.sorted),
              bench::MedianCpuRatio(p.host, p.sorted), bench::MedianRatio(p.host, p.bare),
              bench::MedianCpuRatio(p.host, p.bare), p.hits);
  if (perHits > 0) std::printf("  %.1f / %.1f ns per hit", mh * 1e9 / perHits, mb * 1e9 / perHits);
  std::printf("\n");
}

struct Timed {
  double seconds, cpu;
  std::size_t found;
};

void Queries(std::size_t n, int runs, bench::Summary& summary) {
  std::printf("range queries, %zu two-vertex line strings, %d interleaved rounds (%s)\n", n, runs,
              bench::LoadAverage().c_str());
  bench::ResetPeak();
  const long rss0 = bench::StatusKb("VmRSS");
  const std::size_t heap0 = HeapBytes(), pool0 = vqad::ElementPool::Elements().UsedBytes();
  auto f = MakeDrawing(n, 42);
  malloc_trim(0);
  const double hostBytes = static_cast<double>(HeapBytes() - heap0) / static_cast<double>(n);
  const std::size_t poolUsed = vqad::ElementPool::Elements().UsedBytes() - pool0;
  const long hostPeakKb = bench::StatusKb("VmHWM") - rss0;

  const std::size_t heap1 = HeapBytes();
  BareTree bare;
  for (filefposTYP p = 1; p < f->ElementCount(); ++p) {
    const MBRange& r = f->getElement(p)->GetRange();
    bare.insert(BareEntry(BareBox(BarePoint(r.xlow, r.ylow), BarePoint(r.xhigh, r.yhigh)), p));
  }
  const double bareBytes = static_cast<double>(HeapBytes() - heap1) / static_cast<double>(n);
  std::printf("  memory (heap in use before and after, mallinfo2): host drawing %.1f B/element, bare tree %.1f "
              "B/element; peak %.1f MB\n",
              hostBytes, bareBytes, static_cast<double>(hostPeakKb) / 1024.0);
  Breakdown(*f, hostBytes, poolUsed);

  const std::vector<MBRange> windows = Boxes(n, 100.0, 2000, 7);
  const std::vector<MBRange> area = Boxes(n, std::sqrt(static_cast<double>(n) * 100.0) * 0.1, 20, 8);

  std::vector<filefposTYP> out;
  std::vector<std::uint32_t> ids;
  auto hostQuery = [&](const std::vector<MBRange>& qs) {
    const bench::Stopwatch w;
    std::size_t k = 0;
    for (const MBRange& r : qs) {
      out.clear();
      f->QueryRange(r, out);
      k += out.size();
    }
    const double q = static_cast<double>(qs.size());
    return Timed{w.Seconds() / q, w.Cpu() / q, k};
  };
  TVQScanner scanner;
  scanner.SetFile(f.get());
  auto hostScan = [&](const std::vector<MBRange>& qs) {
    const bench::Stopwatch w;
    std::size_t k = 0;
    for (const MBRange& r : qs) {
      scanner.SetRange(r);
      k += static_cast<std::size_t>(scanner.Run());
    }
    const double q = static_cast<double>(qs.size());
    return Timed{w.Seconds() / q, w.Cpu() / q, k};
  };
  auto bareQuery = [&](const std::vector<MBRange>& qs, bool sorted) {
    const bench::Stopwatch w;
    std::size_t k = 0;
    for (const MBRange& r : qs) {
      ids.clear();
      bare.query(bgi::intersects(BareBox(BarePoint(r.xlow, r.ylow), BarePoint(r.xhigh, r.yhigh))),
                 boost::make_function_output_iterator([&](const BareEntry& e) { ids.push_back(e.second); }));
      if (sorted) vqad::SortPositions(ids);
      k += ids.size();
    }
    const double q = static_cast<double>(qs.size());
    return Timed{w.Seconds() / q, w.Cpu() / q, k};
  };

  Pair pairs[4] = {{"window: range query", {}, {}, {}}, {"window: scanner run", {}, {}, {}},
                   {"1% area: range query", {}, {}, {}}, {"1% area: scanner run", {}, {}, {}}};
  for (int round = 0; round < runs; ++round) {
    for (int which = 0; which < 4; ++which) {
      const auto& qs = which < 2 ? windows : area;
      Pair& p = pairs[which];
      auto host = [&] { return which % 2 ? hostScan(qs) : hostQuery(qs); };
      // The three sides in an order that turns every round, each timed on its second pass over
      // the boxes: the bare tree serves two sides, and the one after the other would otherwise
      // find its nodes in the cache where the host finds its own cold.
      Timed a{}, b{}, c{};
      for (int k = 0; k < 3; ++k) {
        switch ((round + k) % 3) {
          case 0: host(), a = host(); break;
          case 1: bareQuery(qs, false), b = bareQuery(qs, false); break;
          default: bareQuery(qs, true), c = bareQuery(qs, true);
        }
      }
      if (a.found != b.found) std::printf("  (%s: host found %zu, bare %zu)\n", p.name, a.found, b.found);
      p.host.seconds.push_back(a.seconds);
      p.host.cpuSeconds.push_back(a.cpu);
      p.bare.seconds.push_back(b.seconds);
      p.bare.cpuSeconds.push_back(b.cpu);
      p.sorted.seconds.push_back(c.seconds);
      p.sorted.cpuSeconds.push_back(c.cpu);
      p.hits = static_cast<double>(b.found) / static_cast<double>(qs.size());
    }
  }
  for (const Pair& p : pairs) Report(p, p.hits);
  const std::string at = " (" + std::to_string(n) + " elements)";
  summary.Ratio(std::string("window query (~100 hits) host / bare R*-tree sorted") + at, pairs[0].host, pairs[0].sorted,
                "<= 1");
  summary.Ratio(std::string("window query host / bare R*-tree unsorted (floor)") + at, pairs[0].host, pairs[0].bare);
  summary.Ratio(std::string("window scanner run host / bare R*-tree sorted") + at, pairs[1].host, pairs[1].sorted,
                "<= 1");
  summary.Ratio(std::string("1% area query host / bare R*-tree sorted") + at, pairs[2].host, pairs[2].sorted, "<= 1");
  summary.Ratio(std::string("1% area scanner run host / bare R*-tree sorted") + at, pairs[3].host, pairs[3].sorted,
                "<= 1");
  summary.Ratio(std::string("1% area query host / bare R*-tree unsorted (floor)") + at, pairs[2].host, pairs[2].bare);
  std::printf("  peak memory of the process %.1f MB\n", static_cast<double>(bench::StatusKb("VmHWM")) / 1024.0);

  // After the peak above: saving holds the whole file text in memory.
  {
    // The same drawing saved and loaded again (a bulk load: the index packed at once).
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_host_index_" + std::to_string(::getpid()) + ".vqd")).string();
    std::string err;
    if (!f->SaveVqd(path, &err)) std::printf("  (save failed: %s)\n", err.c_str());
    malloc_trim(0);
    const std::size_t heapL = HeapBytes(), poolL = vqad::ElementPool::Elements().UsedBytes();
    auto loaded = std::make_unique<TMBFile>();
    if (!loaded->LoadVqd(path, &err)) std::printf("  (load failed: %s)\n", err.c_str());
    std::filesystem::remove(path);
    malloc_trim(0);
    const double loadedBytes = static_cast<double>(HeapBytes() - heapL) / static_cast<double>(n);
    std::printf("  memory of the drawing loaded from a file: %.1f B/element\n", loadedBytes);
    Breakdown(*loaded, loadedBytes, vqad::ElementPool::Elements().UsedBytes() - poolL);
  }
}

// Recolouring every element through updateElement (a replacing write each); with
// shown, the drawing is shown in a view, so every write also erases and draws the element there.
// Clock and processor seconds of the write alone.
using WriteTime = std::pair<double, double>;

WriteTime Recolour(std::size_t n, bool shown) {
  TVFrm* view = shown ? VQadGlobal().View(0) : nullptr;
  auto f = MakeDrawing(n, 43);
  if (view) VQadGlobal().SetF(f.get());
  const bench::Stopwatch w;
  for (filefposTYP p = 1; p < f->ElementCount(); ++p) {
    TMBElement* c = f->getElement(p)->Clone();
    c->Setcolor(3);
    if (!f->updateElement(p, c, false)) delete c;
  }
  f->MarkUndo("colour");
  const WriteTime s{w.Seconds(), w.Cpu()};
  if (view) {
    VQadGlobal().SetF(nullptr);
    view->Recording()->ClearAll();
  }
  return s;
}
WriteTime RecolourSeconds(std::size_t n) { return Recolour(n, false); }
WriteTime RecolourShownSeconds(std::size_t n) { return Recolour(n, true); }

// Grouping n elements into one group, then ungrouping them, then undoing it.
WriteTime RegroupSeconds(std::size_t n) {
  auto f = MakeDrawing(n, 44);
  std::vector<filefposTYP> all;
  for (filefposTYP p = 1; p < f->ElementCount(); ++p) all.push_back(p);
  const bench::Stopwatch w;
  f->updateMBgrupa(all, 7);
  f->updateMBgrupa(all, 0);
  f->MarkUndo("group");
  f->Undo();
  return {w.Seconds(), w.Cpu()};
}

// One bulk write in this process: "write KIND m".
int MeasureWrite(const std::string& kind, std::size_t m) {
  WriteTime (*fn)(std::size_t) = kind == "recolour" ? &RecolourSeconds
                              : kind == "shown"  ? &RecolourShownSeconds
                              : kind == "group"  ? &RegroupSeconds
                                                 : nullptr;
  if (!fn) return 2;
  const long base = bench::StatusKb("VmRSS");
  bench::ResetPeak();
  const WriteTime t = fn(m);
  bench::EmitCpu(t.first, (bench::StatusKb("VmHWM") - base) / 1024.0, t.second);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "write") return MeasureWrite(argv[2], std::strtoull(argv[3], nullptr, 10));
  const std::size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const int runs = std::max(5, argc > 2 ? std::atoi(argv[2]) : 7);
  const std::size_t m = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : n;
  bench::Summary summary;
  // The writes first: a child starts as a copy of this process, and the kernel counts that copy's
  // memory into the child's peak.
  std::printf("bulk writes, %d interleaved rounds, each size in a fresh process\n", runs);
  for (auto [name, kind] : {std::pair{"recolour (updateElement)", "recolour"}, std::pair{"recolour shown in a view", "shown"},
                            std::pair{"group, ungroup, undo", "group"}}) {
    const std::vector<bench::Variant> v{{std::to_string(m / 10), {"write", kind, std::to_string(m / 10)}},
                                        {std::to_string(m), {"write", kind, std::to_string(m)}}};
    const auto r = bench::RunInterleaved(argv[0], v, runs);
    bench::Report(name, v, r, {{1, 0}});
    summary.Ratio(std::string("growth ") + std::to_string(m) + " / " + std::to_string(m / 10) + ": " + name, r[1], r[0],
                  "~10 (linear)");
  }
  if (n) {
    // The queries on one processor, both sides alike.
    const std::vector<int> cores = bench::AllowedCores();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cores.empty() ? 0 : cores.front(), &one);
    sched_setaffinity(0, sizeof one, &one);
    Queries(n, runs, summary);
  }
  summary.Print();
  return 0;
}
