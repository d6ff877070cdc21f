/*
 * Shows one drawing frame in a Qt widget and passes mouse and keys on to the driver in world
 * coordinates. A redraw makes the frame fill its layers through ViewLayers, which marks them dirty
 * and queues one paint. The paint rebuilds the dirty vertex arrays, draws everything into an
 * offscreen framebuffer and reads it back into an image, which the widget then copies to the
 * window. RedrawFrame renews the layers, RequestPaint just the picture; a change of view needs
 * both. HoldAll puts off the redraws and rebuilding of all views until it is released.
 */
#include "gl_view.h"

#include <GL/gl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "vqad/driver.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/views/raster_engines.h"
#include "vqad/views/vfrm.h"

namespace vqad::host {

namespace {

// The list is allocated once and not freed, so a view destroyed late in the process can still take
// itself out of it.
std::vector<GlView*>& Views() {
  static auto* v = new std::vector<GlView*>;
  return *v;
}

// One hold for all views. While it is set, each view notes what it missed in redrawHeld_ and
// paintHeld_.
bool g_held = false;

// The context every view's context shares with: the raster engines keep one texture cache for
// all views.
QOpenGLContext* ShareContext() {
  if (QOpenGLContext* global = QOpenGLContext::globalShareContext()) return global;
  // Owned by the application object. The guarded pointer turns null when the context goes with it,
  // so a later call makes a new one instead of using a dead one.
  static QPointer<QOpenGLContext> shared;
  if (!shared) {
    shared = new QOpenGLContext(QCoreApplication::instance());
    shared->create();
  }
  return shared;
}

// Painting order of the layers.
constexpr ViewLayer kOrder[] = {ViewLayer::Main,     ViewLayer::PersistentHighlight, ViewLayer::Highlight,
                                ViewLayer::Dynamics, ViewLayer::Temporary,           ViewLayer::Markers,
                                ViewLayer::Labels};

Palette ActivePalette() {
  Palette p{};
  TMBFile* f = VQadGlobal().GetF();
  // Stands in when no drawing is active; it has to live until the copy below is done, as f may
  // point to it.
  TMBFile fallback(TMBFile::Scratch);
  if (!f) {
    fallback.SetDefaultPalette();
    f = &fallback;
  }
  for (int i = 0; i < 256; ++i) {
    p[3 * i] = f->red[i];
    p[3 * i + 1] = f->green[i];
    p[3 * i + 2] = f->blue[i];
  }
  return p;
}

// The layers not named here keep their records' own colours. The constructor takes the highlight
// image's colour from here too, so that small line work and vertex arrays match.
LayerPainter::Colouring ColouringOf(ViewLayer layer) {
  LayerPainter::Colouring c;
  if (layer == ViewLayer::Highlight) {
    c.fixed = true;
    c.rgb[0] = 255, c.rgb[1] = 0, c.rgb[2] = 255;
  } else if (layer == ViewLayer::PersistentHighlight) {
    c.fixed = true;
    c.rgb[0] = 255, c.rgb[1] = 128, c.rgb[2] = 0;
  }
  return c;
}

void SetModifiers(Qt::KeyboardModifiers m) {
  driver::setModifiers((m & Qt::ControlModifier) != 0, (m & Qt::ShiftModifier) != 0);
}

// A modifier key's own event carries the state before it (X11): the key itself decides.
void SetModifiersOfKey(const QKeyEvent* e, bool down) {
  Qt::KeyboardModifiers m = e->modifiers();
  if (e->key() == Qt::Key_Control) m.setFlag(Qt::ControlModifier, down);
  if (e->key() == Qt::Key_Shift) m.setFlag(Qt::ShiftModifier, down);
  SetModifiers(m);
}

TShiftState ShiftOf(Qt::KeyboardModifiers m) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

// Windows key code of a Qt key (letters, digits and the usual editing keys).
std::uint16_t VirtualKey(int key) {
  // Qt's codes for these keys are the same numbers as the Windows ones, so they pass unchanged. F1
  // below becomes 0x70 and F12 0x7B.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<std::uint16_t>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<std::uint16_t>(0x70 + key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 0x0D;
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Tab:
      return 0x09;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_Delete:
      return 0x2E;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    default:
      // Zero means no code: keyPressEvent then leaves the key to QWidget.
      return 0;
  }
}

}  // namespace

