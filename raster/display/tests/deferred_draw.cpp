// A raster whose full pixels are still being read is drawn from its preview, and the draw after
// the read ends takes the full tiles, showing the same picture.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "display_support.h"
#include "raster/core/deferred_pixels.h"
#include "raster/core/raster_levels.h"
#include "raster/display/vaduravo.h"
#include "testing/test_support.h"
#include "raster/tests/helper_rgb_tiff.h"

namespace {

constexpr int kDeferredWidth = 600, kDeferredHeight = 400;
constexpr double kDeferredX0 = 5512000.0, kDeferredY0 = 7403000.0;

void WriteDeferredOrtho(const std::string& path) {
    rgb_tiff_test::WriteRgbLzw(path, kDeferredWidth, kDeferredHeight, 1, [](uint32_t y, std::vector<uint8_t>& row) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 5 + static_cast<size_t>(y) * 11);
    });
}

class DeferredDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Ok());
        GlCapabilities::SetMaxTextureSizeOverride(1024);  // 256-pixel tiles
        SetDeferredReadBytes(1);
        view.OriginX = kDeferredX0;
        view.OriginY = kDeferredY0;
        // 6000 world units (raster pixels) over 256 window pixels: the level-0 tiles halved four
        // times, as the preview is.
        view.Range = {kDeferredX0, kDeferredY0, kDeferredX0 + 6000, kDeferredY0 + 6000};
        view.Apply();
        WriteDeferredOrtho((dir / "ortho.tif").string());
    }
    void TearDown() override {
        SetDeferredReadBytes(0);
        GlCapabilities::SetMaxTextureSizeOverride(0);
    }
    // The raster as the load leaves it: preview read, texture matrix made, the full read started.
    void Load(GFLIMG& raster) {
        const std::string path = (dir / "ortho.tif").string();
        ASSERT_EQ(gfl::GetFileInformation(path, -1, &raster.FileInfo), 0);
        gfl::GetDefaultLoadParams(&raster.LoadParams);
        raster.LoadParams.Origin = gfl::kOriginBottomLeft;
        raster.Path = path;
        raster.Name = "ortho.tif";
        raster.PixelWidth = kDeferredWidth;
        raster.PixelHeight = kDeferredHeight;
        raster.Georef = GEOREF_{kDeferredX0, kDeferredY0, kDeferredWidth, kDeferredHeight, 0, 0};
        raster.Negative = 0;
        ASSERT_TRUE(DefersFullRead(raster));
        std::string error;
        ASSERT_EQ(ReadRasterPreview(raster, path, error), 0) << error;
        MessageList lines;
        ASSERT_EQ(CreateDeferredTextureMatrix(raster, &lines), 0) << (lines.empty() ? "" : lines[0]);
    }
    std::vector<uint8_t> DrawNow(GFLIMG& raster) {
        gl.Clear();
        messages.clear();
        engine.DrawRows(view, {{&raster, false}}, {}, messages);
        glFinish();
        std::vector<uint8_t> shown;
        for (int y = 0; y < gl.Height(); ++y)
            for (int x = 0; x < gl.Width(); ++x) shown.insert(shown.end(), gl.Pixel(x, y), gl.Pixel(x, y) + 3);
        return shown;
    }

    vqtest::TempDir dir;
    OffscreenGl gl{256, 256};
    FakeHostView view;
    TVADuravo engine;
    MessageList messages;
};

TEST_F(DeferredDraw, ThePreviewUntilTheReadEndsThenTheFullTilesWithTheSamePicture) {
    GFLIMG raster;
    Load(raster);
    ASSERT_TRUE(raster.Pending);
    // Drawn while the read may still go on: the preview (or, on a quick read, the full tiles).
    const std::vector<uint8_t> preview = DrawNow(raster);
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(engine.LastStats.TilesDrawn, 6);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!FullReadEnded(raster) && raster.Pending && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::vector<uint8_t> full = DrawNow(raster);
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_FALSE(raster.Pending);
    EXPECT_TRUE(raster.PreviewTiles.empty());
    EXPECT_TRUE(TextureTileSource(raster, 0, 0, 0));
    EXPECT_EQ(preview, full);
    size_t lit = 0;  // the raster covers about 25 x 17 window pixels
    for (size_t i = 0; i < full.size(); i += 3) lit += full[i] || full[i + 1] || full[i + 2];
    EXPECT_GT(lit, 300u);
}

// The preview's picture is the one the full tiles give: a raster whose read never ends is drawn
// from its preview alone.
TEST_F(DeferredDraw, APreviewDrawMatchesTheFullDraw) {
    GFLIMG raster;
    Load(raster);
    GFLIMG shown;
    Load(shown);
    std::shared_ptr<PendingPixels> held = std::move(shown.Pending);
    shown.Pending = std::make_shared<PendingPixels>();  // a read that never ends
    const std::vector<uint8_t> preview = DrawNow(shown);
    EXPECT_EQ(engine.LastStats.TilesDrawn, 6);
    ASSERT_EQ(CompleteRasterPixels(raster, &messages), 0);
    EXPECT_EQ(DrawNow(raster), preview);
    shown.Pending.reset();
    held.reset();
}

}  // namespace
