// Menu definition file of the menu window, read for a known and an unknown session version.
#include "fuzz_support.h"
#include "menu/file/menufile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZrnMenuReadDefinitionBytes(data, size, 7.3);
    ZrnMenuReadDefinitionBytes(data, size, 0.0);
    return 0;
}
