// Cells, hachures, leader labels, library-defined cells, complex chains and shapes, and the
// component counts and ranges of the cells after the import.
#include <gtest/gtest.h>

#include <cmath>

#include "dgn_fixture.h"
#include "export_fixture.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "vqdgn/linkages/user_linkages.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

// Turns each pair of points into its own two-point line and writes nothing. The result is meant
// for a header: the header is made from these elements first, then both go to WriteGroup.
std::vector<DgnElement> Lines(DgnWriter& w, const std::vector<std::pair<DGNPoint, DGNPoint>>& segs) {
  std::vector<DgnElement> out;
  for (const auto& s : segs) out.push_back(w.MultiPoint(DGNT_LINE, {s.first, s.second}));
  return out;
}

// The header is made from the finished parts, so nothing may be added to them after CellHeader. A
// failed write is reported with EXPECT and the test runs on; callers then see it again as a wrong
// element count.
void Cell(DgnWriter& w, const std::string& name, std::vector<DgnElement> parts, double ox = 0, double oy = 0) {
  auto h = w.CellHeader(name, parts, ox, oy);
  EXPECT_TRUE(w.WriteGroup(h, parts));
}

// A plain text placed right after a group. Tests look for its "po" as the last element: if the
// import swallowed too much of the group before it, the text is missing, and if it swallowed too
// little, the count is off.
void Follower(DgnWriter& w) {
  auto t = w.Text("po", 50, 50, 1, 1);
  EXPECT_TRUE(w.Write(t));
}

}  // namespace

// The name decides the path: "JEZ" gives a hachure with or without a trailing blank, while "JEZA"
// shows that a longer name with the same beginning does not. That one stays a cell, and its 6
// elements are the header, four parts and the follower.
TEST(DgnCells, HachuresTakeTheirLinesAndDropTheRest) {
  for (const std::string name : {"JEZ", "JEZ ", "JEZA"}) {
    Fixture f;
    std::vector<DgnElement> parts;
    // The symbology is given as level, colour, weight, style, so this line carries level 4, colour
    // 6, weight 2, style 3. The other two lines keep the helper's default, which ties the values
    // checked below to the first line.
    parts.push_back(f.w.MultiPoint(DGNT_LINE, {P(0, 0), P(1, 0)}, {4, 6, 2, 3}));
    parts.push_back(f.w.MultiPoint(DGNT_LINE, {P(0, 1), P(1, 1)}));
    parts.push_back(f.w.Text("x", 0, 0, 1, 1));
    parts.push_back(f.w.MultiPoint(DGNT_LINE, {P(0, 2), P(1, 2)}));
    Cell(f.w, name, std::move(parts));
    Follower(f.w);
    Imported r = ImportFixture(f);
    auto els = r.Elements();
    if (name == "JEZA") {  // an ordinary cell with its components
      ASSERT_EQ(els.size(), 6u);
      EXPECT_EQ(els[0]->Gettype(), MBK_CELL);
      continue;
    }
    ASSERT_EQ(els.size(), 2u) << name;
    auto* jez = As<TMBLineJezElement>(els[0]);
    ASSERT_NE(jez, nullptr);
    // The text stands between the second and third line, so a count of 3 also shows that the
    // dropped text does not end the collecting of segments.
    EXPECT_EQ(jez->segmentCount(), 3);
    EXPECT_EQ(jez->level, 4);
    EXPECT_EQ(jez->color, 6);
    EXPECT_EQ(jez->weight, 2);
    EXPECT_EQ(jez->style, 3);
    // The lines were components of the cell in the file. The cell itself is gone after the import,
    // so the hachure standing in for it must not keep the component bit.
    EXPECT_FALSE(jez->IsComplexComponent());
    EXPECT_EQ(As<TMBTextElement>(els[1])->text, "po");
  }
}

