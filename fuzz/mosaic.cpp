// Cutting a TIFF into mosaic pieces with their GEO files (message boxes answered at once).
#include "raster/converter/converter_ops.h"
#include "fuzz_support.h"
#include "win/msgbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.tif");
    vqfuzz::InputFile(nullptr, 0, "sheet.tfw");
    CutTiffMosaic(path, vqfuzz::OutputFolder(), ConverterReadOptions{});
    return 0;
}
