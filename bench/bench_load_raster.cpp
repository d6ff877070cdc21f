// Times loading a large 1-bit TIFF (Group 4) and a large RGB TIFF (LZW) into the raster record,
// beside GDAL reading the same file into memory and beside the libtiff floor (every strip decoded
// straight into its place in one image buffer). Every side starts from the file on disk, one
// thread each and then the machine's cores (GDAL_NUM_THREADS; the floor's strips shared out the
// way ours are); GDAL's block cache is 64 MB (GDAL_CACHEMAX=64). GDAL holds a 1-bit image a byte
// a pixel. No side's image buffer is written before its decode. Every measurement runs in a child
// process of its own (peak memory is its own), the sides interleaved round by round.
//
//   bench_load_raster [folder [runs]]      generate the files in folder (default: a temp folder)
//                                          and compare, runs rounds (default 5)
//   bench_load_raster ours FILE THREADS    one measurement of our loader
//   bench_load_raster gdal FILE THREADS    one measurement of GDAL
//   bench_load_raster floor FILE THREADS   one measurement of the libtiff floor
#include <QApplication>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gdal_priv.h>
#include <tiffio.h>

#include "bench_common.h"
#include "gflimg.h"
#include "imgf_vqrast.h"
#include "raster_levels.h"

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

int MeasureOurs(const std::string& file, int threads) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    GlCapabilities::SetMaxTextureSizeOverride(4096);  // 1024-pixel tiles, as on a usual card
    gfl::SetWorkerThreads(threads);
    auto form = std::make_unique<T_imgfVQrast>(nullptr);
    auto* raster = new GFLIMG;
    MessageList messages;
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    const int code = form->LoadRasterRecord(file, &messages, *raster);
    const double s = watch.Seconds();
    const long peak = bench::StatusKb("VmHWM");
    for (const auto& m : messages) std::printf("  %s\n", m.c_str());
    DeleteRasterRecord(raster);
    bench::Emit(s, (peak - base) / 1024.0);
    return code == 0 ? 0 : 1;
}

int MeasureGdal(const std::string& file, int threads) {
    GDALAllRegister();
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(file.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!ds) return 1;
    const int w = ds->GetRasterXSize(), h = ds->GetRasterYSize(), bands = ds->GetRasterCount();
    // Left unset, as the other sides leave theirs: the decode is the first to write it.
    std::unique_ptr<uint8_t[]> buf(new uint8_t[static_cast<size_t>(w) * h * bands]);
    const CPLErr err = ds->RasterIO(GF_Read, 0, 0, w, h, buf.get(), w, h, GDT_Byte, bands, nullptr, bands,
                                    static_cast<GSpacing>(w) * bands, 1, nullptr);
    ds.reset();
    bench::EmitSince(watch, base);
    (void)threads;
    return err == CE_None ? 0 : 1;
}

// libtiff alone: each strip decoded straight into its place in one buffer of the decoded image,
// on `threads` threads, each with its own handle on the file, taking the next strip in turn.
int MeasureFloor(const std::string& file, int threads) {
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    TIFF* t = TIFFOpen(file.c_str(), "rm");
    if (!t) return 1;
    const tmsize_t strip = TIFFStripSize(t);
    const uint32_t strips = TIFFNumberOfStrips(t);
    uint32_t h = 0;
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    const size_t total = static_cast<size_t>(TIFFScanlineSize(t)) * h;
    std::unique_ptr<uint8_t[]> image(new uint8_t[total]);
    std::atomic<uint32_t> next{0};
    std::atomic<int> rc{0};
    auto work = [&](TIFF* own) {
        for (uint32_t s; (s = next.fetch_add(1)) < strips;) {
            const size_t at = static_cast<size_t>(s) * static_cast<size_t>(strip);
            const auto bytes = static_cast<tmsize_t>(std::min<size_t>(static_cast<size_t>(strip), total - at));
            if (TIFFReadEncodedStrip(own, s, image.get() + at, bytes) < 0) rc = 1;
        }
    };
    std::vector<std::thread> pool;
    for (int k = 1; k < threads; ++k)
        pool.emplace_back([&] {
            TIFF* own = TIFFOpen(file.c_str(), "rm");
            if (!own) {
                rc = 1;
                return;
            }
            work(own);
            TIFFClose(own);
        });
    work(t);
    for (auto& p : pool) p.join();
    TIFFClose(t);
    bench::EmitSince(watch, base);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("GDAL_CACHEMAX", "64", 1);
    if (argc == 4 && std::string(argv[1]) == "ours") return MeasureOurs(argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "gdal") {
        setenv("GDAL_NUM_THREADS", argv[3], 1);
        return MeasureGdal(argv[2], std::atoi(argv[3]));
    }
    if (argc == 4 && std::string(argv[1]) == "floor") return MeasureFloor(argv[2], std::max(1, std::atoi(argv[3])));

    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pixora-bench";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(dir);
    const fs::path mono = dir / "mono_20000x20000.tif";
    const fs::path rgb = dir / "rgb_10000x8000.tif";
    if (!fs::exists(mono)) WriteTiff(mono, 20000, 20000, true);
    if (!fs::exists(rgb)) WriteTiff(rgb, 10000, 8000, false);

    const std::string cores = std::to_string(bench::Cores());
    std::printf("GDAL_CACHEMAX=64; strips of 64 rows; threaded sides use %s threads\n", cores.c_str());
    std::printf("decoded: mono 20000 x 20000 = %.1f MB packed (GDAL: %.1f MB, a byte a pixel), "
                "rgb 10000 x 8000 = %.1f MB\n",
                20000.0 * 2500 / 1048576.0, 20000.0 * 20000 / 1048576.0, 10000.0 * 8000 * 3 / 1048576.0);
    for (const fs::path& f : {mono, rgb}) {
        const std::vector<bench::Variant> v{
            {"ours 1 thread", {"ours", f.string(), "1"}},
            {"gdal 1 thread", {"gdal", f.string(), "1"}},
            {"libtiff floor 1 thread", {"floor", f.string(), "1"}},
            {"ours " + cores + " threads", {"ours", f.string(), cores}},
            {"gdal " + cores + " threads", {"gdal", f.string(), cores}},
            {"libtiff floor " + cores + " threads", {"floor", f.string(), cores}},
        };
        const auto m = bench::RunInterleaved(argv[0], v, runs);
        bench::Report(f.filename().c_str(), v, m, {{0, 1}, {0, 2}, {3, 4}, {3, 5}});
    }
    return 0;
}
