// Times the export's raster writer: a 1-bit scanned map sheet as a Group 4 TIFF and an RGB
// orthophoto (held as texture tiles, as loaded) as an LZW TIFF, each 8000 x 8000 and 25000 x 25000
// (made by bench_rasters.h), beside GDAL writing the same pixels from memory (CreateCopy from a MEM
// dataset over a buffer; GDAL holds the 1-bit image a byte a pixel) and beside the libtiff floor
// (the strips written with libtiff from one contiguous buffer; ours encodes colour LZW with an
// encoder of its own, so it can go under this floor). Every side has its pixels in memory before
// the clock starts, writes the same compression and strip height, one thread and then the
// processors taskset allows (NUM_THREADS), each child given as many processors; GDAL_CACHEMAX=64.
// Each measurement runs in a child process, the sides interleaved round by round; a child writes
// three times (its output removed before each, outside the clock) and gives the median, in seconds
// and in processor seconds, and the most extra memory over what it held just before a write.
//
//   bench_export [folder] [runs]                   compare (default or "-": a temporary folder; 5 rounds)
//   bench_export ours|gdal mono|rgb SIDE DIR N     one measurement of our writer or GDAL on N threads
//   bench_export floor mono|rgb SIDE DIR           one measurement of the libtiff floor
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <cstring>

#include <tiffio.h>

#include <cpl_string.h>
#include <gdal_priv.h>

#include "bench_common.h"
#include "bench_rasters.h"
#include "raster/core/gflimg.h"
#include "raster/core/raster_levels.h"
#include "raster/export/raster_writers.h"

namespace fs = std::filesystem;

namespace {

bool IsMono(const std::string& kind) { return kind == "mono"; }

int g_side = 8000;  // the image's width and height

// The bench image (1 bit: 1 for white, as the bitmap holds it).
gfl::BitmapPtr MakeBitmap(bool mono) {
    const int w = g_side, h = g_side;
    gfl::BitmapPtr b(gfl::AllocBitmap(mono ? gfl::BitmapType::Binary : gfl::BitmapType::RGB, w, h));
    if (!b) return nullptr;
    b->Origin = gfl::kOriginBottomLeft;
    const size_t n = static_cast<size_t>(b->BytesPerLine);
    const bench::SheetRows sheet(mono ? static_cast<uint32_t>(w) : 1);
    const bench::OrthoRows ortho(mono ? 1 : static_cast<uint32_t>(w));
    for (int y = 0; y < h; ++y) {
        uint8_t* row = b->Row(y);
        if (mono) {
            std::memset(row, 0, n);
            sheet.Row(static_cast<uint32_t>(y), row);
            for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(~row[i]);
        } else {
            ortho.Row(static_cast<uint32_t>(y), row);
        }
    }
    return b;
}

// Rows a strip the writer gives an image of this row size (as the image library does).
uint32_t RowsPerStrip(size_t rowBytes, int height) {
    return static_cast<uint32_t>(std::clamp<size_t>((size_t{256} << 10) / rowBytes, 1, static_cast<size_t>(height)));
}

constexpr int kWrites = 3;

// Runs `write` (true when it wrote) kWrites times, `out` removed before each, and emits the median
// seconds and processor seconds and the most memory a write added.
template <class F>
int MeasureWrites(const fs::path& out, F&& write) {
    std::vector<double> wall, cpu;
    double peakMb = 0;
    for (int i = 0; i < kWrites; ++i) {
        std::error_code ec;
        fs::remove(out, ec);
        const long base = bench::StatusKb("VmRSS");
        bench::ResetPeak();
        const double cpu0 = bench::CpuSeconds();
        const bench::Stopwatch watch;
        if (!write()) return 1;
        wall.push_back(watch.Seconds());
        cpu.push_back(bench::CpuSeconds() - cpu0);
        peakMb = std::max(peakMb, (bench::StatusKb("VmHWM") - base) / 1024.0);
    }
    bench::EmitCpu(bench::Median(wall), peakMb, bench::Median(cpu));
    return 0;
}

size_t RowBytesOf(const gfl::GflBitmap& b) {
    return b.Type == gfl::BitmapType::Binary ? (static_cast<size_t>(b.Width) + 7) / 8
                                             : static_cast<size_t>(b.Width) * b.BytesPerPixel;
}

int MeasureOurs(const std::string& kind, const fs::path& dir, int threads) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    gfl::SetWorkerThreads(threads);
    const bool mono = IsMono(kind);
    auto* raster = new GFLIMG;
    raster->Path = (dir / "src.tif").string();
    gfl::BitmapPtr bitmap = MakeBitmap(mono);
    if (!bitmap) return 1;
    raster->FileInfo.Width = raster->PixelWidth = bitmap->Width;
    raster->FileInfo.Height = raster->PixelHeight = bitmap->Height;
    raster->FileInfo.BitsPerComponent = mono ? 1 : 8;
    raster->Bitmaps.resize(1);
    MessageList messages;
    if (mono) {
        raster->Bitmaps[0] = std::move(bitmap);
    } else {
        // A loaded colour raster lives in its texture tiles.
        GlCapabilities::SetMaxTextureSizeOverride(4096);
        if (CreateTextureMatrix(*raster, bitmap, &messages) != 0) return 1;
    }
    EKSP_ record(raster->Path, gfl::GetFormatIndexByName("tiff"));
    record.SaveOptions->Compression = mono ? gfl::TiffCompression::FaxG4 : gfl::TiffCompression::LZW;
    const fs::path out = dir / ("ours_" + kind + ".tif");

