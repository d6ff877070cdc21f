#include "host_services.h"

namespace {
HostServices* g_host = nullptr;
}

HostServices* Host() { return g_host; }
void SetHost(HostServices* host) { g_host = host; }
