// Export, then our own import: types, points within one storage unit, symbology, style ids
// through the file's table, survey documents, the layer record and point attributes, text slant
// and leaders, and cells with their component counts and ranges.
#include <gtest/gtest.h>

#include "dgn_fixture.h"
#include "export_fixture.h"
#include "vqshared/host_binding.h"
#include "resbank/rsc_dictionary.h"
#include "vqad/state/global.h"
#include "vqdgn/linkages/user_linkages.h"
#include "vqad/vqmodel/operatlink.h"

using namespace vqdgn;
using namespace vqdgn::test;

// Five elements go out in one file and come back in the order they were added, so top[0] to top[4]
// below are the shape, the line, the plain text, the text with a leader and the cell. Add a new
// element at the end, or the indexes and the count of 5 must change too.
TEST(DgnExportRoundTrip, OurImportGivesBackWhatWasExported) {
  // The two lookups are inverses for the single pair 12 and "X12". The export needs the name for
  // an id, the import the id for a name; anything else gives an empty string or 0, so a wrong
  // style cannot come back as 12 by chance.
  VQadGlobal().styleName = [](int id) { return id == 12 ? std::string("X12") : std::string(); };
  VQadGlobal().styleId = [](const std::string& name) { return name == "X12" ? 12 : 0; };
  ExportRun r;
  auto* shape = r.Add(Line(MBK_SHAPE, Zigzag(150, true)));
  shape->level = 7;
  shape->color = 3;
  shape->weight = 2;
  shape->style = 12;
  shape->obiekt_typid = 1001;
  // The first two bytes, low byte first, are 0x03E9 = 1001, the same number as obiekt_typid. The
  // record thus names the element's own type and must return byte for byte; a record naming
  // another type would be replaced by a new one.
  const std::uint8_t cc[12] = {0xE9, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  shape->AppendAttrib(MBElementStru::CC_ELEM_ID, cc, sizeof cc);
  OperatLink doc;
  doc.SetYear(2020);
  doc.SetNumber(15);
  doc.SetMainPart("P.1465");
  shape->SetDokSygn(doc, 'K');
  // The first point is finer than the storage unit of 0.001. Even if 20.0006 were cut to 20.000
  // the error would be 0.0006, which the tolerance of 0.001 below still accepts.
  auto* line = r.Add(Line(MBK_LINESTRING, {{10.0004, 20.0006}, {30.25, 40.5}}));
  line->style = 3;
  line->Createmzatryb()->Add(109, "4");
  auto* text = new TMBTextElement;
  text->text = "opis";
  text->origin = DPoint2d(50, 60);
  text->height = 2;
  text->width = 1;
  r.Add(text);
  auto* leader = new TMBTextElement;
  leader->text = "12.5/11.0";
  leader->origin = DPoint2d(70, 80);
  leader->Setodnosnik(DPoint2d(65, 75));
  r.Add(leader);
  // The two lines reach one unit right of and above the definition's origin. Placed at (200, 300)
  // without a scale, the cell must therefore end at 201 and 301, and its count of 3 is the header
  // plus these two lines.
  auto def = std::make_shared<TMBCellDef>();
  def->name = "KAM";
  def->parts.emplace_back(Line(MBK_LINE, {{0, 0}, {1, 0}}));
  def->parts.emplace_back(Line(MBK_LINE, {{0, 0}, {0, 1}}));
  auto* cell = new TMBCellElement(MBK_CELL);
  cell->SetDefinition(def);
  cell->origin = DPoint2d(200, 300);
  r.Add(cell);
  ASSERT_EQ(r.Run(), 0);
  // Cleared between export and import, so the import has just the name-to-id lookup and must find
  // style 12 through the name stored in the file.
  VQadGlobal().styleName = nullptr;

  rsc::TRscDictionary dictionary;  // decodes the survey-document linkage
  // The global points at a local object. It goes back to null right after the import and before
  // the next ASSERT, because a failing ASSERT leaves the test and destroys the dictionary.
  rscLib = &dictionary;
  Imported back = ImportFile(r.path());
  rscLib = nullptr;
  VQadGlobal().styleId = nullptr;
  ASSERT_EQ(back.rc, 0);
  // The cell's two lines stand in the same list as their header. Without this filter they would
  // raise the count above 5.
  std::vector<TMBElement*> top;
  for (TMBElement* e : back.Elements())
    if (!e->IsComplexComponent()) top.push_back(e);
  ASSERT_EQ(top.size(), 5u);

  auto* s = As<TMBLineElement>(top[0]);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Gettype(), MBK_SHAPE) << "the import joins a complex shape into one";
  EXPECT_EQ(s->level, 7);
  EXPECT_EQ(s->color, 3);
  EXPECT_EQ(s->weight, 2);
  EXPECT_EQ(s->style, 12) << "the style id through the file's table";
  std::uint8_t rec[12] = {};
  EXPECT_TRUE(s->GetCCElem(rec));
  EXPECT_EQ(std::vector<std::uint8_t>(rec, rec + 12), std::vector<std::uint8_t>(cc, cc + 12));
  OperatLink got;
  ASSERT_TRUE(s->GetDokSygn(&got, 'K'));
  EXPECT_EQ(got, doc);
  // Where two runs of the split shape meet, the shared vertex may appear twice, so a point equal
  // to its predecessor is dropped before the sizes are compared. The ASSERT on the sizes also
  // keeps the index into want in bounds.
  const DPoint2dVector want = Zigzag(150, true);
  DPoint2dVector pts;
  for (const DPoint2d& p : s->Points())
    if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
  ASSERT_EQ(pts.size(), want.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i].x, want[i].x, 0.001);
    EXPECT_NEAR(pts[i].y, want[i].y, 0.001);
  }

  auto* l = As<TMBLineElement>(top[1]);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->style, 3);
  EXPECT_NEAR(l->Points()[0].x, 10.0004, 0.001);
  EXPECT_NEAR(l->Points()[0].y, 20.0006, 0.001);
  // The value of attribute 109 is the 16-bit word at byte 6 of this linkage, so the text "4" set
  // above is read here as the number 4.
  const auto* point = l->Hasattribdata() ? l->Hasattribdata()->get(10131) : nullptr;
  ASSERT_NE(point, nullptr) << "attributes 109-112 come back as linkage 10131";
  EXPECT_EQ(Read16(point->data() + 6), 4);

  auto* t = As<TMBTextElement>(top[2]);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "opis");
  EXPECT_EQ(t->slant, 0) << "an upright text stays upright";
  EXPECT_EQ(t->origin, DPoint2d(50, 60));
  auto* lt = As<TMBTextElement>(top[3]);
  ASSERT_NE(lt, nullptr);
  EXPECT_TRUE(lt->HasLeader());
  // The two numbers are looked for separately, which leaves open how the import writes what stands
  // between them.
  EXPECT_NE(lt->text.find("12.5"), std::string::npos);
  EXPECT_NE(lt->text.find("11.0"), std::string::npos);

  auto* c = As<TMBCellElement>(top[4]);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "KAM");
  EXPECT_EQ(c->partCount, 3);
  EXPECT_EQ(c->origin, DPoint2d(200, 300));
  EXPECT_NEAR(c->GetRange().xhigh, 201, 0.001);
  EXPECT_NEAR(c->GetRange().yhigh, 301, 0.001);
}

