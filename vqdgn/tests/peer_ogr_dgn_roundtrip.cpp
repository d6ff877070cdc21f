// Drawings exported by us and read by GDAL's OGR DGN driver (ogrinfo and the API): national
// coordinates, long lines and rings, holed polygons, cells with their members, texts with Polish
// letters, fills and styles arrive with the geometry types and coordinates the host has.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QStringList>
#include <cmath>
#include <filesystem>

#include "dgn_fixture.h"
#include "export_fixture.h"
#include "malformed_cases.h"
#include "ogr_reader.h"
#include "vcl/text_file.h"
#include "vqad/state/global.h"
#include "vqdgn/linkages/user_linkages.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

// Exports with the origin derived from the drawing; the rows GDAL reads (joining repeats once).
std::vector<OgrRow> ExportAndRead(ExportRun& r) {
  r.params.AutoOrigin = 1;
  Boxes boxes;
  EXPECT_EQ(r.Run(), 0);
  EXPECT_TRUE(boxes.calls.empty());
  const auto [rc, text] = OgrInfo(r.path());
  EXPECT_EQ(rc, 0) << text;
  EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
  return ReadWithOgr(r.path(), true);
}

void ExpectPoints(const std::vector<DPoint2d>& got, const std::vector<DPoint2d>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << what << " " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << what << " " << i;
  }
}

std::vector<DPoint2d> Ring(double cx, double cy, double r, int n) {
  std::vector<DPoint2d> pts;
  for (int i = 0; i < n; ++i) pts.emplace_back(cx + r * std::cos(i * 6.283185307179586 / n), cy + r * std::sin(i * 6.283185307179586 / n));
  pts.push_back(pts.front());
  return pts;
}

}  // namespace

TEST(DgnRoundTripPeer, NationalCoordinatesLongLinesAndRings) {
  const struct {
    const char* what;
    std::uint8_t kind;
    std::vector<DPoint2d> pts;
    const char* geometry;
  } cases[] = {
      {"2000 system line", MBK_LINESTRING, {{5912345.678, 7501234.567}, {5912400.001, 7501300.999}, {5913000.5, 7502000.25}},
       "LINESTRING"},
      // (GDAL reads a complex chain as the lines of its members)
      {"closed line of 150 vertices", MBK_LINESTRING, Ring(5912500, 7501500, 50, 149), "MULTILINESTRING"},
      {"ring of 150 vertices", MBK_SHAPE, Ring(5912800, 7501800, 50, 149), "POLYGON"},
      {"ring of 60 vertices", MBK_SHAPE, Ring(5912900, 7501900, 20, 59), "POLYGON"},
  };
  ExportRun r;
  for (const auto& c : cases) r.Add(Line(c.kind, c.pts));
  const auto rows = ExportAndRead(r);
  std::vector<const OgrRow*> shapes;  // complex headers are one feature each
  for (const OgrRow& row : rows)
    if (!row.geometry.empty()) shapes.push_back(&row);
  ASSERT_EQ(shapes.size(), std::size(cases));
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    EXPECT_EQ(shapes[i]->geometry, cases[i].geometry) << cases[i].what;
    ExpectPoints(shapes[i]->pts, cases[i].pts, cases[i].what);
  }
}

TEST(DgnRoundTripPeer, AHoledPolygonArrivesRingByRing) {
  // GDAL's V7 reader gives the members of a group cell as features of their own and reads no hole
  // bit: the solid ring and each hole are polygons with the host's vertices.
  ExportRun r;
  const std::vector<std::vector<DPoint2d>> rings = {Ring(500, 500, 100, 40), Ring(540, 500, 20, 130),
                                                    Ring(470, 500, 20, 12)};
  DPoint2dVector pts;
  for (const auto& ring : rings) pts.insert(pts.end(), ring.begin(), ring.end());
  auto* shape = r.Add(Line(MBK_SHAPE, pts));
  shape->flags2 |= mbhdr::FL2_HOLES;
  shape->level = 4;
  const auto rows = ExportAndRead(r);
  ASSERT_EQ(rows.size(), rings.size());
  for (std::size_t i = 0; i < rings.size(); ++i) {
    EXPECT_EQ(rows[i].geometry, "POLYGON") << i;
    EXPECT_EQ(rows[i].level, 4) << i;
    ExpectPoints(rows[i].pts, rings[i], "ring " + std::to_string(i));
  }
}

TEST(DgnRoundTripPeer, CellsReadFromADesignFileKeepTheirMembers) {
  Fixture f;
  std::vector<DgnElement> parts;
  parts.push_back(f.w.MultiPoint(DGNT_LINE_STRING, {P(100, 100), P(110, 105), P(120, 101)}, {5, 3, 2, 0}));
  parts.push_back(f.w.MultiPoint(DGNT_SHAPE, {P(120, 120), P(125, 120), P(125, 125), P(120, 120)}, {5, 3, 2, 0}));
  auto header = f.w.CellHeader("ABC", parts, 105, 102);
  DGNUpdateElemCore(f.w.handle(), header.get(), 5, 0, 3, 2, 0);
  EXPECT_TRUE(f.w.WriteGroup(header, parts));
  Imported first = ImportFixture(f);
  ExportRun r;
  r.drawing = std::move(first.drawing);
  // (GDAL gives the members of a cell, not its header)
  const auto rows = ExportAndRead(r);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].geometry, "LINESTRING");
  ExpectPoints(rows[0].pts, {{100, 100}, {110, 105}, {120, 101}}, "line member");
  EXPECT_EQ(rows[1].geometry, "POLYGON");
  ExpectPoints(rows[1].pts, {{120, 120}, {125, 120}, {125, 125}, {120, 120}}, "shape member");
  for (const OgrRow& row : rows) {
    EXPECT_EQ(row.level, 5);
    EXPECT_EQ(row.colour, 3);
  }
}

