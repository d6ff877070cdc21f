// GeoTIFF tags and resolution read for a TIFF's rewrite.
#include "fuzz_support.h"
#include "gfl/gfl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.tif");
    gfl::GflTiffGeoTags tags;
    int32_t width = 0, height = 0;
    gfl::ReadTiffGeoTags(path, &tags, &width, &height);
    return 0;
}
