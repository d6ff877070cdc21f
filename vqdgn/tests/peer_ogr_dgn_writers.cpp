// Design files written by GDAL's DGN writer (ogr2ogr), the way other converters write them:
// symbology on cell and complex headers only, a long line right after a polygon with a hole. Our
// import keeps what they say, and our export of it reads back in GDAL with the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "dgn_fixture.h"
#include "export_fixture.h"
#include "ogr_reader.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

struct Feature {
  const char* what;
  int level, colour, weight, style;
  std::vector<std::vector<DPoint2d>> rings;  // a line when polygon is false
  bool polygon;
};

std::vector<DPoint2d> Circle(double cx, double cy, double r, int n) {
  std::vector<DPoint2d> pts;
  for (int i = 0; i < n; ++i)
    pts.emplace_back(std::round((cx + r * std::cos(i * 6.283185307179586 / n)) * 1000) / 1000,
                     std::round((cy + r * std::sin(i * 6.283185307179586 / n)) * 1000) / 1000);
  pts.push_back(pts.front());
  return pts;
}

std::vector<Feature> Features() {
  std::vector<DPoint2d> zigzag;
  for (int i = 0; i < 50; ++i) zigzag.emplace_back(5000 + i * 0.5, 6020 + i % 2);
  return {
      {"polygon with a hole", 6, 5, 2, 3,
       {{{5000, 6000}, {5010, 6000}, {5010, 6010}, {5000, 6010}, {5000, 6000}},
        {{5002, 6002}, {5004, 6002}, {5004, 6004}, {5002, 6004}, {5002, 6002}}},
       true},
      {"line of 50 vertices (a complex chain)", 7, 4, 1, 2, {zigzag}, false},
      {"ring of 60 vertices (a complex shape)", 8, 3, 0, 1, {Circle(5100, 6000, 10, 60)}, true},
  };
}

void WriteGeoJson(const std::string& path, const std::vector<Feature>& features) {
  std::ofstream out(path);
  out.precision(12);
  out << R"({"type": "FeatureCollection", "features": [)";
  for (std::size_t f = 0; f < features.size(); ++f) {
    const Feature& ft = features[f];
    out << (f ? "," : "") << R"({"type": "Feature", "properties": {"Level": )" << ft.level
        << R"(, "ColorIndex": )" << ft.colour << R"(, "Weight": )" << ft.weight << R"(, "Style": )" << ft.style
        << R"(}, "geometry": {"type": ")" << (ft.polygon ? "Polygon" : "LineString") << R"(", "coordinates": )"
        << (ft.polygon ? "[" : "");
    for (std::size_t r = 0; r < ft.rings.size(); ++r) {
      out << (r ? "," : "") << "[";
      for (std::size_t i = 0; i < ft.rings[r].size(); ++i)
        out << (i ? "," : "") << "[" << ft.rings[r][i].x << "," << ft.rings[r][i].y << "]";
      out << "]";
    }
    out << (ft.polygon ? "]" : "") << "}}";
  }
  out << "]}";
}

}  // namespace