    const int rc = MeasureWrites(out, [&] {
        return WriteRasterFile(record, record.SaveOptions.get(), out.string(), &messages, *raster) == 0;
    });
    for (const auto& m : messages) std::fprintf(stderr, "  %s\n", m.c_str());
    DeleteRasterRecord(raster);
    return rc;
}

int MeasureGdal(const std::string& kind, const fs::path& dir, int threads) {
    GDALAllRegister();
    const bool mono = IsMono(kind);
    gfl::BitmapPtr b = MakeBitmap(mono);
    if (!b) return 1;
    // The same pixels top row first, a byte a sample (a byte a pixel for 1 bit: 0 ink, 1 background).
    const int w = b->Width, h = b->Height, bands = mono ? 1 : 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * bands);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = b->Row(h - 1 - y);
        uint8_t* d = pixels.data() + static_cast<size_t>(y) * w * bands;
        if (mono)
            for (int x = 0; x < w; ++x) d[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        else
            std::memcpy(d, row, static_cast<size_t>(w) * 3);
    }
    const uint32_t rps = RowsPerStrip(RowBytesOf(*b), h);
    b.reset();
    const std::string mem = "MEM:::DATAPOINTER=" + std::to_string(reinterpret_cast<uintptr_t>(pixels.data())) +
                            ",PIXELS=" + std::to_string(w) + ",LINES=" + std::to_string(h) +
                            ",BANDS=" + std::to_string(bands) + ",DATATYPE=Byte,PIXELOFFSET=" + std::to_string(bands) +
                            ",LINEOFFSET=" + std::to_string(static_cast<long long>(w) * bands) + ",BANDOFFSET=1";
    std::unique_ptr<GDALDataset> src(GDALDataset::Open(mem.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!src) return 1;
    if (mono) src->GetRasterBand(1)->SetMetadataItem("NBITS", "1", "IMAGE_STRUCTURE");
    CPLStringList options;
    options.SetNameValue("COMPRESS", mono ? "CCITTFAX4" : "LZW");
    options.SetNameValue("BLOCKYSIZE", std::to_string(rps).c_str());
    options.SetNameValue("NUM_THREADS", std::to_string(threads).c_str());
    if (mono) options.SetNameValue("NBITS", "1");
    const fs::path out = dir / ("gdal_" + kind + ".tif");
    GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");

    return MeasureWrites(out, [&] {
        GDALDataset* copy = gtiff->CreateCopy(out.c_str(), src.get(), FALSE, options.List(), nullptr, nullptr);
        if (!copy) return false;
        GDALClose(copy);
        return true;
    });
}

