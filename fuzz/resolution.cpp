// Resolution from PNG, JPEG and BMP headers; the first byte picks the format.
#include "fuzz_support.h"
#include "gfl/gfl_private.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kFormats[] = {"png", "jpeg", "bmp"};
    const std::string path = vqfuzz::InputFile(data + 1, size - 1, "image");
    int32_t x = 0, y = 0;
    gfl::detail::HeaderResolution(path, kFormats[data[0] % 3], &x, &y);
    return 0;
}
