// The polygon finder over numerix's topology assembler.
#include "vqad/exports/vqad_znajdz_polygon.h"

#include <algorithm>
#include <cmath>

#include "vqad/exports/line_work.h"
#include "vqad/exports/vqad_dictionary_port.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"

namespace {

const char* const kNoDrawing = "Brak aktywnego rysunku";
const char* const kNoPolygon = "Nie znaleziono zamkniętego poligonu wokół punktu";
const char* const kNoLabel = "Brak numeru w poligonie";
const char* const kManyLabels = "Kilka numerów w poligonie";

// The fixed register pairs of an area type and its number label.
int DefaultLabelType(int objectType) {
  // A result of 0 means the type has no label type. LabelsIn then returns no labels, and
  // FindNumbered reports a missing number.
  switch (objectType) {
    case 1001: return 1006;
    case 1030: return 1031;
    case 1060: return 1072;
    default: return 0;
  }
}

// The dictionary's description type of the area's label (attribute 17) or, for a building, of its
// number (120); else the fixed pair.
int DictionaryLabelType(int objectType) {
  const HostDomainPort& port = VQadDomainPort();
  // The port may have no descriptionType callback, so it is tested before the call. The range
  // check guards the narrowing cast: 65537 would otherwise wrap to 1 and be asked as another type.
  // Attribute 17 is tried before 120, and the first non-zero answer wins.
  if (port.descriptionType && objectType > 0 && objectType <= 0xFFFF)
    for (std::uint16_t attribute : {17, 120})
      if (const int t = port.descriptionType(static_cast<std::uint16_t>(objectType), attribute)) return t;
  return DefaultLabelType(objectType);
}

MBRange Around(const DPoint2d& p, double h) { return MBRange(p.x - h, p.y - h, p.x + h, p.y + h); }

// A range that touches the edge of the outer one is not inside. Both growing searches use this as
// their stop test, so a polygon that reaches the edge of the window forces another pass.
bool StrictlyInside(const MBRange& inner, const MBRange& outer) {
  return inner.xlow > outer.xlow && inner.ylow > outer.ylow && inner.xhigh < outer.xhigh && inner.yhigh < outer.yhigh;
}

MBRange RangeOf(const DPoint2dVector& pts) { return MBRange::Of(pts.data(), pts.size()); }

}  // namespace

// ---- result records

TVQadZnajdzPolygonWynik& TVQadZnajdzPolygonWynik::operator=(const TVQadZnajdzPolygonWynik& o) {
  if (this == &o) return *this;
  points = o.points;
  area = o.area;
  // The clones give each record label elements of its own, so destroying one record leaves the
  // other intact. opisFile is copied as a plain pointer, and the record does not own that drawing.
  opis.reset(o.opis ? o.opis->Clone() : nullptr);
  opisPos = o.opisPos;
  opisFile = o.opisFile;
  opisText = o.opisText;
  second.reset(o.second ? o.second->Clone() : nullptr);
  return *this;
}

void TVQadZnajdzPolygonWynik::clear() { *this = TVQadZnajdzPolygonWynik(); }

// A null el empties the label, position, drawing and text together. An element that is not a text
// still becomes the label, but with empty opisText.
void TVQadZnajdzPolygonWynik_assignopis(TVQadZnajdzPolygonWynik& w, const TMBElement* el) {
  w.opis.reset(el ? el->Clone() : nullptr);
  w.opisPos = el ? el->GetFpos() : 0;
  w.opisFile = el ? el->GetFile() : nullptr;
  const auto* t = dynamic_cast<const TMBTextElement*>(el);
  w.opisText = t ? t->text : std::string();
}

void clearPTVQadZnajdzPolygonRoliczenieVEC(TVQadZnajdzPolygonRoliczenieVEC& v) { v.clear(); }

// ---- the finder

struct TVQadZnajdzPolygon::Face {
  DPoint2dVector polygon;
  double area = 0.0;
};

TVQadZnajdzPolygon::TVQadZnajdzPolygon() : typOpisu(DictionaryLabelType) {}
TVQadZnajdzPolygon::~TVQadZnajdzPolygon() = default;