// libtiff alone, one thread: the strips of one contiguous top-down buffer (1-bit rows as the file
// holds them), with the writer's tags.
int MeasureFloor(const std::string& kind, const fs::path& dir) {
    const bool mono = IsMono(kind);
    gfl::BitmapPtr b = MakeBitmap(mono);
    if (!b) return 1;
    const size_t rowBytes = RowBytesOf(*b);
    const int w = b->Width, h = b->Height;
    std::vector<uint8_t> pixels(rowBytes * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = b->Row(h - 1 - y);
        uint8_t* d = pixels.data() + static_cast<size_t>(y) * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i) d[i] = mono ? static_cast<uint8_t>(~row[i]) : row[i];
    }
    b.reset();
    const uint32_t rps = RowsPerStrip(rowBytes, h);
    const fs::path out = dir / ("floor_" + kind + ".tif");

    return MeasureWrites(out, [&] {
        TIFF* t = TIFFOpen(out.c_str(), "w");
        if (!t) return false;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, mono ? 1 : 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, mono ? 1 : 3);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, mono ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_COMPRESSION, mono ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rps);
        bool ok = true;
        for (uint32_t s = 0, y = 0; y < static_cast<uint32_t>(h); ++s, y += rps) {
            const uint32_t rows = std::min<uint32_t>(rps, static_cast<uint32_t>(h) - y);
            if (TIFFWriteEncodedStrip(t, s, pixels.data() + static_cast<size_t>(y) * rowBytes,
                                      static_cast<tmsize_t>(rowBytes * rows)) < 0)
                ok = false;
        }
        TIFFClose(t);
        return ok;
    });
}

}  // namespace

int main(int argc, char** argv) {
    setenv("GDAL_CACHEMAX", "64", 1);
    if (argc == 6 && (std::string(argv[1]) == "ours" || std::string(argv[1]) == "gdal")) {
        g_side = std::atoi(argv[3]);
        return std::string(argv[1]) == "ours" ? MeasureOurs(argv[2], argv[4], std::atoi(argv[5]))
                                              : MeasureGdal(argv[2], argv[4], std::atoi(argv[5]));
    }
    if (argc == 5 && std::string(argv[1]) == "floor") {
        g_side = std::atoi(argv[3]);
        return MeasureFloor(argv[2], argv[4]);
    }

    const bool temporary = argc < 2 || std::string(argv[1]) == "-";
    const fs::path dir = temporary ? fs::temp_directory_path() / ("pixora-bench-export-" + std::to_string(getpid()))
                                   : fs::path(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(dir);
    const int cores = bench::Cores();
    const std::string nc = std::to_string(cores);
    std::printf("GDAL_CACHEMAX=64; strips of 256 KiB of rows; threaded sides use %s threads on as many processors\n",
                nc.c_str());
    std::printf("each run: the median of %d writes in one process; MB = most memory a write added\n", kWrites);
    bench::Summary summary;
    for (const std::string kind : {"mono", "rgb"}) {
        std::vector<bench::Measured> at[2];
        const int sides[2] = {8000, 25000};
        for (int k = 0; k < 2; ++k) {
            const std::string d = dir.string(), side = std::to_string(sides[k]);
            const std::vector<bench::Variant> v{
                {"ours 1 thread", {"ours", kind, side, d, "1"}},
                {"gdal 1 thread", {"gdal", kind, side, d, "1"}},
                {"libtiff floor 1 thread", {"floor", kind, side, d}},
                {"ours " + nc + " threads", {"ours", kind, side, d, nc}, cores},
                {"gdal " + nc + " threads", {"gdal", kind, side, d, nc}, cores},
            };
            at[k] = bench::RunInterleaved(argv[0], v, runs);
            const std::string title = kind + " " + side + "^2 write";
            bench::Report(title.c_str(), v, at[k], {{0, 1}, {0, 2}, {3, 4}, {3, 2}});
            // Colour LZW goes through our own encoder: at 1 thread it must beat libtiff's, not match it.
            summary.Ratio(title + " ours / gdal, 1 thread", at[k][0], at[k][1], IsMono(kind) ? "<= 1" : "<= 0.8");
            summary.Ratio(title + " ours / gdal, " + nc + " threads", at[k][3], at[k][4], "<= 1");
        }
        for (size_t i : {size_t{0}, size_t{1}, size_t{3}})
            summary.Ratio(kind + " growth 25000^2 / 8000^2 (9.8x pixels), " + std::string(i == 1 ? "gdal" : "ours") +
                              (i == 3 ? " " + nc + " threads" : " 1 thread"),
                          at[1][i], at[0][i]);
    }
    if (temporary) fs::remove_all(dir);
    summary.Print();
    return 0;
}
