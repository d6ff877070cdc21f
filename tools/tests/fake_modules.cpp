// Test stand-ins for outside modules of the suite, built once per module: the auditor records
// its findings; the menu library records what it was asked to load and loads the file named in
// FAKE_MENU_LOADS, if any; a host module answers its product version; a module with windows
// registers their actions with the host when attached and records each run.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_modules.h"
#ifdef FAKE_ACTIONS
#include "vqad/intf/vqadintf.h"
#endif

#define FAKE_EXPORT __attribute__((visibility("default")))

extern "C" {
#ifdef FAKE_AUDITOR
FAKE_EXPORT std::vector<FakeFinding> fake_findings;
FAKE_EXPORT int fake_clears = 0;

FAKE_EXPORT void _GlobBledy_add(std::vector<DPoint3d>* points, int zero1, std::vector<std::uint32_t>* positions,
                                int zero2, const char* text, int code, std::uint8_t flag) {
  fake_findings.push_back({*points, *positions, text ? text : "", code, flag, zero1, zero2});
}
FAKE_EXPORT void _GlobBledy_addPoint(const DPoint3d* point, const char* text, int code, std::uint8_t flag) {
  fake_findings.push_back({{*point}, {}, text ? text : "", code, flag, 0, 0});
}
FAKE_EXPORT void _GlobBledy_clear() { ++fake_clears; }
FAKE_EXPORT int fake_shows = 0;
FAKE_EXPORT int _GlobBledy_GetInfo() { return static_cast<int>(fake_findings.size()); }
FAKE_EXPORT void _GlobBledy_showAll() { ++fake_shows; }
#endif

#ifdef FAKE_MENU
FAKE_EXPORT std::vector<std::string> fake_menu_asked;
FAKE_EXPORT int _zrnm_LadujModul(const char* file) {
  fake_menu_asked.emplace_back(file ? file : "");
  const char* load = std::getenv("FAKE_MENU_LOADS");
  return load && dlopen(load, RTLD_NOW) ? 0 : 999;
}
#endif
#ifdef FAKE_COLOR_TABLE
// Entry k holds (k, 255 - k, 7); FAKE_COLOR_THROWS set makes the provider fail with an exception.
FAKE_EXPORT int mdlColor_getColorTable(std::uint8_t* rgb) {
  if (std::getenv("FAKE_COLOR_THROWS")) throw std::runtime_error("colour table");
  for (int k = 0; k < 256; ++k) {
    rgb[3 * k] = static_cast<std::uint8_t>(k);
    rgb[3 * k + 1] = static_cast<std::uint8_t>(255 - k);
    rgb[3 * k + 2] = 7;
  }
  return 0;
}
#endif
#ifdef FAKE_PRODUCT_VERSION
FAKE_EXPORT const char* _ModuleProductVersion() { return FAKE_PRODUCT_VERSION; }
#endif
#ifdef FAKE_ACTIONS
FAKE_EXPORT std::vector<std::string> fake_actions_run;
}

namespace {
// Module window, action, module window, action, ...
const char* const kActions[] = {FAKE_ACTIONS};

TVQadInterface* Host() {
  auto fn = reinterpret_cast<TVQadInterface* (*)()>(dlsym(RTLD_DEFAULT, "NewTVQadInterface"));
  return fn ? fn() : nullptr;
}
}  // namespace

extern "C" {
FAKE_EXPORT int VQadPluginAttach() {
  TVQadInterface* host = Host();
  if (!host) return 0;
  for (std::size_t i = 0; i + 1 < std::size(kActions); i += 2) {
    const std::string run = std::string(kActions[i]) + "." + kActions[i + 1];
    host->RegisterModuleAction(kActions[i], kActions[i + 1], [run] { fake_actions_run.push_back(run); });
  }
  return 1;
}
FAKE_EXPORT int VQadPluginDetach() {
  if (TVQadInterface* host = Host())
    for (std::size_t i = 0; i + 1 < std::size(kActions); i += 2) host->UnregisterModuleAction(kActions[i], kActions[i + 1]);
  return 1;
}
#endif
}