namespace {

// Live top-level elements of an imported drawing.
std::vector<TMBElement*> TopLevel(const Imported& back) {
  // The pointers lead into the drawing held by back, so that drawing must outlive the result. File
  // order is kept, which lets the tests match elements by index.
  std::vector<TMBElement*> top;
  for (TMBElement* e : back.Elements())
    if (!e->IsComplexComponent()) top.push_back(e);
  return top;
}

// Points with exact repeats (where the runs of a complex element join) once.
DPoint2dVector Distinct(const DPoint2dVector& pts) {
  // Each point is compared with the last one kept, not with all earlier ones: A, B, B, C, A gives
  // A, B, C, A. The closing point of a ring therefore survives.
  DPoint2dVector out;
  for (const DPoint2d& p : pts)
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  return out;
}

// A failed size check returns from this function alone and the calling test goes on. It has to
// come first, since the loop indexes both lists by the size of got.
void ExpectSamePoints(const DPoint2dVector& got, const DPoint2dVector& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << what << " " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << what << " " << i;
  }
}

// The properties word of every graphic element of a file, in file order.
std::vector<int> Properties(const std::string& path) {
  // Shapes, complex shape headers and cell headers are collected. The line strings inside a
  // complex shape add nothing, so a long ring gives one entry, just as a short one does.
  std::vector<int> out;
  DgnFile f(DGNOpen(path.c_str(), 0));
  for (DgnElement e = ReadElement(f.get()); e; e = ReadElement(f.get()))
    if (e->type == DGNT_SHAPE || e->type == DGNT_COMPLEX_SHAPE_HEADER || e->type == DGNT_CELL_HEADER)
      out.push_back(e->properties);
  return out;
}

}  // namespace

