// The host's attach protocol: VQadPluginAttach after loading, VQadPluginDetach before unloading
// (also after a refused attach). No exception leaves them.
#include <exception>

#include "tools/plugin/vqmain.h"
#include "tools/plugin/vqtoolhdr.h"

extern "C" {

__attribute__((visibility("default"))) int VQadPluginAttach() {
    try {
        if (!VqtoolhdrInitialize()) return 0;
        if (!CheckHostVersion(true)) return 0;
        return PluginAttach() ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

__attribute__((visibility("default"))) int VQadPluginDetach() {
    try {
        PluginDetach();
    } catch (const std::exception&) {
    }
    VqtoolhdrFinalize();
    return 1;
}
}
