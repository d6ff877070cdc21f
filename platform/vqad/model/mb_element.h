// Element header and the element base class of the host engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vqad/model/view_buffer.h"
#include "numerix/dpoint.h"

class TMBFile;
class TVFrm;
class TVQAtryb;
struct OperatLink;

using filefposTYP = std::uint32_t;

// Element kinds (low six bits of the type byte).
enum TMBKind : std::uint8_t {
  MBK_LIBCELL = 1,
  MBK_CELL = 2,
  MBK_LINE = 3,
  MBK_LINESTRING = 4,
  MBK_SHAPE = 6,
  MBK_CURVE = 11,
  MBK_CMPLX_CHAIN = 12,
  MBK_CMPLX_SHAPE = 14,
  MBK_ELLIPSE = 15,
  MBK_ARC = 16,
  MBK_TEXT = 17,
  MBK_SYMBOL = 35,
  MBK_PUNKT = 50,
  MBK_LINEJEZ = 51,
  MBK_TWOPOINT = 53,
  MBK_RAMKA = 54,
  MBK_POLETEKSTOWE = 55,
  MBK_LACZNYPUNKT = 56,
};

// Bits of the header bytes.
namespace mbhdr {
constexpr std::uint8_t TYPE_KIND_MASK = 0x3F;
constexpr std::uint8_t TYPE_COMPLEX = 0x80;   // component of a complex element
constexpr std::uint8_t SEL_OWN_SYMB = 0x01;   // selection byte bit 0: own symbology
constexpr std::uint8_t SEL_SELECTED = 0x02;   // selection byte bit 1: selected
constexpr std::uint8_t SEL_MARK_MASK = 0xF0;  // selection byte high nibble: numbered mark
constexpr std::uint8_t FL_DELETED = 0x01;     // flags byte
constexpr std::uint8_t FL_MODIFIED = 0x02;
constexpr std::uint8_t FL_NEW = 0x04;
constexpr std::uint8_t FL_ARCHIVAL = 0x08;
constexpr std::uint8_t FL_BACKGROUND = 0x10;  // locked in a modification drawing
constexpr std::uint8_t FL_SCALE_MASK = 0xE0;  // scale index, bits 5-7
constexpr std::uint8_t FL2_HOLES = 0x08;      // second flags byte: polygon with holes
constexpr std::uint8_t FL2_SCRATCH_MASK = 0xE0;  // second flags byte: scratch mark, bits 5-7
}  // namespace mbhdr

// Object identity of a register object.
struct TMBElementObiektu_id {
  std::uint32_t id = 0;   // 0 none
  std::uint32_t id2 = 0;  // second number
  std::uint8_t kind = 0;  // 0, 8 register building, 51 base map
  friend bool operator==(const TMBElementObiektu_id&, const TMBElementObiektu_id&) = default;
};

// Register record of a database object.
struct TMBRegisterRecord {
  double parentId = 0.0;
  double saveDate = 0.0;
  double third = 0.0;  // delete date (archival) or lock number (background)
  friend bool operator==(const TMBRegisterRecord&, const TMBRegisterRecord&) = default;
};

// Binary attribute data: ordered u16 id -> byte block; appending an existing id replaces its block.
class TAttribDataContainer {
 public:
  struct Entry {
    std::uint16_t id = 0;
    std::vector<std::uint8_t> data;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  const std::vector<std::uint8_t>* get(std::uint16_t id) const;
  void set(std::uint16_t id, const void* data, std::size_t n);
  bool remove(std::uint16_t id);
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }
  friend bool operator==(const TAttribDataContainer&, const TAttribDataContainer&) = default;

 private:
  std::vector<Entry> entries_;
};

// Fill entries of shapes and ellipses.
struct TMBFillInfo {
  bool filled = false;
  std::uint8_t color = 0;
  friend bool operator==(const TMBFillInfo&, const TMBFillInfo&) = default;
};
class TMBFillInfoContainer {
 public:
  void AddFill(bool filled, std::uint8_t color) { fills_.push_back({filled, color}); }
  void DropFill() { fills_.clear(); }
  bool empty() const { return fills_.empty(); }
  const std::vector<TMBFillInfo>& fills() const { return fills_; }
  friend bool operator==(const TMBFillInfoContainer&, const TMBFillInfoContainer&) = default;

