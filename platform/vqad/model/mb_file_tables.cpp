// The drawing's tables beside its elements: import layers, the process's document index, groups,
// point numbers, object ids and persistent highlights.
#include "vqad/model/mb_file.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>

#include "vqad/model/mb_elements.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

// ---- import layers

std::string TWarImportV::getWarNazwa(std::uint16_t number) const {
  // A number that no layer carries gives an empty string, so a caller can't tell it from a layer
  // stored without a name.
  for (const auto& w : layers_)
    if (w.number == number) return w.name;
  return {};
}

// Finds a layer by exact name and, only when create is set, appends one if there is none. The
// feature is used for a new record only; an existing layer is returned as it stands. The pointer
// refers to the record inside layers_, not to a copy.
const TWarImportV::TWarRecord* TWarImportV::War(const std::string& name, bool create, const TMBFeature* feature) {
  for (const auto& w : layers_)
    if (w.name == name) return &w;
  if (!create) return nullptr;
  TWarRecord w;
  // The new number goes above the highest in use and gaps are not refilled: with 2 and 7 stored
  // the new layer gets 8, not 3.
  for (const auto& o : layers_) w.number = std::max<std::uint16_t>(w.number, o.number);
  ++w.number;
  w.name = name;
  if (feature) w.feature = *feature;
  layers_.push_back(w);
  return &layers_.back();
}

// Records are matched by number alone; a match is overwritten in place, so the order of the layers
// stays as it was.
void TWarImportV::Put(const TWarRecord& w) {
  for (auto& o : layers_)
    if (o.number == w.number) {
      o = w;
      return;
    }
  layers_.push_back(w);
}

// ---- document index (process-wide)

namespace {
struct DokStore {
  std::mutex mutex;
  std::map<std::uint32_t, OperatLink> byId;
  std::uint32_t next = 1;
};
// Built on first use, so it is ready even for callers that run during static initialisation; every
// TMBDokIndeks works on this one store.
DokStore& Doks() {
  static DokStore s;
  return s;
}
}  // namespace

TMBDokIndeks& GetTMBDokIndeks() {
  static TMBDokIndeks index;
  return index;
}

// Copies the record out under the lock, so the caller's copy stays valid whatever other threads
// add. On false, *rec is left untouched.
bool TMBDokIndeks::GetDok(std::uint32_t id, OperatLink* rec, char form) const {
  if (!rec || form != 'K') return false;
  DokStore& s = Doks();
  std::lock_guard lock(s.mutex);
  auto it = s.byId.find(id);
  if (it == s.byId.end()) return false;
  *rec = it->second;
  rec->hostValue = id;
  return true;
}

std::uint32_t TMBDokIndeks::Add(const OperatLink& rec) {
  if (rec.IsEmpty()) return 0;
  DokStore& s = Doks();
  std::lock_guard lock(s.mutex);
  // The version is compared beside operator==, so two versions of one document get separate ids,
  // while adding the same version again returns the id it already has.
  for (const auto& [id, r] : s.byId)
    if (r == rec && r.version == rec.version) return id;
  std::uint32_t id = s.next++;
  s.byId[id] = rec;
  s.byId[id].hostValue = id;
  return id;
}

// Stores a document under an id chosen by the caller. An id already taken is never overwritten:
// the call succeeds only if the stored record and its version are the same.
bool TMBDokIndeks::Put(std::uint32_t id, const OperatLink& rec) {
  if (id == 0) return false;
  DokStore& s = Doks();
  std::lock_guard lock(s.mutex);
  auto it = s.byId.find(id);
  if (it != s.byId.end()) return it->second == rec && it->second.version == rec.version;
  s.byId[id] = rec;
  s.byId[id].hostValue = id;
  // Keeps Add from handing out this id later: with next at 5, putting id 40 moves next to 41.
  s.next = std::max(s.next, id + 1);
  return true;
}

std::vector<std::uint32_t> TMBDokIndeks::Ids() const {
  DokStore& s = Doks();
  std::lock_guard lock(s.mutex);
  std::vector<std::uint32_t> ids;
  for (const auto& kv : s.byId) ids.push_back(kv.first);
  return ids;
}

// ---- groups, points, object types

std::vector<filefposTYP> TMBGrupyElem::getPositions(std::uint32_t group) const {
  std::vector<filefposTYP> out = file_.GroupMembers(group);
  // Group lists can still name deleted elements, so these are filtered out here; get relies on
  // that too. Each listed position must have an element in its slot.
  std::erase_if(out, [&](filefposTYP p) { return file_.slots_[p]->IsDeleted(); });
  return out;
}

std::vector<TMBElement*> TMBGrupyElem::get(std::uint32_t group) const {
  std::vector<TMBElement*> out;
  for (filefposTYP p : getPositions(group)) out.push_back(file_.getElement(p));
  return out;
}