// The assembler's labels and opisyRef_ have to be emptied together, because a label id is an index
// into opisyRef_ plus one. The scanner is kept with its settings.
void TVQadZnajdzPolygon::clear() {
  clearTopoSkladacz();
  wynik_.clear();
  dalsze_.clear();
  lancuch_.clear();
  komunikat_.clear();
  opisyRef_.clear();
}

void TVQadZnajdzPolygon::createskaner(bool reset) {
  // The first call always sets the defaults. Later calls with reset false keep whatever a caller
  // changed through Skaner(), which is why the searches can call this each time.
  if (!skaner_) {
    skaner_ = std::make_unique<TVQLokalnyScanner>();
    reset = true;
  }
  if (reset) {
    skaner_->Reset();
    // All kinds are switched off first, so that after the loop only the line-work kinds are
    // accepted.
    skaner_->SetAllTypes(false);
    for (int k : vqad::kLineWorkKinds) skaner_->SetType(k, true);
  }
}

// The drawing is looked up on each call, so with plik null a change of the active drawing takes
// effect at the next search.
TMBFile* TVQadZnajdzPolygon::File() const { return plik ? plik : VQadGlobal().GetF(); }

bool TVQadZnajdzPolygon::Fail(const std::string& text) {
  komunikat_ = text;
  return false;
}

bool TVQadZnajdzPolygon::Report(int position, int count, const std::string& text) const {
  return progress && progress(position, count, text);
}

int TVQadZnajdzPolygon::LabelTypeOf(int objectType) const {
  // If a caller empties typOpisu, the fixed register pairs still apply, without asking the
  // dictionary.
  return typOpisu ? typOpisu(objectType) : DefaultLabelType(objectType);
}

const TMBElement* TVQadZnajdzPolygon::OpisElement(int opisId) const {
  // Ids start at 1, so id 1 reads opisyRef_[0], while 0 and ids past the end give null. The
  // reference holds a drawing and position instead of an element pointer, so the element is
  // fetched anew each time.
  if (opisId < 1 || static_cast<std::size_t>(opisId) > opisyRef_.size()) return nullptr;
  const LabelRef& r = opisyRef_[static_cast<std::size_t>(opisId) - 1];
  return r.file ? r.file->getElement(r.pos) : nullptr;
}

bool TVQadZnajdzPolygon::FindFace(const std::vector<std::uint16_t>& types, Face& out) {
  lancuch_.clear();
  TMBFile* f = File();
  if (!f) return Fail(kNoDrawing);
  // With a NaN coordinate no polygon could pass the inside test, so such a point is refused before
  // the window starts to grow.
  if (!std::isfinite(punkt.x) || !std::isfinite(punkt.y)) return Fail(kNoPolygon);
  createskaner(false);
  // A window around the point grows until the face found lies inside it: every line that could cut
  // that face then meets the window, so the face is the drawing's own.
  double h = 1.0;
  std::vector<filefposTYP> cand;
  for (;;) {
    const MBRange w = Around(punkt, h);
    f->QueryRange(w, cand);
    // Once the query returns as many elements as are live, a larger window can add nothing, and
    // the present answer is final. The test for an infinite h guarantees an end even if the counts
    // never meet: h is 4 to the power n and overflows a double at n = 512.
    const bool covers = cand.size() >= f->LiveCount() || !std::isfinite(h);
    // Each pass assembles in a fresh local assembler, so line work and areas loaded into this
    // finder for a whole-drawing run are not disturbed.
    TVQTopoSkladacz local;
    local.przecinanie = przecinanie;
    double nearest = 3.4028235e38;
    filefposTYP nearestPos = 0;
    for (filefposTYP pos : cand) {
      const TMBElement* el = f->getElement(pos);
      if (!el || !skaner_->Accepts(*el)) continue;
      // An empty type list lets every object type through.
      if (!types.empty() && std::find(types.begin(), types.end(), el->Getobiekt_typid()) == types.end()) continue;
      std::vector<DPoint2dVector> parts;
      if (!vqad::LineWork(*el, parts)) continue;
      // All parts of one element carry its position as their line id.
      for (auto& p : parts) local.DodajLinie(static_cast<int>(pos), p);
      const double d = ElementDistance(*el, punkt).distance;
      if (d < nearest) {
        nearest = d;
        nearestPos = pos;
      }
    }
    // When the assembler fails, its last message is passed on, with the general text as a
    // fallback.
    if (local.ZlozObszary() < 0) return Fail(local.Komunikaty().empty() ? kNoPolygon : local.Komunikaty().back());
    if (const TVQTopoObszar* o = local.DajObszar(local.ZnajdzObszar(punkt))) {
      DPoint2dVector poly;
      o->polygon.calosc(poly);
      // After everything has been read the polygon is accepted without the window test. Otherwise
      // its range must lie strictly inside the window. A square from -15 to 15 around the point
      // (0,0) is refused at h = 1 and 4 and accepted at 16; one from -16 to 16 touches that window
      // and waits for 64.
      if (covers || StrictlyInside(RangeOf(poly), w)) {
        out.polygon = std::move(poly);
        out.area = o->area;
        return true;
      }
    }
    if (covers) {
      // The search has failed for good, so the first part of the nearest accepted element is left
      // in Lancuch() for the user to inspect.
      if (const TMBElement* el = f->getElement(nearestPos)) {
        std::vector<DPoint2dVector> parts;
        if (vqad::LineWork(*el, parts)) lancuch_ = parts.front();
      }
      return Fail(kNoPolygon);
    }
    h *= 4.0;
  }
}