// Each case puts its texts at y = 10 and the line below (y = 0) or above (y = 20 or 30). With the
// line below, the texts join in file order as "gora|dol"; with it above, they swap to "dol|gora".
// A single text fills the half before the bar when the line is below, and the half after it when
// the line is above.
TEST(DgnCells, LeaderLabels) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    double textY;
    std::vector<DGNPoint> line;
    std::string joined;
    int side;
    DPoint2d leader;
  };
  // In the three-point cases the last stretch runs right, from x = 5 to 9, with side 2, or back
  // left, from 5 to 1, with side 1; the leader is the middle point. A two-point line gives side 0
  // and a leader equal to its first point.
  const std::vector<Case> cases = {
      {"line below", {"gora", "dol"}, 10, {P(0, 0), P(5, 5), P(9, 5)}, "gora|dol", 2, {5, 5}},
      {"line above", {"gora", "dol"}, 10, {P(0, 20), P(5, 20), P(1, 20)}, "dol|gora", 1, {5, 20}},
      {"one text below", {"sam"}, 10, {P(0, 0), P(5, 5)}, "sam|", 0, {0, 0}},
      {"one text above", {"sam"}, 10, {P(0, 30), P(5, 30)}, "|sam", 0, {0, 30}},
  };
  for (const Case& c : cases) {
    Fixture f;
    std::vector<DgnElement> parts;
    for (const auto& t : c.texts) parts.push_back(f.w.Text(t, 3, c.textY, 1, 1, 0, 0, 2, {8, 4, 1, 0}));
    // Two points make a line element and three a line string, so the cases cover both element
    // types as the leader.
    parts.push_back(f.w.MultiPoint(c.line.size() == 2 ? DGNT_LINE : DGNT_LINE_STRING, c.line));
    Cell(f.w, "ODN", std::move(parts));
    Follower(f.w);
    Imported r = ImportFixture(f);
    auto els = r.Elements();
    ASSERT_EQ(els.size(), 2u) << c.what;
    auto* t = As<TMBTextElement>(els[0]);
    ASSERT_NE(t, nullptr) << c.what;
    EXPECT_EQ(t->text, c.joined) << c.what;
    // The label is placed at the line's first vertex, not at x = 3, y = 10 where its texts stood.
    EXPECT_EQ(t->origin, DPoint2d(c.line[0].x, c.line[0].y)) << c.what;
    EXPECT_TRUE(t->HasLeader());
    EXPECT_EQ(t->LeaderSide(), c.side) << c.what;
    EXPECT_EQ(t->Getodnosnik(), c.leader) << c.what;
    EXPECT_FALSE(t->IsComplexComponent());
    // Colour 4 was set on the texts alone; the line was made with the default symbology. The label
    // therefore has to take its colour from a text.
    EXPECT_EQ(t->color, 4);
    EXPECT_EQ(As<TMBTextElement>(els[1])->text, "po");
    EXPECT_TRUE(r.log.empty());
  }
  // Without a line: the log line, nothing drawn, and the element after the cell still read.
  Fixture f;
  // A cell of this name with a text but no line. Its lone text must vanish with it, which leaves
  // the follower as the one element, and the whole log line is compared, element number included.
  std::vector<DgnElement> parts;
  parts.push_back(f.w.Text("a", 0, 0, 1, 1));
  Cell(f.w, "ODN", std::move(parts));
  Follower(f.w);
  Imported r = ImportFixture(f);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 1u);
  EXPECT_EQ(As<TMBTextElement>(els[0])->text, "po");
  ASSERT_EQ(r.log.size(), 1u);
  EXPECT_EQ(r.log[0], "Element nr 3:celka ODN - jest błędna (brak linii lub tekstu) !");
}

