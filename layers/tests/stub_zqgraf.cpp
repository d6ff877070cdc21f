// A drawing library that records the layers library's calls in order, standing in for
// zqgraf.dll (built also without _mdlDialog_synonymsSynch); "zq500.cel" is the one cell library it knows, holding the cell "KOM".
#include <cstdint>
#include <cstring>
#include <string>

#include "zqgraf/zqgr_state.h"

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Shared by the recording calls below, which append in call order; it grows until stub_zq_reset
// clears it.
std::string g_log;

void Log(const std::string& entry) { g_log += entry + ";"; }

std::string Number(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

class State final : public ZqGrState {
 public:
  const char* CellLibraryName() override { return library.c_str(); }
  void SetDoubleParam(double v) override { Log("double=" + Number(v)); }
  void SetModeParam(int v) override { Log("mode=" + std::to_string(v)); }
  double GetDoubleParam() const override { return 0; }
  int GetModeParam() const override { return 0; }
  std::string library;
} g_state;

}  // namespace

STUB_EXPORT const char* stub_zq_log() { return g_log.c_str(); }
STUB_EXPORT void stub_zq_reset(const char* attached) {
  g_log.clear();
  g_state.library = attached ? attached : "";
}

STUB_EXPORT const char* _zqgrBSFunLibVersion() { return "1.03"; }
STUB_EXPORT double __SKALAUORS_() { return 1000.0; }
STUB_EXPORT ZqGrState* zqgrNewZqGrTCB() { return &g_state; }

// What value means depends on the parameter: a pointer to doubles, text or a block, or in the
// default case an integer carried in the pointer itself.
STUB_EXPORT int _mdlParams_setActive(void* value, int parameter) {
  std::string v;
  switch (parameter) {
    case 6:
    case 10:
    case 11: {
      double d;
      std::memcpy(&d, value, sizeof d);
      v = Number(d);
      break;
    }
    case 38: {
      double d[3];
      std::memcpy(d, value, sizeof d);
      v = Number(d[0]) + "," + Number(d[1]) + "," + Number(d[2]);
      break;
    }
    case 15: v = static_cast<const char*>(value); break;
    // Only the first byte of the block is logged, which is enough to tell which block was passed.
    case 44: v = "block@" + std::to_string(static_cast<const std::uint8_t*>(value)[0]); break;
    default: v = std::to_string(reinterpret_cast<std::intptr_t>(value)); break;
  }
  Log("p" + std::to_string(parameter) + "=" + v);
  return 0;
}
STUB_EXPORT int _mdlCell_attachLibrary(char* fullName, const char* library, void*, int) {
  Log(std::string("attach=") + library);
  // The attached name becomes a full path, so CellLibraryName answers "/main/zq500.cel" after
  // attaching "zq500.cel".
  g_state.library = std::string("/main/") + library;
  if (fullName) std::strcpy(fullName, g_state.library.c_str());
  return 0;
}
STUB_EXPORT int _mdlCell_existsInLibrary(const char* cell) {
  Log(std::string("exists=") + cell);
  // The slash belongs to the test: a library at any folder path matches, while a bare "zq500.cel"
  // does not.
  return std::string(cell) == "KOM" && g_state.library.ends_with("/zq500.cel");
}
#ifndef STUB_NO_SYNCH
STUB_EXPORT int _mdlDialog_synonymsSynch(int, int synonym, int) {
  Log("synch=" + std::to_string(synonym));
  return 0;
}
#endif
