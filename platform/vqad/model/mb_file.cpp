/*
 * Keeps a drawing's elements in a slot table indexed by position, together with a spatial index, a
 * deleted set, group lists and an undo journal. Store, Unstore and Reflag keep these in step with
 * the slots. The upper bits of a position name an attached reference drawing, and lookups,
 * updates, deletions and selection follow them there. Changes gather as open journal entries until
 * MarkUndo closes them into a step, which Undo reverts backwards. During a bulk load elements are
 * not indexed, so spatial queries need EndBulkLoad first.
 */
#include "vqad/model/mb_file.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

#include "vqad/model/drawing_numbers.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/sort_positions.h"
#include "vqad/vqmodel/vqatryb.h"

// ---- drawing

namespace {
std::atomic<std::uint64_t> g_serials{0};
}  // namespace

TMBFile::TMBFile(std::uint8_t kind)
    : number_(vqad::TakeDrawingNumber(this)), serial_(++g_serials), kind_(kind) {
  // Slot 0 stays empty: position 0 means none, so the first element added gets position 1.
  slots_.resize(1);
  SetDefaultPalette();
}

TMBFile::~TMBFile() {
  // Elements kept by the journal or by callers must not point back here.
  for (auto& s : slots_)
    if (s) s->SetFile(nullptr);
  vqad::ReleaseDrawingNumber(number_);
}

// Null comes back for position 0, an unattached reference slot, a position past the end and an
// emptied slot. Deleted elements are still returned, so callers test IsDeleted themselves.
TMBElement* TMBFile::getElement(filefposTYP pos) const {
  if (pos == 0) return nullptr;
  if (const filefposTYP slot = pos >> kRefShift) {
    TMBFile* r = GetReference(static_cast<int>(slot));
    return r ? r->getElement(pos & kPosMask) : nullptr;
  }
  return pos < slots_.size() ? slots_[pos].get() : nullptr;
}

bool TMBFile::validFileFpos(filefposTYP pos, bool withDeleted, bool ref) const {
  if (!ref && (pos >> kRefShift)) return false;
  const TMBElement* e = getElement(pos);
  return e && (withDeleted || !e->IsDeleted());
}

// Uses up one pending refusal: with refuseWrites_ at 2 the next two writes fail and the third goes
// through. Callers ask before they take ownership or change an element, so a refused write leaves
// both sides as they were.
bool TMBFile::Refused() {
  if (refuseWrites_ <= 0) return false;
  --refuseWrites_;
  Fail("write refused");
  return true;
}

int TMBFile::Fail(const std::string& text) {
  lastError_ = text;
  return 0;
}

// A clone keeps its source position, so the slot must hold this very object. This keeps one
// element from being owned by two slots.
bool TMBFile::StoredAnywhere(const TMBElement* el) const {
  return el->GetFile() && el->fpos && el->GetFile()->getElement(el->fpos) == el;
}


void TMBFile::GroupAdd(std::uint32_t group, filefposTYP pos) {
  if (!group) return;
  GroupList& g = groups_[group];
  g.entries.push_back(pos);
  ++g.count;
}

// Lowers the count but leaves a stale entry behind, which GroupMembers filters out. The caller
// must already have changed the element's mbgrupa or emptied its slot, because the compaction
// below keeps whatever still matches the group.
void TMBFile::GroupRemove(std::uint32_t group, filefposTYP) {
  if (!group) return;
  auto it = groups_.find(group);
  if (it == groups_.end()) return;
  GroupList& g = it->second;
  if (g.count <= 1) {
    groups_.erase(it);
    return;
  }
  --g.count;
  // With 10 members left, a list of 36 entries is left alone and one of 37 is rebuilt.
  if (g.entries.size() <= 2 * g.count + 16) return;
  g.entries = GroupMembers(group);
}

