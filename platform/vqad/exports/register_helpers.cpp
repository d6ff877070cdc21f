/*
 * Looks after marks and TMBLacznyPunktElement items of a drawing and makes new cells and points
 * out of existing elements. The drawing is resolved through FileOr, and the walks run from
 * position 1 to below ElementCount(). Deleting relies on the listing function, while numbering
 * does its own walk because it has to see more elements. The elements made are allocated with new,
 * belong to no file and pass to the caller.
 */
#include "vqad/exports/vqad_register_helpers.h"

#include <algorithm>

#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"

namespace {

// The assignment must come first, because it would overwrite what follows: the file, position and
// component flag taken over from src are reset and the kind is set anew. Refresh comes last to
// work from the final state.
template <class T>
T* MadeFrom(const TMBElement& src, T* el, std::uint8_t kind) {
  el->AssignMBEl(src);
  el->SetFile(nullptr);
  el->fpos = 0;
  el->Settype(kind);
  el->SetComplexComponent(false);
  el->Setorigin(src.Origin());
  el->Refresh();
  return el;
}

}  // namespace

bool UstawPadded2(TMBFile* drawing) {
  TMBFile* f = VQadGlobal().FileOr(drawing);
  if (!f) return false;
  for (filefposTYP p = 1; p < f->ElementCount(); ++p)
    if (TMBElement* el = f->getElement(p)) el->SetScratchMark(0);
  return true;
}

bool DajListeLacznychPunktow(std::vector<TMBLacznyPunktElement*>& out, TMBFile* drawing) {
  out.clear();
  TMBFile* f = VQadGlobal().FileOr(drawing);
  if (!f) return false;
  for (filefposTYP p = 1; p < f->ElementCount(); ++p) {
    TMBElement* el = f->getElement(p);
    if (el && !el->IsDeleted() && el->Gettype() == MBK_LACZNYPUNKT)
      if (auto* t = dynamic_cast<TMBLacznyPunktElement*>(el)) out.push_back(t);
  }
  return !out.empty();
}

int KasujLacznePunkty(TMBFile* drawing) {
  TMBFile* f = VQadGlobal().FileOr(drawing);
  std::vector<TMBLacznyPunktElement*> ties;
  if (!DajListeLacznychPunktow(ties, f)) return 0;
  int n = 0;
  // The list is complete before the first deletion, so the walk over positions never runs while
  // elements are being deleted.
  for (auto* t : ties)
    if (f->delElement(t->GetFpos()) != 0) ++n;
  return n;
}

int NowyIdLacznegoPunktu(TMBFile* drawing) {
  TMBFile* f = VQadGlobal().FileOr(drawing);
  if (!f) return 0;
  std::uint32_t best = 0;
  // Deleted elements are not skipped, so their numbers are not given out again. Both id fields
  // count: an id of 4 and an obiekt_id of 9 give 10, and a drawing with none gives 1.
  for (filefposTYP p = 1; p < f->ElementCount(); ++p)
    if (const auto* t = dynamic_cast<const TMBLacznyPunktElement*>(f->getElement(p)))
      best = std::max({best, t->id, t->obiekt_id.id});
  return static_cast<int>(best + 1);
}

TMBCellElement* NewCellFromElement(const TMBElement& src, std::uint8_t kind) {
  // Checked before the allocation, so a refused kind leaves nothing to free.
  if (kind != MBK_CELL && kind != MBK_SYMBOL) return nullptr;
  return MadeFrom(src, new TMBCellElement(kind), kind);
}

TMBPunktElement* NewPointFromElement(const TMBElement& src) {
  return MadeFrom(src, new TMBPunktElement(), MBK_PUNKT);
}