TEST(DgnWritersPeer, SymbologyOnHeadersAndAHoleBeforeALongLineSurviveImportAndExport) {
  vqtest::TempDir dir;
  const std::string geojson = (dir / "inne.geojson").string(), dgn = (dir / "inne.dgn").string();
  const auto features = Features();
  WriteGeoJson(geojson, features);
  const std::string cmd = "ogr2ogr -f DGN '" + dgn + "' '" + geojson +
                          "' -dsco SUB_UNITS_PER_MASTER_UNIT=1000 -dsco UOR_PER_SUB_UNIT=1 -dsco MASTER_UNIT_NAME=m "
                          "-dsco SUB_UNIT_NAME=mm 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  // Ours: one element a feature, with the feature's symbology.
  Imported in = ImportFile(dgn);
  ASSERT_EQ(in.rc, 0);
  const auto els = in.Elements();
  ASSERT_EQ(els.size(), features.size());
  for (std::size_t i = 0; i < els.size(); ++i) {
    const Feature& f = features[i];
    EXPECT_EQ(els[i]->level, f.level) << f.what;
    EXPECT_EQ(els[i]->color, f.colour) << f.what;
    EXPECT_EQ(els[i]->weight, f.weight) << f.what;
    EXPECT_EQ(els[i]->style, f.style) << f.what;
    EXPECT_EQ(els[i]->HasHoles(), f.rings.size() > 1) << f.what;
    EXPECT_EQ(els[i]->Gettype(), f.polygon ? MBK_SHAPE : MBK_LINESTRING) << f.what;
  }

  // Our export of it: GDAL reads every ring with the feature's symbology, and the hole is marked.
  ExportRun r;
  r.drawing = std::move(in.drawing);
  r.params.AutoOrigin = 1;
  {
    Boxes boxes;
    ASSERT_EQ(r.Run(), 0);
    EXPECT_TRUE(boxes.calls.empty());
  }
  std::vector<OgrRow> rows;
  for (OgrRow& row : ReadWithOgr(r.path(), true))
    if (!row.geometry.empty()) rows.push_back(std::move(row));
  std::size_t k = 0;
  for (const Feature& f : features) {
    // a complex chain is one feature; each ring of a polygon with holes is one
    for (const auto& ring : f.rings) {
      ASSERT_LT(k, rows.size()) << f.what;
      const OgrRow& row = rows[k++];
      EXPECT_EQ(row.level, f.level) << f.what;
      EXPECT_EQ(row.colour, f.colour) << f.what;
      EXPECT_EQ(row.weight, f.weight) << f.what;
      EXPECT_EQ(row.style, f.style) << f.what;
      ASSERT_EQ(row.pts.size(), ring.size()) << f.what;
      for (std::size_t i = 0; i < ring.size(); ++i) {
        EXPECT_NEAR(row.pts[i].x, ring[i].x, 1e-3 + 1e-6) << f.what << " " << i;
        EXPECT_NEAR(row.pts[i].y, ring[i].y, 1e-3 + 1e-6) << f.what << " " << i;
      }
    }
  }
  EXPECT_EQ(k, rows.size());
  const auto back = r.Read();
  ASSERT_GE(back.size(), 3u);
  EXPECT_EQ(back[0].type, DGNT_CELL_HEADER);
  EXPECT_EQ(back[0].level, 6);
  EXPECT_EQ(back[0].colour, 5);
  EXPECT_EQ(back[1].properties & 0x8000, 0);
  EXPECT_EQ(back[2].properties & 0x8000, 0x8000) << "the hole keeps its hole bit";
}

// A polygon with a hole whose outer ring is longer than one cell holds: GDAL leaves its cell at
// (0, 0) with the ring alone in it, 5500 km away. The cell's range is its ring's, so the drawing
// is written where it lies, and GDAL reads the ring back.
TEST(DgnWritersPeer, ACellGdalLeftAtTheOriginTakesTheRangeOfItsMembers) {
  vqtest::TempDir dir;
  const std::string geojson = (dir / "duzy.geojson").string(), dgn = (dir / "duzy.dgn").string();
  const std::vector<Feature> features = {
      {"polygon of 20000 vertices with a hole", 1, 1, 0, 0,
       {Circle(5511000, 5800000, 1000, 20000),
        {{5511000, 5800000}, {5511010, 5800000}, {5511010, 5800010}, {5511000, 5800000}}},
       true}};
  WriteGeoJson(geojson, features);
  const std::string cmd = "ogr2ogr -f DGN '" + dgn + "' '" + geojson +
                          "' -dsco SUB_UNITS_PER_MASTER_UNIT=100 -dsco UOR_PER_SUB_UNIT=1 -dsco MASTER_UNIT_NAME=m "
                          "-dsco SUB_UNIT_NAME=cm 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Imported in = ImportFile(dgn);
  ASSERT_EQ(in.rc, 0);
  const auto els = in.Elements();
  ASSERT_GE(els.size(), 2u);
  auto* cell = As<TMBCellElement>(els[0]);
  ASSERT_NE(cell, nullptr) << "GDAL's cell stays a cell: its hole lies past its end";
  EXPECT_EQ(cell->Getorigin(), DPoint2d(0, 0));
  EXPECT_EQ(cell->GetRange(), els[1]->GetRange()) << "the range of its ring, not of (0, 0)";
  ExportRun r;
  r.drawing = std::move(in.drawing);
  r.params.AutoOrigin = 1;
  {
    Boxes boxes;
    ASSERT_EQ(r.Run(), 0);
    EXPECT_TRUE(boxes.calls.empty()) << boxes.calls[0].text;
  }
  // the ring goes out in runs that share their joining points: GDAL reads every vertex in order
  std::vector<DPoint2d> ring;
  for (const OgrRow& row : ReadWithOgr(r.path(), true)) {
    if (row.pts.size() < 20) continue;  // the hole
    for (const DPoint2d& p : row.pts)
      if (ring.empty() || !(ring.back() == p)) ring.push_back(p);
  }
  const std::vector<DPoint2d>& want = features[0].rings[0];
  ASSERT_EQ(ring.size(), want.size());
  for (std::size_t i = 0; i < want.size(); i += 997) {
    // GDAL's file holds centimetres
    EXPECT_NEAR(ring[i].x, want[i].x, 0.01) << i;
    EXPECT_NEAR(ring[i].y, want[i].y, 0.01) << i;
  }
}