std::vector<filefposTYP> TMBFile::GroupMembers(std::uint32_t group) const {
  std::vector<filefposTYP> out;
  if (group == 0) return out;
  auto it = groups_.find(group);
  if (it == groups_.end()) return out;
  for (filefposTYP p : it->second.entries)
    if (p < slots_.size() && slots_[p] && slots_[p]->mbgrupa == group) out.push_back(p);
  vqad::SortPositions(out, 0);
  // An element that left the group and came back can be listed twice.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Builds the index entry from the element's range, widened by attribute placements outside it. For
// a range of 0..10 in x and y and a placement at (15, 5), the box becomes 0..15 by 0..10 and exact
// turns false, which marks an entry whose box says more than the element's own range.
vqad::ElementIndex::Item TMBFile::IndexItem(filefposTYP pos, const TMBElement& el) {
  const MBRange range = el.GetRange();
  vqad::ElementIndex::Item item{pos, range, true, IndexTag(el)};
  if (const TVQAtryb* at = el.Getmzatryb())
    for (const auto& v : at->Values())
      for (unsigned i = 0; i < v->PlacementCount(); ++i) {
        const DPoint2d& p = v->GetPlacement(i)->point;
        if (!range.cmpPktIn(p)) {
          item.box.RangeUnion(p);
          item.exact = false;
        }
      }
  return item;
}

// Takes ownership of the element. A former element of the slot must already be out of slots_,
// live_ and the group lists; only its index entry may remain, and indexed then says where to find
// it.
void TMBFile::Store(filefposTYP pos, std::unique_ptr<TMBElement> el, const MBRange* indexed) {
  el->fpos = pos;
  el->SetFile(this);
  if (pos >= slots_.size()) slots_.resize(pos + 1);
  // An entry the slot may still have (a replacing write; indexed is the range it was made from)
  // is moved or dropped here.
  if (el->IsDeleted()) {
    Unindex(pos, indexed);
    deleted_.insert(pos);
  } else {
    if (!bulkLoad_) {
      const auto item = IndexItem(pos, *el);
      if (indexed) index_.Move(pos, *indexed, item.box, item.exact, item.tag);
      else index_.Put(pos, item.box, item.exact, item.tag);
    } else {
      Unindex(pos, indexed);
    }
    ++live_;
  }
  GroupAdd(el->mbgrupa, pos);
  slots_[pos] = std::move(el);
}

void TMBFile::Unindex(filefposTYP pos, const MBRange* indexed) {
  // Without the range the entry was made from, the index searches for it.
  if (index_.Contains(pos)) index_.Remove(pos, indexed ? *indexed : MBRange());
}

void TMBFile::RangeChanged(const MBElementStru* el, filefposTYP pos, const MBRange& before) {
  // Only x and y reach the index; a write back (updateElement) follows kind and descriptions.
  const MBRange now = el->GetRange();
  if (now.xlow == before.xlow && now.ylow == before.ylow && now.xhigh == before.xhigh && now.yhigh == before.yhigh)
    return;
  // An element carries its drawing and position before Store puts it in the slot, so the slot must
  // hold this object before its entry is moved. Deleted elements have no entry.
  if (pos >= slots_.size() || static_cast<const MBElementStru*>(slots_[pos].get()) != el || !index_.Contains(pos))
    return;
  const auto item = IndexItem(pos, *slots_[pos]);
  index_.Move(pos, before, item.box, item.exact, item.tag);
}

// Hands the element to the caller, or null when the slot is already empty. The slot itself stays,
// so later positions do not shift.
std::unique_ptr<TMBElement> TMBFile::Unstore(filefposTYP pos) {
  std::unique_ptr<TMBElement> el = std::move(slots_[pos]);
  if (!el) return el;
  if (index_.Contains(pos)) {
    index_.Remove(pos, el->GetRange());
    --live_;
  }
  deleted_.erase(pos);
  GroupRemove(el->mbgrupa, pos);
  el->SetFile(nullptr);
  return el;
}

// Runs after hdr6 has changed. The presence of an index entry tells the former state, so nothing
// happens when flag and index already agree.
void TMBFile::Reflag(filefposTYP pos) {
  const TMBElement* el = slots_[pos].get();
  if (!el) return;
  if (el->IsDeleted() && index_.Contains(pos)) {
    index_.Remove(pos, el->GetRange());
    --live_;
    deleted_.insert(pos);
  } else if (!el->IsDeleted() && !index_.Contains(pos)) {
    const auto item = IndexItem(pos, *el);
    index_.Put(pos, item.box, item.exact, item.tag);
    ++live_;
    deleted_.erase(pos);
  }
}

// The change count rises even with journaling off, but selection does not count as a change.
void TMBFile::Journal(UndoEntry e) {
  if (e.op != UndoEntry::Selection) ++changes_;
  if (journaling_) open_.push_back(std::move(e));
}

void TMBFile::Redraw(const TMBElement* el, TVFrm* view, int mode) const {
  if (el) el->Draw2Buff(view, mode);
}

void TMBFile::GiveActiveType(TMBElement* el) const {
  if (el->obiekt_typid == 0 && active_.objectType != 0) {
    el->obiekt_typid = active_.objectType;
    el->crc = el->ComputeCrc();
  }
}

// Returns the new position, or 0 on failure. With copy false the drawing owns el only on success:
// the failing exits come before the unique_ptr takes it, so the caller keeps it then. The
// transformation precedes Refresh so that range and crc describe the element as stored.
filefposTYP TMBFile::addElement(TMBElement* el, const TMBTransform* tr, bool copy) {
  if (!el) return Fail("null element");
  if (!copy && StoredAnywhere(el)) return Fail("element is stored in a drawing");
  // The new position equals slots_.size() and must fit in kPosMask, because the bits above name a
  // reference slot.
  if (slots_.size() > kPosMask) return Fail("drawing full");
  if (Refused()) return 0;
  std::unique_ptr<TMBElement> e(copy ? el->Clone() : el);
  if (tr) e->Transform(*tr);
  e->Refresh();
  const filefposTYP pos = static_cast<filefposTYP>(slots_.size());
  Store(pos, std::move(e));
  Journal({UndoEntry::Added, pos, nullptr, 0, 0, 0});
  lastError_.clear();
  return pos;
}

filefposTYP TMBFile::addNarzedzieElement(TMBElement* el, bool copy, TVFrm* view) {
  const filefposTYP pos = addElement(el, nullptr, copy);
  if (!pos) return 0;
  TMBElement* stored = slots_[pos].get();
  GiveActiveType(stored);
  Redraw(stored, view, 0);
  return pos;
}

// Replaces the element, or refreshes it when el is the stored object itself. For a reference
// position the replacement lands in that drawing's own journal, where MarkUndo collects it.
int TMBFile::updateElement(filefposTYP pos, TMBElement* el, bool copy, TVFrm* view) {
  if (!el) return Fail("null element");
  if (const filefposTYP slot = pos >> kRefShift) {
    TMBFile* r = GetReference(static_cast<int>(slot));
    return r ? r->updateElement(pos & kPosMask, el, copy, view) : Fail("no reference drawing in that slot");
  }
  TMBElement* old = getElement(pos);
  if (!old) return Fail("no element at position " + std::to_string(pos));
  if (old->IsDeleted()) return Fail("element at position " + std::to_string(pos) + " is deleted");
  if (el == old) {
    // The stored element itself, changed in place: bring its derived values and the index up to date.
    if (Refused()) return 0;
    el->Refresh();  // a changed range moves the entry (RangeChanged)
    if (index_.Contains(pos)) {
      const auto item = IndexItem(pos, *el);
      // RangeChanged acts only when x or y changed, so a new tag or moved attribute placements
      // reach the index here.
      index_.Move(pos, el->GetRange(), item.box, item.exact, item.tag);
    }
    Redraw(el, view, 0);
    lastError_.clear();
    return 1;
  }
  if (!copy && StoredAnywhere(el)) return Fail("element is stored in a drawing");
  if (Refused()) return 0;
  std::unique_ptr<TMBElement> e(copy ? el->Clone() : el);
  e->Refresh();
  // Taken out as Unstore does, but its index entry stays for Store to move: a write that keeps
  // box and kind (a symbology change) leaves the tree alone.
  std::unique_ptr<TMBElement> previous = std::move(slots_[pos]);
  if (index_.Contains(pos)) --live_;
  deleted_.erase(pos);
  GroupRemove(previous->mbgrupa, pos);
  previous->SetFile(nullptr);
  Redraw(previous.get(), view, 1);
  // The entry left in the index was made from the old element's range, so Store needs that range
  // to find it.
  const MBRange indexed = previous->GetRange();
  Store(pos, std::move(e), &indexed);
  Redraw(slots_[pos].get(), view, 0);
  if (journaling_) Journal({UndoEntry::Replaced, pos, std::move(previous), 0, 0, 0});
  lastError_.clear();
  return 1;
}

// The active type comes from this drawing even when the position leads into a reference drawing.
int TMBFile::updateNarzedzieElement(filefposTYP pos, TMBElement* el, bool copy, TVFrm* view) {
  if (!updateElement(pos, el, copy, view)) return 0;
  if (TMBElement* stored = getElement(pos)) GiveActiveType(stored);
  return 1;
}

// Only flags the element and keeps it in its slot, so positions stay valid and undo just restores
// the flags byte.
int TMBFile::delElement(filefposTYP pos, bool redraw, TVFrm* view) {
  if (const filefposTYP slot = pos >> kRefShift) {
    TMBFile* r = GetReference(static_cast<int>(slot));
    return r ? r->delElement(pos & kPosMask, redraw, view) : Fail("no reference drawing in that slot");
  }
  TMBElement* el = getElement(pos);
  if (!el) return Fail("no element at position " + std::to_string(pos));
  if (el->IsDeleted()) return Fail("element at position " + std::to_string(pos) + " is already deleted");
  if (Refused()) return 0;
  // Runs after the checks, so it sees only deletions that go ahead. el is fetched before the hook
  // and used after it, so a hook has to leave this position's element in place.
  if (DeleteHookBefore) DeleteHookBefore(*this, pos);
  Journal({UndoEntry::Flags, pos, nullptr, el->hdr6, 0, 0});
  el->hdr6 |= mbhdr::FL_DELETED;
  Reflag(pos);
  if (redraw || view) Redraw(el, view, 1);
  if (DeleteHookAfter) DeleteHookAfter(*this, pos);
  lastError_.clear();
  return 1;
}

int TMBFile::delElement(TMBElement* el, bool redraw, TVFrm* view) {
  if (!el) return Fail("null element");
  if (el->GetFile() != this || getElement(el->fpos) != el) return Fail("element is not stored in this drawing");
  return delElement(el->fpos, redraw, view);
}

int TMBFile::UpdateIdentity(filefposTYP pos, const TMBElementObiektu_id& id) {
  TMBElement* el = (pos >> kRefShift) ? nullptr : getElement(pos);
  if (!el) return Fail("no element at position " + std::to_string(pos));
  if (el->IsDeleted()) return Fail("element at position " + std::to_string(pos) + " is deleted");
  if (Refused()) return 0;
  Journal({UndoEntry::Identity, pos, nullptr, el->obiekt_id.id, el->obiekt_id.id2, el->obiekt_id.kind});
  el->obiekt_id = id;
  lastError_.clear();
  return 1;
}

std::size_t TMBFile::UpdateIdentity() { return PackIndex(true); }

std::size_t TMBFile::EndBulkLoad() { return PackIndex(false); }

// Rebuilds the index from the elements that are not deleted and returns their number. With
// refresh, each range is recomputed before its entry is made.
std::size_t TMBFile::PackIndex(bool refresh) {
  bulkLoad_ = false;
  std::vector<vqad::ElementIndex::Item> live;
  live.reserve(live_);
  for (filefposTYP pos = 1; pos < slots_.size(); ++pos) {
    TMBElement* el = slots_[pos].get();
    if (!el) continue;
    if (refresh) el->Refresh();
    if (!el->IsDeleted()) live.push_back(IndexItem(pos, *el));
  }
  index_.Rebuild(live);
  return live.size();
}

// ---- undo

void TMBFile::MarkUndo(const std::string& caption) {
  // Open entries of attached drawings join the same step, so one Undo takes back an edit that
  // touched several drawings.
  std::vector<std::pair<TMBFile*, std::vector<UndoEntry>>> refEntries;
  for (const auto& [slot, f] : refs_)
    if (!f->open_.empty()) {
      refEntries.emplace_back(f, std::move(f->open_));
      // A moved-from vector is only promised to be valid, and a drawing attached under two slots
      // must give its entries once.
      f->open_.clear();
    }
  if (open_.empty() && refEntries.empty()) return;
  steps_.push_back({caption, std::move(open_), std::move(refEntries)});
  open_.clear();
  if (steps_.size() > undoLimit_) steps_.erase(steps_.begin(), steps_.begin() + (steps_.size() - undoLimit_));
}

bool TMBFile::ChangesDrawing(const std::vector<UndoEntry>& entries) {
  return std::any_of(entries.begin(), entries.end(), [](const UndoEntry& e) { return e.op != UndoEntry::Selection; });
}

// Reverts the entries gathered since the last MarkUndo if there are some, otherwise the newest
// step. An undo raises changes_ rather than lowering it, unless it takes back only selection.
bool TMBFile::Undo() {
  if (!open_.empty() ? ChangesDrawing(open_)
                     : !steps_.empty() && (ChangesDrawing(steps_.back().entries) || !steps_.back().refEntries.empty()))
    ++changes_;
  if (!open_.empty()) {
    Revert(open_);
    open_.clear();
    return true;
  }
  if (steps_.empty()) return false;
  UndoStep& step = steps_.back();
  Revert(step.entries);
  // The saved pointer is used only when it matches an attached drawing, so one detached since then
  // is skipped. The break keeps a drawing attached under two slots from being reverted twice.
  for (auto it = step.refEntries.rbegin(); it != step.refEntries.rend(); ++it)
    for (const auto& [slot, f] : refs_)
      if (f == it->first) {
        if (ChangesDrawing(it->second)) ++f->changes_;
        f->Revert(it->second);
        break;
      }
  steps_.pop_back();
  return true;
}

const std::string& TMBFile::LastUndoCaption() const {
  static const std::string none;
  return steps_.empty() ? none : steps_.back().caption;
}

void TMBFile::ClearUndo() {
  open_.clear();
  steps_.clear();
}

// Goes from the last entry to the first, since each describes the state just before its own
// change. Replaced entries give up their old element, so a list can be reverted only once.
void TMBFile::Revert(std::vector<UndoEntry>& entries) {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    UndoEntry& e = *it;
    switch (e.op) {
      case UndoEntry::Added:
        // Empty slots at the end are then cut off, so the next addition gets the same position
        // again; slot 0 is kept.
        Unstore(e.pos);
        while (slots_.size() > 1 && !slots_.back()) slots_.pop_back();
        break;
      case UndoEntry::Replaced:
        // Unstore drops the index entry too, so Store can enter the old element without a former
        // range.
        Unstore(e.pos);
        Store(e.pos, std::move(e.old));
        break;
      case UndoEntry::Flags:
        if (slots_[e.pos]) {
          slots_[e.pos]->hdr6 = static_cast<std::uint8_t>(e.a);
          Reflag(e.pos);
        }
        break;
      case UndoEntry::Group:
        if (TMBElement* el = slots_[e.pos].get()) {
          const std::uint32_t now = el->mbgrupa;
          el->mbgrupa = e.a;
          el->mbgrupa_prior = static_cast<std::uint8_t>(e.b);
          GroupRemove(now, e.pos);
          GroupAdd(el->mbgrupa, e.pos);
        }
        break;
      case UndoEntry::Identity:
        if (TMBElement* el = slots_[e.pos].get()) el->obiekt_id = {e.a, e.b, e.c};
        break;
      case UndoEntry::Selection:
        // Uses getElement because setSelect journals selections in reference drawings here, with
        // the slot bits in the position.
        if (TMBElement* el = getElement(e.pos)) el->hdr3 = static_cast<std::uint8_t>(e.a);
        break;
    }
  }
}