TEST(DgnRoundTripPeer, TextsFillsAndStyles) {
  VQadGlobal().styleName = [](int id) { return id >= 8 ? "Styl " + std::to_string(id) : std::to_string(id); };
  ExportRun r;
  const struct {
    std::string text;
    std::uint8_t slant;
  } texts[] = {{"Łąka żółta", 0}, {"Ślęża źdźbło", 30}};
  for (const auto& t : texts) {
    auto* e = new TMBTextElement;
    e->text = t.text;
    e->origin = DPoint2d(300, 300 + 10 * t.slant);
    e->height = 2;
    e->width = 1;
    e->slant = t.slant;
    r.Add(e);
  }
  auto* filled = r.Add(Line(MBK_SHAPE, Ring(400, 400, 10, 20)));
  filled->Fill().AddFill(true, 5);
  auto* styled = r.Add(Line(MBK_LINESTRING, {{410, 410}, {420, 420}}));
  styled->style = 155;
  const auto rows = ExportAndRead(r);
  VQadGlobal().styleName = nullptr;
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(rows[i].text, vcl::EncodeWindows1250(texts[i].text));
    EXPECT_EQ(rows[i].geometry, "POINT");
    ExpectPoints(rows[i].pts, {{300, 300 + 10.0 * texts[i].slant}}, texts[i].text);
    EXPECT_EQ(rows[i].ulink.contains(QString::number(kLinkTextMarker)), texts[i].slant != 0) << texts[i].text;
  }
  EXPECT_EQ(rows[2].geometry, "POLYGON");
  EXPECT_NE(rows[2].ogrStyle.find("BRUSH"), std::string::npos) << rows[2].ogrStyle;
  EXPECT_TRUE(rows[3].ulink.contains(QString::number(kLinkLineStyle)));
}

// Elements of other writers that do not close or belong nowhere, imported and exported: GDAL's
// driver reads every line written back with the vertices the source had.
TEST(DgnRoundTripPeer, MalformedElementsOfOtherWritersComeBackAsTheyWere) {
  for (const MalformedCase& c : MalformedCases()) {
    Fixture f("plan.dgn", 0, 0, 1, 1000);
    c.write(f.w);
    Boxes boxes;
    Imported in = ImportFixture(f);
    ASSERT_EQ(in.rc, kDgnRead) << c.what;
    ExportRun r;
    r.drawing = std::move(in.drawing);
    std::vector<OgrRow> rows;
    for (OgrRow& row : ExportAndRead(r))
      if (!row.geometry.empty()) rows.push_back(std::move(row));
    ASSERT_EQ(rows.size(), c.out.size()) << c.what;
    for (std::size_t i = 0; i < rows.size(); ++i) ExpectPoints(rows[i].pts, c.out[i], std::string(c.what) + " " + std::to_string(i));
  }
}

// Elements of an object type, with a layer record of their own or none, reach GDAL's driver with
// the record naming their type: ogrinfo lists linkage 18126 on each, and nothing on an element of
// no type.
TEST(DgnRoundTripPeer, EveryElementOfAnObjectTypeCarriesItsLayerRecord) {
  const struct {
    std::uint16_t type;
    bool own;  // a record of its own, naming the type
  } cases[] = {{1001, false}, {1060, true}, {1073, false}, {0, false}};
  ExportRun r;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const double y = 5912000 + 20.0 * static_cast<double>(i);
    auto* l = r.Add(Line(MBK_LINESTRING, {{7501000, y}, {7501010, y + 5}, {7501020, y}}));
    l->obiekt_typid = cases[i].type;
    if (cases[i].own) {
      const std::uint8_t rec[12] = {static_cast<std::uint8_t>(cases[i].type & 0xFF),
                                    static_cast<std::uint8_t>(cases[i].type >> 8), 0x11, 0x02, 0, 0, 0xF4, 0x01, 7};
      l->AppendAttrib(MBElementStru::CC_ELEM_ID, rec, sizeof rec);
    }
  }
  const auto rows = ExportAndRead(r);
  const auto [rc, text] = OgrInfo(r.path());
  ASSERT_EQ(rc, 0) << text;
  std::size_t listed = 0;
  for (std::size_t at = text.find("\"18126\""); at != std::string::npos; at = text.find("\"18126\"", at + 1)) ++listed;
  EXPECT_EQ(listed, 3u) << text;
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const QJsonArray links = rows[i].ulink.value(QString::number(kLinkLayerRecord)).toArray();
    if (cases[i].type == 0) {
      EXPECT_TRUE(links.isEmpty()) << i;
      continue;
    }
    ASSERT_EQ(links.size(), 1) << i;
    QStringList words;
    for (const auto& w : links[0].toObject().value("raw").toArray()) words << w.toString();
    ASSERT_EQ(words.size(), 8) << words.join(' ').toStdString();
    EXPECT_EQ(words[0], "0x1007");
    EXPECT_EQ(words[1], "0x46ce");
    EXPECT_EQ(words[2].toUInt(nullptr, 16), cases[i].type) << words.join(' ').toStdString();
    if (cases[i].own) {
      EXPECT_EQ(words.mid(3), (QStringList{"0x0211", "0x0000", "0x01f4", "0x0007", "0x0000"}));
    }
  }
}
