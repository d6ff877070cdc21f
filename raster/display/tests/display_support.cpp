/*
 * Gives the drawing tests a software OpenGL context that renders into plain memory, a projection
 * for the fake view, and rasters whose pixels can be predicted from their position. A test makes
 * the context first, since the projection and clear calls need a current one, then builds a
 * raster, applies the view and draws. Both raster builders fill level 0 from the bottom row up and
 * leave tiles or further levels to the engine's own functions.
 */
#include "display_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "raster/core/raster_levels.h"

void FakeHostView::Apply() const {
    glViewport(0, 0, Width, Width);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The origin is taken off here just as ViewX and ViewY take it off vertices, so the two agree.
    // Near 5512000 a float moves in steps of 0.5, too coarse for pixel-exact checks.
    glOrtho(Range[0] - OriginX, Range[2] - OriginX, Range[1] - OriginY, Range[3] - OriginY, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

OffscreenGl::OffscreenGl(int width, int height)
    : width_(width), height_(height), buffer_(static_cast<size_t>(width) * height * 4) {
    // No depth, stencil or accumulation bits are asked for; only colour is read back.
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
    // The context draws straight into buffer_, which must keep its size and place while the
    // context lives. On failure the context is dropped, so Ok() returns false.
    if (context_ && !OSMesaMakeCurrent(context_, buffer_.data(), GL_UNSIGNED_BYTE, width, height)) {
        OSMesaDestroyContext(context_);
        context_ = nullptr;
    }
}

OffscreenGl::~OffscreenGl() {
    if (context_) OSMesaDestroyContext(context_);
}

void OffscreenGl::Clear() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
}

void MakeColourRaster(GFLIMG& raster, int width, int height, int levels, int maxTile, double x0, double y0) {
    GlCapabilities::SetMaxTextureSizeOverride(maxTile * 4);  // tiles are a quarter of the largest texture
    raster.Path = "/data/rastry/kolor.tif";
    raster.Name = "kolor.tif";
    raster.FileInfo.BitsPerComponent = 8;
    raster.PixelWidth = width;
    raster.PixelHeight = height;
    raster.LevelCount = levels;
    raster.Quality = 0;
    raster.Negative = 0;
    raster.Georef = GEOREF_{x0, y0, static_cast<double>(width), static_cast<double>(height), 0, 0};
    gfl::BitmapPtr source(gfl::AllocBitmap(gfl::BitmapType::RGB, width, height, 4));
    source->Origin = gfl::kOriginBottomLeft;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = source->Row(y) + x * 3;
            p[0] = static_cast<uint8_t>(x % 256);
            p[1] = static_cast<uint8_t>(y % 256);
            p[2] = 77;
        }
    MessageList lines;
    EXPECT_EQ(CreateTextureMatrix(raster, source, &lines), 0);
    // Lifts the override so that it does not reach later rasters; the tiles are already cut.
    GlCapabilities::SetMaxTextureSizeOverride(0);
}

// With a side of 16, (0, 0) and (16, 16) are ink and (16, 0) is background.
bool CheckerInk(int x, int y, int side) { return ((x / side) + (y / side)) % 2 == 0; }

void MakeMonoRaster(GFLIMG& raster, int width, int height, int levels, int side, double x0, double y0) {
    raster.Path = "/data/rastry/mapa.cit";
    raster.Name = "mapa.cit";
    raster.FileInfo.BitsPerComponent = 1;
    raster.PixelWidth = width;
    raster.PixelHeight = height;
    raster.LevelCount = levels;
    raster.ColourR = 255;
    raster.ColourG = 0;
    raster.ColourB = 0;
    raster.Georef = GEOREF_{x0, y0, static_cast<double>(width), static_cast<double>(height), 0, 0};
    raster.PrevGeoref = raster.Georef;
    MessageList lines;
    AllocMainBitmapTable(raster, levels, &lines);
    raster.Bitmaps[0].reset(gfl::AllocBitmap(gfl::BitmapType::Binary, width, height, 4));
    raster.Bitmaps[0]->Origin = gfl::kOriginBottomLeft;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (CheckerInk(x, y, side)) raster.Bitmaps[0]->Row(y)[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    // Runs after the ink is in place, because the coarser levels are made from level 0.
    EXPECT_EQ(CreateBitmapMatrix(raster, &lines), 0);
}