// partCount counts the header itself: three lines give 4, the inner cell's two lines give 3, and
// the outer cell has 1 + 3 + 1 = 5. The ten elements are ABC with its lines (0 to 3), the outer
// cell (4), the inner one (5) with its lines (6, 7), the outer cell's own line (8) and the
// follower (9).
TEST(DgnCells, OrdinaryCellsCountAndRangeTheirComponents) {
  Fixture f;
  Cell(f.w, "ABC", Lines(f.w, {{P(1, 1), P(2, 2)}, {P(2, 2), P(3, 1)}, {P(3, 1), P(4, 5)}}), 0, 0);
  // a cell inside a cell
  std::vector<DgnElement> inner = Lines(f.w, {{P(10, 10), P(11, 11)}, {P(11, 11), P(12, 10)}});
  // The inner header must be made while its lines are still in their own vector, since it is built
  // from them. Header and lines then move into the outer parts as one flat run in file order, and
  // the outer header is built over that run.
  auto innerHeader = f.w.CellHeader("IN", inner, 10, 10);
  std::vector<DgnElement> outerParts;
  outerParts.push_back(std::move(innerHeader));
  for (auto& e : inner) outerParts.push_back(std::move(e));
  outerParts.push_back(f.w.MultiPoint(DGNT_LINE, {P(20, 20), P(21, 21)}));
  auto outer = f.w.CellHeader("OUT", outerParts, 30, 30);
  EXPECT_TRUE(f.w.WriteGroup(outer, outerParts));
  Follower(f.w);
  Imported r = ImportFixture(f);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 10u);
  auto* abc = As<TMBCellElement>(els[0]);
  ASSERT_NE(abc, nullptr);
  EXPECT_EQ(abc->name, "ABC");
  EXPECT_EQ(abc->partCount, 4);
  EXPECT_EQ(abc->GetRange(), MBRange(0, 0, 4, 5));  // the lines and the origin
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(els[i]->IsComplexComponent());
  auto* out = As<TMBCellElement>(els[4]);
  auto* in = As<TMBCellElement>(els[5]);
  ASSERT_TRUE(out && in);
  EXPECT_EQ(in->partCount, 3);
  EXPECT_EQ(in->GetRange(), MBRange(10, 10, 12, 11));
  EXPECT_EQ(out->partCount, 5);
  // The parts reach from (10, 10) to (21, 21); the outer cell's origin at (30, 30) stretches the
  // range to (10, 10, 30, 30).
  EXPECT_EQ(out->GetRange(), MBRange(10, 10, 30, 30));
  EXPECT_FALSE(els[9]->IsComplexComponent());
  // The index holds the headers by the ranges of their components, not by their origins alone.
  std::vector<filefposTYP> found;
  // The box lies between the last line, which ends at (21, 21), and the origin at (30, 30). No
  // component touches it, so a hit can come from the outer header's range alone.
  r.d().QueryRange(MBRange(25, 25, 26, 26), found);
  EXPECT_EQ(found, std::vector<filefposTYP>{out->fpos});
  found.clear();
  // This box lies inside ABC's range but beside its lines: the second one's box ends at y = 2 and
  // the third one's starts at x = 3.
  r.d().QueryRange(MBRange(2.5, 4, 2.6, 4.1), found);
  EXPECT_EQ(found, std::vector<filefposTYP>{abc->fpos});
}

