// First display of a large RGB LZW orthophoto written by GDAL's GTiff driver (EPSG 2178, 0.1 m, the
// driver's own strips; and again tiled: with internal overviews, without overviews, and with the
// overviews in a file of their own, `FILE.tif.ovr` as `gdaladdo -ro` writes it), the whole raster
// fitted into a 1920 x 1200 view: ours reads the file into
// its record and level-0 tiles (the program's load) and draws the view under offscreen Mesa; the peer
// is GDAL reading that window into the view's pixels (RasterIO to the output size, what
// `gdal_translate -outsize` does). Peak memory is each child's over its start, beside the decoded
// size. Every measurement runs in a child of its own, one thread each, the sides interleaved.
//
//   bench_display_large [folder [runs [sides [kinds]]]]   default: a temporary folder, 3 rounds,
//                                                 "16000,32000", "strips,overviews,tiles,ovr"
//   bench_display_large ours|load|redraw|steps|full|gdal FILE  one measurement ("load": ours without
//                                                 the draw; "redraw": a second draw in a fresh context
//                                                 alone; "steps": the slowest view step after it;
//                                                 "full": until the full pixels are in, and the peak)
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include "bench_common.h"
#include "bench_rasters.h"
#include "bench_view.h"
#include "raster/core/deferred_pixels.h"
#include "raster/core/gflimg.h"
#include "raster/display/vaduravo.h"
#include "raster/forms/imgf_vqrast.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 1920, kH = 1200;
constexpr double kPixel = 0.1;  // metres
constexpr double kX0 = 7400000.0, kY0 = 5500000.0;

// How the orthophoto is stored.
enum class Kind { Strips, Overviews, Tiles, Ovr };

struct KindName {
    Kind kind;
    const char* key;    // on the command line
    const char* title;  // in the report
    const char* file;   // ortho_SIDE<file>.tif
};
constexpr KindName kKinds[] = {{Kind::Strips, "strips", "strips", ""},
                               {Kind::Overviews, "overviews", "tiles + overviews", "_tiled"},
                               {Kind::Tiles, "tiles", "tiles, no overviews", "_tiles"},
                               {Kind::Ovr, "ovr", "tiles + .ovr", "_ovr"}};

