/*
 * Reads the baseline tags of a TIFF into a plain record, transfers that record to the raster
 * structure, and tests whether a very large image can really fit in its file. Reading by path
 * opens the file quietly and hands over to the overload for an open handle, which fills the
 * record. CopyTiffInfo works from that record alone, so it has to come after a read.
 * ImpossibleTiffHeader asks libtiff directly and needs only an open handle and the file size.
 */
#include "tiff_info.h"

#include <tiffio.h>

#include <cmath>

#include "vcl/text_file.h"

namespace {

// The nonzero return marks a message as handled, which keeps libtiff from passing it on to the
// global handler.
int QuietTiff(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* OpenQuiet(const std::string& path) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietTiff, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietTiff, nullptr);
    // Caps any single allocation libtiff makes for this handle, so a damaged tag count ends in a
    // failed read instead of a huge memory request.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, gfl::kMaxTiffAllocation);
    TIFF* tif = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    return tif;
}

// T must be exactly the type libtiff writes for the tag, as the variadic call checks nothing. An
// absent tag leaves the field at its default.
template <typename T>
void Get(TIFF* tif, uint32_t tag, T& field) {
    T value{};
    if (TIFFGetField(tif, tag, &value)) field = value;
}

// Array tags: only whether the file has them.
void Has(TIFF* tif, uint32_t tag, bool& field) {
    // libtiff keeps ownership of the array it points to here, so nothing is freed.
    uint64_t* values = nullptr;
    field = TIFFGetField(tif, tag, &values) != 0;
}

// Resolution in dots per inch, truncated; 0 when the file gives none. Dots per centimetre are
// converted and rounded, so that 118.11 per cm reads as 300 dpi.
int32_t Dpi(float value, uint16_t unit) {
    // The negated test also catches NaN and the -1.0 that marks an absent resolution.
    if (!(value > 0.0f) || !std::isfinite(value)) return 0;
    const double v = static_cast<double>(value);
    const double dpi = unit == RESUNIT_CENTIMETER ? std::round(v * 2.54) : v;
    // The bound keeps the cast within int32_t. Per-inch values lose their fraction: 72.7 gives 72.
    return dpi < 2.0e9 ? static_cast<int32_t>(dpi) : 0;
}

}  // namespace

int ReadTiffInfo(const std::string& path, _H_tiff_002& info) {
    // Cleared first, so a caller that gets -4 finds defaults and not the previous file's tags.
    info = _H_tiff_002{};
    // A pipe would block and a device never end: neither is a raster.
    if (!vcl::IsRegularFile(path)) return -4;
    TIFF* tif = OpenQuiet(path);
    if (!tif) return -4;
    ReadTiffInfo(tif, info);
    TIFFClose(tif);
    return 0;
}

std::string ImpossibleTiffHeader(TIFF* tif, uint64_t fileSize) {
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // These four tags have defaults, so an absent one still gives a usable number. An absent width
    // or height stays 0, which makes the product 0 and ends the check at once.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // Multiplied as double because the integer product could wrap: 40000 x 40000 with 3 samples of
    // 8 bits is 38.4e9 bits, above the threshold.
    if (double(width) * height * bits * samples <= kVeryLargeRasterBits) return {};
    const std::string claim = "deklaruje " + std::to_string(width) + " x " + std::to_string(height) +
                              " pikseli, a plik ma " + std::to_string(fileSize) + " bajtów";
    // The strips as libtiff holds them: a single uncompressed strip may come cut into many.
    const uint64_t pieces = TIFFNumberOfStrips(tif);
    uint64_t stored = 0;
    for (uint32_t i = 0; i < pieces; ++i) {
        int failed = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &failed);
        const uint64_t count = TIFFGetStrileByteCountWithErr(tif, i, &failed);
        // An unreadable offset or byte count proves nothing about the image, so no verdict is
        // given.
        if (failed) return {};
        // Subtracting avoids the overflow that offset + count could have, and the first test keeps
        // the subtraction from wrapping. In a file of 1000 bytes, offset 900 with count 200 fails
        // since 200 > 100.
        if (offset > fileSize || count > fileSize - offset) return claim + " (dane obrazu sięgają poza koniec pliku)";
        stored += count;
    }
    const uint64_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
    if (compression == COMPRESSION_NONE) {
        // Tiles count at full size, padding included, and pieces already covers every plane. A
        // scanline covers one plane when planes are separate, hence the factor.
        const uint64_t needed = TIFFIsTiled(tif) ? uint64_t(TIFFTileSize64(tif)) * pieces
                                                 : uint64_t(TIFFScanlineSize64(tif)) * height * planes;
        if (stored < needed) return claim + " (za mało danych obrazu bez kompresji)";
    }
    // A fax code spends a bit a row at the least.
    const bool fax = compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
                     compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
    // For example, 10000 stored bytes hold 80000 bits, too few for 100000 rows.
    if (fax && uint64_t(height) * planes > stored * 8) return claim + " (za mało danych na tyle wierszy)";
    return {};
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
    // libtiff writes 32 bits for this tag, so it goes through a local of that width instead of Get
    // on the 16-bit field.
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
    // An absent resolution gives 0, and any unit other than centimetres, an absent one included,
    // is taken as inches.
    raster.FileInfo.Ydpi = Dpi(info.YResolution, info.ResolutionUnit);
}
