// The last-modules file the menu reloads at start ("OSTATNIE=" on the command line).
#include "fuzz_support.h"
#include "menu/file/lastmodules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZrnMenuReadLastModulesBytes(data, size);
    return 0;
}