// The orthophoto through GDAL's GTiff driver, LZW, its strips as the driver makes them; tiled:
// 256-pixel tiles, with overviews 2 to 64 (averaged, what `gdaladdo` adds) inside the file, none,
// or in FILE.tif.ovr (the file opened read-only, what `gdaladdo -ro` does: the driver's defaults).
void WriteOrtho(const fs::path& path, int side, Kind kind) {
    const bool tiled = kind != Kind::Strips;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    char** options = CSLSetNameValue(nullptr, "COMPRESS", "LZW");
    options = CSLSetNameValue(options, "BIGTIFF", "IF_SAFER");
    if (tiled) options = CSLSetNameValue(options, "TILED", "YES");
    std::unique_ptr<GDALDataset> ds(driver->Create(path.c_str(), side, side, 3, GDT_Byte, options));
    CSLDestroy(options);
    if (!ds) throw std::runtime_error("cannot create " + path.string());
    OGRSpatialReference srs;
    srs.importFromEPSG(2178);
    ds->SetSpatialRef(&srs);
    double transform[6] = {kX0, kPixel, 0, kY0 + side * kPixel, 0, -kPixel};
    ds->SetGeoTransform(transform);
    const bench::OrthoRows ortho(static_cast<uint32_t>(side));
    constexpr int kBand = 64;
    std::vector<uint8_t> band(static_cast<size_t>(side) * 3 * kBand);
    for (int y0 = 0; y0 < side; y0 += kBand) {
        const int rows = std::min(kBand, side - y0);
        for (int r = 0; r < rows; ++r)
            ortho.Row(static_cast<uint32_t>(y0 + r), band.data() + static_cast<size_t>(r) * side * 3);
        if (ds->RasterIO(GF_Write, 0, y0, side, rows, band.data(), side, rows, GDT_Byte, 3, nullptr, 3,
                         static_cast<GSpacing>(side) * 3, 1, nullptr) != CE_None)
            throw std::runtime_error("write failed");
    }
    if (kind == Kind::Ovr) {
        ds.reset(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
        if (!ds) throw std::runtime_error("cannot reopen " + path.string());
    }
    if (kind == Kind::Overviews || kind == Kind::Ovr) {
        int levels[] = {2, 4, 8, 16, 32, 64};
        if (ds->BuildOverviews("AVERAGE", 6, levels, 0, nullptr, nullptr, nullptr) != CE_None)
            throw std::runtime_error("overviews failed");
    }
}

// draw: the first display after the load; redraw: besides, the clock on a draw in a fresh context
// alone (a view made anew, as a new drawing makes it: every texture uploaded again); steps: the
// slowest of the view steps after the first display (zooming in about the middle to 1:1 and
// further, panning there, zooming out to the whole again); full: until the full pixels are in.
int MeasureOurs(const std::string& file, bool draw, bool redraw = false, bool steps = false, bool full = false) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::vector<uint8_t> buffer(static_cast<size_t>(kW) * kH * 4);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
    if (!context || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kW, kH)) return 1;
    gfl::SetWorkerThreads(1);
    auto form = std::make_unique<T_imgfVQrast>(nullptr);
    auto* raster = new GFLIMG;
    TVADuravo engine;
    bench::View view(kW, kH, kX0, kY0);
    MessageList messages;
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    int code = form->LoadRasterRecord(file, &messages, *raster);
    const double loaded = watch.Seconds();
    if (code == 0 && draw) {
        view.Fit(raster->Georef);
        glClear(GL_COLOR_BUFFER_BIT);
        engine.DrawRows(view, {{raster, false}}, {}, messages);
        glFinish();
        if (engine.LastStats.TilesDrawn == 0) code = 1;
    }
    if (code == 0 && full) code = CompleteRasterPixels(*raster, &messages);
    double s = watch.Seconds(), cpu = watch.Cpu();
    const long peak = bench::StatusKb("VmHWM");
    std::printf("  load %.3f s, draw %.3f s, %d tiles, %zu bytes uploaded\n", loaded, s - loaded,
                engine.LastStats.TilesDrawn, engine.LastStats.BytesUploaded);
    // Redraws and steps are timed twice: while the full pixels are being read (the preview shown),
    // then once they are in; the slower counts.
    const int passes = redraw || steps ? 2 : 1;
    if (redraw || steps) s = cpu = 0;
    for (int pass = 0; code == 0 && redraw && pass < passes; ++pass) {
        if (pass == 1 && CompleteRasterPixels(*raster, &messages) != 0) code = 1;
        std::vector<uint8_t> other(buffer.size());
        OSMesaContext fresh = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
        if (!fresh || !OSMesaMakeCurrent(fresh, other.data(), GL_UNSIGNED_BYTE, kW, kH)) return 1;
        const bench::Stopwatch again;
        view.Fit(raster->Georef);
        glClear(GL_COLOR_BUFFER_BIT);
        engine.DrawRows(view, {{raster, false}}, {}, messages);
        glFinish();
        s = std::max(s, again.Seconds());
        cpu = std::max(cpu, again.Cpu());
        std::printf("  redraw (%s) %.3f s, %zu bytes uploaded\n", pass ? "full pixels" : "preview", again.Seconds(),
                    engine.LastStats.BytesUploaded);
        OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kW, kH);
        OSMesaDestroyContext(fresh);
    }
    for (int pass = 0; code == 0 && steps && pass < passes; ++pass) {
        if (pass == 1 && CompleteRasterPixels(*raster, &messages) != 0) code = 1;
        const GEOREF_& g = raster->Georef;
        const double fit = std::max(g.Width / kW, g.Height / kH);
        const double cx = g.X + g.Width / 2, cy = g.Y + g.Height / 2;
        std::vector<double> scales;
        for (double k = fit / 2; k > kPixel / 4; k /= 2) scales.push_back(k);
        for (size_t i = scales.size(); i-- > 0;) scales.push_back(scales[i]);
        scales.push_back(fit);
        double slowest = 0, slowestCpu = 0;
        std::printf("  steps (%s)\n", pass ? "full pixels" : "preview");
        auto step = [&](double x0, double y0, double perPixel) {
            const bench::Stopwatch one;
            view.Show(x0, y0, perPixel);
            glClear(GL_COLOR_BUFFER_BIT);
            engine.DrawRows(view, {{raster, false}}, {}, messages);
            glFinish();
            std::printf("  step %.4f m a pixel: %.3f s, %zu bytes uploaded\n", perPixel, one.Seconds(),
                        engine.LastStats.BytesUploaded);
            slowest = std::max(slowest, one.Seconds());
            slowestCpu = std::max(slowestCpu, one.Cpu());
        };
        for (size_t i = 0; i < scales.size(); ++i) {
            step(cx - kW / 2.0 * scales[i], cy - kH / 2.0 * scales[i], scales[i]);
            if (i + 1 == scales.size() / 2)  // at the finest: pans of a fifth of the window
                for (int k = 1; k <= 5; ++k)
                    step(cx - kW / 2.0 * scales[i] + k * kW / 5.0 * scales[i], cy - kH / 2.0 * scales[i], scales[i]);
        }
        s = std::max(s, slowest);
        cpu = std::max(cpu, slowestCpu);
    }
    for (const auto& m : messages) std::printf("  %s\n", m.c_str());
    DeleteRasterRecord(raster);
    OSMesaDestroyContext(context);
    bench::EmitCpu(s, (peak - base) / 1024.0, cpu);
    return code == 0 ? 0 : 1;
}

