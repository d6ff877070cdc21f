/*
 * Carries what the elements of a drawing share: header fields, attribute set, optional extras,
 * range and checksum, plus the factory that makes objects by kind. Derived classes supply
 * ComputeRange, CrcGeometry and DrawTo; UpdateRange stores the results of the first two, and Draw
 * sends DrawTo's records to a view's buffer. An element knows its drawing by number only, and
 * while that number resolves, a new range is reported to the drawing so that its index follows.
 * After a change of geometry Refresh must run, or range and checksum describe the old shape.
 */
#include "vqad/model/mb_element.h"

#include <array>
#include <cmath>
#include <cstring>

#include "vqad/model/element_pool.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/drawing_numbers.h"
#include "vqad/model/mb_file.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

// ---- attribute data, extras

const std::vector<std::uint8_t>* TAttribDataContainer::get(std::uint16_t id) const {
  for (const auto& e : entries_)
    if (e.id == id) return &e.data;
  return nullptr;
}

void TAttribDataContainer::set(std::uint16_t id, const void* data, std::size_t n) {
  const auto* b = static_cast<const std::uint8_t*>(data);
  // Copied before an entry is touched, so data may point into the block being replaced. Null data
  // gives an empty block.
  std::vector<std::uint8_t> block(b, b + (b ? n : 0));
  for (auto& e : entries_)
    if (e.id == id) {
      e.data = std::move(block);
      return;
    }
  entries_.push_back({id, std::move(block)});
}

bool TAttribDataContainer::remove(std::uint16_t id) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->id == id) {
      entries_.erase(it);
      return true;
    }
  return false;
}

// A Z range held in the extras does not count here.
bool TMBElementExtras::savedEmpty() const {
  return attribData.empty() && fill.empty() && linkFlags == 0 && hatch == 0 && arcKind.empty() && !hasRegister &&
         load == TMBLoadMark{};
}

// ---- transformations

TMBTransform TMBTransform::Translation(double dx, double dy) { return {1, 0, dx, 0, 1, dy}; }

TMBTransform TMBTransform::Rotation(const DPoint2d& c, double angle) {
  double co = std::cos(angle), si = std::sin(angle);
  // Exact values for angle 0 keep an unrotated coordinate free of rounding. A quarter turn about
  // (1, 0) takes (2, 0) to (1, 1).
  if (angle == 0) co = 1, si = 0;
  return {co, -si, c.x - co * c.x + si * c.y, si, co, c.y - si * c.x - co * c.y};
}

TMBTransform TMBTransform::Scaling(const DPoint2d& c, double sx, double sy) {
  return {sx, 0, c.x - sx * c.x, 0, sy, c.y - sy * c.y};
}

double TMBTransform::rotation() const { return std::atan2(d, a); }
// The scales are column lengths and so never negative; a mirroring does not show in them.
double TMBTransform::scaleX() const { return std::hypot(a, d); }
double TMBTransform::scaleY() const { return std::hypot(b, e); }

// This transformation acts first, o second: a shift by (1, 0) followed by doubling about the
// origin takes (3, 0) to (8, 0).
TMBTransform TMBTransform::then(const TMBTransform& o) const {
  return {o.a * a + o.b * d, o.a * b + o.b * e, o.a * c + o.b * f + o.c,
          o.d * a + o.e * d, o.d * b + o.e * e, o.d * c + o.e * f + o.f};
}

// ---- header

MBElementStru::MBElementStru(const MBElementStru& o) {
  *this = o;
  fileNo_ = 0;  // a copy is not stored anywhere
}

