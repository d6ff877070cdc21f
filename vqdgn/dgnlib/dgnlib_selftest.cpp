/*
 * Writes a small design file through DgnWriter, reopens it with DGNOpen and compares the fields
 * read back with the values that went in. The write order matters: the checks address elements by
 * their index in the file, so an element added or moved shifts the indices after it. Comparisons
 * go through one Checker, which keeps the first failure in the caller's why string. Failures while
 * writing or opening set why directly and return before any field is checked.
 */
#include "dgnlib_selftest.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "dgn_writer.h"

namespace vqdgn {

namespace {

// Holds a reference to the caller's string, so that string must outlive the checker. After the
// first failure the later comparisons change nothing, and why keeps naming the field that broke
// first.
class Checker {
 public:
  explicit Checker(std::string& why) : why_(why) {}
  template <typename A, typename B>
  void Eq(const char* what, const A& got, const B& want) {
    if (!ok_ || got == want) return;
    std::ostringstream s;
    s << what << ": " << got << " zamiast " << want;
    Fail(s.str());
  }
  // Values the file keeps as storage units or fixed-point numbers come back rounded.
  void Near(const char* what, double got, double want, double tol = 1e-6) {
    // The tolerance is relative above 1 and absolute below it: for want 2020 the default allows
    // 0.00202, for want 0 it allows 0.000001. The negated <= also makes a NaN fail.
    if (ok_ && !(std::fabs(got - want) <= tol * std::max(1.0, std::fabs(want)))) {
      std::ostringstream s;
      s << what << ": " << got << " zamiast " << want;
      Fail(s.str());
    }
  }
  void Fail(const std::string& text) {
    if (ok_) why_ = text;
    ok_ = false;
  }
  bool ok() const { return ok_; }

