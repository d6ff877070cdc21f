// Layers library: 10^7 hidden-element tests over elements with CCID and AO records; a full redraw
// and a locate sweep of 10^6 elements with and without libveduzor.so loaded; the layer file
// written and read; the library's attach; _LoadATD of the shipped dictionary (SQLite in a
// temporary folder). Goals: under 200 ns a test, under 10 % added to the redraw, the layer file
// both ways under 100 ms, attach under 10 ms.
#include <QCoreApplication>

#include <dlfcn.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_common.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "layers/veduzor_internal.h"
#include "vqbind/rsc_binding.h"
#include "vqad/views/vfrm.h"
#include "vqbind/zqgraf_binding.h"

namespace {

// A layer and two operats on an element, through the library's own accessors.
void Tag(TMBElement* el, std::uint16_t layer, std::uint32_t operat) {
  CCIDLinkage c;
  c.layer = layer;
  _appendAttrCCID(el, &c);
  AOLinkage a;
  a.flags = 1;
  a.operat1 = operat;
  a.operat2 = operat + 1;
  _appendAttrAO(el, &a);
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

  // The host has the dictionary running before it loads the library.
  win::HMODULE dictionary = win::LoadLibrary("resbank.dll");
  auto start = dictionary ? reinterpret_cast<int (*)(int, bool)>(win::GetProcAddress(dictionary, "_ddlRSC_Init")) : nullptr;
  if (!start || !start(0, true)) std::printf("the dictionary did not start\n");
  bench::Stopwatch attachWatch;
  veduzor::VeduzorAttach();
  std::printf("attach with the dictionary running: %.2f ms\n", attachWatch.Seconds() * 1e3);

  {
    // Where the attach's time goes: the register, the drawing library, the dictionary.
    double reg = 1e300, host = 1e300, dict = 1e300;
    for (int r = 0; r < 5; ++r) {
      bench::Stopwatch w;
      rejestr_warstw layers(64536);
      for (std::uint32_t n = 999; n <= 65534; ++n) layers.Add(n);
      for (int v = 0; v < 8; ++v) {
        layers.AddView("s");
        layers.SetAllInView();
      }
      reg = std::min(reg, w.Seconds());
      vqbind::ResetDrawingHost();
      bench::Stopwatch h;
      vqbind::DetectDrawingHost("");
      host = std::min(host, h.Seconds());
      bench::Stopwatch d;
      vqbind::ddlRSC_Init(0, true);
      dict = std::min(dict, d.Seconds());
    }
    std::printf("attach parts: register %.2f ms, drawing library %.2f ms, dictionary %.2f ms\n", reg * 1e3,
                host * 1e3, dict * 1e3);
    veduzor::BindLinkageProcedures();
  }
  std::printf("linkage procedures bound: %s\n", veduzor::Linkage().extract ? "yes" : "no");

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
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
      hidden = 0;
      bench::Stopwatch w;
      for (int i = 0; i < 10000000; ++i) hidden += veduzor::IsElementHidden(els[i & 4095].get(), i & 7) != 0;
      best = std::min(best, w.Seconds());
    }
    std::printf("hidden-element test: %.0f ns a test (%ld hidden of 10^7)\n", best * 1e9 / 1e7, hidden);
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
  const double side = 10000;
  std::unique_ptr<TMBFile> f(Drawing(1000000, side));
  veduzor::VeduzorDetach();

  // Redraw and locate with and without the library in the process.
  {
    VQadGlobal().SetF(f.get());
    ViewRound(side);  // the first round builds what the view and the index keep
    // Rounds without and with the library in turn, the best of each, against a busy machine.
    std::pair<double, double> without{1e300, 1e300}, with{1e300, 1e300};
    for (int turn = 0; turn < 3; ++turn) {
      const auto a = ViewRound(side);
      win::HMODULE lib = win::LoadLibrary("veduzor.dll");
      if (!lib) {
        std::printf("libveduzor.so not loaded: %s\n", win::LastLoadError().c_str());
        return 1;
      }
      const auto b = ViewRound(side);
      win::FreeLibrary(lib);
      without = {std::min(without.first, a.first), std::min(without.second, a.second)};
      with = {std::min(with.first, b.first), std::min(with.second, b.second)};
    }
    std::printf("redraw of 10^6: %.0f ms without, %.0f ms with the library (+%.1f %%)\n", without.first * 1e3,
                with.first * 1e3, 100 * (with.first / without.first - 1));
    std::printf("10^4 locates: %.0f ms without, %.0f ms with the library\n", without.second * 1e3,
                with.second * 1e3);
    VQadGlobal().SetF(nullptr);
  }
  std::filesystem::remove_all(tmp);
  return 0;
}