MBElementStru& MBElementStru::operator=(const MBElementStru& o) {
  if (this == &o) return *this;
  // Assigned over a stored element: its index entry follows the new range and kind.
  TMBFile* f = GetFile();
  // The drawing, position and range are noted first because the assignments below overwrite all
  // three, and the index entry to move is the old one.
  const filefposTYP storedAt = fpos;
  const MBRange before = f ? GetRange() : MBRange();
  typ = o.typ;
  hdr1 = o.hdr1;
  hdr3 = o.hdr3;
  hdr6 = o.hdr6;
  flags2 = o.flags2;
  color = o.color;
  weight = o.weight;
  rank = o.rank;
  level = o.level;
  style = o.style;
  obiekt_typid = o.obiekt_typid;
  warstwa = o.warstwa;
  mbgrupa_prior = o.mbgrupa_prior;
  dokId = o.dokId;
  obiekt_id = o.obiekt_id;
  crc = o.crc;
  mbgrupa = o.mbgrupa;
  fpos = o.fpos;
  xlow_ = o.xlow_;
  ylow_ = o.ylow_;
  xhigh_ = o.xhigh_;
  yhigh_ = o.yhigh_;
  rangeZ_ = o.rangeZ_;
  fileNo_ = o.fileNo_;
  // The copy is made before the old set is deleted, so a failed allocation does not leave mzatryb
  // pointing at freed memory.
  TVQAtryb* a = o.mzatryb ? new TVQAtryb(*o.mzatryb) : nullptr;
  delete mzatryb;
  mzatryb = a;
  extras = o.extras && !o.extras->empty() ? std::make_unique<TMBElementExtras>(*o.extras) : nullptr;
  if (f) f->RangeChanged(this, storedAt, before);
  return *this;
}

MBElementStru::~MBElementStru() { delete mzatryb; }

// Null for an element outside a drawing, and also once the drawing has released its number.
TMBFile* MBElementStru::GetFile() const { return vqad::DrawingByNumber(fileNo_); }
void MBElementStru::SetFile(TMBFile* f) { fileNo_ = f ? f->Number() : 0; }

void MBElementStru::SetRange(const MBRange& r) {
  // A stored element's index entry follows its range.
  TMBFile* f = GetFile();
  const MBRange before = f ? GetRange() : MBRange();
  StoreRange(r);
  if (f) f->RangeChanged(this, fpos, before);
}

// Z is stored as a state: 0 to 0 and the empty range need no extras, while 5 to 7 puts both values
// there. Nothing is reported to the drawing here; SetRange does that.
void MBElementStru::StoreRange(const MBRange& r) {
  xlow_ = r.xlow;
  ylow_ = r.ylow;
  xhigh_ = r.xhigh;
  yhigh_ = r.yhigh;
  // Compared bit for bit, so that -0 and NaN come back as they were.
  const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  const MBRange empty;
  if (same(r.zlow, 0.0) && same(r.zhigh, 0.0)) rangeZ_ = kZZero;
  else if (same(r.zlow, empty.zlow) && same(r.zhigh, empty.zhigh)) rangeZ_ = kZEmpty;
  else rangeZ_ = kZExtras;
  if (rangeZ_ == kZExtras) {
    TMBElementExtras& x = Extras();
    x.hasRangeZ = true;
    x.rangeZlow = r.zlow;
    x.rangeZhigh = r.zhigh;
  } else if (extras && extras->hasRangeZ) {
    extras->hasRangeZ = false;
    extras->rangeZlow = extras->rangeZhigh = 0.0;
  }
}

void* TMBElement::operator new(std::size_t n) { return vqad::ElementPool::Elements().Allocate(n); }
// The pool finds the free list from n, so n must be the size of the complete object that operator
// new was asked for.
void TMBElement::operator delete(void* p, std::size_t n) noexcept { vqad::ElementPool::Elements().Free(p, n); }

bool MBElementStru::GetDokSygn(OperatLink* rec, char form) const {
  if (!rec || dokId == 0 || form != 'K') return false;
  return ::GetTMBDokIndeks().GetDok(dokId, rec, form);
}

// Forms other than 'K' return 0 and leave the present document number as it is.
std::uint32_t MBElementStru::SetDokSygn(const OperatLink& rec, char form) {
  if (form != 'K') return 0;
  dokId = ::GetTMBDokIndeks().Add(rec);
  return dokId;
}

std::string MBElementStru::GetDokSygnatura(char form) const {
  OperatLink l;
  if (!GetDokSygn(&l, form)) return {};
  return l.ToText();
}

TAttribDataContainer* MBElementStru::Hasattribdata() const {
  return extras && !extras->attribData.empty() ? &extras->attribData : nullptr;
}

bool MBElementStru::GetCCElem(void* rec12) const {
  const TAttribDataContainer* c = Hasattribdata();
  const auto* b = c ? c->get(CC_ELEM_ID) : nullptr;
  // A longer block is accepted and its first 12 bytes are used; on failure rec12 stays untouched.
  if (!b || b->size() < 12 || !rec12) return false;
  std::memcpy(rec12, b->data(), 12);
  return true;
}

