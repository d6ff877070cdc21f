#include "host_services.h"

#include "raster/core/pixel_world.h"

namespace {

HostServices* g_host = nullptr;

bool ForwardProgress(int percent) { return g_host ? g_host->SetProgress(percent) : false; }

}  // namespace

HostServices* Host() { return g_host; }

void SetHost(HostServices* host) {
    g_host = host;
    // The core units' progress steps reach the same host.
    SetHostProgressHook(host ? ForwardProgress : nullptr);
}
