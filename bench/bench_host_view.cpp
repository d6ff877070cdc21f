// Times the host's window view (OpenGL through Mesa) on drawings of random two-vertex lines in a
// 1920 x 1080 view: fit, zoom and pan frames, and the elements each frame visits. Run it under a
// display, e.g. xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb bench_host_view
//
//   bench_host_view [n...]     drawing sizes (default 10000 1000000)
//
// Density is the same at every size (one element per 100 square units), so a zoomed-in view holds
// about as many elements at every size. "same arrays" is a second repaint of the same vertex arrays
// (nothing rebuilt): what Mesa and Qt's composition take to show them alone; "GL only" its OpenGL
// calls to glFinish.
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "vqad/host/gl_view.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct Frame {
  double ms = 0;          // the whole frame: view change, records, arrays, GL, Qt's composition
  double againMs = 0;     // a repaint of the same arrays (nothing rebuilt)
  double glOnlyMs = 0;    // its OpenGL calls alone, to glFinish
  std::size_t visited = 0;
};

// A frame after change(), timed to the end of the OpenGL work, then the same arrays again.
template <typename Change>
Frame Time(vqad::host::GlView& view, Change change) {
  Frame f;
  const int kRuns = 3;
  for (int i = 0; i < kRuns; ++i) {
    const auto t0 = Clock::now();
    change();
    view.repaint();
    const auto t1 = Clock::now();
    f.ms += Ms(t0, t1) / kRuns;
    view.repaint();
    f.againMs += Ms(t1, Clock::now()) / kRuns;
    f.glOnlyMs += view.LastFrame().drawMs / kRuns;
    f.visited = view.LastFrame().records;
  }
  return f;
}

void Print(const char* what, std::size_t n, const Frame& f) {
  std::printf("%-10zu %-10s %10.2f %12.2f %12.2f %10zu\n", n, what, f.ms, f.againMs, f.glOnlyMs, f.visited);
}

void Run(std::size_t n, vqad::host::GlView& view) {
  const double side = std::sqrt(static_cast<double>(n) * 100.0);
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> at(0, side), d(-5, 5);
  auto drawing = std::make_unique<TMBFile>();
  drawing->SetDefaultPalette();
  drawing->SetUndoLimit(0);
  for (std::size_t i = 0; i < n; ++i) {
    auto* line = new TMBLineElement(MBK_LINESTRING);
    const double x = at(rng), y = at(rng);
    line->Assignp(DPoint2dVector{{x, y}, {x + d(rng), y + d(rng)}});
    line->color = static_cast<std::uint8_t>(i % 8);
    line->Refresh();
    if (!drawing->addElement(line, nullptr, false)) delete line;
  }
  drawing->ClearUndo();
  VQadGlobal().SetF(drawing.get());
  const Frame fit = Time(view, [&] { view.Fit(); });
  const DPoint2d c(side / 2, side / 2);
  // About 200 x 112 units: some 220 elements at every size.
  const Frame zoom = Time(view, [&] { view.SetRange(MBRange(c.x - 100, c.y - 56, c.x + 100, c.y + 56)); });
  const Frame pan = Time(view, [&] { view.PanPixels(QPointF(40, 25)); });
  view.Fit();
  const Frame panFull = Time(view, [&] { view.PanPixels(QPointF(40, 25)); });
  Print("fit", n, fit);
  Print("zoom-in", n, zoom);
  Print("pan-in", n, pan);
  Print("pan-full", n, panFull);
  VQadGlobal().SetF(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {10000, 1000000};
  vqad::host::GlView view(VQadGlobal().View(0));
  view.resize(1920, 1080);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  view.SetTimingFinish(true);
  std::printf("%-10s %-10s %10s %12s %12s %10s\n", "elements", "frame", "ms/frame", "same arrays", "GL only ms",
              "visited");
  for (std::size_t n : sizes) Run(n, view);
  return 0;
}
