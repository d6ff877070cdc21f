/*
 * Gathers data points into points_ and, on a reset, adds them to the drawing as one element.
 * Restart clears the points and installs the callbacks that drive this; Finish leaves them
 * installed, so the next line can start at once.
 */
#include "place_line_tool.h"

#include <memory>

#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/view_buffer.h"
#include "vqad/views/vfrm.h"
#include "numerix/numerix.h"

namespace vqad::host {

PlaceLineTool::PlaceLineTool() {
  name = "place line";
  caption = "Linia";
  cursor = crPoint;
  activeSymbology_ = true;
}

int PlaceLineTool::Restart() {
  points_.clear();
  locateActive = false;
  SetCursor(crPoint);
  SetPrompt("Wskaż pierwszy punkt linii");
  OnDataPoint = [this](DPoint3d* p) {
    if (!p) return;
    DPoint2d q = p->xy();
    // Rounded before it is stored, so the element is built from the rounded coordinates.
    roundDPoint2d(q);
    points_.push_back(q);
    SetPrompt("Wskaż następny punkt linii, reset kończy");
  };
  OnDynamics = [this](DPoint3d* p, int mode) { Dynamics(p, mode); };
  OnReset = [this] { Finish(); };
  OnElementAccepted = nullptr;
  return 0;
}

void PlaceLineTool::Finish() {
  if (ViewBuffer* b = ViewBufferOf(view)) b->ClearLayer(ViewLayer::Dynamics);
  TMBFile* f = GetF();
  if (f && points_.size() >= 2) {
    // Two points give MBK_LINE, three or more MBK_LINESTRING; a lone point is dropped.
    auto line = std::make_unique<TMBLineElement>(points_.size() == 2 ? MBK_LINE : MBK_LINESTRING);
    f->updateElementAktywnaWarstwa(line.get(), 1);
    line->Assignp(DPoint2dVector(points_.begin(), points_.end()));
    line->Refresh();
    // Ownership passes on only when the add succeeds; otherwise the unique_ptr deletes the
    // element.
    if (f->addNarzedzieElement(line.get(), false, view)) line.release();
  }
  points_.clear();
  SetPrompt("Wskaż pierwszy punkt linii");
}

}  // namespace vqad::host
