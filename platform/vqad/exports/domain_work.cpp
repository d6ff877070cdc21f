/*
 * Recolours, finds and lists elements of a drawing by position, taking the global drawing when
 * none is passed. Live is the shared filter: position 0, positions past the end and deleted
 * elements do not count. The two listing functions clear the caller's vector first, so it ends up
 * empty even when no drawing is found.
 */
#include "vqad/exports/vqad_domain_work.h"

#include <algorithm>
#include <memory>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/operatlink.h"

namespace {

// The drawing's palette index of black: the first (0, 0, 0), else the darkest colour.
std::uint8_t BlackIndex(const TMBFile& f) {
  // Starts at 766, one above the largest possible sum of 765, so the first entry is taken; the
  // strict comparison then keeps the lowest index among equals.
  int best = 0, darkest = 3 * 255 + 1;
  for (int i = 0; i < 256; ++i) {
    const int sum = f.red[i] + f.green[i] + f.blue[i];
    if (sum < darkest) {
      darkest = sum;
      best = i;
    }
  }
  return static_cast<std::uint8_t>(best);
}

TMBFile* DrawingOr(TMBFile* drawing) { return drawing ? drawing : VQadGlobal().GetF(); }

bool Live(const TMBFile& f, std::uint32_t pos) {
  const TMBElement* el = pos > 0 && pos < f.ElementCount() ? f.getElement(pos) : nullptr;
  return el && !el->IsDeleted();
}

}  // namespace

namespace vqad {

bool ProcessElementList(const std::vector<std::uint32_t>& positions, int mode, TMBFile* drawing) {
  TMBFile* f = DrawingOr(drawing);
  if (mode != 1 || !f) return false;
  // Checks the whole list before the first change, so one bad position leaves the drawing
  // untouched.
  if (!std::all_of(positions.begin(), positions.end(), [&](std::uint32_t p) { return Live(*f, p); })) return false;
  const std::uint8_t black = BlackIndex(*f);
  std::vector<std::pair<std::uint32_t, std::unique_ptr<TMBElement>>> done;  // position, original
  for (std::uint32_t p : positions) {
    const TMBElement* el = f->getElement(p);
    if (el->Getcolor() == black) continue;
    std::unique_ptr<TMBElement> copy(el->Clone());
    std::unique_ptr<TMBElement> original(el->Clone());
    copy->Setcolor(black);
    // With true the copy stays owned here. On a refusal the changes already made are undone from
    // the stored originals, newest first.
    if (!f->updateElement(p, copy.get(), true)) {
      for (auto it = done.rbegin(); it != done.rend(); ++it) f->updateElement(it->first, it->second.get(), true);
      return false;
    }
    done.emplace_back(p, std::move(original));
  }
  return true;
}

// Searches the index record by record; id is written only on a match.
bool DocumentIdOf(const OperatLink& link, std::uint32_t& id) {
  for (std::uint32_t i : GetTMBDokIndeks().Ids()) {
    OperatLink rec;
    if (GetTMBDokIndeks().GetDok(i, &rec, 75) && rec == link) {
      id = i;
      return true;
    }
  }
  return false;
}

int ChooseOperatDocuments(std::vector<std::uint32_t>& positions, const OperatLink& doc, TMBFile* drawing) {
  positions.clear();
  const TMBFile* f = DrawingOr(drawing);
  std::uint32_t id = 0;
  if (!f || !DocumentIdOf(doc, id)) return 0;
  for (filefposTYP p = 1; p < f->ElementCount(); ++p)
    if (Live(*f, p) && f->getElement(p)->dokId == id) positions.push_back(p);
  return static_cast<int>(positions.size());
}

std::vector<SideSymbolCall>& SideSymbolCalls() {
  static std::vector<SideSymbolCall> calls;
  return calls;
}

int UstawSymbolePoboczne(const bool flags[7], double tolerance) {
  SideSymbolCall call;
  // Only records the call; null flags leave the defaults of SideSymbolCall in place.
  if (flags) std::copy(flags, flags + 7, call.flags);
  call.tolerance = tolerance;
  SideSymbolCalls().push_back(call);
  return 0;
}

}  // namespace vqad

int VqFillAllElements4File(std::vector<std::uint32_t>& out, TMBFile* drawing) {
  out.clear();
  const TMBFile* f = DrawingOr(drawing);
  if (!f) return 0;
  for (filefposTYP p = 1; p < f->ElementCount(); ++p)
    if (Live(*f, p)) out.push_back(p);
  return static_cast<int>(out.size());
}