TEST(DgnCells, CellsDefinedInTheHostsLibrary) {
  // The host's default library of scale index 0 holds "KAM".
  TMBFile library;
  auto* def = new TMBCellElement(MBK_LIBCELL);
  def->name = "KAM";
  auto d = std::make_shared<TMBCellDef>();
  d->name = "KAM";
  d->parts.push_back(std::make_unique<TMBLineElement>());
  def->SetDefinition(d);
  ASSERT_NE(library.addElement(def, nullptr, false), 0u);
  // The global keeps a pointer to a local library, so it is set back to null straight after the
  // import. The checks between here and there are EXPECTs, as a failing ASSERT would return and
  // leave the pointer to a destroyed object.
  VQadGlobal().SetDefaultCellLibrary(0, &library);

  Fixture f;
  const std::uint8_t rec[12] = {0xE9, 0x03};  // layer 1001
  const auto layer = LayerRecordLinkage(rec);
  // Both cells carry the layer, but "INNA" is absent from the library, so it must come in as an
  // ordinary cell with its line.
  for (const char* name : {"KAM", "INNA"}) {
    std::vector<DgnElement> parts = Lines(f.w, {{P(1, 1), P(2, 2)}});
    auto h = f.w.CellHeader(name, parts, 5, 6);
    f.w.AddLinkage(h, layer.data(), layer.size());
    EXPECT_TRUE(f.w.WriteGroup(h, parts));
  }
  // without a layer the library is not asked
  Cell(f.w, "KAM", Lines(f.w, {{P(1, 1), P(2, 2)}}), 7, 7);
  Imported r = ImportFixture(f);
  VQadGlobal().SetDefaultCellLibrary(0, nullptr);
  auto els = r.Elements();
  // The first KAM leaves one element because its line in the file is dropped. INNA and the second
  // KAM, which has no layer, leave a header and a line each: 1 + 2 + 2 = 5, which puts the second
  // KAM's header at index 3.
  ASSERT_EQ(els.size(), 5u);
  auto* kam = As<TMBCellElement>(els[0]);
  ASSERT_NE(kam->Getcelldef(), nullptr);
  EXPECT_EQ(kam->name, "");
  EXPECT_EQ(kam->partCount, 1);  // its components come from the library
  // The range is the origin (5, 6) alone; the dropped line from (1, 1) to (2, 2) must not widen
  // it.
  EXPECT_EQ(kam->GetRange(), MBRange(5, 6, 5, 6));
  auto* other = As<TMBCellElement>(els[1]);
  EXPECT_EQ(other->Getcelldef(), nullptr);
  EXPECT_EQ(other->name, "INNA");
  EXPECT_EQ(other->partCount, 2);
  EXPECT_EQ(As<TMBCellElement>(els[3])->Getcelldef(), nullptr);
}

