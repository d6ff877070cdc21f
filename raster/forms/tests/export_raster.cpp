// Rasters loaded by the raster engine written back by the export: a colour raster held as
// texture tiles is written whole, the right way up, and stays as it was.
#include <gtest/gtest.h>

#include "raster/tests/core_export_support.h"
#include "raster/tests/forms_imgf_support.h"
#include "raster/core/raster_levels.h"
#include "raster/export/raster_writers.h"

namespace {

using namespace exporttest;

class ExportLoadedRaster : public imgftest::ImgfTest {
protected:
    void SetUp() override {
        ImgfTest::SetUp();
        GlCapabilities::SetMaxTextureSizeOverride(64);  // several tiles and edge strips
    }
    void TearDown() override {
        GlCapabilities::SetMaxTextureSizeOverride(0);
        ImgfTest::TearDown();
    }
};

TEST_F(ExportLoadedRaster, TiledColourAndMonochromeRastersAreWrittenWhole) {
    for (gfl::BitmapType type : {gfl::BitmapType::RGB, gfl::BitmapType::Binary}) {
        SCOPED_TRACE(static_cast<int>(type));
        const std::string source = Path("src.tif");
        {
            auto raster = Raster(Picture(type, 150, 100), source);
            EKSP_ record(source, gfl::GetFormatIndexByName("tiff"));
            MessageList lines;
            ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), source, &lines, *raster), 0);
        }
        GFLIMG raster;
        MessageList lines;
        ASSERT_EQ(Form().LoadRasterRecord(source, &lines, raster), 0);
        const bool colour = type != gfl::BitmapType::Binary;
        // A colour raster lives in its tiles after loading.
        EXPECT_EQ(!raster.TextureTiles.empty(), colour);

        EKSP_ record(source, raster.FileInfo.FormatIndex);
        const std::string target = Path("out.tif");
        ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), target, &lines, raster), 0);
        EXPECT_TRUE(lines.empty());
        auto written = Load(target);
        ASSERT_TRUE(written);
        EXPECT_TRUE(SameImage(*written, *Picture(type, 150, 100)));
        EXPECT_EQ(raster.SavedPath, target);
        // Written again from the same record: the raster kept its pixels.
        ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), Path("again.tif"), &lines, raster), 0);
        EXPECT_TRUE(SameImage(*Load(Path("again.tif")), *Picture(type, 150, 100)));
    }
}

}  // namespace
