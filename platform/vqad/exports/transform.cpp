// Element transformations by a coordinate callback.
#include <cmath>
#include <memory>

#include "vqad/exports/vqad_transform.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// The affine map a callback describes; false when it is not finite or not invertible.
bool AffineOf(TVQadModyfWsp fn, const void* data, TMBTransform& t) {
  // Three probes fix the map: the origin gives the shift, the two unit points the columns. For x'
  // = 2x + 5, y' = 2y + 1 they return (5, 1), (7, 1) and (5, 3), so a = 2, b = 0, c = 5, d = 0, e
  // = 2, f = 1. A callback that is not affine is reduced to the affine map through these three
  // points.
  if (!fn) return false;
  DPoint3d o(0, 0), x(1, 0), y(0, 1);
  fn(o, data);
  fn(x, data);
  fn(y, data);
  t.a = x.x - o.x;
  t.b = y.x - o.x;
  t.c = o.x;
  t.d = x.y - o.y;
  t.e = y.y - o.y;
  t.f = o.y;
  for (double v : {t.a, t.b, t.c, t.d, t.e, t.f})
    if (!std::isfinite(v)) return false;
  // A zero determinant would flatten elements onto a line or a point, which cannot be undone.
  return t.a * t.e - t.b * t.d != 0.0;
}

}  // namespace

void modyfWspByTransform(DPoint3d& p, const void* data) {
  if (!data) return;
  // data must point to six doubles, the rows for x and then y, each ending in its shift.
  const double* m = static_cast<const double*>(data);
  // Both results are computed before p is written, since y needs the old p.x; z stays unchanged.
  const double x = m[0] * p.x + m[1] * p.y + m[2];
  const double y = m[3] * p.x + m[4] * p.y + m[5];
  p.x = x;
  p.y = y;
}

bool VQadTransformujObiekt(TMBElement* el, TVQadModyfWsp fn, const void* data, int, int) {
  TMBTransform t;
  if (!el || !AffineOf(fn, data, t)) return false;
  el->Transform(t);
  el->Refresh();
  return true;
}

int VQadTransformujObiektyByFPos(const std::vector<filefposTYP>& positions, TVQadModyfWsp fn, const void* data,
                                 int mode, TVFrm* view, bool final, int) {
  TMBFile* f = VQadGlobal().GetF();
  TMBTransform t;
  if (!f || positions.empty() || !AffineOf(fn, data, t)) return 0;
  // All copies are transformed before anything is written, so a missing or deleted element ends
  // the call with the drawing untouched.
  std::vector<std::unique_ptr<TMBElement>> copies;
  for (filefposTYP pos : positions) {
    const TMBElement* el = f->getElement(pos);
    if (!el || el->IsDeleted()) return 0;
    copies.emplace_back(el->Clone());
    copies.back()->Transform(t);
    copies.back()->Refresh();
  }
  // A preview draws the copies and leaves the drawing as it is. Without a view it draws nothing
  // but still returns the count.
  if (!final) {
    if (view)
      for (const auto& c : copies) c->Draw2Buff(view, mode);
    return static_cast<int>(copies.size());
  }
  std::vector<std::unique_ptr<TMBElement>> originals;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    originals.emplace_back(f->getElement(positions[i])->Clone());
    if (f->updateElement(positions[i], copies[i].get(), true, nullptr) == 0) {
      // Put back what this run wrote, so the caller's step holds all or nothing.
      originals.pop_back();
      // Restores backwards because a position may be listed twice. For positions 5, 5, 8 with a
      // failure at 8, the second saved 5 is already transformed, and only restoring the first one
      // last brings back the true original.
      for (std::size_t k = originals.size(); k-- > 0;) f->updateElement(positions[k], originals[k].get(), true, nullptr);
      return 0;
    }
  }
  return static_cast<int>(positions.size());
}

// The entries hold pointers into the element's own placements, so they are valid only while those
// placements exist. The differences are the placement minus the reference: (7, 3) against (5, 4)
// gives 2 and -1.
void FillTDPoint2dDiffV(TMBElement* el, TDPoint2dDiffV& out, const DPoint2d& reference) {
  out.clear();
  if (!el || !el->Getmzatryb()) return;
  for (const auto& v : el->Getmzatryb()->Values()) {
    if (!v->Placements()) continue;
    for (const auto& pl : *v->Placements())
      out.push_back({&pl->point, pl->point.x - reference.x, pl->point.y - reference.y});
  }
}
