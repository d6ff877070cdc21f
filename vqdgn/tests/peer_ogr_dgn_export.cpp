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
#include "gdal.h"
#include "ogr_api.h"
#include "tools/global.h"
#include "user_linkages.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

struct OgrRow {
  int type = 0, level = 0, colour = 0, weight = 0, style = 0;
  std::string text;
  std::vector<DPoint2d> pts;
  QJsonObject ulink;
};

void Collect(OGRGeometryH g, std::vector<DPoint2d>& out) {
  const int parts = OGR_G_GetGeometryCount(g);
  if (parts > 0) {
    for (int i = 0; i < parts; ++i) Collect(OGR_G_GetGeometryRef(g, i), out);
    return;
  }
  for (int i = 0; i < OGR_G_GetPointCount(g); ++i) out.emplace_back(OGR_G_GetX(g, i), OGR_G_GetY(g, i));
}

std::vector<OgrRow> ReadWithOgr(const std::string& path) {
  GDALAllRegister();
  std::vector<OgrRow> out;
  GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (!ds) return out;
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    OgrRow r;
    auto field = [&](const char* name) { return OGR_F_GetFieldAsInteger(f, OGR_F_GetFieldIndex(f, name)); };
    r.type = field("Type");
    r.level = field("Level");
    r.colour = field("ColorIndex");
    r.weight = field("Weight");
    r.style = field("Style");
    r.text = OGR_F_GetFieldAsString(f, OGR_F_GetFieldIndex(f, "Text"));
    if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) Collect(g, r.pts);
    const int ul = OGR_F_GetFieldIndex(f, "ULink");
    if (ul >= 0 && OGR_F_IsFieldSetAndNotNull(f, ul))
      r.ulink = QJsonDocument::fromJson(OGR_F_GetFieldAsString(f, ul)).object();
    out.push_back(r);
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
  return out;
}

// ogrinfo's exit code and everything it wrote.
std::pair<int, std::string> OgrInfo(const std::string& path) {
  std::string out;
  FILE* p = popen(("ogrinfo -ro -al '" + path + "' 2>&1").c_str(), "r");
  if (!p) return {-1, out};
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  return {pclose(p), out};
}

}  // namespace

TEST(DgnExportPeer, OgrinfoReadsEveryPartAndSeesWhatTheHostHas) {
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
  std::sort(parts.begin(), parts.end());
  ASSERT_GE(parts.size(), 2u) << "a split export";
  for (const std::string& part : parts) {
    const auto [rc, text] = OgrInfo(part);
    EXPECT_EQ(rc, 0) << part;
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
    EXPECT_EQ(rows[i].style, e->style == 12 ? 0 : e->style) << what;
    if (const auto* line = dynamic_cast<const TMBLineElement*>(e)) {
      EXPECT_EQ(rows[i].type, line->Gettype()) << what;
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
  EXPECT_EQ(words, (QStringList{"0x1003", "0x79f9", "0xffec", "0xffff"}));
  // the slant linkage of the font-1 text
  EXPECT_TRUE(rows.back().ulink.contains(QString::number(0x80D4)));
}
