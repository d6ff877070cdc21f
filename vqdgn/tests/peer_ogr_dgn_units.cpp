// Design files in kilometres and feet written by ogr2ogr, opened the way the host opens them: the
// dictionary started as the host starts it (data mode 1, so the drawing keeps its metres), the
// plug-in started, the file opened and saved again through the host's formats; GDAL reads the
// saved file at the places the source file meant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "dgn_fixture.h"
#include "ogr_reader.h"
#include "resbank/resbank_exports.h"
#include "resbank/rsc_abstract.h"
#include "vqad/exports/vqad_formats.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "vqdgn/plugin/vqdgn_main.h"
#include "vqshared/host_binding.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

// The dictionary and the plug-in as the host starts them, over a database of the test's own.
class HostStart {
 public:
  HostStart() {
    ::setenv("XDG_DATA_HOME", (data_ / "data").c_str(), 1);
    ready = _ddlRSC_Init(0, true) == 1;
    VqdgnStartup();
  }
  ~HostStart() {
    VqdgnShutdown();
    _ddlRSC_UnInit(0);
    ::unsetenv("XDG_DATA_HOME");
    rscLib = nullptr;
    vi = nullptr;
    vqi = nullptr;
    vqObiekty = nullptr;
  }
  bool ready = false;

 private:
  vqtest::TempDir data_;
};

}  // namespace

TEST(DgnUnitsPeer, KilometresAndFeetOpenedInTheHostLandInItsMetresAndGoOutThere) {
  const struct {
    const char* master;
    const char* sub;
    int subPerMaster;
    double metres;
    std::vector<DPoint2d> pts;  // in the file's master units
  } cases[] = {
      {"km", "m", 1000, 1000.0, {{7500.3, 5600.2}, {7500.35, 5600.25}}},
      {"ft", "in", 12, 0.3048, {{1000, 2000}, {1250.5, 2100.25}}},
  };
  Boxes boxes;
  HostStart host;
  ASSERT_TRUE(host.ready) << NewTRscAbstractStaticObiect()->GetLastMessage();
  ASSERT_NE(rscLib, nullptr);
  ASSERT_EQ(rscLib->GetDataMode(), 1);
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
    // within one storage unit of GDAL's file (it cuts towards zero) and one of ours
    const double tol = c.metres / (c.subPerMaster * 100.0) + 1e-3 + 1e-6;

    const std::size_t statusBefore = VQadGlobal().records().statusTexts.size();
    TMBFile d;
    ASSERT_EQ(vqad::OpenDrawingFile(d, dgn), vqad::kFileOk) << c.master;
    EXPECT_EQ(d.masterUnitName, "m") << c.master;
    const auto* line = dynamic_cast<TMBLineElement*>(d[1]);
    ASSERT_NE(line, nullptr) << c.master;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(line->Points()[i].x, c.pts[i].x * c.metres, tol) << c.master << " " << i;
      EXPECT_NEAR(line->Points()[i].y, c.pts[i].y * c.metres, tol) << c.master << " " << i;
    }
    const auto& status = VQadGlobal().records().statusTexts;
    ASSERT_GT(status.size(), statusBefore) << c.master;
    EXPECT_EQ(status.back(), "Przeliczono współrzędne z jednostek pliku (" + std::string(c.master) +
                                 ") na jednostki rysunku (m): " + dgn);

    TVQadSaveDgnExParams params;
    params.AutoOrigin = 1;
    TVQadSaveRequest request;
    request.Params = &params;
    const std::string saved = (dir / "zapis.dgn").string();
    ASSERT_EQ(vqad::SaveDrawingFile(d, saved, &request), vqad::kFileOk) << c.master;
    const auto [rc, text] = OgrInfo(saved);
    EXPECT_EQ(rc, 0) << text;
    std::vector<OgrRow> rows;
    for (OgrRow& row : ReadWithOgr(saved))
      if (!row.geometry.empty()) rows.push_back(std::move(row));
    ASSERT_EQ(rows.size(), 1u) << c.master;
    ASSERT_EQ(rows[0].pts.size(), 2u) << c.master;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(rows[0].pts[i].x, c.pts[i].x * c.metres, tol) << c.master << " " << i;
      EXPECT_NEAR(rows[0].pts[i].y, c.pts[i].y * c.metres, tol) << c.master << " " << i;
    }
  }
  EXPECT_TRUE(boxes.calls.empty());
}