// Allocates on first use, so code that only reads should test extras instead of calling this.
TMBElementExtras& MBElementStru::Extras() {
  if (!extras) extras = std::make_unique<TMBElementExtras>();
  return *extras;
}

const TMBRegisterRecord* MBElementStru::GetRegisterRecord() const {
  return extras && extras->hasRegister ? &extras->reg : nullptr;
}

// Null only drops the flag; without extras there is nothing to clear, and none are allocated for
// it.
void MBElementStru::SetRegisterRecord(const TMBRegisterRecord* r) {
  if (!r) {
    if (extras) extras->hasRegister = false;
    return;
  }
  Extras().hasRegister = true;
  extras->reg = *r;
}

TMBFillInfoContainer* MBElementStru::GetFill() const { return extras && !extras->fill.empty() ? &extras->fill : nullptr; }
TMBFillInfoContainer& MBElementStru::Fill() { return Extras().fill; }

// ---- element

void TMBElement::AssignBase(const TMBElement& src) {
  TMBFile* f = GetFile();
  const filefposTYP p = fpos;
  // This also takes over the source's drawing number and position; both are put back afterwards,
  // so the element keeps its own place in its own drawing.
  MBElementStru::operator=(src);
  SetFile(f);
  fpos = p;
}

void TMBElement::AssignMBEl(const TMBElement& src) { AssignBase(src); }

void TMBElement::FromFeat(const TMBFeature& f) {
  Setcolor(f.color);
  weight = f.weight;
  style = f.style;
  level = f.level;
}

// The checksum stays 0 until the next UpdateRange. Through SetRange the drawing, if there is one,
// learns of the emptied range.
void TMBElement::InitClear() {
  Deletemzatryb();
  extras.reset();
  SetRange(MBRange());
  crc = 0;
}

bool TMBElement::Refresh(void*, int) {
  UpdateRange();
  return true;
}

void TMBElement::UpdateRange() {
  SetRange(ComputeRange());
  crc = ComputeCrc();
}

