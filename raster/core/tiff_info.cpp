#include "tiff_info.h"

#include <tiffio.h>

#include <cmath>

#include "text_file.h"

namespace {

int QuietTiff(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* OpenQuiet(const std::string& path) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietTiff, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietTiff, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, gfl::kMaxTiffAllocation);
    TIFF* tif = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    return tif;
}

template <typename T>
void Get(TIFF* tif, uint32_t tag, T& field) {
    T value{};
    if (TIFFGetField(tif, tag, &value)) field = value;
}

// Array tags: only whether the file has them.
void Has(TIFF* tif, uint32_t tag, bool& field) {
    uint64_t* values = nullptr;
    field = TIFFGetField(tif, tag, &values) != 0;
}

// Resolution in dots per inch, truncated; 0 when the file gives none. Dots per centimetre are
// converted and rounded, so that 118.11 per cm reads as 300 dpi.
int32_t Dpi(float value, uint16_t unit) {
    if (!(value > 0.0f) || !std::isfinite(value)) return 0;
    const double v = static_cast<double>(value);
    const double dpi = unit == RESUNIT_CENTIMETER ? std::round(v * 2.54) : v;
    return dpi < 2.0e9 ? static_cast<int32_t>(dpi) : 0;
}

}  // namespace

int ReadTiffInfo(const std::string& path, _H_tiff_002& info) {
    info = _H_tiff_002{};
    // A pipe would block and a device never end: neither is a raster.
    if (!vcl::IsRegularFile(path)) return -4;
    TIFF* tif = OpenQuiet(path);
    if (!tif) return -4;
    ReadTiffInfo(tif, info);
    TIFFClose(tif);
    return 0;
}

void ReadTiffInfo(TIFF* tif, _H_tiff_002& info) {
    info = _H_tiff_002{};
    Get(tif, TIFFTAG_IMAGEWIDTH, info.ImageWidth);
    Get(tif, TIFFTAG_IMAGELENGTH, info.ImageLength);
    Get(tif, TIFFTAG_PHOTOMETRIC, info.Photometric);
    Get(tif, TIFFTAG_BITSPERSAMPLE, info.BitsPerSample);
    Get(tif, TIFFTAG_SAMPLESPERPIXEL, info.SamplesPerPixel);
    Get(tif, TIFFTAG_FILLORDER, info.FillOrder);
    Get(tif, TIFFTAG_COMPRESSION, info.Compression);
    uint32_t rowsPerStrip = 0;
    if (TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip)) info.RowsPerStrip = static_cast<uint16_t>(rowsPerStrip & 0xFFFFu);
    Has(tif, TIFFTAG_STRIPOFFSETS, info.HasStripOffsets);
    Get(tif, TIFFTAG_PLANARCONFIG, info.PlanarConfig);
    Get(tif, TIFFTAG_ORIENTATION, info.Orientation);
    Get(tif, TIFFTAG_RESOLUTIONUNIT, info.ResolutionUnit);
    Get(tif, TIFFTAG_XRESOLUTION, info.XResolution);
    Get(tif, TIFFTAG_YRESOLUTION, info.YResolution);
    Has(tif, TIFFTAG_TILEBYTECOUNTS, info.HasTileByteCounts);
    Get(tif, TIFFTAG_TILEDEPTH, info.TileDepth);
    Get(tif, TIFFTAG_TILELENGTH, info.TileLength);
    Has(tif, TIFFTAG_TILEOFFSETS, info.HasTileOffsets);
    Get(tif, TIFFTAG_TILEWIDTH, info.TileWidth);
}

void CopyTiffInfo(GFLIMG& raster, const _H_tiff_002& info) {
    raster.PixelWidth = static_cast<int>(info.ImageWidth);
    raster.PixelHeight = static_cast<int>(info.ImageLength);
    raster.FileInfo.Width = raster.PixelWidth;
    raster.FileInfo.Height = raster.PixelHeight;
    raster.FileInfo.BitsPerComponent = info.BitsPerSample;
    raster.FileInfo.ComponentsPerPixel = info.SamplesPerPixel;
    // The record holds dots per inch: a resolution given per centimetre is converted first.
    raster.FileInfo.Xdpi = Dpi(info.XResolution, info.ResolutionUnit);
    raster.FileInfo.Ydpi = Dpi(info.YResolution, info.ResolutionUnit);
}