void ViewLayers::Append(ViewLayer layer, DrawRecord record) {
  // The record is moved away on the next line, so its mode and position have to be read here. The
  // erase is recorded even when a redraw is asked for.
  if (layer == ViewLayer::Main && record.mode == 1 && owner_->Fine().Holds(record.position)) owner_->RedrawSoon();
  RecordingViewBuffer::Append(layer, std::move(record));
  owner_->LayerChanged(layer);
}

bool ViewLayers::TakeLineWork(ViewLayer layer, const LineWork& work) {
  FineLayer* fine = layer == ViewLayer::Main        ? &owner_->Fine()
                    : layer == ViewLayer::Highlight ? &owner_->HighlightFine()
                                                    : nullptr;
  // False tells the caller that no image took the work; layers other than these two have no image
  // at all.
  if (!fine || !fine->Take(work)) return false;
  owner_->LayerChanged(layer);
  return true;
}

void ViewLayers::ClearLayer(ViewLayer layer, int group) {
  RecordingViewBuffer::ClearLayer(layer, group);
  // The main layer starts afresh at the view's present range and size.
  if (layer == ViewLayer::Main) owner_->StartFine();
  // The highlight's image holds group 0 only (what elements draw).
  if (layer == ViewLayer::Highlight && group <= 0) owner_->StartHighlightFine();
  // Emptying a layer counts as a change as well, else its old arrays would stay on the screen.
  owner_->LayerChanged(layer);
}

void ViewLayers::Flush(FlushMark mark) { RecordingViewBuffer::Flush(mark); }

GlView::GlView(TVFrm* frame, QWidget* parent) : QWidget(parent), frame_(frame) {
  auto layers = std::make_unique<ViewLayers>(this);
  // The frame owns the buffer after the move below; this plain pointer is valid while the frame
  // keeps that buffer, which the destructor replaces.
  layers_ = layers.get();
  frame_->SetBuffer(std::move(layers));
  dirty_.fill(true);
  highlightFine_.SetHighlight(ColouringOf(ViewLayer::Highlight).rgb);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(160, 120);
  setObjectName(QStringLiteral("view%1").arg(frame->Index() + 1));
  // The frame's pixels cover the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  context_ = std::make_unique<QOpenGLContext>();
  // Sharing has to be set before create(), since a context takes its share group when it is
  // created.
  context_->setShareContext(ShareContext());
  context_->create();
  // From here on RedrawAll and HoldAll reach this view.
  Views().push_back(this);
}

GlView::~GlView() {
  std::erase(Views(), this);
  // Textures and framebuffer belong to the context, which must be current while they are deleted.
  // A view that was not painted yet has none.
  if (glReady_ && MakeCurrent()) {
    for (FineTexture* t : {&fineTexture_, &highlightTexture_})
      if (t->id) glDeleteTextures(1, &t->id);
    frameBuffer_.reset();
    context_->doneCurrent();
  }
  // Does nothing after the block above; it lets go of the framebuffer when the context could not
  // be made current.
  frameBuffer_.reset();
  // The host's view outlives the window: it records again.
  frame_->SetBuffer(std::make_unique<RecordingViewBuffer>());
}

const std::vector<GlView*>& GlView::All() { return Views(); }

namespace {

// No value means not probed yet. A value given through SetOpenGLAvailable before the first
// question therefore replaces the probe.
std::optional<bool>& OpenGLState() {
  static std::optional<bool> s;
  return s;
}

// Creating a context is not enough as proof: it must also become current on an offscreen surface,
// the way the views use it. Both objects go when the function returns.
bool ProbeOpenGL() {
  QOpenGLContext context;
  if (!context.create()) return false;
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
  context.doneCurrent();
  return true;
}

}  // namespace

const char* GlView::kNoOpenGLText =
    "Brak OpenGL: widoki rysunku nie będą pokazane (polecenia, okna i pliki działają dalej). "
    "Uruchom program na ekranie z OpenGL, np. z programowym rendererem Mesa (pakiet Debiana "
    "libgl1-mesa-dri; pod serwerem X bez karty: xvfb-run i QT_QPA_PLATFORM=xcb).";

