// The sampled read of a large TIFF's preview: the file itself (its strips or its own overviews), and
// the same input as the overviews beside another file (FILE.tif.ovr).
#include <tiffio.h>

#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "gfl/gfl.h"

namespace {

// n rows or columns spread over a side, ascending.
std::vector<int32_t> Spread(int32_t side, int32_t n) {
    std::vector<int32_t> v;
    for (int32_t k = 0; k < n; ++k) v.push_back(static_cast<int32_t>((2 * int64_t{k} + 1) * side / (2 * n)));
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

void Sample(const std::string& path, int32_t width, int32_t height) {
    const int32_t n = std::min<int32_t>(32, std::min(width, height));
    if (n < 1) return;
    gfl::GflBitmap* bitmap = nullptr;
    if (gfl::LoadTiffSamples(path, gfl::kOriginBottomLeft, Spread(height, n), Spread(width, n), 4, &bitmap) ==
        gfl::kNoError)
        gfl::FreeBitmap(bitmap);
}

// A 256 x 256 RGB image in strips, made once: the file the input stands beside as its overviews.
std::string MainImage() {
    static const std::string path = [] {
        const std::string p = vqfuzz::InputFile(nullptr, 0, "main.tif");
        TIFF* t = TIFFOpen(p.c_str(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 256u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 256u);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16u);
        std::vector<uint8_t> row(256 * 3, 0x80);
        for (uint32_t y = 0; y < 256; ++y) TIFFWriteScanline(t, row.data(), y, 0);
        TIFFClose(t);
        return p;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "sheet.tif");
    gfl::GflFileInfo info;
    if (gfl::GetFileInformation(path, gfl::GetFormatIndexByName("tiff"), &info) == gfl::kNoError)
        Sample(path, info.Width, info.Height);
    const std::string main = MainImage();
    vqfuzz::InputFile(data, size, "main.tif.ovr");
    Sample(main, 256, 256);
    return 0;
}
