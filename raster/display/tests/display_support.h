#pragma once
// An offscreen Mesa context with a fake host view for the drawing engine's tests.
#include <GL/osmesa.h>

#include <cstdint>
#include <vector>

#include "raster/core/gflimg.h"
#include "raster/display/vaduravo.h"
#include "vqad/hostview.h"

// A view of a world range over the whole buffer; vertices go relative to a local origin.
class FakeHostView : public HostView {
public:
    WorldRange Range{0, 0, 256, 256};
    double OriginX = 0.0, OriginY = 0.0;
    unsigned char Enabled = 1;
    unsigned char WhiteBlack = 0;
    int Width = 256;

    void GetViewRange(double& xmin, double& ymin, double& xmax, double& ymax) const override {
        xmin = Range[0];
        ymin = Range[1];
        xmax = Range[2];
        ymax = Range[3];
    }
    unsigned char DrawingEnabled() const override { return Enabled; }
    int PixelWidth() const override { return Width; }
    unsigned char WhiteToBlack() const override { return WhiteBlack; }
    double ViewX(double x) const override { return x - OriginX; }
    double ViewY(double y) const override { return y - OriginY; }
    // Projection for the current range.
    void Apply() const;
};

class OffscreenGl {
public:
    OffscreenGl(int width, int height);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;
    bool Ok() const { return context_ != nullptr; }
    void Clear();
    // RGBA of window pixel (x, y), y from the bottom.
    const uint8_t* Pixel(int x, int y) const { return &buffer_[(static_cast<size_t>(y) * width_ + x) * 4]; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_;
    std::vector<uint8_t> buffer_;
    OSMesaContext context_ = nullptr;
};

// A colour raster of width x height pixels whose pixel (x, row y from the bottom) is
// (x mod 256, y mod 256, 77), cut into tiles of at most maxTile pixels.
void MakeColourRaster(GFLIMG& raster, int width, int height, int levels, int maxTile, double x0, double y0);
// A monochrome raster with ink in squares of `side` pixels (a checker), levels made.
void MakeMonoRaster(GFLIMG& raster, int width, int height, int levels, int side, double x0, double y0);
bool CheckerInk(int x, int y, int side);