bool GlView::OpenGLAvailable() {
  if (!OpenGLState()) OpenGLState() = ProbeOpenGL();
  return *OpenGLState();
}

void GlView::SetOpenGLAvailable(bool available) { OpenGLState() = available; }

void GlView::RedrawAll() {
  for (GlView* v : Views()) v->RedrawFrame();
}

void GlView::HoldAll(bool hold) {
  // Holds do not nest: after two calls with true, a single call with false releases the views.
  if (hold == g_held) return;
  // Changed before the loop, because RedrawFrame and LayerChanged look at this flag and would put
  // the work off again.
  g_held = hold;
  if (hold) return;
  for (GlView* v : Views()) {
    if (v->redrawHeld_) v->RedrawFrame();
    // The redraw just above may have queued a paint through LayerChanged already; then no second
    // one is asked for.
    if (v->paintHeld_ && !v->updateQueued_) {
      v->updateQueued_ = true;
      v->RequestPaint();
    }
    v->redrawHeld_ = v->paintHeld_ = false;
  }
}

void GlView::RedrawFrame() {
  if (g_held) {
    redrawHeld_ = true;
    return;
  }
  QElapsedTimer timer;
  timer.start();
  frame_->Redraw();
  stats_.redrawMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  // Reset after the redraw, whose own records set it through LayerChanged. It thus tells of
  // changes since the last redraw, dynamics left out.
  touched_ = false;
}

void GlView::LayerChanged(ViewLayer layer) {
  dirty_[static_cast<std::size_t>(layer)] = true;
  if (layer != ViewLayer::Dynamics) touched_ = true;
  if (g_held) {
    paintHeld_ = true;
  } else if (!updateQueued_) {
    // Once until the paint: a redraw appends a record for every element it shows.
    updateQueued_ = true;
    RequestPaint();
  }
}

void GlView::RedrawSoon() {
  // A hundred erases in one turn of the event loop lead to one redraw. The zero timer also lets
  // the caller finish its changes first, and it dies with the view.
  if (redrawSoon_) return;
  redrawSoon_ = true;
  QTimer::singleShot(0, this, [this, asked = redraws_] {
    redrawSoon_ = false;
    // Drawn anew meanwhile (a run ends with its own redraw): nothing left to do.
    if (redraws_ == asked) RedrawFrame();
  });
}

// The frame draws the view anew from its first layer: what was asked for before is in it too.
void GlView::StartFine() {
  // RedrawSoon compares this count with the one it saw when it was asked, and drops its redraw
  // when they differ.
  ++redraws_;
  redrawHeld_ = false;
  fine_.Begin(frame_->GetWidoczny(), frame_->GetpixWidth(), frame_->GetpixHeight(), ActivePalette());
}

void GlView::StartHighlightFine() {
  // The palette may be empty: after SetHighlight every colour entry is the highlight's own.
  highlightFine_.Begin(frame_->GetWidoczny(), frame_->GetpixWidth(), frame_->GetpixHeight(), Palette{});
}

// ---------------------------------------------------------------------------------------------
// View control

void GlView::Remember() {
  previous_.push_back(frame_->GetWidoczny());
  // At most 50 ranges are kept; the 51st pushes out the oldest. Callers must remember before they
  // set the new range.
  if (previous_.size() > 50) previous_.erase(previous_.begin());
}

void GlView::Changed() {
  RedrawFrame();
  // Asked for directly as well, because a held redraw reports no layer change; the window then
  // shows the arrays it has at the new range.
  RequestPaint();
}

void GlView::SetRange(const MBRange& range) {
  MBRange r = range;
  r.normalize();
  // A range with NaN or infinity leaves both the view and the list of previous views as they were.
  if (!std::isfinite(r.xlow) || !std::isfinite(r.ylow) || !std::isfinite(r.xhigh) || !std::isfinite(r.yhigh)) return;
  // A range flat in one direction passes, such as 10 by 0; one without extent in either direction
  // is refused.
  if (r.width() <= 0 && r.height() <= 0) return;
  Remember();
  frame_->SetWidoczny(r);
  Changed();
}

