// How much data a TIFF image must carry for the size it declares.
#include <tiffio.h>

#include <algorithm>
#include <cstdint>

#include "gfl_private.h"
#include "gfl_tiff.h"

namespace gfl {
namespace {

// How a codec's output size bounds its input: uncompressed data is all there; a CCITT row takes at
// least one bit; no other codec here packs more than kMaxCodecRatio bytes into one.
enum class Packing { Raw, Fax, Codec };
constexpr uint64_t kMaxCodecRatio = 1u << 15;

Packing PackingOf(uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE: return Packing::Raw;
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4: return Packing::Fax;
        default: return Packing::Codec;
    }
}

uint64_t LeastBytes(Packing p, uint64_t rows, uint64_t decoded) {
    switch (p) {
        case Packing::Raw: return decoded;
        case Packing::Fax: return (rows + 7) / 8;
        case Packing::Codec: break;
    }
    return (decoded + kMaxCodecRatio - 1) / kMaxCodecRatio;
}

}  // namespace

bool TiffDataCanHoldImage(TIFF* tif) {
    uint32_t width = 0, height = 0;
    uint16_t compression = COMPRESSION_NONE, bps = 1, spp = 1;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
        return false;
    if (width == 0 || height == 0) return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    if (compression != COMPRESSION_NONE && !TIFFIsCODECConfigured(compression)) return false;
    const Packing packing = PackingOf(compression);
    if (packing == Packing::Fax && (width > detail::kMaxFaxWidth || bps != 1 || spp != 1)) return false;
    const uint64_t fileSize = TIFFGetSizeProc(tif)(TIFFClientdata(tif));
    const bool tiled = TIFFIsTiled(tif);
    const uint32_t blocks = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint32_t rowsPerStrip = height, tileRows = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
    if (tiled && !TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileRows)) return false;
    const uint64_t stripsPerPlane = (uint64_t{height} + rowsPerStrip - 1) / rowsPerStrip;
    if (blocks == 0) return false;
    const uint64_t tileBytes = tiled ? TIFFTileSize64(tif) : 0;
    uint64_t total = 0;
    for (uint32_t i = 0; i < blocks; ++i) {
        uint64_t rows = tileRows, decoded = tileBytes;
        if (!tiled) {
            const uint64_t first = i % stripsPerPlane * rowsPerStrip;
            rows = first < height ? std::min<uint64_t>(rowsPerStrip, height - first) : 0;
            decoded = TIFFVStripSize64(tif, static_cast<uint32_t>(rows));
        }
        const uint64_t need = LeastBytes(packing, rows, decoded);
        const uint64_t offset = TIFFGetStrileOffset(tif, i), count = TIFFGetStrileByteCount(tif, i);
        const uint64_t present = offset < fileSize ? std::min(count, fileSize - offset) : 0;
        if (present < need) return false;
        total += need;
    }
    // Blocks may share bytes; all of them together still cannot need more than the file.
    return total <= fileSize;
}

}  // namespace gfl
