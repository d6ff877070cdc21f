// TIFF files read straight into pieces on several threads (colour rasters into texture tiles).
#include "fuzz_support.h"
#include "gfl/gfl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.tif");
    gfl::SetWorkerThreads(3);
    std::vector<gfl::BitmapPtr> pieces;
    gfl::LoadTiffPieces(path, gfl::kOriginBottomLeft, 64, 48, 4, &pieces);
    gfl::LoadTiffPieces(path, gfl::kOriginTopLeft, 24, 5, 1, &pieces);
    return 0;
}