void GlView::Fit() {
  const TMBFile* f = VQadGlobal().GetF();
  if (!f) return;
  MBRange r = f->Lar();
  if (r.isEmpty()) return;
  // The margin is a twentieth of the longer side: an extent of 200 by 100 gets 10 on each side and
  // becomes 220 by 120. It is at least 0.05, so a tiny drawing gets some room too.
  const double m = std::max({r.width(), r.height(), 1.0}) * 0.05;
  SetRange(MBRange(r.xlow - m, r.ylow - m, r.xhigh + m, r.yhigh + m));
}

void GlView::ZoomAbout(double factor, const QPointF& pixel) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const MBRange& r = frame_->GetWidoczny();
  const DPoint3d w = ToWorld(pixel);
  Remember();
  // The point under the pixel keeps its place. With x from 0 to 100, the point at 20 and factor
  // 0.5, the new range is 10 to 60, and 20 still lies a fifth of the way in. Factors below 1
  // enlarge the drawing.
  frame_->SetWidoczny(MBRange(w.x - (w.x - r.xlow) * factor, w.y - (w.y - r.ylow) * factor,
                              w.x + (r.xhigh - w.x) * factor, w.y + (r.yhigh - w.y) * factor));
  Changed();
}

void GlView::PanPixels(const QPointF& delta) {
  const double s = frame_->GetScale();
  const MBRange& r = frame_->GetWidoczny();
  // The range moves against the drag, and pixel rows grow downwards while world y grows upwards.
  // At scale 2 a drag of (10, 5) pixels shifts the range by (-20, 10). Nothing is remembered here,
  // since a drag consists of many such moves.
  const double dx = -delta.x() * s, dy = delta.y() * s;
  frame_->SetWidoczny(MBRange(r.xlow + dx, r.ylow + dy, r.xhigh + dx, r.yhigh + dy));
  Changed();
}

bool GlView::PreviousView() {
  if (previous_.empty()) return false;
  frame_->SetWidoczny(previous_.back());
  // The range being left is not remembered, so repeated calls walk further back until the list is
  // empty and false is returned.
  previous_.pop_back();
  Changed();
  return true;
}

void GlView::StartZoomWindow() {
  // The window is given by two left clicks handled in mousePressEvent; a corner left from before
  // is dropped here.
  zoomWindow_ = true;
  zoomCorner_.reset();
  setCursor(Qt::CrossCursor);
}

DPoint3d GlView::ToWorld(const QPointF& pixel) const { return frame_->loc2glo(pixel.x(), pixel.y()); }

QPointF GlView::ToPixel(double x, double y) const {
  const DPoint2d p = frame_->glo2loc(DPoint3d(x, y, 0));
  return {p.x, p.y};
}

// ---------------------------------------------------------------------------------------------
// HostView

void GlView::GetViewRange(double& xmin, double& ymin, double& xmax, double& ymax) const {
  frame_->GetViewRange(xmin, ymin, xmax, ymax);
}
unsigned char GlView::DrawingEnabled() const { return frame_->DrawingEnabled(); }
int GlView::PixelWidth() const { return frame_->PixelWidth(); }
unsigned char GlView::WhiteToBlack() const { return frame_->WhiteToBlack(); }
// Relative to the lower left corner of the view, which LoadWorldMatrices puts at (0, 0).
double GlView::ViewX(double x) const { return x - frame_->GetWidoczny().xlow; }
double GlView::ViewY(double y) const { return y - frame_->GetWidoczny().ylow; }

// ---------------------------------------------------------------------------------------------
// Painting

void GlView::InitializeGl() {
  // Both values start at 1, so a query that fails leaves a usable width limit.
  GLfloat range[2] = {1.0f, 1.0f};
  glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
  lineWidthMax_ = std::max(1.0f, range[1]);
  for (FineTexture* t : {&fineTexture_, &highlightTexture_}) {
    glGenTextures(1, &t->id);
    t->uploaded = false;
  }
  // The pending changes may be dropped, because uploaded is false and forces the first upload
  // anyway.
  fine_.TakeChanged();
  highlightFine_.TakeChanged();
}