// The vertex counts lie on both sides of the 101 that one element of a design file can hold: 50
// fits into a single element, 150 must be split into a complex one. Either way the import has to
// return one element of the original kind, so a closed line must not turn into a shape.
TEST(DgnExportRoundTrip, LinesStayLinesShapesStayShapesWithTheirFillsAndHoles) {
  const struct {
    const char* what;
    std::uint8_t kind;
    std::size_t points;
    int fill;  // -1 none
  } cases[] = {
      {"closed line of 50 vertices", MBK_LINESTRING, 50, -1},
      {"closed line of 150 vertices", MBK_LINESTRING, 150, -1},
      {"shape of 150 vertices", MBK_SHAPE, 150, -1},
      {"filled shape", MBK_SHAPE, 20, 5},
      {"filled shape of 150 vertices", MBK_SHAPE, 150, 7},
  };
  for (const auto& c : cases) {
    ExportRun r;
    auto* l = r.Add(Line(c.kind, Zigzag(c.points, true)));
    // Zero would be a real fill colour here; a negative number stands for no fill.
    if (c.fill >= 0) l->Fill().AddFill(true, static_cast<std::uint8_t>(c.fill));
    ASSERT_EQ(r.Run(), 0) << c.what;
    Imported back = ImportFile(r.path());
    const auto top = TopLevel(back);
    ASSERT_EQ(top.size(), 1u) << c.what;
    auto* got = As<TMBLineElement>(top[0]);
    ASSERT_NE(got, nullptr) << c.what;
    EXPECT_EQ(got->Gettype(), c.kind) << c.what;
    ExpectSamePoints(Distinct(got->Points()), Zigzag(c.points, true), c.what);
    const TMBFillInfoContainer* fill = got->GetFill();
    if (c.fill < 0) {
      EXPECT_TRUE(!fill || fill->empty()) << c.what;
    } else {
      ASSERT_TRUE(fill && !fill->empty()) << c.what;
      EXPECT_EQ(fill->fills()[0], (TMBFillInfo{true, static_cast<std::uint8_t>(c.fill)})) << c.what;
    }
  }
  // a filled ellipse
  ExportRun r;
  // An ellipse has no vertex list to compare, so it is handled outside the table and just its fill
  // is checked.
  auto* e = new TMBEllipseElement;
  e->centre = DPoint2d(50, 50);
  e->primary = 5;
  e->secondary = 3;
  e->Fill().AddFill(true, 9);
  r.Add(e);
  ASSERT_EQ(r.Run(), 0);
  Imported back = ImportFile(r.path());
  const auto top = TopLevel(back);
  ASSERT_EQ(top.size(), 1u);
  ASSERT_TRUE(top[0]->GetFill() && !top[0]->GetFill()->empty());
  EXPECT_EQ(top[0]->GetFill()->fills()[0], (TMBFillInfo{true, 9}));
}

