// The element writer: lines, long rings and complex headers, polygons with holes, segment lines,
// survey points, arcs, cells, symbology and the suite's linkages, read back with GDAL's library.
#include <gtest/gtest.h>

#include <cmath>

#include "dgn_fixture.h"
#include "vqdgn/export/element_writer.h"
#include "export_fixture.h"
#include "vqdgn/linkages/style_table.h"
#include "vqdgn/export/symbology.h"
#include "vqad/tools/descriptions.h"
#include "vqad/state/global.h"
#include "vqad/tools/mzatrfeat.h"
#include "vqdgn/linkages/user_linkages.h"
#include "vqad/vqmodel/operatlink.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

// Style names of the host for the tests: 12 "X12", 30 "{ Batten }"; the rest the host's own.
struct StyleNames {
  StyleNames() {
    VQadGlobal().styleName = [](int id) -> std::string {
      if (id == 12) return "X12";
      if (id == 30) return "{ Batten }";
      return {};
    };
  }
  // The hook is set to null, not to whatever it was before, so two of these objects must not
  // overlap. It has to live until Run is over, because names are asked for during the export.
  ~StyleNames() { VQadGlobal().styleName = nullptr; }
};

// Reduces the elements read back to their type codes in file order, so one comparison checks both
// which elements were written and their sequence.
std::vector<int> Types(const std::vector<Out>& els) {
  std::vector<int> t;
  for (const Out& o : els) t.push_back(o.type);
  return t;
}

}  // namespace

// A pair is the first and last point index, both included. A run covers at most 101 points, that
// is 100 segments, and the next begins on the point where the last ended. 203 points give 0-100,
// 100-200 and 200-202. Fewer than two points give no run, as there is no segment.
TEST(DgnExportElements, RunsOfALongRingShareTheirJoiningPoints) {
  using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
  const struct {
    std::size_t n;
    Runs runs;
  } cases[] = {{0, {}},
               {1, {}},
               {2, {{0, 1}}},
               {101, {{0, 100}}},
               {102, {{0, 100}, {100, 101}}},
               {202, {{0, 100}, {100, 200}, {200, 201}}},
               {203, {{0, 100}, {100, 200}, {200, 202}}}};
  for (const auto& c : cases) EXPECT_EQ(RingRuns(c.n), c.runs) << c.n;
}

// 101 points is the most one element takes. One more brings a header followed by line strings, and
// the header's kind tells an open line from a closed shape. An element with nothing to draw does
// not make the run fail.
TEST(DgnExportElements, LinesBecomeOneElementOrLineStringsUnderAComplexHeader) {
  const struct {
    std::uint8_t kind;
    std::size_t n;
    bool closed;
    std::vector<int> types;
    std::vector<std::size_t> counts;  // points of each multi-point element
  } cases[] = {
      {MBK_LINE, 2, false, {DGNT_LINE}, {2}},
      {MBK_LINESTRING, 101, false, {DGNT_LINE_STRING}, {101}},
      {MBK_SHAPE, 101, true, {DGNT_SHAPE}, {101}},
      {MBK_SHAPE, 102, true, {DGNT_COMPLEX_SHAPE_HEADER, DGNT_LINE_STRING, DGNT_LINE_STRING}, {101, 2}},
      {MBK_LINESTRING, 203, false,
       {DGNT_COMPLEX_CHAIN_HEADER, DGNT_LINE_STRING, DGNT_LINE_STRING, DGNT_LINE_STRING}, {101, 101, 3}},
      // no multi-point chains or complex shapes in the format: a line string and a shape
      {MBK_CMPLX_CHAIN, 50, false, {DGNT_LINE_STRING}, {50}},
      {MBK_CMPLX_SHAPE, 50, true, {DGNT_SHAPE}, {50}},
      // nothing to draw
      {MBK_LINESTRING, 1, false, {}, {}},
      {MBK_LINESTRING, 0, false, {}, {}},
  };
  for (const auto& c : cases) {
    ExportRun r;
    r.Add(Line(c.kind, Zigzag(c.n, c.closed)))->color = 3;
    ASSERT_EQ(r.Run(), 0);
    const auto els = r.Read();
    const std::string what = std::to_string(c.kind) + "/" + std::to_string(c.n);
    EXPECT_EQ(Types(els), c.types) << what;
    EXPECT_EQ(GroupsAreWhole(els), "") << what;
    std::vector<std::size_t> counts;
    std::vector<DPoint2d> all;
    for (const Out& o : els)
      if (!o.pts.empty()) {
        counts.push_back(o.pts.size());
        // The joining point is stored in both neighbouring runs, so one copy is dropped before
        // they are put together: 101 + 101 + 3 points less 2 joints gives back the 203.
        if (!all.empty() && all.back() == o.pts.front()) all.pop_back();
        all.insert(all.end(), o.pts.begin(), o.pts.end());
        EXPECT_EQ(o.colour, 3) << what;
      }
    EXPECT_EQ(counts, c.counts) << what;
    if (c.n >= 2) {
      EXPECT_EQ(all, Zigzag(c.n, c.closed)) << what << ": every point, every segment";
    }
    // Only a header carries a count of its members; for other elements the field is negative and
    // there is nothing to compare.
    if (!els.empty() && els[0].numelems >= 0) {
      EXPECT_EQ(els[0].numelems, static_cast<int>(els.size() - 1)) << what;
    }
  }
}

