// DAN companion file, both corner sets, as the raster engine and the converter read it.
#include "fuzz_support.h"
#include "raster/core/georef_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.dan");
    for (int set : {0, 1}) {
        CompanionReadOptions opt;
        opt.DanCornerSet = set;
        MessageList messages;
        DanTexts texts;
        GEOREF_ g;
        ReadDanFile(path, &messages, &texts, g, opt);
        ConverterReadOptions copt;
        copt.DanCornerSet = set;
        ConverterReadDanFile(path, g, copt);
    }
    return 0;
}
