#include "vqad/views/display.h"

#include "vqad/model/mb_element.h"
#include "win/module.h"
#include "vqad/views/vfrm.h"

namespace vqad {

DisplayFilter::DisplayFilter(TVFrm* view) : view_(view) {
  if (!view_) return;
  range_ = view_->GetWidoczny();
  // Only a layers library the process already loaded takes part; it is never loaded here.
  if (win::HMODULE lib = win::GetModuleHandle("veduzor.dll")) {
    sito_ = reinterpret_cast<SitoFn>(win::GetProcAddress(lib, "_dllw_sito"));
    locate_ = reinterpret_cast<LocateFn>(win::GetProcAddress(lib, "_dllw_locate"));
  }
}

bool DisplayFilter::Basic(const TMBElement& el) const {
  if (el.IsDeleted()) return false;
  return !view_ || view_->IsObjectTypeShown(el.Getobiekt_typid());
}

bool DisplayFilter::ShownIgnoringRange(const TMBElement& el) const {
  if (!Basic(el)) return false;
  if (sito_ && sito_(const_cast<TMBElement*>(&el), 0, view_->Index(), 0, 0) != 0) return false;
  return true;
}

bool DisplayFilter::LocatableIgnoringRange(const TMBElement& el) const {
  if (!Basic(el)) return false;
  if (locate_ && locate_(const_cast<TMBElement*>(&el), view_->Index()) != 1) return false;
  return true;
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