// The rings lie one after another in a single point list and the holes flag says how to read it.
// The outer ring has 151 points with its closing one, so it splits into runs 0-100 and 100-150;
// the inner rings have 5 points and stay plain shapes.
TEST(DgnExportElements, APolygonOfThreeRingsIsAnUnnamedCellOverEverything) {
  ExportRun r;
  std::vector<DPoint2d> pts;
  auto ring = [&](double x, double y, double s, std::size_t n) {
    // The list already holds the earlier rings, so the start of this one is remembered in order to
    // close it on its own first point.
    const std::size_t first = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
      const double a = 2 * 3.14159265358979 * static_cast<double>(i) / static_cast<double>(n);
      pts.emplace_back(x + s * std::cos(a), y + s * std::sin(a));
    }
    pts.push_back(pts[first]);
  };
  ring(500, 500, 100, 150);  // long: line strings under a complex shape
  ring(480, 500, 10, 4);
  ring(520, 500, 10, 4);
  auto* shape = Line(MBK_SHAPE, pts);
  shape->flags2 |= mbhdr::FL2_HOLES;
  shape->style = 12;  // the line-style linkage goes onto the complex header after the cell exists
  StyleNames names;
  r.Add(shape);
  ASSERT_EQ(r.Run(), 0);
  const auto els = r.Read();
  ASSERT_EQ(Types(els), (std::vector<int>{DGNT_CELL_HEADER, DGNT_COMPLEX_SHAPE_HEADER, DGNT_LINE_STRING,
                                          DGNT_LINE_STRING, DGNT_SHAPE, DGNT_SHAPE}));
  EXPECT_EQ(els[0].name, Rad50Name(""));
  // The cell sits at the centre of the outer ring, not at its first point, which has x = 600.
  EXPECT_NEAR(els[0].origin.x, 500, 1e-3);
  // the library's own filler linkage, then ours
  EXPECT_EQ(els[1].attr, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x10, 0xF9, 0x79, 0xEC, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(GroupsAreWhole(els), "");
  // The header counts the 16-bit words after its byte 38. Start + 38 + twice that count must
  // therefore hit the end of the last inner ring, or a reader would lose members of the cell.
  EXPECT_EQ(els[0].offset + els[0].totlength * 2 + 38, els[5].offset + els[5].size);
}