// Three groups and a follower come back as four elements: each complex header and its parts merge
// into one line, shape or curve. The fill is attached to the shape's header, so finding it on the
// merged shape shows that the header's linkages are carried over.
TEST(DgnComplex, ShapesChainsAndCurves) {
  Fixture f;
  // A filled complex shape of four lines closing on its first point.
  auto sq = Lines(f.w, {{P(0, 0), P(4, 0)}, {P(4, 0), P(4, 4)}, {P(4, 4), P(0, 4)}, {P(0, 4), P(0, 0)}});
  auto shape = f.w.ComplexHeader(DGNT_COMPLEX_SHAPE_HEADER, sq);
  const std::vector<std::uint8_t> fill = {0x07, 0x10, 0x41, 0x00, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0};
  f.w.AddLinkage(shape, fill.data(), fill.size());
  EXPECT_TRUE(f.w.WriteGroup(shape, sq));
  // A chain of a line and an arc.
  std::vector<DgnElement> la;
  la.push_back(f.w.MultiPoint(DGNT_LINE, {P(0, 0), P(10, 0)}, {1, 0, 0, 2}));
  // Centre (10, 5), both radii 5, start -90 degrees: the arc begins at (10, 0), exactly where the
  // line ends, and sweeps 180 degrees.
  la.push_back(f.w.Arc(DGNT_ARC, 10, 5, 5, 5, 0, -90, 180));
  auto chain = f.w.ComplexHeader(DGNT_COMPLEX_CHAIN_HEADER, la);
  EXPECT_TRUE(f.w.WriteGroup(chain, la));
  // A chain of two curves.
  std::vector<DgnElement> cc;
  std::vector<DGNPoint> c1, c2;
  for (int i = 0; i < 7; ++i) c1.push_back(P(i, i % 2));
  for (int i = 0; i < 6; ++i) c2.push_back(P(100 + i, i % 3));
  cc.push_back(f.w.MultiPoint(DGNT_CURVE, c1));
  cc.push_back(f.w.MultiPoint(DGNT_CURVE, c2));
  auto curves = f.w.ComplexHeader(DGNT_COMPLEX_CHAIN_HEADER, cc);
  EXPECT_TRUE(f.w.WriteGroup(curves, cc));
  Follower(f.w);
  Imported r = ImportFixture(f);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 4u);

  auto* s = As<TMBLineElement>(els[0]);
  EXPECT_EQ(s->Gettype(), MBK_SHAPE);
  // Four lines bring 8 points; the three inner joints lose one each, which leaves 5, with the
  // first point repeated at the end to close the shape.
  EXPECT_EQ(s->GetnumPoints(), 5);  // the shared corners once
  ASSERT_NE(s->GetFill(), nullptr);
  EXPECT_EQ(s->GetFill()->fills()[0], (TMBFillInfo{true, 5}));
  EXPECT_FALSE(s->IsComplexComponent());

  auto* c = As<TMBLineElement>(els[1]);
  EXPECT_EQ(c->Gettype(), MBK_LINESTRING);
  EXPECT_EQ(c->GetnumPoints(), 2 + 10 - 1);  // the arc starts exactly where the line ends
  EXPECT_EQ(c->style, 2);
  EXPECT_EQ(c->Points()[1], DPoint2d(10, 0));
  // Ten points over 180 degrees are 9 steps of 20 degrees, or pi / 9. The arc's second point is at
  // -70 degrees, so its x is 10 + 5 * cos(-70°) = 10 + 5 * sin(20°), about 11.71.
  EXPECT_NEAR(c->Points()[2].x, 10 + 5 * std::sin(M_PI / 9), 1e-9);

  auto* cv = As<TMBCurveElement>(els[2]);
  ASSERT_NE(cv, nullptr);
  // The first curve gives up its last three points and the second keeps its six: 4 + 6 = 10. Index
  // 3 is therefore still the first curve's (3, 1), and index 4 is already the second one's first
  // point, (100, 0).
  ASSERT_EQ(cv->GetnumPoints(), 7 - 3 + 6);
  EXPECT_EQ(cv->Points()[3], DPoint2d(3, 1));
  EXPECT_EQ(cv->Points()[4], DPoint2d(100, 0));
  EXPECT_EQ(As<TMBTextElement>(els[3])->text, "po");
}

// Only the end of one part and the start of the next are compared, and only for equality. In the
// first case 3 + 2 + 2 points lose two joints and give 5; in the last, 4 + 2 lose one, and the
// repeated (10, 0) inside the first part survives.
TEST(DgnComplex, PartsJoinOnOneVertexWhenTheyShareItExactly) {
  struct Case {
    const char* what;
    std::vector<std::vector<DGNPoint>> parts;
    std::vector<DPoint2d> want;
  };
  const std::vector<Case> cases = {
      {"shared joints", {{P(0, 0), P(10, 0), P(20, 0)}, {P(20, 0), P(30, 10)}, {P(30, 10), P(40, 0)}},
       {{0, 0}, {10, 0}, {20, 0}, {30, 10}, {40, 0}}},
      {"a joint one unit apart stays", {{P(0, 0), P(10, 0)}, {P(11, 0), P(20, 0)}}, {{0, 0}, {10, 0}, {11, 0}, {20, 0}}},
      {"a repeat inside a part stays", {{P(0, 0), P(10, 0), P(10, 0), P(20, 0)}, {P(20, 0), P(30, 0)}},
       {{0, 0}, {10, 0}, {10, 0}, {20, 0}, {30, 0}}},
  };
  for (const Case& c : cases) {
    Fixture f("plan.dgn", 0, 0, 1, 1);  // storage units = master units: exact coordinates
    std::vector<DgnElement> parts;
    for (const auto& p : c.parts) parts.push_back(f.w.MultiPoint(DGNT_LINE_STRING, p));
    auto chain = f.w.ComplexHeader(DGNT_COMPLEX_CHAIN_HEADER, parts);
    EXPECT_TRUE(f.w.WriteGroup(chain, parts));
    Imported r = ImportFixture(f);
    auto els = r.Elements();
    ASSERT_EQ(els.size(), 1u) << c.what;
    const DPoint2dVector& pts = As<TMBLineElement>(els[0])->Points();
    EXPECT_EQ(std::vector<DPoint2d>(pts.begin(), pts.end()), c.want) << c.what;
  }
}

