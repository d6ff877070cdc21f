// Turns a view's draw records into OpenGL vertex arrays, one batch per line style and weight,
// and draws them; texts are left to the caller's painter.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vqad/model/view_buffer.h"
#include "numerix/dpoint.h"

namespace vqad::host {

using Palette = std::array<std::uint8_t, 768>;

class LayerPainter {
 public:
  // Colour rule of a layer: the palette, or one colour for every record (highlights).
  struct Colouring {
    bool fixed = false;
    std::uint8_t rgb[3] = {0, 0, 0};
  };

  // Rebuilds the arrays from the records; coordinates are kept relative to origin.
  void Build(const std::vector<DrawRecord>& records, const Palette& palette, const Colouring& colouring,
             const DPoint2d& origin);
  // Draws with the current matrices; shift moves the stored coordinates to the current origin.
  void Draw(const DPoint2d& viewOrigin, float lineWidthMax) const;
  const std::vector<const DrawRecord*>& Texts() const { return texts_; }
  std::size_t RecordCount() const { return records_; }
  std::size_t VertexCount() const;
  void Clear();

 private:
  struct Batch {
    std::vector<float> xy;
    std::vector<std::uint8_t> rgb;
  };
  static constexpr int kStyles = 8;
  static constexpr int kWeights = 16;
  std::array<Batch, kStyles * kWeights> lines_;
  Batch points_;
  std::vector<const DrawRecord*> texts_;
  DPoint2d origin_;
  std::size_t records_ = 0;
};

// Stipple pattern of a line style (0 solid).
std::uint16_t StylePattern(int style);

}  // namespace vqad::host
