// Element scanners: one filter class behind the shared static scanner, the caller-owned local
// scanner of picks, the private virtual scanner and the locate. Results come in ascending position
// (the main drawing, then its reference drawings), so scan order is deterministic.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "numerix/dpoint.h"

class TMBFile;
class TMBElement;
class TVFrm;
namespace vqad {
class DisplayFilter;
}
using filefposTYP = std::uint32_t;

// The settings every scanner shares, and the test of one element against them.
class TVQScanFilter {
 public:
  TVQScanFilter() { Reset(); }
  virtual ~TVQScanFilter() = default;

  // Defaults: every kind on, components off, no modes, object-type filter off with every type on,
  // no reference drawings, database-kind filter off with every kind on, no deleted elements, grouped
  // elements in, no range, no view, the active drawing.
  virtual void Reset();

  // Kind switches 0-254; entry 255 lets components of complex elements through.
  void SetType(int kind, bool on);
  bool GetType(int kind) const { return kind >= 0 && kind < 256 && types_[kind]; }
  // Kinds 0-254 (entry 255 stays).
  void SetAllTypes(bool on);
  void SetTypes(std::initializer_list<int> kinds, bool on);
  // Classes added whatever the switches: lines (3), curves (11), line strings (4), complex chains
  // (12), closed line-likes (6, 14, closed 3/4/12).
  void SetModes(int lines, int curves, int lineStrings, int chains, int closed);
  void SetScanOptions(int a, int b, int c, int d, int e) { SetModes(a, b, c, d, e); }

  // Object-type filter; any object-type call switches it on (option flag 1).
  void SetObjectType(std::uint16_t type, bool on);
  void SetObjectTypeFilter(std::uint16_t type, bool on) { SetObjectType(type, on); }
  void SetAllObjectTypes(bool on);
  // Only the listed types (zero-terminated list; null or empty: none).
  void SetObjectTypeList(const std::uint16_t* zeroTerminated);
  void SetObjectTypeList(std::initializer_list<std::uint16_t> types);
  bool GetObjectType(std::uint16_t type) const { return objTypes_.test(type); }

  // Option flag 1: the object-type filter on/off. Option flag 2: reference drawings too.
  // Option byte 3: deleted elements too. Bytes 4, 5: stored.
  void SetOptionFlag(int which, bool on);
  bool GetOptionFlag(int which) const;

  // Database-kind table 0-254; entry 255 switches the filter on.
  void SetDbKind(int kind, bool on);
  void SetAllDbKinds(bool on);  // 0-255, the switch included
  bool GetDbKind(int kind) const { return kind >= 0 && kind < 256 && dbKinds_[kind]; }

  // s1: elements with a group number too; the others are stored.
  void SetSourceSwitches(int s0, int s1, int s2, int s3, int s4);

  // Range filter: the element's range meets the range (touching and zero-size count).
  void SetRange(const MBRange& r, bool on = true);
  void SetRangeFilter(bool on) { rangeOn_ = on; }
  bool RangeFilter() const { return rangeOn_; }
  const MBRange& Range() const { return range_; }

  // Only what this view shows; null: the whole drawing.
  void SetView(TVFrm* view) { view_ = view; }
  TVFrm* View() const { return view_; }
  // The drawing scanned; null: the active drawing.
  void SetFile(TMBFile* file) { file_ = file; }
  TMBFile* File() const;

  // Stored, no effect.
  void SetSwitch(int on) { switch_ = on; }
  void SetOneMoreSwitch(int on) { oneMore_ = on; }

  // The element tests of the settings, without range and view.
  bool Accepts(const TMBElement& el) const;
  bool IncludesDeleted() const { return options_[3] != 0; }
  // The kind and component tests as a table over index tags (kind, plus 64 for a component of a
  // complex element): a zero entry is a tag Accepts always refuses. False when a kept tag still
  // needs the element (closed line-likes added by a mode).
  // Kept from the last call while the kinds and modes stay (a scan of a few elements would
  // otherwise spend much of its time on it).
  bool KindTable(std::array<std::uint8_t, 128>& keep) const;
  // Whether Accepts tests more than kind, component and the deleted bit.
  bool NeedsElement() const { return options_[1] || dbKinds_[255] || !source_[1]; }
  bool IncludesReferences() const { return options_[2] != 0; }

