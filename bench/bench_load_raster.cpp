// Times loading 1-bit TIFFs (Group 4, a scanned map sheet) and RGB TIFFs (LZW, an orthophoto in
// strips of 64 rows, the same with predictor 2, and in 256 x 256 tiles with predictor 2) of
// 8000 x 8000 and 25000 x 25000 pixels (made by bench_rasters.h) into the raster record,
// beside GDAL reading the same file into memory and beside the libtiff floor (every strip decoded
// straight into its place in one image buffer). Every side starts from the file on disk, one
// thread each and then more (GDAL_NUM_THREADS; the floor's strips shared out the way ours are),
// each child given as many processors; GDAL's block cache is 64 MB (GDAL_CACHEMAX=64). GDAL holds
// a 1-bit image a byte a pixel. No side's image buffer is written before its decode. Ours runs
// twice, its pixels in small pages and in huge pages (gfl::SetHugePages), the library's choice
// first. Every measurement runs in a child process of its own (peak memory is its own), the sides
// interleaved round by round.
//
//   bench_load_raster [folder [runs [threads [kinds]]]]  generate the files in folder (default or "-": a
//                                          temporary folder, removed after) and compare, runs rounds
//                                          (default 5), on the thread counts given (default "1,N", N
//                                          the processors taskset allows, at most 8), for the kinds
//                                          given (default "sheet,ortho"; also "ortho-pred" and
//                                          "ortho-tiles")
//   bench_load_raster ours FILE THREADS [huge|small]  one measurement of our loader, the pixels in
//                                          huge pages or in small ones (default: the library's choice)
//   bench_load_raster gdal FILE THREADS    one measurement of GDAL
//   bench_load_raster floor FILE THREADS   one measurement of the libtiff floor
#include <QApplication>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gdal_priv.h>
#include <tiffio.h>

#include "bench_common.h"
#include "bench_rasters.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/core/raster_levels.h"

namespace fs = std::filesystem;

namespace {

// How an orthophoto's pixels are stored: strips of 64 rows, the same with horizontal differencing
// (predictor 2), or tiles of 256 x 256 with it.
enum class Layout { Strips, Predictor, Tiles };
constexpr uint32_t kTile = 256;

// The orthophoto in tiles: a band of tile rows at a time, written tile by tile.
void WriteTiles(TIFF* t, uint32_t w, uint32_t h) {
    const bench::OrthoRows ortho(w);
    const size_t row = static_cast<size_t>(w) * 3;
    std::vector<uint8_t> band(row * kTile), tile(static_cast<size_t>(kTile) * kTile * 3);
    for (uint32_t y0 = 0; y0 < h; y0 += kTile) {
        std::fill(band.begin(), band.end(), 0);
        for (uint32_t r = 0; r < kTile && y0 + r < h; ++r) ortho.Row(y0 + r, band.data() + r * row);
        for (uint32_t x0 = 0; x0 < w; x0 += kTile) {
            std::fill(tile.begin(), tile.end(), 0);
            const size_t n = static_cast<size_t>(std::min(kTile, w - x0)) * 3;
            for (uint32_t r = 0; r < kTile; ++r)
                std::copy_n(band.data() + r * row + static_cast<size_t>(x0) * 3, n, tile.data() + r * kTile * 3);
            if (TIFFWriteTile(t, tile.data(), x0, y0, 0, 0) < 0) throw std::runtime_error("write failed");
        }
    }
}

// A TIFF of the map sheet (mono, strips) or the orthophoto (in the layout given).
void WriteTiff(const fs::path& path, uint32_t w, uint32_t h, bool mono, Layout layout = Layout::Strips) {
    TIFF* t = TIFFOpen(path.c_str(), "w8");
    if (!t) throw std::runtime_error("cannot create " + path.string());
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (layout == Layout::Tiles) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, kTile);
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64u);
    }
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
        // (a tag of the codec: set after it)
        if (layout != Layout::Strips) TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    }
    if (layout == Layout::Tiles) {
        WriteTiles(t, w, h);
        TIFFClose(t);
        return;
    }
    const tmsize_t n = TIFFScanlineSize(t);
    std::vector<uint8_t> row(static_cast<size_t>(n));
    const bench::SheetRows sheet(mono ? w : 1);
    const bench::OrthoRows ortho(mono ? 1 : w);
    for (uint32_t y = 0; y < h; ++y) {
        if (mono)
            sheet.Row(y, row.data());  // 1 for ink, as min-is-white holds it
        else
            ortho.Row(y, row.data());
        if (TIFFWriteScanline(t, row.data(), y, 0) < 0) throw std::runtime_error("write failed");
    }
    TIFFClose(t);
}

