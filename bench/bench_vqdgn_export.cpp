// Exporting a drawing of line strings, texts and cells (10^6 elements by default) as design
// files in parts of 32 MiB, beside GDAL's "ogr2ogr -f DGN" writing the same geometries from
// GeoJSON. The peak memory is taken before and after the export: only one host element's
// design-file elements are in hand at a time.
// Usage: bench_vqdgn_export [elements] [folder]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_common.h"
#include "dgn_export.h"
#include "vqad/exports/vqad_formats.h"
#include "format_ust.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "msgbox.h"

namespace {

// Thirds of line strings, texts and cells of two lines, 10 m apart on a grid.
void Generate(TMBFile& d, long n, std::ofstream& json) {
  auto def = std::make_shared<TMBCellDef>();
  def->name = "KRZ";
  for (int k = 0; k < 2; ++k) {
    auto* l = new TMBLineElement(MBK_LINE);
    l->add(DPoint2d(k, 0));
    l->add(DPoint2d(1 - k, 1));
    def->parts.emplace_back(l);
  }
  d.BeginBulkLoad();
  json << "{\"type\":\"FeatureCollection\",\"features\":[\n";
  for (long i = 0; i < n; ++i) {
    const double x = 500000 + static_cast<double>(i % 1000) * 10.0, y = 600000 + static_cast<double>(i / 1000) * 10.0;
    char buf[512];
    TMBElement* el = nullptr;
    switch (i % 3) {
      case 0: {
        auto* l = new TMBLineElement(MBK_LINESTRING);
        for (const DPoint2d& p : {DPoint2d(x, y), DPoint2d(x + 3, y + 1), DPoint2d(x + 5, y + 4), DPoint2d(x + 8, y)})
          l->add(p);
        el = l;
        std::snprintf(buf, sizeof buf,
                      "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"LineString\",\"coordinates\":"
                      "[[%.3f,%.3f],[%.3f,%.3f],[%.3f,%.3f],[%.3f,%.3f]]}}",
                      x, y, x + 3, y + 1, x + 5, y + 4, x + 8, y);
        break;
      }
      case 1: {
        auto* t = new TMBTextElement;
        t->text = "dz. " + std::to_string(i);
        t->origin = DPoint2d(x + 1, y + 1);
        t->height = 1.5;
        t->width = 1.2;
        el = t;
        std::snprintf(buf, sizeof buf,
                      "{\"type\":\"Feature\",\"properties\":{\"OGR_STYLE\":\"LABEL(t:\\\"dz. %ld\\\")\"},"
                      "\"geometry\":{\"type\":\"Point\",\"coordinates\":[%.3f,%.3f]}}",
                      i, x + 1, y + 1);
        break;
      }
      default: {
        auto* c = new TMBCellElement(MBK_CELL);
        c->SetDefinition(def);
        c->origin = DPoint2d(x, y);
        el = c;
        std::snprintf(buf, sizeof buf,
                      "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"MultiLineString\","
                      "\"coordinates\":[[[%.3f,%.3f],[%.3f,%.3f]],[[%.3f,%.3f],[%.3f,%.3f]]]}}",
                      x, y, x + 1, y + 1, x + 1, y, x, y + 1);
        break;
      }
    }
    el->Refresh();
    d.addElement(el, nullptr, false);
    json << (i ? ",\n" : "") << buf;
  }
  json << "\n]}\n";
  d.UpdateIdentity();
}

std::uintmax_t FolderBytes(const std::filesystem::path& dir, int& files) {
  std::uintmax_t total = 0;
  files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) {
      total += e.file_size();
      ++files;
    }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path() / "bench_vqdgn_export";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "ours");
  std::filesystem::create_directories(folder / "gdal");
  win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });

  TMBFile d;
  {
    std::ofstream json(folder / "plan.geojson");
    Generate(d, n, json);
  }
  const long before = bench::StatusKb("VmHWM");
  vqdgn::TVQadFormatUST handler;
  TVQadSaveDgnExParams params;
  params.AutoOrigin = 0;
  params.GlobalOrigin[0] = params.GlobalOrigin[1] = vqdgn::OriginFromWindowValue(0);
  TVQadSaveRequest request;
  request.Params = &params;
  bench::Stopwatch ours;
  const int rc = handler.Export((folder / "ours" / "plan.dgn").string(), &d, 0, &request);
  const double oursSeconds = ours.Seconds();
  const long after = bench::StatusKb("VmHWM");
  int files = 0;
  const std::uintmax_t bytes = FolderBytes(folder / "ours", files);
  std::printf("export of %ld elements: %.2f s (rc %d), %d part(s), %.1f MB, peak memory %ld kB before, %ld kB after\n",
              n, oursSeconds, rc, files, static_cast<double>(bytes) / 1e6, before, after);

  bench::Stopwatch gdal;
  const std::string cmd = "ogr2ogr -f DGN '" + (folder / "gdal" / "plan.dgn").string() + "' '" +
                          (folder / "plan.geojson").string() +
                          "' -dsco SUB_UNITS_PER_MASTER_UNIT=1000 -dsco UOR_PER_SUB_UNIT=1 2>/dev/null";
  const int grc = std::system(cmd.c_str());
  std::printf("ogr2ogr -f DGN of the same geometries: %.2f s (rc %d)\n", gdal.Seconds(), grc);
  std::filesystem::remove_all(folder);
  return rc == 0 ? 0 : 1;
}