 protected:
  std::bitset<256> types_;
  std::array<std::uint8_t, 5> modes_{};
  std::bitset<65536> objTypes_;
  std::array<std::uint8_t, 6> options_{};  // [1] object types, [2] references, [3] deleted, [4], [5]
  std::bitset<256> dbKinds_;
  std::array<std::uint8_t, 5> source_{};
  bool rangeOn_ = false;
  MBRange range_;
  TVFrm* view_ = nullptr;
  TMBFile* file_ = nullptr;
  int switch_ = 0;
  int oneMore_ = 0;

 private:
  struct KindTableCache {
    bool valid = false;
    std::uint64_t kinds = 0;  // types_ 0-63
    bool components = false;  // types_[255]
    std::array<std::uint8_t, 5> modes{};
    std::array<std::uint8_t, 128> keep{};
    bool exact = true;
  };
  mutable KindTableCache kindCache_;
};

// One found element.
struct TVQScanHit {
  filefposTYP position = 0;
  TMBFile* file = nullptr;
};

// A scanner: the filter plus a run over a drawing. The virtual operations are what callers that bind
// the host by name use.
class TVQScanner : public TVQScanFilter {
 public:
  void Reset() override;
  // Runs over the drawing; the argument is stored. Returns the number found.
  virtual int Run(bool arg = true);
  int Scan(bool arg = true) { return Run(arg); }
  // Runs without range and view limits (the settings stay).
  virtual int RunAll();
  int ScanDrawing() { return RunAll(); }
  // Sets the list filter (zero-terminated list) and runs.
  virtual int RunForObjectType(const std::uint16_t* zeroTerminated, bool arg = true);
  int RunForObjectType(std::uint16_t type, bool arg = true);
  int RunForObjectType(std::initializer_list<std::uint16_t> types, bool arg = true);

  virtual int GetFoundCount() const { return static_cast<int>(found_.size()); }
  // 0 / null past the end.
  virtual filefposTYP GetPosition(int index) const;
  filefposTYP GetFoundPosition(int index) const { return GetPosition(index); }
  virtual TMBElement* GetElement(int index) const;
  TMBElement* GetFoundElement(int index) const { return GetElement(index); }
  TMBFile* GetFile(int index) const;
  std::vector<filefposTYP> GetPositions() const;
  std::vector<TMBElement*> GetElements() const;
  // The same into out, its room kept (a scan per segment of a long run asks the heap for none).
  void GetElements(std::vector<TMBElement*>& out) const;
  const std::vector<TVQScanHit>& Found() const { return found_; }

 protected:
  int RunLimited(bool useRangeAndView);
  std::vector<TVQScanHit> found_;
  bool runArg_ = true;

 private:
  // A run's candidate positions; the room is kept from run to run up to kKeptCandidates, so that a
  // small run asks the heap for none.
  static constexpr std::size_t kKeptCandidates = std::size_t{1} << 16;
  std::vector<filefposTYP> candidates_;
  // The view's display filter, kept while it stays current: a clean-up run scans once a segment.
  std::shared_ptr<vqad::DisplayFilter> display_;
  const vqad::DisplayFilter& DisplayOf(TVFrm* view);
};

// The host's shared scanner; _NewTVQStaticScanner(1) gives it back reset.
class TVQStaticScanner : public TVQScanner {
 public:
  static TVQStaticScanner& Instance();
};

// The scanner of picks, contexts and tool objects (caller-owned). SetOption(1) also finds closed
// shapes holding the point.
class TVQLokalnyScanner : public TVQScanner {
 public:
  void Reset() override;
  virtual void SetOption(int option) { option_ = option; }
  int GetOption() const { return option_; }
  // The elements at a point within tol that the view shows; nearest first (ties: higher position).
  virtual int RunAtPoint(const DPoint3d& p, double tol, TVFrm* view);
  std::uint8_t pickFlag = 0;

 private:
  int option_ = 0;
};

// A private scanner; bindActiveView limits it to the active view.
class TVQVirtScanner : public TVQScanner {
 public:
  TVQVirtScanner(bool reset, bool bindActiveView);
};

// Distance of a point to an element as the locate and the picks measure it.
struct TVQElementDistance {
  double distance = 3.4028235e38;
  int segment = -1;
  DPoint2d foot;
  int attrId = 0;      // description placement nearer than the element: its attribute id
  int placement = -1;  // and placement index
};
TVQElementDistance ElementDistance(const TMBElement& el, const DPoint2d& p);