// An image layer over the whole view, its empty pixels left out.
void GlView::DrawFine(FineLayer& fine, FineTexture& texture, const MBRange& r) {
  // An empty image returns before TakeChanged, so its change stays pending until there is
  // something to show.
  if (fine.Empty() || !texture.id) return;
  glBindTexture(GL_TEXTURE_2D, texture.id);
  // TakeChanged stands first so that it runs, and clears the flag, on a first upload too.
  if (fine.TakeChanged() || !texture.uploaded) {
    const QImage& image = fine.Image();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The texture keeps its room while the view keeps its size: only the pixels go over.
    if (texture.uploaded && texture.size == image.size()) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), image.height(), GL_BGRA, GL_UNSIGNED_BYTE,
                      image.constBits());
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                   image.constBits());
      texture.size = image.size();
    }
    texture.uploaded = true;
  }
  glEnable(GL_TEXTURE_2D);
  // The texture's colours replace the current colour instead of being multiplied by it. The alpha
  // test then drops the empty pixels, whose alpha is 0, so the rasters below stay visible.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.5f);
  const double w = r.xhigh - r.xlow, h = r.yhigh - r.ylow;
  // The image's first row is the view's top.
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2d(0.0, 0.0);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2d(w, 0.0);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2d(w, h);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2d(0.0, h);
  glEnd();
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GlView::resizeEvent(QResizeEvent* e) {
  // An empty size leaves the frame at its last one, so no view of zero pixels is drawn.
  if (e->size().isEmpty()) return;
  // The size must be set before the redraw, as StartFine takes the image's width and height from
  // the frame.
  frame_->SetPixelSize(std::max(width(), 1), std::max(height(), 1));
  RedrawFrame();
  RequestPaint();
}

// The frame drawn anew if the view changed, then its pixels put where the window asks (a dock
// moved over the view shows the last frame again without drawing).
void GlView::paintEvent(QPaintEvent* e) {
  if (FrameStale()) Render();
  QPainter painter(this);
  // Still null when no frame could be rendered, for instance without OpenGL; the area is then
  // plain white and frameSwapped is not sent.
  if (shown_.isNull()) {
    painter.fillRect(e->rect(), Qt::white);
    return;
  }
  const QRect area = e->rect();
  const qreal dpr = shown_.devicePixelRatio();
  // The source rectangle counts in the image's own pixels: at a ratio of 2 the area (10, 10, 100,
  // 50) is taken from (20, 20, 200, 100).
  painter.drawImage(area, shown_,
                    QRectF(area.x() * dpr, area.y() * dpr, area.width() * dpr, area.height() * dpr));
  painter.end();
  emit frameSwapped();
}

void GlView::update() { RequestPaint(); }

void GlView::repaint() {
  // Set first, because QWidget::repaint paints at once and would otherwise copy the old picture.
  stale_ = true;
  QWidget::repaint();
}

void GlView::RequestPaint() {
  stale_ = true;
  QWidget::update();
}

// The size is compared too, so a new widget size or a move to a screen with another pixel ratio
// renders anew.
bool GlView::FrameStale() const { return stale_ || shown_.isNull() || shown_.size() != DevicePixels(); }

QSize GlView::DevicePixels() const {
  const qreal dpr = devicePixelRatioF();
  // Rounded, and at least one pixel: a width of 101 at a ratio of 1.5 gives 152.
  return {std::max(1, static_cast<int>(std::lround(width() * dpr))),
          std::max(1, static_cast<int>(std::lround(height() * dpr)))};
}

bool GlView::MakeCurrent() {
  if (!context_ || !context_->isValid()) return false;
  // The surface is made at the first use and kept. It just lets the context become current; the
  // drawing itself goes to the framebuffer object.
  if (!offscreen_) {
    offscreen_ = std::make_unique<QOffscreenSurface>();
    offscreen_->setFormat(context_->format());
    offscreen_->create();
  }
  return offscreen_->isValid() && context_->makeCurrent(offscreen_.get());
}

