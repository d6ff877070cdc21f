// Importing a generated design file of line strings, texts and cells into a drawing, beside OGR
// reading the same file into memory layers in process (what "ogr2ogr -f Memory" does: every
// feature of every layer copied into a Memory data source), at n and 10n elements (default
// 10^5). Every measurement is a child process of its own on one processor (the file written
// before), the sides interleaved round by round, the order turning; medians of clock and processor
// seconds, ratios medians of the per-round ratios, peak memory of each child.
//
//   bench_vqdgn_import [n [runs [folder]]]   compare (default 100000, 5 rounds); the files are left in
//                                            the folder when one is given
//   bench_vqdgn_import ours|ogr FILE          one measurement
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
#include "vqdgn/import/dgn_import.h"
#include "vqdgn/dgnlib/dgn_writer.h"
#include "vqad/model/mb_file.h"

namespace {

// Thirds of line strings, texts and cells of two lines; the count of elements written.
long Generate(const std::string& path, long n) {
  vqdgn::DgnWriter w;
  if (!w.Create(path, 500000, 5000000, 1, 1000)) return 0;
  long written = 0;
  for (long i = 0; written < n; ++i) {
    const double x = 500000 + (i % 1000) * 10.0, y = 5000000 + (i / 1000) * 10.0;
    switch (i % 3) {
      case 0: {
        auto ls = w.MultiPoint(DGNT_LINE_STRING, {{x, y, 0}, {x + 3, y + 1, 0}, {x + 5, y + 4, 0}, {x + 8, y, 0}});
        w.Write(ls);
        written += 1;
        break;
      }
      case 1: {
        auto t = w.Text("dz. " + std::to_string(i), x + 1, y + 1, 1.5, 1.2);
        w.Write(t);
        written += 1;
        break;
      }
      default: {
        std::vector<vqdgn::DgnElement> parts;
        parts.push_back(w.MultiPoint(DGNT_LINE, {{x, y, 0}, {x + 1, y + 1, 0}}));
        parts.push_back(w.MultiPoint(DGNT_LINE, {{x + 1, y, 0}, {x, y + 1, 0}}));
        auto h = w.CellHeader("KRZ", parts, x, y);
        w.WriteGroup(h, parts);
        written += 3;
      }
    }
  }
  return written;
}

int MeasureOurs(const std::string& path) {
  const long base = bench::StatusKb("VmRSS");
  bench::ResetPeak();
  const bench::Stopwatch watch;
  TMBFile drawing;
  const int rc = vqdgn::DgnImport(&drawing, path);
  bench::EmitSince(watch, base);
  std::fprintf(stderr, "ours: %u drawing elements\n", drawing.ElementCount() - 1);
  return rc == 0 ? 0 : 1;
}

int MeasureOgr(const std::string& path) {
  GDALAllRegister();
  const long base = bench::StatusKb("VmRSS");
  bench::ResetPeak();
  const bench::Stopwatch watch;
  std::unique_ptr<GDALDataset> src(
      GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
  GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("Memory");
  if (!src || !mem) return 1;
  std::unique_ptr<GDALDataset> dst(mem->Create("mem", 0, 0, 0, GDT_Unknown, nullptr));
  if (!dst) return 1;
  long features = 0;
  for (int i = 0; i < src->GetLayerCount(); ++i) {
    OGRLayer* l = dst->CopyLayer(src->GetLayer(i), src->GetLayer(i)->GetName());
    if (!l) return 1;
    features += static_cast<long>(l->GetFeatureCount());
  }
  bench::EmitSince(watch, base);
  std::fprintf(stderr, "ogr: %ld features\n", features);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "ours") return MeasureOurs(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "ogr") return MeasureOgr(argv[2]);
  const long n = argc > 1 ? std::atol(argv[1]) : 100000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const bool keep = argc > 3;
  const std::filesystem::path folder = keep ? argv[3] : std::filesystem::temp_directory_path();
  std::vector<bench::Measured> at[2];
  for (int k = 0; k < 2; ++k) {
    const long count = k ? 10 * n : n;
    const std::string path = (folder / ("bench_vqdgn_" + std::to_string(count) + ".dgn")).string();
    const long written = Generate(path, count);
    std::printf("%ld elements, %.1f MB\n", written, static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    const std::vector<bench::Variant> v{{"ours", {"ours", path}}, {"ogr Memory", {"ogr", path}}};
    at[k] = bench::RunInterleaved(argv[0], v, runs);
    bench::Report(("import of " + std::to_string(count) + " elements").c_str(), v, at[k], {{0, 1}});
    if (!keep) std::filesystem::remove(path);
  }
  bench::Summary summary;
  summary.Ratio("import / OGR into Memory (" + std::to_string(10 * n) + ")", at[1][0], at[1][1], "<= 1");
  summary.Ratio("growth 10n / n: ours", at[1][0], at[0][0], "~10");
  summary.Ratio("growth 10n / n: ogr", at[1][1], at[0][1]);
  summary.Print();
  return 0;
}
