/*
 * Lets the host start and stop the plug-in: a version check, an attach that binds the host's
 * interfaces and builds two windows, and a detach that deletes every window held in the globals
 * here. Attach binds before it builds, because the TvqtmainFrm constructor already reads stored
 * settings through rscLib. A null window pointer means the window does not exist.
 */
#include "tools/plugin/vqmain.h"

#include <dlfcn.h>

#include <exception>
#include <filesystem>

#include "tools/core/geosgeom.h"
#include "vqshared/host_binding.h"
#include "tools/core/outside_bindings.h"
#include "win/module.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "tools/selection/vqsel.h"
#include "tools/plugin/vqtmain.h"

extern "C" {
TvqtmainFrm* vqtmainFrm = nullptr;
TvqselFrm* vqselFrm = nullptr;
// Attach leaves these null. Whoever sets one passes ownership to PluginDetach, so code that
// deletes such a window earlier must also null the pointer.
QWidget* OknoAtrybFrm = nullptr;
QWidget* AtrybDzFrm = nullptr;
QWidget* RozliczKwDFrm = nullptr;
QWidget* AtrOperatFrm = nullptr;
QWidget* PoleTekstoweOpcjeFrm = nullptr;
}
QWidget* vqtInfoFrm = nullptr;

namespace {

constexpr double kRequiredVersion = 7.7021;
constexpr const char* kCaption = "vqtool.dll";

template <typename T>
void DeleteWindow(T*& w) {
    delete w;
    w = nullptr;
}

}  // namespace

// The function's own address finds the module that holds this code. The static string keeps the
// returned text alive until the next call assigns it again.
const char* PluginFileName() {
    static std::string name;
    const std::string file = win::ModuleFileOfAddress(reinterpret_cast<void*>(&PluginFileName));
    name = std::filesystem::path(file).filename().string();
    return name.c_str();
}

// The flag silences only the version box; a missing host or an incompatible interface is reported
// either way.
bool CheckHostVersion(bool showVersionMessage) {
    const std::string caption = PluginFileName();
    const win::HMODULE host = win::GetModuleHandle("vqad.dll");
    if (!host) {
        ErrorBox("Brak vqad.dll !", caption, BoxScope::Plain);
        return false;
    }
    // A missing interface library is reported by the attach.
    if (TVQadInterface* intf = BindVQadInterface(); intf && intf->IsCompatible() == 0) {
        ErrorBox("Biblioteka niekompatybilna z aplikacją !!!", caption, BoxScope::Plain);
        return false;
    }
    const auto versionFn = reinterpret_cast<double (*)()>(win::GetProcAddress(host, "_GetVQadVersion"));
    const double version = versionFn ? versionFn() : 0.0;
    // The match is exact, so 7.7022 is refused. A host without the export leaves version at 0.0,
    // which the box shows as 0.0000.
    if (versionFn && version == kRequiredVersion) return true;
    if (showVersionMessage) {
        const std::string file = std::filesystem::path(win::GetModuleFileName(host)).filename().string();
        ErrorBox("Nieprawidłowa wersja VQad.dll !\nOczekiwana:" + vcl::FormatFloat("0.0000", kRequiredVersion) +
                     "\nUżywana:" + vcl::FormatFloat("0.0000", version) + " w pliku " + file +
                     "\nModuł nie może współpracować z VQad.dll.",
                 caption, BoxScope::Plain);
    }
    return false;
}

bool PluginAttach() {
    vqi = BindVQadInterface();
    if (!vqi) {
        InfoBox("Nieprawidłowa wersja vqadintf.dll (brak vqi)", kCaption);
        return false;
    }
    if (!BindVQadIntf()) {
        InfoBox("Nieprawidłowa wersja vqadintf.dll (brak vi)", kCaption);
        return false;
    }
    try {
        rscLib = BindResbank();
    } catch (const std::exception& e) {
        ErrorBoxCaption(e.what(), kCaption);
        return false;
    }
    if (!rscLib) {
        InfoBox("Brak lub nieprawidłowa wersja resbank.dll\n(brak rscLib)", kCaption);
        return false;
    }
    vqtmainFrm = new TvqtmainFrm(nullptr);
    vqselFrm = new TvqselFrm(nullptr);
    return true;
}

// Needs vqi and rscLib still bound, since deleting vqtmainFrm saves settings and unregisters its
// notice sink through them.
void PluginDetach() {
    DeleteWindow(OknoAtrybFrm);
    DeleteWindow(AtrybDzFrm);
    DeleteWindow(vqtmainFrm);
    DeleteWindow(RozliczKwDFrm);
    DeleteWindow(vqselFrm);
    DeleteWindow(vqtInfoFrm);
    DeleteWindow(AtrOperatFrm);
    DeleteWindow(PoleTekstoweOpcjeFrm);
    FinishGEOS();
    FreeVqdbgrafModule();
}