// ---- selection

bool TMBFile::getSelect(std::vector<filefposTYP>& list, int, bool main, bool ref) const {
  // Reference positions carry their slot in the upper bits: position 7 in slot 3 is listed as (3
  // << kRefShift) | 7, the form setSelect takes when ref is set.
  list.clear();
  if (main)
    for (filefposTYP p = 1; p < slots_.size(); ++p)
      if (const TMBElement* e = slots_[p].get(); e && !e->IsDeleted() && e->IsSelected()) list.push_back(p);
  if (ref)
    for (const auto& [slot, f] : refs_)
      for (filefposTYP p = 1; p < f->slots_.size(); ++p)
        if (const TMBElement* e = f->slots_[p].get(); e && !e->IsDeleted() && e->IsSelected())
          list.push_back((static_cast<filefposTYP>(slot) << kRefShift) | p);
  return !list.empty();
}

// Type 1 selects, 0 deselects and other values toggle. Position 0 is accepted only with type 0 and
// clears the whole selection, reference drawings included when ref is set.
int TMBFile::setSelect(int type, filefposTYP pos, bool ref, TVFrm* view) {
  if (pos == 0) {
    if (type != 0) return Fail("no element at position 0");
    std::vector<filefposTYP> sel;
    getSelect(sel, 1, true, ref);
    for (filefposTYP p : sel) setSelect(0, p, ref, view);
    return 1;
  }
  if ((pos >> kRefShift) && !ref) return Fail("reference position without reference flag");
  TMBElement* el = getElement(pos);
  if (!el) return Fail("no element at position " + std::to_string(pos));
  if (el->IsDeleted()) return Fail("element at position " + std::to_string(pos) + " is deleted");
  const bool on = type == 1 ? true : type == 0 ? false : !el->IsSelected();
  if (on != el->IsSelected()) {
    Journal({UndoEntry::Selection, pos, nullptr, el->hdr3, 0, 0});
    el->SetSelected(on);
    if (view) Redraw(el, view, on ? 2 : 0);
  }
  return 1;
}

