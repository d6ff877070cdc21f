#include "menuentry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <charconv>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "loader.h"
#include "vq_boxes.h"
#include "menufrm.h"
#include "module.h"
#include "session_binding.h"
#include "text_file.h"
#include "zqgraf_binding.h"

extern "C" {
__attribute__((visibility("default"))) zrnmenu::TmenuFrm* _menuFrm = nullptr;
__attribute__((visibility("default"))) void* _SloModulDM = nullptr;
__attribute__((visibility("default"))) void* _UklFullDM = nullptr;
__attribute__((visibility("default"))) void* _SekcjaSearchFrm = nullptr;
__attribute__((visibility("default"))) void* _TImageListFrm = nullptr;
}

extern "C" int _dll_ViewZrnMenu();

namespace zrnmenu {
namespace {
bool g_started = false;
std::string g_mainIni, g_formsIni, g_helpPath;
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
    const std::string majorMinor = ZqsmFileVersion();
    double v = 0;
    const auto [end, ec] = std::from_chars(majorMinor.data(), majorMinor.data() + majorMinor.size(), v);
    return !majorMinor.empty() && ec == std::errc() && end == majorMinor.data() + majorMinor.size() ? v : 0;
}

std::string MenuDefinitionPath() {
    std::string root = GetKorzenZRN();
    if (root.empty())
        root = (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zrn/").toStdString();
    if (root.back() != '/') root += '/';
    return root + "data/menu_wyk.mnu";
}

const std::string& HelpPath() { return g_helpPath; }
const std::string& FormsIniPath() { return g_formsIni; }
const std::string& MainIniPath() { return g_mainIni; }

void BuildStaticMenu() {
    TmenuFrm* w = _menuFrm;
    if (!w) return;
    std::string text;
    if (UpperCommandLine().find(" NOSTATMENU") == std::string::npos && w->HostedByEngine()) {
        // No file: no static menu. A pipe or a device named so is refused, never waited on.
        const std::string path = MenuDefinitionPath();
        constexpr std::size_t kLimit = 16u << 20;
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && !vcl::ReadWholeFile(path, kLimit, text)) {
            const std::string why = vcl::ReadRefusal(path, kLimit);
            MenuLog("Plik menu " + path + ": " + why);
            ErrorBox("Nie można odczytać pliku menu " + path + "\n" + why, "ZrnMenu", BoxScope::Plain);
            text.clear();
        }
    }
    w->BuildStaticMenuFromText(text, ZqsmFileVersionNumber());
}

int EnterMenu() {
    if (win::GetModuleHandle("ustation.dll")) return 1;
    try {
        const std::string dashes(72, '-');
        for (int i = 0; i < 4; ++i) MenuLog(dashes);
        MenuLog(dashes + "\n\n");
        MenuLog("Wejście do MENU");
        _SloModulDM = GetSloModulDMP();
        vqbind::DetectDrawingHost("");
        const IniPaths ini = GetPlikiIni();
        g_mainIni = ini.main;
        g_formsIni = ini.forms;
        g_helpPath = GetUlmaHelp();
        g_started = true;
        if (!_menuFrm) {
            _menuFrm = new TmenuFrm(vqbind::DrawingHostState().hostIsEngine == 1);
            SetMenuWindow(_menuFrm);
            _menuFrm->FormCreate();
        }
        if (_SloModulDM) {
            _dll_ViewZrnMenu();
            return 0;
        }
        ErrorBox("Niezainicjowana baza danych!", "rir", BoxScope::Plain);
        return 1;
    } catch (const std::exception& e) {
        WarningBox(e.what(), "Błąd przy otwieraniu okna aplikacji.", BoxScope::Plain);
        return 1;
    }
}

}  // namespace zrnmenu
