/*
 * Carries the plug-in from attach to detach. VQadPluginAttach first runs VqdgnStartup, which binds
 * the host's objects and creates the format holder, and then accepts the library only when the
 * host version and the GDAL layout checks both pass. VQadPluginDetach frees the settings window
 * and the holder. The formats pointer is the state they share, and Formats gives access to it.
 */
#include "vqdgn_main.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <string>

#include "vqdgn/dgnlib/dgnlib_selftest.h"
#include "vqdgn/export/dgnust_frm.h"
#include "format_ust.h"
#include <gdal.h>
#include "vqshared/host_binding.h"
#include "win/module.h"
#include "vqdgn/export/seed_dgn.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

namespace vqdgn {

namespace {
constexpr double kRequiredVersion = 7.7021;
TVQadMultiFormatUST* formats = nullptr;

DgnLayoutCheck& LayoutCheck() {
  // Built on first use, so it exists even when another source file's static initialisation sets
  // the check.
  static DgnLayoutCheck check;
  return check;
}

// The self-test in a private folder, on the built-in seed (GDAL's data files may be missing).
bool RunLayoutSelfTest(std::string& why) {
  std::string dir = (std::filesystem::temp_directory_path() / "vqdgn-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so dir holds the real folder name afterwards.
  if (!mkdtemp(dir.data())) {
    why = "brak katalogu tymczasowego";
    return false;
  }
  const std::string seed = dir + "/seed.dgn";
  const bool written = SeedDgn::WriteTo(seed);
  if (!written) why = "nie można zapisać pliku wzorcowego";
  // The self-test is skipped when the seed was not written, which keeps the reason set above.
  const bool ok = written && DgnLayoutSelfTest(dir, why, seed);
  std::error_code ec;
  // With an error code the removal does not throw for a file system error, and the test's result
  // stands.
  std::filesystem::remove_all(dir, ec);
  return ok;
}
}  // namespace

const char* LibraryFileName() {
  // Static, so the returned pointer outlives the call; the next call assigns the string anew.
  static std::string name;
  // The function's own address identifies the module it was loaded from.
  const std::string file = win::ModuleFileOfAddress(reinterpret_cast<void*>(&LibraryFileName));
  name = std::filesystem::path(file).filename().string();
  return name.c_str();
}

bool CheckVqadVersion(bool showMessages) {
  const std::string caption = LibraryFileName();
  const win::HMODULE host = win::GetModuleHandle("vqad.dll");
  if (!host) {
    ErrorBox("Brak vqad.dll !", caption, BoxScope::Plain);
    return false;
  }
  const auto versionFn = reinterpret_cast<double (*)()>(win::GetProcAddress(host, "_GetVQadVersion"));
  // A host without the export counts as version 0, which the box then shows as 0.0000.
  const double version = versionFn ? versionFn() : 0.0;
  if (versionFn && version == kRequiredVersion) return true;
  if (!showMessages) return false;
  const std::string engine = win::GetModuleFileName(host);
  ErrorBox("Nieprawidłowa wersja VQad.dll !\nOczekiwana:" + vcl::FormatFloat("0.0000", kRequiredVersion) +
               "\nUżywana:" + vcl::FormatFloat("0.0000", version) + " w pliku " + engine +
               "\nModuł nie może współpracować z VQad.dll.",
           caption, BoxScope::Plain);
  return false;
}

void SetDgnLayoutCheck(DgnLayoutCheck check) { LayoutCheck() = std::move(check); }

bool CheckDgnLibrary(bool showMessages) {
  std::string why;
  // An empty function tests as false, which selects the built-in self-test.
  const bool ok = LayoutCheck() ? LayoutCheck()(why) : RunLayoutSelfTest(why);
  if (ok) return true;
  if (showMessages)
    ErrorBox("Biblioteka DGN z GDAL " + std::string(GDALVersionInfo("RELEASE_NAME")) +
                 " zapisuje elementy inaczej, niż moduł je czyta (" + why +
                 ").\nModuł nie może współpracować z tą wersją GDAL.",
             LibraryFileName(), BoxScope::Plain);
  return false;
}

void VqdgnStartup() {
  try {
    BindVQadIntf();
    vqObiekty = BindVQadObiekty(1);
    rscLib = BindResbank();
    vqi = BindVQadInterface();
    // A repeated start-up keeps the existing holder instead of registering a second one.
    if (!formats) formats = new TVQadMultiFormatUST;
    DgnustFrm();
  } catch (const std::exception& e) {
    // A dictionary that cannot be used ends the start-up here; the host goes on.
    ErrorBox(e.what(), LibraryFileName());
  }
}

void VqdgnShutdown() {
  FreeDgnustFrm();
  // Deleting the holder unregisters its handlers; clearing the pointer lets shutdown run twice and
  // a later start-up register again.
  delete formats;
  formats = nullptr;
}

TVQadMultiFormatUST* Formats() { return formats; }

}  // namespace vqdgn

extern "C" {

// The host's attach protocol: start-up, then the engine check (0 refuses the library, which the
// host detaches and unloads again).
__attribute__((visibility("default"))) int VQadPluginAttach() {
  try {
    vqdgn::VqdgnStartup();
    // Start-up handles its own standard exceptions, so the checks run even after it stopped early.
    // A failed version check skips the layout test, so only its box appears.
    return vqdgn::CheckVqadVersion(true) && vqdgn::CheckDgnLibrary(true) ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

__attribute__((visibility("default"))) int VQadPluginDetach() {
  try {
    vqdgn::VqdgnShutdown();
  } catch (const std::exception&) {
  }
  return 1;
}

__attribute__((visibility("default"))) const char* _ModuleProductVersion() { return "1.0.0.0"; }
}