int TMBFile::setSelect(int type, TMBElement* el, bool ref, TVFrm* view) {
  if (!el) return Fail("null element");
  if (!el->GetFile() || el->GetFile()->getElement(el->fpos) != el) return Fail("element is not stored");
  if (el->GetFile() == this) return setSelect(type, el->fpos, ref, view);
  for (const auto& [slot, f] : refs_)
    if (f == el->GetFile()) return setSelect(type, (static_cast<filefposTYP>(slot) << kRefShift) | el->fpos, true, view);
  return Fail("element is not stored in this drawing");
}

// ---- groups

int TMBFile::updateMBgrupa(const std::vector<filefposTYP>& positions, std::uint32_t group, std::uint8_t prior) {
  // Counts the elements regrouped; positions that are empty, deleted or in a reference drawing are
  // passed over.
  int n = 0;
  for (filefposTYP p : positions) {
    TMBElement* el = (p >> kRefShift) ? nullptr : getElement(p);
    if (!el || el->IsDeleted()) continue;
    Journal({UndoEntry::Group, p, nullptr, el->mbgrupa, el->mbgrupa_prior, 0});
    const std::uint32_t old = el->mbgrupa;
    // Set before GroupRemove, which may rebuild the old list from the elements' current groups.
    el->mbgrupa = group;
    el->mbgrupa_prior = prior;
    GroupRemove(old, p);
    GroupAdd(group, p);
    ++n;
  }
  return n;
}

