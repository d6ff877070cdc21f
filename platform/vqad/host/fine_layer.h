// The main layer's small line work at the view's scale: an element that covers a few pixels is
// drawn straight into an image of the view (its vertices on the pixel grid, one-pixel lines)
// instead of becoming records and vertex arrays. A view of a million lines at a coarse scale is
// drawn in a few passes over memory instead of millions of OpenGL vertices. The highlight layer
// keeps one of its own, in the highlight's colour, so a large selection costs no records either.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

#include "layer_painter.h"
#include "numerix/dpoint.h"
#include "vqad/model/view_buffer.h"

namespace vqad::host {

class FineLayer {
 public:
  // The largest width or height, in pixels, of line work drawn here.
  static constexpr double kMaxPixels = 6.0;

  // A highlight's layer: modes 2 and -2 (not 0), every pixel in the one colour.
  void SetHighlight(const std::uint8_t* rgb);

  // Starts afresh for a view of range over w x h pixels.
  void Begin(const MBRange& range, int w, int h, const Palette& palette);
  void Clear();
  // Draws the work when it is small enough at the view's scale (and a plain draw, mode 0, or for a
  // highlight's layer a highlight).
  bool Take(const LineWork& work);
  // Whether an element's erase finds it here: the image cannot take one element out, the view is
  // drawn anew instead.
  bool Holds(std::uint32_t position) const;

  bool Empty() const { return count_ == 0; }
  std::size_t Count() const { return count_; }
  // True once after the picture changed (for the texture that shows it).
  bool TakeChanged();
  // The picture in the display's colours, transparent where nothing is drawn (made anew).
  const QImage& Image();

 private:
  int X(double x) const;
  int Y(double y) const;
  void Held(std::uint32_t position);
  void Line(int x0, int y0, int x1, int y1, std::uint16_t colour, int pen);

  MBRange range_;
  double scale_ = 1.0, inverse_ = 1.0;
  int w_ = 0, h_ = 0;
  // The picture as colour numbers plus one (0: nothing drawn there), row by row: a quarter of
  // the display's image, so that the random writes of a million small lines stay in the caches.
  std::vector<std::uint16_t> pixels_;
  std::array<std::uint32_t, 256> colours_{};
  QImage image_;
  std::vector<bool> held_;  // by position: drawn here
  std::size_t count_ = 0;
  bool changed_ = false;
  bool highlight_ = false;
  std::uint32_t highlightColour_ = 0;
};

}  // namespace vqad::host