// All rings lie one after another in a single point list, each closed by repeating its first
// point: 5 points outside, 4 in the short hole and 121 in the long one, 130 together. Neighbouring
// rings do not share a point at the joint, so Distinct removes none of the 130.
TEST(DgnExportRoundTrip, HolesOfAPolygonCarryTheHoleBit) {
  ExportRun r;
  std::vector<DPoint2d> pts = {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}};
  const std::vector<DPoint2d> hole = {{120, 120}, {140, 120}, {140, 140}, {120, 120}};
  std::vector<DPoint2d> longHole;
  // The angle ends at 119 * 0.05 = 5.95, short of a full turn of about 6.28, so the ring does not
  // overlap itself before the copied first point closes it. With 121 points it is too long for one
  // element and has to become a complex shape.
  for (int i = 0; i < 120; ++i) longHole.emplace_back(160 + 20 * std::cos(i * 0.05), 160 + 20 * std::sin(i * 0.05) * 0.5);
  longHole.push_back(longHole.front());
  pts.insert(pts.end(), hole.begin(), hole.end());
  pts.insert(pts.end(), longHole.begin(), longHole.end());
  auto* shape = r.Add(Line(MBK_SHAPE, pts));
  shape->flags2 |= mbhdr::FL2_HOLES;
  shape->level = 4;
  shape->color = 6;
  ASSERT_EQ(r.Run(), 0);
  // the cell, the outer shape, the short hole, the long hole's complex shape
  const std::vector<int> props = Properties(r.path());
  ASSERT_EQ(props.size(), 4u);
  // 0x8000 is the hole bit of the properties word. The mask keeps the other property bits out of
  // these three checks; the comparison after the second export covers the whole word.
  EXPECT_EQ(props[1] & 0x8000, 0) << "the outer ring is solid";
  EXPECT_EQ(props[2] & 0x8000, 0x8000);
  EXPECT_EQ(props[3] & 0x8000, 0x8000);
  const auto els = r.Read();
  for (const Out& o : els)
    if (o.type == DGNT_SHAPE || o.type == DGNT_COMPLEX_SHAPE_HEADER) {
      EXPECT_EQ(o.level, 4);
      EXPECT_EQ(o.colour, 6);
    }
  // our import gives the polygon with its holes back, and it goes out again the same way
  Imported back = ImportFile(r.path());
  const auto top = TopLevel(back);
  ASSERT_EQ(top.size(), 1u);
  auto* got = As<TMBLineElement>(top[0]);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->Gettype(), MBK_SHAPE);
  EXPECT_TRUE(got->HasHoles());
  EXPECT_EQ(got->level, 4);
  EXPECT_EQ(got->color, 6);
  ExpectSamePoints(Distinct(got->Points()), pts, "rings");
  // The second export starts from the imported drawing, not from the shape built above, so it
  // proves that the import kept enough to rebuild the cell, its rings and their hole bits.
  ExportRun again;
  again.drawing = std::move(back.drawing);
  ASSERT_EQ(again.Run(), 0);
  EXPECT_EQ(Properties(again.path()), props);
}

// The slant counts half degrees, so 30 is 15 degrees and 41 is 20.5. With the italic font switched
// on, the slant is not written as a linkage: the last case goes out with 30, has no attribute data
// and comes back as 0.
TEST(DgnExportRoundTrip, UprightTextsStayUprightAndSlantedOnesKeepTheirSlant) {
  const struct {
    std::string text;
    std::uint8_t slant;
    bool italic;
    std::uint8_t back;
  } cases[] = {
      {"Łąka żółta", 0, false, 0}, {"ćma źdźbło", 30, false, 30}, {"Ślęża", 20, false, 20},
      {"Gęś", 41, false, 41},      {"pochyły", 30, true, 0},
  };
  for (const auto& c : cases) {
    ExportRun r;
    r.params.UseItalicFont = c.italic;
    auto* t = new TMBTextElement;
    t->text = c.text;
    t->origin = DPoint2d(50, 60);
    t->height = 2;
    t->width = 1;
    t->slant = c.slant;
    r.Add(t);
    ASSERT_EQ(r.Run(), 0) << c.text;
    const auto els = r.Read();
    ASSERT_EQ(els.size(), 1u);
    EXPECT_EQ(els[0].attr.empty(), c.slant == 0 || c.italic) << c.text;
    Imported back = ImportFile(r.path());
    const auto top = TopLevel(back);
    ASSERT_EQ(top.size(), 1u);
    auto* got = As<TMBTextElement>(top[0]);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->text, c.text);
    EXPECT_EQ(got->slant, c.back) << c.text;
  }
  EXPECT_EQ(TextMarkerLinkage(30), TextMarkerLinkage()) << "15 degrees as the fixed linkage writes them";
}

