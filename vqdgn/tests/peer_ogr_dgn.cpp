// Our import against GDAL's OGR DGN driver: files written by GDAL's DGN writer (ogr2ogr from a
// small GeoJSON kept beside the tests) and our own element fixtures, read by both.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dgn_fixture.h"
#include "vqad/exports/vqad_fence.h"
#include "ogr_reader.h"
#include <gdal.h>
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "numerix/numerix.h"
#include <ogr_api.h>
#include "vqad/scan/scanner.h"
#include "vqdgn/linkages/user_linkages.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

// A text gives its origin alone, a line element its vertices with consecutive repeats dropped, any
// other element an empty list. The repeats go because the rows compared with this come from
// ReadWithOgr with dropRepeats set; both sides must be thinned by the same rule or the counts
// differ. Only neighbours are compared, so a closed ring keeps its last vertex equal to its first.
std::vector<DPoint2d> OurPoints(TMBElement* e) {
  std::vector<DPoint2d> out;
  if (auto* t = dynamic_cast<TMBTextElement*>(e)) return {t->origin};
  if (auto* l = dynamic_cast<TMBLineElement*>(e))
    for (const DPoint2d& p : l->Points())
      if (out.empty() || !(out.back() == p)) out.push_back(p);
  return out;
}

// The count is asserted first because the loop indexes both lists by the size of ours. A failed
// assertion leaves only this helper; the calling test goes on.
void ExpectSamePoints(const std::vector<DPoint2d>& ours, const std::vector<DPoint2d>& theirs, double tol,
                      const std::string& what) {
  ASSERT_EQ(ours.size(), theirs.size()) << what;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    EXPECT_NEAR(ours[i].x, theirs[i].x, tol) << what << " " << i;
    EXPECT_NEAR(ours[i].y, theirs[i].y, tol) << what << " " << i;
  }
}

// Lines and rings of every length around GDAL's split into complex elements (38 vertices a part),
// with the vertices of each feature.
std::vector<std::vector<DPoint2d>> LongLinesAndRings(const std::string& geojson) {
  std::vector<std::vector<DPoint2d>> lines;
  int k = 0;
  // These eight sizes are the open lines, indexes 0 to 7. The ring flag below and the type check
  // in the test both compare with 8, so adding or removing a size here means changing both.
  for (int n : {2, 5, 38, 39, 40, 77, 250, 1000}) {
    std::vector<DPoint2d> l;
    // Coordinates are whole thousandths, the storage unit the test asks ogr2ogr for. Each line
    // swings by at most 1 around a base 20 above the previous one.
    for (int i = 0; i < n; ++i) l.emplace_back(5000 + i * 0.25, 6000 + k * 20 + std::round(std::sin(i * 0.1) * 1000) / 1000);
    lines.push_back(l);
    ++k;
  }
  for (int n : {10, 39, 120, 500}) {  // closed rings: the first vertex repeated at the end
    std::vector<DPoint2d> r;
    for (int i = 0; i < n; ++i) {
      // k goes on from 8, so the centres lie at x 4240, 4270, 4300 and 4330, clear of each other
      // with radius 10. Even 500 vertices stand about 0.126 apart, so rounding to 0.001 merges no
      // neighbours.
      const double a = 2 * M_PI * i / n;
      r.emplace_back(std::round((4000 + k * 30 + 10 * std::cos(a)) * 1000) / 1000, std::round((6000 + 10 * std::sin(a)) * 1000) / 1000);
    }
    // Copying the first vertex closes the ring exactly and makes it n + 1 long: 39 becomes 40.
    r.push_back(r.front());
    lines.push_back(r);
    ++k;
  }
  std::ofstream out(geojson);
  // The default of 6 significant digits would write 6000.123 as 6000.12.
  out.precision(12);
  out << "{\"type\": \"FeatureCollection\", \"features\": [";
  for (std::size_t f = 0; f < lines.size(); ++f) {
    const bool ring = f >= 8;
    out << (f ? "," : "") << "{\"type\": \"Feature\", \"properties\": {}, \"geometry\": {\"type\": \""
        << (ring ? "Polygon" : "LineString") << "\", \"coordinates\": " << (ring ? "[[" : "[");
    for (std::size_t i = 0; i < lines[f].size(); ++i)
      out << (i ? "," : "") << "[" << lines[f][i].x << "," << lines[f][i].y << "]";
    out << (ring ? "]]" : "]") << "}}";
  }
  out << "]}";
  // The stream's destructor closes the file on return, so it is complete before the caller runs
  // ogr2ogr on it.
  return lines;
}

}  // namespace

