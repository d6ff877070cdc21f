/*
 * Rasterises line work a few pixels large into an array of colour numbers and turns that array
 * into an ARGB image when asked. Begin fixes the range, scale and colour table and must come
 * first: without pixels Take refuses everything. Take converts vertices to pixel cells, draws them
 * with Line and notes the element's position through Held, from which Holds answers later. A
 * changed flag, handed out once by TakeChanged, tells the user of the image when to fetch it
 * again.
 */
#include "fine_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vqad::host {

namespace {

// A pixel of the image: alpha, red, green, blue from the high byte down (blue, green, red, alpha
// in memory, the order the OpenGL of the display keeps its textures in).
std::uint32_t Argb(const std::uint8_t* rgb) {
  // Colours too light for the white background are drawn black, as the vertex arrays do.
  if (rgb[0] > 235 && rgb[1] > 235 && rgb[2] > 235) return 0xFF000000u;
  return 0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
}

}  // namespace

// Takes effect at the next Begin, which fills the colour table. The colour is used as given,
// without the change of light colours to black.
void FineLayer::SetHighlight(const std::uint8_t* rgb) {
  highlight_ = true;
  highlightColour_ = 0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
}

void FineLayer::Begin(const MBRange& range, int w, int h, const Palette& palette) {
  range_ = range;
  w_ = std::max(w, 1);
  h_ = std::max(h, 1);
  scale_ = (range.xhigh - range.xlow) / w_;
  // A range without width, or with NaN in it, has no usable inverse; one world unit per pixel is
  // taken instead.
  if (!(scale_ > 0) || !std::isfinite(scale_)) scale_ = 1.0;
  inverse_ = 1.0 / scale_;
  for (int i = 0; i < 256; ++i)
    colours_[static_cast<std::size_t>(i)] =
        highlight_ ? highlightColour_ : Argb(&palette[3 * static_cast<std::size_t>(i)]);
  pixels_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0);
  std::fill(held_.begin(), held_.end(), false);
  count_ = 0;
  changed_ = true;
}

void FineLayer::Clear() {
  if (count_) std::fill(pixels_.begin(), pixels_.end(), std::uint16_t{0});
  std::fill(held_.begin(), held_.end(), false);
  count_ = 0;
  changed_ = true;
}

const QImage& FineLayer::Image() {
  if (image_.width() != w_ || image_.height() != h_) image_ = QImage(w_, h_, QImage::Format_ARGB32);
  for (int y = 0; y < h_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
    const std::uint16_t* from = &pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_)];
    for (int x = 0; x < w_; ++x) row[x] = from[x] ? colours_[from[x] - 1u] : 0u;
  }
  return image_;
}

// Pixel column and row of a world point (rounded down, also left of and above the view).
int FineLayer::X(double x) const {
  const double v = (x - range_.xlow) * inverse_;
  // The cast cuts towards zero: -0.3 gives 0, which the next line corrects to -1. Without that the
  // column left of the view would fold into column 0.
  const int i = static_cast<int>(v);
  return v < i ? i - 1 : i;
}

int FineLayer::Y(double y) const {
  const double v = (range_.yhigh - y) * inverse_;
  const int i = static_cast<int>(v);
  return v < i ? i - 1 : i;
}

bool FineLayer::Take(const LineWork& work) {
  const bool drawn = highlight_ ? work.mode == 2 || work.mode == -2 : work.mode == 0;
  if (!drawn || work.count == 0 || pixels_.empty()) return false;
  const double limit = kMaxPixels * scale_;
  // Negated comparisons, so that a range with NaN is refused too. At scale 2 the limit is 12 world
  // units.
  if (!(work.range.xhigh - work.range.xlow <= limit) || !(work.range.yhigh - work.range.ylow <= limit)) return false;
  const std::uint16_t colour = static_cast<std::uint16_t>(work.color + 1);
  // Weight 0 gives a pen of 1 pixel, weight 2 a pen of 3, weights 3 to 15 a pen of 4.
  const int pen = std::min(1 + (work.weight & 15), 4);
  const std::size_t n = work.count;
  if (work.range.xhigh - work.range.xlow < scale_ && work.range.yhigh - work.range.ylow < scale_) {
    // Below a pixel: its pixel, from the range alone (the vertices are not read).
    const int cx = X(0.5 * (work.range.xlow + work.range.xhigh)), cy = Y(0.5 * (work.range.ylow + work.range.yhigh));
    Line(cx, cy, cx, cy, colour, pen);
    Held(work.position);
    return true;
  }
  const DPoint2d* p = work.points;
  int x = X(p[0].x), y = Y(p[0].y);
  if (n == 1) {
    Line(x, y, x, y, colour, pen);
  } else if (work.segmented) {
    for (std::size_t i = 0; i + 1 < n; i += 2)
      Line(X(p[i].x), Y(p[i].y), X(p[i + 1].x), Y(p[i + 1].y), colour, pen);
  } else {
    const int x0 = x, y0 = y;
    for (std::size_t i = 1; i < n; ++i) {
      const int nx = X(p[i].x), ny = Y(p[i].y);
      Line(x, y, nx, ny, colour, pen);
      x = nx;
      y = ny;
    }
    if (work.closed && (p[0].x != p[n - 1].x || p[0].y != p[n - 1].y)) Line(x, y, x0, y0, colour, pen);
  }
  Held(work.position);
  return true;
}

void FineLayer::Held(std::uint32_t position) {
  if (position >= held_.size()) held_.resize(std::max<std::size_t>(position + 1, held_.size() * 2));
  held_[position] = true;
  ++count_;
  changed_ = true;
}

bool FineLayer::Holds(std::uint32_t position) const {
  // Position 0 is reported as not held, although Held marks it like the others.
  return position != 0 && position < held_.size() && held_[position];
}

bool FineLayer::TakeChanged() {
  const bool was = changed_;
  changed_ = false;
  return was;
}

// Bresenham's line with a square pen; what falls outside the image is left out.
void FineLayer::Line(int x0, int y0, int x1, int y1, std::uint16_t colour, int pen) {
  std::uint16_t* const bits = pixels_.data();
  const int stride = w_, w = w_, h = h_;
  // Pens 1 and 2 start at offset 0, pens 3 and 4 at -1, so a pen of 4 covers offsets -1 to 2.
  const int lo = -(pen - 1) / 2;
  const auto plot = [&](int x, int y) {
    if (pen == 1) {
      if (static_cast<unsigned>(x) < static_cast<unsigned>(w) && static_cast<unsigned>(y) < static_cast<unsigned>(h))
        bits[y * stride + x] = colour;
      return;
    }
    for (int dy = lo; dy < lo + pen; ++dy)
      for (int dx = lo; dx < lo + pen; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px >= 0 && py >= 0 && px < w && py < h) bits[py * stride + px] = colour;
      }
  };
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // From (0,0) to (2,1) err starts at 1: the first pass steps both ways to (1,1), the second in x
  // alone to (2,1), which is plotted before the loop ends.
  int err = dx + dy;
  for (;;) {
    plot(x0, y0);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace vqad::host
