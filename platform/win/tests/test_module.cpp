/*
 * Checks the Windows-style module calls on shared libraries: how names are mapped, how a module is
 * loaded, queried and freed, and how its procedures and version are found. The loading tests need
 * the wintestmod library where the loader finds it, beside the program. They free what they load,
 * because a handle query expected to give null would otherwise find a module left by another test.
 */
#include <gtest/gtest.h>

#include "win/module.h"

namespace {

// The folder is dropped, letters become small, ".dll" turns into ".so" and "lib" goes in front
// unless it is there already. Names that are shared libraries already, with or without a version
// number, pass unchanged.
TEST(ModuleFileName, MapsWindowsNamesToSharedLibraries) {
    const std::pair<const char*, const char*> cases[] = {
        {"zqsm.dll", "libzqsm.so"},
        {"VQad.dll", "libvqad.so"},
        {"EDITKIT.DLL", "libeditkit.so"},
        {"c:\\zrn\\bin\\meridian.dll", "libmeridian.so"},
        {"libgfl280.dll", "libgfl280.so"},
        {"resbank", "libresbank.so"},
        {"libfoo.so", "libfoo.so"},
        {"libz.so.1", "libz.so.1"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(win::ModuleFileName(in), out) << in;
}

using Answer = int (*)(int);

TEST(Module, LoadBindAndFree) {
    // Not loaded yet: the handle query must not load it.
    EXPECT_EQ(win::GetModuleHandle("wintestmod.dll"), nullptr);
    // Asked twice on purpose: had the first query loaded the module, this one would find it.
    EXPECT_EQ(win::GetModuleHandle("wintestmod.dll"), nullptr);

    win::HMODULE h = win::LoadLibrary("WinTestMod.dll");  // found beside the program
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(win::GetModuleHandle("wintestmod.dll"), h);

    auto answer = reinterpret_cast<Answer>(win::GetProcAddress(h, "wintestmod_Answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(20), 41);
    EXPECT_EQ(win::GetProcAddress(h, "NoSuchProcedure"), nullptr);
    EXPECT_EQ(win::GetProcAddress(nullptr, "wintestmod_Answer"), nullptr);

    // A second load counts a reference; the module stays until both are freed.
    win::HMODULE again = win::LoadLibrary("wintestmod.dll");
    EXPECT_EQ(again, h);
    win::FreeLibrary(again);
    EXPECT_EQ(win::GetModuleHandle("wintestmod.dll"), h);
    win::FreeLibrary(h);
    EXPECT_EQ(win::GetModuleHandle("wintestmod.dll"), nullptr);
}

TEST(Module, MissingModuleGivesNull) {
    EXPECT_EQ(win::LoadLibrary("billing.dll"), nullptr);
    EXPECT_EQ(win::GetModuleHandle("billing.dll"), nullptr);
    EXPECT_EQ(win::LoadLibrary(""), nullptr);
    win::FreeLibrary(nullptr);
}

// Only the handle query takes the empty name this way; LoadLibrary gives null for it.
TEST(Module, EmptyNameIsTheProgram) {
    EXPECT_NE(win::GetModuleHandle(""), nullptr);
}

}  // namespace

namespace {

TEST(Module, MangledNamesAndProductVersion) {
    win::HMODULE h = win::LoadLibrary("wintestmod.dll");
    ASSERT_NE(h, nullptr);
    // The name is passed in its decorated form, "@", the function's name, "$" and the arguments;
    // with nothing between "@" and "$" the lookup below gives null.
    auto newFile = reinterpret_cast<int (*)(int)>(win::GetProcAddress(h, "@VQadNewFile$qi"));
    ASSERT_NE(newFile, nullptr);
    EXPECT_EQ(newFile(10), 110);
    EXPECT_EQ(win::GetProcAddress(h, "@VQadNewFileStatic$qi"), nullptr);
    EXPECT_EQ(win::GetProcAddress(h, "@$qi"), nullptr);
    // The path is taken while the module is loaded, since the version is read from it again after
    // the handle is freed.
    const std::string file = win::GetModuleFileName(h);
    EXPECT_NE(file.find("libwintestmod.so"), std::string::npos) << file;
    EXPECT_EQ(win::GetFileProductVersion(file), "8.11.9.0");
    win::FreeLibrary(h);
    EXPECT_EQ(win::GetModuleHandle("wintestmod.dll"), nullptr) << "reading the version keeps no reference";
    EXPECT_EQ(win::GetFileProductVersion(file), "8.11.9.0") << "also of a file not loaded";
    EXPECT_EQ(win::GetModuleHandle("wintestmod.dll"), nullptr);
    EXPECT_EQ(win::GetFileProductVersion("/nonexistent/libx.so"), "");
    EXPECT_EQ(win::GetModuleFileName(nullptr), "");
}

}  // namespace
