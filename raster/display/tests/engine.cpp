#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "display_support.h"
#include "raster/display/mono_draw.h"
#include "win/msgbox.h"
#include "raster/display/texture_log.h"
#include "raster/display/vaduravo.h"

namespace {

constexpr double kX0 = 5512000.0;  // national coordinates: seven digits
constexpr double kY0 = 7403000.0;

class DrawingEngine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Ok());
        view.OriginX = kX0;
        view.OriginY = kY0;
    }
    void Show(double x0, double y0, double size) {
        view.Range = {x0, y0, x0 + size, y0 + size};
        view.Apply();
    }
    void DrawNow(std::vector<DrawRow> rows, DrawOptions options = {}) {
        gl.Clear();
        messages.clear();
        engine.DrawRows(view, rows, options, messages);
        glFinish();
    }
    int CountLit() const {
        int n = 0;
        for (int y = 0; y < gl.Height(); ++y)
            for (int x = 0; x < gl.Width(); ++x) n += gl.Pixel(x, y)[0] || gl.Pixel(x, y)[1] || gl.Pixel(x, y)[2];
        return n;
    }

    OffscreenGl gl{256, 256};
    FakeHostView view;
    TVADuravo engine;
    MessageList messages;
};

TEST_F(DrawingEngine, ColourTilesAtOneToOneGiveTheSourcePixels) {
    GFLIMG raster;
    MakeColourRaster(raster, 256, 256, 1, 128, kX0, kY0);
    ASSERT_EQ(raster.TilesAcross, 2);
    ASSERT_EQ(raster.TilesDown, 2);
    Show(kX0, kY0, 256);
    DrawNow({{&raster, false}});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(engine.LastStats.TilesDrawn, 4);
    EXPECT_EQ(engine.LastStats.TextureUploads, 4);
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint8_t* p = gl.Pixel(x, y);
            wrong += (p[0] != x || p[1] != y || p[2] != 77) ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DrawingEngine, UnchangedRedrawUploadsNothingAndAnEditUploadsAgain) {
    GFLIMG raster;
    MakeColourRaster(raster, 256, 256, 1, 128, kX0, kY0);
    Show(kX0, kY0, 256);
    DrawNow({{&raster, false}});
    EXPECT_EQ(engine.LastStats.TextureUploads, 4);
    DrawNow({{&raster, false}});
    EXPECT_EQ(engine.LastStats.TextureUploads, 0);
    EXPECT_EQ(engine.LastStats.BytesUploaded, 0u);
    EXPECT_EQ(gl.Pixel(200, 100)[0], 200);
    // A pan within the uploaded tiles uploads nothing either.
    Show(kX0 + 64, kY0, 256);
    DrawNow({{&raster, false}});
    EXPECT_EQ(engine.LastStats.TextureUploads, 0);
    EXPECT_EQ(gl.Pixel(10, 100)[0], 74);
    // A colour effect changes the upload; so does an edit of the pixels.
    raster.EffectOn[0] = 1;
    raster.EffectScale[0] = 50;
    DrawOptions effects;
    effects.EffectsApplied = true;
    DrawNow({{&raster, false}}, effects);
    EXPECT_GT(engine.LastStats.TextureUploads, 0);
    EXPECT_NEAR(gl.Pixel(10, 100)[0], 37, 1);
    engine.RasterChanged(&raster);
    DrawNow({{&raster, false}}, effects);
    EXPECT_GT(engine.LastStats.TextureUploads, 0);
}

// The bitmaps a colour draw reads its tiles from.
std::vector<gfl::BitmapPtr*> TileBitmaps(GFLIMG& raster) {
    std::vector<gfl::BitmapPtr*> out;
    for (auto& level : raster.TextureTiles)
        for (auto& column : level)
            for (gfl::BitmapPtr& tile : column)
                if (tile) out.push_back(&tile);
    for (gfl::BitmapPtr& strip : raster.TextureStrips)
        if (strip) out.push_back(&strip);
    return out;
}