TEST(DgnPeer, LongLinesAndRingsAreWholePlainElementsForTheHostsTools) {
  vqtest::TempDir dir;
  const std::string geojson = (dir / "dlugie.geojson").string(), dgn = (dir / "dlugie.dgn").string();
  const auto lines = LongLinesAndRings(geojson);
  // 1000 sub units of one storage unit each make the storage unit 0.001 of a master unit, which
  // sets the tolerance below.
  const std::string cmd = "ogr2ogr -f DGN '" + dgn + "' '" + geojson +
                          "' -dsco SUB_UNITS_PER_MASTER_UNIT=1000 -dsco UOR_PER_SUB_UNIT=1 -dsco MASTER_UNIT_NAME=m "
                          "-dsco SUB_UNIT_NAME=mm 2>/dev/null";
  // A missing ogr2ogr fails the test here rather than skipping it.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Imported r = ImportFile(dgn);
  ASSERT_EQ(r.rc, 0);
  auto els = r.Elements();
  ASSERT_EQ(els.size(), lines.size());
  for (std::size_t i = 0; i < els.size(); ++i) {
    const std::string what = "feature " + std::to_string(i) + " of " + std::to_string(lines[i].size()) + " vertices";
    EXPECT_FALSE(els[i]->IsComplexComponent()) << what;
    EXPECT_EQ(els[i]->Gettype(), i >= 8 ? MBK_SHAPE : MBK_LINESTRING) << what;
    auto* line = As<TMBLineElement>(els[i]);
    ASSERT_NE(line, nullptr) << what;
    // every vertex once (the parts share their joining vertices), within one storage unit
    ExpectSamePoints(std::vector<DPoint2d>(line->Points().begin(), line->Points().end()), lines[i], 0.001 + 1e-9, what);
  }

  // The scanner with its default filter, and the fence cut, see every one.
  TVQLokalnyScanner scanner;
  scanner.SetFile(r.drawing.get());
  EXPECT_EQ(scanner.RunAll(), static_cast<int>(lines.size()));
  // The cut takes no drawing among its arguments, so the global one is set for it and cleared
  // before r goes out of scope with the drawing. Only EXPECTs stand between, so a failed check
  // cannot skip the clearing.
  VQadGlobal().SetF(r.drawing.get());
  std::vector<filefposTYP> inside;
  // The lines reach x 5249.75 and stay below y 6142, the rings start at x 4230, so all twelve lie
  // wholly inside and the contained-only mode must take each one.
  const DPoint2dVector fence{{3000, 5000}, {8000, 5000}, {8000, 8000}, {3000, 8000}};
  EXPECT_EQ(ObcinajPoligonem(fence, fcInsideContained, nullptr, 0, &inside), static_cast<int>(lines.size()));
  EXPECT_EQ(inside.size(), lines.size());
  VQadGlobal().SetF(nullptr);
}

TEST(DgnPeer, FilesWrittenByGdalsDgnWriter) {
  vqtest::TempDir dir;
  const std::string dgn = (dir / "gdal.dgn").string();
  // Points get an OGR style with their name as label, which makes GDAL write them as texts; other
  // geometries get NULL. The quotes around the name are escaped for C++ and again for the shell's
  // double-quoted argument.
  const std::string cmd =
      "ogr2ogr -f DGN '" + dgn + "' '" VQDGN_PEER_DATA "/peer_plan.geojson' -dsco SUB_UNITS_PER_MASTER_UNIT=1000 "
      "-dsco UOR_PER_SUB_UNIT=1 -dsco MASTER_UNIT_NAME=m -dsco SUB_UNIT_NAME=mm -dialect SQLITE -sql \"SELECT "
      "geometry, CASE WHEN ST_GeometryType(geometry)='POINT' THEN 'LABEL(t:\\\"' || name || '\\\")' ELSE NULL END "
      "AS OGR_STYLE FROM peer_plan\" 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const auto theirs = ReadWithOgr(dgn, true);
  ASSERT_EQ(theirs.size(), 5u);
  Imported r = ImportFile(dgn);
  ASSERT_EQ(r.rc, 0);
  // OGR reports the polygon with a hole (an unnamed cell of a solid and a hole shape) by its
  // shapes; our import makes it one shape with holes, its rings one after another.
  std::vector<TMBElement*> ours = r.Elements();
  const double storageUnit = 0.001;
  // j walks GDAL's rows while i walks our elements, since a shape with holes uses up one row per
  // ring. The final check of j finds rows that no element of ours accounted for.
  std::size_t j = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    std::vector<DPoint2dVector> rings;
    if (ours[i]->HasHoles())
      dpmPodzielPoligon(OurPoints(ours[i]), rings);
    else
      rings.push_back(OurPoints(ours[i]));
    for (const DPoint2dVector& ring : rings) {
      ASSERT_LT(j, theirs.size());
      const OgrRow& f = theirs[j++];
      const std::string what = "feature " + std::to_string(j - 1) + " type " + std::to_string(f.type);
      // a chain is merged into one line
      const int want = f.type == DGNT_COMPLEX_CHAIN_HEADER ? MBK_LINESTRING : f.type;
      // Apart from chains the type numbers are compared directly. Each ring of a holed shape is
      // held against the type, level and colour of the one element it came from.
      EXPECT_EQ(ours[i]->Gettype(), want) << what;
      EXPECT_EQ(ours[i]->level, f.level) << what;
      EXPECT_EQ(ours[i]->color, f.colour) << what;
      if (f.type == DGNT_TEXT) {
        EXPECT_EQ(dynamic_cast<TMBTextElement*>(ours[i])->text, f.text);
      }
      ExpectSamePoints(ring, f.pts, storageUnit, what);
    }
  }
  EXPECT_EQ(j, theirs.size());
  EXPECT_EQ(OurPoints(ours[0]).size(), 250u);  // the 250-vertex line in one piece
  ASSERT_GE(ours.size(), 2u);
  EXPECT_EQ(ours[1]->Gettype(), MBK_SHAPE);
  EXPECT_TRUE(ours[1]->HasHoles());
}

