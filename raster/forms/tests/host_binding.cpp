// The host engine bound by name once its libraries are in the process.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>

#include "raster/forms/host_services_binding.h"
#include "raster/forms/host_services.h"

namespace {

TEST(HostBinding, BindsOnlyLoadedHostLibraries) {
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    HostServices* before = Host();
    // Not loaded: nothing is bound (and nothing is loaded by the binder).
    if (!dlopen("libvqadintf.so", RTLD_NOW | RTLD_NOLOAD)) {
        EXPECT_FALSE(BindLoadedHost());
        EXPECT_EQ(Host(), before);
        EXPECT_EQ(dlopen("libvqadintf.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
    void* engine = dlopen((bin / "libvqad.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
    void* intf = dlopen((bin / "libvqadintf.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(engine, nullptr) << dlerror();
    ASSERT_NE(intf, nullptr) << dlerror();
    ASSERT_TRUE(BindLoadedHost());
    HostServices* host = Host();
    ASSERT_NE(host, nullptr);
    // A headless host: no view and no fence, and the calls reach it.
    HostRange range;
    EXPECT_FALSE(host->GetViewRange(range));
    EXPECT_FALSE(host->GetFenceRange(range));
    std::vector<HostPoint> fence;
    EXPECT_FALSE(host->GetFencePolygon(fence));
    host->StartProgress(0, 100, 1, 0);
    EXPECT_FALSE(host->SetProgress(50));
    host->SetProgressText("Import rastra: a.tif");
    host->EndProgress("");
    host->RunCommand("Refresh");
    SetHost(before);
}

}  // namespace
