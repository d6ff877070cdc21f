// The exports of the menu library, the host's attach protocol among them. No exception leaves them.
#include <QMenuBar>

#include <exception>
#include <string>

#include "menu/loader/loader.h"
#include "vcl/vq_boxes.h"
#include "menuentry.h"
#include "menu/window/menufrm.h"
#include "menu/ini/menuini.h"
#include "menu/state/menustate.h"
#include "win/module.h"
#include "menu/bind/session_binding.h"
#include "vqbind/zqgraf_binding.h"

extern "C" zrnmenu::TmenuFrm* _menuFrm;

#define ZRN_EXPORT extern "C" __attribute__((visibility("default")))

// Declared ahead because VQadPluginDetach calls it before its definition.
ZRN_EXPORT int _dll_Koniec();

ZRN_EXPORT const char* _ModuleProductVersion() { return "7.3.0.0"; }

// The result of EnterMenu is not passed on: the host gets 1 even when the window could not be
// opened, and 0 only when ustation.dll is in the process.
ZRN_EXPORT int VQadPluginAttach() {
    // Never beside the design-file platform's own engine.
    if (win::GetModuleHandle("ustation.dll")) return 0;
    try {
        zrnmenu::EnterMenu();
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "ZrnMenu::DllEntryPoint", BoxScope::Plain);
    }
    return 1;
}

ZRN_EXPORT int VQadPluginDetach() {
    if (_menuFrm) _dll_Koniec();
    // The reports binding has no module name and thus no handle, so this Free amounts to one round
    // of pending Qt events, run after the window is closed.
    zrnmenu::ReportsBinding().Free();
    return 1;
}

// Answers 0 with or without a window, so the result does not tell whether anything was shown.
ZRN_EXPORT int _dll_ViewZrnMenu() {
    if (!_menuFrm) return 0;
    _menuFrm->FormShow(true);
    if (_menuFrm->HostedByEngine() && !zrnmenu::FormsIniPath().empty())
        zrnmenu::FormPlacementIni(zrnmenu::FormsIniPath(), "ZrnMenuForm", _menuFrm, true, true, false);
    return 0;
}

// Closes in a fixed order: modules detached, window deleted, then the drawing and editor libraries
// released. A failure while detaching returns 1 at once and leaves the window and both libraries
// in place for another try. Without a window only the libraries are released.
ZRN_EXPORT int _dll_Koniec() {
    if (_menuFrm) {
        try {
            _menuFrm->OdlaczWszystkoClick();
        } catch (const std::exception& e) {
            WarningBox(e.what(), "Błąd przy zamykaniu okna aplikacji - Wyłącz wszystko", BoxScope::Plain);
            return 1;
        }
    }
    if (_menuFrm) {
        try {
            delete _menuFrm;
        } catch (const std::exception& e) {
            WarningBox(e.what(), "Błąd przy zamykaniu okna aplikacji.", BoxScope::Plain);
            return 1;
        }
        // Both references are cleared together, so the other exports take their no-window path
        // instead of using a deleted object.
        _menuFrm = nullptr;
        zrnmenu::SetMenuWindow(nullptr);
    }
    vqbind::UnloadZqgrafLibrary();
    zrnmenu::EditorExit();
    return 0;
}

// Without a window: 1, nothing done.
ZRN_EXPORT int _dll_menuLaduj(int id) {
    if (!_menuFrm) return 1;
    // Ids from 10001 up mean unloading: 10005 unloads module 5. As with loading below, only an
    // answer of 1 from the loader is passed on as 1, and anything else becomes 0.
    if (id >= 10001) return zrnmenu::UnloadBuiltInModule(*_menuFrm, id - 10000) == 1 ? 1 : 0;
    if (id == 1) {
        _menuFrm->show();
        return 0;
    }
    return zrnmenu::LoadBuiltInModule(*_menuFrm, id) == 1 ? 1 : 0;
}

// A null name is passed on as an empty one, and an exception becomes 999, the same answer as for a
// missing window.
ZRN_EXPORT int _zrnm_LadujModul(const char* file) {
    if (!_menuFrm) return 999;
    try {
        return zrnmenu::LoadModuleDll(*_menuFrm, file ? file : "", std::string());
    } catch (const std::exception&) {
        return 999;
    }
}

ZRN_EXPORT int _zrnm_LadujModulC(const char* file) { return _zrnm_LadujModul(file); }

// Without a window: 1, nothing done.
ZRN_EXPORT int ZrnMenuBuildMenu(const char*) {
    if (!_menuFrm) return 1;
    zrnmenu::BuildStaticMenu();
    return 0;
}

namespace {
bool g_newLineStyleFields = false;
}

// A flag the modules keep here; nothing in this library reads it.
ZRN_EXPORT void Setnowe_pola_opisodn_typlinii(bool value) { g_newLineStyleFields = value; }
ZRN_EXPORT bool Getnowe_pola_opisodn_typlinii() { return g_newLineStyleFields; }
