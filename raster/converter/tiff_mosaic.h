#pragma once
// Steps of the TIFF mosaic: the source's header values, the pieces' headers and the blocks' GEO
// files. CutTiffMosaic (converter_ops.h) strings them together.
#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "raster/core/georef.h"

// Header values of the source; -1 (-1.0 for the resolutions) when the file does not carry the tag.
struct TiffHeaderValues {
    int64_t ImageWidth = -1;
    int64_t ImageLength = -1;
    int32_t Photometric = -1;
    int32_t BitsPerSample = -1;
    int32_t SamplesPerPixel = -1;
    int32_t FillOrder = -1;
    int32_t Compression = -1;
    int64_t RowsPerStrip = -1;
    int32_t PlanarConfig = -1;
    int32_t Orientation = -1;
    int32_t ResolutionUnit = -1;
    double XResolution = -1.0;
    double YResolution = -1.0;
    int64_t TileLength = -1;
    int64_t TileWidth = -1;
    // What else a piece needs for its pixels to mean what the source's mean.
    std::vector<uint16_t> ColorMap;      // red, green, blue tables one after another
    std::vector<uint16_t> ExtraSamples;
    int32_t SampleFormat = -1;
    int32_t YCbCrSubsamplingH = -1;
    int32_t YCbCrSubsamplingV = -1;
};

// Side of a strip source's blocks.
constexpr uint32_t kMosaicBlockSide = 8192;
// Largest uncompressed strip of a block file; a longer source strip is split so that writing
// never holds more than this per open block.
constexpr uint64_t kMosaicMaxPieceStripBytes = 1u << 20;

// 0, or -1 after an exception (shown, caption "VADuravo").
int ReadTiffHeader(TIFF* tif, TiffHeaderValues& values);

// Set the piece's tags from the source's values; width and height are the piece's own. A tag
// the library refuses is shown (caption "VADuravo") and the others are still set; false then.
[[nodiscard]] bool WriteTiledTiffHeader(const TiffHeaderValues& values, TIFF* out, uint32_t width, uint32_t height);
[[nodiscard]] bool WriteStripTiffHeader(const TiffHeaderValues& values, TIFF* out, uint32_t width, uint32_t height);

// World point of a pixel position of the whole image (rows from the bottom), through the turn of
// the georeference.
void BlockPointToWorld(const GEOREF_& g, double imageWidth, double imageLength, double py, double px, double& x,
                       double& y);

// GEO file of block (row, column) in folder: base_row_column.geo, lower-left and upper-right of
// the block, or its four corners when the source is turned. False after a failure (shown, caption "VADuravo").
[[nodiscard]] bool WriteBlockGeoFile(const std::string& sourcePath, const std::string& folder, uint32_t column, uint32_t row,
                       uint64_t imageWidth, uint64_t imageLength, uint32_t blockWidth, uint32_t blockHeight,
                       const GEOREF_& g);

// The source's file name up to its last "." (the whole name when it has none).
std::string MosaicBaseName(const std::string& sourcePath);
