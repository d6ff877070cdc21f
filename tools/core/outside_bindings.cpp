/*
 * Reaches functions in other libraries at run time, so that the program still runs when one of
 * them is absent. The graphics library is chosen by the host's version, its exports are looked up
 * into a table, and the wrappers call through that table, loading the library on demand. Library
 * handles are kept in file-level variables until the matching free function runs. Where a library
 * or function can't be found, callers get a neutral result, and the two data providers also show a
 * message box.
 */
#include "tools/core/outside_bindings.h"

#include <cstdlib>
#include <string>

#include "vqshared/host_binding.h"
#include "win/module.h"
#include "mrdn/mrdn_binding.h"
#include "vqad/intf/vqadintf.h"
#include "vcl/vq_boxes.h"

namespace {

// The position in this list is the index into zqgraf, and the ZqgrafEntry values are such
// positions: _zqgrAktualTrasfPunkt is entry 13 counted from 0. Inserting or reordering names means
// changing the enum too.
constexpr const char* kZqgrafNames[] = {
    "_ToUors", "_FromUors", "_SprawdzGO", "_zqgrLocNaTxtVisible", "_zqgrLocNaTxtSet", "_zqgrLocNaTxtGet",
    "_zqgrLocNaTxtSetPoint", "_zqgrLocNaTxtJustDoing", "zqgrAktualTrasfStart", "zqgrAktualTrasfStop",
    "zqgrAktualTrasfElDesc", "zqgrAktualTrasfElementPojed", "zqgrAktualTrasfGet", "_zqgrAktualTrasfPunkt",
    "zqgrAktualTrasfGetParametry", "_ExtractAtrybBudG5", "_AppendAtrybBudG5", "_VerifyAtrybBudG5",
    "_ExtractUlicaString", "_AppendUlicaString"};
constexpr std::size_t kZqgrafCount = std::size(kZqgrafNames);
enum ZqgrafEntry { kTrasfStart = 8, kTrasfStop = 9, kTrasfPunkt = 13 };
void* zqgraf[kZqgrafCount] = {};
win::HMODULE zqgrafHandle = nullptr;
int graphicsVersion = 0;

win::HMODULE vqdbgrafHandle = nullptr;

void AppBox(const std::string& text, const std::string& caption) { OkBox(text, caption, BoxScope::Plain); }

// The whole text as a number.
bool WholeNumber(const std::string& s, int& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 10);
  // Parsing must have reached the end of the string: "8" passes, "8a" stops at the letter and is
  // refused.
  if (*end != 0) return false;
  v = static_cast<int>(n);
  return true;
}

}  // namespace

AbstractMRDN* GetMeridianConverter() { return NewMrdnObjectMenu("meridian.dll"); }

// DetachMeridianModule is the binding's own (include/mrdn).

int DetectGraphicsVersion() {
  win::HMODULE host = win::GetModuleHandle("ustation.dll");
  if (!host) host = win::GetModuleHandle("vqad.dll");
  if (!host) return graphicsVersion = 0;
  std::string file = win::GetModuleFileName(host).substr(0, 300);
  const std::string version = win::GetFileProductVersion(file);
  const auto dot = version.find('.');
  int major = 0;
  // A product version of "8.11" gives "8" before the dot and so 8; other whole numbers give 7.
  // Without a dot or a number, the presence of dgnfileio.dll decides.
  if (dot != std::string::npos && WholeNumber(version.substr(0, dot), major)) {
    graphicsVersion = major == 8 ? 8 : 7;
  } else {
    graphicsVersion = win::GetModuleHandle("dgnfileio.dll") ? 8 : 7;
  }
  return graphicsVersion;
}

void LoadZqgraf() {
  if (zqgrafHandle) return;
  const int v = DetectGraphicsVersion();
  if (v != 0) {
    const char* name = v == 8 ? "zqgrafV8.dll" : "zqgraf.dll";
    win::HMODULE self = win::GetModuleHandle("vqtool.dll");
    win::HMODULE loaded = win::GetModuleHandle(name);
    // A library that is the plug-in itself gains no reference.
    zqgrafHandle = loaded && loaded == self ? loaded : win::LoadLibrary(name);
  }
  // Runs even when nothing was loaded, which sets the entries to null. The handle then stays null
  // too, so the next wrapper call tries the load again.
  BindVQadExtras();
}

void BindVQadExtras() {
  for (std::size_t i = 0; i < kZqgrafCount; ++i)
    zqgraf[i] = zqgrafHandle ? win::GetProcAddress(zqgrafHandle, kZqgrafNames[i]) : nullptr;
}

std::int64_t CallZqgrAktualTrasfStart(std::intptr_t a, std::intptr_t b) {
  if (!zqgrafHandle) LoadZqgraf();
  // The cast is unchecked: the signature written here has to match the exported function exactly.
  auto fn = reinterpret_cast<std::int64_t (*)(std::intptr_t, std::intptr_t)>(zqgraf[kTrasfStart]);
  return fn ? fn(a, b) : 0;
}

