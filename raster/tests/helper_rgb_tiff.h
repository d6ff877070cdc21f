#pragma once
// RGB LZW TIFFs written with libtiff for the tests of colour loading, tiles and previews.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rgb_tiff_test {

// Fills the bytes (three a pixel) of file row y.
using RowFill = std::function<void(uint32_t y, std::vector<uint8_t>& row)>;

// Writes a w x h RGB LZW TIFF in strips of rowsPerStrip rows, each row filled by fill. With a row
// a strip, the strip of damagedRow holds bytes no LZW stream starts with. Every write is asserted.
void WriteRgbLzw(const std::string& path, uint32_t w, uint32_t h, uint32_t rowsPerStrip, const RowFill& fill,
                 int damagedRow = -1);

}  // namespace rgb_tiff_test
