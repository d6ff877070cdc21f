// Times the TIFF mosaic on a 1-bit strip TIFF (40000 x 30000) and an RGB tiled TIFF (20000 x
// 20000), and on files of a tenth of their pixels for the growth, beside GDAL cutting the same
// pieces (RasterIO of each piece's window into a new file of the same kind) with its block cache
// held to 64 MB (GDAL_CACHEMAX=64, as the file is read once). Every measurement is a child process
// of its own on one processor, the sides interleaved round by round, the order turning; medians
// of clock and processor seconds, ratios medians of the per-round ratios, peak memory of each child.
// The tiled file has a floor beside: its stored tiles copied with libtiff, each into a one-tile file
// of the same tags, without decoding them (the least a raw copy does).
//
//   bench_tiff_mosaic [folder [runs]]   generate the files in folder (default: a temp folder) and
//                                       compare, runs rounds (default 3)
//   bench_tiff_mosaic ours FILE OUT     one measurement of our mosaic into folder OUT
//   bench_tiff_mosaic gdal FILE OUT     one measurement of GDAL into folder OUT
//   bench_tiff_mosaic floor FILE OUT    one measurement of the raw tile copy into folder OUT
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <tiffio.h>

#include "bench_common.h"
#include "raster/converter/converter_ops.h"
#include "win/msgbox.h"

namespace fs = std::filesystem;

namespace {

TIFF* Create(const fs::path& path, uint32_t w, uint32_t h) {
    TIFF* t = TIFFOpen(path.c_str(), "w8");
    if (!t) throw std::runtime_error("cannot create " + path.string());
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 400.0);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 400.0);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    return t;
}

// A scanned sheet: a grid of lines and blocks of "text", G4 in strips of 128 rows, row by row.
void WriteMono(const fs::path& path, uint32_t w, uint32_t h) {
    TIFF* t = Create(path, w, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 128u);
    std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(t)));
    for (uint32_t y = 0; y < h; ++y) {
        const bool gridRow = y % 1000 < 3;
        const bool textRow = y % 40 < 12 && (y / 40) % 5 != 0;
        for (size_t i = 0; i < row.size(); ++i) {
            uint8_t b = gridRow ? 0xFF : 0;
            if (i % 125 == 0) b |= 0xE0;  // vertical lines
            if (textRow && (i / 30) % 4 != 3) b |= static_cast<uint8_t>(((i * 37 + y * 11) % 97) & 0x66);
            row[i] = b;
        }
        if (TIFFWriteScanline(t, row.data(), y, 0) < 0) throw std::runtime_error("write failed");
    }
    TIFFClose(t);
}

// An orthophoto-like RGB raster in LZW tiles of 256 x 256, tile by tile.
void WriteRgbTiled(const fs::path& path, uint32_t w, uint32_t h) {
    TIFF* t = Create(path, w, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 256u);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 256u);
    std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(t)));
    for (uint32_t ty = 0; ty < h; ty += 256)
        for (uint32_t tx = 0; tx < w; tx += 256) {
            for (uint32_t r = 0; r < 256; ++r)
                for (uint32_t c = 0; c < 256; ++c) {
                    uint8_t* p = &tile[(r * 256 + c) * 3];
                    const uint32_t x = tx + c, y = ty + r;
                    p[0] = static_cast<uint8_t>((x / 8) ^ (y / 16));
                    p[1] = static_cast<uint8_t>((x + y) / 32);
                    p[2] = static_cast<uint8_t>(((x / 64) * (y / 64)) & 0xF0);
                }
            if (TIFFWriteTile(t, tile.data(), tx, ty, 0, 0) < 0) throw std::runtime_error("write failed");
        }
    TIFFClose(t);
}

// The end of one measurement: what it wrote, on the error stream, and its figures for the parent.
void Report(const char* who, bool ok, const bench::Stopwatch& watch, long base, const fs::path& out) {
    const double s = watch.Seconds(), cpu = watch.Cpu();
    size_t files = 0;
    uintmax_t bytes = 0;
    for (const auto& e : fs::directory_iterator(out)) {
        ++files;
        bytes += e.file_size();
    }
    std::fprintf(stderr, "  %-5s %s  %zu files, %.1f MB\n", who, ok ? "ok" : "FAIL", files, bytes / 1048576.0);
    bench::EmitCpu(s, (bench::StatusKb("VmHWM") - base) / 1024.0, cpu);
}