// ---- fence

void TMBFile::SetFence(const DPoint2dVector& pts) {
  // Closes the outline if needed, so corners A, B, C become A, B, C, A. GetFencePoints therefore
  // asks for at least four vertices.
  auto f = std::make_unique<TMBLineElement>(MBK_SHAPE);
  f->Assignp(pts);
  if (!f->Points().empty() && !(f->Points().front() == f->Points().back())) f->add(f->Points().front());
  f->Refresh();
  fence_ = std::move(f);
}

void TMBFile::ClearFence() { fence_.reset(); }

bool TMBFile::GetFencePoints(DPoint2dVector& pts) const {
  if (!fence_ || fence_->GetnumPoints() < 4) return false;
  pts = fence_->Points();
  return true;
}

void TMBFile::DrawFence(TVFrm* view) const {
  if (fence_) fence_->DrawFence(view);
}

void TMBFile::DrawFence2Buff(TVFrm* view, int mode) const {
  if (fence_) fence_->DrawFence2Buff(view, mode);
}

// ---- settings, units, palette, meta

void TMBFile::updateElementAktywnaWarstwa(TMBElement* el, int mode) const {
  if (!el) return;
  if (mode == 1) el->obiekt_typid = active_.objectType;
  el->FromFeat(active_.feature);
}