TEST(DgnExportRoundTrip, EveryStyleOfTheDictionaryComesBackUnderItsId) {
  // the seed's own table names the codes 5, 10, 11, 22 and 163 (style ids 14 and 155 among them)
  VQadGlobal().styleName = [](int id) { return id >= 8 ? "Styl " + std::to_string(id) : std::to_string(id); };
  // Cuts the five characters of "Styl " and reads the rest, so "Styl 155" gives 155. The bare
  // numbers used for ids below 8 give 0 here, hence ids 1 to 7 pass the test only if they come
  // back without this lookup.
  VQadGlobal().styleId = [](const std::string& name) {
    return name.rfind("Styl ", 0) == 0 ? std::stoi(name.substr(5)) : 0;
  };
  ExportRun r;
  std::vector<int> ids;
  // The ids run past 255, so a style cut to one byte would show: 256 would come back as 0. Each
  // line is added in id order, and the final loop pairs them by position.
  for (int id = 0; id < 300; ++id) {
    auto* l = r.Add(Line(MBK_LINESTRING, {{100.0 + id, 100}, {100.0 + id, 110}}));
    l->style = static_cast<std::uint16_t>(id);
    ids.push_back(id);
  }
  ASSERT_EQ(r.Run(), 0);
  Imported back = ImportFile(r.path());
  VQadGlobal().styleName = nullptr;
  VQadGlobal().styleId = nullptr;
  const auto top = TopLevel(back);
  ASSERT_EQ(top.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(top[i]->style, ids[i]) << "style " << ids[i];
}

// Builds a cell inside a cell plus a line after both, imports that file, exports the result and
// imports it again. The line at the end shows that the outer group closes where it should and does
// not take in what follows.
TEST(DgnExportRoundTrip, CellsReadFromADesignFileGoBackAsCellsWithTheirMembers) {
  Fixture f;
  std::vector<DgnElement> inner;
  inner.push_back(f.w.MultiPoint(DGNT_SHAPE, {P(120, 120), P(125, 120), P(125, 125), P(120, 120)}, {9, 1, 0, 0}));
  auto innerHeader = f.w.CellHeader("IN", inner, 120, 120);
  // The arguments are level, graphic group, colour, weight and style, while the braces given to
  // MultiPoint have no graphic group. So 9, 0, 1, 0, 0 here matches {9, 1, 0, 0} on the member.
  DGNUpdateElemCore(f.w.handle(), innerHeader.get(), 9, 0, 1, 0, 0);
  // The list is flat and in file order: a line, the inner header, the inner header's member, a
  // line string. The inner header must stand directly before its member, and both are passed to
  // the outer header so that it covers them too.
  std::vector<DgnElement> parts;
  parts.push_back(f.w.MultiPoint(DGNT_LINE, {P(100, 100), P(110, 105)}, {5, 3, 2, 0}));
  parts.push_back(std::move(innerHeader));
  for (auto& e : inner) parts.push_back(std::move(e));
  parts.push_back(f.w.MultiPoint(DGNT_LINE_STRING, {P(110, 105), P(130, 101), P(131, 140)}, {5, 3, 2, 0}));
  auto header = f.w.CellHeader("ABC", parts, 105, 102, 2, 3, 30);
  DGNUpdateElemCore(f.w.handle(), header.get(), 5, 0, 3, 2, 0);
  EXPECT_TRUE(f.w.WriteGroup(header, parts));
  auto after = f.w.MultiPoint(DGNT_LINE, {P(200, 200), P(210, 210)}, {7, 0, 0, 0});
  EXPECT_TRUE(f.w.Write(after));
  Imported first = ImportFixture(f);
  ASSERT_EQ(first.rc, 0);

  ExportRun r;
  r.drawing = std::move(first.drawing);
  ASSERT_EQ(r.Run(), 0);
  const auto els = r.Read();
  std::vector<int> types;
  for (const Out& o : els) types.push_back(o.type);
  // (a two-point line comes into the host as a line string)
  EXPECT_EQ(types, (std::vector<int>{DGNT_CELL_HEADER, DGNT_LINE_STRING, DGNT_CELL_HEADER, DGNT_SHAPE,
                                     DGNT_LINE_STRING, DGNT_LINE_STRING}));
  ASSERT_EQ(els.size(), 6u);
  EXPECT_EQ(GroupsAreWhole(els), "");
  EXPECT_EQ(els[0].name, Rad50Name("ABC"));
  EXPECT_EQ(els[0].level, 5);
  EXPECT_EQ(els[0].colour, 3);
  EXPECT_EQ(els[0].weight, 2);
  EXPECT_NEAR(els[0].origin.x, 105, 1e-3);
  EXPECT_NEAR(els[0].origin.y, 102, 1e-3);
  EXPECT_NEAR(els[0].xscale, 2, 1e-4);  // (the library keeps scale and rotation as a matrix of integers)
  EXPECT_NEAR(els[0].yscale, 3, 1e-4);
  EXPECT_NEAR(els[0].rotation, 30, 1e-3);
  EXPECT_EQ(els[2].name, Rad50Name("IN"));
  EXPECT_EQ(els[2].level, 9);
  for (std::size_t i = 1; i < 5; ++i) EXPECT_TRUE(els[i].complex) << i;
  EXPECT_FALSE(els[5].complex);
  EXPECT_EQ(els[1].level, 5);
  EXPECT_EQ(els[3].level, 9);

  // the header's range holds its members, in storage units
  DgnFile file(DGNOpen(r.path().c_str(), 0));
  // Option 1 makes the library keep the raw bytes of each element. It must be set before reading,
  // or raw_data would hold nothing to check.
  DGNSetOptions(file.get(), 1);
  std::vector<std::uint8_t> raw;
  for (DgnElement e = ReadElement(file.get()); e; e = ReadElement(file.get()))
    if (e->type == DGNT_CELL_HEADER) {
      raw.assign(e->raw_data, e->raw_data + e->raw_bytes);
      break;
    }
  // The range takes six 4-byte numbers from byte 4 on: low x, y, z, then high x, y, z. It ends at
  // byte 28.
  ASSERT_GE(raw.size(), 28u);
  // Turns a stored number back into a drawing coordinate. The bytes 01 80 A0 86 become 0x000186A0
  // = 100000 units once the top bit is flipped and the words are put in order; divided by 1000
  // that is 100.0, from which the file's origin offset is then taken.
  auto unit = [&](std::size_t at) {
    std::uint8_t b[4] = {raw[at], raw[at + 1], raw[at + 2], static_cast<std::uint8_t>(raw[at + 3])};
    // stored middle-endian, offset binary
    const std::uint32_t v = (static_cast<std::uint32_t>(b[1] ^ 0x80) << 24) | (static_cast<std::uint32_t>(b[0]) << 16) |
                            (static_cast<std::uint32_t>(b[3]) << 8) | b[2];
    return static_cast<double>(static_cast<std::int32_t>(v)) / 1000.0 - OriginFromWindowValue(0);
  };
  // The lowest member coordinates are 100 and 100, the highest 131 and 140, both of the latter
  // from the line string's last point. Half a storage unit is allowed for rounding. The header's
  // scale and rotation play no part, as the members already lie at their final coordinates.
  EXPECT_LE(unit(4), 100.0005);
  EXPECT_LE(unit(8), 100.0005);
  EXPECT_GE(unit(16), 130.9995);
  EXPECT_GE(unit(20), 139.9995);

  Imported again = ImportFile(r.path());
  const auto top = TopLevel(again);
  ASSERT_EQ(top.size(), 2u);
  auto* cell = As<TMBCellElement>(top[0]);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->name, "ABC");
  EXPECT_EQ(cell->partCount, 5);
  EXPECT_EQ(cell->level, 5);
  EXPECT_EQ(cell->color, 3);
  EXPECT_NEAR(cell->scaleX, 2, 1e-4);
  const auto all = again.Elements();
  // Order in the list: outer header, line, inner header, shape, line string, and last the separate
  // line. Index 4 is thus the outer cell's last member, and the count of 5 above includes the
  // header itself.
  ASSERT_EQ(all.size(), 6u);
  ExpectSamePoints(As<TMBLineElement>(all[4])->Points(), {{110, 105}, {130, 101}, {131, 140}}, "last member");
}

