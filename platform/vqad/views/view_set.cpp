// The global object's view set: headless views 0-7, made on first use, and the active view.
#include <memory>
#include <vector>

#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/hostnotice.h"

namespace {

constexpr int kViewCount = 8;

// Never destroyed, as the global object is not.
std::vector<std::unique_ptr<TVFrm>>& OpenViews() {
  static auto* views = new std::vector<std::unique_ptr<TVFrm>>;
  return *views;
}

}  // namespace

void TVQadGlobal::SetActiveView(TVFrm* view) {
  // Setting the view that is already active sends no notice. Clearing the active view sends -1.
  if (view == activeView_) return;
  activeView_ = view;
  Notice(kNoticeActiveChanged, view ? view->Index() : -1);
}

TVFrm* TVQadGlobal::FindView(int index) const {
  for (const auto& v : OpenViews())
    if (v->Index() == index) return v.get();
  return nullptr;
}

TVFrm* TVQadGlobal::View(int index) {
  if (index < 0 || index >= kViewCount) return nullptr;
  // Runs on each call with an index from 0 to 7, before the lookup, so it precedes the first view;
  // -1 or 8 has already returned null.
  vqad::InstallViewBuffers();
  if (TVFrm* v = FindView(index)) return v;
  OpenViews().push_back(std::make_unique<TVFrm>(index));
  TVFrm* v = OpenViews().back().get();
  // The first view becomes active by plain assignment, so unlike SetActiveView this sends no
  // notice.
  if (!activeView_) activeView_ = v;
  return v;
}

void TVQadGlobal::CloseView(int index) {
  TVFrm* v = FindView(index);
  if (!v) return;
  // Must come before the erase below, which frees the view.
  if (toolDoor_) toolDoor_->ForgetView(v);
  if (activeView_ == v) activeView_ = nullptr;
  std::erase_if(OpenViews(), [v](const auto& p) { return p.get() == v; });
  // Falls back to the oldest view left, not the lowest index: with views made as 3, 1, 0, closing
  // active 3 activates 1.
  if (!activeView_ && !OpenViews().empty()) activeView_ = OpenViews().front().get();
}

TVFrm* TVQadGlobal::ViewOrActive(TVFrm* view) {
  if (view) return view;
  if (activeView_) return activeView_;
  return View(0);
}

void TVQadGlobal::RedrawViews() {
  for (auto& v : OpenViews()) v->Redraw();
}
