/*
 * Sorts draw records into vertex arrays and submits them through fixed-function OpenGL. Build
 * fills a batch for each pair of line style and weight, plus one for points, and sets text records
 * aside; Draw walks the same batches and sets width and stipple once for each. Positions are
 * stored relative to the build origin and shifted at drawing time, so a moved view needs no new
 * build.
 */
#include "layer_painter.h"

#include <GL/gl.h>

#include <algorithm>

namespace vqad::host {

namespace {

// Colours too light for the white background are drawn black.
void PutColour(std::vector<std::uint8_t>& out, const std::uint8_t* rgb) {
  // All three channels must pass the limit: yellow (255, 255, 0) keeps its colour.
  if (rgb[0] > 235 && rgb[1] > 235 && rgb[2] > 235) {
    out.insert(out.end(), {0, 0, 0});
    return;
  }
  out.insert(out.end(), {rgb[0], rgb[1], rgb[2]});
}

}  // namespace

std::uint16_t StylePattern(int style) {
  static constexpr std::uint16_t kPatterns[8] = {0xFFFF, 0x0F0F, 0x00FF, 0x3F3F, 0x1111, 0x0FFF, 0x3F33, 0x7F1F};
  return kPatterns[std::clamp(style, 0, 7)];
}

void LayerPainter::Clear() {
  for (Batch& b : lines_) {
    b.xy.clear();
    b.rgb.clear();
  }
  points_.xy.clear();
  points_.rgb.clear();
  texts_.clear();
  records_ = 0;
}

std::size_t LayerPainter::VertexCount() const {
  std::size_t n = points_.xy.size() / 2;
  for (const Batch& b : lines_) n += b.xy.size() / 2;
  return n;
}

void LayerPainter::Build(const std::vector<DrawRecord>& records, const Palette& palette, const Colouring& colouring,
                         const DPoint2d& origin) {
  Clear();
  origin_ = origin;
  records_ = records.size();
  const double ox = origin.x, oy = origin.y;
  for (const DrawRecord& r : records) {
    // Three bytes a colour: colour 5 reads bytes 15 to 17.
    const std::uint8_t* rgb = colouring.fixed ? colouring.rgb : &palette[3 * std::size_t{r.color}];
    const std::size_t n = r.points.size();
    switch (r.kind) {
      case DrawKind::Text:
        // A pointer into the caller's vector, so it holds just until that vector changes or goes.
        texts_.push_back(&r);
        break;
      case DrawKind::Points:
        for (const DPoint3d& p : r.points) {
          // The origin is taken off in double before narrowing: as a float 5500000.25 would lose
          // its quarter, a small offset keeps it.
          points_.xy.insert(points_.xy.end(), {static_cast<float>(p.x - ox), static_cast<float>(p.y - oy)});
          PutColour(points_.rgb, rgb);
        }
        break;
      case DrawKind::Polyline:
      case DrawKind::Polygon: {
        if (n < 2) break;
        // Style 2 with weight 3 is batch 35; styles above 7 share the last row.
        Batch& b = lines_[std::min<int>(r.style, kStyles - 1) * kWeights + (r.weight & 15)];
        // A polygon that already ends on its first point needs no closing segment.
        const bool close = r.kind == DrawKind::Polygon && (r.points.front().x != r.points.back().x ||
                                                           r.points.front().y != r.points.back().y);
        // Three distinct polygon points give 3 segments, the last wrapping from point 2 to point
        // 0; a polyline gives 2.
        const std::size_t segs = n - 1 + (close ? 1 : 0);
        for (std::size_t i = 0; i < segs; ++i) {
          const DPoint3d& a = r.points[i];
          const DPoint3d& c = r.points[(i + 1) % n];
          b.xy.insert(b.xy.end(), {static_cast<float>(a.x - ox), static_cast<float>(a.y - oy),
                                   static_cast<float>(c.x - ox), static_cast<float>(c.y - oy)});
          // One colour for each end, so both arrays describe the same number of vertices.
          PutColour(b.rgb, rgb);
          PutColour(b.rgb, rgb);
        }
        break;
      }
      case DrawKind::Raster:
        break;
    }
  }
}

void LayerPainter::Draw(const DPoint2d& viewOrigin, float lineWidthMax) const {
  if (records_ == 0) return;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // Built at x 1000 and viewed from 990, the stored positions move by +10.
  glTranslated(origin_.x - viewOrigin.x, origin_.y - viewOrigin.y, 0.0);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  for (int s = 0; s < kStyles; ++s) {
    for (int w = 0; w < kWeights; ++w) {
      const Batch& b = lines_[s * kWeights + w];
      if (b.xy.empty()) continue;
      glLineWidth(std::min(1.0f + static_cast<float>(w), lineWidthMax));
      if (s == 0) {
        glDisable(GL_LINE_STIPPLE);
      } else {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, StylePattern(s));
      }
      glVertexPointer(2, GL_FLOAT, 0, b.xy.data());
      glColorPointer(3, GL_UNSIGNED_BYTE, 0, b.rgb.data());
      glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(b.xy.size() / 2));
    }
  }
  glDisable(GL_LINE_STIPPLE);
  if (!points_.xy.empty()) {
    glPointSize(5.0f);
    glVertexPointer(2, GL_FLOAT, 0, points_.xy.data());
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, points_.rgb.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points_.xy.size() / 2));
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glPopMatrix();
}

}  // namespace vqad::host
