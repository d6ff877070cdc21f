// The drawing: elements by position, undo journal, selection, fence, active settings, indexes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vqad/model/mb_element.h"
#include "vqad/model/mb_index.h"

class TMBLineElement;
class TMBFile;
struct OperatLink;

// Import layers of a drawing (design-file levels and their names).
class TWarImportV {
 public:
  struct TWarRecord {
    std::uint16_t number = 0;
    std::string name;
    TMBFeature feature;
    friend bool operator==(const TWarRecord& a, const TWarRecord& b) {
      return a.number == b.number && a.name == b.name && a.feature.color == b.feature.color &&
             a.feature.weight == b.feature.weight && a.feature.style == b.feature.style &&
             a.feature.level == b.feature.level;
    }
  };
  // Name of a layer number; empty when unknown.
  std::string getWarNazwa(std::uint16_t number) const;
  // The layer of that name; with create a missing one is added (next number, the feature given).
  const TWarRecord* War(const std::string& name, bool create = false, const TMBFeature* feature = nullptr);
  const std::vector<TWarRecord>& All() const { return layers_; }
  void Clear() { layers_.clear(); }
  void Put(const TWarRecord& w);

 private:
  std::vector<TWarRecord> layers_;
};

// Survey documents by id. Ids are unique in the process, so clones and drawings agree on them.
class TMBDokIndeks {
 public:
  // Record of a document id (form letter 75); false when unknown.
  bool GetDok(std::uint32_t id, OperatLink* rec, char form = 75) const;
  // Id of the record (an equal record gets its existing id); 0 for an empty record.
  std::uint32_t Add(const OperatLink& rec);
  // Puts a record under a given id (loading); false when the id holds a different record.
  bool Put(std::uint32_t id, const OperatLink& rec);
  std::vector<std::uint32_t> Ids() const;
};
// The process's document index.
TMBDokIndeks& GetTMBDokIndeks();

// Groups of a drawing (group numbers live in the element headers).
class TMBGrupyElem {
 public:
  explicit TMBGrupyElem(const TMBFile& f) : file_(f) {}
  // Members of a group (not deleted), ascending positions.
  std::vector<TMBElement*> get(std::uint32_t group) const;
  std::vector<filefposTYP> getPositions(std::uint32_t group) const;
  // A new group number: the largest in use + 1.
  std::uint32_t Newmbgrupa() const;

 private:
  const TMBFile& file_;
};

// Point numbers of a drawing.
class TMBPunktIndeks {
 public:
  explicit TMBPunktIndeks(const TMBFile& f) : file_(f) {}
  // 1 + the largest integer attribute 103 of the survey points of that document (1 when none).
  long NextNumer(std::uint32_t doc) const;

 private:
  const TMBFile& file_;
};

// Elements by object type.
class TObiektTypIdIndex {
 public:
  explicit TObiektTypIdIndex(const TMBFile& f) : file_(f) {}
  // The stored element with the same register identity as el (null when none).
  TMBElement* Get(const TMBElement* el) const;
  std::vector<filefposTYP> Positions(std::uint16_t objectType) const;

 private:
  const TMBFile& file_;
};

// Persistent highlights by category.
class TrwalyHilite {
 public:
  // copy true: a clone is kept; false: the list takes el over.
  void Add(TMBElement* el, bool copy, int category, bool flag = false);
  void Draw(int category, TVFrm* view, bool flag = false) const;
  // Category -1: all.
  void Clear(int category);
  std::size_t Count(int category = -1) const;

 private:
  std::multimap<int, std::unique_ptr<TMBElement>> items_;
};

// Active element settings.
struct TMBActiveSettings {
  std::uint16_t objectType = 0;
  TMBFeature feature;
  std::string cell;
  double textHeight = 1.0;
  double textWidth = 1.0;
  std::uint8_t font = 0;
  std::uint8_t just = 2;
};

