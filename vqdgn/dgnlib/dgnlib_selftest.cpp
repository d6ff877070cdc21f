#include "dgnlib_selftest.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "dgn_writer.h"

namespace vqdgn {

namespace {

class Checker {
 public:
  explicit Checker(std::string& why) : why_(why) {}
  template <typename A, typename B>
  void Eq(const char* what, const A& got, const B& want) {
    if (!ok_ || got == want) return;
    std::ostringstream s;
    s << what << ": " << got << " instead of " << want;
    Fail(s.str());
  }
  // Values the file keeps as storage units or fixed-point numbers come back rounded.
  void Near(const char* what, double got, double want, double tol = 1e-6) {
    if (ok_ && !(std::fabs(got - want) <= tol * std::max(1.0, std::fabs(want)))) {
      std::ostringstream s;
      s << what << ": " << got << " instead of " << want;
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

void CheckCore(Checker& c, const DGNElemCore& e, int type, int stype, const DgnSymbology& s) {
  c.Eq("type", e.type, type);
  c.Eq("structure kind", e.stype, stype);
  c.Eq("level", e.level, s.level);
  c.Eq("colour", e.color, s.color);
  c.Eq("weight", e.weight, s.weight);
  c.Eq("style", e.style, s.style);
  c.Eq("deleted", e.deleted, 0);
}

}  // namespace

bool DgnLayoutSelfTest(const std::string& folder, std::string& why, const std::string& seed) {
  const std::string path = folder + "/dgnlib_selftest.dgn";
  const DgnSymbology sym{7, 3, 2, 5};
  const std::uint8_t link[8] = {0x03, 0x10, 0xF9, 0x79, 0xEC, 0xFF, 0xFF, 0xFF};
  std::uint8_t rgb[256][3];
  for (int i = 0; i < 256; ++i) {
    rgb[i][0] = static_cast<std::uint8_t>(i);
    rgb[i][1] = static_cast<std::uint8_t>(255 - i);
    rgb[i][2] = 9;
  }
  {
    DgnWriter w;
    const std::string from = seed.empty() ? SeedFile2d() : seed;
    if (from.empty() || !w.CreateFromSeed(path, from, 0, 1000, 2000, 1000, 10, "m", "mm")) {
      why = "DGNCreate failed (seed file " + from + ")";
      return false;
    }
    DgnElement ls = w.MultiPoint(DGNT_LINE_STRING, {{1001, 2002, 0}, {1003, 2004, 0}, {1005, 2007, 0}}, sym);
    w.AddLinkage(ls, link, sizeof link);
    w.Write(ls);
    DgnElement arc = w.Arc(DGNT_ARC, 1010, 2020, 3, 2, 45, 90, 180, sym);
    w.Write(arc);
    DgnElement text = w.Text("Abc", 1030, 2040, 2.5, 1.5, 30, 27, 2, sym);
    w.Write(text);
    std::vector<DgnElement> parts;
    parts.push_back(w.MultiPoint(DGNT_LINE, {{1001, 2001, 0}, {1002, 2002, 0}}, sym));
    parts.push_back(w.MultiPoint(DGNT_LINE, {{1002, 2002, 0}, {1003, 2001, 0}}, sym));
    DgnElement cell = w.CellHeader("AB1", parts, 1001, 2001, 2, 3, 30);
    w.WriteGroup(cell, parts);
    std::vector<DgnElement> chain;
    chain.push_back(w.MultiPoint(DGNT_LINE_STRING, {{1001, 2001, 0}, {1002, 2002, 0}, {1003, 2001, 0}}, sym));
    chain.push_back(w.MultiPoint(DGNT_LINE, {{1003, 2001, 0}, {1001, 2001, 0}}, sym));
    DgnElement complex = w.ComplexHeader(DGNT_COMPLEX_SHAPE_HEADER, chain);
    w.WriteGroup(complex, chain);
    DgnElement table = w.ColourTable(rgb);
    w.Write(table);
  }

  Checker c(why);
  DgnFile file(DGNOpen(path.c_str(), 0));
  if (!file) {
    why = "DGNOpen failed";
    return false;
  }
  DGNHandle dgn = file.get();
  c.Eq("dimension", DGNGetDimension(dgn), 2);
  const DgnUnits units = ReadUnits(dgn);
  c.Eq("control block", units.found, true);
  c.Near("storage units per master unit", units.uorPerMaster, 10000);
  c.Near("origin x", units.originX, 1000);
  c.Near("origin y", units.originY, 2000);

  std::vector<DgnElement> els;
  for (DgnElement e = ReadElement(dgn); e; e = ReadElement(dgn))
    if (e->type != DGNT_TCB && e->type != 8 && e->type != 10) els.push_back(std::move(e));
  c.Eq("element count", els.size(), std::size_t{10});
  if (!c.ok()) return false;

  int lastOffset = 0;
  for (std::size_t i = 0; i < els.size(); ++i) {
    c.Eq("offsets ascend", els[i]->offset > lastOffset, true);
    c.Eq("element size", els[i]->size > 0 && els[i]->size % 2 == 0, true);
    lastOffset = els[i]->offset;
  }

  const DGNElemCore& lsCore = *els[0].get();
  CheckCore(c, lsCore, DGNT_LINE_STRING, DGNST_MULTIPOINT, sym);
  const auto* mp = els[0].as<DGNElemMultiPoint>();
  c.Eq("vertex count", mp->num_vertices, 3);
  c.Near("vertex x", mp->vertices[2].x, 1005);
  c.Near("vertex y", mp->vertices[2].y, 2007);
  c.Eq("attribute bytes", lsCore.attr_bytes, 8);
  if (c.ok() && std::memcmp(lsCore.attr_data, link, 8) != 0) c.Fail("attribute data");
  c.Eq("complex flag clear", lsCore.complex, 0);

  CheckCore(c, *els[1].get(), DGNT_ARC, DGNST_ARC, sym);
  const auto* arc = els[1].as<DGNElemArc>();
  c.Near("arc origin x", arc->origin.x, 1010);
  c.Near("arc origin y", arc->origin.y, 2020);
  c.Near("primary axis", arc->primary_axis, 3);
  c.Near("secondary axis", arc->secondary_axis, 2);
  c.Near("arc rotation", arc->rotation, 45, 1e-3);
  c.Near("start angle", arc->startang, 90);
  c.Near("sweep angle", arc->sweepang, 180);

  CheckCore(c, *els[2].get(), DGNT_TEXT, DGNST_TEXT, sym);
  const auto* text = els[2].as<DGNElemText>();
  c.Eq("font", text->font_id, 27);
  c.Eq("justification", text->justification, 2);
  c.Near("width", text->length_mult, 1.5, 1e-3);
  c.Near("height", text->height_mult, 2.5, 1e-3);
  c.Near("text rotation", text->rotation, 30, 1e-3);
  c.Near("text origin x", text->origin.x, 1030);
  c.Eq("text", std::string(text->string), std::string("Abc"));

  const DGNElemCore& cellCore = *els[3].get();
  c.Eq("cell type", cellCore.type, DGNT_CELL_HEADER);
  c.Eq("cell structure", cellCore.stype, DGNST_CELL_HEADER);
  const auto* cell = els[3].as<DGNElemCellHeader>();
  c.Eq("cell name", std::string(cell->name, strnlen(cell->name, 7)), Rad50Name("AB1"));
  c.Near("cell origin x", cell->origin.x, 1001);
  c.Near("cell origin y", cell->origin.y, 2001);
  c.Near("cell x scale", cell->xscale, 2, 1e-3);
  c.Near("cell y scale", cell->yscale, 3, 1e-3);
  c.Near("cell rotation", cell->rotation, 30, 1e-3);
  // The group ends where the total length says.
  c.Eq("cell length", cellCore.offset + cell->totlength * 2 + 38, els[6]->offset);
  c.Eq("component flag", els[4]->complex != 0 && els[5]->complex != 0, true);

  const DGNElemCore& cxCore = *els[6].get();
  c.Eq("complex type", cxCore.type, DGNT_COMPLEX_SHAPE_HEADER);
  c.Eq("complex structure", cxCore.stype, DGNST_COMPLEX_HEADER);
  c.Eq("complex header flag", cxCore.complex, 0);
  c.Eq("complex count", els[6].as<DGNElemComplexHeader>()->numelems, 2);
  c.Eq("complex length", cxCore.offset + els[6].as<DGNElemComplexHeader>()->totlength * 2 + 38, els[9]->offset);

  const DGNElemCore& ctCore = *els[9].get();
  c.Eq("colour table type", ctCore.type, DGNT_GROUP_DATA);
  c.Eq("colour table structure", ctCore.stype, DGNST_COLORTABLE);
  const auto* ct = els[9].as<DGNElemColorTable>();
  c.Eq("colour 0", int(ct->color_info[0][0]), 0);
  c.Eq("colour 255", int(ct->color_info[255][0]), 255);
  c.Eq("colour 255 green", int(ct->color_info[255][1]), 0);
  c.Eq("colour 7 blue", int(ct->color_info[7][2]), 9);
  return c.ok();
}

}  // namespace vqdgn
