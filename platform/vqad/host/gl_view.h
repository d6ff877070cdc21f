// A host view in a window: OpenGL paint of the view's buffer layers, raster engines first, and the
// person's mouse and keys turned into the driver's events. The view draws offscreen and shows the
// frame's pixels as a plain widget, so the window's other widgets are flushed without OpenGL.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fine_layer.h"
#include "vqad/hostview.h"
#include "layer_painter.h"
#include "numerix/dpoint.h"
#include "vqad/views/recording_buffer.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class TVFrm;

namespace vqad::host {

class GlView;

// The view's buffer: the recording layers, each change marking its layer for the next paint.
class ViewLayers : public RecordingViewBuffer {
 public:
  explicit ViewLayers(GlView* owner) : owner_(owner) { SetLogging(false); }
  void Append(ViewLayer layer, DrawRecord record) override;
  bool TakeLineWork(ViewLayer layer, const LineWork& work) override;
  void ClearLayer(ViewLayer layer, int group = -1) override;
  void Flush(FlushMark mark) override;

 private:
  GlView* owner_;
};

class GlView : public QWidget, public HostView {
  Q_OBJECT
 public:
  // frame: the host's view behind the window (its buffer becomes this window's).
  explicit GlView(TVFrm* frame, QWidget* parent = nullptr);
  ~GlView() override;

  TVFrm* Frame() const { return frame_; }
  // Every window view, in the order they were made.
  static const std::vector<GlView*>& All();
  // Draws the active drawing anew in every window view.
  static void RedrawAll();
  // Holds every view still (a long run): what would be drawn or painted meanwhile waits, and is
  // drawn and painted once when the hold ends.
  static void HoldAll(bool hold);
  // Whether the display gives an OpenGL context (asked once). Without one no view window is made.
  // The setter stands in a missing display for tests.
  static bool OpenGLAvailable();
  static void SetOpenGLAvailable(bool available);
  // What a person reads when OpenGL is missing, and how to get it.
  static const char* kNoOpenGLText;

  // View control. Every change keeps the former range for PreviousView.
  void Fit();
  void SetRange(const MBRange& range);
  // The raster engines' pass in feedback mode (printing); the feedback values written.
  int RunRasterPrintPass();
  // factor < 1 zooms in; the world point under pixel stays there.
  void ZoomAbout(double factor, const QPointF& pixel);
  void PanPixels(const QPointF& delta);
  bool PreviousView();
  // The next two left clicks give the corners of the new range (a right click or Esc cancels).
  void StartZoomWindow();
  bool InZoomWindow() const { return zoomWindow_; }

  // Pixel (logical, top left 0, 0) to world and back.
  DPoint3d ToWorld(const QPointF& pixel) const;
  QPointF ToPixel(double x, double y) const;

  // Figures of the last paint.
  struct FrameStats {
    std::size_t records = 0;   // records of every layer
    std::size_t vertices = 0;  // vertices handed to OpenGL
    double redrawMs = 0;       // the records drawn anew from the drawing (the last redraw)
    double buildMs = 0;        // arrays rebuilt from the records
    double drawMs = 0;         // OpenGL calls (with glFinish when timing)
  };
  const FrameStats& LastFrame() const { return stats_; }
  // Paints that drew the drawing anew (its arrays rebuilt), since the view was made.
  int Paints() const { return paints_; }
  // Times the view was drawn anew from the drawing (its main layer started afresh).
  std::uint64_t Redraws() const { return redraws_; }
  // Whether the view waits for a paint.
  bool PaintPending() const { return updateQueued_; }
  // Benchmarks: finish the OpenGL work inside the paint so that drawMs is the whole draw.
  void SetTimingFinish(bool on) { timingFinish_ = on; }
  // The frame drawn anew at the next paint, or now; QWidget's own would show the last frame again.
  void update();
  void repaint();
  // The view painted now, as its pixels (device pixels, the ratio set).
  QImage grabFramebuffer();

  void LayerChanged(ViewLayer layer);
  // The main layer's small line work, drawn at the view's scale into an image.
  FineLayer& Fine() { return fine_; }
  void StartFine();
  // The highlight layer's small line work (a selection), drawn the same way in its colour.
  FineLayer& HighlightFine() { return highlightFine_; }
  void StartHighlightFine();
  // Draws the view anew after the current event (what an erase cannot take out of the image).
  void RedrawSoon();
  // Whether something other than the cursor dynamics was drawn since the view was last drawn anew
  // (an erase or a deselection needs a redraw to show).
  bool Touched() const { return touched_; }
  // Draws the active drawing anew in this view.
  void RedrawFrame();
  void LoadWorldMatrices(const MBRange& r);
  void DrawRasterEngines();

  // HostView: world relative to the view's lower left corner.
  void GetViewRange(double& xmin, double& ymin, double& xmax, double& ymax) const override;
  unsigned char DrawingEnabled() const override;
  int PixelWidth() const override;
  unsigned char WhiteToBlack() const override;
  double ViewX(double x) const override;
  double ViewY(double y) const override;

 signals:
  void cursorMoved(double x, double y);
  // After an event that may have changed the drawing (data point, reset, key).
  void eventDelivered();
  // A frame went onto the window.
  void frameSwapped();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  // The frame drawn anew at the widget's next paint.
  void RequestPaint();
  bool MakeCurrent();
  QSize DevicePixels() const;
  // The view changed since its pixels were read, or its size did.
  bool FrameStale() const;
  // The frame painted into the view's framebuffer and its pixels read into shown_; false without
  // a context.
  bool Render();
  void ReadBack(const QSize& pixels, double dpr);
  void InitializeGl();
  void PaintFrame(const QSize& pixels, double dpr);
  void Remember();
  void Changed();
  void PaintTexts(const std::vector<const DrawRecord*>& texts, const Palette& palette);
  // An image layer's texture: its room kept while the view keeps its size.
  struct FineTexture {
    unsigned id = 0;
    bool uploaded = false;
    QSize size;
  };
  void DrawFine(FineLayer& fine, FineTexture& texture, const MBRange& r);
  void PaintZoomBox(QPainter& p) const;

  TVFrm* frame_;
  ViewLayers* layers_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> offscreen_;
  std::unique_ptr<QOpenGLFramebufferObject> frameBuffer_;
  QImage shown_;  // the last frame's pixels, top row first
  bool glReady_ = false;
  bool stale_ = true;  // the frame no longer shows the view
  std::array<LayerPainter, RecordingViewBuffer::kLayerCount> painters_;
  std::array<bool, RecordingViewBuffer::kLayerCount> dirty_{};
  FineLayer fine_;
  FineLayer highlightFine_;
  FineTexture fineTexture_;
  FineTexture highlightTexture_;
  bool updateQueued_ = false;
  bool redrawSoon_ = false;
  std::uint64_t redraws_ = 0;  // the frame's redraws, counted as they start
  DPoint2d builtOrigin_;
  std::vector<MBRange> previous_;
  bool zoomWindow_ = false;
  std::optional<QPointF> zoomCorner_;
  QPointF cursor_;
  std::optional<QPointF> panFrom_;
  bool timingFinish_ = false;
  bool touched_ = false;
  bool redrawHeld_ = false;  // a redraw asked for while the views were held
  bool paintHeld_ = false;   // a paint asked for while the views were held
  float lineWidthMax_ = 1.0f;
  FrameStats stats_;
  int paints_ = 0;
};

}  // namespace vqad::host
