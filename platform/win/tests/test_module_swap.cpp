// A module folder swapped for one the check refuses, again and again while the module loads: what
// loads is always what was checked, and the refused library never runs.
#include <fcntl.h>
#include <stdio.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "win/module.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(ModuleSwap, AFolderSwappedWhileLoadingNeverRunsARefusedLibrary) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    vqtest::TempDir base;
    const fs::path mods = base / "mods", other = base / "other";
    fs::create_directory(mods);
    fs::create_directory(other);
    fs::copy_file(program / "libwintestswap_good.so", mods / "libswap.so");
    fs::copy_file(program / "libwintestswap_bad.so", other / "libswap.so");
    fs::permissions(mods, fs::perms(0755));
    fs::permissions(other, fs::perms(0777));  // anybody may change it: refused
    const fs::path mark = base / "ran.txt";
    setenv("WINTEST_SWAP_MARK", mark.c_str(), 1);
    win::SetModuleFolders({mods.string()});

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) renameat2(AT_FDCWD, mods.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
    });
    int loaded = 0, refused = 0;
    for (int i = 0; i < 4000 && !fs::exists(mark); ++i) {
        if (win::HMODULE h = win::LoadLibrary("swap.dll")) {
            const auto allowed = reinterpret_cast<int (*)()>(win::GetProcAddress(h, "wintestswap_Allowed"));
            ASSERT_NE(allowed, nullptr);
            EXPECT_EQ(allowed(), 1);
            ++loaded;
            win::FreeLibrary(h);
        } else if (win::LastLoadRefused()) {
            ++refused;
        }
    }
    stop = true;
    swapper.join();
    win::SetModuleFolders({});
    unsetenv("WINTEST_SWAP_MARK");
    EXPECT_FALSE(fs::exists(mark)) << vqtest::ReadFile(mark);
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

// A folder on the way from the root that others may change lets them swap the module's folder:
// refused, naming that folder; a sticky one of root (as /tmp) does not.
TEST(ModuleSwap, AFolderOthersMayChangeOnTheWayIsRefused) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    vqtest::TempDir base;
    const fs::path open = base / "otwarty", mods = open / "m";
    fs::create_directories(mods);
    fs::copy_file(program / "libwintestswap_good.so", mods / "libswap.so");
    fs::permissions(mods, fs::perms(0755));
    fs::permissions(open, fs::perms(0777));
    win::SetModuleFolders({mods.string()});
    EXPECT_EQ(win::LoadLibrary("swap.dll"), nullptr);
    EXPECT_TRUE(win::LastLoadRefused());
    EXPECT_EQ(win::LastLoadError(), fs::canonical(mods / "libswap.so").string() + ": folder " +
                                        fs::canonical(open).string() + " mogą zmieniać inni użytkownicy");
    fs::permissions(open, fs::perms(01777));
    win::HMODULE h = win::LoadLibrary("swap.dll");
    EXPECT_NE(h, nullptr) << win::LastLoadError();
    EXPECT_EQ(win::GetModuleFileName(h), fs::canonical(mods / "libswap.so").string());
    win::FreeLibrary(h);
    win::SetModuleFolders({});
}

}  // namespace