// A raster is freed and the next one is made where it stood: the record, every tile bitmap and
// every tile's pixels at the freed addresses, the pixels other ones (blue 200 for 77).
TEST_F(DrawingEngine, ANewRasterAtAFreedRastersAddressesIsNotDrawnStale) {
    auto slot = std::make_unique<GFLIMG>();
    GFLIMG* raster = slot.get();
    MakeColourRaster(*raster, 256, 256, 1, 128, kX0, kY0);
    Show(kX0, kY0, 256);
    DrawNow({{raster, false}});
    ASSERT_EQ(gl.Pixel(200, 100)[2], 77);

    struct Freed {
        gfl::GflBitmap* at;
        uint8_t* pixels;
        size_t size;
    };
    std::vector<Freed> freed;
    for (gfl::BitmapPtr* held : TileBitmaps(*raster)) {
        gfl::GflBitmap* b = held->release();
        freed.push_back({b, b->Data, b->DataSize()});
        b->Data = nullptr;
        std::destroy_at(b);
    }
    std::destroy_at(raster);
    std::construct_at(raster);
    MakeColourRaster(*raster, 256, 256, 1, 128, kX0, kY0);
    const std::vector<gfl::BitmapPtr*> made = TileBitmaps(*raster);
    ASSERT_EQ(made.size(), freed.size());
    for (size_t i = 0; i < made.size(); ++i) {
        const gfl::GflBitmap& m = **made[i];
        ASSERT_EQ(m.DataSize(), freed[i].size);
        ASSERT_EQ(m.BytesPerPixel, 3);
        std::memcpy(freed[i].pixels, m.Data, m.DataSize());
        gfl::GflBitmap* b = std::construct_at(freed[i].at);
        b->Type = m.Type;
        b->Origin = m.Origin;
        b->Width = m.Width;
        b->Height = m.Height;
        b->BytesPerLine = m.BytesPerLine;
        b->LinePadding = m.LinePadding;
        b->BitsPerComponent = m.BitsPerComponent;
        b->ComponentsPerPixel = m.ComponentsPerPixel;
        b->BytesPerPixel = m.BytesPerPixel;
        b->Data = freed[i].pixels;
        for (int y = 0; y < b->Height; ++y)
            for (int x = 0; x < b->Width; ++x) b->Row(y)[x * 3 + 2] = 200;
        made[i]->reset(b);
    }
    DrawNow({{raster, false}});
    EXPECT_EQ(engine.LastStats.TextureUploads, 4);
    int stale = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) stale += gl.Pixel(x, y)[2] != 200 ? 1 : 0;
    EXPECT_EQ(stale, 0);
}

// 200 x 176 pixels in 128-pixel tiles: the last column's 72 pixels and the last row's 48 are
// stretched to 64-texel edge tiles, made from their strips only when uploaded.
TEST_F(DrawingEngine, EdgeTilesAreStretchedFromTheirStripsOnlyWhenUploaded) {
    GFLIMG raster;
    MakeColourRaster(raster, 200, 176, 1, 128, kX0, kY0);
    ASSERT_EQ(raster.TileSizes[0][1][1].Width, 64);
    ASSERT_EQ(raster.TileSizes[0][1][1].Height, 64);
    Show(kX0, kY0, 256);
    DrawNow({{&raster, false}});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(engine.LastStats.TextureUploads, 4);
    EXPECT_EQ(engine.LastStats.BytesUploaded, size_t{128 + 64} * (128 + 64) * 3);
    int wrong = 0;
    for (int y = 0; y < 176; ++y)
        for (int x = 0; x < 200; ++x) {
            // A stretched tile drawn over its own pixels shows each pixel or a neighbour.
            const int slackX = x < 128 ? 0 : 2, slackY = y < 128 ? 0 : 2;
            const uint8_t* p = gl.Pixel(x, y);
            wrong += std::abs(p[0] - x) > slackX || std::abs(p[1] - y) > slackY || p[2] != 77 ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0);
    DrawNow({{&raster, false}});
    EXPECT_EQ(engine.LastStats.TextureUploads, 0);
    EXPECT_EQ(gl.Pixel(150, 150)[2], 77);
    engine.RasterChanged(&raster);
    DrawNow({{&raster, false}});
    EXPECT_EQ(engine.LastStats.TextureUploads, 4);
}

