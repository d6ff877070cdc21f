/*
 * Writes an RGB LZW TIFF row by row through libtiff, choosing for each row between a raw strip of
 * junk, an encoded strip and a plain scanline.
 */
#include "helper_rgb_tiff.h"

#include <gtest/gtest.h>
#include <tiffio.h>

namespace rgb_tiff_test {

void WriteRgbLzw(const std::string& path, uint32_t w, uint32_t h, uint32_t rowsPerStrip, const RowFill& fill,
                 int damagedRow) {
    // The damaged row's number is used as a strip number, and the two agree only with one row a
    // strip.
    ASSERT_TRUE(damagedRow < 0 || rowsPerStrip == 1);
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    uint8_t junk[16];
    std::fill(std::begin(junk), std::end(junk), uint8_t{0xFF});
    for (uint32_t y = 0; y < h; ++y) {
        fill(y, row);
        // A raw strip bypasses the LZW encoder, so the 0xFF bytes reach the file as they are.
        if (static_cast<int>(y) == damagedRow)
            ASSERT_GT(TIFFWriteRawStrip(tif, y, junk, sizeof junk), 0);
        else if (rowsPerStrip == 1)
            ASSERT_GT(TIFFWriteEncodedStrip(tif, y, row.data(), static_cast<tmsize_t>(row.size())), 0);
        else
            ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, 0), 0);
    }
    TIFFClose(tif);
}

}  // namespace rgb_tiff_test