bool GlView::Render() {
  if (!MakeCurrent()) return false;
  if (!glReady_) {
    InitializeGl();
    glReady_ = true;
  }
  const QSize pixels = DevicePixels();
  if (!frameBuffer_ || frameBuffer_->size() != pixels)
    frameBuffer_ = std::make_unique<QOpenGLFramebufferObject>(pixels);
  if (!frameBuffer_->isValid() || !frameBuffer_->bind()) return false;
  // Cleared before painting, so that a request made while painting is not lost. The failures above
  // return with it still set, and the next paint tries again.
  stale_ = false;
  const double dpr = devicePixelRatioF();
  PaintFrame(pixels, dpr);
  ReadBack(pixels, dpr);
  frameBuffer_->release();
  return true;
}

// The framebuffer's pixels into shown_, its bottom row read first.
void GlView::ReadBack(const QSize& pixels, double dpr) {
  if (shown_.size() != pixels) shown_ = QImage(pixels, QImage::Format_RGB32);
  // Opaque whatever the blending left in alpha.
  glDisable(GL_SCISSOR_TEST);
  // With the colour channels masked, the clear writes alpha alone. The scissor test is off because
  // it would limit the clear to its rectangle.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, pixels.width(), pixels.height(), GL_BGRA, GL_UNSIGNED_BYTE, shown_.bits());
  // OpenGL's first row is the bottom one, QImage's the top one.
  shown_.mirror(false, true);
  shown_.setDevicePixelRatio(dpr);
}

QImage GlView::grabFramebuffer() {
  // QWidget's own update is called here: it copies the picture just rendered, while this class's
  // update would mark it stale again.
  if (FrameStale() && Render())
    QWidget::update();  // the window shows what was grabbed too
  // A deep copy, which later frames do not alter; null when nothing has been rendered yet.
  return shown_.copy();
}

void GlView::LoadWorldMatrices(const MBRange& r) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The view starts at (0, 0) whatever its place in the world, so what is drawn under these
  // matrices must be given relative to the lower left corner.
  glOrtho(0.0, r.xhigh - r.xlow, 0.0, r.yhigh - r.ylow, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void GlView::DrawRasterEngines() {
  for (TVQadRasterEngine* engine : RasterEngines()) {
    // Caught for each engine separately, so that one which throws is logged and those after it
    // still draw.
    try {
      engine->Draw(this);
    } catch (const std::exception& e) {
      VQadGlobal().LogFileError(std::string("raster: ") + e.what());
    }
  }
}

int GlView::RunRasterPrintPass() {
  if (!OpenGLAvailable() || !MakeCurrent()) return 0;
  const qreal dpr = devicePixelRatioF();
  glViewport(0, 0, static_cast<GLsizei>(width() * dpr), static_cast<GLsizei>(height() * dpr));
  LoadWorldMatrices(frame_->GetWidoczny());
  // The engines see feedback mode and hand their rasters over instead of drawing.
  std::vector<GLfloat> feedback(1 << 16);
  // The buffer must be set before feedback mode is entered, and must live until the mode is left
  // below.
  glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_2D, feedback.data());
  glRenderMode(GL_FEEDBACK);
  DrawRasterEngines();
  // Leaving feedback mode returns how many values were written, or a negative number when the
  // 65536 places were not enough.
  const int values = glRenderMode(GL_RENDER);
  context_->doneCurrent();
  return values;
}

