// Listing of a TIFF's tags into a text file.
#include "raster/converter/converter_ops.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.tif");
    ListTiffTags(path, vqfuzz::OutputFolder(), nullptr);
    return 0;
}