 private:
  std::vector<TMBFillInfo> fills_;
};

// Rarely used parts of an element, allocated on first use.
// Load-target mark: '2' or '3' (0 none) and its two numbers.
struct TMBLoadMark {
  char mark = 0;
  std::uint32_t num1 = 0, num2 = 0;
  friend bool operator==(const TMBLoadMark&, const TMBLoadMark&) = default;
};

// Segment codes, allocated only for lines that have them (most lines have none).
class TSegmentCodes {
 public:
  TSegmentCodes() = default;
  TSegmentCodes(const TSegmentCodes& o) { *this = o; }
  TSegmentCodes& operator=(const TSegmentCodes& o) {
    if (this != &o) v_ = o.empty() ? nullptr : std::make_unique<std::vector<std::uint16_t>>(*o.v_);
    return *this;
  }
  TSegmentCodes(TSegmentCodes&&) noexcept = default;
  TSegmentCodes& operator=(TSegmentCodes&&) noexcept = default;

  bool empty() const { return !v_ || v_->empty(); }
  std::size_t size() const { return v_ ? v_->size() : 0; }
  std::uint16_t operator[](std::size_t i) const { return (*v_)[i]; }
  std::uint16_t& operator[](std::size_t i) { return (*v_)[i]; }
  void push_back(std::uint16_t c) { vec().push_back(c); }
  void resize(std::size_t n, std::uint16_t c = 0) {
    if (n || v_) vec().resize(n, c);
  }
  void assign(std::size_t n, std::uint16_t c) { vec().assign(n, c); }
  void erase(std::size_t first, std::size_t last) {
    if (v_) v_->erase(v_->begin() + static_cast<std::ptrdiff_t>(first), v_->begin() + static_cast<std::ptrdiff_t>(last));
  }
  void clear() { v_.reset(); }
  friend bool operator==(const TSegmentCodes& a, const TSegmentCodes& b) { return a.get() == b.get(); }
  const std::vector<std::uint16_t>& get() const {
    static const std::vector<std::uint16_t> none;
    return v_ ? *v_ : none;
  }

 private:
  std::vector<std::uint16_t>& vec() {
    if (!v_) v_ = std::make_unique<std::vector<std::uint16_t>>();
    return *v_;
  }
  std::unique_ptr<std::vector<std::uint16_t>> v_;
};

struct TMBElementExtras {
  TAttribDataContainer attribData;
  TMBFillInfoContainer fill;
  std::uint8_t linkFlags = 0;     // link-record flags
  std::uint8_t hatch = 0;         // hatching of a shape (0 none)
  std::string arcKind;            // arc mark ("ARC")
  bool hasRegister = false;
  TMBRegisterRecord reg;
  TMBLoadMark load;
  // z of the element's range when it is neither 0..0 nor empty (saved with the range, not here).
  bool hasRangeZ = false;
  double rangeZlow = 0.0, rangeZhigh = 0.0;
  // Segment codes of a line (saved with its points, not here).
  TSegmentCodes segCodes;
  bool empty() const { return savedEmpty() && !hasRangeZ && segCodes.empty(); }
  // Nothing that is saved with the extras.
  bool savedEmpty() const;
  friend bool operator==(const TMBElementExtras&, const TMBElementExtras&) = default;
};

// Symbology of an object type's feature.
struct TMBFeature {
  std::uint8_t color = 0;
  std::uint8_t weight = 0;
  std::uint16_t style = 0;
  std::uint16_t level = 0;
};

// 2x3 affine transformation: x' = a*x + b*y + c, y' = d*x + e*y + f.
struct TMBTransform {
  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  static TMBTransform Translation(double dx, double dy);
  static TMBTransform Rotation(const DPoint2d& centre, double angle);
  static TMBTransform Scaling(const DPoint2d& centre, double sx, double sy);
  DPoint2d apply(const DPoint2d& p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
  DPoint3d apply(const DPoint3d& p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f, p.z}; }
  // Rotation the transformation adds to directions (radians).
  double rotation() const;
  // Linear scale along x / y (lengths of the images of the unit vectors).
  double scaleX() const;
  double scaleY() const;
  bool mirrors() const { return a * e - b * d < 0; }
  TMBTransform then(const TMBTransform& o) const;  // this first, then o
};

