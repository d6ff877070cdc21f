// Drawing engine under an offscreen Mesa context: pan and zoom over a 10000 x 8000 RGB raster and
// a 40000 x 30000 1-bit raster in a 1920 x 1080 view; time and bytes uploaded per frame.
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "raster/core/gflimg.h"
#include "raster/core/raster_levels.h"
#include "bench_view.h"
#include "raster/display/vaduravo.h"

namespace {

// The pixel buffer, the GL surface and the view share this size, and main derives the fit scale
// from kW.
constexpr int kW = 1920, kH = 1080;

using View = bench::View;

struct Frame {
    const char* what;
    double x, y, scale;  // lower-left world corner, world units a pixel
};

// Draws the frames in order with the engine it is given, so an upload count reflects what earlier
// frames left behind as well as the view itself. LastStats is read straight after each draw,
// before the next one.
void Run(const char* title, TVADuravo& engine, View& view, GFLIMG& raster, const std::vector<Frame>& frames) {
    std::printf("%s\n%-28s %10s %14s %8s %6s\n", title, "frame", "ms", "bytes uploaded", "uploads", "cuts");
    for (const Frame& f : frames) {
        view.Show(f.x, f.y, f.scale);
        MessageList messages;
        const auto t0 = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        engine.DrawRows(view, {{&raster, false}}, {}, messages);
        // GL may queue work, so the clock stops only once glFinish reports the drawing done.
        glFinish();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%-28s %10.2f %14zu %8d %6d\n", f.what, ms, engine.LastStats.BytesUploaded,
                    engine.LastStats.TextureUploads, engine.LastStats.MonoCuts);
    }
}

// Order matters here: an "unchanged" frame repeats the view just before it, so its row shows the
// cost of a redraw with nothing moved. The fifth pan ends at x0 + 1000, which "pan unchanged"
// repeats.
std::vector<Frame> Sequence(double x0, double y0, double fit) {
    std::vector<Frame> frames;
    frames.push_back({"1:1 first", x0, y0, 1.0});
    frames.push_back({"1:1 unchanged", x0, y0, 1.0});
    for (int k = 1; k <= 5; ++k) frames.push_back({"pan 200 px right", x0 + 200.0 * k, y0, 1.0});
    frames.push_back({"pan unchanged", x0 + 1000.0, y0, 1.0});
    // The exact comparison holds because fit goes into the list unaltered; a fit of 2, 4 or 8
    // would label that earlier step as the fit too.
    for (double s : {2.0, 4.0, 8.0, fit}) frames.push_back({s == fit ? "zoom out to fit" : "zoom out", x0, y0, s});
    frames.push_back({"fit unchanged", x0, y0, fit});
    // Pans are in world units, so 100 pixels is 100 * fit: about 521 units at 10000 / 1920.
    frames.push_back({"fit pan 100 px", x0 + 100.0 * fit, y0, fit});
    return frames;
}

}  // namespace

int main() {
    // Mesa renders into this memory, four bytes a pixel, so it has to outlive the context.
    std::vector<uint8_t> buffer(static_cast<size_t>(kW) * kH * 4);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
    if (!context || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kW, kH)) return 1;
    TVADuravo engine;
    View view(kW, kH, 6500000, 5400000);
    const double x0 = view.OriginX, y0 = view.OriginY;
    {
        // Each scene has its own block, so this raster is destroyed before the 1-bit one is built
        // and while the context is still current.
        GFLIMG colour;
        colour.FileInfo.BitsPerComponent = 8;
        colour.PixelWidth = 10000;
        colour.PixelHeight = 8000;
        colour.LevelCount = 5;
        colour.Quality = 0;
        // 10000 units across 10000 pixels makes one unit a pixel, so a scale of 1.0 is 1:1.
        colour.Georef = GEOREF_{x0, y0, 10000, 8000, 0, 0};
        gfl::BitmapPtr source(gfl::AllocBitmap(gfl::BitmapType::RGB, 10000, 8000, 4));
        source->Origin = gfl::kOriginBottomLeft;
        for (int y = 0; y < 8000; ++y) {
            uint8_t* row = source->Row(y);
            // The cast keeps the low eight bits: x = 300, y = 5 gives 297, stored as 41.
            for (int x = 0; x < 10000 * 3; ++x) row[x] = static_cast<uint8_t>(x ^ y);
        }
        GlCapabilities::SetMaxTextureSizeOverride(4096);  // 1024-pixel tiles
        MessageList messages;
        if (CreateTextureMatrix(colour, source, &messages) != 0) return 2;
        Run("RGB 10000 x 8000, 1024-pixel tiles", engine, view, colour, Sequence(x0, y0, 10000.0 / kW));
    }
    {
        GFLIMG mono;
        mono.FileInfo.BitsPerComponent = 1;
        mono.PixelWidth = 40000;
        mono.PixelHeight = 30000;
        mono.LevelCount = 6;
        mono.ColourR = 255;
        mono.Georef = GEOREF_{x0, y0, 40000, 30000, 0, 0};
        mono.PrevGeoref = mono.Georef;
        MessageList messages;
        AllocMainBitmapTable(mono, mono.LevelCount, &messages);
        mono.Bitmaps[0].reset(gfl::AllocBitmap(gfl::BitmapType::Binary, 40000, 30000, 4));
        mono.Bitmaps[0]->Origin = gfl::kOriginBottomLeft;
        // Zeroes every seventh row over its full stride, 4286 rows from 0 to 29995.
        for (int y = 0; y < 30000; y += 7) std::memset(mono.Bitmaps[0]->Row(y), 0, mono.Bitmaps[0]->BytesPerLine);
        if (CreateBitmapMatrix(mono, &messages) != 0) return 3;
        Run("1-bit 40000 x 30000", engine, view, mono, Sequence(x0, y0, 40000.0 / kW));
    }
    OSMesaDestroyContext(context);
    return 0;
}
