// TIFF information of very large TIFFs: tags read through libtiff, defaults for absent ones.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <vector>

#include "raster/core/gflimg.h"
#include "testing/test_support.h"
#include "raster/core/tiff_info.h"

namespace {

// Tag values that Write hands to libtiff as they stand. Two zeros act as switches: rowsPerStrip 0
// selects the tiled branch, and res 0 leaves the three resolution tags out.
struct Fixture {
    uint32_t width, height;
    uint16_t bps, spp, photometric, compression;
    uint32_t rowsPerStrip;  // 0: tiled 16 x 16
    float res;              // 0: no resolution tags
    uint16_t unit;
};

// Sets the tags first and writes pixel data afterwards, because libtiff works out the scanline and
// tile sizes from the tags. The name inside dir is fixed, so a second call with the same directory
// replaces the first file.
std::string Write(const vqtest::TempDir& dir, const Fixture& f) {
    const std::string path = (dir / "big.tif").string();
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, f.bps);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, f.spp);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, f.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (f.res > 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, f.res);
        // Half of the horizontal value, so a reader that swaps the axes is caught: res 400 gives
        // 400 across and 200 down.
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, f.res / 2);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, f.unit);
    }
    if (f.rowsPerStrip) {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, f.rowsPerStrip);
        // One packed row serves the whole image: 40 pixels of 1 bit take 5 bytes.
        std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(tif)), 0x55);
        for (uint32_t y = 0; y < f.height; ++y) TIFFWriteScanline(tif, row.data(), y, 0);
    } else {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
        std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(tif)), 0x55);
        // Partly covered tiles count too: 50 x 20 pixels in 16 x 16 tiles make 4 x 2 = 8 tiles,
        // each written at the full 16 * 16 * 3 = 768 bytes.
        for (uint32_t t = 0; t < TIFFNumberOfTiles(tif); ++t) TIFFWriteEncodedTile(tif, t, tile.data(), static_cast<tmsize_t>(tile.size()));
    }
    TIFFClose(tif);
    return path;
}

TEST(TiffInfo, StrippedBilevel) {
    vqtest::TempDir dir;
    // Rows per strip above 65535 keep only their low half.
    const std::string path = Write(dir, {40, 70001, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 70000, 400.0f, RESUNIT_INCH});
    _H_tiff_002 info;
    ASSERT_EQ(ReadTiffInfo(path, info), 0);
    EXPECT_EQ(info.ImageWidth, 40u);
    EXPECT_EQ(info.ImageLength, 70001u);
    EXPECT_EQ(info.Photometric, PHOTOMETRIC_MINISWHITE);
    EXPECT_EQ(info.BitsPerSample, 1);
    EXPECT_EQ(info.SamplesPerPixel, 1);
    EXPECT_EQ(info.Compression, COMPRESSION_CCITTFAX4);
    // 70000 - 65536 = 4464 is the value that is left.
    EXPECT_EQ(info.RowsPerStrip, 70000 & 0xFFFF);
    EXPECT_TRUE(info.HasStripOffsets);
    EXPECT_EQ(info.PlanarConfig, PLANARCONFIG_CONTIG);
    EXPECT_EQ(info.ResolutionUnit, RESUNIT_INCH);
    EXPECT_FLOAT_EQ(info.XResolution, 400.0f);
    EXPECT_FLOAT_EQ(info.YResolution, 200.0f);
    // Tags the file does not carry keep their defaults.
    EXPECT_EQ(info.FillOrder, 0xFFFF);
    EXPECT_EQ(info.Orientation, 0xFFFF);
    EXPECT_EQ(info.TileWidth, 0xFFFFFFFFu);
    EXPECT_EQ(info.TileLength, 0xFFFFFFFFu);
    EXPECT_EQ(info.TileDepth, 0xFFFFFFFFu);

    GFLIMG raster;
    CopyTiffInfo(raster, info);
    EXPECT_EQ(raster.PixelWidth, 40);
    EXPECT_EQ(raster.PixelHeight, 70001);
    EXPECT_EQ(raster.FileInfo.Width, 40);
    EXPECT_EQ(raster.FileInfo.Height, 70001);
    EXPECT_EQ(raster.FileInfo.BitsPerComponent, 1);
    EXPECT_EQ(raster.FileInfo.ComponentsPerPixel, 1);
    EXPECT_EQ(raster.FileInfo.Xdpi, 400);
    EXPECT_EQ(raster.FileInfo.Ydpi, 200);
    EXPECT_TRUE(raster.IsMonochrome());
}