// The element header.
class MBElementStru {
 public:
  MBElementStru() = default;
  MBElementStru(const MBElementStru& o);
  MBElementStru& operator=(const MBElementStru& o);
  virtual ~MBElementStru();

  // type byte
  std::uint8_t Gettype() const { return typ & mbhdr::TYPE_KIND_MASK; }
  // Sets the kind; both high bits of the type byte are kept.
  void Settype(std::uint8_t kind) { typ = static_cast<std::uint8_t>((typ & 0xC0) | (kind & mbhdr::TYPE_KIND_MASK)); }
  bool IsComplexComponent() const { return (typ & mbhdr::TYPE_COMPLEX) != 0; }
  void SetComplexComponent(bool on) { typ = on ? (typ | mbhdr::TYPE_COMPLEX) : (typ & ~mbhdr::TYPE_COMPLEX); }

  // flags byte
  bool IsDeleted() const { return (hdr6 & mbhdr::FL_DELETED) != 0; }
  bool IsModified() const { return (hdr6 & mbhdr::FL_MODIFIED) != 0; }
  bool IsNew() const { return (hdr6 & mbhdr::FL_NEW) != 0; }
  bool IsArchival() const { return (hdr6 & mbhdr::FL_ARCHIVAL) != 0; }
  bool IsBackground() const { return (hdr6 & mbhdr::FL_BACKGROUND) != 0; }
  std::uint8_t GetScaleIndex() const { return hdr6 >> 5; }
  void SetScaleIndex(std::uint8_t s) { hdr6 = static_cast<std::uint8_t>((hdr6 & 0x1F) | ((s & 7) << 5)); }

  // selection byte
  bool IsSelected() const { return (hdr3 & mbhdr::SEL_SELECTED) != 0; }
  void SetSelected(bool on) { hdr3 = on ? (hdr3 | mbhdr::SEL_SELECTED) : (hdr3 & ~mbhdr::SEL_SELECTED); }
  std::uint8_t GetNumberedMark() const { return hdr3 >> 4; }
  void SetNumberedMark(std::uint8_t m) { hdr3 = static_cast<std::uint8_t>((hdr3 & 0x0F) | ((m & 0x0F) << 4)); }

  // second flags byte
  std::uint8_t GetScratchMark() const { return flags2 >> 5; }
  void SetScratchMark(std::uint8_t m) { flags2 = static_cast<std::uint8_t>((flags2 & 0x1F) | ((m & 7) << 5)); }
  bool HasHoles() const { return (flags2 & mbhdr::FL2_HOLES) != 0; }

  std::uint8_t Getcolor() const { return color; }
  // Recolouring clears the own-symbology bit.
  void Setcolor(std::uint8_t c) { color = c; hdr3 &= ~mbhdr::SEL_OWN_SYMB; }
  std::uint16_t Getobiekt_typid() const { return obiekt_typid; }
  std::uint32_t Getmbgrupa() const { return mbgrupa; }
  std::uint8_t Getmbgrupa_prior() const { return mbgrupa_prior; }
  void Setmbgrupa(std::uint32_t g, std::uint8_t prior = 0) { mbgrupa = g; mbgrupa_prior = prior; }
  // Object identity: id, second number, kind.
  void Setobiekt_typid(std::uint32_t id, std::uint32_t id2, std::uint8_t kind) { obiekt_id = {id, id2, kind}; }
  void ClearIdentity() { obiekt_id = {}; }
  filefposTYP GetFpos() const { return fpos; }
  // Owning drawing, null when not stored.
  TMBFile* GetFile() const;
  void SetFile(TMBFile* f);
  // Range (recomputed by Refresh). A stored element's index entry follows every change of it.
  MBRange GetRange() const {
    MBRange r(xlow_, ylow_, xhigh_, yhigh_);
    if (rangeZ_ == kZEmpty) {
      r.zlow = MBRange().zlow;
      r.zhigh = MBRange().zhigh;
    } else if (rangeZ_ == kZExtras) {
      r.zlow = extras->rangeZlow;
      r.zhigh = extras->rangeZhigh;
    }
    return r;
  }
  void SetRange(const MBRange& r);

