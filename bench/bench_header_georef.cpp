// Times the georeference of 500 and 5,000 small GeoTIFFs of one folder read from their headers
// (the converter's batch lookup: file information, no companion file, then the header's tie point
// and pixel scale), beside GDAL's Open + GetGeoTransform of the same files with its folder listing
// off (GDAL_DISABLE_READDIR_ON_OPEN=EMPTY_DIR, the peer), beside GDAL as it comes (listing the
// folder on every open) and beside the libtiff floor (open without a memory map, the pixel scale
// and tie point tags read, close). Each measurement is a child process of its own on one
// processor, a round of all files; the sides interleaved round by round (GDAL_CACHEMAX=64).
//
//   bench_header_georef [folder [runs]]              generate the files and compare (default 5 rounds);
//                                                    without a folder or with "-", a temporary one removed after
//   bench_header_georef ours|gdal|floor FOLDER N     one measurement of N files
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <cpl_string.h>
#include <gdal_priv.h>
#include <tiffio.h>

#include "bench_common.h"
#include "raster/converter/converter_files.h"
#include "raster/core/folder_listing.h"

namespace fs = std::filesystem;

namespace {

int kFiles = 500;

fs::path FileOf(const fs::path& dir, int i) { return dir / ("sheet_" + std::to_string(i) + ".tif"); }

std::vector<std::string> Files(const fs::path& dir) {
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) files.push_back(FileOf(dir, i).string());
    return files;
}

void Generate(const fs::path& dir, int n) {
    GDALAllRegister();
    GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    for (int i = 0; i < n; ++i) {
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

int QuietTiff(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff alone: the two tags a north-up GeoTIFF's georeference needs.
int MeasureFloor(const fs::path& dir) {
    const std::vector<std::string> files = Files(dir);
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietTiff, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietTiff, nullptr);
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    int found = 0;
    for (const std::string& f : files) {
        TIFF* t = TIFFOpenExt(f.c_str(), "rm", options);
        if (!t) continue;
        uint32_t n = 0, m = 0;
        double *scale = nullptr, *tie = nullptr;
        if (TIFFGetField(t, 33550, &n, &scale) && TIFFGetField(t, 33922, &m, &tie) && n >= 2 && m >= 6) ++found;
        TIFFClose(t);
    }
    bench::EmitSince(watch, base);
    TIFFOpenOptionsFree(options);
    return found == kFiles ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("GDAL_CACHEMAX", "64", 1);
    if (argc == 4) {
        kFiles = std::atoi(argv[3]);
        const std::string side = argv[1];
        if (side == "ours") {
            gfl::LibraryInit();
            return MeasureOurs(argv[2]);
        }
        if (side == "gdal") return MeasureGdal(argv[2]);
        if (side == "gdal-nolist") {
            setenv("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR", 1);
            return MeasureGdal(argv[2]);
        }
        if (side == "floor") return MeasureFloor(argv[2]);
        return 2;
    }
    const bool temporary = argc < 2 || std::string(argv[1]) == "-";
    const fs::path root = temporary ? fs::temp_directory_path() / ("pixora-bench-headers-" + std::to_string(getpid()))
                                    : fs::path(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::printf("GDAL_CACHEMAX=64; one processor each\n");
    bench::Summary summary;
    std::vector<bench::Measured> at[2];
    const int sizes[2] = {500, 5000};
    for (int k = 0; k < 2; ++k) {
        // A folder of its own for each size: the folder's length is part of the work.
        const fs::path dir = root / std::to_string(sizes[k]);
        fs::create_directories(dir);
        Generate(dir, sizes[k]);
        const std::string n = std::to_string(sizes[k]), d = dir.string();
        const std::vector<bench::Variant> v{{"ours", {"ours", d, n}},
                                            {"gdal, no folder listing", {"gdal-nolist", d, n}},
                                            {"gdal", {"gdal", d, n}},
                                            {"libtiff floor", {"floor", d, n}}};
        at[k] = bench::RunInterleaved(argv[0], v, runs);
        bench::Report(("georeference of " + n + " GeoTIFF headers").c_str(), v, at[k], {{0, 1}, {0, 2}, {0, 3}});
        summary.Ratio("ours / gdal without listing, " + n + " files", at[k][0], at[k][1], "<= 1");
        summary.Ratio("ours / libtiff floor, " + n + " files", at[k][0], at[k][3]);
    }
    const auto growth = [&](size_t v) {
        return std::make_pair(bench::Median(at[1][v].seconds) / bench::Median(at[0][v].seconds),
                              bench::Median(at[1][v].cpuSeconds) / bench::Median(at[0][v].cpuSeconds));
    };
    for (auto [v, name] : {std::pair<size_t, const char*>{0, "ours"}, {1, "gdal without listing"}, {3, "libtiff floor"}}) {
        const auto g = growth(v);
        summary.Add(std::string("growth 5000 / 500 files, ") + name, g.first, g.second, v == 0 ? "~10 (linear)" : "");
    }
    if (temporary) fs::remove_all(root);
    summary.Print();
    return 0;
}