TEST_F(DrawingEngine, ZoomingOutSwitchesTheColourLevel) {
    GFLIMG raster;
    MakeColourRaster(raster, 1024, 1024, 3, 256, kX0, kY0);
    Show(kX0, kY0, 256);
    DrawNow({{&raster, false}});
    EXPECT_EQ(ChooseResolutionLevel(raster, 256, 256, 2.0), 0);
    EXPECT_EQ(gl.Pixel(100, 50)[0], 100);
    EXPECT_EQ(gl.Pixel(100, 50)[1], 50);
    Show(kX0, kY0, 2048);  // 8 raster pixels a window pixel: level 2 holds 2
    EXPECT_EQ(ChooseResolutionLevel(raster, 2048, 256, 2.0), 2);
    DrawNow({{&raster, false}});
    EXPECT_TRUE(messages.empty());
    // Window pixel 40 shows raster columns 320..327 of level 0, averaged.
    EXPECT_NEAR(gl.Pixel(40, 10)[0], 324 % 256, 4);
}

// Circular distance of two 8-bit channel values (the test pattern wraps at 256).
int ChannelDistance(int a, int b) {
    const int d = std::abs(a - b) % 256;
    return std::min(d, 256 - d);
}

// A view far coarser than the raster's top level: its tiles go up reduced to about what the
// window shows, never the whole level 0 again; the pixels and the raster's edges stay where they
// belong, and zooming back in to 1:1 gives the exact pixels.
TEST_F(DrawingEngine, ACoarseViewUploadsReducedTilesOfTheTopLevel) {
    struct Case {
        int width, height, levels;
        double view;  // world units (raster pixels) across the 256-pixel window
    };
    const Case cases[] = {
        {2048, 2048, 1, 2048},  // 8 raster pixels a window pixel, one level
        {2000, 1800, 1, 2048},  // edge strips stretched and reduced
        {2048, 2048, 2, 2048},  // level 1 reduced once more
        {4096, 1024, 1, 4096},  // 16 a pixel
    };
    const size_t windowBytes = size_t{256} * 256 * 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " levels " + std::to_string(c.levels));
        GFLIMG raster;
        MakeColourRaster(raster, c.width, c.height, c.levels, 256, kX0, kY0);
        Show(kX0, kY0, c.view);
        DrawNow({{&raster, false}});
        EXPECT_TRUE(messages.empty());
        // At most two texels a window pixel each way, a power-of-two edge tile at most doubling it.
        EXPECT_LE(engine.LastStats.BytesUploaded, 4 * 2 * windowBytes);
        const double ratio = c.view / 256.0;
        const int litX = static_cast<int>(std::lround(c.width / ratio));
        const int litY = static_cast<int>(std::lround(c.height / ratio));
        int wrong = 0, outside = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint8_t* p = gl.Pixel(x, y);
                const bool lit = p[0] || p[1] || p[2];
                // The raster's right and top edges within a window pixel.
                if (x < litX - 1 && y < litY - 1) {
                    wrong += !lit || p[2] != 77 ||
                             ChannelDistance(p[0], static_cast<int>((x + 0.5) * ratio)) > ratio ||
                             ChannelDistance(p[1], static_cast<int>((y + 0.5) * ratio)) > ratio;
                } else if (x > litX || y > litY) {
                    outside += lit ? 1 : 0;
                }
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(outside, 0);
        // An unchanged view uploads nothing; 1:1 uploads the tiles shown whole and exact.
        DrawNow({{&raster, false}});
        EXPECT_EQ(engine.LastStats.TextureUploads, 0);
        Show(kX0, kY0, 256);
        DrawNow({{&raster, false}});
        EXPECT_EQ(engine.LastStats.BytesUploaded, size_t{256} * 256 * 3);
        EXPECT_EQ(gl.Pixel(200, 100)[0], 200);
        EXPECT_EQ(gl.Pixel(200, 100)[1], 100);
    }
}

