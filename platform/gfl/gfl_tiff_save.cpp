// Writing TIFF files through libtiff, row by row.
#include <tiffio.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "gfl_private.h"

namespace gfl::detail {
namespace {

uint16_t LibtiffCompression(const GflBitmap* b, TiffCompression c, uint32_t* group3) {
    *group3 = 0;
    const bool bilevel = b->Type == BitmapType::Binary;
    switch (c) {
        case TiffCompression::PackBits: return COMPRESSION_PACKBITS;
        case TiffCompression::LZW: return COMPRESSION_LZW;
        // Fax codings hold 1-bit pixels only; deeper bitmaps get lossless LZW instead.
        case TiffCompression::FaxG3: return bilevel ? COMPRESSION_CCITTFAX3 : COMPRESSION_LZW;
        case TiffCompression::FaxG3_2D:
            *group3 = GROUP3OPT_2DENCODING;
            return bilevel ? COMPRESSION_CCITTFAX3 : COMPRESSION_LZW;
        case TiffCompression::FaxG4: return bilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW;
        default: return COMPRESSION_NONE;
    }
}

int WriteTiff(const std::string& file, const GflBitmap* b, const GflSaveParams& params) {
    const size_t rowBytes = RowBytes(b->Type, b->Width);
    // Classic TIFF offsets end at 4 GiB; big images (and worst-case compression) go to BigTIFF.
    const bool big = static_cast<double>(rowBytes) * b->Height > 2.0e9;
    TIFF* raw = TIFFOpenExt(file.c_str(), big ? "w8" : "w", QuietTiffOptions());
    if (!raw) return kFileCreate;
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(raw, TIFFClose);
    uint32_t group3 = 0;
    const uint16_t compression = LibtiffCompression(b, params.Compression, &group3);
    const bool bilevel = b->Type == BitmapType::Binary;
    const uint16_t spp = bilevel ? 1 : b->Type == BitmapType::Grey ? 1 : b->Type == BitmapType::RGB ? 3 : 4;
    TIFFSetField(raw, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(b->Width));
    TIFFSetField(raw, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(b->Height));
    TIFFSetField(raw, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bilevel ? 1 : 8));
    TIFFSetField(raw, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(raw, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // A set bit is background: stored inverted as MinIsWhite, where 0 is white (as fax readers expect).
    TIFFSetField(raw, TIFFTAG_PHOTOMETRIC,
                 bilevel ? PHOTOMETRIC_MINISWHITE : spp == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    if (spp == 4) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(raw, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(raw, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(raw, TIFFTAG_GROUP3OPTIONS, group3);
    const uint32_t rowsPerStrip = static_cast<uint32_t>(std::clamp<size_t>((size_t{256} << 10) / rowBytes, 1, static_cast<size_t>(b->Height)));
    TIFFSetField(raw, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(raw, rowsPerStrip));

    std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[rowBytes]);
    if (!line) return kNoMemory;
    for (int32_t y = 0; y < b->Height; ++y) {
        const uint8_t* src = DestRow(const_cast<GflBitmap*>(b), y);
        if (bilevel) {
            for (size_t i = 0; i < rowBytes; ++i) line[i] = static_cast<uint8_t>(~src[i]);
        } else {
            std::copy(src, src + rowBytes, line.get());
        }
        if (TIFFWriteScanline(raw, line.get(), static_cast<uint32_t>(y), 0) < 0) return kFileWrite;
    }
    if (!TIFFFlush(raw)) return kFileWrite;
    return kNoError;
}

}  // namespace

int TiffSave(const std::string& path, const GflBitmap* bitmap, const GflSaveParams& params) {
    return WriteReplacing(path, [&](const std::string& temp) { return WriteTiff(temp, bitmap, params); });
}

}  // namespace gfl::detail
