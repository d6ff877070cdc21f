// Importing a generated design file of line strings, texts and cells (10^6 elements by
// default) into a drawing, beside GDAL's "ogr2ogr -f Memory" of the same file.
// Usage: bench_vqdgn_import [elements] [folder]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dgn_import.h"
#include "dgn_writer.h"
#include "vqad/model/mb_file.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == "VmHWM:") {
      in >> value;
      return value;
    }
    in.ignore(4096, '\n');
  }
  return 0;
}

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

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
  const std::string path = (folder / "bench_vqdgn.dgn").string();

  auto t0 = std::chrono::steady_clock::now();
  const long written = Generate(path, n);
  std::printf("generated %ld elements (%.1f MB) in %.2f s\n", written,
              static_cast<double>(std::filesystem::file_size(path)) / 1e6, Seconds(t0));

  const long before = PeakKb();
  t0 = std::chrono::steady_clock::now();
  TMBFile drawing;
  const int rc = vqdgn::DgnImport(&drawing, path);
  std::printf("import: rc %d, %u drawing elements in %.2f s, peak memory +%ld MB\n", rc,
              drawing.ElementCount() - 1, Seconds(t0), (PeakKb() - before) / 1024);

  t0 = std::chrono::steady_clock::now();
  const std::string cmd = "ogr2ogr -f Memory mem '" + path + "' > /dev/null 2>&1";
  const int ogr = std::system(cmd.c_str());
  std::printf("ogr2ogr -f Memory: exit %d in %.2f s\n", ogr, Seconds(t0));
  std::filesystem::remove(path);
  return rc == 0 ? 0 : 1;
}
