// Formats read through GDAL (JPEG, PNG, GIF, BMP, PNM and others): information and loading.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_priv.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "gfl_private.h"

namespace gfl::detail {
namespace {

// A dataset is given back through GDALClose, not a plain delete.
struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

// GDAL settings of every read: no side files, libjpeg warnings (truncated data) are errors.
struct ReadSettings {
    // The handler and the options are undone when the object is destroyed. Declare it before the
    // DatasetPtr, as both callers do, so that closing the dataset still runs under these settings.
    CPLErrorHandlerPusher quiet{CPLQuietErrorHandler};
    // The false makes the value replace one that is already set.
    CPLConfigOptionSetter pam{"GDAL_PAM_ENABLED", "NO", false};
    CPLConfigOptionSetter jpeg{"GDAL_ERROR_ON_LIBJPEG_WARNING", "YES", false};
};

// A negative formatIndex allows every format of the table that GDAL reads; otherwise only the
// drivers of that one row may try the file. The index of a format with another backend leaves no
// drivers and gives null.
DatasetPtr Open(const std::string& path, int formatIndex) {
    std::vector<const char*> drivers;
    for (int i = 0; i < FormatCount(); ++i) {
        const FormatEntry* f = Format(i);
        if (f->backend != Backend::Gdal || (formatIndex >= 0 && i != formatIndex)) continue;
        drivers.push_back(f->gdalDriver);
        if (f->gdalOtherDriver) drivers.push_back(f->gdalOtherDriver);
    }
    if (drivers.empty()) return nullptr;
    // GDAL expects the list of drivers to end with a null pointer.
    drivers.push_back(nullptr);
    return DatasetPtr(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, drivers.data()));
}

// The layout of the source, finer than BitmapType: Palette is expanded to RGB and GreyAlpha to
// RGBA.
enum class Kind { Binary, Grey, Palette, GreyAlpha, RGB, RGBA };

struct Shape {
    Kind kind = Kind::Grey;
    std::vector<int> bands;       // bands read, in output order
    GDALDataType type = GDT_Byte; // Byte, or UInt16 taken by its high byte
    int bits = 8;
    std::vector<uint8_t> palette; // 256 x RGB
    uint8_t white[256] = {0};     // Binary: value -> set bit
};

// Luminance times 1000 in whole numbers, enough for comparing two entries; opaque white gives
// 255000.
int Lum(const GDALColorEntry* e) { return 299 * e->c1 + 587 * e->c2 + 114 * e->c3; }

// Chooses the layout from the band count, the colour table and the bit depth. The dataset must
// have at least one band, which the callers check first.
Shape Inspect(GDALDataset* ds) {
    Shape s;
    const int n = ds->GetRasterCount();
    GDALRasterBand* b1 = ds->GetRasterBand(1);
    // Other sample types are requested as Byte, and RasterIO converts them.
    s.type = b1->GetRasterDataType() == GDT_UInt16 ? GDT_UInt16 : GDT_Byte;
    s.bits = GDALGetDataTypeSizeBits(b1->GetRasterDataType());
    // NBITS gives the real depth when samples are stored wider than they are, such as 1-bit data
    // in a Byte band.
    if (const char* nbits = b1->GetMetadataItem("NBITS", "IMAGE_STRUCTURE")) s.bits = std::atoi(nbits);
    const bool alphaLast = n > 1 && ds->GetRasterBand(n)->GetColorInterpretation() == GCI_AlphaBand;
    const GDALColorTable* ct = b1->GetColorTable();
    if (n >= 3) {
        // Four bands without an alpha band load as RGB from the first three.
        const bool alpha = n >= 4 && (alphaLast || ds->GetRasterBand(4)->GetColorInterpretation() == GCI_AlphaBand);
        s.kind = alpha ? Kind::RGBA : Kind::RGB;
        s.bands = alpha ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{1, 2, 3};
        return s;
    }
    if (n == 2 && alphaLast && !ct) {
        s.kind = Kind::GreyAlpha;
        s.bands = {1, 2};
        return s;
    }
    s.bands = {1};
    const int entries = ct ? ct->GetColorEntryCount() : 0;
    if (s.bits == 1 || (ct && entries == 2)) {
        s.kind = Kind::Binary;
        s.bits = 1;
        s.type = GDT_Byte;
        if (ct && entries >= 2) {
            // The brighter entry becomes the set bit. With entry 0 white and entry 1 black, 0 >
            // 255000 is false, so white[0] is set and index 0 gives a 1 bit.
            const bool oneIsWhite = Lum(ct->GetColorEntry(1)) > Lum(ct->GetColorEntry(0));
            s.white[oneIsWhite ? 1 : 0] = 1;
        } else {
            s.white[1] = 1;
        }
        return s;
    }
    if (ct) {
        s.kind = Kind::Palette;
        s.type = GDT_Byte;
        // Room for all 256 byte values, so ConvertRow can look up an index beyond the file's own
        // entries; it comes out black.
        s.palette.assign(256 * 3, 0);
        for (int i = 0; i < std::min(entries, 256); ++i) {
            const GDALColorEntry* e = ct->GetColorEntry(i);
            s.palette[static_cast<size_t>(i) * 3] = static_cast<uint8_t>(e->c1);
            s.palette[static_cast<size_t>(i) * 3 + 1] = static_cast<uint8_t>(e->c2);
            s.palette[static_cast<size_t>(i) * 3 + 2] = static_cast<uint8_t>(e->c3);
        }
        return s;
    }
    s.kind = Kind::Grey;
    return s;
}

BitmapType TypeOf(Kind k) {
    switch (k) {
        case Kind::Binary: return BitmapType::Binary;
        case Kind::Grey: return BitmapType::Grey;
        case Kind::Palette:
        case Kind::RGB: return BitmapType::RGB;
        default: return BitmapType::RGBA;
    }
}

// Describes the file rather than the bitmap: a palette image is reported as Palette although
// TypeOf loads it as RGB.
ColorModel ModelOf(Kind k) {
    switch (k) {
        case Kind::Binary: return ColorModel::Binary;
        case Kind::Grey: return ColorModel::Grey;
        case Kind::Palette: return ColorModel::Palette;
        case Kind::RGB: return ColorModel::RGB;
        default: return ColorModel::RGBA;
    }
}

// Unit 3 is per centimetre, so 118.11 becomes 300; unit 1 means no absolute unit and gives 0. The
// negated comparison also turns away NaN.
int32_t DpiOf(const char* value, int unit) {
    if (!value) return 0;
    const double v = CPLAtof(value);
    if (!(v > 0.0) || unit == 1) return 0;
    const double dpi = unit == 3 ? v * 2.54 : v;
    return dpi < 1e6 ? static_cast<int32_t>(std::lround(dpi)) : 0;
}

// Converts one row of interleaved samples (8-bit) into a bitmap row.
void ConvertRow(const Shape& s, const uint8_t* src, uint8_t* d, int32_t w) {
    // Expects one byte per sample, so 16-bit rows must be narrowed beforehand.
    switch (s.kind) {
        case Kind::Binary:
            // The loop only sets bits, so the row is cleared first; 10 pixels take (10 + 7) / 8 =
            // 2 bytes.
            std::memset(d, 0, static_cast<size_t>(w + 7) / 8);
            // The leftmost pixel is the highest bit: x = 10 falls in byte 1 under the mask 0x20.
            for (int32_t x = 0; x < w; ++x)
                if (s.white[src[x]]) d[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            break;
        case Kind::Grey: std::memcpy(d, src, static_cast<size_t>(w)); break;
        case Kind::Palette:
            for (int32_t x = 0; x < w; ++x) std::memcpy(d + x * 3, &s.palette[src[x] * 3u], 3);
            break;
        case Kind::GreyAlpha:
            for (int32_t x = 0; x < w; ++x) {
                d[x * 4] = d[x * 4 + 1] = d[x * 4 + 2] = src[x * 2];
                d[x * 4 + 3] = src[x * 2 + 1];
            }
            break;
        case Kind::RGB: std::memcpy(d, src, static_cast<size_t>(w) * 3); break;
        case Kind::RGBA: std::memcpy(d, src, static_cast<size_t>(w) * 4); break;
    }
}

}  // namespace

int GdalFileInformation(const std::string& path, int formatIndex, GflFileInfo* info) {
    EnsureGdal();
    ReadSettings settings;
    DatasetPtr ds = Open(path, formatIndex);
    if (!ds) return kUnknownFormat;
    if (ds->GetRasterCount() < 1 || ds->GetRasterXSize() <= 0 || ds->GetRasterYSize() <= 0) return kUnknownFormat;
    const Shape s = Inspect(ds.get());
    info->Width = ds->GetRasterXSize();
    info->Height = ds->GetRasterYSize();
    // Taken from the driver that opened the file, so it is found even when the caller passed a
    // negative index.
    info->FormatIndex = FormatIndexOfDriver(ds->GetDriver()->GetDescription());
    info->BitsPerComponent = static_cast<uint16_t>(s.bits);
    info->ComponentsPerPixel = static_cast<uint16_t>(s.kind == Kind::Palette || s.kind == Kind::Binary ? 1 : ds->GetRasterCount());
    info->ColorModel = ModelOf(s.kind);
    const char* unit = ds->GetMetadataItem("TIFFTAG_RESOLUTIONUNIT");
    // A missing unit counts as 2, inches, which is the TIFF default.
    const int u = unit ? std::atoi(unit) : 2;
    info->Xdpi = DpiOf(ds->GetMetadataItem("TIFFTAG_XRESOLUTION"), u);
    info->Ydpi = DpiOf(ds->GetMetadataItem("TIFFTAG_YRESOLUTION"), u);
    const FormatEntry* f = Format(info->FormatIndex);
    // The header is consulted only if GDAL's metadata gave neither value.
    if (f && info->Xdpi == 0 && info->Ydpi == 0) HeaderResolution(path, f->name, &info->Xdpi, &info->Ydpi);
    info->NumberOfImages = 1;
    return kNoError;
}

// *bitmap is set only on success, and the caller then owns it. On a failure after allocation the
// unique_ptr frees the partly filled bitmap.
int GdalLoad(const std::string& path, int formatIndex, uint16_t origin, GflBitmap** bitmap) {
    EnsureGdal();
    ReadSettings settings;
    DatasetPtr ds = Open(path, formatIndex);
    if (!ds || ds->GetRasterCount() < 1) return kUnknownFormat;
    Shape s = Inspect(ds.get());
    const int32_t w = ds->GetRasterXSize(), h = ds->GetRasterYSize();
    int e = kNoError;
    std::unique_ptr<GflBitmap> b(NewBitmap(TypeOf(s.kind), w, h, 4, origin, &e));
    if (!b) return e;

    const int nb = static_cast<int>(s.bands.size());
    const int size = s.type == GDT_UInt16 ? 2 : 1;
    const size_t line = static_cast<size_t>(w) * nb * size;
    // Reads about 8 MiB at a time. An RGB row of 4000 pixels takes 12000 bytes, so a chunk is 699
    // rows and a height of 1000 needs two reads, of 699 and 301. A row longer than 8 MiB still
    // gives one row.
    const int chunk = static_cast<int>(std::clamp<size_t>((size_t{8} << 20) / line, 1, static_cast<size_t>(h)));
    // The non-throwing form lets a failed allocation come back as kNoMemory.
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[line * static_cast<size_t>(chunk)]);
    if (!buf) return kNoMemory;
    for (int32_t y0 = 0; y0 < h; y0 += chunk) {
        const int rows = std::min(chunk, h - y0);
        // The three spacings ask for samples interleaved by pixel, as ConvertRow expects: for
        // 8-bit RGB the next pixel is 3 bytes on and the next band 1.
        const CPLErr err = ds->RasterIO(GF_Read, 0, y0, w, rows, buf.get(), w, rows, s.type, nb, s.bands.data(),
                                        nb * size, static_cast<GSpacing>(line), size, nullptr);
        // Truncated JPEG data ends here too, because ReadSettings turns libjpeg's warnings into
        // errors.
        if (err != CE_None) return kFileRead;
        for (int r = 0; r < rows; ++r) {
            uint8_t* src = buf.get() + line * static_cast<size_t>(r);
            if (s.type == GDT_UInt16) {
                const auto* wide = reinterpret_cast<const uint16_t*>(src);
                // Narrows in place, keeping the high byte: 0xABCD becomes 0xAB. Going upwards
                // matters, since sample i is read from byte 2i and written to byte i, so no unread
                // sample is overwritten.
                for (size_t i = 0; i < static_cast<size_t>(w) * nb; ++i) src[i] = static_cast<uint8_t>(wide[i] >> 8);
            }
            uint8_t* row = DestRow(b.get(), y0 + r);
            ConvertRow(s, src, row, w);
            ClearRowTail(b.get(), row);
        }
    }
    *bitmap = b.release();
    return kNoError;
}

}  // namespace gfl::detail