DPoint3d TMBFile::ToUors(const DPoint3d& p) const {
  // With an origin at 100 and 1000 units per master unit, 100.0016 gives 1.6, which rounds to 2;
  // FromUors turns that back into 100.002.
  return {std::round((p.x - globalOrigin.x) * uorPerMaster), std::round((p.y - globalOrigin.y) * uorPerMaster),
          std::round((p.z - globalOrigin.z) * uorPerMaster)};
}

DPoint2d TMBFile::ToUors(const DPoint2d& p) const {
  DPoint3d u = ToUors(DPoint3d(p.x, p.y, globalOrigin.z));
  return {u.x, u.y};
}

DPoint2d TMBFile::FromUors(const DPoint3d& u) const {
  // Avoids a division by zero; the units then come back unscaled and without the origin.
  if (uorPerMaster == 0) return {u.x, u.y};
  return {u.x / uorPerMaster + globalOrigin.x, u.y / uorPerMaster + globalOrigin.y};
}

void TMBFile::SetDefaultPalette() {
  static constexpr std::uint8_t fixed[8][3] = {{0, 0, 0},     {0, 0, 255},   {0, 255, 0},   {255, 0, 0},
                                               {255, 255, 0}, {255, 0, 255}, {255, 127, 0}, {0, 255, 255}};
  for (int i = 0; i < 256; ++i) {
    if (i < 8) {
      red[i] = fixed[i][0];
      green[i] = fixed[i][1];
      blue[i] = fixed[i][2];
    } else {
      // Only the low byte of each product is kept: entry 8 gives 536, 1208 and 1592, so 24, 184
      // and 56. The multipliers are odd, so no value repeats within a channel's formula over 0 to
      // 255.
      red[i] = static_cast<std::uint8_t>((i * 67) & 0xFF);
      green[i] = static_cast<std::uint8_t>((i * 151) & 0xFF);
      blue[i] = static_cast<std::uint8_t>((i * 199) & 0xFF);
    }
  }
  red[255] = green[255] = blue[255] = 255;
}

