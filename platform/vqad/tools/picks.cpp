/*
 * Runs element, rectangle and point picks as the temporary tool and gives their results to
 * callbacks. Run makes the object the temporary tool, Restart installs the handlers, and clicks
 * then fill the positions or points that a callback reads. Pick context and tool object end on a
 * reset or a true answer, and their CleanUp is guarded by running_ so that a run is closed only
 * once. Both expose a raw scanner pointer that callers may replace, so AdoptScanner has to run
 * before a scan to take over the new one and free the old.
 */
#include "vqad/tools/picks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "vqad/model/view_buffer.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"

namespace {

constexpr double kPickPixels = 5.0;

// Same radius as the default of TLocate::Tolerance: 5 pixels at scale 0.2 reach 1.0 world unit.
double PickTolerance(TVFrm* view) { return view ? kPickPixels * view->GetScale() : 0.05; }

// Runs the local scanner at a point: every hit (all) or the nearest.
std::vector<filefposTYP> ScanAt(TVQLokalnyScanner& s, const DPoint3d& p, TVFrm* view, bool all) {
  s.RunAtPoint(p, PickTolerance(view), view);
  std::vector<filefposTYP> out = s.GetPositions();
  // Keeping the first entry gives the nearest element only as long as the scanner lists its
  // positions by distance.
  if (!all && out.size() > 1) out.erase(out.begin() + 1, out.end());
  return out;
}

void ClearDynamics(TVFrm* view) {
  if (vqad::ViewBuffer* b = vqad::ViewBufferOf(view)) b->ClearLayer(vqad::ViewLayer::Dynamics);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pick context

TVQadPickContext::TVQadPickContext() {
  name = "pick element";
  caption = "Wskazanie elementu";
  cursor = crLocate;
}

TVQadPickContext::~TVQadPickContext() {
  // A scanner set after the last adoption is a second object and needs its own delete; when both
  // pointers are equal, only the one below runs.
  if (scanner != owned_) delete scanner;
  delete owned_;
}

// Settles ownership after a caller has written to the public pointer. The formerly owned scanner
// is deleted, so pointers to it must not be kept; a null written there leaves the context without
// a scanner until one is created.
void TVQadPickContext::AdoptScanner() {
  if (scanner == owned_) return;
  delete owned_;
  owned_ = scanner;
}

int TVQadPickContext::Run() {
  // The caller's prompt for this run, else the context's own.
  if (prompt.empty()) SetPrompt(optionFlag == 1 ? "Wskaż punkt" : "Wskaż element");
  if (!scanner) scanner = new TVQLokalnyScanner;
  AdoptScanner();
  running_ = true;
  endedByReset_ = false;
  return VQadGlobal().TakeTemporaryTool(this, VQadGlobal().ViewOrActive(nullptr));
}

int TVQadPickContext::Restart() {
  locateActive = false;
  SetCursor(crLocate);
  OnDataPoint = [this](DPoint3d* p) {
    if (p) Click(*p);
  };
  OnDynamics = nullptr;
  OnElementAccepted = nullptr;
  OnReset = nullptr;
  return 0;
}

void TVQadPickContext::Click(const DPoint3d& p) {
  point = p;
  // A callback may have swapped or cleared the scanner since the previous click, so ownership is
  // settled again before the scan.
  AdoptScanner();
  if (!scanner) scanner = owned_ = new TVQLokalnyScanner;
  positions = ScanAt(*scanner, p, view, pickFlag == 1 || scanner->pickFlag == 1);
  // A miss is ignored and the pick goes on, but with option flag 1 the callbacks still run, with
  // empty positions.
  if (positions.empty() && optionFlag != 1) return;
  if (auto pc = pointCallback) pc(this, p);
  bool end = true;
  // Called through a copy, so the callback may assign a new function to the member without
  // destroying the one that is running. Without a callback the first accepted click ends the pick.
  if (auto cb = callback) end = cb(this);
  // running_ is read after the callback, which may itself have ended the pick.
  if (end && running_) StartDefaultCommand(view);
}

void TVQadPickContext::Reset() {
  // Set before the pick ends, because CleanUp reads it to decide whether secondCallback is due; an
  // end by callback or by another tool leaves it false.
  endedByReset_ = true;
  StartDefaultCommand(view);
}

void TVQadPickContext::CleanUp() {
  if (!running_) return;
  running_ = false;
  prompt.clear();
  if (endedByReset_)
    if (auto cb = secondCallback) cb(this);
}

// ---------------------------------------------------------------------------------------------
// Tool object

TVQadToolObject::TVQadToolObject() {
  name = "tool object";
  caption = "Narzędzie";
}

TVQadToolObject::~TVQadToolObject() {
  if (scanner != owned_) delete scanner;
  delete owned_;
}

void TVQadToolObject::AdoptScanner() {
  if (scanner == owned_) return;
  delete owned_;
  owned_ = scanner;
}

int TVQadToolObject::Run() {
  AdoptScanner();
  running_ = true;
  ownPrompt_ = prompt.empty();
  return VQadGlobal().TakeTemporaryTool(this, VQadGlobal().ViewOrActive(nullptr));
}

int TVQadToolObject::Restart() {
  haveFirst_ = false;
  locateActive = false;
  OnElementAccepted = nullptr;
  OnReset = nullptr;
  if (mode == 4) {
    SetCursor(crPoint);
    if (ownPrompt_) SetPrompt("Wskaż pierwszy narożnik prostokąta");
    OnDataPoint = [this](DPoint3d* p) {
      if (p) RectanglePoint(*p);
    };
    OnDynamics = [this](DPoint3d* p, int m) { RectangleDynamics(p, m); };
  } else {
    SetCursor(crLocate);
    if (ownPrompt_) SetPrompt("Wskaż elementy, reset kończy");
    // A restarted round begins with an empty list, so onResult must copy positions it wants to
    // keep when it answers false.
    positions.clear();
    OnDataPoint = [this](DPoint3d* p) {
      if (p) PickPoint(*p);
    };
    OnDynamics = nullptr;
  }
  return 0;
}

void TVQadToolObject::Corners(const DPoint3d& a, const DPoint3d& b, std::vector<DPoint3d>& out) const {
  double w = b.x - a.x;
  double h = b.y - a.y;
  // The width rules and only the direction of the height is kept. From (0, 0) to (4, -1) with
  // aspect 0.5, h becomes -2 and the rectangle spans y from -2 to 0. A zero height counts as
  // upwards, and the sign of aspect has no effect.
  if (aspect != 0.0) h = std::copysign(std::fabs(w) * aspect, h == 0.0 ? 1.0 : h);
  const double x1 = std::min(a.x, a.x + w), x2 = std::max(a.x, a.x + w);
  const double y1 = std::min(a.y, a.y + h), y2 = std::max(a.y, a.y + h);
  // Counter-clockwise from the lower left corner, whichever way the two corners were picked.
  out = {{x1, y1, 0.0}, {x2, y1, 0.0}, {x2, y2, 0.0}, {x1, y2, 0.0}};
}

void TVQadToolObject::RectangleDynamics(const DPoint3d* p, int m) {
  if (!haveFirst_ || !p) return;
  vqad::ViewBuffer* b = vqad::ViewBufferOf(view);
  if (!b) return;
  std::vector<DPoint3d> c;
  Corners(first_, *p, c);
  vqad::DrawRecord r;
  r.kind = vqad::DrawKind::Polygon;
  r.mode = m;
  r.points = c;
  r.points.push_back(c.front());
  b->Append(vqad::LayerOfMode(m), std::move(r));
  b->Flush(vqad::FlushMark::DynFinish);
}

void TVQadToolObject::RectanglePoint(const DPoint3d& p) {
  if (!haveFirst_) {
    first_ = p;
    haveFirst_ = true;
    if (ownPrompt_) SetPrompt("Wskaż drugi narożnik prostokąta");
    return;
  }
  // Cleared before Finish, so that a run that goes on begins with a first corner again.
  haveFirst_ = false;
  Corners(first_, p, points);
  pointCount = static_cast<int>(points.size());
  ClearDynamics(view);
  Finish();
}

void TVQadToolObject::PickPoint(const DPoint3d& p) {
  AdoptScanner();
  if (!scanner) scanner = owned_ = new TVQLokalnyScanner;
  // An element clicked twice is kept once, and the list stays in the order of the picks.
  for (filefposTYP pos : ScanAt(*scanner, p, view, scanner->pickFlag == 1))
    if (std::find(positions.begin(), positions.end(), pos) == positions.end()) positions.push_back(pos);
}

void TVQadToolObject::Reset() {
  // Only element picks with something collected deliver a result on reset; a rectangle or an empty
  // list ends without onResult.
  if (mode != 4 && !positions.empty()) {
    Finish();
    return;
  }
  StartDefaultCommand(view);
}

void TVQadToolObject::Finish() {
  bool end = true;
  if (auto cb = onResult) end = cb(this);
  // The callback may have ended this tool, for instance by asking CreateToolObject for another.
  // The replaced object is still alive then, so running_ can be read, and nothing more is started.
  if (!running_) return;
  if (end)
    StartDefaultCommand(view);
  else
    CallRestart();
}

void TVQadToolObject::CleanUp() {
  if (!running_) return;
  // Lowered before onEnd, so that IsRunning is already false inside the callback and a nested
  // CleanUp returns at once.
  running_ = false;
  ClearDynamics(view);
  if (auto cb = onEnd) cb(this);
}

// ---------------------------------------------------------------------------------------------
// Host singletons

namespace {

// One point by data point.
class PointPickTool : public TMBTool {
 public:
  PointPickTool() {
    name = "pick point";
    caption = "Wskazanie punktu";
    cursor = crPoint;
  }
  std::function<void(const DPoint3d&)> onPoint;

  int Restart() override {
    locateActive = false;
    SetPrompt("Wskaż punkt");
    OnDataPoint = [this](DPoint3d* p) {
      if (p) Deliver(*p);
    };
    OnDynamics = nullptr;
    OnReset = nullptr;
    OnElementAccepted = nullptr;
    return 0;
  }
  void Reset() override { Deliver(DPoint3d(DBL_MAX, DBL_MAX, DBL_MAX)); }

 private:
  void Deliver(const DPoint3d& p) {
    // Moved to a local first: a callback that starts another pick overwrites onPoint, which must
    // not destroy the function being run.
    auto cb = std::move(onPoint);
    onPoint = nullptr;
    // The pick ends first, so that the callback may start the next one.
    StartDefaultCommand(view);
    if (cb) cb(p);
  }
};

}  // namespace

namespace vqad {

TVQadPickContext* PickContext() {
  // Created on first use and never deleted here, so the pointer stays valid for callers that keep
  // it.
  static auto* ctx = new TVQadPickContext;
  return ctx;
}

TVQadToolObject* CreateToolObject() {
  // The replaced object lives until the next one, so that a callback may ask for a new tool.
  static std::unique_ptr<TVQadToolObject> current, retired;
  if (current && VQadGlobal().TemporaryTool() == current.get()) VQadGlobal().EndTemporaryTool();
  // With A current, the first call retires A and the second destroys it while retiring its
  // successor; a caller's pointer therefore outlives one replacement, not two.
  retired = std::move(current);
  current = std::make_unique<TVQadToolObject>();
  return current.get();
}

void PickPoint(std::function<void(const DPoint3d&)> callback, TVFrm* view) {
  static auto* tool = new PointPickTool;
  // One tool serves every point pick, so a pick still waiting loses its callback without a call.
  tool->onPoint = std::move(callback);
  VQadGlobal().TakeTemporaryTool(tool, VQadGlobal().ViewOrActive(view));
}

void TrackCursor(std::function<void(const DPoint3d&)> callback) { VQadGlobal().SetTracker(std::move(callback)); }

void StopTracking() { VQadGlobal().StopTracking(); }

}  // namespace vqad
