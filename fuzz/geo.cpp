// GEO companion file, as the raster engine and the converter read it.
#include "fuzz_support.h"
#include "raster/core/georef_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.geo");
    gfl::GflFileInfo info;
    info.Width = 1000;
    info.Height = 800;
    // The first pass has every switch off and corner order 0, the second every switch on and order
    // 1; mixed settings are not tried.
    for (bool swap : {false, true}) {
        CompanionReadOptions opt;
        opt.GeoHeaderLines = {swap, swap, swap, swap};
        opt.SwapXY = swap;
        opt.GeoCornerOrder = swap ? 1 : 0;
        // Declared inside the loop so that the second pass starts without results of the first.
        MessageList messages;
        GeoTexts texts;
        GEOREF_ g;
        ReadGeoFile(path, &messages, &texts, g, swap, info, opt);
    }
    GEOREF_ g;
    ConverterReadGeoFile(path, g, info, ConverterReadOptions{});
    return 0;
}
