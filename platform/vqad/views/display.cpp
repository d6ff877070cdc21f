#include "vqad/views/display.h"

#include "vqad/model/mb_element.h"
#include "win/module.h"
#include "vqad/views/vfrm.h"

namespace vqad {

namespace {

// The layers library's hooks, looked up again only after a module came or went: a scan per
// segment of a clean-up run makes a filter each time.
struct LayerHooks {
  std::uint64_t generation = ~std::uint64_t{0};
  void* sito = nullptr;
  void* locate = nullptr;
  void* sitoUnlinked = nullptr;
  void* locateUnlinked = nullptr;
};

const LayerHooks& CurrentLayerHooks() {
  thread_local LayerHooks hooks;
  const std::uint64_t now = win::ModuleGeneration();
  if (hooks.generation == now) return hooks;
  hooks = {now, nullptr, nullptr, nullptr, nullptr};
  // Only a layers library the process already loaded takes part; it is never loaded here.
  if (win::HMODULE lib = win::GetModuleHandle("veduzor.dll")) {
    hooks.sito = win::GetProcAddress(lib, "_dllw_sito");
    hooks.locate = win::GetProcAddress(lib, "_dllw_locate");
    hooks.sitoUnlinked = win::GetProcAddress(lib, "_dllw_sito_unlinked");
    hooks.locateUnlinked = win::GetProcAddress(lib, "_dllw_locate_unlinked");
  }
  return hooks;
}

// Not deleted, and its object type's display bit on in the view.
bool PassesView(const TMBElement& el, const TVFrm* view) {
  return !el.IsDeleted() && (!view || view->IsObjectTypeShown(el.Getobiekt_typid()));
}

// Linkage records are the element's attribute data: without any, the library reads none.
bool WithoutLinkages(const TMBElement& el) {
  const TMBElementExtras* x = el.GetExtras();
  return !x || x->attribData.empty();
}

}  // namespace

DisplayFilter::DisplayFilter(TVFrm* view) : view_(view) {
  if (!view_) return;
  range_ = view_->GetWidoczny();
  const LayerHooks& hooks = CurrentLayerHooks();
  generation_ = hooks.generation;
  sito_ = reinterpret_cast<SitoFn>(hooks.sito);
  locate_ = reinterpret_cast<LocateFn>(hooks.locate);
  sitoUnlinked_ = reinterpret_cast<SitoUnlinkedFn>(hooks.sitoUnlinked);
  locateUnlinked_ = reinterpret_cast<LocateUnlinkedFn>(hooks.locateUnlinked);
  Refresh();
}

void DisplayFilter::Refresh() {
  shownUnlinked_ = sito_ && sitoUnlinked_ ? (sitoUnlinked_(0, view_->Index(), 0) == 0 ? 1 : 0) : -1;
  locatableUnlinked_ = locate_ && locateUnlinked_ ? (locateUnlinked_(view_->Index()) == 1 ? 1 : 0) : -1;
}

bool DisplayFilter::Current(TVFrm* view) const {
  if (view != view_) return false;
  if (!view_) return true;
  const MBRange& now = view_->GetWidoczny();
  return now.xlow == range_.xlow && now.ylow == range_.ylow && now.xhigh == range_.xhigh &&
         now.yhigh == range_.yhigh && win::ModuleGeneration() == generation_;
}

bool DisplayFilter::ShownIgnoringRange(const TMBElement& el) const {
  if (!PassesView(el, view_)) return false;
  if (!sito_) return true;
  if (shownUnlinked_ >= 0 && WithoutLinkages(el)) return shownUnlinked_ != 0;
  return sito_(const_cast<TMBElement*>(&el), 0, view_->Index(), 0, 0) == 0;
}

bool DisplayFilter::LocatableIgnoringRange(const TMBElement& el) const {
  if (!PassesView(el, view_)) return false;
  if (!locate_) return true;
  if (locatableUnlinked_ >= 0 && WithoutLinkages(el)) return locatableUnlinked_ != 0;
  return locate_(const_cast<TMBElement*>(&el), view_->Index()) == 1;
}

bool DisplayFilter::Shown(const TMBElement& el) const {
  return ShownIgnoringRange(el) && (!view_ || range_.intersects(el.GetRange()));
}

bool DisplayFilter::Locatable(const TMBElement& el) const {
  return LocatableIgnoringRange(el) && (!view_ || range_.intersects(el.GetRange()));
}

bool checkElementWysw(const TMBElement* el, TVFrm* view) {
  return el && DisplayFilter(view).Shown(*el);
}

}  // namespace vqad