// State the tool side keeps per drawing (locate, tools); owned by the drawing.
class TMBFileHostState {
 public:
  virtual ~TMBFileHostState() = default;
};

class TMBFile {
 public:
  enum Kind : std::uint8_t { Scratch = 0, Main = 1, Reference = 2 };
  static constexpr filefposTYP kRefShift = 24;
  static constexpr filefposTYP kPosMask = 0x00FFFFFF;

  explicit TMBFile(std::uint8_t kind = Main);
  ~TMBFile();
  TMBFile(const TMBFile&) = delete;
  TMBFile& operator=(const TMBFile&) = delete;
  // Number the drawing's elements know it by (see drawing_numbers.h).
  std::uint16_t Number() const { return number_; }
  // Never the same for two drawings of one run, as the address and the number may be.
  std::uint64_t Serial() const { return serial_; }

  // Stored element (no copy); null for 0, out of range or an emptied slot. A position with a slot
  // number in the high byte addresses that reference drawing.
  TMBElement* getElement(filefposTYP pos) const;
  TMBElement* operator[](filefposTYP pos) const { return getElement(pos); }
  // Number of positions + 1 (positions run from 1 to ElementCount() - 1).
  filefposTYP ElementCount() const { return static_cast<filefposTYP>(slots_.size()); }
  filefposTYP GetPositionCount() const { return ElementCount(); }
  // Live (not deleted) elements.
  std::size_t LiveCount() const { return live_; }
  // A position of this drawing (or, with ref, of an attached reference) holding an element;
  // withDeleted also accepts deleted ones.
  bool validFileFpos(filefposTYP pos, bool withDeleted = true, bool ref = true) const;

  // Writes. copy true: a clone is stored and the caller keeps el; false: el itself is stored on
  // success (the caller frees it only on failure). Result: the position / non-zero, 0 on failure.
  filefposTYP addElement(TMBElement* el, const TMBTransform* tr = nullptr, bool copy = true);
  // Also gives object type 0 the active type and draws in the active view.
  filefposTYP addNarzedzieElement(TMBElement* el, bool copy = true, TVFrm* view = nullptr);
  int updateElement(filefposTYP pos, TMBElement* el, bool copy = true, TVFrm* view = nullptr);
  int updateNarzedzieElement(filefposTYP pos, TMBElement* el, bool copy = true, TVFrm* view = nullptr);
  int delElement(filefposTYP pos, bool redraw = false, TVFrm* view = nullptr);
  int delElement(TMBElement* el, bool redraw = false, TVFrm* view = nullptr);
  // Header values only: object identity (id, second, kind). Journaled.
  int UpdateIdentity(filefposTYP pos, const TMBElementObiektu_id& id);
  // Whole drawing, after a bulk load or new working units: every element's derived values (range,
  // identity crc) are computed afresh and the spatial index is packed anew. Not journaled. The
  // number of live elements.
  std::size_t UpdateIdentity();
  // Bulk loading (format imports): added elements skip the spatial index until UpdateIdentity()
  // or EndBulkLoad() packs it afresh and ends the bulk load; range queries meanwhile miss them.
  void BeginBulkLoad() { bulkLoad_ = true; }
  // Packs the index from the ranges the elements have now (set when they were added, or given
  // since), without computing them afresh. The number of live elements.
  std::size_t EndBulkLoad();
  // Test hook: the next n writes fail.
  void RefuseNextWrites(int n) { refuseWrites_ = n; }
  // Text of the last failed write ("" after a success).
  const std::string& LastError() const { return lastError_; }

  // Deletion hooks, called with the drawing and the position: before and after the flag is set.
  std::function<void(TMBFile&, filefposTYP)> DeleteHookBefore;
  std::function<void(TMBFile&, filefposTYP)> DeleteHookAfter;
  // Other hooks for the format handlers.
  std::function<void(const std::string&)> StatusTextHook;
  std::function<void(double, double, int, int)> ProgressHook;