bool TVQadZnajdzPolygon::ZnajdzPolygonByPunkt() {
  // The old result goes first, so a failed search leaves Wynik() empty and not showing an earlier
  // polygon. The message is cleared only on success.
  wynik_.clear();
  Face face;
  if (!FindFace({}, face)) return false;
  wynik_.points = std::move(face.polygon);
  wynik_.area = face.area;
  komunikat_.clear();
  return true;
}

bool TVQadZnajdzPolygon::ZnajdzPolygonByPunkt4Warstwa(int objectType) {
  wynik_.clear();
  // Types are 16-bit, and the cast below would turn an out-of-range value into a different type.
  if (objectType < 0 || objectType > 0xFFFF) return Fail(kNoPolygon);
  Face face;
  if (!FindFace({static_cast<std::uint16_t>(objectType)}, face)) return false;
  wynik_.points = std::move(face.polygon);
  wynik_.area = face.area;
  komunikat_.clear();
  return true;
}

std::vector<TVQadZnajdzPolygon::LabelRef> TVQadZnajdzPolygon::LabelsIn(TMBFile& f, int labelType,
                                                                       const DPoint2dVector& polygon) const {
  std::vector<LabelRef> out;
  if (labelType <= 0) return out;
  std::vector<filefposTYP> cand;
  f.QueryRange(RangeOf(polygon), cand);
  // Sorting makes the labels come out in ascending position, whatever order the query gives.
  std::sort(cand.begin(), cand.end());
  // The polygon's rings assembled again: its own face is the one with the outline's range (the
  // holes become faces of their own).
  std::vector<DPoint2dVector> rings;
  // The joined point sequence is split back into rings. Without any ring there is no inside to
  // test, so no labels are returned.
  if (dpmPodzielPoligon(polygon, rings) == 0) return out;
  TVQTopoSkladacz area;
  for (auto& r : rings) area.DodajLinie(0, r);
  area.ZlozObszary();
  const MBRange outer = RangeOf(rings.front());
  int own = 0;
  for (const auto& o : area.Obszary())
    if (!o.polygon.rings.empty() && RangeOf(o.polygon.rings.front()) == outer) own = o.id;
  // Only texts whose snap point falls in the polygon's own face count. A number standing in a hole
  // belongs to another face and is left out, so it cannot make the label ambiguous.
  if (own == 0) return out;
  for (filefposTYP pos : cand) {
    const auto* t = dynamic_cast<const TMBTextElement*>(f.getElement(pos));
    if (t && t->Getobiekt_typid() == labelType && area.ZnajdzObszar(t->snapPoint()) == own) out.push_back({&f, pos});
  }
  return out;
}