std::string TMBFile::GetMetaValue(const std::string& key) const {
  auto it = meta_.find(key);
  return it == meta_.end() ? std::string() : it->second;
}

void TMBFile::SetMetaValue(const std::string& key, const std::string& value) { meta_[key] = value; }

// ---- spatial queries

void TMBFile::QueryRange(const MBRange& r, std::vector<filefposTYP>& out,
                         const vqad::ElementIndex::TagFilter* keep) const {
  const std::size_t first = out.size();
  std::vector<filefposTYP> check;
  // A box over the whole drawing: every entry in position order, no tree walk and no sort.
  const bool covered = index_.QueryCovering(r, out, check, keep);
  if (!covered) index_.Query(r, out, &check, keep);
  // Positions up to here need no further test. Those in check have boxes wider than the element's
  // range and count only if the range itself meets r.
  const std::size_t sure = out.size();
  for (filefposTYP p : check)
    if (slots_[p]->GetRange().intersects(r)) out.push_back(p);
  // A covering query already gives position order, so the tested positions are merged in: 2, 5, 9
  // followed by 4 becomes 2, 4, 5, 9. What out held on entry stays in front, untouched.
  if (!covered)
    vqad::SortPositions(out, first);
  else if (out.size() > sure)
    std::inplace_merge(out.begin() + static_cast<std::ptrdiff_t>(first), out.begin() + static_cast<std::ptrdiff_t>(sure),
                       out.end());
}

