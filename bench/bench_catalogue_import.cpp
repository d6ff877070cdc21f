// Times the catalogue's import of rasters with companion GEO files beside GDAL opening the same
// files (open and geotransform; open, geotransform and the pixels read, as the import holds them)
// and beside the libtiff floor (open without a memory map, every strip decoded, the GEO file read);
// and the working-directory search at a point over many small rasters (headers and companion files
// only). Every measurement runs in a child process of its own (peak memory is its own), one thread
// each, GDAL_CACHEMAX=64, the sides interleaved round by round.
//
//   bench_catalogue_import [folder] [rasters] [search files] [runs]   defaults: a temp folder, 200, 2000, 5
//   bench_catalogue_import ours|gdal|gdalread|floor|search FOLDER N    one measurement
#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <tiffio.h>

#include "bench_common.h"
#include "raster/forms/imgf_vqrast.h"
#include "win/msgbox.h"
#include "raster/catalogue/tree_vqrast.h"
#include "raster/catalogue/workdir_search.h"

namespace fs = std::filesystem;

namespace {

void WriteMonoTiff(const fs::path& path, uint32_t w, uint32_t h) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) throw std::runtime_error("cannot create " + path.string());
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64u);
    std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(t)));
    for (uint32_t y = 0; y < h; ++y) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>((i + y) % 7 == 0 ? 0x0F : 0);
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
}

void WriteGeo(const fs::path& raster, double x0, double y0, double size) {
    std::ofstream geo(fs::path(raster).replace_extension(".GEO"));
    geo << x0 << ' ' << y0 << "\n" << x0 << ' ' << y0 + size << "\n" << x0 + size << ' ' << y0 + size << "\n"
        << x0 + size << ' ' << y0 << "\n";
}

// The rasters of a folder, written unless a former run left them there.
std::vector<std::string> MakeRasters(const fs::path& dir, int n, uint32_t pixels, double size) {
    fs::create_directories(dir);
    std::vector<std::string> files;
    for (int i = 0; i < n; ++i) {
        const fs::path p = dir / ("r" + std::to_string(i) + ".tif");
        if (fs::exists(p)) {
            files.push_back(p.string());
            continue;
        }
        WriteMonoTiff(p, pixels, pixels);
        WriteGeo(p, (i % 50) * size, (i / 50) * size, size);
        files.push_back(p.string());
    }
    return files;
}

std::vector<std::string> Listed(const fs::path& dir, int n) {
    std::vector<std::string> files;
    for (int i = 0; i < n; ++i) files.push_back((dir / ("r" + std::to_string(i) + ".tif")).string());
    return files;
}

int MeasureOurs(const fs::path& dir, int n, bool search) {
    int qargc = 1;
    char name[] = "bench";
    char* qargv[] = {name, nullptr};
    QApplication app(qargc, qargv);
    // The import's report question is answered at once.
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDCANCEL; });
    T_treeVQrast tree;
    MessageList messages;
    const std::vector<std::string> files = Listed(dir / "import", n);
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    if (!search) {
        tree.ImportRasterFiles(files, messages);
        bench::EmitSince(watch, base);
        return tree.tlvRast->topLevelItemCount() == n ? 0 : 1;
    }
    std::vector<std::string> hits;
    int count = 0;
    const int found = FindRastersAtPoint(*tree.imgfVQrast, (dir / "search").string(), 55.0, 15.0, {}, messages, count,
                                         hits);
    bench::EmitSince(watch, base);
    return found >= 0 && count == n ? 0 : 1;
}

