// World files (TFW, JGW), as the raster engine and the converter read them.
#include "fuzz_support.h"
#include "raster/core/georef_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.tfw");
    gfl::GflFileInfo info;
    info.Width = 1000;
    info.Height = 800;
    for (bool check : {false, true}) {
        MessageList messages;
        GEOREF_ g;
        ReadWorldFile(path, &messages, g, check, info, CompanionReadOptions{});
    }
    GEOREF_ g;
    ConverterReadWorldFile(path, g, info, ConverterReadOptions{});
    return 0;
}
