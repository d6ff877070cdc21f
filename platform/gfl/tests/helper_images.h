#pragma once
// Small image fixtures for the image-library tests: TIFF files written through libtiff,
// Intergraph files written byte by byte, and pixel comparisons.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfl/gfl.h"

namespace gfltest {

// A TIFF to write: size, layout, and the raw sample value of (x, y, sample).
struct TiffSpec {
    uint32_t width = 16, height = 8;
    uint16_t bps = 8, spp = 1;
    uint16_t photometric = 1;     // PHOTOMETRIC_MINISBLACK
    uint16_t compression = 1;     // COMPRESSION_NONE
    uint16_t planar = 1;          // contiguous
    uint16_t predictor = 1;       // PREDICTOR_NONE
    uint16_t fillOrder = 1;       // FILLORDER_MSB2LSB
    uint32_t tile = 0;            // tile width and length; 0 = strips
    uint32_t rowsPerStrip = 3;
    bool alpha = false;           // last sample is unassociated alpha
    std::vector<uint16_t> colormap;  // 3 x 2^bps entries (R..., G..., B...)
    float xres = 0, yres = 0;
    uint16_t resUnit = 2;
    int pages = 1;
    std::function<unsigned(uint32_t x, uint32_t y, uint16_t s)> value;
};
void WriteTiff(const std::string& path, const TiffSpec& spec);

// Ink pattern used by the bilevel fixtures.
bool Ink(uint32_t x, uint32_t y);

// Intergraph file: header blocks (2 by default), then the data as given.
struct IngrSpec {
    uint16_t dataType = 2;
    uint32_t width = 0, height = 0;
    int headerBlocks = 2;
    uint8_t orientation = 4;
    double matrix[16] = {};
};
std::string IngrHeader(const IngrSpec& spec);
void WriteIngr(const std::string& path, const IngrSpec& spec, const std::string& data);

// Group 4 data of a 1-bit image (1 = ink), as an Intergraph file stores it.
std::string G4Data(uint32_t width, uint32_t height, const std::function<bool(uint32_t, uint32_t)>& ink);

// Loads through LoadBitmap; the result code in *code.
gfl::BitmapPtr Load(const std::string& path, uint16_t origin = gfl::kOriginTopLeft, int* code = nullptr);

// Pixel (x, y) of the image, y counted from the image's top whatever the bitmap's origin.
gfl::GflColor ImagePixel(const gfl::GflBitmap& b, int32_t x, int32_t y);

// Bytes that look random, the same every run: a hash of i.
uint32_t Scrambled(uint32_t i);
// in encoded by our LZW encoder as one strip.
std::vector<uint8_t> OurLzw(const std::vector<uint8_t>& in);

}  // namespace gfltest