std::uint32_t TMBGrupyElem::Newmbgrupa() const {
  // The map's last key is the highest group number. Nothing is reserved: until a group is stored,
  // repeated calls return the same number.
  return file_.groups_.empty() ? 1 : file_.groups_.rbegin()->first + 1;
}

namespace {
// A whole integer text (optional blanks around); false otherwise.
bool ParseWholeInt(const std::string& s, long& v) {
  // Only spaces are trimmed: " 12 " gives b = 1 and e = 2 and parses as 12. "12A" fails because
  // parsing stops before last, and a value too large for long fails through r.ec.
  std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  if (b == std::string::npos) return false;
  const char* first = s.data() + b;
  const char* last = s.data() + e + 1;
  auto r = std::from_chars(first, last, v);
  return r.ec == std::errc() && r.ptr == last;
}
}  // namespace

// Returns one more than the highest whole number among the live points of the document. Texts that
// are not whole integers are passed over: "7", "12A" and "9" give 10. With no usable number the
// result is 1.
long TMBPunktIndeks::NextNumer(std::uint32_t doc) const {
  long best = 0;
  for (filefposTYP p = 1; p < file_.ElementCount(); ++p) {
    const TMBElement* e = file_.slots_[p].get();
    if (!e || e->IsDeleted() || e->Gettype() != MBK_PUNKT || e->dokId != doc || !e->mzatryb) continue;
    const TVQAtrybValue* v = e->mzatryb->get(103);
    long n = 0;
    if (v && ParseWholeInt(v->text, n)) best = std::max(best, n);
  }
  return best + 1;
}

TMBElement* TObiektTypIdIndex::Get(const TMBElement* el) const {
  // Id 0 counts as no id; without this check, elements lacking one would match each other.
  if (!el || el->obiekt_id.id == 0) return nullptr;
  for (filefposTYP p = 1; p < file_.ElementCount(); ++p) {
    TMBElement* e = file_.slots_[p].get();
    // Both id and kind must agree. The lowest position wins, and el itself can be the result if it
    // is stored in this file.
    if (e && !e->IsDeleted() && e->obiekt_id.id == el->obiekt_id.id && e->obiekt_id.kind == el->obiekt_id.kind)
      return e;
  }
  return nullptr;
}

std::vector<filefposTYP> TObiektTypIdIndex::Positions(std::uint16_t objectType) const {
  std::vector<filefposTYP> out;
  for (filefposTYP p = 1; p < file_.ElementCount(); ++p) {
    const TMBElement* e = file_.slots_[p].get();
    if (e && !e->IsDeleted() && e->obiekt_typid == objectType) out.push_back(p);
  }
  return out;
}

// ---- persistent highlights

namespace {
// Sends every record to the persistent-highlight layer under a category.
class CategoryBuffer : public vqad::ViewBuffer {
 public:
  CategoryBuffer(vqad::ViewBuffer& to, int cat) : to_(to), cat_(cat) {}
  // The layer asked for by the element is ignored and the record's group is replaced by the
  // category. ClearLayer and Flush pass through unchanged.
  void Append(vqad::ViewLayer, vqad::DrawRecord r) override {
    r.group = cat_;
    to_.Append(vqad::ViewLayer::PersistentHighlight, std::move(r));
  }
  void ClearLayer(vqad::ViewLayer l, int g) override { to_.ClearLayer(l, g); }
  void Flush(vqad::FlushMark m) override { to_.Flush(m); }

 private:
  vqad::ViewBuffer& to_;
  int cat_;
};
}  // namespace

void TrwalyHilite::Add(TMBElement* el, bool copy, int category, bool) {
  if (!el) return;
  // Without copy the list takes ownership of el itself, so the caller must not delete it. A clone
  // is detached from its file below.
  std::unique_ptr<TMBElement> e(copy ? el->Clone() : el);
  if (copy) e->SetFile(nullptr);
  items_.emplace(category, std::move(e));
}

void TrwalyHilite::Draw(int category, TVFrm* view, bool) const {
  vqad::ViewBuffer* b = vqad::ViewBufferOf(view);
  if (!b) return;
  for (const auto& [cat, el] : items_) {
    // Category -1 stands for all categories, here as well as in Clear and Count.
    if (category != -1 && cat != category) continue;
    CategoryBuffer cb(*b, cat);
    el->DrawTo(cb, 2);
  }
  b->Flush(vqad::FlushMark::Finish);
}

// Removing an item also destroys its element, whether it was cloned or handed over.
void TrwalyHilite::Clear(int category) {
  if (category == -1) items_.clear();
  else items_.erase(category);
}

std::size_t TrwalyHilite::Count(int category) const {
  return category == -1 ? items_.size() : items_.count(category);
}