int MeasureOurs(const std::string& file, int threads, const std::string& pages) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    GlCapabilities::SetMaxTextureSizeOverride(4096);  // 1024-pixel tiles, as on a usual card
    gfl::SetWorkerThreads(threads);
    if (!pages.empty()) gfl::SetHugePages(pages == "huge");
    auto form = std::make_unique<T_imgfVQrast>(nullptr);
    auto* raster = new GFLIMG;
    MessageList messages;
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    const int code = form->LoadRasterRecord(file, &messages, *raster);
    const double s = watch.Seconds(), cpu = watch.Cpu();
    const long peak = bench::StatusKb("VmHWM");
    for (const auto& m : messages) std::printf("  %s\n", m.c_str());
    DeleteRasterRecord(raster);
    bench::EmitCpu(s, (peak - base) / 1024.0, cpu);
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

// libtiff alone: each strip decoded straight into its place in one buffer of the decoded image
// (each tile into a buffer of its own, its rows then copied to their places), on `threads` threads,
// each with its own handle on the file, taking the next strip or tile in turn.
int MeasureFloor(const std::string& file, int threads) {
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    TIFF* t = TIFFOpen(file.c_str(), "rm");
    if (!t) return 1;
    const bool tiled = TIFFIsTiled(t);
    const tmsize_t strip = tiled ? TIFFTileSize(t) : TIFFStripSize(t);
    const uint32_t strips = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    uint32_t w = 0, h = 0, tw = 0, th = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(t, TIFFTAG_TILELENGTH, &th);
    const size_t line = static_cast<size_t>(TIFFScanlineSize(t)), total = line * h;
    const size_t pixel = tiled ? static_cast<size_t>(TIFFTileRowSize(t)) / tw : 0;
    std::unique_ptr<uint8_t[]> image(new uint8_t[total]);
    std::atomic<uint32_t> next{0};
    std::atomic<int> rc{0};
    auto work = [&](TIFF* own) {
        std::vector<uint8_t> tile(tiled ? static_cast<size_t>(strip) : 0);
        for (uint32_t s; (s = next.fetch_add(1)) < strips;) {
            if (tiled) {
                if (TIFFReadEncodedTile(own, s, tile.data(), strip) < 0) rc = 1;
                const uint32_t across = (w + tw - 1) / tw, x0 = s % across * tw, y0 = s / across * th;
                const size_t n = std::min(tw, w - x0) * pixel;
                for (uint32_t r = 0; r < th && y0 + r < h; ++r)
                    std::memcpy(image.get() + (y0 + r) * line + x0 * pixel, tile.data() + r * tw * pixel, n);
                continue;
            }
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
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "ours")
        return MeasureOurs(argv[2], std::atoi(argv[3]), argc == 5 ? argv[4] : "");
    if (argc == 4 && std::string(argv[1]) == "gdal") {
        setenv("GDAL_NUM_THREADS", argv[3], 1);
        return MeasureGdal(argv[2], std::atoi(argv[3]));
    }
    if (argc == 4 && std::string(argv[1]) == "floor") return MeasureFloor(argv[2], std::max(1, std::atoi(argv[3])));

    const bool temporary = argc < 2 || std::string(argv[1]) == "-";
    const fs::path dir = temporary ? fs::temp_directory_path() / ("pixora-bench-load-" + std::to_string(getpid()))
                                   : fs::path(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<int> threads;
    for (const char* p = argc > 3 ? argv[3] : ""; *p;) {
        char* end = nullptr;
        threads.push_back(std::max(1, static_cast<int>(std::strtol(p, &end, 10))));
        p = *end ? end + 1 : end;
    }
    if (threads.empty()) threads = {1, bench::Cores()};
    const std::string kinds = argc > 4 ? argv[4] : "sheet,ortho";
    fs::create_directories(dir);
    // Our loader twice: the library's choice of pixel pages first, then the other one.
    const bool huge = gfl::HugePages();
    const char* ourPages[2] = {huge ? "huge" : "small", huge ? "small" : "huge"};
    std::printf("GDAL_CACHEMAX=64; strips of 64 rows; a child on N threads gets N processors; our pixels in %s "
                "pages by default\n", ourPages[0]);
    constexpr size_t kSides = 4;  // ours, ours with the other pages, gdal, floor
    bench::Summary summary;
    const struct {
        const char* name;
        bool mono;
        Layout layout;
    } kindList[] = {{"sheet", true, Layout::Strips},
                    {"ortho", false, Layout::Strips},
                    {"ortho-pred", false, Layout::Predictor},
                    {"ortho-tiles", false, Layout::Tiles}};
    for (const auto& kind : kindList) {
        const bool mono = kind.mono;
        bool wanted = false;
        for (size_t at = 0; (at = kinds.find(kind.name, at)) != std::string::npos; at += 1) {
            const size_t end = at + std::strlen(kind.name);
            wanted = wanted || ((at == 0 || kinds[at - 1] == ',') && (end == kinds.size() || kinds[end] == ','));
        }
        if (!wanted) continue;
        std::vector<bench::Measured> at[2];
        const uint32_t sizes[2] = {8000, 25000};
        for (int k = 0; k < 2; ++k) {
            const uint32_t side = sizes[k];
            const fs::path f = dir / (std::string(kind.name) + "_" + std::to_string(side) + ".tif");
            if (!fs::exists(f)) WriteTiff(f, side, side, mono, kind.layout);
            const double decodedMb = static_cast<double>(side) * side * (mono ? 0.125 : 3.0) / 1048576.0;
            std::printf("%s: %.1f MB on disk, %.1f MB decoded\n", f.filename().c_str(),
                        static_cast<double>(fs::file_size(f)) / 1048576.0, decodedMb);
            std::vector<bench::Variant> v;
            for (int t : threads) {
                const std::string n = std::to_string(t);
                for (const char* pages : ourPages)
                    v.push_back({"ours " + std::string(pages) + " pages " + n + " thr", {"ours", f.string(), n, pages}, t});
                for (const char* who : {"gdal", "floor"})
                    v.push_back({std::string(who) + " " + n + " thr", {who, f.string(), n}, t});
            }
            at[k] = bench::RunInterleaved(argv[0], v, runs);
            std::vector<std::pair<size_t, size_t>> ratios;
            for (size_t i = 0; i < threads.size(); ++i) {
                const size_t o = kSides * i;
                ratios.insert(ratios.end(), {{o, o + 2}, {o + 1, o + 2}, {o, o + 3}, {o, o + 1}});
                const std::string t = std::to_string(threads[i]) + " thread(s)";
                summary.Ratio(f.filename().string() + " ours / gdal, " + t, at[k][o], at[k][o + 2],
                              mono ? "" : kind.layout == Layout::Strips ? "<= 0.9" : "<= 0.6");
                summary.Ratio(f.filename().string() + " ours, " + ourPages[1] + " pages / gdal, " + t, at[k][o + 1],
                              at[k][o + 2]);
                const double peak = bench::Median(at[k][o].peakMb);
                summary.Figure(f.filename().string() + " ours peak memory / decoded size, " + t, peak / decodedMb,
                               mono ? "" : "<= 1.05");
            }
            bench::Report(f.filename().c_str(), v, at[k], ratios);
            if (temporary && k == 1) fs::remove(f);  // the large one is not kept beside the next
        }
        for (size_t i = 0; i < threads.size(); ++i)
            for (size_t s : {size_t{0}, size_t{2}})
                summary.Ratio(std::string(kind.name) + " growth 25000^2 / 8000^2 (9.8x pixels), " +
                                  (s ? "gdal " : "ours ") + std::to_string(threads[i]) + " thread(s)",
                              at[1][kSides * i + s], at[0][kSides * i + s]);
    }
    if (temporary) fs::remove_all(dir);
    summary.Print();
    return 0;
}