// Seven identical two-point lines differ only in what is attached to them, so the index in the
// read-back list tells which attachment is being checked.
TEST(DgnExportElements, StylesLayerRecordsDocumentsAndPointAttributesGoIntoLinkages) {
  StyleNames names;
  ExportRun r;
  auto* std3 = r.Add(Line(MBK_LINE, {{1, 1}, {2, 2}}));
  std3->style = 3;
  auto* own = r.Add(Line(MBK_LINE, {{1, 1}, {2, 2}}));
  own->style = 12;
  auto* typed = r.Add(Line(MBK_LINE, {{1, 1}, {2, 2}}));
  // The first two bytes are the object type, low byte first: 0x03E9 = 1001, the same as the
  // element's type set below.
  const std::uint8_t cc[12] = {0xE9, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  typed->obiekt_typid = 1001;
  typed->AppendAttrib(MBElementStru::CC_ELEM_ID, cc, sizeof cc);
  auto* untyped = r.Add(Line(MBK_LINE, {{1, 1}, {2, 2}}));
  // The same record on an element without an object type; nothing may be written for it.
  untyped->AppendAttrib(MBElementStru::CC_ELEM_ID, cc, sizeof cc);
  auto* attrs = r.Add(Line(MBK_LINE, {{1, 1}, {2, 2}}));
  // The attributes are added in another order than the linkage stores them, so the expected bytes
  // show that each goes to its own place.
  attrs->Createmzatryb()->Add(112, "-5");
  attrs->Getmzatryb()->Add(109, "-5");
  attrs->Getmzatryb()->Add(110, "abc");
  auto* documented = r.Add(Line(MBK_LINE, {{1, 1}, {2, 2}}));
  OperatLink doc;
  doc.SetYear(2021);
  doc.SetNumber(77);
  doc.SetMainPart("P.1465");
  documented->SetDokSygn(doc, 'K');
  auto* both = r.Add(Line(MBK_LINE, {{1, 1}, {2, 2}}));  // 110 and 111 distinct, so a swap shows
  both->Createmzatryb()->Add(111, "9");
  both->Getmzatryb()->Add(110, "517");
  ASSERT_EQ(r.Run(), 0);
  const auto els = r.Read();
  ASSERT_EQ(els.size(), 7u);
  EXPECT_EQ(els[0].style, 3);
  EXPECT_TRUE(els[0].attr.empty());
  // A style outside the format's own goes out as 0 in the element, and the linkage carries the
  // real one.
  EXPECT_EQ(els[1].style, 0);
  // The first byte counts the words after the first one: (3 + 1) * 2 = 8 bytes. The last four are
  // -20, the negated code of style 12 (12 + 8).
  EXPECT_EQ(els[1].attr, Bytes({0x03, 0x10, 0xF9, 0x79, 0xEC, 0xFF, 0xFF, 0xFF}));
  // Here the length is (7 + 1) * 2 = 16 bytes: four of linkage head, then the twelve bytes of the
  // record unchanged.
  EXPECT_EQ(els[2].attr, Bytes({0x07, 0x10, 0xCE, 0x46, 0xE9, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(els[3].attr.empty()) << "object type 0 carries no layer record";
  // 111, 110, 109, 112: 0, 0 (no number), -5, 0 (112 is never negative)
  EXPECT_EQ(els[4].attr, Bytes({0x07, 0x10, 0x93, 0x27, 10, 1, 0, 0, 0, 0, 0xFB, 0xFF, 0, 0, 0, 0}));
  ASSERT_EQ(els[5].attr.size(), 32u);
  // 0x0F stands for (15 + 1) * 2 = 32 bytes, in step with the size checked above.
  EXPECT_EQ(els[5].attr[0], 0x0F);
  EXPECT_EQ(Read16(els[5].attr.data() + 2), kLinkOperat);
  // The document is read back through its own reader and compared as a whole, so the test does not
  // depend on the layout of the record.
  EXPECT_EQ(OperatLink::ReadBytes(els[5].attr.data() + 4, OperatLink::kRecordSize), doc);
  // 111 at byte 6, 110 at byte 8 (517 = 0x0205, low byte first)
  EXPECT_EQ(els[6].attr, Bytes({0x07, 0x10, 0x93, 0x27, 10, 1, 9, 0, 0x05, 0x02, 0, 0, 0, 0, 0, 0}));

  // the table of the file names the style by its code (id + 8)
  LineStyleNameTable table;
  DgnFile f(DGNOpen(r.path().c_str(), 0));
  DGNSetOptions(f.get(), 1);  // raw data
  for (DgnElement e = ReadElement(f.get()); e; e = ReadElement(f.get()))
    if (!e->deleted) table.AddIfTable(e->raw_data, static_cast<std::size_t>(e->raw_bytes));
  const std::uint8_t key[4] = {0xEC, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(table.Find(key).value_or("?"), "X12");
}

// A line string takes 38 + 8 bytes per point: 846, 678 and 758 bytes for 101, 80 and 90 points.
// The limit applies to the element together with its linkages; one that does not fit is left off
// while the element is still written and the run succeeds.
TEST(DgnExportElements, ALinkagePastSevenHundredSixtyEightBytesIsRefused) {
  StyleNames names;
  ExportRun r;
  auto* full = r.Add(Line(MBK_LINESTRING, Zigzag(101)));  // 846 bytes already
  full->style = 12;
  auto* small = r.Add(Line(MBK_LINESTRING, Zigzag(80)));  // 678 bytes: 8 more fit, 16 more too
  small->style = 12;
  small->Createmzatryb()->Add(109, "1");
  auto* edge = r.Add(Line(MBK_LINESTRING, Zigzag(90)));  // 758 bytes: 766 with the style, 782 with more
  edge->style = 12;
  edge->Createmzatryb()->Add(109, "1");
  ASSERT_EQ(r.Run(), 0);
  const auto els = r.Read();
  ASSERT_EQ(els.size(), 3u);
  EXPECT_TRUE(els[0].attr.empty());
  // Both fit: 8 bytes of style and 16 of attributes bring the element to 702 bytes.
  EXPECT_EQ(els[1].attr.size(), 24u);
  EXPECT_EQ(els[2].attr.size(), 8u) << "the style linkage fits (766 bytes), the attributes do not";
  for (const Out& o : els) EXPECT_LE(o.size, 846);
}

// The segments do not touch (one ends at x = 20, the next starts at 30), so they are separate
// lines held together by a cell, which takes its origin from the first point of the first segment.
TEST(DgnExportElements, SegmentLinesBecomeTheCellJez) {
  ExportRun r;
  auto* jez = new TMBLineJezElement;
  const DPoint2d a[2] = {{10, 10}, {20, 10}}, b[2] = {{30, 10}, {40, 15}};
  jez->addSegment(a, 7);
  jez->addSegment(b, 8);
  jez->color = 5;
  r.Add(jez);
  r.Add(new TMBLineJezElement);  // no segment: nothing
  ASSERT_EQ(r.Run(), 0);
  const auto els = r.Read();
  ASSERT_EQ(Types(els), (std::vector<int>{DGNT_CELL_HEADER, DGNT_LINE, DGNT_LINE}));
  EXPECT_EQ(els[0].name, Rad50Name("JEZ"));
  EXPECT_EQ(els[0].origin, DPoint2d(10, 10));
  EXPECT_EQ(els[0].colour, 5);
  EXPECT_EQ(els[2].pts, (std::vector<DPoint2d>{{30, 10}, {40, 15}}));
  EXPECT_EQ(GroupsAreWhole(els), "");
}

// The outer cell holds the number as text and an inner cell of the same name, which in turn holds
// the circle. Without an own placement the number stands on the point itself.
TEST(DgnExportElements, SurveyPointsAreNestedCellsWithTheirNumber) {
  ExportRun r;
  auto* p = new TMBPunktElement;
  p->origin = DPoint2d(50, 60);
  p->rad = 0.5;
  p->Createmzatryb()->Add(103, "117");
  p->color = 2;
  r.Add(p);
  ASSERT_EQ(r.Run(), 0);
  const auto els = r.Read();
  ASSERT_EQ(Types(els), (std::vector<int>{DGNT_CELL_HEADER, DGNT_TEXT, DGNT_CELL_HEADER, DGNT_ELLIPSE}));
  EXPECT_EQ(els[0].name, "PKT EW");
  EXPECT_EQ(els[2].name, "PKT EW");
  EXPECT_EQ(els[1].text, "117");
  // no text parameters for attribute 103: width 1.0, height 1.18
  EXPECT_NEAR(els[1].lengthMult, 1.0, 1e-3);
  EXPECT_NEAR(els[1].heightMult, 1.18, 1e-3);
  EXPECT_EQ(els[1].origin, DPoint2d(50, 60));
  // For an ellipse the first entry of pts holds the two half-axes, not a position; both equal the
  // radius of 0.5.
  EXPECT_EQ(els[3].pts[0], DPoint2d(0.5, 0.5));
  EXPECT_EQ(els[3].colour, 2);
  EXPECT_EQ(GroupsAreWhole(els), "");
  // The outer header's length must run past the inner cell and its circle, so it ends where the
  // last element ends.
  EXPECT_EQ(els[0].offset + els[0].totlength * 2 + 38, els[3].offset + els[3].size);

  // with text parameters of attribute 103 for its type, and the number's own placement
  VQadMZAtrFeatSource() = [](std::uint16_t type, std::uint16_t attribute, MZAtrFeat& f) {
    // Text parameters are supplied for one type and attribute only; false makes the writer fall
    // back to its default size, as in the first half of the test.
    if (type != 1002 || attribute != 103) return false;
    f.width = 2;
    f.height = 3;
    return true;
  };
  ExportRun r2;
  auto* q = new TMBPunktElement;
  q->origin = DPoint2d(50, 60);
  q->obiekt_typid = 1002;
  // The number gets a place, an angle and a justification of its own, all different from the
  // point's defaults, so the checks below show that they win over the point's position.
  q->Createmzatryb()->Add(103, "118")->AddPlacementAt(DPoint2d(52, 61), 3.14159265358979323846 / 2, 8);
  r2.Add(q);
  ASSERT_EQ(r2.Run(), 0);
  // The source is shared by the whole program and is cleared as soon as the export is done.
  VQadMZAtrFeatSource() = nullptr;
  const auto els2 = r2.Read();
  ASSERT_EQ(els2.size(), 4u);
  EXPECT_NEAR(els2[1].lengthMult, 2, 1e-3);
  EXPECT_NEAR(els2[1].heightMult, 3, 1e-3);
  EXPECT_EQ(els2[1].origin, DPoint2d(52, 61));
  EXPECT_NEAR(els2[1].rotation, 90, 1e-3);
  EXPECT_EQ(els2[1].just, 8);
}

// The host keeps angles in radians and the file in degrees: pi/6 becomes 30. For the arc the
// second entry of pts holds start and sweep, so pi/2 and pi are expected as 90 and 180.
TEST(DgnExportElements, ArcsAndEllipsesKeepTheirAnglesInDegrees) {
  ExportRun r;
  auto* e = new TMBEllipseElement;
  e->centre = DPoint2d(100, 200);
  e->primary = 5;
  e->secondary = 3;
  e->SetRotation(3.14159265358979323846 / 6);
  r.Add(e);
  auto* a = new TMBArcElement;
  a->centre = DPoint2d(110, 210);
  a->primary = a->secondary = 2;
  a->start = 3.14159265358979323846 / 2;
  a->sweep = 3.14159265358979323846;
  r.Add(a);
  ASSERT_EQ(r.Run(), 0);
  const auto els = r.Read();
  ASSERT_EQ(Types(els), (std::vector<int>{DGNT_ELLIPSE, DGNT_ARC}));
  EXPECT_NEAR(els[0].rotation, 30, 1e-3);
  EXPECT_EQ(els[0].pts[0], DPoint2d(5, 3));
  EXPECT_NEAR(els[1].pts[1].x, 90, 1e-3);
  EXPECT_NEAR(els[1].pts[1].y, 180, 1e-3);
  EXPECT_EQ(els[1].origin, DPoint2d(110, 210));
}

// One drawing holds three cells: a normal one, one without a definition and one nested too deep.
// The run succeeds for all of them, and only the one without a definition is reported.
TEST(DgnExportElements, CellsPlaceTheirMembersAndSelfHoldingCellsEnd) {
  auto def = std::make_shared<TMBCellDef>();
  def->name = "KAM";
  def->parts.emplace_back(Line(MBK_LINE, {{0, 0}, {1, 0}}));
  auto* t = new TMBTextElement;
  t->text = "K";
  t->origin = DPoint2d(1, 0);
  def->parts.emplace_back(t);
  ExportRun r;
  auto* cell = new TMBCellElement(MBK_CELL);
  cell->SetDefinition(def);
  cell->origin = DPoint2d(100, 100);
  cell->SetAngle(3.14159265358979323846 / 2);
  cell->scaleX = cell->scaleY = 2;
  cell->color = 4;
  r.Add(cell);
  auto* none = new TMBCellElement(MBK_CELL);  // no definition: nothing
  none->origin = DPoint2d(50, 50);
  r.Add(none);
  // cells nested 20 deep: written down to the depth limit
  std::shared_ptr<TMBCellDef> deep;
  // Built from the inside out: the first round makes the innermost definition with just a line,
  // and each later one wraps the previous in a cell. After the loop deep is the outermost.
  for (int k = 0; k < 20; ++k) {
    auto d = std::make_shared<TMBCellDef>();
    d->name = "GL";
    d->parts.emplace_back(Line(MBK_LINE, {{0, 0}, {1, 1}}));
    if (deep) {
      auto* c = new TMBCellElement(MBK_CELL);
      c->SetDefinition(deep);
      d->parts.emplace_back(c);
    }
    deep = d;
  }
  auto* nested = new TMBCellElement(MBK_CELL);
  nested->SetDefinition(deep);
  nested->origin = DPoint2d(300, 300);
  r.Add(nested);
  Boxes boxes;
  ASSERT_EQ(r.Run(), 0);
  // the cell with nothing to write is said once
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "Liczba celek pominiętych w eksporcie (bez definicji i elementów składowych): 1; ich numery są w "
            "dzienniku błędów.");
  const auto els = r.Read();
  ASSERT_GE(els.size(), 3u);
  EXPECT_EQ(els[0].name, Rad50Name("KAM"));
  EXPECT_EQ(els[0].colour, 4);
  EXPECT_NEAR(els[0].rotation, 90, 1e-3);
  EXPECT_NEAR(els[0].xscale, 2, 1e-3);
  // members placed as the host draws them: scaled, turned, moved
  ASSERT_EQ(els[1].pts.size(), 2u);
  EXPECT_NEAR(els[1].pts[1].x, 100, 1e-3);
  // The line's end (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and moved to (100,
  // 102). Another order of these steps could give a different point.
  EXPECT_NEAR(els[1].pts[1].y, 102, 1e-3);
  EXPECT_EQ(els[2].text, "K");
  EXPECT_NEAR(els[2].rotation, 90, 1e-3);
  EXPECT_EQ(GroupsAreWhole(els), "");
  std::size_t levels = 0;
  for (const Out& o : els) levels += o.name == Rad50Name("GL");
  // The outermost cell is at depth 0, so a limit of kMaxCellDepth lets one more level through than
  // its number.
  EXPECT_EQ(levels, static_cast<std::size_t>(kMaxCellDepth + 1));
}

// Calls the cell writer directly, without the driver, on a definition that contains a cell of
// itself. Without a depth limit the recursion would not end.
TEST(DgnExportElements, ACellDefinitionHoldingItselfEndsAtTheDepthLimit) {
  Fixture f("petla.dgn");
  auto loop = std::make_shared<TMBCellDef>();
  loop->name = "PETLA";
  loop->parts.emplace_back(Line(MBK_LINE, {{0, 0}, {1, 1}}));
  auto* inner = new TMBCellElement(MBK_CELL);
  inner->SetDefinition(loop);
  loop->parts.emplace_back(inner);
  TMBCellElement cell(MBK_CELL);
  cell.SetDefinition(loop);
  DgnExportContext ctx;
  ctx.dgn = f.w.handle();
  DgnElementList list(ctx.dgn);
  WriteDgnCell(ctx, list, cell, true);
  // Each level writes two elements, its header and its line, over kMaxCellDepth + 1 levels.
  EXPECT_EQ(list.size(), 2u * (kMaxCellDepth + 1));
  // The definition is reachable from its own parts, so its reference count would not drop to zero.
  // Emptying the parts breaks the ring and lets the memory go.
  loop->parts.clear();  // (the definition holds itself)
}

TEST(DgnExportElements, AttributeNumbersAndStandardStyles) {
  const struct {
    const char* text;
    int value;
  } numbers[] = {{"-5", -5}, {"12", 12}, {" 7 ", 7}, {"abc", 0}, {"", 0}, {"3.5", 0}, {"70000", 4464}};
  // Blanks around a number are accepted, while a text that is not a whole number gives 0. A value
  // too large for 16 bits wraps: 70000 - 65536 = 4464.
  for (const auto& c : numbers) EXPECT_EQ(AttributeNumber(c.text), c.value) << c.text;
  StyleNames names;
  // 0 to 7 are the format's own styles; from 8 on a style goes out as 0 with its linkage
  const struct {
    std::uint16_t id;
    int standard;
  } styles[] = {{0, 0}, {3, 3}, {7, 7}, {8, -1}, {12, -1}, {99, -1}};
  // The result -1 says there is no standard style, which sends the caller to the linkage; the
  // first such id is 8.
  for (const auto& c : styles) EXPECT_EQ(StandardLineStyle(c.id), c.standard) << c.id;
}

TEST(DgnExportElements, ARingTooLongForOneComplexHeaderGoesOutAsLooseRuns) {
  // 20000 points: 200 runs of 846 bytes would pass the 65535 words a header can count
  ExportRun r;
  r.Add(Line(MBK_LINESTRING, Zigzag(20000)));
  // 4999 segments make 50 runs. Even at full size they take 50 * 846 / 2 = 21150 words, well
  // within what a header can count.
  r.Add(Line(MBK_LINESTRING, Zigzag(5000)));  // 50 runs: one complex chain
  ASSERT_EQ(r.Run(), 0);
  const auto els = r.Read();
  ASSERT_EQ(els.size(), 200u + 1u + 50u);
  for (std::size_t i = 0; i < 200; ++i) {
    EXPECT_EQ(els[i].type, DGNT_LINE_STRING);
    // The runs are written as independent elements, not marked as members of a group, because no
    // header precedes them.
    EXPECT_EQ(els[i].complex, 0) << i;
  }
  EXPECT_EQ(els[200].type, DGNT_COMPLEX_CHAIN_HEADER);
  EXPECT_EQ(els[200].numelems, 50);
  EXPECT_EQ(GroupsAreWhole(els), "");
}

// The style's symbol is found in two steps, both prepared here: the dictionary port turns style 40
// into a cell name, and the default cell library supplies the cell of that name.
TEST(DgnExportElements, AStyleDrawnWithASymbolPlacesItsCellAtEveryVertex) {
  TMBFile library;
  auto def = std::make_shared<TMBCellDef>();
  def->name = "STRZ";
  def->parts.emplace_back(Line(MBK_LINE, {{0, 0}, {1, 0}}));
  auto* libCell = new TMBCellElement(MBK_LIBCELL);
  libCell->SetDefinition(def);
  library.addElement(libCell, nullptr, false);
  // The global state now points to a local library, so it has to be cleared before this test
  // returns.
  VQadGlobal().SetDefaultCellLibrary(0, &library);
  VQadDictionaryPort().lineStyleSymbol = [](int style, std::string& cell, std::string& lib) {
    if (style != 40) return false;
    cell = "STRZ";
    lib.clear();
    return true;
  };
  ExportRun r;
  auto* line = r.Add(Line(MBK_LINESTRING, {{10, 10}, {20, 10}, {20, 20}}));
  line->style = 40;
  // The code is kept and checked only after the hook and the library are reset, so a failed run
  // does not leave them set for later tests.
  const int rc = r.Run();
  VQadDictionaryPort().lineStyleSymbol = nullptr;
  VQadGlobal().SetDefaultCellLibrary(0, nullptr);
  ASSERT_EQ(rc, 0);
  const auto els = r.Read();
  std::vector<std::pair<DPoint2d, double>> cells;
  for (const Out& o : els)
    if (o.type == DGNT_CELL_HEADER && o.name == Rad50Name("STRZ")) cells.emplace_back(o.origin, o.rotation);
  // ends get one arrow each, the bend two
  const std::vector<std::pair<DPoint2d, double>> want = {
      {{10, 10}, 0}, {{20, 10}, 180}, {{20, 10}, 90}, {{20, 20}, 270}};
  // The expected angles follow the line: 0 from the first point towards the second, 180 looking
  // back from the bend and 90 onwards, 270 looking back from the end.
  ASSERT_EQ(cells.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(cells[i].first, want[i].first) << i;
    // The difference is taken modulo a full turn, so 270 and -90 degrees count as the same
    // direction.
    EXPECT_NEAR(std::remainder(cells[i].second - want[i].second, 360.0), 0, 1e-3) << i << ": " << cells[i].second;
  }
  EXPECT_EQ(els.back().type, DGNT_LINE_STRING) << "the line itself is written as well";
  EXPECT_EQ(GroupsAreWhole(els), "");
}

// A curve of up to 101 points keeps its type and its points. A longer one cannot be cut without
// changing its form, so the stroked outline goes out as line strings under a chain header.
TEST(DgnExportElements, CurvesGoOutAsCurvesOrLongOnesAsTheirStrokedLine) {
  for (std::size_t n : {std::size_t{20}, std::size_t{150}}) {
    ExportRun r;
    auto* curve = new TMBCurveElement;
    for (std::size_t i = 0; i < n; ++i)
      curve->add(DPoint2d(100.0 + static_cast<double>(i), 100.0 + 5 * std::sin(static_cast<double>(i) / 5)));
    r.Add(curve);
    ASSERT_EQ(r.Run(), 0);
    const auto els = r.Read();
    ASSERT_FALSE(els.empty());
    if (n <= 101) {
      ASSERT_EQ(els.size(), 1u);
      EXPECT_EQ(els[0].type, DGNT_CURVE);
      EXPECT_EQ(els[0].pts.size(), n);
      continue;
    }
    EXPECT_EQ(els[0].type, DGNT_COMPLEX_CHAIN_HEADER);
    std::vector<DPoint2d> all;
    for (std::size_t i = 1; i < els.size(); ++i) {
      EXPECT_EQ(els[i].type, DGNT_LINE_STRING);
      // The first point of a run repeats the last of the one before, so the duplicate is removed
      // before the points are counted.
      if (!all.empty()) all.pop_back();
      all.insert(all.end(), els[i].pts.begin(), els[i].pts.end());
    }
    // The curve is still alive here because r, which holds the drawing, has not gone out of scope.
    // The file must contain as many points as the host's own stroking of it.
    const DPoint2dVector& stroked = curve->Stroked();
    ASSERT_EQ(all.size(), stroked.size());
    EXPECT_NEAR(all.back().x, stroked.back().x, 1e-3);
    EXPECT_EQ(GroupsAreWhole(els), "");
  }
}