namespace {
// Table-driven CRC-32 with the reflected polynomial. As the value is inverted on entry and exit, a
// result can be passed back in as crc to continue over more bytes.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Lowest byte first whatever the machine's own order, so the checksum does not depend on it:
// 0x1234 in 2 bytes gives 34 12.
void PutLe(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

// Covers kind, object type and geometry only; colour, level or attributes do not change it.
// Coordinates count in thousandths, so 12.3456 enters as 12346 and smaller differences can vanish.
std::uint32_t TMBElement::ComputeCrc() const {
  std::vector<DPoint2d> pts;
  CrcGeometry(pts);
  std::vector<std::uint8_t> bytes;
  // One byte of kind, two of object type and 16 per point: two points make 35 bytes.
  bytes.reserve(3 + pts.size() * 16);
  bytes.push_back(Gettype());
  PutLe(bytes, obiekt_typid, 2);
  for (const auto& p : pts) {
    PutLe(bytes, static_cast<std::uint64_t>(std::llround(p.x * 1000.0)), 8);
    PutLe(bytes, static_cast<std::uint64_t>(std::llround(p.y * 1000.0)), 8);
  }
  return Crc32(0, bytes.data(), bytes.size());
}

// Points and text are left empty for the caller to fill in.
vqad::DrawRecord TMBElement::Record(vqad::DrawKind kind, int mode) const {
  vqad::DrawRecord r;
  r.kind = kind;
  r.position = fpos;
  r.mode = mode;
  r.color = color;
  r.weight = weight;
  r.style = style;
  return r;
}

void TMBElement::Draw2Buff(TVFrm* view, int mode, bool, const void*, int) const {
  if (vqad::ViewBuffer* b = vqad::ViewBufferOf(view)) DrawTo(*b, mode);
}

// Unlike Draw2Buff it flushes at once. A view without a buffer draws nothing.
void TMBElement::Draw(TVFrm* view, int mode) const {
  if (vqad::ViewBuffer* b = vqad::ViewBufferOf(view)) {
    DrawTo(*b, mode);
    b->Flush(vqad::FlushMark::ImmedFinish);
  }
}

// Nonzero tells callers that there is no outline; a cell then skips such a part.
int TMBElement::Stroke2Points(DPoint2dVector&, double, bool, void*, void*, bool) const { return 1; }

bool TMBElement::Snap(const DPoint2d& p, int mode, double tol, DPoint2d* foot, int* seg) const {
  if (mode != 1 && mode != 2) return false;
  DPoint2d o = Origin();
  // A tolerance of 0 or less accepts any distance; a point exactly at the tolerance still snaps.
  if (tol > 0 && std::hypot(o.x - p.x, o.y - p.y) > tol) return false;
  if (foot) *foot = o;
  if (seg) *seg = -1;
  return true;
}

void TMBElement::Transform(const TMBTransform& t) { TransformAttributes(t); }

// Placements move with the geometry and turn by its rotation, but nothing else of them is scaled.
// The angle is summed up without being brought back into one turn.
void TMBElement::TransformAttributes(const TMBTransform& t) {
  if (!mzatryb) return;
  const float rot = static_cast<float>(t.rotation());
  for (const auto& v : mzatryb->Values()) {
    for (unsigned i = 0; i < v->PlacementCount(); ++i) {
      TVQAtrybXYElement* pl = v->GetPlacement(i);
      pl->point = t.apply(pl->point);
      if (pl->HasAnchor()) pl->anchor = t.apply(pl->anchor);
      pl->angle += rot;
    }
  }
}

TVQAtryb* TMBElement::Createmzatryb() {
  if (!mzatryb) mzatryb = new TVQAtryb();
  return mzatryb;
}

void TMBElement::Assignmzatryb(const TVQAtryb* src) {
  if (!src) {
    Deletemzatryb();
    return;
  }
  // Being handed its own set is no change; this spares assigning the set to itself.
  if (src == mzatryb) return;
  Createmzatryb()->Assign(*src);
}

void TMBElement::Deletemzatryb() {
  delete mzatryb;
  mzatryb = nullptr;
}

int TMBElement::AppendAttrib(std::uint16_t id, const void* data, std::size_t n) {
  // Refused before Extras() is called, so a bad request allocates nothing.
  if (!data && n) return 1;
  Extras().attribData.set(id, data, n);
  return 0;
}

// len is a minimum: a longer block gives its first len bytes, a shorter one fails with buf
// untouched. With len 0 the call only tells whether the block exists.
int TMBElement::ExtractAttrib(std::uint16_t id, void* buf, std::size_t len) const {
  const TAttribDataContainer* c = Hasattribdata();
  const auto* b = c ? c->get(id) : nullptr;
  if (!b || b->size() < len || (!buf && len)) return 1;
  if (len) std::memcpy(buf, b->data(), len);
  return 0;
}

int TMBElement::DeleteAttrib(std::uint16_t id) {
  return extras && extras->attribData.remove(id) ? 0 : 1;
}

DPoint2d TMBElement::Origin() const {
  const MBRange r = GetRange();
  // An empty range has no usable centre, so a default point stands for it.
  return r.isEmpty() ? DPoint2d() : r.center();
}

// The caller owns the new object and must expect null for a kind not listed. Kinds that share a
// class are passed to its constructor, since the class alone would not tell them apart.
TMBElement* NewElementOfKind(std::uint8_t kind) {
  switch (kind) {
    case MBK_LIBCELL:
    case MBK_CELL:
    case MBK_SYMBOL:
      return new TMBCellElement(kind);
    case MBK_LINE:
    case MBK_LINESTRING:
    case MBK_SHAPE:
    case MBK_CMPLX_CHAIN:
    case MBK_CMPLX_SHAPE:
    case MBK_TWOPOINT:
      return new TMBLineElement(kind);
    case MBK_CURVE:
      return new TMBCurveElement();
    case MBK_ELLIPSE:
      return new TMBEllipseElement();
    case MBK_ARC:
      return new TMBArcElement();
    case MBK_TEXT:
      return new TMBTextElement();
    case MBK_PUNKT:
      return new TMBPunktElement();
    case MBK_LINEJEZ:
      return new TMBLineJezElement();
    case MBK_RAMKA:
      return new TMBRamkaElement();
    case MBK_POLETEKSTOWE:
      return new TMBPoleTekstoweElement();
    case MBK_LACZNYPUNKT:
      return new TMBLacznyPunktElement();
    default:
      return nullptr;
  }
}
