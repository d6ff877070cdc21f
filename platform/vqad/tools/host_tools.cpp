/*
 * Two interactive tools: one turns a located element into the selection, the other collects
 * vertices and closes them into a fence. The selection takes its element from the drawing's
 * locate, so a search must have filled that before Show has anything to do. Fence vertices gather
 * in points_, from which the rubber band is redrawn with each motion, until a reset leads to Close
 * and the ring goes to the drawing.
 */
#include "vqad/tools/host_tools.h"

#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/hostnotice.h"

namespace vqad {

SelectElementTool::SelectElementTool() {
  name = "select element";
  caption = "Wybór elementu";
  cursor = crSelect;
  locateActive = true;
}

int SelectElementTool::Restart() {
  OnDataPoint = nullptr;
  OnDynamics = nullptr;
  OnElementAccepted = nullptr;
  OnReset = nullptr;
  locateActive = true;
  SetCursor(crSelect);
  SetPrompt("Wskaż element (Ctrl dodaje do wyboru)");
  TLocate& loc = GetLocate(GetF());
  loc.filter.SetAllTypes(true);
  loc.restart(view);
  return 0;
}

void SelectElementTool::Show() {
  TMBFile* f = GetF();
  TLocate& loc = GetLocate(f);
  if (!f || !loc.HasElement()) return;
  const bool add = VQadGlobal().CtrlDown();
  if (!add) f->setSelect(0, filefposTYP{0}, true, view);
  const filefposTYP pos = loc.GetFpos();
  // Bits above kRefShift hold a reference slot, so the flag is true for an element of a reference
  // drawing and false for one of the drawing itself.
  f->setSelect(1, pos, (pos >> TMBFile::kRefShift) != 0, view);
}

void SelectElementTool::NullClick() {
  if (VQadGlobal().CtrlDown()) return;
  if (TMBFile* f = GetF()) f->setSelect(0, filefposTYP{0}, true, view);
}

PlaceFenceTool::PlaceFenceTool() {
  name = "place fence";
  caption = "Płot";
  cursor = crPoint;
  closedBand_ = true;
}

// 0 is a match and 1 a refusal; the comparison is exact, so letter case and extra spaces count.
int PlaceFenceTool::MatchKeyIn(const std::string& keyin) {
  return (keyin == "place fence" || keyin == "place fence shape") ? 0 : 1;
}

int PlaceFenceTool::Restart() {
  points_.clear();
  locateActive = false;
  SetCursor(crPoint);
  SetPrompt("Wskaż wierzchołek płotu");
  OnDataPoint = [this](DPoint3d* p) {
    if (p) AddPoint(*p);
  };
  OnDynamics = [this](DPoint3d* p, int mode) { Dynamics(p, mode); };
  OnReset = nullptr;
  OnElementAccepted = nullptr;
  return 0;
}

void PointsTool::CleanUp() {
  points_.clear();
  if (ViewBuffer* b = ViewBufferOf(view)) b->ClearLayer(ViewLayer::Dynamics);
}

void PointsTool::Dynamics(const DPoint3d* p, int mode) {
  if (points_.empty()) return;
  ViewBuffer* b = ViewBufferOf(view);
  if (!b) return;
  DrawRecord r;
  r.kind = DrawKind::Polyline;
  r.mode = mode;
  if (const TMBFile* f = activeSymbology_ ? GetF() : nullptr) {
    r.color = f->Active().feature.color;
    r.weight = f->Active().feature.weight;
    r.style = f->Active().feature.style;
  }
  for (const DPoint2d& q : points_) r.points.emplace_back(q);
  if (p) r.points.push_back(*p);
  // With vertices A, B and the cursor at C the closed band runs A, B, C, A.
  if (closedBand_) r.points.emplace_back(points_.front());
  b->Append(LayerOfMode(mode), std::move(r));
  b->Flush(FlushMark::DynFinish);
}

void PointsTool::Redraw(TVFrm* v, int mode) {
  // Dynamics draws into the member view, so the requested view stands in for it during the call
  // and the tool's own is put back afterwards.
  TVFrm* keep = view;
  view = v;
  Dynamics(nullptr, mode == 0 ? -1 : mode);
  view = keep;
}

void PlaceFenceTool::AddPoint(const DPoint3d& p) {
  points_.push_back(p.xy());
  // Set only once a vertex exists: Restart leaves OnReset null, so a reset without points does not
  // reach Close.
  OnReset = [this] { Close(); };
}

void PlaceFenceTool::Close() {
  TMBFile* f = GetF();
  if (f && points_.size() >= 3) {
    DPoint2dVector ring(points_.begin(), points_.end());
    // The ring repeats its first vertex: three picked points give four.
    ring.push_back(points_.front());
    f->SetFence(ring);
    VQadGlobal().Notice(kNoticeFenceChanged, 0);
    if (ViewBuffer* b = ViewBufferOf(view)) b->ClearLayer(ViewLayer::Dynamics);
    VQadGlobal().RedrawViews();
  }
  CallRestart();
}

}  // namespace vqad
