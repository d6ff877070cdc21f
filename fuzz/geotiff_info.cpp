// File information and GeoTIFF tags from one opening, then the converter's header georeference.
#include "fuzz_support.h"
#include "raster/core/georef_readers.h"
#include "raster/core/georef_readers_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.tif");
    gfl::GflFileInfo info;
    georef_io::TifTags tags;
    bool haveTags = false;
    if (georef_io::ReadInfoAndTifTags(path, info, tags, haveTags) != gfl::kNoError) return 0;
    double matrix[16] = {};
    GEOREF_ g;
    ConverterReadHeaderGeoref(path, info, g, matrix, ConverterReadOptions{}, nullptr, haveTags ? &tags : nullptr);
    return 0;
}