// Tiles of 2048 texels: a 1:1 view goes up in the 1024-texel blocks it shows, not whole tiles,
// and shows the exact pixels across the blocks' and the tiles' seams; a turned raster's blocks lie
// on its tiles. A view left and come back to uploads nothing new.
TEST_F(DrawingEngine, AOneToOneViewOfLargeTilesUploadsTheBlocksItShows) {
    GFLIMG raster;
    // Two full tile columns and an edge strip of 904; a full tile row and an edge strip of 512.
    MakeColourRaster(raster, 5000, 2560, 1, 2048, kX0, kY0);
    ASSERT_EQ(raster.TilesAcross, 3);
    ASSERT_EQ(raster.TilesDown, 2);
    constexpr size_t kBlockBytes = size_t{1024} * 1024 * 3;
    struct Case {
        double x, y;  // the view's lower-left corner in raster pixels
        int uploads;
        size_t maxBytes;
    };
    const Case cases[] = {
        {100, 100, 1, kBlockBytes},       // inside one block
        {900, 100, 2, 2 * kBlockBytes},   // across a block seam
        {1900, 900, 4, 4 * kBlockBytes},  // across the tile seam and a block seam
        // A block, and the edge tiles whole (stretched from their strips): 1024 x 2048,
        // 2048 x 512 and 1024 x 512.
        {3900, 1900, 4, kBlockBytes + kBlockBytes * 2 + kBlockBytes + kBlockBytes / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        engine.RasterChanged(&raster);
        Show(kX0 + c.x, kY0 + c.y, 256);
        DrawNow({{&raster, false}});
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(engine.LastStats.TextureUploads, c.uploads);
        EXPECT_LE(engine.LastStats.BytesUploaded, c.maxBytes);
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int rx = static_cast<int>(c.x) + x, ry = static_cast<int>(c.y) + y;
                const uint8_t* p = gl.Pixel(x, y);
                if (rx >= raster.PixelWidth || ry >= raster.PixelHeight) {
                    wrong += (p[0] || p[1] || p[2]) ? 1 : 0;
                    continue;
                }
                // The edge tiles are stretched: a neighbour's pixel there.
                const int slackX = rx >= 4096 ? 2 : 0, slackY = ry >= 2048 ? 2 : 0;
                wrong += (ChannelDistance(p[0], rx % 256) > slackX || ChannelDistance(p[1], ry % 256) > slackY ||
                          p[2] != 77)
                             ? 1
                             : 0;
            }
        EXPECT_EQ(wrong, 0);
    }
    Show(kX0 + 100, kY0 + 100, 256);
    DrawNow({{&raster, false}});
    EXPECT_EQ(engine.LastStats.TextureUploads, 1);
    DrawNow({{&raster, false}});
    EXPECT_EQ(engine.LastStats.TextureUploads, 0);
}

TEST(ResolutionLevel, GuardsQuarterTurnsAndHugeRatios) {
    GFLIMG raster;
    raster.PixelWidth = 1000;
    raster.LevelCount = 5;
    struct Case {
        double angle, viewWidth;
        int window, expected;
    };
    const Case cases[] = {
        {0.0, 1000.0, 1000, 0},  {0.0, 4000.0, 1000, 2},  {90.0, 4000.0, 1000, 2},
        {-90.0, 4000.0, 1000, 2}, {0.0, 1e300, 1, 4},     {0.0, 1000.0, 0, 0},
        {270.0, 1e12, 1000, 4},
    };
    for (const Case& c : cases) {
        raster.Georef = GEOREF_{0, 0, 1000, 1000, c.angle, c.angle};
        EXPECT_EQ(ChooseResolutionLevel(raster, c.viewWidth, c.window, 1.0), c.expected)
            << c.angle << " " << c.viewWidth;
    }
}

TEST_F(DrawingEngine, MonochromeAtOneToOneAndOneToFourGivesTheInk) {
    GFLIMG raster;
    MakeMonoRaster(raster, 1024, 1024, 3, 32, kX0, kY0);
    struct Case {
        double size;
        int cutsExpected;
    };
    for (const Case c : {Case{256, 1}, Case{1024, 1}}) {
        Show(kX0 + 16, kY0 + 8, c.size);
        DrawNow({{&raster, false}});
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(engine.LastStats.MonoCuts, c.cutsExpected);
        const double k = c.size / 256.0;  // raster pixels a window pixel
        int wrong = 0, ink = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const bool expected = CheckerInk(static_cast<int>(16 + (x + 0.5) * k), static_cast<int>(8 + (y + 0.5) * k), 32);
                const bool red = gl.Pixel(x, y)[0] == 255 && gl.Pixel(x, y)[1] == 0;
                wrong += expected != red ? 1 : 0;
                ink += red ? 1 : 0;
            }
        EXPECT_GT(ink, 256 * 256 / 3) << c.size;
        EXPECT_LT(wrong, 256 * 256 / 30) << c.size;  // edges of the squares may move a pixel
        // The same view again reuses the kept cut.
        engine.LastViewRange = view.Range;
        DrawNow({{&raster, false}});
        EXPECT_EQ(engine.LastStats.MonoCuts, 0);
        EXPECT_EQ(engine.LastStats.BitmapsDrawn, 1);
    }
}

