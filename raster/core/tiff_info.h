#pragma once
// Baseline tags of a very large TIFF, read through libtiff for the raster record.
#include <cstdint>
#include <string>

#include "gfl/gfl_tiff.h"
#include "gflimg.h"

// Every field keeps its default (all bits set, -1.0 for the resolutions) when its tag is absent.
struct _H_tiff_002 {
    uint32_t ImageWidth = 0xFFFFFFFFu;
    uint32_t ImageLength = 0xFFFFFFFFu;
    uint16_t Photometric = 0xFFFF;
    uint16_t BitsPerSample = 0xFFFF;
    uint16_t SamplesPerPixel = 0xFFFF;
    uint16_t FillOrder = 0xFFFF;
    uint16_t Compression = 0xFFFF;
    uint16_t RowsPerStrip = 0xFFFF;
    bool HasStripOffsets = false;
    uint16_t PlanarConfig = 0xFFFF;
    uint16_t Orientation = 0xFFFF;
    uint16_t ResolutionUnit = 0xFFFF;
    float XResolution = -1.0f;
    float YResolution = -1.0f;
    bool HasTileByteCounts = false;
    uint32_t TileLength = 0xFFFFFFFFu;
    uint32_t TileWidth = 0xFFFFFFFFu;
    uint32_t TileDepth = 0xFFFFFFFFu;
    bool HasTileOffsets = false;
};

// Size threshold in bits above which a raster is very large.
constexpr double kVeryLargeRasterBits = 4608000000.0;

// 0, or -4 when libtiff cannot open the file.
int ReadTiffInfo(const std::string& path, _H_tiff_002& info);
// The same tags from a TIFF already open.
void ReadTiffInfo(TIFF* tif, _H_tiff_002& info);
// Why the first image of a TIFF of fileSize bytes that claims a very large size cannot be what its
// header says: its strips or tiles lie past the file's end, or hold fewer bytes than its pixels
// need uncompressed or its rows fax-coded. Empty for a header that may be true, and for any image
// not very large (the check costs a look at every strip).
std::string ImpossibleTiffHeader(TIFF* tif, uint64_t fileSize);
// PixelWidth, PixelHeight and the file information's size, depth and resolution from the tags.
void CopyTiffInfo(GFLIMG& raster, const _H_tiff_002& info);
