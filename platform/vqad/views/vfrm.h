// Headless host views: visible range, pixel geometry, per-object-type display bits and the view
// buffer the elements draw into. The interactive host later puts a window behind the same class.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "numerix/dpoint.h"
#include "vqad/hostview.h"
#include "vqad/model/view_buffer.h"
#include "vqad/state/tool_door.h"
#include "vqad/views/recording_buffer.h"

class TVFrm;

namespace vqad {
// Lets elements find a view's buffer (a null view: the active one). Views install it when made; the
// global object again whenever a view is asked for, in case someone replaced it meanwhile.
void InstallViewBuffers();
}  // namespace vqad

// A view's tool starter: key-ins and the list of the host's tools.
class TOGlPaint {
 public:
  explicit TOGlPaint(TVFrm* view) : view_(view) {}
  using ToolEntry = TVQadToolEntry;
  // Starts a tool by key-in in this view; 0 when a tool took it.
  int KeyIn(const std::string& text);
  // The registered tools in registration order.
  std::vector<ToolEntry> GetToolList() const;
  TVFrm* View() const { return view_; }

 private:
  TVFrm* view_;
};

class TVFrm : public HostView {
 public:
  static constexpr int kHeadlessWidth = 1000;
  static constexpr int kHeadlessHeight = 800;

  explicit TVFrm(int index = 0);
  ~TVFrm() override;
  TVFrm(const TVFrm&) = delete;
  TVFrm& operator=(const TVFrm&) = delete;

  int Index() const { return index_; }

  // Visible range; setting it keeps square pixels by widening the narrower side about the centre.
  void GetWidoczny(MBRange& r) const { r = range_; }
  const MBRange& GetWidoczny() const { return range_; }
  void SetWidoczny(const MBRange& r);
  int GetpixWidth() const { return pixW_; }
  int GetpixHeight() const { return pixH_; }
  void SetPixelSize(int w, int h);
  // World units per pixel.
  double GetScale() const;
  // Pixel (0, 0 top left) to world.
  void loc2gloInt(int px, int py, DPoint3d& out) const;
  DPoint3d loc2glo(double px, double py) const;
  // World to pixel.
  DPoint2d glo2loc(const DPoint3d& p) const;

  // Draws the active drawing anew: elements, persistent highlights, fence, then the current tool.
  void Redraw();
  void RedrawView() { Redraw(); }
  // Clears the dynamics layer (rubber bands).
  void MouseMoveClear();
  int KeyIn(const std::string& text) { return paint_.KeyIn(text); }
  TOGlPaint* GetPaint() { return &paint_; }

  // Persistent highlights shown in this view; a change sends notice 15.
  bool GetTrwalyHilite() const { return trwalyHilite_; }
  void SetTrwalyHilite(bool on);

  // Display bit per object type (all on).
  bool IsObjectTypeShown(std::uint16_t type) const { return shown_.test(type); }
  void SetObjectTypeShown(std::uint16_t type, bool on) { shown_.set(type, on); }
  void SetAllObjectTypesShown(bool on);
  // Drawing options (display bits and highlight flag) saved and restored around a temporary change.
  void SaveDrawOptions();
  void RestoreDrawOptions();

  // The buffer elements draw into; a recording one unless the host installs another.
  vqad::ViewBuffer* Buffer() const { return buffer_.get(); }
  vqad::RecordingViewBuffer* Recording() const { return recording_; }
  void SetBuffer(std::unique_ptr<vqad::ViewBuffer> buffer);

  std::uint8_t drawingEnabled = 1;
  std::uint8_t whiteToBlack = 0;

  // HostView
  void GetViewRange(double& xmin, double& ymin, double& xmax, double& ymax) const override;
  unsigned char DrawingEnabled() const override { return drawingEnabled; }
  int PixelWidth() const override { return pixW_; }
  unsigned char WhiteToBlack() const override { return whiteToBlack; }
  double ViewX(double x) const override { return x; }
  double ViewY(double y) const override { return y; }

 private:
  struct DrawOptions {
    std::bitset<65536> shown;
    bool trwalyHilite = false;
  };

  int index_;
  MBRange range_;
  int pixW_ = kHeadlessWidth;
  int pixH_ = kHeadlessHeight;
  bool trwalyHilite_ = false;
  std::bitset<65536> shown_;
  std::vector<DrawOptions> saved_;
  std::unique_ptr<vqad::ViewBuffer> buffer_;
  vqad::RecordingViewBuffer* recording_ = nullptr;
  TOGlPaint paint_;
};