namespace {

// One element to export and the record it should carry. The record it brings and the record wanted
// are separate fields because they differ when the object type was changed afterwards.
struct TypedCase {
  const char* what;
  std::uint16_t type;
  int record;  // -1 none; else the layer its own record names
  std::uint16_t wantLayer;  // of the record in the file; 0 none
};

// The 12 bytes of a record an element brings from an earlier import.
std::vector<std::uint8_t> OwnRecord(std::uint16_t layer) {
  // The layer is stored low byte first, so 1060 = 0x0424 gives 0x24, 0x04. The words at bytes 4
  // and 8 are not zero, unlike in a record made from the type, so leftovers of an old record would
  // be noticed.
  return {static_cast<std::uint8_t>(layer & 0xFF), static_cast<std::uint8_t>(layer >> 8), 0x11, 0x02, 0x05, 0x00,
          0xF4, 0x01, 7, 0, 0, 0};
}

// A dictionary that knows the K1 codes of three types (one with bits past the code's 11) and works
// in 1:500.
struct KnownCodes : rsc::TRscDictionary {
  // For 1001 the result is 2048 + 402 = 2450, and the record must hold 402, its low 11 bits. Types
  // without a code, such as 1073, give 0.
  int GetK1Code(std::uint16_t type) override { return type == 1001 ? 0x800 | 402 : type == 1006 ? 405 : 0; }
  bool IsScaleDefined() override { return true; }
  int GetScale() override { return 500; }
};

// The result is a new drawing read from disk, so what the file does not store is lost on the way.
// A failed save or load marks the test as failed but still returns an object, never null.
std::unique_ptr<TMBFile> ThroughVqd(const TMBFile& d, const std::string& path) {
  std::string error;
  EXPECT_TRUE(d.SaveVqd(path, &error)) << error;
  auto back = std::make_unique<TMBFile>();
  EXPECT_TRUE(back->LoadVqd(path, &error)) << error;
  return back;
}

}  // namespace

