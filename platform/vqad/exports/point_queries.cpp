// Queries at a point and label clean-ups.
#include <algorithm>
#include <cmath>

#include "vqad/exports/line_work.h"
#include "vqad/exports/vqad_point_queries.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Live elements whose range may hold p (the equality's tolerance around it), ascending.
std::vector<filefposTYP> Near(const TMBFile& f, const DPoint2d& p) {
  // The search box reaches the tolerance out on each side, so an element lying just beside p but
  // equal to it within the tolerance is still found. With a tolerance of 0.01 and p = (5, 5) it
  // spans 4.99 to 5.01.
  const double e = dpmGetEPSIL();
  std::vector<filefposTYP> out;
  f.QueryRange(MBRange(p.x - e, p.y - e, p.x + e, p.y + e), out);
  std::sort(out.begin(), out.end());
  return out;
}

// The list ends with a 0 entry. A null list or one starting with 0 sets no restriction, so every
// type passes.
bool Listed(const std::uint16_t* types, std::uint16_t t) {
  if (!types || !*types) return true;
  for (; *types; ++types)
    if (*types == t) return true;
  return false;
}

// Distance of p from the element's line work, or from its origin when it has none.
double Reach(const TMBElement& el, const DPoint2d& p) {
  std::vector<DPoint2dVector> parts;
  if (!vqad::LineWork(el, parts)) return std::hypot(el.Origin().x - p.x, el.Origin().y - p.y);
  double best = 3.4028235e38;
  for (const auto& part : parts) {
    TMBLineElement l(MBK_LINESTRING);
    l.Points() = part;
    best = std::min(best, l.odlOdeMnieMin(p));
  }
  return best;
}

}  // namespace

// Returns the number found; out may be null when just the count is wanted, and is emptied even if
// there is no drawing.
int ZnajdzPunktyWPunkcie(std::vector<TMBElement*>* out, const DPoint2d& p, bool pointsOnly, TMBFile* drawing, bool,
                         TVQLokalnyScanner** scanner) {
  if (out) out->clear();
  TMBFile* f = VQadGlobal().FileOr(drawing);
  if (!f) return 0;
  // A caller passing an empty holder gets a new scanner in it. It is not deleted here, so it stays
  // with the caller, who can pass it again.
  if (scanner && !*scanner) *scanner = new TVQLokalnyScanner();
  const TVQLokalnyScanner* filter = scanner ? *scanner : nullptr;
  int n = 0;
  for (filefposTYP pos : Near(*f, p)) {
    TMBElement* el = f->getElement(pos);
    const int k = el->Gettype();
    // Points always qualify; cells and symbols do so only when pointsOnly is false.
    if (k != MBK_PUNKT && (pointsOnly || (k != MBK_CELL && k != MBK_SYMBOL))) continue;
    // The range query only shows that an element's box is near p, and a large cell may cover p
    // with its origin far off. The origin itself must match.
    if ((filter && !filter->Accepts(*el)) || !dpmRowneExEPSILGet(el->Origin(), p)) continue;
    ++n;
    if (out) out->push_back(el);
  }
  return n;
}

int ZnajdzLinieWPunkcie(const std::uint16_t* types, const DPoint2d& p, TMBFile* drawing, std::vector<TMBElement*>* out) {
  if (out) out->clear();
  TMBFile* f = VQadGlobal().FileOr(drawing);
  if (!f) return 0;
  int n = 0;
  for (filefposTYP pos : Near(*f, p)) {
    TMBElement* el = f->getElement(pos);
    if (!vqad::IsLineWorkKind(el->Gettype()) || !Listed(types, el->Getobiekt_typid())) continue;
    std::vector<DPoint2dVector> parts;
    if (!vqad::LineWork(*el, parts)) continue;
    const bool through = std::any_of(parts.begin(), parts.end(), [&](const DPoint2dVector& part) {
      TMBLineElement l(MBK_LINESTRING);
      l.Points() = part;
      DPoint2d foot;
      // The foot is the place on the part nearest to p. If it equals p within the tolerance the
      // line passes through p, even between two vertices.
      l.odlOdeMnieMin(p, &foot);
      return dpmRowneExEPSILGet(foot, p);
    });
    if (!through) continue;
    ++n;
    if (out) out->push_back(el);
  }
  return n;
}