TEST_F(DrawingEngine, WhiteRasterDrawnBlackOnWhiteToBlackViews) {
    GFLIMG raster;
    MakeMonoRaster(raster, 256, 256, 1, 32, kX0, kY0);
    raster.ColourR = raster.ColourG = raster.ColourB = 255;
    Show(kX0, kY0, 256);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    view.WhiteBlack = 1;
    engine.DrawRows(view, {{&raster, false}}, {}, messages);
    glFinish();
    EXPECT_EQ(gl.Pixel(5, 5)[2], 0);  // ink square drawn black over blue
    EXPECT_EQ(gl.Pixel(40, 5)[2], 255);
}

TEST_F(DrawingEngine, SelectedRowGetsAStippledOutline) {
    GFLIMG raster;
    MakeColourRaster(raster, 128, 128, 1, 128, kX0 + 64, kY0 + 64);
    Show(kX0, kY0, 256);
    DrawOptions options;
    options.ShowOutline = true;
    options.OutlineDistance = 10;  // 12.8 world units outside the raster
    DrawNow({{&raster, false}}, options);
    const int plain = CountLit();
    DrawNow({{&raster, true}}, options);
    EXPECT_GT(CountLit(), plain);
    // The bottom edge near y = 51: dashes and gaps.
    int on = 0, off = 0;
    for (int x = 60; x < 190; ++x) {
        bool lit = false;
        for (int y = 49; y <= 53; ++y) lit = lit || gl.Pixel(x, y)[0] == 255;
        (lit ? on : off) += 1;
    }
    EXPECT_GT(on, 20);
    EXPECT_GT(off, 20);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
}

TEST_F(DrawingEngine, NothingDrawnWhenDisabledOrBusy) {
    GFLIMG raster;
    MakeColourRaster(raster, 256, 256, 1, 128, kX0, kY0);
    Show(kX0, kY0, 256);
    const WorldRange before = engine.LastViewRange;
    EXPECT_EQ(before[0], DBL_MIN);
    EXPECT_EQ(before[2], DBL_MAX);
    view.Enabled = 0;
    DrawNow({{&raster, true}});
    EXPECT_EQ(CountLit(), 0);
    view.Enabled = 1;
    DrawOptions busy;
    busy.Busy = true;
    DrawNow({{&raster, true}}, busy);
    EXPECT_EQ(CountLit(), 0);
    EXPECT_EQ(engine.LastViewRange, before);
    DrawNow({});
    EXPECT_EQ(engine.LastViewRange, view.Range);
}

TEST_F(DrawingEngine, RangeOfGeoreferencedRastersOnly) {
    GFLIMG a, b, none;
    a.Georef = GEOREF_{10, 20, 100, 50, 0, 0};
    b.Georef = GEOREF_{-5, 30, 10, 100, 0, 0};
    WorldRange range{};
    EXPECT_EQ(TVADuravo::RangeOf({&none}, range), 0);
    EXPECT_EQ(range, (WorldRange{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX}));
    EXPECT_EQ(TVADuravo::RangeOf({&a, &none, &b}, range), 2);
    EXPECT_EQ(range, (WorldRange{-5, 20, 110, 130}));
}