// A thousand points are more than one element of the format holds, so the export has to split them
// and the import has to join the pieces again. Getting exactly 1000 back means no joint was
// doubled and no vertex lost on the way.
TEST(DgnComplex, LongLinesAndShapesKeepTheirVertexCountThroughOurExportAndImport) {
  for (const std::uint8_t kind : {MBK_LINESTRING, MBK_SHAPE}) {
    ExportRun r;
    r.Add(Line(kind, Zigzag(1000, kind == MBK_SHAPE)));
    ASSERT_EQ(r.Run(), 0);
    Imported back = ImportFile(r.path());
    auto els = back.Elements();
    ASSERT_EQ(els.size(), 1u) << int(kind);
    EXPECT_EQ(els[0]->Gettype(), kind);
    EXPECT_FALSE(els[0]->IsComplexComponent());
    EXPECT_EQ(As<TMBLineElement>(els[0])->GetnumPoints(), 1000) << int(kind);
  }
}

TEST(DgnComplex, MergedElementsArePlainUnlessTheyBelongToACell) {
  // GDAL's writer marks every complex header it writes as a component.
  Fixture f;
  // The two parts share (2, y + 1) exactly, so they form one unbroken chain.
  auto chainOf = [&](double y) {
    std::vector<DgnElement> parts;
    parts.push_back(f.w.MultiPoint(DGNT_LINE_STRING, {P(0, y), P(1, y), P(2, y + 1)}));
    parts.push_back(f.w.MultiPoint(DGNT_LINE_STRING, {P(2, y + 1), P(3, y)}));
    return parts;
  };
  auto first = chainOf(0);
  auto head = f.w.ComplexHeader(DGNT_COMPLEX_CHAIN_HEADER, first);
  DgnWriter::SetComplex(head, true);
  EXPECT_TRUE(f.w.WriteGroup(head, first));
  // a cell of a marked complex shape and a line
  std::vector<DgnElement> ring;
  ring.push_back(f.w.MultiPoint(DGNT_LINE_STRING, {P(10, 10), P(14, 10), P(14, 14)}));
  ring.push_back(f.w.MultiPoint(DGNT_LINE_STRING, {P(14, 14), P(10, 14), P(10, 10)}));
  auto shapeHead = f.w.ComplexHeader(DGNT_COMPLEX_SHAPE_HEADER, ring);
  std::vector<DgnElement> cellParts;
  cellParts.push_back(std::move(shapeHead));
  for (auto& e : ring) cellParts.push_back(std::move(e));
  cellParts.push_back(f.w.MultiPoint(DGNT_LINE, {P(20, 20), P(21, 21)}));
  auto cell = f.w.CellHeader("ABC", cellParts, 10, 10);
  // Marks the shape's header along with the lines. This has to happen before WriteGroup, which
  // puts the elements into the file.
  for (auto& e : cellParts) DgnWriter::SetComplex(e, true);
  EXPECT_TRUE(f.w.WriteGroup(cell, cellParts));
  auto last = chainOf(5);
  auto lastHead = f.w.ComplexHeader(DGNT_COMPLEX_CHAIN_HEADER, last);
  DgnWriter::SetComplex(lastHead, true);
  EXPECT_TRUE(f.w.WriteGroup(lastHead, last));
  Imported r = ImportFixture(f);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 5u);
  EXPECT_EQ(els[0]->Gettype(), MBK_LINESTRING);
  EXPECT_FALSE(els[0]->IsComplexComponent());
  auto* c = As<TMBCellElement>(els[1]);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(els[2]->Gettype(), MBK_SHAPE);
  EXPECT_TRUE(els[2]->IsComplexComponent());
  EXPECT_TRUE(els[3]->IsComplexComponent());
  // The cell's group in the file is a shape header, two line strings and a line, but the count is
  // taken after merging: the cell, one shape and one line make 3.
  EXPECT_EQ(c->partCount, 3);
  EXPECT_EQ(c->GetRange(), MBRange(10, 10, 21, 21));
  EXPECT_EQ(els[4]->Gettype(), MBK_LINESTRING);
  // This chain's header has the component bit too, but it comes after the cell's group has ended,
  // so the merged line must be plain.
  EXPECT_FALSE(els[4]->IsComplexComponent());
}