  // Undo: every write joins the open group; MarkUndo closes it as one step (an empty group records
  // nothing); Undo reverts the open group when non-empty, else the last step. False: nothing to undo.
  // MarkUndo also takes the open groups of the attached reference drawings into the step, and
  // Undo reverts them in the references still attached.
  void MarkUndo(const std::string& caption);
  bool Undo();
  bool HasOpenUndo() const { return !open_.empty(); }
  std::size_t UndoStepCount() const { return steps_.size(); }
  const std::string& LastUndoCaption() const;
  void ClearUndo();
  void SetUndoLimit(std::size_t steps) { undoLimit_ = steps; }
  // Grows with every journaled change of content and every undo (selection changes do not count):
  // a host compares it with the value at the last save.
  std::uint64_t ChangeCount() const { return changes_; }

  // Selection. type 1 add, 0 remove (position 0: clear all), -1 toggle. Journaled.
  bool getSelect(std::vector<filefposTYP>& list, int type = 1, bool main = true, bool ref = false) const;
  int setSelect(int type, filefposTYP pos = 0, bool ref = false, TVFrm* view = nullptr);
  int setSelect(int type, TMBElement* el, bool ref = false, TVFrm* view = nullptr);

  // Groups: give every listed position one group number (journaled).
  int updateMBgrupa(const std::vector<filefposTYP>& positions, std::uint32_t group, std::uint8_t prior = 0);
  TMBGrupyElem& Grupy() { return grupy_; }
  const TMBGrupyElem& Grupy() const { return grupy_; }

  // Fence: a closed line, null when none.
  const TMBLineElement* GetFence() const { return fence_.get(); }
  void SetFence(const DPoint2dVector& pts);
  void ClearFence();
  bool GetFencePoints(DPoint2dVector& pts) const;
  void DrawFence(TVFrm* view) const;
  void DrawFence2Buff(TVFrm* view, int mode) const;

  // Active settings.
  TMBActiveSettings& Active() { return active_; }
  const TMBActiveSettings& Active() const { return active_; }
  std::uint16_t GetAktywnaWarstwa() const { return active_.objectType; }
  void SetAktywnaWarstwa(std::uint16_t type, bool = true) { active_.objectType = type; }
  // Gives el the active object type (mode 1) and the active symbology.
  void updateElementAktywnaWarstwa(TMBElement* el, int mode = 1) const;

  bool IsDoModyfikacji() const { return doModyfikacji_; }
  void SetDoModyfikacji(bool on) { doModyfikacji_ = on; }
  std::uint8_t GetKind() const { return kind_; }
  void SetKind(std::uint8_t k) { kind_ = k; }

  // Units and origin: storage units = (p - origin) x UOR per master unit, rounded.
  DPoint3d ToUors(const DPoint3d& p) const;
  DPoint2d ToUors(const DPoint2d& p) const;
  // Storage units back to the drawing's coordinates.
  DPoint2d FromUors(const DPoint3d& u) const;
  double uorPerMaster = 1000.0;
  DPoint3d globalOrigin;
  std::string masterUnitName = "m", subUnitName = "mm";
  std::uint32_t subPerMaster = 1000;

  // Palette: red, green, blue arrays.
  std::array<std::uint8_t, 256> red{}, green{}, blue{};
  void SetDefaultPalette();
  std::vector<std::uint8_t> linkageBlock;  // design-file linkage block
  std::string name;                       // file name
  double size = 0.0;                      // file size

  // Meta values (saved with the drawing).
  std::string GetMetaValue(const std::string& key) const;
  void SetMetaValue(const std::string& key, const std::string& value);
  const std::map<std::string, std::string>& MetaValues() const { return meta_; }
  // The drawing's setting "register units edited with buildings" (a meta value, so saved with it):
  // the attribute window then edits a building's precinct and register unit.
  static constexpr const char* kRegisterUnitsKey = "register units edited with buildings";
  bool IsRegisterUnitsWithBuildings() const { return GetMetaValue(kRegisterUnitsKey) == "1"; }
  void SetRegisterUnitsWithBuildings(bool on) { SetMetaValue(kRegisterUnitsKey, on ? "1" : "0"); }

