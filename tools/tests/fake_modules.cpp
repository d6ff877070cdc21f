// Test stand-ins for outside modules of the suite, built once per module: the auditor records
// its findings; the menu library records what it was asked to load and loads the file named in
// FAKE_MENU_LOADS, if any; a host module answers its product version.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_modules.h"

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
}