namespace {

// A non-graphic element of a type the library only keeps raw (level, type, then zeros).
std::vector<std::uint8_t> RawElement(int type, std::size_t bytes, bool complex = false) {
  std::vector<std::uint8_t> e(bytes, 0);
  e[0] = static_cast<std::uint8_t>(1 | (complex ? 0x80 : 0));
  e[1] = static_cast<std::uint8_t>(type);
  // The length is in 16-bit words and leaves out the first 4 bytes: 80 bytes give 38. Just the low
  // byte is filled, so sizes must be even and at most 514 bytes.
  e[2] = static_cast<std::uint8_t>((bytes - 4) / 2);
  // Counted in words from byte 32, this points at the attribute data. For 80 bytes it is 24, and
  // 32 + 2 * 24 = 80 is the element's end, hence no attributes.
  e[30] = static_cast<std::uint8_t>((bytes - 32) / 2);  // no attribute data
  return e;
}

}  // namespace

// The definition is written raw and its parts one by one, so what ties them to it is their
// component bit and their place after it. The follower has no such bit and must come through.
TEST(DgnCells, SharedCellDefinitionsAreSkippedWithTheirComponents) {
  Fixture f;
  const auto def = RawElement(DGNT_SHARED_CELL_DEFN, 80);
  EXPECT_TRUE(f.w.WriteRaw(def.data(), def.size()));
  auto a = f.w.MultiPoint(DGNT_LINE, {P(0, 0), P(1, 1)});
  DgnWriter::SetComplex(a, true);
  EXPECT_TRUE(f.w.Write(a));
  auto b = f.w.Text("w definicji", 0, 0, 1, 1);
  DgnWriter::SetComplex(b, true);
  EXPECT_TRUE(f.w.Write(b));
  Follower(f.w);
  Imported r = ImportFixture(f);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 1u);
  EXPECT_EQ(As<TMBTextElement>(els[0])->text, "po");
}

TEST(DgnCells, TextNodesGiveNothingAndTheirTextsArriveAsComponents) {
  Fixture f;
  auto node = RawElement(DGNT_TEXT_NODE, 72);
  node[38] = 2;  // two texts
  EXPECT_TRUE(f.w.WriteRaw(node.data(), node.size()));
  for (const char* t : {"jeden", "dwa"}) {
    auto e = f.w.Text(t, 1, 1, 1, 1);
    DgnWriter::SetComplex(e, true);
    EXPECT_TRUE(f.w.Write(e));
  }
  Imported r = ImportFixture(f);
  auto els = r.Elements();
  // The node itself leaves no element, yet its texts keep the component bit although no header
  // stands before them in the drawing.
  ASSERT_EQ(els.size(), 2u);
  EXPECT_EQ(As<TMBTextElement>(els[0])->text, "jeden");
  EXPECT_TRUE(els[0]->IsComplexComponent());
  EXPECT_TRUE(els[1]->IsComplexComponent());
}

