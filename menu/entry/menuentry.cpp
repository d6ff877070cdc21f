#include "menuentry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <charconv>
#include <exception>
#include <fstream>
#include <sstream>

#include "loader.h"
#include "menuboxes.h"
#include "menufrm.h"
#include "module.h"
#include "zqgraf_binding.h"

extern "C" {
__attribute__((visibility("default"))) zrnmenu::TmenuFrm* _menuFrm = nullptr;
__attribute__((visibility("default"))) void* _SloModulDM = nullptr;
__attribute__((visibility("default"))) void* _UklFullDM = nullptr;
__attribute__((visibility("default"))) void* _SekcjaSearchFrm = nullptr;
__attribute__((visibility("default"))) void* _TImageListFrm = nullptr;
}

namespace zrnmenu {
namespace {
bool g_started = false;
}

bool MenuStarted() { return g_started; }

std::string CommandLine() {
    std::string line;
    if (const char* over = std::getenv("VQ_COMMAND_LINE")) {
        line = over;
    } else {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        line = ss.str();
        for (char& c : line)
            if (c == '\0') c = ' ';
    }
    return line;
}

std::string UpperCommandLine() {
    std::string line = CommandLine();
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return line;
}

double ZqsmFileVersionNumber() {
    // The version of the session library's file: the loaded one, else the one it would load.
    win::HMODULE h = win::GetModuleHandle("zqsm.dll");
    const bool own = h == nullptr;
    if (own) h = win::LoadLibrary("zqsm.dll");
    const std::string text = h ? win::GetFileProductVersion(win::GetModuleFileName(h)) : std::string();
    if (own && h) win::FreeLibrary(h);
    const std::size_t dot1 = text.find('.');
    if (dot1 == std::string::npos) return 0;
    const std::size_t dot2 = text.find('.', dot1 + 1);
    const std::string majorMinor = text.substr(0, dot2);
    double v = 0;
    const auto [end, ec] = std::from_chars(majorMinor.data(), majorMinor.data() + majorMinor.size(), v);
    return ec == std::errc() && end == majorMinor.data() + majorMinor.size() ? v : 0;
}

std::string MenuDefinitionPath() {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zrn";
    return (root + "/data/menu_wyk.mnu").toStdString();
}

void BuildStaticMenu() {
    TmenuFrm* w = _menuFrm;
    if (!w) return;
    std::string text;
    if (UpperCommandLine().find(" NOSTATMENU") == std::string::npos && w->HostedByEngine()) {
        QFile f(QString::fromStdString(MenuDefinitionPath()));
        if (f.open(QIODevice::ReadOnly)) text = f.readAll().toStdString();
    }
    w->BuildStaticMenuFromText(text, ZqsmFileVersionNumber());
}

int EnterMenu() {
    if (win::GetModuleHandle("ustation.dll")) return 1;
    try {
        vqbind::DetectDrawingHost("");
        g_started = true;
        if (!_menuFrm) {
            _menuFrm = new TmenuFrm(vqbind::DrawingHostState().hostIsEngine == 1);
            SetMenuWindow(_menuFrm);
            BuildStaticMenu();
            _menuFrm->UpdateCaption(std::string());
            if (_menuFrm->HostedByEngine() || UpperCommandLine().find('@') != std::string::npos)
                _menuFrm->ReloadLastModules(CommandLine());
        }
        if (_SloModulDM) return 0;
        MessageError("Niezainicjowana baza danych!", "rir");
        return 1;
    } catch (const std::exception& e) {
        MessageBoxText(e.what(), "Błąd przy otwieraniu okna aplikacji.", 48);
        return 1;
    }
}

}  // namespace zrnmenu
