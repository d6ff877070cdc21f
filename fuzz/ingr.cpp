// Intergraph raster files (uncompressed and CCITT group 4) through the image library.
#include "fuzz_support.h"
#include "gfl/gfl.h"

// Loads the input with the format fixed by index. The load is tried whatever GetFileInformation
// answered, with info as that call left it, and the bitmap is freed only after a successful load.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.cit");
    gfl::GflFileInfo info;
    gfl::GetFileInformation(path, gfl::GetFormatIndexByName("ingr"), &info);
    gfl::GflLoadParams params;
    params.FormatIndex = gfl::GetFormatIndexByName("ingr");
    gfl::GflBitmap* bitmap = nullptr;
    if (gfl::LoadBitmap(path, &bitmap, params, &info) == gfl::kNoError) gfl::FreeBitmap(bitmap);
    return 0;
}
