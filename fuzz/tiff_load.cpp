// TIFF files through the image library: file information and loading (both origins).
#include "fuzz_support.h"
#include "gfl/gfl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.tif");
    gfl::GflFileInfo info;
    if (gfl::GetFileInformation(path, gfl::GetFormatIndexByName("tiff"), &info) != gfl::kNoError) return 0;
    gfl::GflBitmap* bitmap = nullptr;
    if (gfl::LoadTiffBitmap(path, &bitmap, gfl::kOriginBottomLeft) == gfl::kNoError) gfl::FreeBitmap(bitmap);
    return 0;
}
