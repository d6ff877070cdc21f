// The element records of the ".vqd" drawing file: class tags, header and class fields, and the
// attribute and extras blocks as little-endian bytes in hex.
#include <cstring>
#include <memory>

#include "vqad/model/mb_elements.h"
#include "vqad/model/vqd_fields.h"
#include "vqad/vqmodel/vqatryb.h"

namespace vqad::vqd {

namespace {

// ---- binary blobs (little-endian)

class BlobWriter {
 public:
  void u8(std::uint8_t v) { b_.push_back(v); }
  void u16(std::uint16_t v) { raw(&v, 2); }
  void u32(std::uint32_t v) { raw(&v, 4); }
  void f32(float v) { raw(&v, 4); }
  void f64(double v) { raw(&v, 8); }
  // The length goes first as four bytes, so the text may hold any byte, zero included: "ab"
  // becomes 02 00 00 00 61 62 on a little-endian machine.
  void str(const std::string& s) {
    u32(static_cast<std::uint32_t>(s.size()));
    raw(s.data(), s.size());
  }
  void raw(const void* p, std::size_t n) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    b_.insert(b_.end(), c, c + n);
  }
  const std::vector<std::uint8_t>& bytes() const { return b_; }

 private:
  std::vector<std::uint8_t> b_;
};

// Reads back what BlobWriter wrote, in the same order and widths, as the blob carries no field
// names or types. The reads check the remaining length through need before touching the bytes, so
// a short block ends in BadInput and at_ never passes the end.
class BlobReader {
 public:
  explicit BlobReader(std::vector<std::uint8_t> b) : b_(std::move(b)) {}
  std::uint8_t u8() { return get<std::uint8_t>(); }
  std::uint16_t u16() { return get<std::uint16_t>(); }
  std::uint32_t u32() { return get<std::uint32_t>(); }
  float f32() { return get<float>(); }
  double f64() { return get<double>(); }
  std::string str() {
    std::uint32_t n = u32();
    need(n);
    std::string s(reinterpret_cast<const char*>(b_.data() + at_), n);
    at_ += n;
    return s;
  }
  std::vector<std::uint8_t> bytes(std::size_t n) {
    need(n);
    std::vector<std::uint8_t> v(b_.begin() + static_cast<std::ptrdiff_t>(at_),
                                b_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return v;
  }
  bool done() const { return at_ == b_.size(); }
  // Called after the last field: bytes left over mean the block does not have the layout the
  // reader assumed.
  void end() const {
    if (at_ != b_.size()) throw BadInput{"nadmiarowe bajty w bloku danych"};
  }

 private:
  void need(std::size_t n) const {
    // Compared with the bytes left rather than as at_ + n, which could wrap for a huge n; at_ is
    // never above the size, so the subtraction cannot go below zero.
    if (n > b_.size() - at_) throw BadInput{"urwany blok danych"};
  }
  template <class T>
  T get() {
    need(sizeof(T));
    T v;
    // Copied, not cast in place: after a string of odd length the value may start at an address
    // not aligned for T.
    std::memcpy(&v, b_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }
  std::vector<std::uint8_t> b_;
  std::size_t at_ = 0;
};

// Layout: the number of attributes, then for each its id, text and a flag byte; with the flag set,
// a placement count and the placements follow. ReadAttr must change in step with this.
std::string AttrBlob(const TVQAtryb& a) {
  BlobWriter w;
  w.u32(static_cast<std::uint32_t>(a.Count()));
  for (const auto& v : a.Values()) {
    w.u16(v->id);
    w.str(v->text);
    // The flag keeps a value without a placement list apart from one whose list is empty; the
    // latter writes 1 and a count of 0.
    w.u8(v->Placements() ? 1 : 0);
    if (!v->Placements()) continue;
    w.u32(v->PlacementCount());
    for (const auto& p : *v->Placements()) {
      w.f64(p->point.x);
      w.f64(p->point.y);
      w.f64(p->anchor.x);
      w.f64(p->anchor.y);
      w.f32(p->angle);
      w.u8(p->flags);
    }
  }
  return Hex(w.bytes());
}

// The caller takes ownership of the result. Until the release at the end the unique_ptr holds the
// set, so a BadInput thrown halfway frees it.
TVQAtryb* ReadAttr(std::string_view hex) {
  BlobReader r(Unhex(hex));
  auto a = std::make_unique<TVQAtryb>();
  const std::uint32_t n = r.u32();
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint16_t id = r.u16();
    // An id may stand once in a set; a second one is refused before its text is read.
    if (a->get(id)) throw BadInput{"atrybut " + std::to_string(id) + " dwa razy"};
    TVQAtrybValue* v = a->Add(id, r.str());
    if (!r.u8()) continue;
    // The count is not checked beforehand, but a placement takes 37 bytes (four doubles, a float
    // and a flag byte), so a count too large for the block runs into need and throws.
    std::uint32_t np = r.u32();
    v->xy = std::make_unique<TVQAtrybXYList>();
    for (std::uint32_t k = 0; k < np; ++k) {
      auto p = std::make_unique<TVQAtrybXYElement>();
      p->point.x = r.f64();
      p->point.y = r.f64();
      p->anchor.x = r.f64();
      p->anchor.y = r.f64();
      p->angle = r.f32();
      p->flags = r.u8();
      v->xy->push_back(std::move(p));
    }
  }
  r.end();
  return a.release();
}

// The fields go out in a fixed order that ReadExtras repeats. The two lists, fills and attribute
// data, carry their count in front, and a data entry also carries its byte length.
std::string ExtrasBlob(const TMBElementExtras& x) {
  BlobWriter w;
  w.u8(x.linkFlags);
  w.u8(x.hatch);
  w.str(x.arcKind);
  w.u8(x.hasRegister ? 1 : 0);
  w.f64(x.reg.parentId);
  w.f64(x.reg.saveDate);
  w.f64(x.reg.third);
  w.u32(static_cast<std::uint32_t>(x.fill.fills().size()));
  for (const auto& f : x.fill.fills()) {
    w.u8(f.filled ? 1 : 0);
    w.u8(f.color);
  }
  w.u32(static_cast<std::uint32_t>(x.attribData.size()));
  for (const auto& e : x.attribData.entries()) {
    w.u16(e.id);
    w.u32(static_cast<std::uint32_t>(e.data.size()));
    w.raw(e.data.data(), e.data.size());
  }
  // Added later: blocks written before end here.
  if (x.load != TMBLoadMark{}) {
    // This tail is left out when the load mark has its default value, so the block then has the
    // same form as the older ones and ReadExtras keeps the default.
    w.u8(static_cast<std::uint8_t>(x.load.mark));
    w.u32(x.load.num1);
    w.u32(x.load.num2);
  }
  return Hex(w.bytes());
}

void ReadExtras(std::string_view hex, TMBElementExtras& x) {
  BlobReader r(Unhex(hex));
  x.linkFlags = r.u8();
  x.hatch = r.u8();
  x.arcKind = r.str();
  x.hasRegister = r.u8() != 0;
  x.reg.parentId = r.f64();
  x.reg.saveDate = r.f64();
  x.reg.third = r.f64();
  for (std::uint32_t i = 0, n = r.u32(); i < n; ++i) {
    // Taken into a variable first: C++ leaves the order of evaluating call arguments open, so two
    // r.u8() calls in one argument list could swap flag and colour.
    bool filled = r.u8() != 0;
    x.fill.AddFill(filled, r.u8());
  }
  for (std::uint32_t i = 0, n = r.u32(); i < n; ++i) {
    std::uint16_t id = r.u16();
    std::uint32_t len = r.u32();
    auto data = r.bytes(len);
    x.attribData.set(id, data.data(), data.size());
  }
  // Bytes still left here must be the load mark, 9 of them (1 + 4 + 4). Fewer throw in need, more
  // in end.
  if (!r.done()) {
    x.load.mark = static_cast<char>(r.u8());
    x.load.num1 = r.u32();
    x.load.num2 = r.u32();
  }
  r.end();
}

// ---- elements

// Class tags.
char TagOf(const TMBElement& e) {
  // dynamic_cast also matches a base class, so a derived class has to be asked for before its
  // base. A TMBPunktElement, for one, is also a TMBCellElement and would get 'S' if the cells came
  // first.
  if (dynamic_cast<const TMBCurveElement*>(&e)) return 'C';
  if (dynamic_cast<const TMBLineJezElement*>(&e)) return 'J';
  if (dynamic_cast<const TMBLineElement*>(&e)) return 'L';
  if (dynamic_cast<const TMBPunktElement*>(&e)) return 'P';
  if (dynamic_cast<const TMBCellElement*>(&e)) return 'S';
  if (dynamic_cast<const TMBArcElement*>(&e)) return 'A';
  if (dynamic_cast<const TMBEllipseElement*>(&e)) return 'O';
  if (dynamic_cast<const TMBTextElement*>(&e)) return 'T';
  if (dynamic_cast<const TMBRamkaElement*>(&e)) return 'R';
  if (dynamic_cast<const TMBPoleTekstoweElement*>(&e)) return 'F';
  if (dynamic_cast<const TMBLacznyPunktElement*>(&e)) return 'K';
  // For a class without a tag; NewOfTag refuses this value on reading.
  return 0;
}

// The inverse of TagOf: a new element class needs its letter in both. The caller owns the result,
// and an unknown letter gives null, which ReadElement turns into BadInput.
TMBElement* NewOfTag(char tag) {
  switch (tag) {
    case 'C': return new TMBCurveElement();
    case 'J': return new TMBLineJezElement();
    case 'L': return new TMBLineElement();
    case 'P': return new TMBPunktElement();
    case 'S': return new TMBCellElement();
    case 'A': return new TMBArcElement();
    case 'O': return new TMBEllipseElement();
    case 'T': return new TMBTextElement();
    case 'R': return new TMBRamkaElement();
    case 'F': return new TMBPoleTekstoweElement();
    case 'K': return new TMBLacznyPunktElement();
    default: return nullptr;
  }
}

class Fields {
 public:
  // The tab goes in front of the field, so the collected text starts with one; ElementFields cuts
  // it off.
  void add(std::string s) {
    out_ += '\t';
    out_ += s;
  }
  void num(double v) { add(Num(v)); }
  template <class I>
  void i(I v) {
    add(Int(v));
  }
  void pt(const DPoint2d& p) {
    num(p.x);
    num(p.y);
  }
  std::string& str() { return out_; }

