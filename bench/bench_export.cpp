// Times the export's raster writer: a 20000 x 20000 1-bit raster as a Group 4 TIFF and a
// 10000 x 8000 RGB raster (held as texture tiles, as loaded) as an LZW TIFF, beside GDAL writing
// the same images (CreateCopy from an uncompressed copy, as gdal_translate does). Each
// measurement runs in a child process; peak memory is counted from just before the write.
//
//   bench_export [folder] [runs]     generate the inputs in folder and compare (default 5 runs)
//   bench_export ours mono|rgb DIR   one measurement of our writer
//   bench_export gdal mono|rgb DIR   one measurement of GDAL
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <cpl_string.h>
#include <gdal_priv.h>

#include "bench_common.h"
#include "gflimg.h"
#include "raster_levels.h"
#include "raster_writers.h"

namespace fs = std::filesystem;

namespace {

bool IsMono(const std::string& kind) { return kind == "mono"; }

// The bench image: scanned-sheet-like lines and blocks.
gfl::BitmapPtr MakeBitmap(bool mono) {
    const int w = mono ? 20000 : 10000, h = mono ? 20000 : 8000;
    gfl::BitmapPtr b(gfl::AllocBitmap(mono ? gfl::BitmapType::Binary : gfl::BitmapType::RGB, w, h));
    if (!b) return nullptr;
    b->Origin = gfl::kOriginBottomLeft;
    const size_t n = static_cast<size_t>(b->BytesPerLine);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = b->Row(y);
        for (size_t i = 0; i < n; ++i) {
            if (mono)
                row[i] = ((y / 97) % 7 == 0 && i % 13 < 2) ? 0x00 : (i + static_cast<size_t>(y)) % 41 == 0 ? 0xF0 : 0xFF;
            else
                row[i] = static_cast<uint8_t>((i / 3 + static_cast<size_t>(y) / 4) % 64 * 4 + (i % 3) * 8);
        }
    }
    return b;
}

fs::path Uncompressed(const fs::path& dir, const std::string& kind) { return dir / (kind + "_plain.tif"); }

int MeasureOurs(const std::string& kind, const fs::path& dir) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const bool mono = IsMono(kind);
    auto* raster = new GFLIMG;
    raster->Path = (dir / "src.tif").string();
    gfl::BitmapPtr bitmap = MakeBitmap(mono);
    if (!bitmap) return 1;
    const double bitmapMb = bitmap->DataSize() / 1048576.0;
    raster->FileInfo.Width = raster->PixelWidth = bitmap->Width;
    raster->FileInfo.Height = raster->PixelHeight = bitmap->Height;
    raster->FileInfo.BitsPerComponent = mono ? 1 : 8;
    raster->Bitmaps.resize(1);
    MessageList messages;
    if (mono) {
        raster->Bitmaps[0] = std::move(bitmap);
    } else {
        // A loaded colour raster lives in its texture tiles.
        GlCapabilities::SetMaxTextureSizeOverride(1024);
        if (CreateTextureMatrix(*raster, bitmap, &messages) != 0) return 1;
    }
    EKSP_ record(raster->Path, gfl::GetFormatIndexByName("tiff"));
    record.SaveOptions->Compression = mono ? gfl::TiffCompression::FaxG4 : gfl::TiffCompression::LZW;
    const fs::path out = dir / ("ours_" + kind + ".tif");

    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    const int code = WriteRasterFile(record, record.SaveOptions.get(), out.string(), &messages, *raster);
    const double s = watch.Seconds();
    const long peak = bench::StatusKb("VmHWM");
    std::printf("ours %s %.3f %.1f %.1f %lld\n", kind.c_str(), s, (peak - base) / 1024.0, bitmapMb,
                static_cast<long long>(fs::file_size(out)));
    for (const auto& m : messages) std::fprintf(stderr, "  %s\n", m.c_str());
    DeleteRasterRecord(raster);
    return code == 0 ? 0 : 1;
}

int MeasureGdal(const std::string& kind, const fs::path& dir) {
    GDALAllRegister();
    const bool mono = IsMono(kind);
    const fs::path out = dir / ("gdal_" + kind + ".tif");
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    std::unique_ptr<GDALDataset> src(
        GDALDataset::Open(Uncompressed(dir, kind).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!src) return 1;
    CPLStringList options;
    options.SetNameValue("COMPRESS", mono ? "CCITTFAX4" : "LZW");
    if (mono) options.SetNameValue("NBITS", "1");
    GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    GDALDataset* copy = gtiff->CreateCopy(out.c_str(), src.get(), FALSE, options.List(), nullptr, nullptr);
    if (!copy) return 1;
    GDALClose(copy);
    const double s = watch.Seconds();
    const long peak = bench::StatusKb("VmHWM");
    std::printf("gdal %s %.3f %.1f 0 %lld\n", kind.c_str(), s, (peak - base) / 1024.0,
                static_cast<long long>(fs::file_size(out)));
    return 0;
}

struct Sample {
    double seconds = 0, peakMb = 0, bitmapMb = 0;
    long long bytes = 0;
};

bool RunChild(const char* self, const char* who, const std::string& kind, const fs::path& dir, Sample& s) {
    std::string text;
    if (bench::RunChild(self, {who, kind.c_str(), dir.c_str()}, &text) != 0) return false;
    char w[8], k[8];
    return std::sscanf(text.c_str(), "%7s %7s %lf %lf %lf %lld", w, k, &s.seconds, &s.peakMb, &s.bitmapMb,
                       &s.bytes) == 6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "ours") return MeasureOurs(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "gdal") return MeasureGdal(argv[2], argv[3]);

    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pixora-bench-export";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(dir);
    for (const std::string kind : {"mono", "rgb"}) {
        if (fs::exists(Uncompressed(dir, kind))) continue;
        gfl::BitmapPtr b = MakeBitmap(IsMono(kind));
        gfl::GflSaveParams p;
        gfl::GetDefaultSaveParams(&p);
        p.FormatIndex = gfl::GetFormatIndexByName("tiff");
        p.Compression = gfl::TiffCompression::None;
        if (!b || gfl::SaveBitmap(Uncompressed(dir, kind).string(), b.get(), p) != gfl::kNoError) return 1;
    }

    int rc = 0;
    for (const std::string kind : {"mono", "rgb"}) {
        std::vector<double> ours, gdal, oursPeak, gdalPeak;
        Sample o, g;
        for (int i = 0; i < runs; ++i) {
            if (!RunChild(argv[0], "ours", kind, dir, o) || !RunChild(argv[0], "gdal", kind, dir, g)) {
                rc = 1;
                continue;
            }
            ours.push_back(o.seconds);
            gdal.push_back(g.seconds);
            oursPeak.push_back(o.peakMb);
            gdalPeak.push_back(g.peakMb);
        }
        const double mo = bench::UpperMedian(ours), mg = bench::UpperMedian(gdal);
        std::printf("%s: ours median %.3f s, GDAL median %.3f s, ratio %.2f; peak over start: ours %.1f MB "
                    "(bitmap %.1f MB), GDAL %.1f MB; file sizes ours %lld, GDAL %lld bytes\n",
                    kind.c_str(), mo, mg, mg > 0 ? mo / mg : 0.0, bench::UpperMedian(oursPeak), o.bitmapMb,
                    bench::UpperMedian(gdalPeak), o.bytes, g.bytes);
    }
    return rc;
}