TMBElement* ZnajdzShapeWPunkcie(std::uint16_t type, const DPoint2d& p, TMBFile* drawing) {
  TMBFile* f = VQadGlobal().FileOr(drawing);
  if (!f) return nullptr;
  std::vector<filefposTYP> cand;
  // Here the range is p itself without the tolerance, since the point has to lie inside the shape.
  f->QueryRange(MBRange(p), cand);
  std::sort(cand.begin(), cand.end());
  TMBElement* best = nullptr;
  double bestArea = 0;
  for (filefposTYP pos : cand) {
    TMBElement* el = f->getElement(pos);
    std::vector<DPoint2dVector> parts;
    // Only a single closed part is taken as a ring; an element whose line work falls into several
    // parts is passed over.
    if (el->Getobiekt_typid() != type || !el->IsClosed() || !vqad::LineWork(*el, parts) || parts.size() != 1) continue;
    TMBLineElement ring(MBK_SHAPE);
    ring.Points() = parts.front();
    if (!ring.IsInside(p)) continue;
    const double a = dpmArea(parts.front(), 0);
    // Of nested shapes the one with the smallest area wins: areas 40 and 12 around p give the
    // second. On equal areas the lower position stays, as the candidates are sorted.
    if (!best || a < bestArea) {
      best = el;
      bestArea = a;
    }
  }
  return best;
}

int CzyscVeduzor(const std::uint16_t* types, TMBFile* drawing) {
  TMBFile* f = VQadGlobal().FileOr(drawing);
  // A null list deletes nothing here, unlike the type list of ZnajdzLinieWPunkcie, where null
  // means all types.
  if (!f || !types) return 0;
  int n = 0;
  for (; *types; ++types)
    for (filefposTYP pos : f->ObiektTypIdIndex().Positions(*types)) {
      const TMBElement* el = f->getElement(pos);
      // Elements already deleted are skipped and a failed deletion is not counted, so n is the
      // number actually removed.
      if (el && !el->IsDeleted() && f->delElement(pos) != 0) ++n;
    }
  return n;
}

int UsunEtykietyPoza(TMBElement* el) {
  if (!el || !el->Getmzatryb()) return 0;
  const TMBFile* f = VQadGlobal().GetF();
  // The limit is twice the active text height but at least 1.0: height 0.3 gives 1.0 and height 2
  // gives 4.0. A label exactly at the limit stays.
  const double limit = std::max(2.0 * (f ? f->Active().textHeight : 1.0), 1.0);
  int n = 0;
  for (const auto& v : el->Getmzatryb()->Values()) {
    if (!v->Placements()) continue;
    // The far placements are gathered first and removed afterwards, because removing them during
    // the walk would change the list being walked.
    std::vector<const TVQAtrybXYElement*> far;
    for (const auto& pl : *v->Placements())
      if (Reach(*el, pl->point) > limit) far.push_back(pl.get());
    for (const auto* pl : far) v->RemovePlacement(pl);
    n += static_cast<int>(far.size());
  }
  return n;
}

int UzgodnijEtykiety(TMBElement* merged, const TMBElement* other) {
  if (!merged || !other || merged == other || !merged->Getmzatryb() || !other->Getmzatryb()) return 0;
  int n = 0;
  for (const auto& ov : other->Getmzatryb()->Values()) {
    TVQAtrybValue* mv = merged->Getmzatryb()->get(ov->id);
    // Only attributes that merged already has receive placements; an attribute found just in other
    // is not brought over.
    if (!mv || !ov->Placements()) continue;
    for (const auto& pl : *ov->Placements()) {
      bool there = false;
      // The list is read again for each placement of other, so the comparison runs against its
      // current contents and not a copy taken at the start.
      if (mv->Placements())
        for (const auto& q : *mv->Placements()) there = there || dpmRowneExEPSILGet(q->point, pl->point);
      if (there) continue;
      TVQAtrybXYList one;
      // A copy of the placement is handed over, so other keeps its own and the two elements share
      // none.
      one.push_back(std::make_unique<TVQAtrybXYElement>(*pl));
      mv->CopyPlacements(&one, true);
      ++n;
    }
  }
  return n;
}