// A drawing saved as a design file and read back keeps every element's object type, its layer
// record, attributes 109-112, survey document and symbology, through our own file on either side:
// an element of an object type goes out with a record naming that type (its own when it has one
// naming it), and comes back with the type its record names.
TEST(DgnExportRoundTrip, ObjectTypesComeBackFromADesignFileWithTheirRecordsAttributesAndDocuments) {
  // Both lookups and the dictionary stay set until the second export has run, since that export
  // needs style names and the dictionary again. The dictionary is local, so rscLib must be cleared
  // before the test ends.
  VQadGlobal().styleName = [](int id) { return id == 12 ? std::string("X12") : std::string(); };
  VQadGlobal().styleId = [](const std::string& name) { return name == "X12" ? 12 : 0; };
  KnownCodes dictionary;  // (it decodes the survey-document linkage too)
  rscLib = &dictionary;
  // Positions matter: the loop below makes case 0 a line string, case 1 a shape of 150 vertices
  // and case 4 a text, and leaves case 2 without a document. Append new cases at the end.
  const TypedCase cases[] = {
      {"parcel boundary, no record", 1001, -1, 1001},
      {"parcel of 150 vertices, no record", 1006, -1, 1006},
      {"building with its own record", 1060, 1060, 1060},
      {"type changed since its record was made", 1073, 1001, 1073},
      {"parcel number text, no record", 1006, -1, 1006},
      {"no object type, no record", 0, -1, 0},
  };
  OperatLink doc;
  doc.SetYear(2019);
  doc.SetNumber(311);
  doc.SetMainPart("P.1465.2019");
  TMBFile drawn;
  std::vector<TMBElement*> made;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TypedCase& c = cases[i];
    TMBElement* e = nullptr;
    if (i == 4) {
      auto* t = new TMBTextElement;
      t->text = "123/4";
      t->origin = DPoint2d(150, 120);
      t->height = 2;
      t->width = 1;
      e = t;
    } else {
      auto pts = Zigzag(i == 1 ? 150 : 12, true);
      for (DPoint2d& p : pts) p.y += 10.0 * static_cast<double>(i);
      e = Line(i == 0 ? MBK_LINESTRING : MBK_SHAPE, pts);
    }
    e->obiekt_typid = c.type;
    // Level, colour and weight differ from case to case, so swapped elements would be noticed.
    // Style alternates between 2, a plain number, and 12, which has to travel by name.
    e->level = static_cast<std::uint16_t>(10 + i);
    e->color = static_cast<std::uint8_t>(3 + i);
    e->weight = static_cast<std::uint8_t>(1 + i);
    e->style = i % 2 ? 12 : 2;
    if (c.record >= 0) {
      const auto rec = OwnRecord(static_cast<std::uint16_t>(c.record));
      e->AppendAttrib(MBElementStru::CC_ELEM_ID, rec.data(), rec.size());
    }
    TVQAtryb* a = e->Createmzatryb();
    a->Add(109, std::to_string(1 + i));
    a->Add(110, "517");
    a->Add(111, "-2");
    a->Add(112, "4");
    if (i != 2) e->SetDokSygn(doc, 'K');
    e->Refresh();
    drawn.addElement(e, nullptr, false);
    // Keeps the source elements in case order for the comparison at the end. The export works on
    // the copy made by ThroughVqd, so these still hold the values set here.
    made.push_back(e);
  }
  ExportRun r;
  r.drawing = ThroughVqd(drawn, r.path("rysunek.vqd"));
  ASSERT_EQ(r.Run(), 0);
  // the file: a record on each element of a type, naming it
  std::vector<std::uint16_t> layers;
  for (const Out& o : r.Read()) {
    auto data = FindUserLinkage(kLinkLayerRecord, o.attr.data(), o.attr.size(), 12);
    if (!o.complex) layers.push_back(data ? Read16(data->data()) : 0);
  }
  std::vector<std::uint16_t> want;
  for (const TypedCase& c : cases) want.push_back(c.wantLayer);
  EXPECT_EQ(layers, want);

  Imported imported = ImportFile(r.path());
  ASSERT_EQ(imported.rc, 0);
  const auto reread = ThroughVqd(imported.d(), r.path("z_dgn.vqd"));
  std::vector<TMBElement*> back;
  // Positions start at 1, and an empty one is passed over.
  for (filefposTYP p = 1; p < reread->ElementCount(); ++p)
    if (TMBElement* e = reread->getElement(p); e && !e->IsComplexComponent()) back.push_back(e);
  ASSERT_EQ(back.size(), std::size(cases));
  for (std::size_t i = 0; i < back.size(); ++i) {
    const TypedCase& c = cases[i];
    const TMBElement& got = *back[i];
    const TMBElement& src = *made[i];
    EXPECT_EQ(got.Gettype(), src.Gettype()) << c.what;
    EXPECT_EQ(got.Getobiekt_typid(), c.type) << c.what;
    EXPECT_EQ(got.level, src.level) << c.what;
    EXPECT_EQ(got.color, src.color) << c.what;
    EXPECT_EQ(got.weight, src.weight) << c.what;
    EXPECT_EQ(got.style, src.style) << c.what;
    std::uint8_t rec[12] = {};
    EXPECT_EQ(got.GetCCElem(rec), c.wantLayer != 0) << c.what;
    if (c.wantLayer) {
      EXPECT_EQ(Read16(rec), c.wantLayer) << c.what;
    }
    // True for the building alone: its record names its present type. The type 1073 brings a
    // record for 1001, so it falls to the branch below and must have a fresh one.
    if (c.record == c.type) {
      EXPECT_EQ(std::vector<std::uint8_t>(rec, rec + 12), OwnRecord(c.type)) << c.what << ": its own, byte for byte";
    } else if (c.wantLayer) {
      // made from the type: the dictionary's K1 code and map scale, nothing of a record it had
      const int k1 = c.type == 1001 ? 402 : c.type == 1006 ? 405 : 0;
      EXPECT_EQ(Read16(rec + 2), k1) << c.what;
      EXPECT_EQ(Read16(rec + 6), 500) << c.what;
      EXPECT_EQ(Read16(rec + 4) | Read32(rec + 8), 0u) << c.what;
    }
    for (const auto& [id, text] : std::vector<std::pair<std::uint16_t, std::string>>{
             {109, std::to_string(1 + i)}, {110, "517"}, {111, "-2"}, {112, "4"}}) {
      const TVQAtrybValue* v = got.Getmzatryb() ? got.Getmzatryb()->get(id) : nullptr;
      ASSERT_NE(v, nullptr) << c.what << ": attribute " << id;
      EXPECT_EQ(v->text, text) << c.what << ": attribute " << id;
    }
    OperatLink gotDoc;
    EXPECT_EQ(got.GetDokSygn(&gotDoc, 'K'), i != 2) << c.what;
    if (i != 2) {
      EXPECT_EQ(gotDoc, doc) << c.what;
    }
  }

  // and out again: the same linkages, nothing lost on the second way
  ExportRun again;
  again.drawing = ThroughVqd(*reread, again.path("drugi.vqd"));
  ASSERT_EQ(again.Run(), 0);
  rscLib = nullptr;
  VQadGlobal().styleName = nullptr;
  VQadGlobal().styleId = nullptr;
  const auto first = r.Read(), second = again.Read();
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i].attr, first[i].attr) << "element " << i;
}

// Without "Dołączaj atrybuty z warstwą obiektu" no element carries a record, whatever it brings.
TEST(DgnExportRoundTrip, NoRecordGoesOutWhenTheExportIsToldSo) {
  // One element brings its own record, the other just has an object type. With the setting on,
  // both would carry a record, so the two ways a record can arise are both covered.
  ExportRun r;
  r.params.AttachLayerRecord = 0;
  auto* own = r.Add(Line(MBK_LINESTRING, {{1, 1}, {2, 2}}));
  own->obiekt_typid = 1060;
  const auto rec = OwnRecord(1060);
  own->AppendAttrib(MBElementStru::CC_ELEM_ID, rec.data(), rec.size());
  r.Add(Line(MBK_LINESTRING, {{3, 3}, {4, 4}}))->obiekt_typid = 1001;
  ASSERT_EQ(r.Run(), 0);
  const auto els = r.Read();
  ASSERT_EQ(els.size(), 2u);
  for (const Out& o : els) EXPECT_FALSE(FindUserLinkage(kLinkLayerRecord, o.attr.data(), o.attr.size(), 12));
}
