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
#include <cmath>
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

// Where the elements are put: rows of 1000 places 10 m apart from (kX0, kY0) to the north-east.
constexpr double kX0 = 500000, kY0 = 5000000;

// The corners of what was written.
struct Extent {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
};

// Thirds of line strings, texts and cells of two lines; the count of elements written. The file's
// global origin takes the places to storage units from 0 up (coordinate + origin, in master units
// of 1000 storage units), well inside the design plane, so that every element lies where it was
// put.
long Generate(const std::string& path, long n, Extent* extent) {
  vqdgn::DgnWriter w;
  if (!w.Create(path, -kX0, -kY0, 1, 1000)) return 0;
  long written = 0;
  for (long i = 0; written < n; ++i) {
    const double x = kX0 + (i % 1000) * 10.0, y = kY0 + (i / 1000) * 10.0;
    extent->x0 = std::min(extent->x0, x), extent->y0 = std::min(extent->y0, y);
    extent->x1 = std::max(extent->x1, x + 8), extent->y1 = std::max(extent->y1, y + 4);
    switch (i % 3) {
      case 0: {
        auto ls = w.MultiPoint(DGNT_LINE_STRING, {{x, y, 0}, {x + 3, y + 1, 0}, {x + 5, y + 4, 0}, {x + 8, y, 0}});
        if (!w.Write(ls)) throw std::runtime_error("zapis pliku DGN nie powiódł się");
        written += 1;
        break;
      }
      case 1: {
        auto t = w.Text("dz. " + std::to_string(i), x + 1, y + 1, 1.5, 1.2);
        if (!w.Write(t)) throw std::runtime_error("zapis pliku DGN nie powiódł się");
        written += 1;
        break;
      }
      default: {
        std::vector<vqdgn::DgnElement> parts;
        parts.push_back(w.MultiPoint(DGNT_LINE, {{x, y, 0}, {x + 1, y + 1, 0}}));
        parts.push_back(w.MultiPoint(DGNT_LINE, {{x + 1, y, 0}, {x, y + 1, 0}}));
        auto h = w.CellHeader("KRZ", parts, x, y);
        if (!w.WriteGroup(h, parts)) throw std::runtime_error("zapis pliku DGN nie powiódł się");
        written += 3;
      }
    }
  }
  return written;
}

// Whether OGR reads the file's elements back where they were put (within two places, 20 m: the
// texts reach past their place).
bool ReadBackInPlace(const std::string& path, const Extent& written) {
  GDALAllRegister();
  std::unique_ptr<GDALDataset> src(
      GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
  if (!src) return false;
  Extent read;
  for (int i = 0; i < src->GetLayerCount(); ++i) {
    OGREnvelope e;
    if (src->GetLayer(i)->GetExtent(&e, TRUE) != OGRERR_NONE) continue;
    read.x0 = std::min(read.x0, e.MinX), read.y0 = std::min(read.y0, e.MinY);
    read.x1 = std::max(read.x1, e.MaxX), read.y1 = std::max(read.y1, e.MaxY);
  }
  std::printf("written %.3f %.3f .. %.3f %.3f, read back by OGR %.3f %.3f .. %.3f %.3f\n", written.x0, written.y0,
              written.x1, written.y1, read.x0, read.y0, read.x1, read.y1);
  const auto near = [](double a, double b) { return std::abs(a - b) <= 20.0; };
  return near(read.x0, written.x0) && near(read.y0, written.y0) && near(read.x1, written.x1) &&
         near(read.y1, written.y1);
}

int MeasureOurs(const std::string& path) {
  const long base = bench::StatusKb("VmRSS");
  bench::ResetPeak();
  const bench::Stopwatch watch;
  TMBFile drawing;
  const int rc = vqdgn::DgnImport(&drawing, path);
  bench::EmitSince(watch, base);
  const MBRange r = drawing.Lar();
  std::fprintf(stderr, "ours: %u drawing elements in %.3f %.3f .. %.3f %.3f\n", drawing.ElementCount() - 1, r.xlow,
               r.ylow, r.xhigh, r.yhigh);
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
  // A folder given is made when it is not there yet.
  std::error_code ec;
  if (keep && !std::filesystem::is_directory(folder, ec) && !std::filesystem::create_directories(folder, ec)) {
    std::fprintf(stderr, "bench_vqdgn_import: cannot make the folder %s (%s)\n", folder.c_str(), ec.message().c_str());
    return 2;
  }
  std::vector<bench::Measured> at[2];
  for (int k = 0; k < 2; ++k) {
    const long count = k ? 10 * n : n;
    const std::string path = (folder / ("bench_vqdgn_" + std::to_string(count) + ".dgn")).string();
    Extent extent;
    const long written = Generate(path, count, &extent);
    if (written == 0) {
      std::fprintf(stderr, "bench_vqdgn_import: cannot write %s\n", path.c_str());
      return 2;
    }
    if (!ReadBackInPlace(path, extent)) {
      std::fprintf(stderr, "bench_vqdgn_import: the elements of %s are not read back where they were put\n",
                   path.c_str());
      return 2;
    }
    std::printf("%ld elements, %.1f MB\n", written, static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    const std::vector<bench::Variant> v{{"ours", {"ours", path}}, {"ogr Memory", {"ogr", path}}};
    at[k] = bench::RunInterleaved(argv[0], v, runs);
    bench::Report(("import of " + std::to_string(count) + " elements").c_str(), v, at[k], {{0, 1}});
    if (!keep) std::filesystem::remove(path);
  }
  bench::Summary summary;
  summary.Ratio("import / OGR into Memory (" + std::to_string(n) + ")", at[0][0], at[0][1], "<= 1");
  summary.Ratio("import / OGR into Memory (" + std::to_string(10 * n) + ")", at[1][0], at[1][1], "<= 1");
  summary.Ratio("growth 10n / n: ours", at[1][0], at[0][0], "~10");
  summary.Ratio("growth 10n / n: ogr", at[1][1], at[0][1]);
  summary.Print();
  return 0;
}
