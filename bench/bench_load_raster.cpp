// Times loading a large 1-bit TIFF and a large RGB TIFF into the raster record, beside GDAL reading
// the same file into memory. Each measurement runs in a child process so that peak memory is its own.
//
//   bench_load_raster [folder]       generate the files in folder (default: a temp folder) and compare
//   bench_load_raster ours FILE      one measurement of our loader
//   bench_load_raster gdal FILE      one measurement of GDAL
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <tiffio.h>

#include "bench_common.h"
#include "gflimg.h"
#include "imgf_vqrast.h"

namespace fs = std::filesystem;

namespace {

// A striped TIFF with a simple pattern, written row by row.
void WriteTiff(const fs::path& path, uint32_t w, uint32_t h, bool mono) {
    TIFF* t = TIFFOpen(path.c_str(), "w8");
    if (!t) throw std::runtime_error("cannot create " + path.string());
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64u);
    if (mono) {
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    } else {
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    }
    const tmsize_t n = TIFFScanlineSize(t);
    std::vector<uint8_t> row(static_cast<size_t>(n));
    for (uint32_t y = 0; y < h; ++y) {
        for (tmsize_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(((y / 97) % 7 == 0 && i % 13 < 2) ? 0xFF : (i + y) % 5 == 0 ? 0x0F : 0);
        if (TIFFWriteScanline(t, row.data(), y, 0) < 0) throw std::runtime_error("write failed");
    }
    TIFFClose(t);
}

int MeasureOurs(const std::string& file) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    auto form = std::make_unique<T_imgfVQrast>(nullptr);
    auto* raster = new GFLIMG;
    MessageList messages;
    const long base = bench::StatusKb("VmRSS");
    const bench::Stopwatch watch;
    const int code = form->LoadRasterRecord(file, &messages, *raster);
    const double s = watch.Seconds();
    const long peak = bench::StatusKb("VmHWM");
    const double bitmapMb = raster->Bitmaps.empty() || !raster->Bitmaps[0]
                                ? 0.0
                                : raster->Bitmaps[0]->DataSize() / 1048576.0;
    std::printf("ours  code %d  %.3f s  peak %.1f MB over start  bitmap %.1f MB\n", code, s, (peak - base) / 1024.0,
                bitmapMb);
    for (const auto& m : messages) std::printf("  %s\n", m.c_str());
    DeleteRasterRecord(raster);
    return code == 0 ? 0 : 1;
}

int MeasureGdal(const std::string& file) {
    GDALAllRegister();
    const long base = bench::StatusKb("VmRSS");
    const bench::Stopwatch watch;
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(file.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!ds) return 1;
    const int w = ds->GetRasterXSize(), h = ds->GetRasterYSize(), bands = ds->GetRasterCount();
    std::vector<uint8_t> buf(static_cast<size_t>(w) * h * bands);
    const CPLErr err = ds->RasterIO(GF_Read, 0, 0, w, h, buf.data(), w, h, GDT_Byte, bands, nullptr, bands,
                                    static_cast<GSpacing>(w) * bands, 1, nullptr);
    const double s = watch.Seconds();
    const long peak = bench::StatusKb("VmHWM");
    std::printf("gdal  %.3f s  peak %.1f MB over start  buffer %.1f MB\n", s, (peak - base) / 1024.0,
                buf.size() / 1048576.0);
    return err == CE_None ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "ours") return MeasureOurs(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "gdal") return MeasureGdal(argv[2]);

    fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pixora-bench";
    fs::create_directories(dir);
    const fs::path mono = dir / "mono_20000x20000.tif";
    const fs::path rgb = dir / "rgb_10000x8000.tif";
    if (!fs::exists(mono)) WriteTiff(mono, 20000, 20000, true);
    if (!fs::exists(rgb)) WriteTiff(rgb, 10000, 8000, false);

    int rc = 0;
    for (const fs::path& f : {mono, rgb}) {
        std::printf("%s\n", f.filename().c_str());
        rc |= bench::RunChild(argv[0], {"ours", f.c_str()});
        rc |= bench::RunChild(argv[0], {"gdal", f.c_str()});
    }
    return rc;
}
