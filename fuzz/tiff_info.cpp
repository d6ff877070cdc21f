// TIFF header values of the properties extraction.
#include "fuzz_support.h"
#include "raster/core/gflimg.h"
#include "raster/core/tiff_info.h"

// Reads the header values and copies them into a raster only when ReadTiffInfo answers 0, so
// CopyTiffInfo gets no record from a failed read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.tif");
    _H_tiff_002 info;
    if (ReadTiffInfo(path, info) == 0) {
        GFLIMG raster;
        CopyTiffInfo(raster, info);
    }
    return 0;
}