int MeasureGdal(const std::string& file) {
    GDALAllRegister();
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(file.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!ds) return 1;
    const int w = ds->GetRasterXSize(), h = ds->GetRasterYSize();
    const double perPixel = std::max(static_cast<double>(w) / kW, static_cast<double>(h) / kH);
    const int ow = std::max(1, static_cast<int>(w / perPixel)), oh = std::max(1, static_cast<int>(h / perPixel));
    std::vector<uint8_t> view(static_cast<size_t>(ow) * oh * 3);
    const CPLErr err = ds->RasterIO(GF_Read, 0, 0, w, h, view.data(), ow, oh, GDT_Byte, 3, nullptr, 3,
                                    static_cast<GSpacing>(ow) * 3, 1, nullptr);
    ds.reset();
    bench::EmitSince(watch, base);
    return err == CE_None ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "ours") return MeasureOurs(argv[2], true);
    if (argc == 3 && std::string(argv[1]) == "load") return MeasureOurs(argv[2], false);
    if (argc == 3 && std::string(argv[1]) == "redraw") return MeasureOurs(argv[2], true, true);
    if (argc == 3 && std::string(argv[1]) == "steps") return MeasureOurs(argv[2], true, false, true);
    if (argc == 3 && std::string(argv[1]) == "full") return MeasureOurs(argv[2], true, false, false, true);
    if (argc == 3 && std::string(argv[1]) == "gdal") {
        setenv("GDAL_NUM_THREADS", "1", 1);
        return MeasureGdal(argv[2]);
    }
    GDALAllRegister();
    const bool temporary = argc < 2 || std::string(argv[1]) == "-";
    const fs::path dir = temporary ? fs::temp_directory_path() / ("bench_display_large_" + std::to_string(getpid()))
                                   : fs::path(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<int> sides;
    for (const char* p = argc > 3 ? argv[3] : "16000,32000"; *p;) {
        sides.push_back(std::atoi(p));
        while (*p && *p != ',') ++p;
        if (*p) ++p;
    }
    const std::string keys = std::string(",") + (argc > 4 ? argv[4] : "strips,overviews,tiles,ovr") + ",";
    fs::create_directories(dir);
    bench::Summary summary;
    for (const int side : sides)
        for (const KindName& k : kKinds) {
            if (keys.find(std::string(",") + k.key + ",") == std::string::npos) continue;
            const std::string kind = k.title;
            const fs::path file = dir / ("ortho_" + std::to_string(side) + k.file + ".tif");
            if (!fs::exists(file)) WriteOrtho(file, side, k.kind);
            const std::vector<bench::Variant> v = {
                {"ours: load + first display", {"ours", file.string()}},
                {"ours: load alone", {"load", file.string()}},
                {"ours: a view made anew", {"redraw", file.string()}},
                {"ours: slowest view step", {"steps", file.string()}},
                {"GDAL: window to the view's pixels", {"gdal", file.string()}},
                {"ours: first display, then the full pixels in", {"full", file.string()}}};
            const auto m = bench::RunInterleaved(argv[0], v, runs);
            const std::string title =
                "RGB LZW " + std::to_string(side) + "^2 (" + kind + "), fitted into 1920 x 1200";
            bench::Report(title.c_str(), v, m, {{0, 4}, {1, 4}});
            const double decodedMb = static_cast<double>(side) * side * 3 / (1024.0 * 1024.0);
            const std::string of = std::to_string(side) + "^2 " + kind;
            summary.Ratio("first display " + of + " / GDAL's window read", m[0], m[4], "<= 2");
            summary.Figure("peak memory at first display " + of + " / decoded size (" +
                               std::to_string(static_cast<int>(decodedMb)) + " MB)",
                           bench::Median(m[0].peakMb) / decodedMb, "far below 1");
            summary.Figure("peak memory " + of + " / decoded size", bench::Median(m[5].peakMb) / decodedMb,
                           "<= 1.05");
            summary.Add("full pixels in " + of + " (load, draw, the full read), seconds", bench::Median(m[5].seconds),
                        bench::Median(m[5].cpuSeconds), "");
            summary.Add("a view made anew " + of + ", seconds", bench::Median(m[2].seconds),
                        bench::Median(m[2].cpuSeconds), "a frame");
            summary.Add("slowest view step " + of + ", seconds", bench::Median(m[3].seconds),
                        bench::Median(m[3].cpuSeconds), "< 0.3");
        }
    summary.Print();
    if (temporary) fs::remove_all(dir);
    return 0;
}
