/*
 * Maps world coordinates to a view's pixels and redraws the active drawing with its references
 * into the view's buffer. The visible range and pixel size together give one scale for both axes,
 * which the coordinate conversions rely on, so a change of either goes through the fitting in
 * SetWidoczny. Key-ins and tool drawing are passed on to the global tool door, when there is one.
 */
#include "vqad/views/vfrm.h"

#include <algorithm>
#include <cmath>

#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/views/display.h"
#include "vqad/vqmodel/hostnotice.h"

namespace {

vqad::ViewBuffer* BufferOfView(TVFrm* view) {
  if (!view) view = VQadGlobal().GetFACTIVEVIEW();
  return view ? view->Buffer() : nullptr;
}

}  // namespace

void vqad::InstallViewBuffers() { vqad::SetViewBufferResolver(&BufferOfView); }

// Without a tool door the answer is 1, the same as for a key-in not taken.
int TOGlPaint::KeyIn(const std::string& text) {
  TVQadToolDoor* tools = VQadGlobal().ToolDoor();
  return tools ? tools->StartKeyIn(text, view_) : 1;
}

std::vector<TOGlPaint::ToolEntry> TOGlPaint::GetToolList() const {
  TVQadToolDoor* tools = VQadGlobal().ToolDoor();
  return tools ? tools->ListTools() : std::vector<ToolEntry>{};
}

TVFrm::TVFrm(int index) : index_(index), range_(0, 0, kHeadlessWidth, kHeadlessHeight), paint_(this) {
  shown_.set();
  auto rec = std::make_unique<vqad::RecordingViewBuffer>();
  recording_ = rec.get();
  buffer_ = std::move(rec);
  vqad::InstallViewBuffers();
}

TVFrm::~TVFrm() = default;

void TVFrm::SetBuffer(std::unique_ptr<vqad::ViewBuffer> buffer) {
  if (!buffer) return;
  // Null when the new buffer is of another kind, so Recording() does not keep pointing at the old
  // one, which the next line destroys.
  recording_ = dynamic_cast<vqad::RecordingViewBuffer*>(buffer.get());
  buffer_ = std::move(buffer);
}

void TVFrm::SetWidoczny(const MBRange& r) {
  MBRange n = r;
  n.normalize();
  double w = n.xhigh - n.xlow;
  double h = n.yhigh - n.ylow;
  // The comparisons are negated so that NaN, which fails every comparison, is rejected too; the
  // old range then stays.
  if (!(w >= 0) || !(h >= 0) || !std::isfinite(w) || !std::isfinite(h)) return;
  const DPoint2d c = n.center();
  if (w <= 0 && h <= 0) {
    // A point: keep the scale, move the centre there.
    w = range_.xhigh - range_.xlow;
    h = range_.yhigh - range_.ylow;
  }
  // The larger ratio wins, so the whole requested range fits. At 1000 by 800 pixels, a range of
  // 0..2000 by 0..800 gives max(2, 1) = 2, and the height grows to 1600 about the centre: y runs
  // from -400 to 1200.
  const double scale = std::max(w / pixW_, h / pixH_);
  w = scale * pixW_;
  h = scale * pixH_;
  range_ = MBRange(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2);
}

void TVFrm::SetPixelSize(int w, int h) {
  if (w <= 0 || h <= 0) return;
  const MBRange old = range_;
  pixW_ = w;
  pixH_ = h;
  // Fits the old range to the new shape; without this the scale, taken from the width alone, would
  // be wrong for the height.
  SetWidoczny(old);
}

double TVFrm::GetScale() const { return (range_.xhigh - range_.xlow) / pixW_; }

DPoint3d TVFrm::loc2glo(double px, double py) const {
  const double s = GetScale();
  // Pixel y grows downwards and world y upwards, so y is measured from the top edge: with y from
  // -400 to 1200 and scale 2, pixel row 10 is at 1180.
  return {range_.xlow + px * s, range_.yhigh - py * s, 0.0};
}

void TVFrm::loc2gloInt(int px, int py, DPoint3d& out) const { out = loc2glo(px, py); }

DPoint2d TVFrm::glo2loc(const DPoint3d& p) const {
  const double s = GetScale();
  return {(p.x - range_.xlow) / s, (range_.yhigh - p.y) / s};
}

void TVFrm::GetViewRange(double& xmin, double& ymin, double& xmax, double& ymax) const {
  xmin = range_.xlow;
  ymin = range_.ylow;
  xmax = range_.xhigh;
  ymax = range_.yhigh;
}

void TVFrm::MouseMoveClear() { buffer_->ClearLayer(vqad::ViewLayer::Dynamics); }

void TVFrm::SetTrwalyHilite(bool on) {
  if (on == trwalyHilite_) return;
  trwalyHilite_ = on;
  VQadGlobal().Notice(kNoticeHighlightChanged, on ? 1 : 0);
}

void TVFrm::SetAllObjectTypesShown(bool on) {
  if (on)
    shown_.set();
  else
    shown_.reset();
}

void TVFrm::SaveDrawOptions() { saved_.push_back({shown_, trwalyHilite_}); }

// Undoes the latest save, so saves can nest; with none left it does nothing. The highlight flag is
// set directly, without the notice SetTrwalyHilite sends.
void TVFrm::RestoreDrawOptions() {
  if (saved_.empty()) return;
  shown_ = saved_.back().shown;
  trwalyHilite_ = saved_.back().trwalyHilite;
  saved_.pop_back();
}

void TVFrm::Redraw() {
  vqad::ViewBuffer* b = buffer_.get();
  b->ClearLayer(vqad::ViewLayer::Main);
  b->ClearLayer(vqad::ViewLayer::Highlight);
  b->ClearLayer(vqad::ViewLayer::PersistentHighlight);
  // With drawing disabled or no active drawing, the layers are still cleared, the tool still draws
  // and the flush still follows.
  if (TMBFile* f = VQadGlobal().GetF(); f && drawingEnabled) {
    vqad::DisplayFilter display(this);
    std::vector<filefposTYP> positions;
    std::vector<TMBFile*> drawings{f};
    for (int slot : f->ReferenceSlots())
      if (TMBFile* r = f->GetReference(slot)) drawings.push_back(r);
    for (TMBFile* d : drawings) {
      positions.clear();
      d->QueryRange(range_, positions);
      for (filefposTYP pos : positions) {
        const TMBElement* el = d->getElement(pos);
        // QueryRange has already searched by range, so only the other display tests are left.
        if (!el || !display.ShownIgnoringRange(*el)) continue;
        el->DrawTo(*b, 0);
        // A selected element is drawn a second time, after its normal drawing, with mode -2.
        if (el->IsSelected()) el->DrawTo(*b, -2);
      }
    }
    // Highlights and fence come from the active drawing only, not from its references.
    if (trwalyHilite_) f->Hilite().Draw(-1, this);
    if (f->GetFence()) f->DrawFence2Buff(this, 0);
  }
  // The current tool draws its own state over the elements.
  if (TVQadToolDoor* tools = VQadGlobal().ToolDoor()) tools->DrawCurrentTool(this);
  b->Flush(vqad::FlushMark::Finish);
}