 private:
  std::string out_;
};

// ReadClassFields takes these fields back in the same order, so the two change together. Classes
// derived from a branch's class share the branch, and what they derive from it is not written.
void WriteClassFields(const TMBElement& e, Fields& f) {
  if (const auto* l = dynamic_cast<const TMBLineElement*>(&e)) {
    f.i(l->Points().size());
    for (const auto& p : l->Points()) f.pt(p);
    f.i(l->Codes().size());
    for (auto c : l->Codes()) f.i(c);
  } else if (const auto* c = dynamic_cast<const TMBCellElement*>(&e)) {
    f.pt(c->origin);
    // Texts go out as hex so that a tab or line break inside them cannot split the record.
    f.add(Hex(c->name));
    f.num(c->angle);
    // Cosine and sine are saved beside the angle, and the reader assigns them directly, so they
    // come back exactly as they were instead of being computed anew.
    f.num(c->cosA);
    f.num(c->sinA);
    f.num(c->scaleX);
    f.num(c->scaleY);
    f.i(c->partCount);
    f.i(c->parts.size());
    for (auto p : c->parts) f.i(p);
    // The definition travels inside the element: its parts are written as full element records
    // into a blob, which becomes one hex field. Nesting doubles the text again: a part's text "A"
    // is 41 in its own record and 3431 in this field.
    if (const TMBCellDef* d = c->Getcelldef()) {
      BlobWriter w;
      w.str(d->name);
      w.str(d->library);
      w.u32(static_cast<std::uint32_t>(d->parts.size()));
      for (const auto& part : d->parts) w.str(ElementFields(*part));
      f.add(Hex(w.bytes()));
    } else {
      // A dash is no hex digit, so it cannot be confused with a blob.
      f.add("-");
    }
    if (const auto* p = dynamic_cast<const TMBPunktElement*>(&e)) {
      // Made unsigned first: where char is signed, a mark above 127 would be written as a negative
      // number, which the reader refuses for this field.
      f.i(static_cast<std::uint8_t>(p->mark));
      f.i(p->num1);
      f.i(p->num2);
      f.num(p->rad);
    }
  } else if (const auto* a = dynamic_cast<const TMBEllipseElement*>(&e)) {
    f.pt(a->centre);
    f.num(a->primary);
    f.num(a->secondary);
    f.num(a->angle);
    f.num(a->cosA);
    f.num(a->sinA);
    f.num(a->start);
    f.num(a->sweep);
  } else if (const auto* t = dynamic_cast<const TMBTextElement*>(&e)) {
    f.pt(t->origin);
    f.num(t->angle);
    f.num(t->cosA);
    f.num(t->sinA);
    f.num(t->height);
    f.num(t->width);
    f.i(t->just);
    f.i(t->font);
    f.i(t->slant);
    f.i(t->leader);
    f.i(t->textFlags2);
    f.i(t->display);
    f.pt(t->odnosnik);
    f.add(Hex(t->text));
  } else if (const auto* r = dynamic_cast<const TMBRamkaElement*>(&e)) {
    f.add(Hex(r->sheet));
    f.i(r->scale);
    f.i(r->csId);
    f.pt(r->lowerLeft);
    f.num(r->width);
    f.num(r->height);
    f.i(r->hasSheet ? 1 : 0);
    f.i(r->fixedFlags ? 1 : 0);
  } else if (const auto* p = dynamic_cast<const TMBPoleTekstoweElement*>(&e)) {
    f.num(p->textHeight);
    f.pt(p->leaderPoint);
    f.pt(p->lowerLeft);
    f.pt(p->upperRight);
    f.i(p->columnWidths.size());
    for (auto w : p->columnWidths) f.i(w);
    f.i(p->flags);
    f.add(Hex(p->table));
    f.i(p->rowCount);
  } else if (const auto* k = dynamic_cast<const TMBLacznyPunktElement*>(&e)) {
    f.pt(k->rasterPoint);
    f.pt(k->mapPoint);
    f.i(k->id);
  }
}

void ReadClassFields(TMBElement& e, Tokens& tk, int depth) {
  if (auto* l = dynamic_cast<TMBLineElement*>(&e)) {
    // count(2) makes sure that two fields per point are left before the vector is allocated: with
    // 9 fields left, a count of 5 is refused, since 9 / 2 gives 4.
    DPoint2dVector pts(tk.count(2));
    for (auto& p : pts) p = tk.pt();
    std::vector<std::uint16_t> codes(tk.count(1));
    for (auto& c : codes) c = tk.i<std::uint16_t>();
    // A code belongs to a segment of two points, so 3 codes need 6 points. This also makes the
    // number of points even, which the loop in steps of two below relies on.
    if (!codes.empty() && codes.size() * 2 != pts.size()) throw BadInput{"kody odcinków nie pasują do punktów"};
    l->clear();
    if (codes.empty()) {
      l->Points() = std::move(pts);
      // Without codes the points are one run and are moved in whole.
      return;
    }
    l->Points().reserve(pts.size());
    for (std::size_t i = 0; i < pts.size(); i += 2) l->addSegment(&pts[i], codes[i / 2]);
  } else if (auto* c = dynamic_cast<TMBCellElement*>(&e)) {
    c->origin = tk.pt();
    c->name = UnhexText(tk.next());
    c->angle = tk.num();
    c->cosA = tk.num();
    c->sinA = tk.num();
    c->scaleX = tk.num();
    c->scaleY = tk.num();
    c->partCount = tk.i<std::uint16_t>();
    c->parts.resize(tk.count(1));
    for (auto& p : c->parts) p = tk.i<filefposTYP>();
    const std::string_view def = tk.next();
    if (def != "-") {
      // Parts are read with depth + 1 and may hold definitions themselves; the limit keeps a
      // deeply nested record from recursing until the stack runs out.
      if (depth > 8) throw BadInput{"za głęboko zagnieżdżone definicje komórek"};
      BlobReader r(Unhex(def));
      auto d = std::make_shared<TMBCellDef>();
      d->name = r.str();
      d->library = r.str();
      for (std::uint32_t i = 0, n = r.u32(); i < n; ++i) {
        const std::string part = r.str();
        std::vector<std::string_view> parts;
        // ptk keeps a reference to parts, and its views point into part, so both must outlive the
        // ReadElement call.
        Split(part, parts);
        Tokens ptk(parts, 0);
        d->parts.push_back(ReadElement(ptk, depth + 1));
      }
      r.end();
      // The name read from its own field wins, whatever SetDefinition does to it.
      std::string keep = c->name;
      c->SetDefinition(std::move(d));
      c->name = keep;
    }
    // Follows the cell fields in the record, so it has to come after the definition field has been
    // consumed.
    if (auto* p = dynamic_cast<TMBPunktElement*>(&e)) {
      p->mark = static_cast<char>(tk.i<std::uint8_t>());
      p->num1 = tk.i<std::uint32_t>();
      p->num2 = tk.i<std::uint32_t>();
      p->rad = tk.num();
    }
  } else if (auto* a = dynamic_cast<TMBEllipseElement*>(&e)) {
    a->centre = tk.pt();
    a->primary = tk.num();
    a->secondary = tk.num();
    a->angle = tk.num();
    a->cosA = tk.num();
    a->sinA = tk.num();
    a->start = tk.num();
    a->sweep = tk.num();
  } else if (auto* t = dynamic_cast<TMBTextElement*>(&e)) {
    t->origin = tk.pt();
    // Assigned directly rather than through SetAngle, which would replace the saved cosine and
    // sine by computed ones.
    t->angle = tk.num();
    t->cosA = tk.num();
    t->sinA = tk.num();
    t->height = tk.num();
    t->width = tk.num();
    t->just = tk.i<std::uint8_t>();
    t->font = tk.i<std::uint8_t>();
    t->slant = tk.i<std::uint8_t>();
    t->leader = tk.i<std::uint8_t>();
    t->textFlags2 = tk.i<std::uint8_t>();
    t->display = tk.i<std::uint8_t>();
    t->odnosnik = tk.pt();
    t->text = UnhexText(tk.next());
  } else if (auto* r = dynamic_cast<TMBRamkaElement*>(&e)) {
    r->sheet = UnhexText(tk.next());
    r->scale = tk.i<std::uint32_t>();
    r->csId = tk.i<std::uint16_t>();
    r->lowerLeft = tk.pt();
    r->width = tk.num();
    r->height = tk.num();
    r->hasSheet = tk.i<std::uint8_t>() != 0;
    r->fixedFlags = tk.i<std::uint8_t>() != 0;
  } else if (auto* p = dynamic_cast<TMBPoleTekstoweElement*>(&e)) {
    p->textHeight = tk.num();
    p->leaderPoint = tk.pt();
    p->lowerLeft = tk.pt();
    p->upperRight = tk.pt();
    p->columnWidths.resize(tk.count(1));
    for (auto& w : p->columnWidths) w = tk.i<std::uint16_t>();
    p->flags = tk.i<std::uint8_t>();
    p->table = UnhexText(tk.next());
    p->rowCount = tk.i<int>();
  } else if (auto* k = dynamic_cast<TMBLacznyPunktElement*>(&e)) {
    k->rasterPoint = tk.pt();
    k->mapPoint = tk.pt();
    k->id = tk.i<std::uint32_t>();
  }
}

}  // namespace

// Writes one element as a single tab-separated line without its position. The order is the format:
// tag, header numbers, range, attribute set, extras, class fields. ReadElement consumes the same
// sequence, so a field added in one place shifts all that follow unless the other is changed too.
std::string ElementFields(const TMBElement& e) {
  Fields f;
  f.add(std::string(1, TagOf(e)));
  f.i(e.typ);
  f.i(e.hdr1);
  // A selection belongs to the session, not to the drawing.
  f.i(static_cast<std::uint8_t>(e.hdr3 & ~mbhdr::SEL_SELECTED));
  f.i(e.hdr6);
  f.i(e.flags2);
  f.i(e.color);
  f.i(e.weight);
  f.i(e.rank);
  f.i(e.level);
  f.i(e.style);
  f.i(e.obiekt_typid);
  f.i(e.warstwa);
  f.i(e.mbgrupa_prior);
  f.i(e.dokId);
  f.i(e.obiekt_id.id);
  f.i(e.obiekt_id.id2);
  f.i(e.obiekt_id.kind);
  f.i(e.crc);
  f.i(e.mbgrupa);
  const MBRange r = e.GetRange();
  for (double v : {r.xlow, r.ylow, r.zlow, r.xhigh, r.yhigh, r.zhigh}) f.num(v);
  f.add(e.mzatryb ? AttrBlob(*e.mzatryb) : "-");
  // Extras with nothing worth saving count as absent; on reading, the dash then leaves Extras()
  // uncalled.
  f.add(e.GetExtras() && !e.GetExtras()->savedEmpty() ? ExtrasBlob(*e.GetExtras()) : "-");
  WriteClassFields(e, f);
  // Drops the tab that Fields puts before the first field.
  return f.str().substr(1);
}

std::unique_ptr<TMBElement> ReadElement(Tokens& tk, int depth) {
  const std::string_view tag = tk.next();
  // A tag that is empty or longer than one character ends in the same error as an unknown letter.
  std::unique_ptr<TMBElement> e(tag.size() == 1 ? NewOfTag(tag[0]) : nullptr);
  if (!e) throw BadInput{"nieznana klasa elementu \"" + std::string(tag) + "\""};
  // The type given to tk.i is also the range check: 256 in a one-byte field throws BadInput
  // instead of being cut to 0.
  e->typ = tk.i<std::uint8_t>();
  e->hdr1 = tk.i<std::uint8_t>();
  // (files written before kept the selection mark)
  e->hdr3 = static_cast<std::uint8_t>(tk.i<std::uint8_t>() & ~mbhdr::SEL_SELECTED);
  e->hdr6 = tk.i<std::uint8_t>();
  e->flags2 = tk.i<std::uint8_t>();
  e->color = tk.i<std::uint8_t>();
  e->weight = tk.i<std::uint8_t>();
  e->rank = tk.i<std::uint8_t>();
  e->level = tk.i<std::uint16_t>();
  e->style = tk.i<std::uint16_t>();
  e->obiekt_typid = tk.i<std::uint16_t>();
  e->warstwa = tk.i<std::uint16_t>();
  e->mbgrupa_prior = tk.i<std::uint8_t>();
  e->dokId = tk.i<std::uint32_t>();
  e->obiekt_id.id = tk.i<std::uint32_t>();
  e->obiekt_id.id2 = tk.i<std::uint32_t>();
  e->obiekt_id.kind = tk.i<std::uint8_t>();
  // Kept aside until the end, as the Refresh below may work out a new one.
  const auto crc = tk.i<std::uint32_t>();
  e->mbgrupa = tk.i<std::uint32_t>();
  MBRange r;
  r.xlow = tk.num();
  r.ylow = tk.num();
  r.zlow = tk.num();
  r.xhigh = tk.num();
  r.yhigh = tk.num();
  r.zhigh = tk.num();
  const std::string_view attr = tk.next();
  if (attr != "-") e->mzatryb = ReadAttr(attr);
  const std::string_view extras = tk.next();
  if (extras != "-") ReadExtras(extras, e->Extras());
  ReadClassFields(*e, tk, depth);
  // Checked once the class fields are read: a surplus field means the record does not match its
  // tag.
  tk.end();
  // Derived geometry (curve strokes) from the fields; range and crc stay as saved. A plain line
  // derives nothing but those two (a million lines spent a tenth of the load on them).
  if (tag[0] != 'L' && tag[0] != 'J') e->Refresh();
  // Has to follow Refresh, which for a text, for example, recomputes the range through UpdateRange
  // and would overwrite the saved one.
  e->SetRange(r);
  e->crc = crc;
  return e;
}

}  // namespace vqad::vqd