void TVQadZnajdzPolygon::FillLabel(TVQadZnajdzPolygonWynik& w, const LabelRef& l) const {
  TVQadZnajdzPolygonWynik_assignopis(w, l.file ? l.file->getElement(l.pos) : nullptr);
}

// The id in o is valid only for the finder that assigned it, so this must be called on that
// finder. The text comes from o even when the element can no longer be fetched. With has false, w
// stays as it is.
void TVQadZnajdzPolygon::FillLabel(TVQadZnajdzPolygonWynik& w, const TVQTopoOpis& o, bool has) const {
  if (!has) return;
  if (const TMBElement* el = OpisElement(o.id)) TVQadZnajdzPolygonWynik_assignopis(w, el);
  w.opisText = o.text;
}

// Separates two failures for its callers: labelError stays empty when no polygon was found, and is
// set when the polygon exists but has no label or several. In the second case wynik_ already holds
// the points and area although the answer is false.
bool TVQadZnajdzPolygon::FindNumbered(int objectType, Face& face, std::string& labelError) {
  wynik_.clear();
  labelError.clear();
  if (objectType < 0 || objectType > 0xFFFF) return Fail(kNoPolygon);
  if (!FindFace({static_cast<std::uint16_t>(objectType)}, face)) return false;
  wynik_.points = face.polygon;
  wynik_.area = face.area;
  // FindFace succeeds only with a drawing, so File() is not null here.
  const std::vector<LabelRef> labels = LabelsIn(*File(), LabelTypeOf(objectType), face.polygon);
  if (labels.size() == 1) {
    FillLabel(wynik_, labels.front());
    komunikat_.clear();
    return true;
  }
  labelError = labels.empty() ? kNoLabel : kManyLabels;
  lancuch_ = face.polygon;
  return Fail(labelError);
}

bool TVQadZnajdzPolygon::ZnajdzPoligonZNumerem4Warstwa(int objectType) {
  Face face;
  std::string labelError;
  return FindNumbered(objectType, face, labelError);
}

// Fills out with the assembled areas of the type near the polygon and numbers their labels so that
// label id n is labels[n - 1]. The areas in out may include some that do not meet the polygon, and
// the caller has to test each again.
bool TVQadZnajdzPolygon::AreasOver(const DPoint2dVector& polygon, int type, TVQTopoSkladacz& out,
                                   std::vector<LabelRef>& labels) {
  TMBFile* f = File();
  labels.clear();
  if (!f || type < 0 || type > 0xFFFF) return false;
  createskaner(false);
  // The window grows until every area meeting the polygon lies inside it.
  MBRange w = RangeOf(polygon);
  std::vector<filefposTYP> cand;
  for (;;) {
    f->QueryRange(w, cand);
    std::sort(cand.begin(), cand.end());
    const bool covers = cand.size() >= f->LiveCount();
    out.clearTopoSkladacz();
    out.przecinanie = przecinanie;
    for (filefposTYP pos : cand) {
      const TMBElement* el = f->getElement(pos);
      if (!el || el->Getobiekt_typid() != type || !skaner_->Accepts(*el)) continue;
      std::vector<DPoint2dVector> parts;
      if (!vqad::LineWork(*el, parts)) continue;
      for (auto& p : parts) out.DodajLinie(static_cast<int>(pos), p);
    }
    if (out.ZlozObszary() < 0) return false;
    // The range needed starts as the polygon's own and takes in each area that overlaps it by at
    // least minPole. Neighbours that merely touch it therefore do not enlarge the window.
    MBRange need = RangeOf(polygon);
    for (const auto& o : out.Obszary()) {
      DPoint2dVector a;
      o.polygon.calosc(a);
      DPoint2dVector x;
      if (PolygonBooleanPCRetTriangels(a, polygon, x, 1) && !x.empty() && dpmArea(x, 0) >= out.minPole)
        need.RangeUnion(RangeOf(a));
    }
    // The first window equals the polygon's range, so need can never be strictly inside it. Unless
    // the whole drawing was read, at least one more pass with a margin follows.
    if (covers || StrictlyInside(need, w)) break;
    w = need;
    // The margin is half the longer side: 5 for a range of 10 by 4. The floor of 1.0 keeps it at
    // 0.5 or more, so the window still grows around a tiny polygon.
    const double g = std::max({w.width(), w.height(), 1.0}) * 0.5;
    w.grow(-g, g, g, -g);
  }
  // Labels of the areas: the label type's texts in the window.
  const int labelType = LabelTypeOf(type);
  for (filefposTYP pos : cand) {
    const auto* t = dynamic_cast<const TMBTextElement*>(f->getElement(pos));
    if (!t || labelType <= 0 || t->Getobiekt_typid() != labelType) continue;
    labels.push_back({f, pos});
    out.DodajOpis(static_cast<int>(labels.size()), t->snapPoint(), t->text);
  }
  // The label counts of the areas are valid only after this call, so it has to follow both the
  // assembly and the last DodajOpis. CutByAreas relies on those counts.
  out.PrzypiszOpisy();
  return true;
}

