/*
 * Finds the elements near a point and keeps the chosen one for tools to read afterwards. Each
 * drawing carries its own TLocate in its host state, created on first request. A search drops the
 * previous result, gathers hits from the drawing and, if asked, its references, sorts them by
 * distance and lets the acceptor settle on one. Choose copies that hit into the fields the getters
 * read.
 */
#include "vqad/tools/locate.h"

#include <algorithm>

#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/views/display.h"
#include "vqad/views/vfrm.h"

namespace {

// Tool-side state the drawing keeps for us.
class FileToolState : public TMBFileHostState {
 public:
  TLocate locate;
};

}  // namespace

TLocate& GetLocate(TMBFile* f) {
  static TLocate orphan;  // no drawing: a scratch locate
  // The scratch locate is shared by callers without a drawing, so one sees the settings another
  // left.
  if (!f) return orphan;
  // A host state of another type gives null here and is replaced just like a missing one.
  auto* state = dynamic_cast<FileToolState*>(f->HostState());
  if (!state) {
    auto s = std::make_unique<FileToolState>();
    s->locate.file = f;
    state = s.get();
    f->SetHostState(std::move(s));
  }
  return state->locate;
}

void TLocate::restart(TVFrm* v) {
  view = v;
  resetfposy();
}

// Drops the result only; search point, filter, tolerance and acceptor stay for the next search.
void TLocate::resetfposy() {
  fpos = 0;
  hitFile = nullptr;
  segment = -1;
  attrId = 0;
  placement = -1;
  hasSnap = false;
  hits.clear();
}

void TLocate::ClearSnap() {
  snapPoint = hitPoint;
  hasSnap = false;
}

double TLocate::Tolerance(TVFrm* v) const {
  if (tolerance > 0) return tolerance;
  return v ? 5.0 * v->GetScale() : 0.05;
}

TMBElement* TLocate::GetElement() const {
  // The mask strips the reference slot, since hitFile already is the drawing that holds the
  // element.
  return (fpos && hitFile) ? hitFile->getElement(fpos & TMBFile::kPosMask) : nullptr;
}

void TLocate::Choose(const TLocateHit& h) {
  fpos = h.fpos;
  hitFile = h.file;
  segment = h.segment;
  attrId = h.attrId;
  placement = h.placement;
  hitPoint = point;
  snapPoint = DPoint3d(h.foot, point.z);
  hasSnap = true;
}

void TLocate::SetFound(const TLocateHit& hit, const DPoint3d& at) {
  point = at;
  hits.assign(1, hit);
  Choose(hit);
}

int TLocate::findElement(const DPoint3d& p, TVFrm* v) {
  point = p;
  return findElement(v);
}

int TLocate::findElement(TVFrm* v) {
  if (!v) v = view;
  resetfposy();
  TMBFile* own = file ? file : VQadGlobal().GetF();
  if (!own) return 0;
  const double tol = Tolerance(v);
  const DPoint2d p = point.xy();
  // The box only preselects. With tol 1, a nearest point offset by (0.9, 0.9) lies inside it, but
  // its distance of about 1.27 fails the check against tol.
  const MBRange box(p.x - tol, p.y - tol, p.x + tol, p.y + tol);
  vqad::DisplayFilter display(v);

  std::vector<std::pair<TMBFile*, int>> sources{{own, 0}};
  // ownDrawingOnly wins over all three switches that ask for references.
  const bool refs = !ownDrawingOnly && (optionFlag == 1 || withReferences || filter.IncludesReferences());
  if (refs)
    for (int slot : own->ReferenceSlots())
      if (TMBFile* r = own->GetReference(slot)) sources.push_back({r, slot});

  std::vector<filefposTYP> positions;
  for (auto [f, slot] : sources) {
    positions.clear();
    f->QueryReach(box, positions);
    for (filefposTYP pos : positions) {
      TMBElement* el = f->getElement(pos);
      if (!el || !filter.Accepts(*el) || !display.Locatable(*el)) continue;
      const TVQElementDistance d = ElementDistance(*el, p);
      if (d.distance > tol) continue;
      // Shifted by one so that placement 0 is told apart from none: 0 gives 1, -1 gives 0.
      const int i1 = d.placement >= 0 ? d.placement + 1 : 0;
      if (acceptor && !acceptor(el, i1, d.attrId, false)) continue;
      // The slot keeps equal positions in different drawings apart; slot 0, the searched drawing,
      // leaves the position as it is.
      const filefposTYP addressed =
          slot ? (static_cast<filefposTYP>(slot) << TMBFile::kRefShift) | (pos & TMBFile::kPosMask) : pos;
      hits.push_back({addressed, f, d.segment, d.foot, d.distance, d.attrId, d.placement});
    }
  }
  std::stable_sort(hits.begin(), hits.end(), [](const TLocateHit& a, const TLocateHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.fpos > b.fpos;
  });
  // The chosen one must pass the tool's check as well; the next nearest is tried otherwise.
  for (const TLocateHit& h : hits) {
    TMBElement* el = h.file->getElement(h.fpos & TMBFile::kPosMask);
    const int i1 = h.placement >= 0 ? h.placement + 1 : 0;
    if (acceptor && !acceptor(el, i1, h.attrId, true)) continue;
    Choose(h);
    break;
  }
  // The count can be above zero with nothing found, when the acceptor refused every hit in the
  // final check; HasElement tells the two cases apart.
  return static_cast<int>(hits.size());
}