// A file in kilometres or feet: our export (in metres) holds the same places, as GDAL reads both.
TEST(DgnWritersPeer, KilometresAndFeetGoOutAsTheSamePlacesInMetres) {
  const struct {
    const char* master;
    const char* sub;
    int subPerMaster;
    double metres;
    std::vector<DPoint2d> pts;  // in the file's master units
  } cases[] = {
      {"km", "m", 1000, 1000.0, {{7500.1005, 5600.2}, {7500.3, 5600.25}}},
      {"ft", "in", 12, 0.3048, {{1000, 2000}, {1250.5, 2100.25}}},
      {"m", "mm", 1000, 1.0, {{5000.125, 6000.5}, {5010, 6001}}},
  };
  for (const auto& c : cases) {
    vqtest::TempDir dir;
    const std::string geojson = (dir / "j.geojson").string(), dgn = (dir / "j.dgn").string();
    {
      std::ofstream out(geojson);
      out.precision(12);
      out << R"({"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {}, "geometry": )"
          << R"({"type": "LineString", "coordinates": [[)" << c.pts[0].x << "," << c.pts[0].y << "],["
          << c.pts[1].x << "," << c.pts[1].y << "]]}}]}";
    }
    const std::string cmd = "ogr2ogr -f DGN '" + dgn + "' '" + geojson + "' -dsco SUB_UNITS_PER_MASTER_UNIT=" +
                            std::to_string(c.subPerMaster) + " -dsco UOR_PER_SUB_UNIT=100 -dsco MASTER_UNIT_NAME=" +
                            c.master + " -dsco SUB_UNIT_NAME=" + c.sub + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << c.master;
    Imported in = ImportFile(dgn);
    ASSERT_EQ(in.rc, 0) << c.master;
    ExportRun r;
    r.drawing = std::move(in.drawing);
    r.params.AutoOrigin = 1;
    {
      Boxes boxes;
      ASSERT_EQ(r.Run(), 0) << c.master;
    }
    const auto [rc, text] = OgrInfo(r.path());
    EXPECT_EQ(rc, 0) << text;
    std::vector<OgrRow> rows;
    for (OgrRow& row : ReadWithOgr(r.path()))
      if (!row.geometry.empty()) rows.push_back(std::move(row));
    ASSERT_EQ(rows.size(), 1u) << c.master;
    ASSERT_EQ(rows[0].pts.size(), 2u) << c.master;
    // within one storage unit of GDAL's file (it cuts towards zero) and one of ours
    const double tol = c.metres / (c.subPerMaster * 100.0) + 1e-3 + 1e-6;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(rows[0].pts[i].x, c.pts[i].x * c.metres, tol) << c.master << " " << i;
      EXPECT_NEAR(rows[0].pts[i].y, c.pts[i].y * c.metres, tol) << c.master << " " << i;
    }
  }
}
