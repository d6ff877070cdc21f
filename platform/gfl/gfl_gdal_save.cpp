// Formats written through GDAL: the bitmap is shown to GDAL as a read-only dataset whose rows
// are made on request, so no second full-size copy is needed.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal_alg.h>
#include <gdal_priv.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "gfl_private.h"

namespace gfl::detail {
namespace {

struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

class BitmapDataset;

class BitmapBand final : public GDALRasterBand {
public:
    BitmapBand(BitmapDataset* ds, int band);
    CPLErr IReadBlock(int, int blockY, void* data) override;
    GDALColorInterp GetColorInterpretation() override;

protected:
    CPLErr IRasterIO(GDALRWFlag flag, int x, int y, int w, int h, void* data, int bufW, int bufH, GDALDataType type,
                     GSpacing pixelSpace, GSpacing lineSpace, GDALRasterIOExtraArg* extra) override;

private:
    void FillRow(int row, int x, int w, uint8_t* out, GSpacing step) const;
};

// Bands: 1 (Binary, Grey), 3 (RGB, or RGBA without its alpha) or 4 (RGBA).
class BitmapDataset final : public GDALDataset {
public:
    BitmapDataset(const GflBitmap* b, int bands, uint8_t binaryHigh) : bitmap_(b), binaryHigh_(binaryHigh) {
        nRasterXSize = b->Width;
        nRasterYSize = b->Height;
        eAccess = GA_ReadOnly;
        for (int i = 1; i <= bands; ++i) SetBand(i, new BitmapBand(this, i));
    }
    const GflBitmap* bitmap_;
    uint8_t binaryHigh_;  // value of a set (white) pixel of a Binary bitmap
};

BitmapBand::BitmapBand(BitmapDataset* ds, int band) {
    poDS = ds;
    nBand = band;
    eDataType = GDT_Byte;
    nRasterXSize = ds->GetRasterXSize();
    nRasterYSize = ds->GetRasterYSize();
    nBlockXSize = nRasterXSize;
    nBlockYSize = 1;
}

GDALColorInterp BitmapBand::GetColorInterpretation() {
    if (poDS->GetRasterCount() == 1) return GCI_GrayIndex;
    static const GDALColorInterp kinds[] = {GCI_RedBand, GCI_GreenBand, GCI_BlueBand, GCI_AlphaBand};
    return kinds[nBand - 1];
}

// Samples of this band for pixels x .. x+w-1 of image row `row` (0 = top).
void BitmapBand::FillRow(int row, int x, int w, uint8_t* out, GSpacing step) const {
    const auto* ds = static_cast<const BitmapDataset*>(poDS);
    const GflBitmap* b = ds->bitmap_;
    const uint8_t* src = DestRow(const_cast<GflBitmap*>(b), row);
    switch (b->Type) {
        case BitmapType::Binary:
            for (int i = 0; i < w; ++i) {
                const int px = x + i;
                out[i * step] = (src[px >> 3] >> (7 - (px & 7))) & 1 ? ds->binaryHigh_ : 0;
            }
            break;
        case BitmapType::Grey:
            for (int i = 0; i < w; ++i) out[i * step] = src[x + i];
            break;
        default: {
            const int n = b->Type == BitmapType::RGB ? 3 : 4;
            for (int i = 0; i < w; ++i) out[i * step] = src[(x + i) * n + nBand - 1];
        }
    }
}

CPLErr BitmapBand::IReadBlock(int, int blockY, void* data) {
    FillRow(blockY, 0, nRasterXSize, static_cast<uint8_t*>(data), 1);
    return CE_None;
}

CPLErr BitmapBand::IRasterIO(GDALRWFlag flag, int x, int y, int w, int h, void* data, int bufW, int bufH,
                             GDALDataType type, GSpacing pixelSpace, GSpacing lineSpace, GDALRasterIOExtraArg* extra) {
    // Whole-resolution byte reads come straight from the bitmap, past GDAL's block cache.
    if (flag == GF_Read && type == GDT_Byte && w == bufW && h == bufH) {
        for (int r = 0; r < h; ++r) FillRow(y + r, x, w, static_cast<uint8_t*>(data) + r * lineSpace, pixelSpace);
        return CE_None;
    }
    return GDALRasterBand::IRasterIO(flag, x, y, w, h, data, bufW, bufH, type, pixelSpace, lineSpace, extra);
}

// GIF holds one band of palette indices: colour bitmaps are reduced to 256 colours first.
DatasetPtr ToPalette(GDALDataset* rgb) {
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    if (!mem) return nullptr;
    DatasetPtr out(mem->Create("", rgb->GetRasterXSize(), rgb->GetRasterYSize(), 1, GDT_Byte, nullptr));
    if (!out) return nullptr;
    GDALColorTable table;
    GDALRasterBandH r = rgb->GetRasterBand(1), g = rgb->GetRasterBand(2), b = rgb->GetRasterBand(3);
    if (GDALComputeMedianCutPCT(r, g, b, nullptr, 256, &table, nullptr, nullptr) != CE_None) return nullptr;
    if (GDALDitherRGB2PCT(r, g, b, out->GetRasterBand(1), &table, nullptr, nullptr) != CE_None) return nullptr;
    out->GetRasterBand(1)->SetColorTable(&table);
    return out;
}

// GDAL probes files as it writes (a missing side file is no failure), so only the errno of a
// failed write or create is taken as the cause.
int WriteFailure(int error) {
    switch (error) {
        case ENOSPC: case EDQUOT: case EFBIG: case EIO: case EROFS: case EACCES: case EPERM:
            return RecordSystemFailure(kFileWrite, error);
        default: return kFileWrite;
    }
}

}  // namespace

int GdalSave(const std::string& path, const GflBitmap* bitmap, int formatIndex, const GflSaveParams& params) {
    EnsureGdal();
    const FormatEntry* f = Format(formatIndex);
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(f->gdalDriver);
    if (!driver) return kBadFormatIndex;
    CPLErrorHandlerPusher quiet(CPLQuietErrorHandler);
    CPLConfigOptionSetter pam("GDAL_PAM_ENABLED", "NO", false);

    GdalWriting how;
    if (f->gdalWriting) f->gdalWriting(params, bitmap->Type, &how);
    CPLStringList options;
    for (const auto& [key, value] : how.options) options.SetNameValue(key.c_str(), value.c_str());
    int bands = bitmap->Type == BitmapType::RGBA ? 4 : bitmap->Type == BitmapType::RGB ? 3 : 1;
    if (bands == 4 && !how.keepsAlpha) bands = 3;

    BitmapDataset source(bitmap, bands, how.binaryHigh);
    DatasetPtr indexed;
    GDALDataset* from = &source;
    if (how.palette && bands >= 3) {
        indexed = ToPalette(&source);
        if (!indexed) return kNoMemory;
        from = indexed.get();
    }
    return WriteReplacing(path, [&](const std::string& temp) {
        CPLErrorReset();
        errno = 0;
        DatasetPtr out(driver->CreateCopy(temp.c_str(), from, FALSE, options.List(), nullptr, nullptr));
        const bool made = out != nullptr;
        out.reset();  // the close writes what is left
        if (made && CPLGetLastErrorType() < CE_Failure) return static_cast<int>(kNoError);
        return WriteFailure(errno);
    });
}

}  // namespace gfl::detail