void TMBFile::QueryReach(const MBRange& r, std::vector<filefposTYP>& out,
                         const vqad::ElementIndex::TagFilter* keep) const {
  const std::size_t first = out.size();
  // No range test follows, so elements that meet r only through a box widened by attribute
  // placements are reported too.
  index_.Query(r, out, nullptr, keep);
  vqad::SortPositions(out, first);
}

std::vector<filefposTYP> TMBFile::DeletedPositions() const { return {deleted_.begin(), deleted_.end()}; }

MBRange TMBFile::Lar() const {
  // Joins element ranges, not index boxes, so attribute placements outside an element do not widen
  // the result.
  MBRange r;
  for (const auto& s : slots_)
    if (s && !s->IsDeleted()) r.RangeUnion(s->GetRange());
  return r;
}

// ---- references

bool TMBFile::AttachReference(int slot, TMBFile* ref) {
  // The pointer is kept without ownership, so a drawing must be detached before it is destroyed.
  // Slot 0 is refused because a position without slot bits means this drawing.
  if (slot < 1 || slot > 254 || !ref || ref == this) return false;
  refs_[slot] = ref;
  return true;
}

void TMBFile::DetachReference(int slot) { refs_.erase(slot); }

TMBFile* TMBFile::GetReference(int slot) const {
  auto it = refs_.find(slot);
  return it == refs_.end() ? nullptr : it->second;
}

std::vector<int> TMBFile::ReferenceSlots() const {
  std::vector<int> out;
  for (const auto& kv : refs_) out.push_back(kv.first);
  return out;
}

// ---- whole content

void TMBFile::Clear() {
  // The former content, undo steps included, is freed with the local drawing. Attached references
  // stay, since Swap does not exchange them.
  TMBFile empty(kind_);
  Swap(empty);
}

void TMBFile::Swap(TMBFile& o) {
  std::swap(slots_, o.slots_);
  std::swap(live_, o.live_);
  std::swap(bulkLoad_, o.bulkLoad_);
  std::swap(deleted_, o.deleted_);
  std::swap(groups_, o.groups_);
  std::swap(index_, o.index_);
  std::swap(open_, o.open_);
  std::swap(steps_, o.steps_);
  std::swap(fence_, o.fence_);
  std::swap(meta_, o.meta_);
  std::swap(warImport_, o.warImport_);
  std::swap(hilite_, o.hilite_);
  std::swap(uorPerMaster, o.uorPerMaster);
  std::swap(globalOrigin, o.globalOrigin);
  std::swap(masterUnitName, o.masterUnitName);
  std::swap(subUnitName, o.subUnitName);
  std::swap(subPerMaster, o.subPerMaster);
  std::swap(red, o.red);
  std::swap(green, o.green);
  std::swap(blue, o.blue);
  std::swap(linkageBlock, o.linkageBlock);
  // Elements refer to their drawing by its number, which is not swapped, so each stored element is
  // tied to its new owner. Replaced elements in the journal have no drawing until Store ties them
  // again.
  for (auto& s : slots_)
    if (s) s->SetFile(this);
  for (auto& s : o.slots_)
    if (s) s->SetFile(&o);
}
