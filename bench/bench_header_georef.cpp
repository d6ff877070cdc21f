// Times the georeference of 500 small GeoTIFFs of one folder read from their headers (the
// converter's batch lookup: file information, no companion file, then the header's tie point and
// pixel scale), beside
// GDAL's Open + GetGeoTransform of the same files, both in one process each, a round of all
// files per measurement, the sides interleaved round by round (GDAL_CACHEMAX=64).
//
//   bench_header_georef [folder [runs]]   generate the files and compare (default 5 rounds)
//   bench_header_georef ours|gdal FOLDER  one measurement
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <cpl_string.h>
#include <gdal_priv.h>

#include "bench_common.h"
#include "converter_files.h"
#include "folder_listing.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 500;

fs::path FileOf(const fs::path& dir, int i) { return dir / ("sheet_" + std::to_string(i) + ".tif"); }

std::vector<std::string> Files(const fs::path& dir) {
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) files.push_back(FileOf(dir, i).string());
    return files;
}

void Generate(const fs::path& dir) {
    GDALAllRegister();
    GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    for (int i = 0; i < kFiles; ++i) {
        if (fs::exists(FileOf(dir, i))) continue;
        CPLStringList options;
        options.SetNameValue("COMPRESS", "LZW");
        GDALDataset* ds = gtiff->Create(FileOf(dir, i).c_str(), 256, 192, 3, GDT_Byte, options.List());
        if (!ds) return;
        double gt[6] = {5500000.0 + 100.0 * i, 0.25, 0.0, 5600000.0 + 50.0 * i, 0.0, -0.25};
        ds->SetGeoTransform(gt);
        GDALClose(ds);
    }
}

int MeasureOurs(const fs::path& dir) {
    const std::vector<std::string> files = Files(dir);
    const ConverterReadOptions opt;
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    int found = 0;
    const FolderListingScope listings;  // as the converter's batch
    for (const std::string& f : files) {
        GEOREF_ g;
        gfl::GflFileInfo info;
        if (ConverterFindGeoref(f, opt, g, info) == 0) ++found;
    }
    bench::EmitSince(watch, base);
    return found == kFiles ? 0 : 1;
}

int MeasureGdal(const fs::path& dir) {
    GDALAllRegister();
    const std::vector<std::string> files = Files(dir);
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    int found = 0;
    for (const std::string& f : files) {
        std::unique_ptr<GDALDataset> ds(GDALDataset::Open(f.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
        double gt[6];
        if (ds && ds->GetGeoTransform(gt) == CE_None) ++found;
    }
    bench::EmitSince(watch, base);
    return found == kFiles ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("GDAL_CACHEMAX", "64", 1);
    if (argc == 3 && std::string(argv[1]) == "ours") {
        gfl::LibraryInit();
        return MeasureOurs(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "gdal") return MeasureGdal(argv[2]);
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pixora-bench-headers";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(dir);
    Generate(dir);
    const std::vector<bench::Variant> v{{"ours", {"ours", dir.string()}}, {"gdal", {"gdal", dir.string()}}};
    const auto m = bench::RunInterleaved(argv[0], v, runs);
    bench::Report("georeference of 500 GeoTIFF headers, in-process", v, m, {{0, 1}});
    return 0;
}