bool TVQadZnajdzPolygon::CutByAreas(TVQadZnajdzPolygonRoliczenie& r, const DPoint2dVector& polygon, int type) {
  TVQTopoSkladacz areas;
  std::vector<LabelRef> labels;
  if (!AreasOver(polygon, type, areas, labels)) return false;
  for (const auto& o : areas.Obszary()) {
    DPoint2dVector a, x;
    o.polygon.calosc(a);
    if (!PolygonBooleanPCRetTriangels(polygon, a, x, 1) || x.empty()) continue;
    const double area = dpmArea(x, 0);
    // Slivers are dropped before the labels are checked, so an unlabelled neighbour that barely
    // overlaps the polygon raises no error.
    if (area < areas.minPole) continue;
    TVQadZnajdzPolygonWynik part;
    part.points = std::move(x);
    part.area = area;
    if (o.labels == 1) {
      // With exactly one label, o.opis is that label, and its id less one is its index in the
      // vector from AreasOver.
      FillLabel(part, labels[static_cast<std::size_t>(o.opis.id) - 1]);
    } else {
      // The whole area goes aside for inspection; the first such one makes the result an error.
      TVQadZnajdzPolygonWynik whole;
      whole.points = a;
      whole.area = o.area;
      dalsze_.push_back(std::move(whole));
      // Only the first faulty area sets the error text, but each one is added to dalsze_, and its
      // piece still joins the parts.
      if (!r.blad) {
        r.blad = true;
        r.bladTekst = o.labels == 0 ? "Kontur bez opisu" : "Kilka opisów w konturze";
      }
    }
    r.czesci.push_back(std::move(part));
  }
  return true;
}

bool TVQadZnajdzPolygon::ZnajdzPrzetnijPoligonyZNumerem4Warstwa(TVQadZnajdzPolygonRoliczenie& r, int objectType,
                                                                 int cutType) {
  r = TVQadZnajdzPolygonRoliczenie();
  dalsze_.clear();
  Face face;
  std::string labelError;
  if (!FindNumbered(objectType, face, labelError)) return false;
  // The cast assigns the base record only, leaving the error fields and parts of r as just reset.
  static_cast<TVQadZnajdzPolygonWynik&>(r) = wynik_;
  r.czesci.push_back(wynik_);
  // Pieces without a proper label are shown all the same: a cut is no settlement.
  CutByAreas(r, face.polygon, cutType);
  // CutByAreas marks unlabelled areas as errors, so its error state and the areas set aside are
  // wiped here while the pieces stay.
  r.blad = false;
  r.bladTekst.clear();
  dalsze_.clear();
  return true;
}

bool TVQadZnajdzPolygon::ZnajdzRozliczPoligonyZNumerem4Warstwa(TVQadZnajdzPolygonRoliczenie& r, int objectType,
                                                                int contourType) {
  r = TVQadZnajdzPolygonRoliczenie();
  dalsze_.clear();
  Face face;
  std::string labelError;
  if (!FindNumbered(objectType, face, labelError)) {
    if (!labelError.empty()) {
      // The polygon exists but its label is wrong: the settlement is an error on it.
      static_cast<TVQadZnajdzPolygonWynik&>(r) = wynik_;
      r.blad = true;
      r.bladTekst = labelError;
    }
    return false;
  }
  static_cast<TVQadZnajdzPolygonWynik&>(r) = wynik_;
  CutByAreas(r, face.polygon, contourType);
  // FindNumbered cleared the message, so after a true return a text in Komunikat() tells of a
  // faulty settlement.
  if (r.blad) komunikat_ = r.bladTekst;
  return true;
}

