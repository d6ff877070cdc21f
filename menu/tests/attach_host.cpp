// The host loads the menu by its attach protocol: the window is made at once, shown by
// _dll_menuLaduj (1), a module loads through the menu, and the detach unloads everything.
#include <gtest/gtest.h>

#include <QWidget>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>

#include <vector>

#include "win/module.h"
#include "menu_test_support.h"
#include "win/msgbox.h"
#include "vqad/intf/vqadintf.h"

namespace {

using menutest::Boxes;

// Looks a name up in the loaded menu, so it is of use only between load and unload. For an
// exported function T is the function pointer type; for an exported variable it is a pointer to
// that variable, which the caller dereferences.
template <typename T>
T Export(const char* name) {
    return reinterpret_cast<T>(win::GetProcAddress(win::GetModuleHandle("zrnmenu.dll"), name));
}

}  // namespace

TEST(MenuAttach, HostLoadsShowsAndUnloadsTheMenu) {
    Boxes boxes;
    ASSERT_EQ(NewTVQadInterface()->LoadModule("zrnmenu.dll"), 0) << vqad::intf::LastModuleError();
    // No session data module here: the window exists, hidden, and the box says why.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Niezainicjowana baza danych!");
    EXPECT_EQ(boxes.calls[0].caption, "rir");
    auto* window = *Export<QWidget**>("_menuFrm");
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Export<int (*)(int)>("_dll_menuLaduj")(1), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), "menuFrm");

    EXPECT_EQ(Export<int (*)(const char*)>("_zrnm_LadujModulC")("menutestmod.dll"), 0);
    EXPECT_TRUE(win::GetModuleHandle("menutestmod.dll"));
    EXPECT_EQ(Export<int (*)(int)>("_dll_menuLaduj")(10012), 1);

    // The window pointer must not be used past this point. The module loaded through the menu has
    // to go as well, not just the menu itself.
    vqad::intf::UnloadModules();
    EXPECT_FALSE(win::GetModuleHandle("menutestmod.dll"));
    EXPECT_FALSE(win::GetModuleHandle("zrnmenu.dll"));
}

TEST(MenuAttach, RefusedBesideTheOtherEngine) {
    Boxes boxes;
    setenv("VQ_MODULE_MAP", "ustation.dll=libmenutestbare.so", 1);
    void* other = dlopen(win::ModuleFileName("menutestbare.dll").c_str(), RTLD_NOW);
    if (!other) {
        char exe[4096] = {};
        // readlink writes no closing zero, so the string is built from the returned length. A
        // failure gives an empty folder, and the bare library name is then left to the loader's
        // search.
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string dir(exe, n > 0 ? static_cast<size_t>(n) : 0);
        other = dlopen((dir.substr(0, dir.find_last_of('/') + 1) + "libmenutestbare.so").c_str(), RTLD_NOW);
    }
    ASSERT_TRUE(other);
    // A refusal shows in three ways: result 1, no module handle left behind, and no message box.
    EXPECT_EQ(NewTVQadInterface()->LoadModule("zrnmenu.dll"), 1);
    EXPECT_FALSE(win::GetModuleHandle("zrnmenu.dll"));
    EXPECT_TRUE(boxes.calls.empty());
    // The library and the map belong to the whole process, so both are taken back for the tests
    // that follow.
    dlclose(other);
    unsetenv("VQ_MODULE_MAP");
}

// With the session started first (as the host does), the menu takes its data module, writes its
// banner to its log, asks nothing, and shows the session's version in the host's caption.
TEST(MenuAttach, StartsOnTheSessionsDataModule) {
    Boxes boxes;
    // mkdtemp writes the folder's final name over the X characters, which is why this is an array
    // and not a string literal.
    char folder[] = "/tmp/zrnmenuXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string ini = std::string(folder) + "/vqad.ini";
    {
        FILE* f = std::fopen(ini.c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, "[Database]\nDriver=sqlite\nFolder=%s/db\n", folder);
        std::fclose(f);
    }
    win::HMODULE session = win::LoadLibrary("zqsm.dll");
    ASSERT_TRUE(session);
    const auto start = reinterpret_cast<int (*)(const char*)>(win::GetProcAddress(session, "zqsm_Start"));
    const auto stop = reinterpret_cast<void (*)()>(win::GetProcAddress(session, "zqsm_Stop"));
    // The session must run before the menu loads, because the menu takes the data module while
    // loading; the first test shows the box that appears otherwise.
    ASSERT_EQ(start(ini.c_str()), 0);
    ASSERT_EQ(NewTVQadInterface()->LoadModule("zrnmenu.dll"), 0) << vqad::intf::LastModuleError();
    EXPECT_TRUE(boxes.calls.empty());
    const auto dataModule = reinterpret_cast<QObject* (*)()>(win::GetProcAddress(session, "GetSloModulDMP"));
    // The export is a variable holding the pointer, so it is dereferenced once and compared with
    // what the session itself hands out.
    EXPECT_EQ(*Export<QObject**>("_SloModulDM"), dataModule());
    EXPECT_EQ(NewTVQadInterface()->GetMainCaption(), "Corvid v 7.3");
    std::string log;
    {
        FILE* f = std::fopen((std::string(std::getenv("XDG_STATE_HOME")) + "/zrn/zrnmenu.log").c_str(), "rb");
        ASSERT_TRUE(f);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) log.append(buffer, n);
        std::fclose(f);
    }
    EXPECT_NE(log.find(std::string(72, '-') + "\n\n"), std::string::npos);
    EXPECT_NE(log.find("Wejście do MENU"), std::string::npos);
    // Teardown runs backwards: the menu goes first because it holds the session's data module,
    // then the session stops and its library is released. The folder goes last, since the session
    // was started on the INI file and database folder inside it.
    vqad::intf::UnloadModules();
    EXPECT_FALSE(win::GetModuleHandle("zrnmenu.dll"));
    stop();
    win::FreeLibrary(session);
    std::filesystem::remove_all(folder);
}