int MeasureOurs(const std::string& file, const fs::path& out) {
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall& c) {
        std::printf("  box: %s\n", c.text.c_str());
        return win::IDOK;
    });
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    const int code = CutTiffMosaic(file, out.string(), ConverterReadOptions{});
    Report("ours", code == 0, watch, base, out);
    return code == 0 ? 0 : 1;
}

// Each piece: the source window read with RasterIO and written to a new file with the source's
// layout (1-bit G4 strips, or one LZW tile).
int MeasureGdal(const std::string& file, const fs::path& out) {
    GDALAllRegister();
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    std::unique_ptr<GDALDataset> src(GDALDataset::Open(file.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!src) return 1;
    const int W = src->GetRasterXSize(), H = src->GetRasterYSize(), bands = src->GetRasterCount();
    int blockW = 0, blockH = 0;
    src->GetRasterBand(1)->GetBlockSize(&blockW, &blockH);
    const bool tiled = blockW < W;
    const int side = tiled ? blockW : 8192;
    const char* nbits = src->GetRasterBand(1)->GetMetadataItem("NBITS", "IMAGE_STRUCTURE");
    char** options = nullptr;
    if (tiled) {
        options = CSLSetNameValue(options, "COMPRESS", "LZW");
        options = CSLSetNameValue(options, "TILED", "YES");
        options = CSLSetNameValue(options, "BLOCKXSIZE", std::to_string(blockW).c_str());
        options = CSLSetNameValue(options, "BLOCKYSIZE", std::to_string(blockH).c_str());
    } else {
        options = CSLSetNameValue(options, "COMPRESS", "CCITTFAX4");
        options = CSLSetNameValue(options, "NBITS", nbits ? nbits : "1");
        options = CSLSetNameValue(options, "PHOTOMETRIC", "MINISWHITE");
    }
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    bool ok = true;
    std::vector<uint8_t> buf;
    for (int y = 0, row = 0; ok && y < H; y += side, ++row)
        for (int x = 0, col = 0; ok && x < W; x += side, ++col) {
            const int w = std::min(side, W - x), h = std::min(side, H - y);
            buf.resize(static_cast<size_t>(w) * h * bands);
            ok = src->RasterIO(GF_Read, x, y, w, h, buf.data(), w, h, GDT_Byte, bands, nullptr, 0, 0, 0, nullptr) ==
                 CE_None;
            const std::string name = tiled ? "g_t" + std::to_string(col) + "_t" + std::to_string(row) + ".tif"
                                           : "g_" + std::to_string(row) + "_" + std::to_string(col) + ".tif";
            std::unique_ptr<GDALDataset> piece(driver->Create((out / name).c_str(), w, h, bands, GDT_Byte, options));
            ok = ok && piece &&
                 piece->RasterIO(GF_Write, 0, 0, w, h, buf.data(), w, h, GDT_Byte, bands, nullptr, 0, 0, 0, nullptr) ==
                     CE_None;
        }
    CSLDestroy(options);
    src.reset();
    Report("gdal", ok, watch, base, out);
    return ok ? 0 : 1;
}

// Each stored tile read raw and written raw as the one tile of a file of its own, with the
// source's tags of layout, coding and resolution (what ours writes of this source).
int MeasureFloor(const std::string& file, const fs::path& out) {
    const long base = bench::StatusKb("VmRSS");
    bench::ResetPeak();
    const bench::Stopwatch watch;
    TIFF* src = TIFFOpen(file.c_str(), "rm");  // read as the mosaic reads it, without mapping the file
    if (!src) return 1;
    uint32_t W = 0, H = 0, tw = 0, th = 0;
    uint16_t bps = 8, spp = 1, photometric = PHOTOMETRIC_RGB, compression = COMPRESSION_NONE;
    TIFFGetField(src, TIFFTAG_IMAGEWIDTH, &W);
    TIFFGetField(src, TIFFTAG_IMAGELENGTH, &H);
    const bool tiled = TIFFGetField(src, TIFFTAG_TILEWIDTH, &tw) == 1 && TIFFGetField(src, TIFFTAG_TILELENGTH, &th) == 1;
    TIFFGetFieldDefaulted(src, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(src, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(src, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(src, TIFFTAG_COMPRESSION, &compression);
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_NONE;
    const bool resolution = TIFFGetField(src, TIFFTAG_XRESOLUTION, &xres) == 1 &&
                            TIFFGetField(src, TIFFTAG_YRESOLUTION, &yres) == 1;
    TIFFGetFieldDefaulted(src, TIFFTAG_RESOLUTIONUNIT, &unit);
    bool ok = tiled && tw > 0 && th > 0;
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; ok && y < H; y += th)
        for (uint32_t x = 0; ok && x < W; x += tw) {
            const uint32_t index = TIFFComputeTile(src, x, y, 0, 0);
            const auto n = static_cast<tmsize_t>(TIFFGetStrileByteCount(src, index));
            raw.resize(static_cast<size_t>(n));
            ok = TIFFReadRawTile(src, index, raw.data(), n) == n;
            const std::string name = "f_t" + std::to_string(x / tw) + "_t" + std::to_string(y / th) + ".tif";
            TIFF* t = ok ? TIFFOpen((out / name).c_str(), "w") : nullptr;
            if (!t) {
                ok = false;
                break;
            }
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::min(tw, W - x));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::min(th, H - y));
            TIFFSetField(t, TIFFTAG_TILEWIDTH, tw);
            TIFFSetField(t, TIFFTAG_TILELENGTH, th);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
            if (resolution) {
                TIFFSetField(t, TIFFTAG_XRESOLUTION, xres);
                TIFFSetField(t, TIFFTAG_YRESOLUTION, yres);
                TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, unit);
            }
            ok = TIFFWriteRawTile(t, 0, raw.data(), n) == n;
            TIFFClose(t);
        }
    TIFFClose(src);
    Report("floor", ok, watch, base, out);
    return ok ? 0 : 1;
}

}  // namespace

