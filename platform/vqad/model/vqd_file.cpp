// The ".vqd" drawing file: UTF-8 text, tab-separated records, one element per line.
//
//   VQD 1
//   N  element count (positions run below it)
//   U  UOR per master, origin x y z, master and sub unit names (hex), sub per master
//   P  palette: 768 bytes hex (red, green, blue)
//   L  linkage block (hex)
//   W  import layer: number, name (hex), colour, weight, style, level
//   E  position, class tag, header fields, range, attribute set, extras, class fields
//   M  meta value: key and value (hex)
//   G  group number and its member positions
//   D  document id and its 36-byte record (hex)
//   END
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <system_error>

#include "win/file_mode.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vcl/text_file.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

constexpr const char* kMagic = "VQD 1";

// ---- text helpers

std::string Hex(const void* data, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  const auto* b = static_cast<const std::uint8_t*>(data);
  std::string s;
  s.resize(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    s[2 * i] = digits[b[i] >> 4];
    s[2 * i + 1] = digits[b[i] & 15];
  }
  return s;
}
std::string Hex(const std::string& s) { return Hex(s.data(), s.size()); }
std::string Hex(const std::vector<std::uint8_t>& v) { return Hex(v.data(), v.size()); }

std::string Num(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
template <class I>
std::string Int(I v) {
  return std::to_string(v);
}

// Thrown by the reader with the reason; caught at the top.
struct BadInput {
  std::string what;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::uint8_t> Unhex(const std::string& s) {
  if (s.size() % 2) throw BadInput{"nieparzysta liczba cyfr szesnastkowych"};
  std::vector<std::uint8_t> out(s.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) throw BadInput{"zła cyfra szesnastkowa"};
    out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return out;
}
std::string UnhexText(const std::string& s) {
  auto b = Unhex(s);
  return std::string(b.begin(), b.end());
}

double ParseDouble(const std::string& s) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars takes "nan" and "inf"; no drawing holds them.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    throw BadInput{"zła liczba \"" + s + "\""};
  return v;
}

template <class I>
I ParseInt(const std::string& s) {
  long long v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) throw BadInput{"zła liczba całkowita \"" + s + "\""};
  if (v < static_cast<long long>(std::numeric_limits<I>::min()) ||
      v > static_cast<long long>(std::numeric_limits<I>::max()))
    throw BadInput{"liczba całkowita poza zakresem \"" + s + "\""};
  return static_cast<I>(v);
}

// ---- binary blobs (little-endian)

class BlobWriter {
 public:
  void u8(std::uint8_t v) { b_.push_back(v); }
  void u16(std::uint16_t v) { raw(&v, 2); }
  void u32(std::uint32_t v) { raw(&v, 4); }
  void f32(float v) { raw(&v, 4); }
  void f64(double v) { raw(&v, 8); }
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
  void end() const {
    if (at_ != b_.size()) throw BadInput{"nadmiarowe bajty w bloku danych"};
  }