void GlView::PaintFrame(const QSize& pixels, double dpr) {
  // Cleared at the start, so that a layer changed from here on can queue the next paint.
  updateQueued_ = false;
  const MBRange& r = frame_->GetWidoczny();
  const DPoint2d origin(r.xlow, r.ylow);
  const Palette palette = ActivePalette();
  QElapsedTimer timer;
  timer.start();
  // Arrays are relative to the origin they were built at; a moved view rebuilds them. Held views
  // (the window repainted during a run) show the arrays they have.
  const bool moved = origin.x != builtOrigin_.x || origin.y != builtOrigin_.y;
  for (ViewLayer layer : kOrder) {
    const auto i = static_cast<std::size_t>(layer);
    // A held layer stays dirty and is built by the first paint after the release.
    if ((!dirty_[i] && !moved) || g_held) continue;
    painters_[i].Build(layers_->Layer(layer), palette, ColouringOf(layer), origin);
    dirty_[i] = false;
  }
  if (g_held) {
    paintHeld_ = true;
  } else {
    // Not taken over while held: the arrays then still belong to the old origin, and the next free
    // paint has to see that the view moved.
    builtOrigin_ = origin;
    ++paints_;
  }
  stats_.buildMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  timer.restart();

  QOpenGLPaintDevice device(pixels);
  device.setDevicePixelRatio(dpr);
  QPainter painter(&device);
  // Tells QPainter that OpenGL is called directly until endNativePainting; the texts below need
  // its own state back.
  painter.beginNativePainting();
  glViewport(0, 0, pixels.width(), pixels.height());
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  LoadWorldMatrices(r);
  // Rasters under the vectors; an engine's failure leaves the vectors drawn.
  DrawRasterEngines();
  // Loaded again, since the engines may have left matrices of their own.
  LoadWorldMatrices(r);
  DrawFine(fine_, fineTexture_, r);
  stats_.records = fine_.Count() + highlightFine_.Count();
  stats_.vertices = 0;
  for (ViewLayer layer : kOrder) {
    // The highlight's image goes down just before the highlight's vertex arrays, so it covers the
    // same layers as they do.
    if (layer == ViewLayer::Highlight) DrawFine(highlightFine_, highlightTexture_, r);
    const LayerPainter& p = painters_[static_cast<std::size_t>(layer)];
    p.Draw(origin, lineWidthMax_);
    stats_.records += p.RecordCount();
    stats_.vertices += p.VertexCount();
  }
  // Waits until the commands are carried out, so that drawMs measures the drawing and not just the
  // handing over.
  if (timingFinish_) glFinish();
  painter.endNativePainting();
  stats_.drawMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

  std::vector<const DrawRecord*> texts;
  // Texts are collected in painting order and drawn after all the vectors, so a text of the lowest
  // layer still lies over the lines of the highest.
  for (ViewLayer layer : kOrder) {
    const auto& t = painters_[static_cast<std::size_t>(layer)].Texts();
    texts.insert(texts.end(), t.begin(), t.end());
  }
  if (!texts.empty()) {
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const DrawRecord* t : texts) {
      // The corners used are points 1 to 4, hence at least five points.
      if (t->points.size() < 5 || t->text.empty()) continue;
      // Outline: lower left, lower right, upper right, upper left.
      const QPointF ll = ToPixel(t->points[1].x, t->points[1].y);
      const QPointF lr = ToPixel(t->points[2].x, t->points[2].y);
      const QPointF ul = ToPixel(t->points[4].x, t->points[4].y);
      const double h = std::hypot(ul.x() - ll.x(), ul.y() - ll.y());
      const double w = std::hypot(lr.x() - ll.x(), lr.y() - ll.y());
      if (h < 3 || w < 1) continue;  // too small to read
      // Skips texts outside the widget, judged by the upright box around the baseline and the left
      // edge.
      if (!rect().intersects(QRectF(ll, ul).normalized().united(QRectF(ll, lr).normalized()).toAlignedRect()) &&
          !rect().contains(ll.toPoint()))
        continue;
      const std::uint8_t* rgb = &palette[3 * std::size_t{t->color}];
      // The same limit as for line work in the fine layer: near-white would vanish on the white
      // background.
      const bool light = rgb[0] > 235 && rgb[1] > 235 && rgb[2] > 235;
      painter.setPen(light ? QColor(Qt::black) : QColor(rgb[0], rgb[1], rgb[2]));
      QFont font = painter.font();
      font.setPixelSize(std::max(1, static_cast<int>(std::lround(h))));
      painter.setFont(font);
      const QString text = QString::fromStdString(t->text);
      const double natural = std::max(1.0, static_cast<double>(QFontMetricsF(font).horizontalAdvance(text)));
      painter.save();
      painter.translate(ll);
      // The angle comes from pixel positions, whose y grows downwards, and QPainter turns the same
      // way, so no change of sign is needed.
      painter.rotate(std::atan2(lr.y() - ll.y(), lr.x() - ll.x()) * 180.0 / M_PI);
      // Stretches the text along its baseline to the width of its outline: 80 pixels of natural
      // width in an outline of 120 are scaled by 1.5.
      painter.scale(w / natural, 1.0);
      painter.drawText(QPointF(0, 0), text);
      painter.restore();
    }
  }
  PaintZoomBox(painter);
}

