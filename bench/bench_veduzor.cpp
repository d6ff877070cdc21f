// Layers library: 10^7 hidden-element tests over elements with CCID and AO records; a full redraw
// and a locate sweep of 10^6 elements with and without libveduzor.so loaded; the layer file
// written and read; the library's attach; _LoadATD of the shipped dictionary (SQLite in a
// temporary folder). Goals: under 200 ns a test, under 10 % added to the redraw, the layer file
// both ways under 100 ms, attach under 10 ms.
#include <QCoreApplication>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_common.h"
#include "model/mb_file.h"
#include "model/mb_line.h"
#include "module.h"
#include "msgbox.h"
#include "tools/global.h"
#include "tools/locate.h"
#include "veduzor_internal.h"
#include "views/vfrm.h"
#include "zqgraf_linkage.h"

namespace {

void Tag(TMBElement* el, std::uint16_t layer, std::uint32_t operat) {
  CCIDLinkage c;
  c.layer = layer;
  _zqgr_appendAttr(el, kLinkageCCID, &c, sizeof c, nullptr);
  AOLinkage a;
  a.marker = 201;
  a.r = 'r';
  a.e = 'e';
  a.v = 'v';
  a.flags = 1;
  a.operat1 = operat;
  a.operat2 = operat + 1;
  _zqgr_appendAttr(el, kLinkageAO, &a, sizeof a, nullptr);
}

TMBFile* Drawing(std::size_t n, double side) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> xy(0, side), d(-1, 1);
  auto* f = new TMBFile;
  for (std::size_t i = 0; i < n; ++i) {
    auto* l = new TMBLineElement(MBK_LINE);
    const DPoint2d a(xy(rng), xy(rng));
    l->add(a);
    l->add(DPoint2d(a.x + d(rng), a.y + d(rng)));
    Tag(l, static_cast<std::uint16_t>(999 + i % 5000), static_cast<std::uint32_t>(i % 97));
    f->addElement(l, nullptr, false);
  }
  return f;
}

// Redraw and 10^4 locates in view 0: seconds each.
std::pair<double, double> ViewRound(double side) {
  TVFrm* view = VQadGlobal().View(0);
  view->SetWidoczny(MBRange(0, 0, side, side));
  double redraw = 1e300, locate = 1e300;
  for (int r = 0; r < 3; ++r) {
    view->Recording()->ClearAll();
    bench::Stopwatch w;
    view->Redraw();
    redraw = std::min(redraw, w.Seconds());
    view->Recording()->ClearAll();
  }
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> xy(0, side);
  for (int r = 0; r < 3; ++r) {
    bench::Stopwatch w;
    for (int i = 0; i < 10000; ++i) {
      TLocate loc;
      loc.file = VQadGlobal().GetF();
      loc.tolerance = 0.5;
      loc.findElement(DPoint3d(xy(rng), xy(rng), 0), view);
    }
    locate = std::min(locate, w.Seconds());
  }
  return {redraw, locate};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::filesystem::path tmp =
      std::filesystem::temp_directory_path() / ("bench_veduzor_" + std::to_string(::getpid()));
  std::filesystem::create_directories(tmp);
  for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
    setenv(var, tmp.c_str(), 1);
  win::SetMessageBoxAnswerer([](const win::MessageBoxCall& c) {
    std::fprintf(stderr, "box: %s\n", c.text.c_str());
    return win::IDOK;
  });

  bench::Stopwatch attachWatch;
  veduzor::VeduzorAttach();
  const double attachFirst = attachWatch.Seconds();
  veduzor::VeduzorDetach();
  bench::Stopwatch attachAgain;
  veduzor::VeduzorAttach();
  std::printf("linkage procedures bound: %s\n", veduzor::Linkage().extract ? "yes" : "no");
  std::printf("attach: %.1f ms first (dictionary start), %.2f ms again\n", attachFirst * 1e3,
              attachAgain.Seconds() * 1e3);

  // Hidden-element tests: layers switched off here and there, operat filter flags on.
  {
    std::vector<std::unique_ptr<TMBLineElement>> els;
    for (int i = 0; i < 4096; ++i) {
      auto l = std::make_unique<TMBLineElement>(MBK_LINE);
      Tag(l.get(), static_cast<std::uint16_t>(999 + (i * 37) % 64536), static_cast<std::uint32_t>(i));
      els.push_back(std::move(l));
    }
    for (std::uint32_t n = 999; n < 65535; n += 7) _veduzor->SetInView(n, 0);
    long hidden = 0;
    bench::Stopwatch w;
    for (int i = 0; i < 10000000; ++i) hidden += veduzor::IsElementHidden(els[i & 4095].get(), i & 7) != 0;
    std::printf("hidden-element test: %.0f ns a test (%ld hidden of 10^7)\n", w.Seconds() * 1e9 / 1e7, hidden);
  }

  // Layer file both ways.
  {
    const std::string file = (tmp / "warstwy.txt").string();
    bench::Stopwatch w;
    _dllw_ZapiszDoPlikuWarstw(file.c_str());
    const double write = w.Seconds();
    bench::Stopwatch r;
    _dllw_CzytajZPlikuWarstw(file.c_str());
    std::printf("layer file: written %.1f ms, read %.1f ms\n", write * 1e3, r.Seconds() * 1e3);
  }

  // Layer definitions of the shipped dictionary.
  {
    bench::Stopwatch w;
    const int rc = _LoadATD(500);
    std::printf("_LoadATD(500): %.1f ms, answer %d, %zu layers\n", w.Seconds() * 1e3, rc, _vecOfAtd.size());
  }
  veduzor::VeduzorDetach();

  // Redraw and locate with and without the library in the process.
  {
    const std::size_t n = 1000000;
    const double side = 10000;
    std::unique_ptr<TMBFile> f(Drawing(n, side));
    VQadGlobal().SetF(f.get());
    const auto without = ViewRound(side);
    win::HMODULE lib = win::LoadLibrary("veduzor.dll");
    if (!lib) {
      std::printf("libveduzor.so not loaded: %s\n", win::LastLoadError().c_str());
      return 1;
    }
    const auto with = ViewRound(side);
    std::printf("redraw of 10^6: %.0f ms without, %.0f ms with the library (+%.1f %%)\n", without.first * 1e3,
                with.first * 1e3, 100 * (with.first / without.first - 1));
    std::printf("10^4 locates: %.0f ms without, %.0f ms with the library\n", without.second * 1e3,
                with.second * 1e3);
    win::FreeLibrary(lib);
    VQadGlobal().SetF(nullptr);
  }
  std::filesystem::remove_all(tmp);
  return 0;
}