// Files of other writers (GDAL's among them) put the symbology on the cell of a polygon with holes
// and on complex headers, the members carrying 0; arcs, ellipses and texts carry their own style.
// A complex header after the polygon's cell is no member of it, though it has the complex bit.
TEST(DgnComplex, SymbologyOnHeadersAndStylesOfArcsEllipsesAndTexts) {
  Fixture f;
  // Level 0 and colour 0 on the members make sure that the values expected below can come from the
  // headers alone.
  const DgnSymbology none{0, 0, 0, 0};
  std::vector<DgnElement> rings;
  rings.push_back(f.w.MultiPoint(DGNT_SHAPE, {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)}, none));
  rings.push_back(f.w.MultiPoint(DGNT_SHAPE, {P(2, 2), P(4, 2), P(4, 4), P(2, 4), P(2, 2)}, none));
  // The properties word is stored low byte first at bytes 32 and 33, so 0x80 in byte 33 is bit
  // 0x8000. The raw bytes and the parsed field are changed together to keep them in step.
  rings[1]->raw_data[33] |= 0x80;  // the hole bit of the properties word
  rings[1]->properties |= 0x8000;
  auto cell = f.w.CellHeader("", rings, 5, 5);
  // The arguments after the element are level 6, graphic group 0, colour 5, weight 2 and style 3.
  // The header is changed before WriteGroup so that the file gets these values.
  DGNUpdateElemCore(f.w.handle(), cell.get(), 6, 0, 5, 2, 3);
  EXPECT_TRUE(f.w.WriteGroup(cell, rings));
  // a chain right after it, marked as a component the way GDAL writes its headers
  std::vector<DgnElement> parts;
  parts.push_back(f.w.MultiPoint(DGNT_LINE_STRING, {P(20, 0), P(21, 1), P(22, 0)}, none));
  parts.push_back(f.w.MultiPoint(DGNT_LINE_STRING, {P(22, 0), P(23, 1), P(24, 0)}, none));
  auto chain = f.w.ComplexHeader(DGNT_COMPLEX_CHAIN_HEADER, parts);
  DGNUpdateElemCore(f.w.handle(), chain.get(), 7, 0, 4, 1, 2);
  DgnWriter::SetComplex(chain, true);
  EXPECT_TRUE(f.w.WriteGroup(chain, parts));
  auto arc = f.w.Arc(DGNT_ARC, 30, 0, 2, 2, 0, 0, 90, {1, 0, 0, 4});
  EXPECT_TRUE(f.w.Write(arc));
  auto ellipse = f.w.Arc(DGNT_ELLIPSE, 40, 0, 3, 2, 0, 0, 360, {1, 0, 0, 5});
  EXPECT_TRUE(f.w.Write(ellipse));
  auto text = f.w.Text("opis", 50, 0, 1, 1, 0, 0, 2, {1, 0, 0, 6});
  EXPECT_TRUE(f.w.Write(text));
  Imported r = ImportFixture(f);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), 5u);
  const struct {
    const char* what;
    std::uint8_t type;
    int level, colour, weight, style;
  } want[] = {{"polygon with a hole", MBK_SHAPE, 6, 5, 2, 3},
              {"chain", MBK_LINESTRING, 7, 4, 1, 2},
              {"arc", MBK_ARC, 1, 0, 0, 4},
              {"ellipse", MBK_ELLIPSE, 1, 0, 0, 5},
              {"text", MBK_TEXT, 1, 0, 0, 6}};
  for (std::size_t i = 0; i < els.size(); ++i) {
    EXPECT_EQ(els[i]->Gettype(), want[i].type) << want[i].what;
    EXPECT_EQ(els[i]->level, want[i].level) << want[i].what;
    EXPECT_EQ(els[i]->color, want[i].colour) << want[i].what;
    EXPECT_EQ(els[i]->weight, want[i].weight) << want[i].what;
    EXPECT_EQ(els[i]->style, want[i].style) << want[i].what;
  }
  EXPECT_TRUE(els[0]->HasHoles());
  // Both closed rings of 5 points end up in one element, 10 in all. The chain's two parts of 3
  // share (22, 0) and give 5.
  EXPECT_EQ(As<TMBLineElement>(els[0])->GetnumPoints(), 10);
  EXPECT_EQ(As<TMBLineElement>(els[1])->GetnumPoints(), 5);
}
