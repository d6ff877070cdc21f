// Tiling against GDAL: a raster GDAL writes, loaded by the image library, cut into texture tiles
// and put back together, must hold the pixels GDAL reads from the same file.
#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "raster/core/raster_levels.h"
#include "testing/test_support.h"

namespace {

// Fixes the largest texture size for one test and gives the question back to OpenGL after it.
class MaxTextureSize {
public:
    explicit MaxTextureSize(int size) { GlCapabilities::SetMaxTextureSizeOverride(size); }
    ~MaxTextureSize() { GlCapabilities::SetMaxTextureSizeOverride(0); }
};

struct PeerCase {
    int width, height, maxSize, levels;
    bool palette;  // one band of indices with a colour table, else three bands
};

std::string Name(const ::testing::TestParamInfo<PeerCase>& info) {
    const PeerCase& c = info.param;
    return std::string(c.palette ? "Palette" : "Rgb") + std::to_string(c.width) + "x" + std::to_string(c.height) +
           "Max" + std::to_string(c.maxSize);
}

// Writes random pixels through GDAL; gives back what GDAL reads as RGB, top row first.
std::vector<uint8_t> WriteRandomTiff(const std::string& path, const PeerCase& c) {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    EXPECT_NE(driver, nullptr);
    const int bands = c.palette ? 1 : 3;
    GDALDataset* ds = driver->Create(path.c_str(), c.width, c.height, bands, GDT_Byte, nullptr);
    EXPECT_NE(ds, nullptr);
    std::mt19937 random(static_cast<unsigned>(c.width * 7919 + c.height));
    GDALColorTable table;
    if (c.palette) {
        for (int i = 0; i < 256; ++i) {
            const GDALColorEntry e{static_cast<short>(random() % 256), static_cast<short>(random() % 256),
                                   static_cast<short>(random() % 256), 255};
            table.SetColorEntry(i, &e);
        }
        ds->GetRasterBand(1)->SetColorInterpretation(GCI_PaletteIndex);
        ds->GetRasterBand(1)->SetColorTable(&table);
    }
    const size_t n = static_cast<size_t>(c.width) * static_cast<size_t>(c.height);
    std::vector<uint8_t> band(n);
    for (int b = 1; b <= bands; ++b) {
        for (uint8_t& v : band) v = static_cast<uint8_t>(random());
        EXPECT_EQ(ds->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, c.width, c.height, band.data(), c.width, c.height,
                                                  GDT_Byte, 0, 0),
                  CE_None);
    }
    GDALClose(ds);

    // Read back as GDAL gives it, palette expanded by its colour table.
    ds = static_cast<GDALDataset*>(GDALOpen(path.c_str(), GA_ReadOnly));
    EXPECT_NE(ds, nullptr);
    std::vector<uint8_t> rgb(n * 3);
    if (c.palette) {
        EXPECT_EQ(ds->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, c.width, c.height, band.data(), c.width, c.height,
                                                 GDT_Byte, 0, 0),
                  CE_None);
        const GDALColorTable* read = ds->GetRasterBand(1)->GetColorTable();
        EXPECT_NE(read, nullptr);
        for (size_t i = 0; read && i < n; ++i) {
            const GDALColorEntry* e = read->GetColorEntry(band[i]);
            rgb[i * 3] = static_cast<uint8_t>(e->c1);
            rgb[i * 3 + 1] = static_cast<uint8_t>(e->c2);
            rgb[i * 3 + 2] = static_cast<uint8_t>(e->c3);
        }
    } else {
        int order[3] = {1, 2, 3};
        EXPECT_EQ(ds->RasterIO(GF_Read, 0, 0, c.width, c.height, rgb.data(), c.width, c.height, GDT_Byte, 3, order, 3,
                               static_cast<GSpacing>(c.width) * 3, 1, nullptr),
                  CE_None);
    }
    GDALClose(ds);
    return rgb;
}

class TextureTilingAgainstGdal : public ::testing::TestWithParam<PeerCase> {
protected:
    static void SetUpTestSuite() {
        GDALAllRegister();
        ASSERT_EQ(gfl::LibraryInit(), 0);
    }
    static void TearDownTestSuite() { gfl::LibraryExit(); }
};

TEST_P(TextureTilingAgainstGdal, AssembledTilesHoldGdalsPixels) {
    const PeerCase c = GetParam();
    vqtest::TempDir dir;
    const std::string path = (dir / "r.tif").string();
    const std::vector<uint8_t> expected = WriteRandomTiff(path, c);

    gfl::GflLoadParams params;
    gfl::GetDefaultLoadParams(&params);
    params.Origin = gfl::kOriginBottomLeft;  // as the raster loader reads
    gfl::GflBitmap* loaded = nullptr;
    ASSERT_EQ(gfl::LoadBitmap(path, &loaded, params, nullptr), 0);
    gfl::BitmapPtr source(loaded);
    // A palette raster keeps the library's RGB, so its tiles go to OpenGL as RGB, not as grey.
    ASSERT_EQ(source->Type, gfl::BitmapType::RGB);

    MaxTextureSize fixed(c.maxSize);
    GFLIMG raster;
    raster.Path = path;
    raster.Name = "r.tif";
    raster.FileInfo.BitsPerComponent = 8;
    raster.PixelWidth = c.width;
    raster.PixelHeight = c.height;
    raster.LevelCount = c.levels;
    MessageList lines;
    ASSERT_EQ(CreateTextureMatrix(raster, source, &lines), 0) << (lines.empty() ? "" : lines[0]);
    for (int k = 0; k < raster.LevelCount; ++k)
        for (int col = 0; col < raster.TilesAcross; ++col)
            for (int row = 0; row < raster.TilesDown; ++row) {
                const gfl::GflBitmap* source = TextureTileSource(raster, k, col, row);
                ASSERT_NE(source, nullptr);
                ASSERT_EQ(GlPixelFormat(source->Type), 0x1907u);  // GL_RGB
            }

    gfl::BitmapPtr whole;
    ASSERT_EQ(AssembleRasterBitmap(raster, whole, &lines), 0);
    ASSERT_EQ(whole->Width, c.width);
    ASSERT_EQ(whole->Height, c.height);
    const size_t rowBytes = static_cast<size_t>(c.width) * 3;
    int wrongRows = 0;
    for (int y = 0; y < c.height; ++y) {
        // Bitmap row 0 is the raster's lowest row; GDAL's row 0 its top.
        const uint8_t* gdalRow = expected.data() + static_cast<size_t>(c.height - 1 - y) * rowBytes;
        wrongRows += std::memcmp(whole->Row(y), gdalRow, rowBytes) != 0 ? 1 : 0;
    }
    EXPECT_EQ(wrongRows, 0);
}

// Max texture size 64 gives 16-pixel tiles, 1024 gives 256-pixel ones.
INSTANTIATE_TEST_SUITE_P(AwkwardSizes, TextureTilingAgainstGdal,
                         ::testing::Values(PeerCase{1, 777, 64, 3, false}, PeerCase{777, 1, 64, 3, false},
                                           PeerCase{263, 127, 64, 4, false}, PeerCase{256, 512, 64, 2, false},
                                           PeerCase{257, 513, 1024, 10, false}, PeerCase{1031, 61, 1024, 2, false},
                                           PeerCase{97, 33, 64, 2, true}, PeerCase{300, 257, 1024, 3, true}),
                         Name);

}  // namespace