 private:
  std::string& why_;
  bool ok_ = true;
};

// Compares the header fields shared by the line string, arc and text, which are all written with
// the same symbology.
void CheckCore(Checker& c, const DGNElemCore& e, int type, int stype, const DgnSymbology& s) {
  c.Eq("typ", e.type, type);
  c.Eq("rodzaj struktury", e.stype, stype);
  c.Eq("warstwa", e.level, s.level);
  c.Eq("kolor", e.color, s.color);
  c.Eq("grubość", e.weight, s.weight);
  c.Eq("styl", e.style, s.style);
  c.Eq("usunięty", e.deleted, 0);
}

}  // namespace

bool DgnLayoutSelfTest(const std::string& folder, std::string& why, const std::string& seed) {
  const std::string path = folder + "/dgnlib_selftest.dgn";
  const DgnSymbology sym{7, 3, 2, 5};
  const std::uint8_t link[8] = {0x03, 0x10, 0xF9, 0x79, 0xEC, 0xFF, 0xFF, 0xFF};
  std::uint8_t rgb[256][3];
  // Each entry depends on its index, so shifted entries or swapped channels show up: entry 7 is
  // (7, 248, 9) and entry 255 is (255, 0, 9).
  for (int i = 0; i < 256; ++i) {
    rgb[i][0] = static_cast<std::uint8_t>(i);
    rgb[i][1] = static_cast<std::uint8_t>(255 - i);
    rgb[i][2] = 9;
  }
  {
    DgnWriter w;
    const std::string from = seed.empty() ? SeedFile2d() : seed;
    // The values passed here are checked again after reading: origin 1000, 2000, and 1000 times 10
    // giving 10000 storage units per master unit.
    if (from.empty() || !w.CreateFromSeed(path, from, 0, 1000, 2000, 1000, 10, "m", "mm")) {
      why = "nie powstał plik próbny z pliku wzorcowego " + from;
      return false;
    }
    DgnElement ls = w.MultiPoint(DGNT_LINE_STRING, {{1001, 2002, 0}, {1003, 2004, 0}, {1005, 2007, 0}}, sym);
    w.AddLinkage(ls, link, sizeof link);
    bool written = w.Write(ls);
    DgnElement arc = w.Arc(DGNT_ARC, 1010, 2020, 3, 2, 45, 90, 180, sym);
    // Write stands on the left of && so that it still runs after an earlier failure; the flag only
    // remembers that something failed.
    written = w.Write(arc) && written;
    DgnElement text = w.Text("Abc", 1030, 2040, 2.5, 1.5, 30, 27, 2, sym);
    written = w.Write(text) && written;
    std::vector<DgnElement> parts;
    parts.push_back(w.MultiPoint(DGNT_LINE, {{1001, 2001, 0}, {1002, 2002, 0}}, sym));
    parts.push_back(w.MultiPoint(DGNT_LINE, {{1002, 2002, 0}, {1003, 2001, 0}}, sym));
    // The header is built from its finished members, so they have to exist first; WriteGroup then
    // puts out header and members together.
    DgnElement cell = w.CellHeader("AB1", parts, 1001, 2001, 2, 3, 30);
    written = w.WriteGroup(cell, parts) && written;
    std::vector<DgnElement> chain;
    chain.push_back(w.MultiPoint(DGNT_LINE_STRING, {{1001, 2001, 0}, {1002, 2002, 0}, {1003, 2001, 0}}, sym));
    // The line runs from the string's last point, 1003, 2001, back to its first, 1001, 2001, which
    // closes the outline of the shape.
    chain.push_back(w.MultiPoint(DGNT_LINE, {{1003, 2001, 0}, {1001, 2001, 0}}, sym));
    DgnElement complex = w.ComplexHeader(DGNT_COMPLEX_SHAPE_HEADER, chain);
    written = w.WriteGroup(complex, chain) && written;
    DgnElement table = w.ColourTable(rgb);
    written = w.Write(table) && written;
    // Close comes first in the condition, so a failed write does not skip it.
    if (!w.Close() || !written) {
      why = "nie można zapisać pliku próbnego " + path;
      return false;
    }
  }

  Checker c(why);
  DgnFile file(DGNOpen(path.c_str(), 0));
  if (!file) {
    why = "nie można otworzyć pliku próbnego";
    return false;
  }
  DGNHandle dgn = file.get();
  c.Eq("wymiar", DGNGetDimension(dgn), 2);
  const DgnUnits units = ReadUnits(dgn);
  c.Eq("blok kontrolny", units.found, true);
  c.Near("jednostki zapisu na jednostkę główną", units.uorPerMaster, 10000);
  c.Near("początek x", units.originX, 1000);
  c.Near("początek y", units.originY, 2000);

  std::vector<DgnElement> els;
  // Control and setup elements are left out, so the indices below count from the first element
  // written above.
  for (DgnElement e = ReadElement(dgn); e; e = ReadElement(dgn))
    if (e->type != DGNT_TCB && e->type != 8 && e->type != 10) els.push_back(std::move(e));
  // Ten is line string, arc and text (0 to 2), cell header with two lines (3 to 5), complex header
  // with two members (6 to 8) and colour table (9).
  c.Eq("liczba elementów", els.size(), std::size_t{10});
  // The fixed indices below are valid only with exactly ten elements, so a wrong count has to stop
  // here.
  if (!c.ok()) return false;

  int lastOffset = 0;
  for (std::size_t i = 0; i < els.size(); ++i) {
    c.Eq("rosnące położenia elementów", els[i]->offset > lastOffset, true);
    c.Eq("rozmiar elementu", els[i]->size > 0 && els[i]->size % 2 == 0, true);
    lastOffset = els[i]->offset;
  }

  const DGNElemCore& lsCore = *els[0].get();
  CheckCore(c, lsCore, DGNT_LINE_STRING, DGNST_MULTIPOINT, sym);
  const auto* mp = els[0].as<DGNElemMultiPoint>();
  c.Eq("liczba wierzchołków", mp->num_vertices, 3);
  c.Near("wierzchołek x", mp->vertices[2].x, 1005);
  c.Near("wierzchołek y", mp->vertices[2].y, 2007);
  c.Eq("bajty atrybutów", lsCore.attr_bytes, 8);
  // The ok() test comes first, so eight bytes are compared only once attr_bytes is known to be 8.
  if (c.ok() && std::memcmp(lsCore.attr_data, link, 8) != 0) c.Fail("attribute data");
  c.Eq("brak znacznika złożenia", lsCore.complex, 0);

  CheckCore(c, *els[1].get(), DGNT_ARC, DGNST_ARC, sym);
  const auto* arc = els[1].as<DGNElemArc>();
  c.Near("środek łuku x", arc->origin.x, 1010);
  c.Near("środek łuku y", arc->origin.y, 2020);
  c.Near("półoś główna", arc->primary_axis, 3);
  c.Near("półoś poboczna", arc->secondary_axis, 2);
  c.Near("obrót łuku", arc->rotation, 45, 1e-3);
  c.Near("kąt początkowy", arc->startang, 90);
  c.Near("kąt rozwarcia", arc->sweepang, 180);

  CheckCore(c, *els[2].get(), DGNT_TEXT, DGNST_TEXT, sym);
  const auto* text = els[2].as<DGNElemText>();
  c.Eq("czcionka", text->font_id, 27);
  c.Eq("wyrównanie", text->justification, 2);
  c.Near("szerokość", text->length_mult, 1.5, 1e-3);
  c.Near("wysokość", text->height_mult, 2.5, 1e-3);
  c.Near("obrót tekstu", text->rotation, 30, 1e-3);
  c.Near("początek tekstu x", text->origin.x, 1030);
  c.Eq("tekst", std::string(text->string), std::string("Abc"));

  const DGNElemCore& cellCore = *els[3].get();
  c.Eq("typ komórki", cellCore.type, DGNT_CELL_HEADER);
  c.Eq("struktura komórki", cellCore.stype, DGNST_CELL_HEADER);
  const auto* cell = els[3].as<DGNElemCellHeader>();
  // The expected name goes through Rad50Name too, and strnlen stops at 7 bytes if no terminator
  // comes earlier.
  c.Eq("nazwa komórki", std::string(cell->name, strnlen(cell->name, 7)), Rad50Name("AB1"));
  c.Near("początek komórki x", cell->origin.x, 1001);
  c.Near("początek komórki y", cell->origin.y, 2001);
  c.Near("skala x komórki", cell->xscale, 2, 1e-3);
  c.Near("skala y komórki", cell->yscale, 3, 1e-3);
  c.Near("obrót komórki", cell->rotation, 30, 1e-3);
  // The group ends where the total length says.
  c.Eq("długość komórki", cellCore.offset + cell->totlength * 2 + 38, els[6]->offset);
  c.Eq("znacznik składnika", els[4]->complex != 0 && els[5]->complex != 0, true);

  const DGNElemCore& cxCore = *els[6].get();
  c.Eq("typ elementu złożonego", cxCore.type, DGNT_COMPLEX_SHAPE_HEADER);
  c.Eq("struktura elementu złożonego", cxCore.stype, DGNST_COMPLEX_HEADER);
  c.Eq("znacznik nagłówka złożenia", cxCore.complex, 0);
  c.Eq("liczba składników", els[6].as<DGNElemComplexHeader>()->numelems, 2);
  // The same sum as for the cell, this time ending at the colour table.
  c.Eq("długość elementu złożonego", cxCore.offset + els[6].as<DGNElemComplexHeader>()->totlength * 2 + 38, els[9]->offset);

  const DGNElemCore& ctCore = *els[9].get();
  c.Eq("typ tabeli kolorów", ctCore.type, DGNT_GROUP_DATA);
  c.Eq("struktura tabeli kolorów", ctCore.stype, DGNST_COLORTABLE);
  const auto* ct = els[9].as<DGNElemColorTable>();
  c.Eq("kolor 0", int(ct->color_info[0][0]), 0);
  c.Eq("kolor 255", int(ct->color_info[255][0]), 255);
  c.Eq("kolor 255 zielony", int(ct->color_info[255][1]), 0);
  c.Eq("kolor 7 niebieski", int(ct->color_info[7][2]), 9);
  return c.ok();
}

}  // namespace vqdgn
