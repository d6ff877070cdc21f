// Times the host drawing on random two-vertex line strings: building, memory per element (spatial
// index included), range scans and updates.
//
//   bench_host_drawing [n...]     drawing sizes (default 100000 1000000)
//
// Density is the same at every size (one element per 100 square units), so a window of fixed size
// finds about as many elements at every size; the "1 % of the area" scan grows with the drawing.
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

std::size_t HeapBytes() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

struct Result {
  std::size_t n;
  double buildS;
  double bytesPerElement;
  double bytesPerElementJournal;
  double fixedScanUs;
  double fixedScanHits;
  double areaScanUs;
  double areaScanHits;
  double updateUs;
  double updateCloneUs;
};

Result Run(std::size_t n) {
  Result r{};
  r.n = n;
  const double side = std::sqrt(static_cast<double>(n) * 100.0);
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> at(0, side), d(-5, 5);

  const std::size_t heap0 = HeapBytes();
  auto f = std::make_unique<TMBFile>();
  const auto t0 = Clock::now();
  for (std::size_t i = 0; i < n; ++i) {
    auto* l = new TMBLineElement(MBK_LINESTRING);
    const double x = at(rng), y = at(rng);
    l->Points().reserve(2);
    l->add({x, y});
    l->add({x + d(rng), y + d(rng)});
    if (!f->addElement(l, nullptr, false)) {
      delete l;
      std::fprintf(stderr, "add failed: %s\n", f->LastError().c_str());
      std::exit(1);
    }
  }
  f->MarkUndo("build");
  const auto t1 = Clock::now();
  r.buildS = Seconds(t0, t1);
  r.bytesPerElementJournal = static_cast<double>(HeapBytes() - heap0) / static_cast<double>(n);
  f->ClearUndo();
  malloc_trim(0);
  r.bytesPerElement = static_cast<double>(HeapBytes() - heap0) / static_cast<double>(n);

  // Range scans: a fixed 100 x 100 window (about 100 elements at every size), and 1 % of the area.
  auto scan = [&](double w, double& us, double& hits) {
    const int queries = 2000;
    std::uniform_real_distribution<double> q(0, side - w);
    std::vector<filefposTYP> out;
    std::size_t found = 0;
    const auto s0 = Clock::now();
    for (int i = 0; i < queries; ++i) {
      const double x = q(rng), y = q(rng);
      out.clear();
      f->QueryRange(MBRange(x, y, x + w, y + w), out);
      found += out.size();
    }
    us = Seconds(s0, Clock::now()) * 1e6 / queries;
    hits = static_cast<double>(found) / queries;
  };
  scan(100.0, r.fixedScanUs, r.fixedScanHits);
  scan(side * 0.1, r.areaScanUs, r.areaScanHits);

  // Updates: 10^4 moved copies written back (the drawing takes them), index kept current.
  const int updates = 10000;
  std::uniform_int_distribution<filefposTYP> pick(1, static_cast<filefposTYP>(n));
  std::vector<std::pair<filefposTYP, TMBElement*>> work;
  const auto c0 = Clock::now();
  for (int i = 0; i < updates; ++i) {
    const filefposTYP p = pick(rng);
    TMBElement* c = f->getElement(p)->Clone();
    c->Move(d(rng), d(rng));
    work.emplace_back(p, c);
  }
  const auto c1 = Clock::now();
  for (auto& [p, c] : work)
    if (!f->updateElement(p, c, false)) delete c;
  f->MarkUndo("update");
  const auto c2 = Clock::now();
  r.updateUs = Seconds(c1, c2) * 1e6 / updates;
  r.updateCloneUs = Seconds(c0, c2) * 1e6 / updates;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {100000, 1000000};
  std::printf("%9s %8s %10s %12s %16s %18s %12s %14s\n", "elements", "build s", "B/elem", "B/elem+undo",
              "100x100 scan us", "1%-area scan us", "update us", "clone+upd us");
  for (std::size_t n : sizes) {
    Result r = Run(n);
    std::printf("%9zu %8.2f %10.1f %12.1f %9.2f (%4.0f) %11.1f (%6.0f) %12.2f %14.2f\n", r.n, r.buildS,
                r.bytesPerElement, r.bytesPerElementJournal, r.fixedScanUs, r.fixedScanHits, r.areaScanUs,
                r.areaScanHits, r.updateUs, r.updateCloneUs);
  }
  return 0;
}