  // Document signature through the host's document index (form letter 75 'K'; others give nothing).
  bool GetDokSygn(OperatLink* rec, char form) const;
  std::uint32_t SetDokSygn(const OperatLink& rec, char form);
  std::string GetDokSygnatura(char form) const;

  // Binary attribute data.
  TAttribDataContainer* Hasattribdata() const;
  // The 12-byte layer record (attribute data 18126); false when absent or short.
  bool GetCCElem(void* rec12) const;
  static constexpr std::uint16_t CC_ELEM_ID = 18126;

  // Rarely used parts; Extras() allocates them.
  TMBElementExtras* GetExtras() const { return extras.get(); }
  TMBElementExtras& Extras();
  const TMBRegisterRecord* GetRegisterRecord() const;
  void SetRegisterRecord(const TMBRegisterRecord* r);
  // Load-target mark; a survey point keeps its own, other kinds keep it with the extras.
  virtual TMBLoadMark GetLoadMark() const { return extras ? extras->load : TMBLoadMark{}; }
  virtual void SetLoadMark(const TMBLoadMark& m) {
    if (extras || m != TMBLoadMark{}) Extras().load = m;
  }
  TMBFillInfoContainer* GetFill() const;
  TMBFillInfoContainer& Fill();

  // Header fields (named; bit layouts above).
  std::uint8_t typ = 0;        // type byte
  std::uint8_t hdr1 = 0;       // first header byte: display class
  std::uint8_t hdr3 = 0;       // selection byte
  std::uint8_t hdr6 = 0;       // flags byte
  std::uint8_t flags2 = 0;     // second flags byte
  std::uint8_t color = 0;
  std::uint8_t weight = 0;     // 0-15
  std::uint8_t rank = 0;
  std::uint16_t level = 0;     // design-file level
  std::uint16_t style = 0;     // line style id
  std::uint16_t obiekt_typid = 0;  // map object type
  std::uint16_t warstwa = 0;   // import layer (index into TWarImportV)
  std::uint8_t mbgrupa_prior = 0;

 private:
  void StoreRange(const MBRange& r);
  // z of the range: 0..0 (flat geometry), empty (as a default range), or kept with the extras.
  enum : std::uint8_t { kZZero, kZEmpty, kZExtras };
  std::uint8_t rangeZ_ = kZEmpty;
  std::uint16_t fileNo_ = 0;   // owning drawing's number (see drawing_numbers.h), 0 none

 public:
  std::uint32_t dokId = 0;     // document id, 0 none
  TMBElementObiektu_id obiekt_id;
  std::uint32_t crc = 0;
  std::uint32_t mbgrupa = 0;   // group, 0 none
  filefposTYP fpos = 0;        // position, 0 none (a clone keeps its source position)

 private:
  double xlow_ = MBRange().xlow, ylow_ = MBRange().ylow, xhigh_ = MBRange().xhigh, yhigh_ = MBRange().yhigh;

 public:
  TVQAtryb* mzatryb = nullptr; // attribute set (owned), null none

 protected:
  std::unique_ptr<TMBElementExtras> extras;
};

// Element base class. Elements are made with new and freed with delete; a drawing owns what it stores.
class TMBElement : public MBElementStru {
 public:
  explicit TMBElement(std::uint8_t kind = 0) { Settype(kind); }
  TMBElement(const TMBElement&) = default;
  TMBElement& operator=(const TMBElement&) = default;
  ~TMBElement() override = default;

  // Element objects come from the element pool (see element_pool.h).
  static void* operator new(std::size_t n);
  static void* operator new(std::size_t, void* at) noexcept { return at; }
  static void operator delete(void* p, std::size_t n) noexcept;