int MeasureGdal(const fs::path& dir, int n, bool read) {
    GDALAllRegister();
    const std::vector<std::string> files = Listed(dir / "import", n);
    std::vector<std::unique_ptr<uint8_t[]>> kept;  // every raster held, as the import holds them
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    int ok = 0;
    for (const std::string& f : files) {
        GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(f.c_str(), GA_ReadOnly));
        if (!ds) continue;
        double gt[6];
        ds->GetGeoTransform(gt);
        const int w = ds->GetRasterXSize(), h = ds->GetRasterYSize();
        if (read) {
            uint8_t* buffer = kept.emplace_back(new uint8_t[static_cast<size_t>(w) * h]).get();
            if (ds->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, w, h, buffer, w, h, GDT_Byte, 0, 0) == CE_None) ++ok;
        } else {
            ++ok;
        }
        GDALClose(ds);
    }
    bench::EmitSince(watch, base);
    return ok == n ? 0 : 1;
}

// libtiff alone: every strip decoded into a packed buffer of its own (kept, as the import keeps
// every raster), and the GEO file read.
int MeasureFloor(const fs::path& dir, int n) {
    const std::vector<std::string> files = Listed(dir / "import", n);
    std::vector<std::unique_ptr<uint8_t[]>> kept;
    std::string geo;
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    int ok = 0;
    for (const std::string& f : files) {
        TIFF* t = TIFFOpen(f.c_str(), "rm");
        if (!t) continue;
        const tmsize_t strip = TIFFStripSize(t);
        uint32_t h = 0;
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
        const size_t total = static_cast<size_t>(TIFFScanlineSize(t)) * h;
        uint8_t* image = kept.emplace_back(new uint8_t[total]).get();
        bool good = true;
        for (uint32_t s = 0, strips = TIFFNumberOfStrips(t); s < strips; ++s) {
            const size_t at = static_cast<size_t>(s) * static_cast<size_t>(strip);
            good = good && TIFFReadEncodedStrip(t, s, image + at, static_cast<tmsize_t>(std::min<size_t>(strip, total - at))) >= 0;
        }
        TIFFClose(t);
        std::ifstream g(fs::path(f).replace_extension(".GEO"));
        geo.assign(std::istreambuf_iterator<char>(g), std::istreambuf_iterator<char>());
        if (good && !geo.empty()) ++ok;
    }
    bench::EmitSince(watch, base);
    return ok == n ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("GDAL_CACHEMAX", "64", 1);
    if (argc == 4) {
        const std::string mode = argv[1];
        const fs::path dir = argv[2];
        const int n = std::atoi(argv[3]);
        if (mode == "ours") return MeasureOurs(dir, n, false);
        if (mode == "search") return MeasureOurs(dir, n, true);
        if (mode == "gdal") return MeasureGdal(dir, n, false);
        if (mode == "gdalread") return MeasureGdal(dir, n, true);
        if (mode == "floor") return MeasureFloor(dir, n);
    }
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "bench_catalogue_import";
    // One file alone would be followed by the georeference-source dialog.
    const int rasters = std::max(2, argc > 2 ? std::atoi(argv[2]) : 200);
    const int searchFiles = argc > 3 ? std::atoi(argv[3]) : 2000;
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    MakeRasters(dir / "import", rasters, 1024, 100.0);
    MakeRasters(dir / "search", searchFiles, 64, 10.0);

    const std::string d = dir.string(), r = std::to_string(rasters);
    std::printf("GDAL_CACHEMAX=64; one thread each; %d rasters of 1024 x 1024, 1 bit (G4), with GEO files (GDAL reads "
                "a byte a pixel)\n",
                rasters);
    const std::vector<bench::Variant> v{{"ours import", {"ours", d, r}},
                                        {"gdal open", {"gdal", d, r}},
                                        {"gdal open and read", {"gdalread", d, r}},
                                        {"libtiff floor", {"floor", d, r}}};
    const auto m = bench::RunInterleaved(argv[0], v, runs);
    bench::Report("import (seconds for all rasters)", v, m, {{0, 2}, {0, 3}, {0, 1}});
    const std::vector<bench::Variant> s{{"search at a point", {"search", d, std::to_string(searchFiles)}}};
    bench::Report(("search over " + std::to_string(searchFiles) + " rasters").c_str(), s,
                  bench::RunInterleaved(argv[0], s, runs), {});
    return 0;
}
