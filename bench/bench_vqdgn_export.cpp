// Exporting a drawing of line strings, texts and cells as design files in parts of 32 MiB, beside
// OGR's DGN driver writing the same geometries in process (features made before the clock, texts
// as points with a LABEL style, cells as two-line multilines), at n and 10n elements (default
// 10^5). Every measurement is a child process of its own on one processor (its input built
// before the clock), the sides interleaved round by round, the order turning; medians of clock
// and processor seconds, ratios medians of the per-round ratios, peak memory of each child over
// its input (one host element's design-file elements and at most 1 MiB of written bytes are in hand
// at a time).
//
//   bench_vqdgn_export [n [runs [folder]]]   compare (default 100000, 5 rounds, a temporary folder)
//   bench_vqdgn_export ours|ogr N FOLDER      one measurement, the files written into FOLDER
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_common.h"
#include "vqdgn/export/dgn_export.h"
#include "vqad/exports/vqad_formats.h"
#include "vqdgn/plugin/format_ust.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "win/msgbox.h"

namespace {

// Element i's place: 10 m apart on a grid 1000 wide.
double X(long i) { return 500000 + static_cast<double>(i % 1000) * 10.0; }
double Y(long i) { return 600000 + static_cast<double>(i / 1000) * 10.0; }

// Thirds of line strings, texts and cells of two lines.
void Generate(TMBFile& d, long n) {
  auto def = std::make_shared<TMBCellDef>();
  def->name = "KRZ";
  for (int k = 0; k < 2; ++k) {
    auto* l = new TMBLineElement(MBK_LINE);
    l->add(DPoint2d(k, 0));
    l->add(DPoint2d(1 - k, 1));
    def->parts.emplace_back(l);
  }
  d.BeginBulkLoad();
  for (long i = 0; i < n; ++i) {
    const double x = X(i), y = Y(i);
    TMBElement* el = nullptr;
    switch (i % 3) {
      case 0: {
        auto* l = new TMBLineElement(MBK_LINESTRING);
        for (const DPoint2d& p : {DPoint2d(x, y), DPoint2d(x + 3, y + 1), DPoint2d(x + 5, y + 4), DPoint2d(x + 8, y)})
          l->add(p);
        el = l;
        break;
      }
      case 1: {
        auto* t = new TMBTextElement;
        t->text = "dz. " + std::to_string(i);
        t->origin = DPoint2d(x + 1, y + 1);
        t->height = 1.5;
        t->width = 1.2;
        el = t;
        break;
      }
      default: {
        auto* c = new TMBCellElement(MBK_CELL);
        c->SetDefinition(def);
        c->origin = DPoint2d(x, y);
        el = c;
        break;
      }
    }
    el->Refresh();
    d.addElement(el, nullptr, false);
  }
  d.UpdateIdentity();
}

// The same geometries as OGR features, made before the clock.
std::vector<std::unique_ptr<OGRFeature>> Features(OGRFeatureDefn* defn, long n) {
  std::vector<std::unique_ptr<OGRFeature>> out;
  out.reserve(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) {
    const double x = X(i), y = Y(i);
    auto f = std::make_unique<OGRFeature>(defn);
    switch (i % 3) {
      case 0: {
        auto* l = new OGRLineString;
        l->addPoint(x, y);
        l->addPoint(x + 3, y + 1);
        l->addPoint(x + 5, y + 4);
        l->addPoint(x + 8, y);
        f->SetGeometryDirectly(l);
        break;
      }
      case 1: {
        f->SetGeometryDirectly(new OGRPoint(x + 1, y + 1));
        f->SetStyleString(("LABEL(t:\"dz. " + std::to_string(i) + "\",s:1.5g)").c_str());
        break;
      }
      default: {
        auto* m = new OGRMultiLineString;
        for (int k = 0; k < 2; ++k) {
          auto* l = new OGRLineString;
          l->addPoint(x + k, y);
          l->addPoint(x + 1 - k, y + 1);
          m->addGeometryDirectly(l);
        }
        f->SetGeometryDirectly(m);
      }
    }
    out.push_back(std::move(f));
  }
  return out;
}

int MeasureOurs(long n, const std::filesystem::path& folder) {
  win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
  TMBFile d;
  Generate(d, n);
  vqdgn::TVQadFormatUST handler;
  TVQadSaveDgnExParams params;
  params.AutoOrigin = 0;
  params.GlobalOrigin[0] = params.GlobalOrigin[1] = vqdgn::OriginFromWindowValue(0);
  TVQadSaveRequest request;
  request.Params = &params;
  const long base = bench::StatusKb("VmRSS");
  bench::ResetPeak();
  const bench::Stopwatch watch;
  const int rc = handler.Export((folder / "plan.dgn").string(), &d, 0, &request);
  bench::EmitSince(watch, base);
  return rc == 0 ? 0 : 1;
}

int MeasureOgr(long n, const std::filesystem::path& folder) {
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("DGN");
  if (!driver) return 1;
  // The layer's definition comes from a first data set (the driver has one layer of fixed fields).
  const std::string path = (folder / "plan.dgn").string();
  char** options = CSLSetNameValue(nullptr, "SUB_UNITS_PER_MASTER_UNIT", "1000");
  options = CSLSetNameValue(options, "UOR_PER_SUB_UNIT", "1");
  std::unique_ptr<GDALDataset> ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, options));
  CSLDestroy(options);
  OGRLayer* layer = ds ? ds->CreateLayer("elements", nullptr, wkbUnknown, nullptr) : nullptr;
  if (!layer) return 1;
  const std::vector<std::unique_ptr<OGRFeature>> features = Features(layer->GetLayerDefn(), n);
  const long base = bench::StatusKb("VmRSS");
  bench::ResetPeak();
  const bench::Stopwatch watch;
  bool ok = true;
  for (const auto& f : features) ok = layer->CreateFeature(f.get()) == OGRERR_NONE && ok;
  ds.reset();  // closed: everything written
  bench::EmitSince(watch, base);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && (std::string(argv[1]) == "ours" || std::string(argv[1]) == "ogr")) {
    const std::filesystem::path out = argv[3];
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const long n = std::atol(argv[2]);
    const int rc = std::string(argv[1]) == "ours" ? MeasureOurs(n, out) : MeasureOgr(n, out);
    std::uintmax_t bytes = 0;
    for (const auto& e : std::filesystem::directory_iterator(out)) bytes += e.is_regular_file() ? e.file_size() : 0;
    std::fprintf(stderr, "%s: %.1f MB written\n", argv[1], static_cast<double>(bytes) / 1e6);
    std::filesystem::remove_all(out);
    return rc;
  }
  const long n = argc > 1 ? std::atol(argv[1]) : 100000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::filesystem::path folder =
      argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::temp_directory_path() / "bench_vqdgn_export";
  std::vector<bench::Measured> at[2];
  for (int k = 0; k < 2; ++k) {
    const std::string count = std::to_string(k ? 10 * n : n);
    const std::vector<bench::Variant> v{{"ours", {"ours", count, (folder / "ours").string()}},
                                        {"ogr DGN", {"ogr", count, (folder / "ogr").string()}}};
    at[k] = bench::RunInterleaved(argv[0], v, runs);
    bench::Report(("export of " + count + " elements").c_str(), v, at[k], {{0, 1}});
  }
  std::filesystem::remove_all(folder);
  bench::Summary summary;
  summary.Ratio("export / OGR DGN writing the same geometries (" + std::to_string(n) + ")", at[0][0], at[0][1],
                "<= 0.8");
  summary.Ratio("export / OGR DGN writing the same geometries (" + std::to_string(10 * n) + ")", at[1][0], at[1][1],
                "<= 0.8");
  summary.Ratio("growth 10n / n: ours", at[1][0], at[0][0], "~10");
  summary.Ratio("growth 10n / n: ogr", at[1][1], at[0][1]);
  summary.Print();
  return 0;
}