std::int64_t CallZqgrAktualTrasfStop() {
  if (!zqgrafHandle) LoadZqgraf();
  auto fn = reinterpret_cast<std::int64_t (*)()>(zqgraf[kTrasfStop]);
  return fn ? fn() : 0;
}

int CallZqgrAktualTrasfPunkt(double* xOut, double* yOut, double x, double y, int flag, int mode) {
  if (!zqgrafHandle) LoadZqgraf();
  auto fn = reinterpret_cast<int (*)(double*, double*, double, double, int, int)>(zqgraf[kTrasfPunkt]);
  if (fn) return fn(xOut, yOut, x, y, flag, mode);
  // Without the function the point passes through unchanged: (10, 20) comes back as (10, 20), with
  // 0 as the result.
  if (xOut) *xOut = x;
  if (yOut) *yOut = y;
  return 0;
}

void FreeZqgraf() {
  // The plug-in's own handle was taken without a reference in LoadZqgraf, so releasing it here
  // would unbalance the count.
  if (zqgrafHandle && zqgrafHandle != win::GetModuleHandle("vqtool.dll")) win::FreeLibrary(zqgrafHandle);
  zqgrafHandle = nullptr;
  graphicsVersion = 0;
  // With the handle now null this clears the table, so no entry still points into the unloaded
  // library.
  BindVQadExtras();
}

void* GetZqsmProc(const char* name) {
  win::HMODULE zqsm = win::GetModuleHandle("zqsm");
  // The module is only looked up, not loaded: the result is null unless zqsm is already in the
  // process.
  return zqsm && name ? win::GetProcAddress(zqsm, name) : nullptr;
}

void CallGetPlikiIni(void* out1, void* out2) {
  if (auto fn = reinterpret_cast<void (*)(void*, void*)>(GetZqsmProc("_GetPlikiIni"))) fn(out1, out2);
}

int CallWybierzOperatSimpl(void* a, void* b, int c, const char* text) {
  auto fn = reinterpret_cast<int (*)(void*, void*, int, const char*)>(GetZqsmProc("_WybierzOperatSimpl"));
  // 999 stands for a missing module or function, so callers can't tell it from a 999 returned by
  // the function itself.
  return fn ? fn(a, b, c, text) : 999;
}

void* BindSwdeioProvider() {
  constexpr const char* kCaption = "Dane ewidencyjne";
  TVQadInterface* intf = BindVQadInterface();
  if (!intf) {
    AppBox("Brak wskaźnika na vqi !", kCaption);
    return nullptr;
  }
  intf->LoadModule("swdeio.dll");
  // Success of the load is judged by whether the module is now present, not by what LoadModule
  // returns.
  win::HMODULE swdeio = win::GetModuleHandle("swdeio.dll");
  if (!swdeio) {
    MissingModuleBox("Brak modułu swdeio.dll !", kCaption, "swdeio.dll", "czytać danych ewidencyjnych działek",
                     BoxScope::Plain);
    return nullptr;
  }
  auto create = reinterpret_cast<void* (*)()>(win::GetProcAddress(swdeio, "_crt_rejestr"));
  if (!create) {
    AppBox("Brak funkcji _crt_rejestr w module swdeio.dll !", kCaption);
    return nullptr;
  }
  return create();
}

TvqdbgrafAbstract* BindVqdbgraf(std::intptr_t a, std::intptr_t b) {
  constexpr const char* kCaption = "Baza graficzna";
  // The handle is kept for later calls; after a failed load it stays null, so each new call tries
  // again and shows the message again.
  if (!vqdbgrafHandle) vqdbgrafHandle = win::LoadLibrary("vqdbgraf.dll");
  if (!vqdbgrafHandle) {
    MissingModuleBox("Brak modułu vqdbgraf.dll !", kCaption, "vqdbgraf.dll", "korzystać z bazy graficznej",
                     BoxScope::Plain);
    return nullptr;
  }
  auto get = reinterpret_cast<TvqdbgrafAbstract* (*)(std::intptr_t, std::intptr_t)>(
      win::GetProcAddress(vqdbgrafHandle, "_GetStaticTvqdbgraf"));
  if (!get) {
    AppBox("Brak funkcji GetStaticTvqdbgraf w module vqdbgraf.dll !", kCaption);
    return nullptr;
  }
  return get(a, b);
}

void FreeVqdbgrafModule() {
  if (vqdbgrafHandle) win::FreeLibrary(vqdbgrafHandle);
  // Resetting the handle makes a second call harmless and lets BindVqdbgraf load the library anew.
  vqdbgrafHandle = nullptr;
}
