// Times the denoising filters on a generated 1-bit sheet (default 20000 x 20000, 5% ink): the
// canvas copy, the filter and the release, for the square, disc and line kinds.
//
//   bench_denoise [side]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench_common.h"
#include "raster/catalogue/denoise_filters.h"
#include "raster/core/gflimg.h"

// One synthetic sheet is built, then passed to each filter run in turn without being generated
// again. A side under 16, or an argument that atoi reads as 0, ends with code 1.
int main(int argc, char** argv) {
    const int side = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (side < 16) return 1;
    GFLIMG raster;
    raster.Name = "bench";
    raster.FileInfo.BitsPerComponent = 1;
    raster.Bitmaps.resize(1);
    raster.Bitmaps[0].reset(gfl::AllocBitmap(gfl::BitmapType::Binary, side, side));
    gfl::GflBitmap& level = *raster.Bitmaps[0];
    // The xorshift state must start non-zero, since zero would stay zero; the fixed seed gives the
    // same sheet for a given size on each run.
    uint64_t x = 88172645463325252ULL;
    for (size_t i = 0; i < level.DataSize(); ++i) {
        uint8_t byte = 0xFF;
        for (int bit = 0; bit < 8; ++bit) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            // Ink is a cleared bit, most significant bit first: a hit at bit 0 turns 0xFF into
            // 0x7F, one at bit 7 into 0xFE.
            if (x % 100 < 5) byte = static_cast<uint8_t>(byte & ~(0x80u >> bit));
        }
        level.Data[i] = byte;
    }
    const struct {
        int Kind;
        const char* Name;
        DenoiseParams Params;
    } runs[] = {{kDenoiseSquare3, "square 3x3", {2, 1, 1}},
                {kDenoiseSquare5, "square 5x5", {3, 2, 1}},
                {kDenoiseDisc5, "disc 5x5", {3, 2, 1}},
                {kDenoiseVertical, "vertical L=10", {3, 2, 10}},
                {kDenoiseDiagonalLDPG, "diagonal L=10", {3, 2, 10}}};
    std::printf("%d x %d 1-bit raster\n", side, side);
    for (const auto& run : runs) {
        // A fresh stopwatch for each run keeps the sheet's generation out of the figures.
        bench::Stopwatch watch;
        MessageList lines;
        const int code = DenoiseRasterLevel0(&raster, &lines, run.Kind, run.Params);
        std::printf("%-16s %8.2f s  (code %d)\n", run.Name, watch.Seconds(), code);
    }
    return 0;
}
