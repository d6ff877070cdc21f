/*
 * Starts the menu and owns the exported pointers shared with the other entry code. EnterMenu
 * fetches the data module, detects the drawing host, stores the ini paths and then creates the
 * window once; later calls reuse it. The window is shown only when the data module exists.
 */
#include "menuentry.h"

#include <exception>
#include <string>
#include <utility>

#include "menu/loader/loader.h"
#include "vcl/vq_boxes.h"
#include "menu/window/menufrm.h"
#include "menu/state/menustate.h"
#include "win/module.h"
#include "menu/bind/session_binding.h"
#include "vqbind/zqgraf_binding.h"

extern "C" {
__attribute__((visibility("default"))) zrnmenu::TmenuFrm* _menuFrm = nullptr;
__attribute__((visibility("default"))) void* _SloModulDM = nullptr;
__attribute__((visibility("default"))) void* _UklFullDM = nullptr;
__attribute__((visibility("default"))) void* _SekcjaSearchFrm = nullptr;
__attribute__((visibility("default"))) void* _TImageListFrm = nullptr;
}

extern "C" int _dll_ViewZrnMenu();

namespace zrnmenu {

void BuildStaticMenu() {
    if (_menuFrm) _menuFrm->BuildStaticMenuFromFile();
}

int EnterMenu() {
    if (win::GetModuleHandle("ustation.dll")) return 1;
    try {
        const std::string dashes(72, '-');
        for (int i = 0; i < 4; ++i) MenuLog(dashes);
        MenuLog(dashes + "\n\n");
        MenuLog("Wejście do MENU");
        _SloModulDM = GetSloModulDMP();
        // Has to precede the window's construction, which takes hostIsEngine from the detected
        // state.
        vqbind::DetectDrawingHost("");
        IniPaths ini = GetPlikiIni();
        SetMenuStarted(std::move(ini.main), std::move(ini.forms), GetUlmaHelp());
        if (!_menuFrm) {
            _menuFrm = new TmenuFrm(vqbind::DrawingHostState().hostIsEngine == 1);
            // The window is registered before FormCreate runs, so code reached from there can
            // already find it.
            SetMenuWindow(_menuFrm);
            _menuFrm->FormCreate();
        }
        if (_SloModulDM) {
            _dll_ViewZrnMenu();
            return 0;
        }
        // Without a database the window stays created but is not shown, and the caller gets 1.
        ErrorBox("Niezainicjowana baza danych!", "rir", BoxScope::Plain);
        return 1;
    } catch (const std::exception& e) {
        WarningBox(e.what(), "Błąd przy otwieraniu okna aplikacji.", BoxScope::Plain);
        return 1;
    }
}

}  // namespace zrnmenu