// A measuring child: its folder made empty before and removed after.
int Measure(const std::string& who, const std::string& file, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    const int rc = who == "ours" ? MeasureOurs(file, out) : who == "floor" ? MeasureFloor(file, out) : MeasureGdal(file, out);
    fs::remove_all(out);
    return rc;
}

int main(int argc, char** argv) {
    setenv("GDAL_CACHEMAX", "64", 1);
    if (argc == 4 && (std::string(argv[1]) == "ours" || std::string(argv[1]) == "gdal" || std::string(argv[1]) == "floor"))
        return Measure(argv[1], argv[2], argv[3]);

    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pixora-bench";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    fs::create_directories(dir);
    struct Input {
        fs::path path;
        uint32_t w, h;
        bool mono;
    };
    // The large files and files of a tenth of their pixels.
    const Input inputs[2][2] = {{{dir / "mono_12649x9487.tif", 12649, 9487, true},
                                 {dir / "rgb_6325x6325_tiled.tif", 6325, 6325, false}},
                                {{dir / "mono_40000x30000.tif", 40000, 30000, true},
                                 {dir / "rgb_20000x20000_tiled.tif", 20000, 20000, false}}};
    std::printf("GDAL_CACHEMAX=64; one processor a child\n");
    std::vector<bench::Measured> at[2][2];
    for (int size = 0; size < 2; ++size)
        for (int kind = 0; kind < 2; ++kind) {
            const Input& in = inputs[size][kind];
            if (!fs::exists(in.path)) in.mono ? WriteMono(in.path, in.w, in.h) : WriteRgbTiled(in.path, in.w, in.h);
            std::vector<bench::Variant> v{{"ours", {"ours", in.path.string(), (dir / "ours").string()}},
                                          {"gdal", {"gdal", in.path.string(), (dir / "gdal").string()}}};
            if (!in.mono) v.push_back({"raw tile copy floor", {"floor", in.path.string(), (dir / "floor").string()}});
            at[size][kind] = bench::RunInterleaved(argv[0], v, runs);
            char title[256];
            std::snprintf(title, sizeof title, "%s (%.1f MB)", in.path.filename().c_str(),
                          fs::file_size(in.path) / 1048576.0);
            if (in.mono)
                bench::Report(title, v, at[size][kind], {{0, 1}});
            else
                bench::Report(title, v, at[size][kind], {{0, 1}, {0, 2}});
        }
    bench::Summary summary;
    for (int kind = 0; kind < 2; ++kind) {
        const std::string name = inputs[1][kind].path.filename().string();
        summary.Ratio("mosaic / GDAL, " + name, at[1][kind][0], at[1][kind][1], "<= 1");
        if (!inputs[1][kind].mono)
            summary.Ratio("mosaic / raw tile copy floor, " + name, at[1][kind][0], at[1][kind][2], "<= 1.5");
        summary.Ratio("growth 10x pixels: ours, " + name, at[1][kind][0], at[0][kind][0], "~10");
        summary.Ratio("growth 10x pixels: gdal, " + name, at[1][kind][1], at[0][kind][1]);
    }
    summary.Print();
    return 0;
}
