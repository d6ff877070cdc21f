// Our export against GDAL's OGR DGN driver: ogrinfo opens every part we write without an error,
// and OGR reads the types, symbology, texts, coordinates and linkages we wrote.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cstdio>

#include "dgn_fixture.h"
#include "export_fixture.h"
#include "ogr_reader.h"
#include <gdal.h>
#include <ogr_api.h>
#include "vqad/state/global.h"
#include "vqdgn/linkages/user_linkages.h"

using namespace vqdgn;
using namespace vqdgn::test;

// Twelve lines and shapes and one text, differing in level, colour, weight and style, go out in
// several parts. The rows of all parts are then joined and compared with the elements by index, so
// the check holds only while the order of adding survives the export and the reading.
TEST(DgnExportPeer, OgrinfoReadsEveryPartAndSeesWhatTheHostHas) {
  // Only id 12 has a name. The hook is global, so it is cleared after the export to keep it from
  // later tests.
  VQadGlobal().styleName = [](int id) { return id == 12 ? std::string("X12") : std::string(); };
  ExportRun r;
  r.params.MaxPartSize = 12000;
  std::vector<TMBElement*> ours;
  for (int i = 0; i < 12; ++i) {
    auto* l = r.Add(Line(i % 2 ? MBK_SHAPE : MBK_LINESTRING, Zigzag(30, i % 2)));
    l->Move(1000.0 * i + 0.125, 500.5);
    l->level = static_cast<std::uint16_t>(i + 1);
    l->color = static_cast<std::uint8_t>(i + 2);
    l->weight = static_cast<std::uint8_t>(i % 4);
    // Element 5 alone takes the named style, so row 5 is where the linkage is looked for at the
    // end.
    l->style = i == 5 ? 12 : static_cast<std::uint16_t>(i % 3);
    ours.push_back(l);
  }
  auto* t = new TMBTextElement;
  t->text = "dz. 12/3";
  t->origin = DPoint2d(77.5, 88.25);
  t->level = 9;
  ours.push_back(r.Add(t));
  Boxes boxes;
  ASSERT_EQ(r.Run(), 0);
  VQadGlobal().styleName = nullptr;

  std::vector<OgrRow> rows;
  std::vector<std::string> parts;
  for (const auto& e : std::filesystem::directory_iterator(r.dir.path())) parts.push_back(e.path().string());
  // A directory is listed in no fixed order; the comparison by index needs the parts in the order
  // of their names.
  std::sort(parts.begin(), parts.end());
  ASSERT_GE(parts.size(), 2u) << "a split export";
  for (const std::string& part : parts) {
    const auto [rc, text] = OgrInfo(part);
    EXPECT_EQ(rc, 0) << part;
    // OgrInfo merges stderr into the text, so an error printed despite exit code 0 is caught too.
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    const auto got = ReadWithOgr(part);
    rows.insert(rows.end(), got.begin(), got.end());
  }
  ASSERT_EQ(rows.size(), ours.size()) << "the parts together hold every element";
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const TMBElement* e = ours[i];
    const std::string what = "element " + std::to_string(i);
    EXPECT_EQ(rows[i].level, e->level) << what;
    EXPECT_EQ(rows[i].colour, e->color) << what;
    EXPECT_EQ(rows[i].weight, e->weight) << what;
    // The format's own style field holds 0 to 7, so style 12 reads as 0 there and travels in the
    // linkage.
    EXPECT_EQ(rows[i].style, e->style == 12 ? 0 : e->style) << what;
    if (const auto* line = dynamic_cast<const TMBLineElement*>(e)) {
      EXPECT_EQ(rows[i].type, line->Gettype()) << what;
      // Repeated vertices were kept in this reading, so the counts must match exactly.
      ASSERT_EQ(rows[i].pts.size(), line->Points().size()) << what;
      for (std::size_t k = 0; k < rows[i].pts.size(); ++k) {
        EXPECT_NEAR(rows[i].pts[k].x, line->Points()[k].x, 1e-3) << what;
        EXPECT_NEAR(rows[i].pts[k].y, line->Points()[k].y, 1e-3) << what;
      }
    }
  }
  EXPECT_EQ(rows.back().type, DGNT_TEXT);
  EXPECT_EQ(rows.back().text, "dz. 12/3");
  EXPECT_NEAR(rows.back().pts.at(0).x, 77.5, 1e-3);
  // the line-style linkage of style id 12, word by word
  const QJsonArray links = rows[5].ulink.value(QString::number(kLinkLineStyle)).toArray();
  ASSERT_EQ(links.size(), 1);
  QStringList words;
  for (const auto& w : links[0].toObject().value("raw").toArray()) words << w.toString();
  // The low byte of the first word counts the words after it, here 3; the second is the linkage
  // id.
  EXPECT_EQ(words, (QStringList{"0x1003", "0x79f9", "0xffec", "0xffff"}));
  // an upright text carries no slant linkage
  EXPECT_FALSE(rows.back().ulink.contains(QString::number(0x80D4)));
}
