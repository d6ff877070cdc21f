#pragma once
// The host view of the display benches: a window of width x height pixels over a world range,
// the vertices relative to a local origin, the projection set by Show.
#include <GL/gl.h>

#include <algorithm>

#include "raster/core/georef.h"
#include "vqad/hostview.h"
#include "vqad/vaduravo_lib.h"

namespace bench {

class View : public HostView {
public:
    View(int width, int height, double originX, double originY)
        : Range{0, 0, static_cast<double>(width), static_cast<double>(height)},
          OriginX(originX),
          OriginY(originY),
          width_(width),
          height_(height) {}

    WorldRange Range;
    double OriginX, OriginY;

    void GetViewRange(double& a, double& b, double& c, double& d) const override {
        a = Range[0];
        b = Range[1];
        c = Range[2];
        d = Range[3];
    }
    unsigned char DrawingEnabled() const override { return 1; }
    int PixelWidth() const override { return width_; }
    unsigned char WhiteToBlack() const override { return 0; }
    double ViewX(double x) const override { return x - OriginX; }
    double ViewY(double y) const override { return y - OriginY; }

    // Lower-left corner and world units a window pixel.
    void Show(double x0, double y0, double perPixel) {
        Range = {x0, y0, x0 + width_ * perPixel, y0 + height_ * perPixel};
        glViewport(0, 0, width_, height_);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(Range[0] - OriginX, Range[2] - OriginX, Range[1] - OriginY, Range[3] - OriginY, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // The raster's range fitted into the window.
    void Fit(const GEOREF_& g) { Show(g.X, g.Y, std::max(g.Width / width_, g.Height / height_)); }

private:
    int width_, height_;
};

}  // namespace bench