  // Indexes.
  TMBDokIndeks& GetTMBDokIndeks() const { return ::GetTMBDokIndeks(); }
  TMBPunktIndeks& PunktIndeks() { return punkty_; }
  TWarImportV& WarImport() { return warImport_; }
  const TWarImportV& WarImport() const { return warImport_; }
  TObiektTypIdIndex& ObiektTypIdIndex() { return typIndex_; }
  TrwalyHilite& Hilite() { return hilite_; }

  // Spatial index: live elements whose range meets r (touching and zero-size count), ascending.
  // With keep, only elements whose IndexTag it keeps.
  void QueryRange(const MBRange& r, std::vector<filefposTYP>& out,
                  const vqad::ElementIndex::TagFilter* keep = nullptr) const;
  // Live elements whose range or a description placement may meet r (candidates the caller
  // tests exactly), ascending.
  void QueryReach(const MBRange& r, std::vector<filefposTYP>& out,
                  const vqad::ElementIndex::TagFilter* keep = nullptr) const;
  // The tag an element is indexed with: its kind, plus 64 for a component of a complex element.
  static std::uint8_t IndexTag(const TMBElement& el) {
    return static_cast<std::uint8_t>(el.Gettype() | (el.IsComplexComponent() ? 64 : 0));
  }
  // Deleted positions, ascending.
  std::vector<filefposTYP> DeletedPositions() const;
  const vqad::ElementIndex& SpatialIndex() const { return index_; }
  // Range of all live elements.
  MBRange Lar() const;

  // Reference drawings by slot 1-254 (not owned).
  bool AttachReference(int slot, TMBFile* ref);
  void DetachReference(int slot);
  TMBFile* GetReference(int slot) const;
  std::vector<int> ReferenceSlots() const;

  // Tool-side state (locate, tools) kept with the drawing.
  TMBFileHostState* HostState() const { return hostState_.get(); }
  void SetHostState(std::unique_ptr<TMBFileHostState> s) { hostState_ = std::move(s); }

  // Tool start by key-in and the default command: provided by the tool dispatcher.
  int StartToolByName(const std::string& keyin, TVFrm* view = nullptr);
  void StartDefaultCommand(TVFrm* view = nullptr);

  // Removes everything (elements, journal, selection, fence, indexes, meta values, groups).
  void Clear();
  // Takes the whole content of another drawing (used by loading); the other is left empty.
  void Swap(TMBFile& o);

  // Saving and loading the ".vqd" drawing file; false with an error text, the drawing unchanged.
  [[nodiscard]] bool SaveVqd(const std::string& path, std::string* error = nullptr) const;
  bool LoadVqd(const std::string& path, std::string* error = nullptr);

 private:
  friend class MBElementStru;
  friend class TMBGrupyElem;
  friend class TMBPunktIndeks;
  friend class TObiektTypIdIndex;
  friend class VqdReader;
  friend struct UndoOps;

  struct UndoEntry {
    enum Op : std::uint8_t { Added, Replaced, Flags, Group, Identity, Selection };
    Op op = Added;
    filefposTYP pos = 0;
    std::unique_ptr<TMBElement> old;  // Replaced
    std::uint32_t a = 0;              // Flags/Selection: old byte; Group: old group; Identity: id
    std::uint32_t b = 0;              // Group: prior; Identity: id2
    std::uint8_t c = 0;               // Identity: kind
  };
  struct UndoStep {
    std::string caption;
    std::vector<UndoEntry> entries;
    // Writes to attached reference drawings made in the same step.
    std::vector<std::pair<TMBFile*, std::vector<UndoEntry>>> refEntries;
  };
  // Whether taking the entries back changes the drawing: a selection alone is no change.
  static bool ChangesDrawing(const std::vector<UndoEntry>& entries);