// Adds to the line work already loaded, so several types can be combined by repeated calls;
// clear() starts afresh.
int TVQadZnajdzPolygon::LadujObiekty(int objectType) {
  TMBFile* f = File();
  if (!f || objectType < 0 || objectType > 0xFFFF) return 0;
  createskaner(false);
  const std::vector<filefposTYP> positions = f->ObiektTypIdIndex().Positions(static_cast<std::uint16_t>(objectType));
  const int count = static_cast<int>(positions.size());
  int added = 0;
  for (int i = 0; i < count; ++i) {
    // Progress is asked at elements 0, 1024, 2048 and so on. Cancelling keeps what was added so
    // far, and the returned count covers just that.
    if (i % 1024 == 0 && Report(i, count, std::string())) break;
    const TMBElement* el = f->getElement(positions[static_cast<std::size_t>(i)]);
    if (!el || el->IsDeleted() || !skaner_->Accepts(*el)) continue;
    std::vector<DPoint2dVector> parts;
    if (!vqad::LineWork(*el, parts)) continue;
    for (auto& p : parts) DodajLinie(static_cast<int>(el->GetFpos()), p);
    ++added;
  }
  return added;
}

int TVQadZnajdzPolygon::LadujOpisy(int objectType, bool komunikaty) {
  TMBFile* f = File();
  if (f && objectType > 0 && objectType <= 0xFFFF) {
    for (filefposTYP pos : f->ObiektTypIdIndex().Positions(static_cast<std::uint16_t>(objectType))) {
      const auto* t = dynamic_cast<const TMBTextElement*>(f->getElement(pos));
      if (!t || t->IsDeleted()) continue;
      // The reference is stored before the label is added, so the new size serves as its id and
      // OpisElement finds it again. The two lists must grow together.
      opisyRef_.push_back({f, pos});
      DodajOpis(static_cast<int>(opisyRef_.size()), t->snapPoint(), t->text);
    }
  }
  // This runs even when the type is refused or no drawing is open, so the result still counts the
  // areas against labels loaded earlier. The areas must have been assembled by then.
  const int errors = PrzypiszOpisy();
  if (komunikaty && errors > 0 && !Komunikaty().empty()) komunikat_ = Komunikaty().back();
  return errors;
}

int TVQadZnajdzPolygon::RozliczPoligony(TVQadZnajdzPolygonRoliczenieVEC& wyniki, const TVQadZnajdzPolygon& kontury,
                                        bool przytnij) const {
  wyniki.clear();
  std::vector<TVQTopoRozliczenie> raw;
  const int errors = TVQTopoSkladacz::RozliczPoligony(raw, kontury, przytnij);
  wyniki.reserve(raw.size());
  for (const auto& w : raw) {
    TVQadZnajdzPolygonRoliczenie r;
    r.blad = w.blad;
    r.bladTekst = w.bladTekst;
    r.points = w.polygon;
    // The area is that of the assembled polygon. It stays 0 when the id names no area.
    if (const TVQTopoObszar* o = DajObszar(w.obszarId)) r.area = o->area;
    FillLabel(r, w.opis, w.hasOpis);
    for (const auto& k : w.kontury) {
      TVQadZnajdzPolygonWynik part;
      part.points = k.polygon;
      // Measured on the polygon that the settlement returned, not taken from the contour's
      // assembled area.
      part.area = dpmArea(k.polygon, 0);
      // Contour label ids belong to the other finder, so its own FillLabel resolves them; this
      // finder would pick an unrelated label.
      kontury.FillLabel(part, k.opis, k.hasOpis);
      r.czesci.push_back(std::move(part));
    }
    wyniki.push_back(std::move(r));
  }
  return errors;
}
