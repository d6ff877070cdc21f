// The fence file (".wsp") loaded as a drawing's fence.
#include "vqad/exports/vqad_fence.h"
#include "fuzz_support.h"
#include "vqad/model/mb_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "fence.wsp");
    TMBFile drawing;
    _LoadFence(path, &drawing, 0);
    return 0;
}