  const std::uint16_t number_;
  const std::uint64_t serial_;

  bool Refused();
  int Fail(const std::string& text);
  bool StoredAnywhere(const TMBElement* el) const;
  // Puts an element into a slot / takes it out, keeping counts, deleted list and indexes current.
  void Store(filefposTYP pos, std::unique_ptr<TMBElement> el, const MBRange* indexed = nullptr);
  void Unindex(filefposTYP pos, const MBRange* indexed);
  // A stored element's range changed (from before): its index entry follows.
  void RangeChanged(const MBElementStru* el, filefposTYP pos, const MBRange& before);
  // Index entry of an element: its range grown to hold its description placements.
  static vqad::ElementIndex::Item IndexItem(filefposTYP pos, const TMBElement& el);
  std::size_t PackIndex(bool refresh);
  std::unique_ptr<TMBElement> Unstore(filefposTYP pos);
  // After a flag change in place: index and deleted list follow the deleted bit.
  void Reflag(filefposTYP pos);
  void Journal(UndoEntry e);
  void Revert(std::vector<UndoEntry>& entries);
  // Group lists: GroupAdd appends; GroupRemove only counts the member out and drops stale entries
  // once they outnumber the members (a member is an element whose header names the group), so
  // taking a large group apart stays linear. Callers set the element's group before removing.
  void GroupAdd(std::uint32_t group, filefposTYP pos);
  void GroupRemove(std::uint32_t group, filefposTYP pos);
  // Members of a group (live and deleted), ascending, each once.
  std::vector<filefposTYP> GroupMembers(std::uint32_t group) const;
  void Redraw(const TMBElement* el, TVFrm* view, int mode) const;
  void GiveActiveType(TMBElement* el) const;

  std::uint8_t kind_;
  bool doModyfikacji_ = false;
  std::vector<std::unique_ptr<TMBElement>> slots_;  // slot 0 unused
  std::size_t live_ = 0;
  std::set<filefposTYP> deleted_;
  struct GroupList {
    std::vector<filefposTYP> entries;  // members, and stale entries until the next compaction
    std::size_t count = 0;             // members added and not removed
  };
  std::map<std::uint32_t, GroupList> groups_;  // group -> members (live and deleted)
  vqad::ElementIndex index_;
  std::vector<UndoEntry> open_;
  std::vector<UndoStep> steps_;
  std::size_t undoLimit_ = 256;
  bool journaling_ = true;
  std::uint64_t changes_ = 0;
  int refuseWrites_ = 0;
  bool bulkLoad_ = false;
  std::string lastError_;
  std::unique_ptr<TMBLineElement> fence_;
  TMBActiveSettings active_;
  std::map<std::string, std::string> meta_;
  TMBGrupyElem grupy_{*this};
  TMBPunktIndeks punkty_{*this};
  TWarImportV warImport_;
  TObiektTypIdIndex typIndex_{*this};
  TrwalyHilite hilite_;
  std::map<int, TMBFile*> refs_;
  std::unique_ptr<TMBFileHostState> hostState_;
};

// Saves and restores a drawing's deletion hooks, leaving them empty meanwhile.
class ScopedNoDeleteHooks {
 public:
  explicit ScopedNoDeleteHooks(TMBFile& f)
      : f_(f), before_(std::move(f.DeleteHookBefore)), after_(std::move(f.DeleteHookAfter)) {
    f_.DeleteHookBefore = nullptr;
    f_.DeleteHookAfter = nullptr;
  }
  ~ScopedNoDeleteHooks() {
    f_.DeleteHookBefore = std::move(before_);
    f_.DeleteHookAfter = std::move(after_);
  }
  ScopedNoDeleteHooks(const ScopedNoDeleteHooks&) = delete;
  ScopedNoDeleteHooks& operator=(const ScopedNoDeleteHooks&) = delete;

 private:
  TMBFile& f_;
  std::function<void(TMBFile&, filefposTYP)> before_, after_;
};
