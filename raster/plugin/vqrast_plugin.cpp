// The raster program as a module of the host: attached, it makes its windows hidden (the converter
// with its catalogue), hands the host the raster toolbar form the drawing engine reads, and lets
// the host show the catalogue; the host finds the engine by its entry NewVADuravoLib.
#include <QApplication>
#include <exception>

#include "raster/forms/chgeoref_vqrast.h"
#include "raster/display/main_vqrast.h"
#include "win/module.h"
#include "raster/program/pixora_main.h"
#include "raster/store/run_folder.h"
#include "raster/catalogue/tree_locks.h"
#include "raster/catalogue/tree_vqrast.h"
#include "raster/display/vaduravo.h"
#include "raster/forms/vqad_bindings.h"
#include "vqad/intf/vqadintf.h"
#include "vcl/vq_boxes.h"

#define VQRAST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

T_mainVQrast* g_toolbar = nullptr;
int g_noticeSink = 0;

TVQadInterface* PluginHost() {
    win::HMODULE intf = win::GetModuleHandle("vqadintf.dll");
    auto fn = intf ? reinterpret_cast<TVQadInterface* (*)()>(win::GetProcAddress(intf, "NewTVQadInterface")) : nullptr;
    return fn ? fn() : nullptr;
}

}  // namespace

VQRAST_EXPORT const char* _ModuleProductVersion() { return "7.2074.0.0"; }

VQRAST_EXPORT int VQadPluginAttach() {
    if (!QApplication::instance()) return 0;
    try {
        InitVQadBindings();
        MeridianModule = win::LoadLibrary("meridian.dll");
        PixoraMain = new T_PixoraMain;
        ChGeoRefVQrast = new T_chGeoRefVQrast;
        g_toolbar = new T_mainVQrast;
        g_toolbar->treeVQrast = PixoraMain->Tree;
        _mainVQrast = g_toolbar;
        if (TVQadInterface* host = PluginHost()) {
            host->RegisterModuleAction("_mainVQrast", "sbShowTreeRast", [] {
                if (g_toolbar) g_toolbar->sbShowTreeRastClick();
            });
            // The host's database notice: its session lost the connection or has it again.
            g_noticeSink = host->RegisterNoticeSink([](const THostNotice& n) {
                if (n.code == kNoticeDatabaseChanged && PixoraMain && PixoraMain->Tree)
                    PixoraMain->Tree->DatabaseConnectionChanged(n.value != 0);
            });
        }
        // The host's session runs by now: edits kept by an ended run are offered at once.
        if (PixoraMain->Tree && PixoraMain->Tree->storedRasters) OfferKeptEdits(*PixoraMain->Tree);
        return 1;
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "Pixora", BoxScope::Plain);
        return 0;
    }
}

VQRAST_EXPORT int VQadPluginDetach() {
    if (TVQadInterface* host = PluginHost()) {
        host->UnregisterModuleAction("_mainVQrast", "sbShowTreeRast");
        if (g_noticeSink) host->UnregisterNoticeSink(g_noticeSink);
    }
    g_noticeSink = 0;
    _mainVQrast = nullptr;
    delete g_toolbar;
    g_toolbar = nullptr;
    if (PixoraMain && PixoraMain->Tree) EndRunFolder(*PixoraMain->Tree);
    delete PixoraMain;
    PixoraMain = nullptr;
    delete ChGeoRefVQrast;
    ChGeoRefVQrast = nullptr;
    win::FreeLibrary(MeridianModule);
    MeridianModule = nullptr;
    return 1;
}