TEST(DrawingExports, EngineReachableAndVersionChecked) {
    EXPECT_EQ(NewVADuravoLib(), static_cast<TVADuravoLib*>(&VADuravo()));
    std::vector<win::MessageBoxCall> boxes;
    win::SetMessageBoxAnswerer([&boxes](const win::MessageBoxCall& call) {
        boxes.push_back(call);
        return win::IDOK;
    });
    EXPECT_EQ(VQrastVersionAktualna(7.2074), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(VQrastVersionAktualna(7.2073), 0);
    win::SetMessageBoxAnswerer({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Brak zgodności wersji VQrast.dll, wersja: 7.2073");
    EXPECT_EQ(boxes[0].caption, "VADuravo");
}

TEST(MonoCut, BeyondTheSourceIsBackgroundAndRowEndsAreCleared) {
    gfl::BitmapPtr s(gfl::AllocBitmap(gfl::BitmapType::Binary, 20, 4, 4));
    for (int y = 0; y < 4; ++y) std::fill(s->Row(y), s->Row(y) + s->BytesPerLine, uint8_t{0});  // all ink
    struct Case {
        int c0, c1;
        int inkColumns;
    };
    for (const Case c : {Case{0, 20, 20}, Case{3, 20, 17}, Case{8, 40, 12}, Case{13, 29, 7}}) {
        gfl::BitmapPtr cut = CutMonoRectangle(*s, c.c0, 0, c.c1, 6);
        ASSERT_TRUE(cut);
        int ink = 0;
        for (int x = 0; x < cut->Width; ++x) ink += (cut->Row(0)[x / 8] & (0x80 >> (x % 8))) == 0;
        EXPECT_EQ(ink, c.inkColumns) << c.c0;
        for (int x = 0; x < cut->Width; ++x) EXPECT_NE(cut->Row(5)[x / 8] & (0x80 >> (x % 8)), 0);  // past the rows
    }
    EXPECT_FALSE(CutMonoRectangle(*s, -1, 0, 4, 4));
    // Row ends: a 10-pixel row keeps pixels 8 and 9.
    gfl::BitmapPtr b(gfl::AllocBitmap(gfl::BitmapType::Binary, 10, 1, 4));
    ClearMonoRowEnds(*b);
    EXPECT_EQ(b->Row(0)[0], 0xFF);
    EXPECT_EQ(b->Row(0)[1], 0xC0);
    EXPECT_EQ(b->Row(0)[2], 0);
}

TEST(TextureLog, GoesToTheStateFolder) {
    const char* state = std::getenv("XDG_STATE_HOME");
    ASSERT_TRUE(state);
    WriteTextureLog("invalid enumerant");
    const std::filesystem::path path = std::filesystem::path(state) / "pixora" / "RastryTekstury.log";
    EXPECT_EQ(TextureLogPath(), path.string());
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "invalid enumerant\r");
    EXPECT_FALSE(std::filesystem::exists("RastryTekstury.log"));
}

// Without a state folder or a home the log goes to a private folder of the process, not to a
// name under the shared temporary folder that anyone could plant first.
TEST(TextureLog, WithoutAHomeGoesToAPrivateFolder) {
    const std::string state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("XDG_STATE_HOME");
    unsetenv("HOME");
    const std::filesystem::path path = TextureLogPath();
    WriteTextureLog("x");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    ASSERT_FALSE(path.empty());
    const std::filesystem::path own = path.parent_path().parent_path();
    EXPECT_NE(own, std::filesystem::temp_directory_path());
    EXPECT_EQ(own.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_EQ(std::filesystem::status(own).permissions(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove_all(own);
}

}  // namespace

namespace {

TEST_F(DrawingEngine, PrintPassHandsOverVisibleRastersOnlyInFeedbackMode) {
    GFLIMG colour, mono, away;
    MakeColourRaster(colour, 128, 128, 1, 64, kX0, kY0);
    MakeMonoRaster(mono, 64, 64, 1, 8, kX0 + 100, kY0 + 100);
    MakeMonoRaster(away, 64, 64, 1, 8, kX0 + 5000, kY0);
    Show(kX0, kY0, 256);
    DrawNow({{&colour, false}, {&mono, false}, {&away, false}});
    EXPECT_EQ(engine.LastStats.PrintHandOvers, 0);
    std::vector<GLfloat> feedback(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_2D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    engine.DrawRows(view, {{&colour, false}, {&mono, false}, {&away, false}}, {}, messages);
    glRenderMode(GL_RENDER);
    EXPECT_EQ(engine.LastStats.PrintHandOvers, 2);  // without the plotting library nothing more happens
    EXPECT_TRUE(messages.empty());
}

}  // namespace

namespace {

TEST_F(DrawingEngine, NegativeInvertsTheKeptCutOnceEachWay) {
    GFLIMG raster;
    MakeMonoRaster(raster, 256, 256, 1, 32, kX0, kY0);
    Show(kX0, kY0, 256);
    const int half = 256 * 256 / 2;
    struct Step {
        int negative;
        int cuts;
        bool inkLit;  // the ink squares are the lit ones
    };
    for (const Step s : {Step{1, 1, true}, Step{1, 0, true}, Step{0, 0, false}, Step{0, 0, false}, Step{1, 0, true}}) {
        raster.Negative = s.negative;
        DrawNow({{&raster, false}});
        engine.LastViewRange = view.Range;
        EXPECT_EQ(engine.LastStats.MonoCuts, s.cuts);
        EXPECT_EQ(CountLit(), half);
        EXPECT_EQ(gl.Pixel(5, 5)[0] == 255, s.inkLit) << s.negative;  // (5, 5) lies in an ink square
    }
}

}  // namespace