  // Deep copy (attribute set and attribute data included); the clone is not stored in any drawing.
  virtual TMBElement* Clone() const = 0;
  // Copies another element of the same class; false (nothing changed) when the classes differ.
  virtual bool Assign(const TMBElement& src) = 0;
  // Copies the common part (header, attribute set, attribute data); drawing and position stay.
  void AssignMBEl(const TMBElement& src);
  // Feature symbology: colour, weight, style, level.
  virtual void FromFeat(const TMBFeature& f);
  void FromFeatMBEl(const TMBFeature& f) { TMBElement::FromFeat(f); }
  // Empties geometry and attributes; header symbology stays.
  virtual void InitClear();

  // Recomputes derived geometry, range and crc; false when the element is not valid.
  virtual bool Refresh(void* = nullptr, int = 0);
  bool Adjust(void* p = nullptr, int i = 0) { return Refresh(p, i); }
  virtual bool IsClosed() const { return false; }

  // Appends the element to the view's buffer (modes: 0 draw, 1 erase, 2 highlight, -2 selection
  // edges, 3/4 dynamics, -1 first preview).
  void Draw2Buff(TVFrm* view, int mode, bool = false, const void* = nullptr, int = 0) const;
  // Draws and flushes at once.
  virtual void Draw(TVFrm* view, int mode) const;
  // Appends the element's records to a buffer.
  virtual void DrawTo(vqad::ViewBuffer& buf, int mode) const = 0;

  // Vertices; curves and arcs are sampled so that the chord height stays within tol (tol <= 0: 0.01).
  // 0 on success, 1 when the element has no line work.
  virtual int Stroke2Points(DPoint2dVector& pts, double tol = 0.0, bool = true, void* = nullptr, void* = nullptr,
                            bool = false) const;
  // Snap mode 1: nearest point on the element; mode 2: nearest vertex or origin. False when farther than tol.
  virtual bool Snap(const DPoint2d& p, int mode, double tol, DPoint2d* foot = nullptr, int* seg = nullptr) const;

  // Transformations of every coordinate (placements of the attribute set included).
  virtual void Transform(const TMBTransform& t);
  void Move(double dx, double dy) { Transform(TMBTransform::Translation(dx, dy)); }
  void Move(const DPoint2d& d) { Move(d.x, d.y); }
  void Rotate(const DPoint2d& centre, double angle) { Transform(TMBTransform::Rotation(centre, angle)); }
  void Scale(const DPoint2d& centre, double sx, double sy) { Transform(TMBTransform::Scaling(centre, sx, sy)); }

  // Attribute set.
  bool Hasmzatryb() const { return mzatryb != nullptr; }
  TVQAtryb* Getmzatryb() const { return mzatryb; }
  TVQAtryb* Createmzatryb();
  void Assignmzatryb(const TVQAtryb* src);  // copy; null removes
  void Deletemzatryb();

  // Binary attribute data; 0 on success.
  int AppendAttrib(std::uint16_t id, const void* data, std::size_t n);
  // Copies len bytes of the block; 0 when it exists and holds at least len bytes.
  int ExtractAttrib(std::uint16_t id, void* buf, std::size_t len) const;
  int DeleteAttrib(std::uint16_t id);

  // Anchor of the element for snapping (origin of points, cells, texts; first vertex of lines).
  virtual DPoint2d Origin() const;
  // Range and crc from the current state (no validity check).
  void UpdateRange();
  std::uint32_t ComputeCrc() const;

 protected:
  // Geometry fed into the crc (vertices or placements), in whole millimetres.
  virtual void CrcGeometry(std::vector<DPoint2d>& pts) const = 0;
  virtual MBRange ComputeRange() const = 0;
  // Transforms the attribute set's placements.
  void TransformAttributes(const TMBTransform& t);
  vqad::DrawRecord Record(vqad::DrawKind kind, int mode) const;
  // Header-only assignment used by subclasses' Assign.
  void AssignBase(const TMBElement& src);
};

// Makes an empty element of the class that stores a kind (null for unknown kinds).
TMBElement* NewElementOfKind(std::uint8_t kind);