TEST(TiffInfo, TiledColourWithoutResolution) {
    vqtest::TempDir dir;
    const std::string path = Write(dir, {50, 20, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 0, 0.0f, 0});
    _H_tiff_002 info;
    ASSERT_EQ(ReadTiffInfo(path, info), 0);
    EXPECT_EQ(info.TileWidth, 16u);
    EXPECT_EQ(info.TileLength, 16u);
    EXPECT_TRUE(info.HasTileOffsets);
    EXPECT_TRUE(info.HasTileByteCounts);
    EXPECT_EQ(info.SamplesPerPixel, 3);
    EXPECT_EQ(info.BitsPerSample, 8);
    // -1 stands for a missing resolution; CopyTiffInfo turns it into 0 dpi below.
    EXPECT_FLOAT_EQ(info.XResolution, -1.0f);
    EXPECT_FLOAT_EQ(info.YResolution, -1.0f);
    GFLIMG raster;
    // A value left from before, to show that the copy writes 0 when the tags are absent instead of
    // leaving the field alone.
    raster.FileInfo.Xdpi = 77;
    CopyTiffInfo(raster, info);
    EXPECT_EQ(raster.FileInfo.Xdpi, 0);  // no resolution in the file
    EXPECT_EQ(raster.FileInfo.ComponentsPerPixel, 3);
}

TEST(TiffInfo, ResolutionPerCentimetreBecomesDotsPerInch) {
    _H_tiff_002 info;
    info.ImageWidth = 10;
    info.ImageLength = 10;
    info.XResolution = 300.9f;
    // ResolutionUnit still has its default here, and the value is taken as dots per inch.
    GFLIMG inches;
    CopyTiffInfo(inches, info);
    EXPECT_EQ(inches.FileInfo.Xdpi, 300);  // truncated
    info.ResolutionUnit = RESUNIT_CENTIMETER;
    info.XResolution = 118.11f;
    info.YResolution = 47.25f;
    GFLIMG raster;
    CopyTiffInfo(raster, info);
    // 118.11 * 2.54 = 299.9994, which plain truncation would turn into 299, so the centimetre path
    // has to land on 300; 47.25 * 2.54 = 120.015 gives 120 either way.
    EXPECT_EQ(raster.FileInfo.Xdpi, 300);
    EXPECT_EQ(raster.FileInfo.Ydpi, 120);
}

TEST(TiffInfo, FilesLibtiffCannotOpen) {
    vqtest::TempDir dir;
    _H_tiff_002 info;
    // A stale width: the failed read must put the default back, so that a caller does not see the
    // size of an earlier file.
    info.ImageWidth = 5;
    EXPECT_EQ(ReadTiffInfo((dir / "missing.tif").string(), info), -4);
    EXPECT_EQ(info.ImageWidth, 0xFFFFFFFFu);
    vqtest::WriteFile(dir / "text.tif", "not a tiff at all");
    EXPECT_EQ(ReadTiffInfo((dir / "text.tif").string(), info), -4);
    vqtest::WriteFile(dir / "empty.tif", "");
    EXPECT_EQ(ReadTiffInfo((dir / "empty.tif").string(), info), -4);
    // A pipe would block and /dev/zero never end.
    const std::string fifo = (dir / "pipe.tif").string();
    // Nothing writes to this pipe, so a reader that opened it would hang the test run rather than
    // fail it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadTiffInfo(fifo, info), -4);
    EXPECT_EQ(ReadTiffInfo("/dev/zero", info), -4);
}

}  // namespace
