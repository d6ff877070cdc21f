// Times the calibration of a generated 20000 x 20000 1-bit raster (5% ink) and of a 6000 x 4000
// RGB raster, beside GDAL's warper (what "gdalwarp -order 1 -r near" runs) with the same points
// onto the same output grid. Every measurement runs in a child process of its own, so that its
// peak memory is its own; the sides run interleaved round by round, and the medians and the
// median of the per-round ratios are reported (GDAL_CACHEMAX=64, one thread each).
// Unlike work, stated so the ratio is read right: our 1-bit calibration moves only the ink of a
// packed bitmap, while GDAL's warper resamples every pixel of a byte-a-pixel image; the colour
// sheet is like work on both sides.
//
//   bench_calibration [runs]          compare (default 5 runs of each)
//   bench_calibration ours mono|rgb   one measurement of our calibration
//   bench_calibration gdal mono|rgb   one measurement of GDAL's warper
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <gdal_utils.h>

#include "bench_common.h"
#include "raster/core/calibration.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

struct Sheet {
    const char* Name;
    int W, H;
    bool Mono;
};
const Sheet kMono{"mono", 20000, 20000, true};
const Sheet kRgb{"rgb", 6000, 4000, false};

uint64_t Mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

// Ink of a scanned map sheet: a grid of 2-pixel lines every 100 pixels (4%) and scattered
// 2 x 2 dots (about 1%). Row 0 is the lower edge.
bool MonoInk(int col, int row) {
    if (col % 100 < 2 || row % 100 < 2) return true;
    return Mix((uint64_t(row / 2) << 32) | uint32_t(col / 2)) % 100 == 0;
}

void RgbPixel(int col, int row, uint8_t* px) {
    const uint64_t n = Mix((uint64_t(row) << 32) | uint32_t(col));
    px[0] = uint8_t(col * 255 / 6000);
    px[1] = uint8_t(row * 255 / 4000);
    px[2] = uint8_t(n & 0x3F) + uint8_t((col / 50 + row / 50) % 2 ? 128 : 0);
}

// The sheet's georeference and the adjustment points: turned by 1.5 degrees about its centre
// and shifted, as a scanned sheet is fitted to the map.
GEOREF_ SheetGeoref(const Sheet& s) {
    GEOREF_ g;
    g.X = 5500000.0;
    g.Y = 7400000.0;
    g.Width = s.W * 0.25;
    g.Height = s.H * 0.25;
    return g;
}

void Points(const Sheet& s, std::vector<PointXY>& primary, std::vector<PointXY>& secondary) {
    const GEOREF_ g = SheetGeoref(s);
    const double cx = g.X + g.Width / 2, cy = g.Y + g.Height / 2, a = 1.5 * kDeg;
    for (auto [u, v] : {std::pair(0.0, 0.0), std::pair(1.0, 0.0), std::pair(1.0, 1.0), std::pair(0.0, 1.0),
                        std::pair(0.5, 0.5), std::pair(0.2, 0.7)}) {
        const double x = g.X + u * g.Width, y = g.Y + v * g.Height;
        primary.push_back({x, y});
        secondary.push_back({cx + 13.7 + std::cos(a) * (x - cx) - std::sin(a) * (y - cy),
                             cy - 8.2 + std::sin(a) * (x - cx) + std::cos(a) * (y - cy)});
    }
}

TRF_ FitPoints(const Sheet& s) {
    std::vector<PointXY> p, q;
    Points(s, p, q);
    TransformationFit fit;
    MessageList messages;
    if (FitTransformation(kTrfAffine1, p.data(), &messages, nullptr, int(p.size()), q.data(), fit) != 0)
        throw std::runtime_error("fit failed");
    return fit.ToTrf();
}

void Report(const char* who, double s, long peakKb, double sourceMb, double targetMb) {
    std::printf("%s %.4f %.1f %.1f %.1f\n", who, s, peakKb / 1024.0, sourceMb, targetMb);
    bench::Emit(s, peakKb / 1024.0);
}

int MeasureOurs(const Sheet& s) {
    const long base = bench::StatusKb("VmRSS");
    GFLIMG raster;
    raster.Name = s.Name;
    raster.FileInfo.BitsPerComponent = s.Mono ? 1 : 8;
    raster.FileInfo.ComponentsPerPixel = s.Mono ? 1 : 3;
    raster.PixelWidth = s.W;
    raster.PixelHeight = s.H;
    raster.Georef = SheetGeoref(s);
    raster.Bitmaps.emplace_back(gfl::AllocBitmap(s.Mono ? gfl::BitmapType::Binary : gfl::BitmapType::RGB, s.W, s.H, 4));
    gfl::GflBitmap& b = *raster.Bitmaps[0];
    b.Origin = gfl::kOriginBottomLeft;
    for (int r = 0; r < s.H; ++r) {
        uint8_t* row = b.Row(r);
        for (int c = 0; c < s.W; ++c)
            if (s.Mono) {
                if (MonoInk(c, r)) row[c >> 3] &= uint8_t(~(0x80u >> (c & 7)));
            } else {
                RgbPixel(c, r, row + size_t(c) * 3);
            }
    }
    const double size = b.DataSize() / 1048576.0;
    const TRF_ trf = FitPoints(s);
    MessageList messages;
    const bench::Stopwatch watch;
    const int code = CalibrateRaster(&raster, &messages, &trf, 1, 1, CalibrationOptions{});
    const double secs = watch.Seconds();
    Report("ours", secs, bench::StatusKb("VmHWM") - base, size, size);
    for (const auto& m : messages) std::fprintf(stderr, "  %s\n", m.c_str());
    return code == 0 ? 0 : 1;
}