 private:
  void need(std::size_t n) const {
    if (n > b_.size() - at_) throw BadInput{"urwany blok danych"};
  }
  template <class T>
  T get() {
    need(sizeof(T));
    T v;
    std::memcpy(&v, b_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }
  std::vector<std::uint8_t> b_;
  std::size_t at_ = 0;
};

std::string AttrBlob(const TVQAtryb& a) {
  BlobWriter w;
  w.u32(static_cast<std::uint32_t>(a.Count()));
  for (const auto& v : a.Values()) {
    w.u16(v->id);
    w.str(v->text);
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

TVQAtryb* ReadAttr(const std::string& hex) {
  BlobReader r(Unhex(hex));
  auto a = std::make_unique<TVQAtryb>();
  const std::uint32_t n = r.u32();
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint16_t id = r.u16();
    if (a->get(id)) throw BadInput{"atrybut " + std::to_string(id) + " dwa razy"};
    TVQAtrybValue* v = a->Add(id, r.str());
    if (!r.u8()) continue;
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
    w.u8(static_cast<std::uint8_t>(x.load.mark));
    w.u32(x.load.num1);
    w.u32(x.load.num2);
  }
  return Hex(w.bytes());
}

void ReadExtras(const std::string& hex, TMBElementExtras& x) {
  BlobReader r(Unhex(hex));
  x.linkFlags = r.u8();
  x.hatch = r.u8();
  x.arcKind = r.str();
  x.hasRegister = r.u8() != 0;
  x.reg.parentId = r.f64();
  x.reg.saveDate = r.f64();
  x.reg.third = r.f64();
  for (std::uint32_t i = 0, n = r.u32(); i < n; ++i) {
    bool filled = r.u8() != 0;
    x.fill.AddFill(filled, r.u8());
  }
  for (std::uint32_t i = 0, n = r.u32(); i < n; ++i) {
    std::uint16_t id = r.u16();
    std::uint32_t len = r.u32();
    auto data = r.bytes(len);
    x.attribData.set(id, data.data(), data.size());
  }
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
  return 0;
}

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

std::string ElementFields(const TMBElement& e);

void WriteClassFields(const TMBElement& e, Fields& f) {
  if (const auto* l = dynamic_cast<const TMBLineElement*>(&e)) {
    f.i(l->Points().size());
    for (const auto& p : l->Points()) f.pt(p);
    f.i(l->Codes().size());
    for (auto c : l->Codes()) f.i(c);
  } else if (const auto* c = dynamic_cast<const TMBCellElement*>(&e)) {
    f.pt(c->origin);
    f.add(Hex(c->name));
    f.num(c->angle);
    f.num(c->cosA);
    f.num(c->sinA);
    f.num(c->scaleX);
    f.num(c->scaleY);
    f.i(c->partCount);
    f.i(c->parts.size());
    for (auto p : c->parts) f.i(p);
    if (const TMBCellDef* d = c->Getcelldef()) {
      BlobWriter w;
      w.str(d->name);
      w.str(d->library);
      w.u32(static_cast<std::uint32_t>(d->parts.size()));
      for (const auto& part : d->parts) w.str(ElementFields(*part));
      f.add(Hex(w.bytes()));
    } else {
      f.add("-");
    }
    if (const auto* p = dynamic_cast<const TMBPunktElement*>(&e)) {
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

// Tag, header, range, attribute set, extras, class fields (tab-separated, no position).
std::string ElementFields(const TMBElement& e) {
  Fields f;
  f.add(std::string(1, TagOf(e)));
  f.i(e.typ);
  f.i(e.hdr1);
  f.i(e.hdr3);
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
  f.add(e.GetExtras() && !e.GetExtras()->savedEmpty() ? ExtrasBlob(*e.GetExtras()) : "-");
  WriteClassFields(e, f);
  return f.str().substr(1);
}

// Reads tokens in order.
class Tokens {
 public:
  Tokens(const std::vector<std::string>& t, std::size_t at) : t_(t), at_(at) {}
  const std::string& next() {
    if (at_ >= t_.size()) throw BadInput{"za mało pól"};
    return t_[at_++];
  }
  double num() { return ParseDouble(next()); }
  template <class I>
  I i() {
    return ParseInt<I>(next());
  }
  DPoint2d pt() {
    double x = num();
    return {x, num()};
  }
  std::size_t count(std::size_t perItem) {
    auto n = i<std::uint32_t>();
    if (perItem && n > (t_.size() - at_) / perItem) throw BadInput{"liczność większa niż liczba pól"};
    return n;
  }
  void end() const {
    if (at_ != t_.size()) throw BadInput{"za dużo pól"};
  }

 private:
  const std::vector<std::string>& t_;
  std::size_t at_;
};

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

std::unique_ptr<TMBElement> ReadElement(Tokens& tk, int depth);

void ReadClassFields(TMBElement& e, Tokens& tk, int depth) {
  if (auto* l = dynamic_cast<TMBLineElement*>(&e)) {
    DPoint2dVector pts(tk.count(2));
    for (auto& p : pts) p = tk.pt();
    std::vector<std::uint16_t> codes(tk.count(1));
    for (auto& c : codes) c = tk.i<std::uint16_t>();
    if (!codes.empty() && codes.size() * 2 != pts.size()) throw BadInput{"kody odcinków nie pasują do punktów"};
    l->clear();
    l->Points().reserve(pts.size());
    for (std::size_t i = 0; i < pts.size(); i += 2) {
      if (!codes.empty()) {
        l->addSegment(&pts[i], codes[i / 2]);
      } else {
        l->add(pts[i]);
        if (i + 1 < pts.size()) l->add(pts[i + 1]);
      }
    }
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
    const std::string& def = tk.next();
    if (def != "-") {
      if (depth > 8) throw BadInput{"za głęboko zagnieżdżone definicje komórek"};
      BlobReader r(Unhex(def));
      auto d = std::make_shared<TMBCellDef>();
      d->name = r.str();
      d->library = r.str();
      for (std::uint32_t i = 0, n = r.u32(); i < n; ++i) {
        std::vector<std::string> parts = Split(r.str());
        Tokens ptk(parts, 0);
        d->parts.push_back(ReadElement(ptk, depth + 1));
      }
      r.end();
      std::string keep = c->name;
      c->SetDefinition(std::move(d));
      c->name = keep;
    }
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

std::unique_ptr<TMBElement> ReadElement(Tokens& tk, int depth) {
  const std::string& tag = tk.next();
  std::unique_ptr<TMBElement> e(tag.size() == 1 ? NewOfTag(tag[0]) : nullptr);
  if (!e) throw BadInput{"nieznana klasa elementu \"" + tag + "\""};
  e->typ = tk.i<std::uint8_t>();
  e->hdr1 = tk.i<std::uint8_t>();
  e->hdr3 = tk.i<std::uint8_t>();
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
  const auto crc = tk.i<std::uint32_t>();
  e->mbgrupa = tk.i<std::uint32_t>();
  MBRange r;
  r.xlow = tk.num();
  r.ylow = tk.num();
  r.zlow = tk.num();
  r.xhigh = tk.num();
  r.yhigh = tk.num();
  r.zhigh = tk.num();
  const std::string& attr = tk.next();
  if (attr != "-") e->mzatryb = ReadAttr(attr);
  const std::string& extras = tk.next();
  if (extras != "-") ReadExtras(extras, e->Extras());
  ReadClassFields(*e, tk, depth);
  tk.end();
  // Derived geometry (curve strokes) from the fields; range and crc stay as saved.
  e->Refresh();
  e->SetRange(r);
  e->crc = crc;
  return e;
}

}  // namespace

// Builds a drawing from file lines; every check passes before the target changes.
class VqdReader {
 public:
  static void Read(const std::string& content, TMBFile& into);
};

void VqdReader::Read(const std::string& content, TMBFile& d) {
  std::vector<std::string> lines;
  {
    std::size_t start = 0;
    while (start < content.size()) {
      std::size_t nl = content.find('\n', start);
      if (nl == std::string::npos) throw BadInput{"urwany plik (niedokończony ostatni wiersz)"};
      std::string line = content.substr(start, nl - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      start = nl + 1;
    }
  }
  if (lines.empty() || lines[0] != kMagic) throw BadInput{"to nie jest rysunek VQD 1"};
  if (lines.back() != "END") throw BadInput{"urwany plik (brak rekordu END)"};

  bool haveCount = false;
  filefposTYP count = 0;
  std::vector<std::pair<std::uint32_t, OperatLink>> docs;
  std::map<std::uint32_t, std::vector<filefposTYP>> groups;
  std::vector<vqad::ElementIndex::Item> live;
  for (std::size_t ln = 1; ln + 1 < lines.size(); ++ln) {
    try {
      const std::vector<std::string> t = Split(lines[ln]);
      const std::string& rec = t[0];
      Tokens tk(t, 1);
      if (rec == "N") {
        if (haveCount) throw BadInput{"drugi rekord N"};
        count = tk.i<filefposTYP>();
        if (count < 1 || count > TMBFile::kPosMask + 1) throw BadInput{"liczba elementów poza zakresem"};
        // Positions run below the count; a file cannot name more of them than it has records.
        if (count > lines.size()) throw BadInput{"liczba elementów większa niż liczba rekordów pliku"};
        tk.end();
        haveCount = true;
        d.slots_.resize(count);
      } else if (rec == "U") {
        d.uorPerMaster = tk.num();
        d.globalOrigin.x = tk.num();
        d.globalOrigin.y = tk.num();
        d.globalOrigin.z = tk.num();
        d.masterUnitName = UnhexText(tk.next());
        d.subUnitName = UnhexText(tk.next());
        d.subPerMaster = tk.i<std::uint32_t>();
        tk.end();
        if (!(d.uorPerMaster > 0)) throw BadInput{"liczba UOR na jednostkę główną nie jest dodatnia"};
      } else if (rec == "P") {
        auto b = Unhex(tk.next());
        tk.end();
        if (b.size() != 768) throw BadInput{"paleta nie ma 768 bajtów"};
        std::memcpy(d.red.data(), b.data(), 256);
        std::memcpy(d.green.data(), b.data() + 256, 256);
        std::memcpy(d.blue.data(), b.data() + 512, 256);
      } else if (rec == "L") {
        d.linkageBlock = Unhex(tk.next());
        tk.end();
      } else if (rec == "W") {
        TWarImportV::TWarRecord w;
        w.number = tk.i<std::uint16_t>();
        w.name = UnhexText(tk.next());
        w.feature.color = tk.i<std::uint8_t>();
        w.feature.weight = tk.i<std::uint8_t>();
        w.feature.style = tk.i<std::uint16_t>();
        w.feature.level = tk.i<std::uint16_t>();
        tk.end();
        d.warImport_.Put(w);
      } else if (rec == "E") {
        if (!haveCount) throw BadInput{"element przed rekordem N"};
        const auto pos = tk.i<filefposTYP>();
        if (pos == 0 || pos >= count) throw BadInput{"pozycja " + std::to_string(pos) + " poza zakresem"};
        if (d.slots_[pos]) throw BadInput{"pozycja " + std::to_string(pos) + " dwa razy"};
        std::unique_ptr<TMBElement> e = ReadElement(tk, 0);
        e->fpos = pos;
        e->SetFile(&d);
        if (e->IsDeleted()) {
          d.deleted_.insert(pos);
        } else {
          live.push_back(TMBFile::IndexItem(pos, *e));
          ++d.live_;
        }
        if (e->mbgrupa) d.GroupAdd(e->mbgrupa, pos);
        d.slots_[pos] = std::move(e);
      } else if (rec == "M") {
        std::string k = UnhexText(tk.next());
        d.meta_[k] = UnhexText(tk.next());
        tk.end();
      } else if (rec == "G") {
        const auto g = tk.i<std::uint32_t>();
        auto& members = groups[g];
        for (std::size_t i = 2; i < t.size(); ++i) members.push_back(tk.i<filefposTYP>());
      } else if (rec == "D") {
        const auto id = tk.i<std::uint32_t>();
        auto b = Unhex(tk.next());
        tk.end();
        if (b.size() != OperatLink::kSize) throw BadInput{"rekord dokumentu nie ma 36 bajtów"};
        docs.emplace_back(id, OperatLink::ReadBytes(b.data(), b.size()));
      } else {
        throw BadInput{"nieznany rekord \"" + rec + "\""};
      }
    } catch (const BadInput& e) {
      throw BadInput{"wiersz " + std::to_string(ln + 1) + ": " + e.what};
    }
  }
  if (!haveCount) throw BadInput{"brak rekordu N"};
  // The group records must agree with the element headers.
  for (auto& [g, members] : groups) {
    std::vector<filefposTYP> have = d.GroupMembers(g);
    std::sort(members.begin(), members.end());
    if (members != have) throw BadInput{"grupa " + std::to_string(g) + " nie zgadza się ze swoimi elementami"};
  }
  if (groups.size() != d.groups_.size()) throw BadInput{"elementy wskazują grupę bez rekordu G"};
  // Documents go into the process's index only now; ids held by other records are renumbered.
  std::map<std::uint32_t, std::uint32_t> remap;
  for (const auto& [id, rec] : docs)
    if (!::GetTMBDokIndeks().Put(id, rec)) remap[id] = ::GetTMBDokIndeks().Add(rec);
  if (!remap.empty())
    for (auto& s : d.slots_)
      if (s && remap.count(s->dokId)) s->dokId = remap[s->dokId];
  d.index_.Rebuild(live);
}

bool TMBFile::SaveVqd(const std::string& path, std::string* error) const {
  std::string out;
  out.reserve((live_ + deleted_.size()) * 160 + 4096);
  auto line = [&out](const std::string& s) {
    out += s;
    out += "\r\n";
  };
  line(kMagic);
  line("N\t" + std::to_string(slots_.size()));
  line("U\t" + Num(uorPerMaster) + "\t" + Num(globalOrigin.x) + "\t" + Num(globalOrigin.y) + "\t" +
       Num(globalOrigin.z) + "\t" + Hex(masterUnitName) + "\t" + Hex(subUnitName) + "\t" +
       std::to_string(subPerMaster));
  std::vector<std::uint8_t> pal(768);
  std::memcpy(pal.data(), red.data(), 256);
  std::memcpy(pal.data() + 256, green.data(), 256);
  std::memcpy(pal.data() + 512, blue.data(), 256);
  line("P\t" + Hex(pal));
  line("L\t" + Hex(linkageBlock));
  for (const auto& w : warImport_.All())
    line("W\t" + std::to_string(w.number) + "\t" + Hex(w.name) + "\t" + std::to_string(w.feature.color) + "\t" +
         std::to_string(w.feature.weight) + "\t" + std::to_string(w.feature.style) + "\t" +
         std::to_string(w.feature.level));
  std::set<std::uint32_t> docIds;
  for (filefposTYP p = 1; p < slots_.size(); ++p) {
    const TMBElement* e = slots_[p].get();
    if (!e) continue;
    line("E\t" + std::to_string(p) + "\t" + ElementFields(*e));
    if (e->dokId) docIds.insert(e->dokId);
  }
  for (const auto& [k, v] : meta_) line("M\t" + Hex(k) + "\t" + Hex(v));
  for (const auto& [g, list] : groups_) {
    const std::vector<filefposTYP> m = GroupMembers(g);
    std::string s = "G\t" + std::to_string(g);
    for (auto p : m) {
      s += '\t';
      s += std::to_string(p);
    }
    line(s);
  }
  for (std::uint32_t id : docIds) {
    OperatLink rec;
    if (!::GetTMBDokIndeks().GetDok(id, &rec, 'K')) continue;
    std::uint8_t b[OperatLink::kSize];
    rec.WriteBytes(b, sizeof b);
    line("D\t" + std::to_string(id) + "\t" + Hex(b, sizeof b));
  }
  line("END");

  std::string why;
  if (!vcl::WriteFileReplacing(path, out, &why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

bool TMBFile::LoadVqd(const std::string& path, std::string* error) {
  // Only a regular file of a drawing's size: a pipe would block and a device never end. A million
  // elements at a few hundred bytes a line stay well under the cap.
  constexpr std::size_t kMaxVqdBytes = std::size_t{1} << 30;
  const auto refuse = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  // The first line is looked at before the file is read whole.
  std::string head;
  if (vcl::ReadFileHead(path, 5, head) && vcl::RegularFileSize(path) <= kMaxVqdBytes && !head.empty() &&
      head != std::string(kMagic).substr(0, head.size()))
    return refuse("to nie jest rysunek VQD 1");
  std::string content;
  if (!vcl::ReadWholeFile(path, kMaxVqdBytes, content)) return refuse(vcl::ReadRefusal(path, kMaxVqdBytes));
  TMBFile loaded(kind_);
  try {
    VqdReader::Read(content, loaded);
  } catch (const BadInput& e) {
    if (error) *error = path + ": " + e.what;
    return false;
  } catch (const std::bad_alloc&) {
    if (error) *error = path + ": out of memory";
    return false;
  }
  Swap(loaded);
  ClearUndo();
  return true;
}
