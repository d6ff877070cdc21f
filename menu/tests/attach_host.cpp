// The host loads the menu by its attach protocol: the window is made at once, shown by
// _dll_menuLaduj (1), a module loads through the menu, and the detach unloads everything.
#include <gtest/gtest.h>

#include <QWidget>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include <vector>

#include "module.h"
#include "menu_test_support.h"
#include "msgbox.h"
#include "vqadintf.h"

namespace {

using menutest::Boxes;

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
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string dir(exe, n > 0 ? static_cast<size_t>(n) : 0);
        other = dlopen((dir.substr(0, dir.find_last_of('/') + 1) + "libmenutestbare.so").c_str(), RTLD_NOW);
    }
    ASSERT_TRUE(other);
    EXPECT_EQ(NewTVQadInterface()->LoadModule("zrnmenu.dll"), 1);
    EXPECT_FALSE(win::GetModuleHandle("zrnmenu.dll"));
    EXPECT_TRUE(boxes.calls.empty());
    dlclose(other);
    unsetenv("VQ_MODULE_MAP");
}