// GDAL gets the same pixels (1-bit as one byte a pixel, its in-memory form) and warps them into a
// destination with our output grid: the range our calibration computes, from the same points.
int MeasureGdal(const Sheet& s) {
    GDALAllRegister();
    const long base = bench::StatusKb("VmRSS");
    const int bands = s.Mono ? 1 : 3;
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    std::unique_ptr<GDALDataset> src(mem->Create("", s.W, s.H, bands, GDT_Byte, nullptr));
    std::vector<uint8_t> line(size_t(s.W) * bands);
    for (int l = 0; l < s.H; ++l) {
        const int r = s.H - 1 - l;
        for (int c = 0; c < s.W; ++c)
            if (s.Mono)
                line[c] = MonoInk(c, r) ? 0 : 1;
            else
                RgbPixel(c, r, line.data() + size_t(c) * 3);
        if (src->RasterIO(GF_Write, 0, l, s.W, 1, line.data(), s.W, 1, GDT_Byte, bands, nullptr, bands,
                          GSpacing(s.W) * bands, 1, nullptr) != CE_None)
            return 1;
    }
    const GEOREF_ g = SheetGeoref(s);
    std::vector<PointXY> p, q;
    Points(s, p, q);
    std::vector<GDAL_GCP> gcps(p.size());
    GDALInitGCPs(int(p.size()), gcps.data());
    for (size_t i = 0; i < p.size(); ++i) {
        gcps[i].dfGCPPixel = (p[i][0] - g.X) / g.Width * s.W;
        gcps[i].dfGCPLine = s.H - (p[i][1] - g.Y) / g.Height * s.H;
        gcps[i].dfGCPX = q[i][0];
        gcps[i].dfGCPY = q[i][1];
    }
    src->SetGCPs(int(p.size()), gcps.data(), "");
    GDALDeinitGCPs(int(p.size()), gcps.data());

    // Our output range (computed without pixels) as a north-up or turned geotransform.
    GFLIMG shape;
    shape.FileInfo.BitsPerComponent = s.Mono ? 1 : 8;
    shape.PixelWidth = s.W;
    shape.PixelHeight = s.H;
    shape.Georef = g;
    Point2 corners[4];
    GeorefToCornerPoints(g, corners, nullptr);
    GEOREF_ out;
    MessageList messages;
    if (RangeFromCorners(nullptr, shape, FitPoints(s), &messages, corners, out, CalibrationOptions{}) != 0) return 1;
    const double t = out.AngleW * kDeg, pw = out.Width / s.W, ph = out.Height / s.H;
    double gt[6] = {0, pw * std::cos(t), ph * std::sin(t), 0, pw * std::sin(t), -ph * std::cos(t)};
    gt[0] = out.X - s.H * ph * std::sin(t);
    gt[3] = out.Y + s.H * ph * std::cos(t);
    std::unique_ptr<GDALDataset> dst(mem->Create("", s.W, s.H, bands, GDT_Byte, nullptr));
    dst->SetGeoTransform(gt);
    const double size = double(s.W) * s.H * bands / 1048576.0;

    char* argv[] = {const_cast<char*>("-order"), const_cast<char*>("1"), const_cast<char*>("-r"),
                    const_cast<char*>("near"), nullptr};
    GDALWarpAppOptions* options = GDALWarpAppOptionsNew(argv, nullptr);
    GDALDatasetH source = GDALDataset::ToHandle(src.get());
    int usageError = 0;
    const bench::Stopwatch watch;
    GDALDatasetH result = GDALWarp(nullptr, GDALDataset::ToHandle(dst.get()), 1, &source, options, &usageError);
    const double secs = watch.Seconds();
    GDALWarpAppOptionsFree(options);
    Report("gdal", secs, bench::StatusKb("VmHWM") - base, size, size);
    return result ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3) {
        const Sheet& s = std::string(argv[2]) == "mono" ? kMono : kRgb;
        if (std::string(argv[1]) == "ours") return MeasureOurs(s);
        if (std::string(argv[1]) == "gdal") return MeasureGdal(s);
        return 2;
    }
    setenv("GDAL_CACHEMAX", "64", 1);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    for (const Sheet* s : {&kMono, &kRgb}) {
        const std::vector<bench::Variant> v{{"ours", {"ours", s->Name}}, {"gdal warp", {"gdal", s->Name}}};
        const auto m = bench::RunInterleaved(argv[0], v, runs);
        const std::string title = std::string(s->Name) + " " + std::to_string(s->W) + " x " + std::to_string(s->H) +
                                  (s->Mono ? " (ours: ink of a packed bitmap; GDAL: every byte a pixel)" : "");
        bench::Report(title.c_str(), v, m, {{0, 1}});
    }
    return 0;
}
