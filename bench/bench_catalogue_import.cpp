// Times the catalogue's import of rasters with companion GEO files, per raster, beside GDAL's own
// open of the same files (open, geotransform, close); and the working-directory search at a point
// over many small rasters (headers and companion files only).
//
//   bench_catalogue_import [folder] [rasters] [search files]   defaults: a temp folder, 200, 2000
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <tiffio.h>

#include "bench_common.h"
#include "imgf_vqrast.h"
#include "msgbox.h"
#include "tree_vqrast.h"
#include "workdir_search.h"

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

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "bench_catalogue_import";
    // One file alone would be followed by the georeference-source dialog.
    const int rasters = std::max(2, argc > 2 ? std::atoi(argv[2]) : 200);
    const int searchFiles = argc > 3 ? std::atoi(argv[3]) : 2000;
    int qargc = 1;
    QApplication app(qargc, argv);
    // The import's report question is answered at once.
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDCANCEL; });

    const std::vector<std::string> files = MakeRasters(dir / "import", rasters, 1024, 100.0);
    MakeRasters(dir / "search", searchFiles, 64, 10.0);

    GDALAllRegister();
    bench::Stopwatch gdal;
    for (const std::string& f : files) {
        GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(f.c_str(), GA_ReadOnly));
        double gt[6];
        if (ds) ds->GetGeoTransform(gt);
        GDALClose(ds);
    }
    const double gdalPer = gdal.Seconds() / rasters;
    // GDAL's open with the pixels read, as the import holds them.
    bench::Stopwatch gdalRead;
    std::vector<uint8_t> buffer;
    for (const std::string& f : files) {
        GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(f.c_str(), GA_ReadOnly));
        if (!ds) continue;
        const int w = ds->GetRasterXSize(), h = ds->GetRasterYSize();
        buffer.resize(static_cast<size_t>(w) * h);
        if (ds->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, w, h, buffer.data(), w, h, GDT_Byte, 0, 0) != CE_None)
            std::fprintf(stderr, "GDAL could not read %s\n", f.c_str());
        GDALClose(ds);
    }
    const double gdalReadPer = gdalRead.Seconds() / rasters;

    double importPer = 0.0, searchSeconds = 0.0;
    int found = 0, count = 0;
    {
        T_treeVQrast tree;
        MessageList messages;
        bench::Stopwatch ours;
        tree.ImportRasterFiles(files, messages);
        importPer = ours.Seconds() / rasters;

        std::vector<std::string> hits;
        MessageList searchMessages;
        bench::Stopwatch search;
        found = FindRastersAtPoint(*tree.imgfVQrast, (dir / "search").string(), 55.0, 15.0, {}, searchMessages, count,
                                   hits);
        searchSeconds = search.Seconds();
    }
    std::printf("import of %d rasters (1024 x 1024, 1 bit, GEO): %.3f ms per raster (GDAL open: %.3f ms, open and "
                "read: %.3f ms)\n",
                rasters, importPer * 1e3, gdalPer * 1e3, gdalReadPer * 1e3);
    std::printf("search at a point over %d rasters: %.3f s, %d readable, %d found\n", searchFiles, searchSeconds, count,
                found);
    return 0;
}