void GlView::PaintZoomBox(QPainter& p) const {
  // Drawn just between the first and the second click, when one corner is fixed and the other
  // follows the pointer.
  if (!zoomWindow_ || !zoomCorner_) return;
  p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(*zoomCorner_, cursor_).normalized());
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void GlView::focusInEvent(QFocusEvent* e) {
  VQadGlobal().SetActiveView(frame_);
  QWidget::focusInEvent(e);
}

void GlView::mousePressEvent(QMouseEvent* e) {
  SetModifiers(e->modifiers());
  VQadGlobal().SetActiveView(frame_);
  const QPointF pos = e->position();
  cursor_ = pos;
  // Tested before the zoom window, so the middle button can pan while a window is being chosen.
  if (e->button() == Qt::MiddleButton) {
    panFrom_ = pos;
    return;
  }
  if (zoomWindow_) {
    if (e->button() == Qt::LeftButton && !zoomCorner_) {
      zoomCorner_ = pos;
    } else if (e->button() == Qt::LeftButton) {
      const DPoint3d a = ToWorld(*zoomCorner_), b = ToWorld(pos);
      zoomWindow_ = false;
      zoomCorner_.reset();
      unsetCursor();
      // Two clicks in the same column or row span no area: the mode ends and the view stays as it
      // was.
      if (a.x != b.x && a.y != b.y) SetRange(MBRange(a.x, a.y, b.x, b.y));
    } else {
      // A button other than the left one gives the zoom window up, without a reset for the driver.
      zoomWindow_ = false;
      zoomCorner_.reset();
      unsetCursor();
    }
    RequestPaint();
    return;
  }
  const DPoint3d w = ToWorld(pos);
  if (e->button() == Qt::LeftButton) {
    driver::dataPoint(w.x, w.y, frame_, ShiftOf(e->modifiers()));
    emit eventDelivered();
  } else if (e->button() == Qt::RightButton) {
    driver::reset(frame_);
    emit eventDelivered();
  }
}

void GlView::mouseReleaseEvent(QMouseEvent* e) {
  SetModifiers(e->modifiers());
  if (e->button() == Qt::MiddleButton) panFrom_.reset();
}

void GlView::mouseMoveEvent(QMouseEvent* e) {
  SetModifiers(e->modifiers());
  const QPointF pos = e->position();
  cursor_ = pos;
  if (panFrom_) {
    const QPointF d = pos - *panFrom_;
    // Moved along with the pointer, so each event pans by its own step and not by the whole way
    // since the press.
    panFrom_ = pos;
    PanPixels(d);
    return;
  }
  const DPoint3d w = ToWorld(pos);
  emit cursorMoved(w.x, w.y);
  // While a window is being chosen the pointer moves just the dashed box; the driver gets no
  // motion.
  if (zoomWindow_) {
    RequestPaint();
    return;
  }
  driver::motion(w.x, w.y, frame_);
}

void GlView::wheelEvent(QWheelEvent* e) {
  const double steps = e->angleDelta().y() / 120.0;
  if (steps == 0) return;
  // An angle of 120 is one step: one step forward gives factor 0.8, two give 0.64, one back gives
  // 1.25. A purely sideways turn has returned above.
  ZoomAbout(std::pow(0.8, steps), e->position());
}

void GlView::keyPressEvent(QKeyEvent* e) {
  SetModifiersOfKey(e, true);
  if (e->key() == Qt::Key_Escape) {
    // Escape first gives up a zoom window; just when there is none does it reset the driver's
    // command.
    if (zoomWindow_) {
      zoomWindow_ = false;
      zoomCorner_.reset();
      unsetCursor();
      RequestPaint();
      return;
    }
    driver::reset(frame_);
    emit eventDelivered();
    return;
  }
  // Keys without a Windows code skip the driver and go to QWidget, which can pass them on to the
  // parent.
  if (const std::uint16_t vk = VirtualKey(e->key())) {
    driver::key(vk, ShiftOf(e->modifiers()), frame_);
    emit eventDelivered();
    return;
  }
  QWidget::keyPressEvent(e);
}

void GlView::keyReleaseEvent(QKeyEvent* e) {
  SetModifiersOfKey(e, false);
  QWidget::keyReleaseEvent(e);
}

}  // namespace vqad::host