TEST(DgnPeer, OurFixturesAgreeOnCoordinatesAndRawLinkages) {
  Fixture f("fix.dgn", 1000, 2000);
  const std::uint8_t rec[12] = {0xE9, 0x03, 0x11, 0x22, 0x33, 0x44, 0x10, 0x27, 0, 0, 0, 0};
  const auto layer = LayerRecordLinkage(rec);
  const auto attrs = MzAttributesLinkage(7, -2, 300, 4);
  auto ls = f.w.MultiPoint(DGNT_LINE_STRING, {P(1001.25, 2002.5), P(1010, 2003.125), P(1020.5, 2010)}, {4, 3, 0, 0});
  f.w.AddLinkage(ls, layer.data(), layer.size());
  f.w.AddLinkage(ls, attrs.data(), attrs.size());
  // Both linkages are attached before the write. This element goes out first, which is why index 0
  // below is the line on both sides.
  EXPECT_TRUE(f.w.Write(ls));
  auto sh = f.w.MultiPoint(DGNT_SHAPE, {P(1000, 2000), P(1005, 2000), P(1005, 2005), P(1000, 2000)}, {9, 2, 0, 0});
  EXPECT_TRUE(f.w.Write(sh));
  auto t = f.w.Text("opis", 1003.5, 2004.25, 1, 1, 0, 0, 2, {2, 1, 0, 0});
  EXPECT_TRUE(f.w.Write(t));
  Imported r = ImportFixture(f);
  const auto theirs = ReadWithOgr(f.path(), true);
  auto ours = r.Elements();
  ASSERT_EQ(ours.size(), theirs.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i]->level, theirs[i].level);
    EXPECT_EQ(ours[i]->color, theirs[i].colour);
    ExpectSamePoints(OurPoints(ours[i]), theirs[i].pts, 1e-4, "element " + std::to_string(i));
  }
  // Every ULink of the line equals the linkage we keep: its words after the header and id.
  const QJsonObject& ulink = theirs[0].ulink;
  for (std::uint16_t id : {kLinkLayerRecord, kLinkMzAttributes}) {
    // The JSON is keyed by the linkage id in decimal, with an array of linkages under each id.
    const QJsonArray links = ulink.value(QString::number(id)).toArray();
    ASSERT_EQ(links.size(), 1) << id;
    const QJsonArray raw = links[0].toObject().value("raw").toArray();
    const auto* kept = ours[0]->Hasattribdata()->get(id);
    ASSERT_NE(kept, nullptr) << id;
    // The kept data is in bytes and lacks the header and id words: 12 kept bytes are 6 words, so
    // raw would have 8.
    ASSERT_EQ(static_cast<std::size_t>(raw.size()), kept->size() / 2 + 2) << id;
    for (int w = 2; w < raw.size(); ++w) {
      const unsigned theirsWord = raw[w].toString().toUInt(nullptr, 16);
      // Word 2 of raw lines up with byte 0 of the kept data, word 3 with byte 2.
      const unsigned oursWord = Read16(kept->data() + (w - 2) * 2);
      EXPECT_EQ(oursWord, theirsWord) << id << " word " << w;
    }
  }
}
