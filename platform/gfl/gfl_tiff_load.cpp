// TIFF files through libtiff: file information and loading by scanlines or tiles, any size.
#include <sched.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <atomic>
#include <vector>

#include "gfl_lzw.h"
#include "gfl_predictor.h"
#include "gfl_private.h"
#include "gfl_tiff.h"

namespace gfl {
namespace detail {
namespace {

int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// How a TIFF's pixels map onto a bitmap.
enum class Source {
    Bits,       // 1 bit, one sample
    Grey,       // 8 or 16 bits, one sample
    Palette,    // 8-bit indices into the colour map
    RGB,        // three or more samples, R G B first
    GreyAlpha,  // grey and alpha
    Generic,    // anything else, through libtiff's RGBA reader
};

struct Layout {
    uint32_t width = 0, height = 0;
    uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    bool alpha = false;   // the fourth (or second, for grey) sample is alpha
    bool invert = false;  // Bits: a raw 1 is ink; Grey: MinIsWhite
    Source source = Source::Generic;
    BitmapType type = BitmapType::RGB;
    ColorModel model = ColorModel::RGB;
    std::vector<uint8_t> palette;  // 256 x RGB for Source::Palette
};

bool AlphaSample(TIFF* tif) {
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0) return false;
    return kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA;
}

// Colour map as 8-bit values; maps written with 8-bit entries are taken as they are.
bool ReadPalette(TIFF* tif, int bps, std::vector<uint8_t>* out) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return false;
    const int n = 1 << bps;
    bool wide = false;
    for (int i = 0; i < n; ++i) wide = wide || r[i] > 255 || g[i] > 255 || b[i] > 255;
    out->assign(256 * 3, 0);
    for (int i = 0; i < n; ++i) {
        const auto cv = [wide](uint16_t v) { return static_cast<uint8_t>(wide ? v * 255u / 65535u : v); };
        (*out)[static_cast<size_t>(i) * 3] = cv(r[i]);
        (*out)[static_cast<size_t>(i) * 3 + 1] = cv(g[i]);
        (*out)[static_cast<size_t>(i) * 3 + 2] = cv(b[i]);
    }
    return true;
}

int Lum(const uint8_t* rgb) { return 299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]; }

bool Describe(TIFF* tif, Layout* l) {
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l->width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l->height))
        return false;
    if (l->width == 0 || l->height == 0) return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l->bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l->spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l->planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l->compression);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l->photometric))
        l->photometric = l->spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    // Beyond RGBA the extra samples only cost memory: no bitmap holds them.
    if (l->spp == 0 || l->spp > 4) return false;
    uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    l->alpha = AlphaSample(tif);
    const bool grey = l->photometric == PHOTOMETRIC_MINISBLACK || l->photometric == PHOTOMETRIC_MINISWHITE;
    const bool wordOrByte = (l->bps == 8 || l->bps == 16) && format == SAMPLEFORMAT_UINT;

    if (l->bps == 1 && l->spp == 1 && (grey || l->photometric == PHOTOMETRIC_PALETTE)) {
        bool oneIsWhite = l->photometric == PHOTOMETRIC_MINISBLACK;
        if (l->photometric == PHOTOMETRIC_PALETTE) {
            std::vector<uint8_t> map;
            if (!ReadPalette(tif, 1, &map)) return false;
            oneIsWhite = Lum(&map[3]) > Lum(&map[0]);
        }
        l->source = Source::Bits;
        l->invert = !oneIsWhite;
        l->type = BitmapType::Binary;
        l->model = ColorModel::Binary;
        return true;
    }
    if (grey && wordOrByte && l->spp == 1) {
        l->source = Source::Grey;
        l->invert = l->photometric == PHOTOMETRIC_MINISWHITE;
        l->type = BitmapType::Grey;
        l->model = ColorModel::Grey;
        return true;
    }
    if (l->photometric == PHOTOMETRIC_MINISBLACK && wordOrByte && l->spp == 2 && l->alpha) {
        l->source = Source::GreyAlpha;
        l->type = BitmapType::RGBA;
        l->model = ColorModel::RGBA;
        return true;
    }
    if (l->photometric == PHOTOMETRIC_PALETTE && l->bps == 8 && l->spp == 1) {
        if (!ReadPalette(tif, 8, &l->palette)) return false;
        l->source = Source::Palette;
        l->type = BitmapType::RGB;
        l->model = ColorModel::Palette;
        return true;
    }
    // JPEG-compressed YCbCr comes out as RGB when libtiff's JPEG codec converts it.
    const bool jpegYcc = l->photometric == PHOTOMETRIC_YCBCR && l->compression == COMPRESSION_JPEG;
    if ((l->photometric == PHOTOMETRIC_RGB || jpegYcc) && wordOrByte && l->spp >= 3) {
        l->source = Source::RGB;
        l->alpha = l->alpha && l->spp >= 4;
        l->type = l->alpha ? BitmapType::RGBA : BitmapType::RGB;
        l->model = l->alpha ? ColorModel::RGBA : ColorModel::RGB;
        return true;
    }
    l->source = Source::Generic;
    l->type = l->alpha ? BitmapType::RGBA : BitmapType::RGB;
    l->model = l->photometric == PHOTOMETRIC_PALETTE ? ColorModel::Palette : l->alpha ? ColorModel::RGBA : ColorModel::RGB;
    return true;
}

// A bitmap's sides are 32-bit numbers: a larger image fails with `code`, saying which side.
int SidesFit(const Layout& l, int code) {
    if (l.width > INT32_MAX) return RecordFailure(code, Cause::TooWide, l.width, INT32_MAX);
    if (l.height > INT32_MAX) return RecordFailure(code, Cause::TooHigh, l.height, INT32_MAX);
    return kNoError;
}

uint16_t CompressionCode(TIFF* tif, uint16_t compression) {
    switch (compression) {
        case COMPRESSION_PACKBITS: return static_cast<uint16_t>(TiffCompression::PackBits);
        case COMPRESSION_LZW: return static_cast<uint16_t>(TiffCompression::LZW);
        case COMPRESSION_CCITTFAX4: return static_cast<uint16_t>(TiffCompression::FaxG4);
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTFAX3: {
            uint32_t options = 0;
            TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &options);
            return static_cast<uint16_t>(options & GROUP3OPT_2DENCODING ? TiffCompression::FaxG3_2D
                                                                        : TiffCompression::FaxG3);
        }
        default: return static_cast<uint16_t>(TiffCompression::None);
    }
}

int32_t Dpi(float value, uint16_t unit) {
    if (!(value > 0.0f) || unit == RESUNIT_NONE) return 0;
    const double dpi = unit == RESUNIT_CENTIMETER ? value * 2.54 : value;
    return dpi < 1e6 ? static_cast<int32_t>(std::lround(dpi)) : 0;
}

// One sample of a row as 8 bits.
inline uint8_t Sample(const uint8_t* src, size_t i, bool wide) {
    return wide ? static_cast<uint8_t>(reinterpret_cast<const uint16_t*>(src)[i] >> 8) : src[i];
}

// Converts n pixels of contiguous samples into the bitmap row from column x0.
void ConvertContig(const Layout& l, const uint8_t* src, uint8_t* row, uint32_t x0, uint32_t n) {
    const bool wide = l.bps == 16;
    const size_t spp = l.spp;
    switch (l.source) {
        case Source::Bits: {
            uint8_t* d = row + x0 / 8;
            const size_t bytes = (n + 7) / 8;
            if (l.invert) {
                for (size_t i = 0; i < bytes; ++i) d[i] = static_cast<uint8_t>(~src[i]);
            } else {
                std::memcpy(d, src, bytes);
            }
            break;
        }
        case Source::Grey: {
            uint8_t* d = row + x0;
            const uint8_t flip = l.invert ? 0xFF : 0x00;
            if (!wide && !flip) std::memcpy(d, src, n);
            else for (uint32_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(Sample(src, i, wide) ^ flip);
            break;
        }
        case Source::Palette: {
            uint8_t* d = row + static_cast<size_t>(x0) * 3;
            for (uint32_t i = 0; i < n; ++i) std::memcpy(d + i * 3, &l.palette[src[i] * 3u], 3);
            break;
        }
        case Source::GreyAlpha: {
            uint8_t* d = row + static_cast<size_t>(x0) * 4;
            for (uint32_t i = 0; i < n; ++i) {
                const uint8_t v = Sample(src, i * 2, wide);
                d[i * 4] = d[i * 4 + 1] = d[i * 4 + 2] = v;
                d[i * 4 + 3] = Sample(src, i * 2 + 1, wide);
            }
            break;
        }
        case Source::RGB: {
            const size_t out = l.alpha ? 4 : 3;
            uint8_t* d = row + x0 * out;
            if (!wide && spp == out) {
                std::memcpy(d, src, n * out);
                break;
            }
            for (uint32_t i = 0; i < n; ++i)
                for (size_t c = 0; c < out; ++c) d[i * out + c] = Sample(src, i * spp + c, wide);
            break;
        }
        case Source::Generic: break;
    }
}

// Converts n pixels of one sample plane into the bitmap row from column x0.
void ConvertPlane(const Layout& l, uint16_t s, const uint8_t* src, uint8_t* row, uint32_t x0, uint32_t n) {
    if (l.spp == 1) {
        ConvertContig(l, src, row, x0, n);
        return;
    }
    const bool wide = l.bps == 16;
    if (l.source == Source::GreyAlpha) {
        uint8_t* d = row + static_cast<size_t>(x0) * 4;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t v = Sample(src, i, wide);
            if (s == 0) d[i * 4] = d[i * 4 + 1] = d[i * 4 + 2] = v;
            else d[i * 4 + 3] = v;
        }
        return;
    }
    const size_t out = l.alpha ? 4 : 3;
    uint8_t* d = row + x0 * out + s;
    for (uint32_t i = 0; i < n; ++i) d[i * out] = Sample(src, i, wide);
}

// Planes that carry pixels of the bitmap.
uint16_t PlanesUsed(const Layout& l) {
    if (l.planar != PLANARCONFIG_SEPARATE) return 1;
    if (l.source == Source::GreyAlpha) return 2;
    if (l.source == Source::RGB) return l.alpha ? 4 : 3;
    return 1;
}

// Bitmap bytes of one sample of n pixels of the file (Bits: whole bytes, n a multiple of 8).
size_t SourceBytes(const Layout& l, uint32_t n, bool onePlane) {
    if (l.source == Source::Bits) return n / 8;
    return static_cast<size_t>(n) * (onePlane ? 1u : l.spp) * (l.bps / 8u);
}

// Where the decoded rows go: n pixels of file row y from column x0, src holding them from its
// start (one plane when s >= 0). Called from several threads at once for different rows.
class RowTarget {
public:
    virtual void Put(uint32_t y, uint32_t x0, uint32_t n, const uint8_t* src, int s) const = 0;

protected:
    ~RowTarget() = default;
};

// Pieces of a bitmap as the decode's destination: file row y, columns x0.. go to the piece
// that holds them, one conversion straight from libtiff's buffer.
class PieceTarget final : public RowTarget {
public:
    PieceTarget(const Layout& l, uint16_t origin, const PieceGrid& grid, std::vector<BitmapPtr>& pieces)
        : l_(l), origin_(origin), grid_(grid), pieces_(pieces) {}

    void Put(uint32_t y, uint32_t x0, uint32_t n, const uint8_t* src, int s) const override {
        const int64_t dataRow = origin_ == kOriginBottomLeft ? int64_t{l_.height} - 1 - y : y;
        const int32_t r = static_cast<int32_t>(dataRow / grid_.pieceHeight);
        const int32_t rowIn = static_cast<int32_t>(dataRow - int64_t{r} * grid_.pieceHeight);
        const bool plane = s >= 0 && l_.planar == PLANARCONFIG_SEPARATE;
        uint32_t x = x0;
        while (x < x0 + n) {
            const int32_t c = static_cast<int32_t>(x / static_cast<uint32_t>(grid_.pieceWidth));
            const uint32_t px0 = static_cast<uint32_t>(c) * static_cast<uint32_t>(grid_.pieceWidth);
            GflBitmap& p = *pieces_[static_cast<size_t>(c) * static_cast<size_t>(grid_.down) + static_cast<size_t>(r)];
            const uint32_t run = std::min(x0 + n, px0 + static_cast<uint32_t>(p.Width)) - x;
            const uint8_t* from = src + SourceBytes(l_, x - x0, plane);
            if (plane) ConvertPlane(l_, static_cast<uint16_t>(s), from, p.Row(rowIn), x - px0, run);
            else ConvertContig(l_, from, p.Row(rowIn), x - px0, run);
            x += run;
        }
    }

private:
    const Layout& l_;
    uint16_t origin_;
    const PieceGrid& grid_;
    std::vector<BitmapPtr>& pieces_;
};

// Chosen rows and columns of whole contiguous rows into one bitmap: file row y goes to Data row
// outRow[y] (none when -1), its pixels at `columns` side by side.
class SampleTarget final : public RowTarget {
public:
    SampleTarget(const Layout& l, const std::vector<int32_t>& outRow, const std::vector<int32_t>& columns, GflBitmap& out)
        : l_(l), outRow_(outRow), columns_(columns), out_(out) {}

    void Put(uint32_t y, uint32_t x0, uint32_t n, const uint8_t* src, int) const override {
        const int32_t i = outRow_[y];
        if (i < 0) return;
        const size_t bpp = out_.BytesPerPixel;
        thread_local std::vector<uint8_t> row;
        row.resize(static_cast<size_t>(l_.width) * bpp);
        ConvertContig(l_, src, row.data(), x0, n);
        uint8_t* d = out_.Row(i);
        for (size_t j = 0; j < columns_.size(); ++j)
            std::memcpy(d + j * bpp, row.data() + static_cast<size_t>(columns_[j]) * bpp, bpp);
    }

private:
    const Layout& l_;
    const std::vector<int32_t>& outRow_;
    const std::vector<int32_t>& columns_;
    GflBitmap& out_;
};

// An overview's rows and columns into the samples taken from it: file row y gives the Data rows
// first[y] .. first[y] + count[y] - 1 of the bitmap (none when first[y] < 0), its column xs[j]
// their pixel j (xs ascending, repeats allowed). Rows come whole or a tile's width at a time, one
// plane or all; when the overview has exactly the samples' columns they are converted in place.
class ScaledSampleTarget final : public RowTarget {
public:
    ScaledSampleTarget(const Layout& l, const std::vector<int32_t>& first, const std::vector<int32_t>& count,
                       const std::vector<uint32_t>& xs, GflBitmap& out)
        : l_(l), first_(first), count_(count), xs_(xs), out_(out), same_(xs.size() == l.width) {
        for (size_t j = 0; same_ && j < xs.size(); ++j) same_ = xs[j] == j;
    }

    void Put(uint32_t y, uint32_t x0, uint32_t n, const uint8_t* src, int s) const override {
        const int32_t i0 = first_[y];
        if (i0 < 0) return;
        const bool plane = s >= 0 && l_.planar == PLANARCONFIG_SEPARATE;
        const auto convert = [&](uint8_t* row, uint32_t at) {
            if (plane) ConvertPlane(l_, static_cast<uint16_t>(s), src, row, at, n);
            else ConvertContig(l_, src, row, at, n);
        };
        const size_t bpp = out_.BytesPerPixel;
        // The bytes of a pixel this call fills: all, or one plane's.
        size_t at = 0, len = bpp;
        if (plane && l_.spp > 1) {
            at = l_.source == Source::GreyAlpha && s > 0 ? 3 : static_cast<size_t>(s);
            len = l_.source == Source::GreyAlpha && s == 0 ? 3 : 1;
        }
        const auto from = std::lower_bound(xs_.begin(), xs_.end(), x0);
        const auto to = std::lower_bound(from, xs_.end(), x0 + n);
        const size_t j0 = static_cast<size_t>(from - xs_.begin());
        if (same_) {
            convert(out_.Row(i0), x0);
        } else {
            thread_local std::vector<uint8_t> run;
            run.resize(static_cast<size_t>(n) * bpp);
            convert(run.data(), 0);
            uint8_t* d = out_.Row(i0) + j0 * bpp + at;
            const uint8_t* r = run.data() + at;
            for (auto x = from; x != to; ++x, d += bpp) Copy(d, r + (*x - x0) * bpp, len);
        }
        const size_t picked = static_cast<size_t>(to - from);
        for (int32_t i = i0 + 1; i < i0 + count_[y]; ++i) {
            const uint8_t* r = out_.Row(i0) + j0 * bpp + at;
            uint8_t* d = out_.Row(i) + j0 * bpp + at;
            if (len == bpp) std::memcpy(d, r, picked * bpp);
            else for (size_t j = 0; j < picked; ++j) Copy(d + j * bpp, r + j * bpp, len);
        }
    }

private:
    // A pixel's bytes, or one sample of them: a call of its own for each would cost more than the copy.
    static void Copy(uint8_t* d, const uint8_t* s, size_t len) {
        if (len == 1) *d = *s;
        else if (len == 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
        else std::memcpy(d, s, len);
    }

    const Layout& l_;
    const std::vector<int32_t>& first_;
    const std::vector<int32_t>& count_;
    const std::vector<uint32_t>& xs_;
    GflBitmap& out_;
    bool same_;  // the overview's columns are the samples'
};

// One strip or tile of one plane.
struct Unit {
    uint32_t index;  // libtiff's strip or tile number
    uint16_t plane;
    uint32_t x0, y0, cols, rows;
};

// Largest strip decoded whole; beyond it the rows come one by one (a single huge strip).
constexpr tmsize_t kMaxStripBuffer = tmsize_t{32} << 20;
// Below this many decoded bytes one thread does it all.
constexpr uint64_t kThreadedBytes = uint64_t{1} << 20;

std::vector<Unit> UnitsOf(TIFF* tif, const Layout& l, bool tiled) {
    std::vector<Unit> units;
    const uint16_t planes = PlanesUsed(l);
    if (tiled) {
        uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        for (uint32_t ty = 0; ty < l.height; ty += th)
            for (uint32_t tx = 0; tx < l.width; tx += tw)
                for (uint16_t s = 0; s < planes; ++s)
                    units.push_back(Unit{TIFFComputeTile(tif, tx, ty, 0, s), s, tx, ty, std::min(tw, l.width - tx),
                                         std::min(th, l.height - ty)});
        return units;
    }
    uint32_t rps = l.height;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
    rps = std::clamp<uint32_t>(rps, 1, l.height);
    for (uint16_t s = 0; s < planes; ++s)
        for (uint32_t y = 0; y < l.height; y += rps)
            units.push_back(Unit{TIFFComputeStrip(tif, y, s), s, 0, y, l.width, std::min(rps, l.height - y)});
    return units;
}

// A second handle on the same image for a worker thread.
TiffPtr ReopenAt(const std::string& path, int imageWanted, const Layout& l) {
    TiffPtr t(OpenTiff(path, "rm"));
    if (!t) return t;
    if (imageWanted > 1 && !TIFFSetDirectory(t.get(), static_cast<tdir_t>(imageWanted - 1))) return nullptr;
    if (l.photometric == PHOTOMETRIC_YCBCR && l.compression == COMPRESSION_JPEG && l.source == Source::RGB)
        TIFFSetField(t.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    return t;
}

// Rows one by one through libtiff's scanline reader: strips too big to hold whole.
int ReadScanlines(TIFF* tif, const Layout& l, const RowTarget& target) {
    const tmsize_t size = TIFFScanlineSize(tif);
    if (size <= 0) return kFileRead;
    std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!line) return kNoMemory;
    const uint16_t planes = PlanesUsed(l);
    for (uint16_t s = 0; s < planes; ++s)
        for (uint32_t y = 0; y < l.height; ++y) {
            if (TIFFReadScanline(tif, line.get(), y, s) < 0) return kFileRead;
            target.Put(y, 0, l.width, line.get(), s);
        }
    return kNoError;
}

// LZW strips and tiles whose decoded bytes are the image's bytes as they stand, or after the
// horizontal differencing of 8- or 16-bit samples is undone (bits in the usual order, samples in
// the machine's byte order): our own decoder takes them. False leaves them to libtiff.
bool OwnLzw(TIFF* tif, const Layout& l, Differencing* differencing) {
    if (l.compression != COMPRESSION_LZW) return false;
    uint16_t predictor = PREDICTOR_NONE, fill = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PREDICTOR, &predictor);
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fill);
    if (fill != FILLORDER_MSB2LSB || (l.bps > 8 && TIFFIsByteSwapped(tif))) return false;
    *differencing = Differencing{};
    if (predictor == PREDICTOR_NONE) return true;
    if (predictor != PREDICTOR_HORIZONTAL || (l.bps != 8 && l.bps != 16)) return false;
    differencing->stride = l.planar == PLANARCONFIG_SEPARATE ? 1u : l.spp;
    differencing->bits = l.bps;
    return true;
}

// A strip's or tile's decoded rows, grown as needed, and a window on its raw data read from the
// file a piece at a time; one for each decoding thread.
class LzwStrip {
public:
    // Decodes strip or tile u (`rows` rows of rowSize bytes: a tile's whole height) and puts the
    // rows of u, each undifferenced first; false when libtiff should have it (the old kind of LZW,
    // data short, corrupt or too long for its unit: libtiff says which).
    bool Decode(TIFF* tif, const Unit& u, tmsize_t rowSize, uint32_t rows, const Differencing& differencing,
                const RowTarget& target) {
        const uint64_t count = TIFFGetStrileByteCount(tif, u.index);
        const size_t decoded = static_cast<size_t>(rowSize) * rows;
        if (count == 0 || count > 2 * uint64_t{decoded} + 4096 || TIFFFileno(tif) < 0) return false;
        if (!Fit(out_, outCap_, kLzwHeadRoom + decoded + kLzwTailRoom)) return false;
        if (!window_) window_.reset(new (std::nothrow) uint8_t[kWindow + 8]);
        if (!window_) return false;
        File file{TIFFFileno(tif), static_cast<off_t>(TIFFGetStrileOffset(tif, u.index)), count};
        LzwSource source;
        source.window = window_.get();
        source.size = kWindow;
        source.read = &File::Read;
        source.context = &file;
        uint8_t* data = out_.get() + kLzwHeadRoom;
        if (!differencing.On()) {
            if (DecodeTiffLzw(source, data, decoded) != LzwResult::Done) return false;
            for (uint32_t r = 0; r < u.rows; ++r)
                target.Put(u.y0 + r, u.x0, u.cols, data + static_cast<size_t>(r) * static_cast<size_t>(rowSize),
                           u.plane);
            return true;
        }
        // Each row undifferenced while the decode goes on, still in the cache, into a row of its
        // own (later codes copy from the decoded rows as they stand), and put. Rows put before a
        // failure are put again by libtiff.
        if (!Fit(row_, rowCap_, static_cast<size_t>(rowSize))) return false;
        Rows put{row_.get(), static_cast<size_t>(rowSize), &u, &differencing, &target};
        LzwRows each;
        each.rowBytes = static_cast<size_t>(rowSize);
        each.count = u.rows;
        each.done = &Rows::Done;
        each.context = &put;
        return DecodeTiffLzw(source, data, decoded, &each) == LzwResult::Done;
    }

private:
    static constexpr size_t kWindow = size_t{64} << 10;
    // The strip's bytes left in the file, read where they stand.
    struct File {
        int fd;
        off_t at;
        uint64_t left;
        static size_t Read(void* context, uint8_t* dst, size_t n) {
            auto* f = static_cast<File*>(context);
            const size_t want = static_cast<size_t>(std::min<uint64_t>(n, f->left));
            if (want == 0) return 0;
            const ssize_t got = pread(f->fd, dst, want, f->at);
            if (got <= 0) return 0;
            f->at += got;
            f->left -= static_cast<uint64_t>(got);
            return static_cast<size_t>(got);
        }
    };
    static bool Fit(std::unique_ptr<uint8_t[]>& b, size_t& cap, size_t need) {
        if (need <= cap) return true;
        b.reset(new (std::nothrow) uint8_t[need]);
        cap = b ? need : 0;
        return b != nullptr;
    }
    struct Rows {
        uint8_t* undone;  // the row undifferenced
        size_t rowBytes;
        const Unit* u;
        const Differencing* differencing;
        const RowTarget* target;
        static void Done(void* context, const uint8_t* row, size_t k) {
            const auto* r = static_cast<const Rows*>(context);
            const Unit& u = *r->u;
            UndoDifferencing(*r->differencing, row, r->undone, r->rowBytes);
            r->target->Put(u.y0 + static_cast<uint32_t>(k), u.x0, u.cols, r->undone, u.plane);
        }
    };
    std::unique_ptr<uint8_t[]> out_, window_, row_;
    size_t outCap_ = 0, rowCap_ = 0;
};

// Decodes the units taken from `next`, `band` at a time, until none is left or one fails. A strip
// libtiff decodes is decoded a row at a time, so that each row is put in place while it is still
// in the cache.
int DecodeUnits(TIFF* tif, bool tiled, bool lzw, const Differencing& differencing, const std::vector<Unit>& units,
                size_t band, std::atomic<size_t>& next, std::atomic<bool>& failed, const RowTarget& target,
                const std::atomic<bool>* stop) {
    const tmsize_t size = tiled ? TIFFTileSize(tif) : TIFFScanlineSize(tif);
    const tmsize_t rowSize = tiled ? TIFFTileRowSize(tif) : size;
    if (size <= 0 || rowSize <= 0) return kFileRead;
    uint32_t tileRows = 0;
    if (tiled) TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileRows);
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!buf) return kNoMemory;
    LzwStrip own;
    const auto decode = [&](const Unit& u) {
        if (lzw && own.Decode(tif, u, rowSize, tiled ? tileRows : u.rows, differencing, target)) return kNoError;
        if (!tiled) {
            for (uint32_t r = 0; r < u.rows; ++r) {
                if (TIFFReadScanline(tif, buf.get(), u.y0 + r, u.plane) < 0) return kFileRead;
                target.Put(u.y0 + r, u.x0, u.cols, buf.get(), u.plane);
            }
            return kNoError;
        }
        if (TIFFReadEncodedTile(tif, u.index, buf.get(), size) < 0) return kFileRead;
        for (uint32_t r = 0; r < u.rows; ++r)
            target.Put(u.y0 + r, u.x0, u.cols, buf.get() + static_cast<size_t>(r) * static_cast<size_t>(rowSize),
                       u.plane);
        return kNoError;
    };
    for (size_t first; !failed.load(std::memory_order_relaxed) && (first = next.fetch_add(band)) < units.size();) {
        if (stop && stop->load(std::memory_order_relaxed)) return kFileRead;
        for (size_t i = first; i < std::min(first + band, units.size()); ++i)
            if (const int e = decode(units[i])) return e;
    }
    return kNoError;
}

// Moves worker k onto a processor of its own among those the thread may use (the k-th after
// `starter`, the starting thread's), then lets it run anywhere again. Left to the kernel, a new
// worker beside a processor busy with another program is put with its starter and stays there for
// the whole decode, as neither thread ever waits: two threads then share one processor.
void StartApart(size_t k, int starter) {
    cpu_set_t allowed;
    if (starter < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
    if (cpus.size() < 2) return;
    const auto at = std::find(cpus.begin(), cpus.end(), starter);
    const size_t from = at == cpus.end() ? 0 : static_cast<size_t>(at - cpus.begin());
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus[(from + k) % cpus.size()], &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0) sched_setaffinity(0, sizeof allowed, &allowed);
}

// Strips or tiles on up to WorkerThreads() threads, each with its own handle on the file; the
// pieces a unit fills are its own, so any split gives the same bytes. With `rows` (one flag a file
// row) only the strips holding a flagged row are read; a set `stop` ends the read with kFileRead.
int ReadUnits(TIFF* tif, const std::string& path, int imageWanted, const Layout& l, const RowTarget& target,
              const std::vector<int32_t>* rows = nullptr, const std::atomic<bool>* stop = nullptr) {
    const bool tiled = TIFFIsTiled(tif);
    if (tiled) {
        uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        if (tw == 0 || th == 0 || TIFFTileSize(tif) <= 0) return kFileRead;
        if (l.source == Source::Bits && tw % 8) return kUnknownFormat;  // tiles of 1-bit images start on bytes
    } else if (TIFFStripSize(tif) > kMaxStripBuffer) {
        if (rows) return kUnknownFormat;  // one huge strip: no rows of it without the ones before
        return ReadScanlines(tif, l, target);
    }
    std::vector<Unit> units = UnitsOf(tif, l, tiled);
    if (rows) {
        std::erase_if(units, [&](const Unit& u) {
            for (uint32_t y = u.y0; y < u.y0 + u.rows; ++y)
                if ((*rows)[y] >= 0) return false;
            return true;
        });
        if (units.empty()) return kNoError;
    }
    // Tiles go a row of them at a time: threads taking neighbouring tiles would write the same rows
    // of the same pieces, faulting in the same pages and sharing their cache lines.
    size_t band = 1;
    while (tiled && band < units.size() && units[band].y0 == units[0].y0) ++band;
    Differencing differencing;
    const bool lzw = OwnLzw(tif, l, &differencing);
    const uint64_t bytes = uint64_t{l.width} * (rows ? units.size() : l.height) * l.spp * l.bps / 8u;  // 1-bit: packed
    const size_t takes = (units.size() + band - 1) / band;
    const size_t threads = bytes < kThreadedBytes ? 1 : std::min<size_t>(static_cast<size_t>(WorkerThreads()), takes);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<int> results(threads, kNoError);
    const int starter = sched_getcpu();
    auto work = [&](size_t k, TIFF* t) {
        TiffPtr own;
        if (!t) {
            StartApart(k, starter);
            own = ReopenAt(path, imageWanted, l);
            t = own.get();
        }
        results[k] = t ? DecodeUnits(t, tiled, lzw, differencing, units, band, next, failed, target, stop) : kFileRead;
        if (results[k] != kNoError) failed.store(true);
    };
    std::vector<std::thread> pool;
    for (size_t k = 1; k < threads; ++k) pool.emplace_back(work, k, nullptr);
    work(0, tif);
    for (auto& t : pool) t.join();
    for (int e : results)
        if (e != kNoError) return e;
    return kNoError;
}

// Any layout libtiff can turn into RGBA, in bands of whole strips or tile rows.
int ReadGeneric(TIFF* tif, const Layout& l, GflBitmap* b) {
    char message[1024] = {0};
    if (!TIFFRGBAImageOK(tif, message)) return kUnknownFormat;
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif, 0, message)) return kUnknownFormat;
    img.req_orientation = ORIENTATION_TOPLEFT;
    uint32_t unit = 1;
    if (TIFFIsTiled(tif)) TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
    else TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
    unit = std::clamp<uint32_t>(unit, 1, l.height);
    const uint64_t budget = (uint64_t{16} << 20) / 4 / l.width;
    const auto band = static_cast<uint32_t>(std::min<uint64_t>(l.height, std::max<uint64_t>(unit, budget / unit * unit)));
    std::unique_ptr<uint32_t[]> px(new (std::nothrow) uint32_t[static_cast<size_t>(band) * l.width]);
    int e = px ? kNoError : kNoMemory;
    const size_t out = b->Type == BitmapType::RGBA ? 4 : 3;
    for (uint32_t y0 = 0; e == kNoError && y0 < l.height; y0 += band) {
        const uint32_t rows = std::min(band, l.height - y0);
        img.row_offset = static_cast<int>(y0);
        img.col_offset = 0;
        if (!TIFFRGBAImageGet(&img, px.get(), l.width, rows)) {
            e = kFileRead;
            break;
        }
        for (uint32_t r = 0; r < rows; ++r) {
            const uint32_t* s = px.get() + static_cast<size_t>(r) * l.width;
            uint8_t* d = DestRow(b, y0 + r);
            for (uint32_t x = 0; x < l.width; ++x) {
                d[x * out] = static_cast<uint8_t>(TIFFGetR(s[x]));
                d[x * out + 1] = static_cast<uint8_t>(TIFFGetG(s[x]));
                d[x * out + 2] = static_cast<uint8_t>(TIFFGetB(s[x]));
                if (out == 4) d[x * out + 3] = static_cast<uint8_t>(TIFFGetA(s[x]));
            }
        }
    }
    TIFFRGBAImageEnd(&img);
    return e;
}

}  // namespace

TIFFOpenOptions* QuietTiffOptions() {
    static TIFFOpenOptions* options = [] {
        TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(o, Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(o, Quiet, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(o, kMaxTiffAllocation);
        return o;
    }();
    return options;
}

TIFF* OpenTiff(const std::string& path, const char* mode) { return TIFFOpenExt(path.c_str(), mode, QuietTiffOptions()); }

int TiffFileInformation(const std::string& path, GflFileInfo* info, const std::function<void(TIFF*)>* visit,
                        OpenedFile* file) {
    TiffPtr tif(file ? OpenTiffWindowed(file->fd, path, std::move(file->head), file->size) : OpenTiff(path, "rm"));
    if (!tif) return RecordFailure(kFileRead, TiffOpenCause(path));
    Layout l;
    if (!Describe(tif.get(), &l)) return RecordFailure(kFileRead, Cause::DamagedHeader);
    if (int e = SidesFit(l, kBadParameters)) return e;
    info->Width = static_cast<int32_t>(l.width);
    info->Height = static_cast<int32_t>(l.height);
    info->FormatIndex = GetFormatIndexByName("tiff");
    info->BitsPerComponent = l.bps;
    info->ComponentsPerPixel = l.spp;
    info->ColorModel = l.model;
    info->Compression = CompressionCode(tif.get(), l.compression);
    info->OneIsWhite = l.bps == 1 && l.spp == 1 && l.photometric == PHOTOMETRIC_MINISBLACK;
    float xr = 0.0f, yr = 0.0f;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &xr)) info->Xdpi = Dpi(xr, unit);
    if (TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &yr)) info->Ydpi = Dpi(yr, unit);
    // The first directory is open: when it is the last, there is no chain to walk.
    const tdir_t images = TIFFLastDirectory(tif.get()) ? 1 : TIFFNumberOfDirectories(tif.get());
    info->NumberOfImages = std::max<int32_t>(1, static_cast<int32_t>(std::min<tdir_t>(images, INT32_MAX)));
    if (visit) (*visit)(tif.get());
    return kNoError;
}

namespace {

// The file's image opened, described and checked, ready to decode.
struct OpenedImage {
    TiffPtr tif;
    Layout l;
};

int OpenImage(const std::string& path, int imageWanted, OpenedImage* o) {
    // Plain reads rather than a memory map: the file's pages stay out of the process's memory.
    o->tif.reset(OpenTiff(path, "rm"));
    TIFF* tif = o->tif.get();
    if (!tif) return RecordFailure(kFileRead, TiffOpenCause(path));
    if (imageWanted > 1 && !TIFFSetDirectory(tif, static_cast<tdir_t>(imageWanted - 1))) return kBadParameters;
    if (!Describe(tif, &o->l)) return RecordFailure(kFileRead, Cause::DamagedHeader);
    // A raster beyond memory says so; one its file cannot carry is a read error.
    uint64_t line = 0, size = 0;
    if (int e = BitmapShape(o->l.type, o->l.width, o->l.height, 4, &line, &size)) {
        const int side = e == kNoMemory ? SidesFit(o->l, e) : kNoError;
        return side ? side : e;
    }
    const Failure problem = TiffDataProblem(tif);
    if (problem.cause != Cause::None) return RecordFailure(problem.code, problem.cause, problem.value, problem.limit);
    if (o->l.photometric == PHOTOMETRIC_YCBCR && o->l.compression == COMPRESSION_JPEG && o->l.source == Source::RGB)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    return kNoError;
}

// Pieces of the grid, their pixels left as they are.
int NewPieces(const Layout& l, const PieceGrid& g, int padding, uint16_t origin, std::vector<BitmapPtr>* pieces) {
    std::vector<std::pair<int64_t, int64_t>> shapes;
    shapes.reserve(static_cast<size_t>(g.across) * static_cast<size_t>(g.down));
    for (int32_t c = 0; c < g.across; ++c)
        for (int32_t r = 0; r < g.down; ++r)
            shapes.emplace_back(c == g.across - 1 ? int64_t{l.width} - int64_t{c} * g.pieceWidth : g.pieceWidth,
                                r == g.down - 1 ? int64_t{l.height} - int64_t{r} * g.pieceHeight : g.pieceHeight);
    return NewBitmaps(l.type, shapes, padding, origin, pieces);
}

// A read that failed while decoding, without a cause of its own: the data is damaged.
int DecodeFailure(int e) {
    if (e == kFileRead && !FailureRecorded(e)) return RecordFailure(e, Cause::DamagedData);
    return e;
}

// Decodes the image into pieces made for the grid.
int DecodeInto(const std::string& path, int imageWanted, OpenedImage& o, uint16_t origin, const PieceGrid& g,
               int padding, std::vector<BitmapPtr>* pieces, const std::atomic<bool>* stop = nullptr) {
    const Layout& l = o.l;
    if (l.source == Source::Generic && (g.across > 1 || g.down > 1)) {
        // libtiff's RGBA reader fills whole rows: the image once, then cut.
        int e = kNoError;
        BitmapPtr whole(NewBitmap(l.type, l.width, l.height, padding, origin, &e));
        if (!whole) return e;
        if ((e = ReadGeneric(o.tif.get(), l, whole.get()))) return e;
        if ((e = NewPieces(l, g, padding, origin, pieces))) return e;
        for (int32_t c = 0; c < g.across; ++c)
            for (int32_t r = 0; r < g.down; ++r) {
                GflBitmap& p = *(*pieces)[static_cast<size_t>(c) * static_cast<size_t>(g.down) + static_cast<size_t>(r)];
                BitBlt(whole.get(), GflRect{c * g.pieceWidth, r * g.pieceHeight, p.Width, p.Height}, &p, 0, 0);
            }
        return kNoError;
    }
    if (int e = NewPieces(l, g, padding, origin, pieces)) return e;
    if (l.source == Source::Generic) return ReadGeneric(o.tif.get(), l, (*pieces)[0].get());
    return ReadUnits(o.tif.get(), path, imageWanted, l, PieceTarget(l, origin, g, *pieces), nullptr, stop);
}

// Whether an overview of w x h can be one of an image of W x H: both sides divided by one factor,
// each rounded either way (w = W / f + a, h = H / f + b, |a|, |b| < 1, so |h W - w H| < W + H).
bool OverviewSizeFits(uint32_t w, uint32_t h, uint32_t W, uint32_t H) {
    const int64_t skew = int64_t{h} * W - int64_t{w} * H;
    return (skew < 0 ? -skew : skew) < int64_t{W} + H;
}

// The reduced image (an overview: an image of the chain marked reduced, of the main image's kind)
// with the fewest pixels that still has about across x down (an eighth less at most): its image
// number (1 on), 0 when there is none. In the file itself the overviews follow the first image; a
// file of overviews alone may start with one, and must be made for the main image's size.
int OverviewFor(TIFF* tif, const Layout& main, size_t across, size_t down, bool sidecar) {
    const tdir_t images = TIFFNumberOfDirectories(tif);
    int best = 0;
    uint64_t bestPixels = 0;
    for (tdir_t d = sidecar ? 0 : 1; d < images && d < 64; ++d) {
        if (!TIFFSetDirectory(tif, d)) break;
        uint32_t kind = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_SUBFILETYPE, &kind);
        Layout l;
        if (!(kind & FILETYPE_REDUCEDIMAGE) || (kind & FILETYPE_MASK) || !Describe(tif, &l)) continue;
        if (l.type != main.type || l.spp != main.spp || l.bps != main.bps || l.photometric != main.photometric ||
            l.width >= main.width || l.height >= main.height || l.width < across - across / 8 || l.height < down - down / 8)
            continue;
        if (sidecar && !OverviewSizeFits(l.width, l.height, main.width, main.height)) continue;
        const uint64_t pixels = uint64_t{l.width} * l.height;
        if (best == 0 || pixels < bestPixels) {
            best = static_cast<int>(d) + 1;
            bestPixels = pixels;
        }
    }
    TIFFSetDirectory(tif, 0);
    return best;
}

// The overviews GDAL keeps beside a TIFF (`gdaladdo -ro`): FILE.ovr, else FILE.OVR, FILE the whole
// name with its extension; "" when neither is there.
std::string SidecarOverviewPath(const std::string& path) {
    for (const char* ending : {".ovr", ".OVR"}) {
        const std::string candidate = path + ending;
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    }
    return {};
}

// The samples taken from an overview: each sampled pixel's centre scaled into it.
int SamplesFromOverview(const std::string& path, int image, const Layout& main, uint16_t origin,
                        const std::vector<int32_t>& rows, const std::vector<int32_t>& columns, int padding,
                        BitmapPtr* result) {
    OpenedImage o;
    if (int e = OpenImage(path, image, &o)) return e;
    const Layout& l = o.l;
    int e = kNoError;
    BitmapPtr out(NewBitmap(main.type, static_cast<int64_t>(columns.size()), static_cast<int64_t>(rows.size()), padding,
                            origin, &e));
    if (!out) return e;
    const auto scaled = [](int32_t at, uint32_t from, uint32_t to) {
        return static_cast<uint32_t>(std::min<uint64_t>(to - 1, (2 * uint64_t(at) + 1) * to / (2 * uint64_t{from})));
    };
    // Data rows of the overview as the samples' Data rows count them, then its file rows.
    std::vector<int32_t> first(l.height, -1), count(l.height, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint32_t k = scaled(rows[i], main.height, l.height);
        const uint32_t y = origin == kOriginBottomLeft ? l.height - 1 - k : k;
        if (first[y] < 0) first[y] = static_cast<int32_t>(i);
        ++count[y];
    }
    std::vector<uint32_t> xs(columns.size());
    for (size_t j = 0; j < columns.size(); ++j) xs[j] = scaled(columns[j], main.width, l.width);
    // The rows decoded straight into the samples; only libtiff's RGBA reader takes the whole overview.
    e = l.source == Source::Generic
            ? kUnknownFormat
            : ReadUnits(o.tif.get(), path, image, l, ScaledSampleTarget(l, first, count, xs, *out), &first);
    if (e == kUnknownFormat) {
        const PieceGrid whole{static_cast<int32_t>(l.width), static_cast<int32_t>(l.height), 1, 1};
        std::vector<BitmapPtr> pieces;
        if ((e = DecodeInto(path, image, o, origin, whole, 4, &pieces))) return DecodeFailure(e);
        const GflBitmap& from = *pieces[0];
        const size_t bytes = from.BytesPerPixel;
        for (size_t i = 0; i < rows.size(); ++i) {
            const uint8_t* src = from.Row(static_cast<int32_t>(scaled(rows[i], main.height, l.height)));
            uint8_t* d = out->Row(static_cast<int32_t>(i));
            for (size_t j = 0; j < columns.size(); ++j) std::memcpy(d + j * bytes, src + xs[j] * bytes, bytes);
        }
    } else if (e) {
        return DecodeFailure(e);
    }
    *result = std::move(out);
    return kNoError;
}

}  // namespace

int TiffLoad(const std::string& path, int imageWanted, uint16_t origin, GflBitmap** bitmap) {
    OpenedImage o;
    if (int e = OpenImage(path, imageWanted, &o)) return e;
    const PieceGrid whole{static_cast<int32_t>(o.l.width), static_cast<int32_t>(o.l.height), 1, 1};
    std::vector<BitmapPtr> pieces;
    if (int e = DecodeInto(path, imageWanted, o, origin, whole, 4, &pieces)) return DecodeFailure(e);
    GflBitmap* b = pieces[0].get();
    for (int32_t y = 0; y < b->Height; ++y) ClearRowTail(b, b->Row(y));
    *bitmap = pieces[0].release();
    return kNoError;
}

int TiffLoadPieces(const std::string& path, uint16_t origin, int32_t pieceWidth, int32_t pieceHeight, int padding,
                   std::vector<BitmapPtr>* pieces, PieceGrid* grid, const std::atomic<bool>* stop) {
    OpenedImage o;
    if (int e = OpenImage(path, 1, &o)) return e;
    const Layout& l = o.l;
    if (l.type == BitmapType::Binary && pieceWidth % 8 && static_cast<uint32_t>(pieceWidth) < l.width)
        return kBadParameters;  // 1-bit pieces start on bytes
    PieceGrid g{pieceWidth, pieceHeight, static_cast<int32_t>((l.width + pieceWidth - 1) / static_cast<uint32_t>(pieceWidth)),
                static_cast<int32_t>((l.height + pieceHeight - 1) / static_cast<uint32_t>(pieceHeight))};
    std::vector<BitmapPtr> out;
    if (int e = DecodeInto(path, 1, o, origin, g, padding, &out, stop)) return DecodeFailure(e);
    for (auto& p : out) SetRowPadding(p.get());
    *pieces = std::move(out);
    if (grid) *grid = g;
    return kNoError;
}

int TiffLoadSamples(const std::string& path, uint16_t origin, const std::vector<int32_t>& rows,
                    const std::vector<int32_t>& columns, int padding, GflBitmap** bitmap) {
    OpenedImage o;
    if (int e = OpenImage(path, 1, &o)) return e;
    const Layout& l = o.l;
    const auto inside = [](const std::vector<int32_t>& v, uint32_t n) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] < 0 || static_cast<uint32_t>(v[i]) >= n || (i > 0 && v[i] <= v[i - 1])) return false;
        return !v.empty();
    };
    if (l.source != Source::Bits && inside(rows, l.height) && inside(columns, l.width)) {
        BitmapPtr out;
        if (const int image = OverviewFor(o.tif.get(), l, columns.size(), rows.size(), false)) {
            if (int e = SamplesFromOverview(path, image, l, origin, rows, columns, padding, &out)) return e;
        } else if (const std::string sidecar = SidecarOverviewPath(path); !sidecar.empty()) {
            // Overviews in a file of their own: one that does not fit or does not read is passed over.
            const int image = [&] {
                const TiffPtr other(OpenTiff(sidecar, "rm"));
                return other ? OverviewFor(other.get(), l, columns.size(), rows.size(), true) : 0;
            }();
            if (image && SamplesFromOverview(sidecar, image, l, origin, rows, columns, padding, &out) != kNoError) {
                out.reset();
                ClearFailure();
            }
        }
        if (out) {
            SetRowPadding(out.get());
            *bitmap = out.release();
            return kNoError;
        }
    }
    if (TIFFIsTiled(o.tif.get()) || l.planar == PLANARCONFIG_SEPARATE || l.source == Source::Bits ||
        l.source == Source::Generic)
        return kUnknownFormat;
    if (!inside(rows, l.height) || !inside(columns, l.width)) return kBadParameters;
    std::vector<int32_t> outRow(l.height, -1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t fileRow = origin == kOriginBottomLeft ? static_cast<int32_t>(l.height) - 1 - rows[i] : rows[i];
        outRow[static_cast<size_t>(fileRow)] = static_cast<int32_t>(i);
    }
    int e = kNoError;
    BitmapPtr out(NewBitmap(l.type, static_cast<int64_t>(columns.size()), static_cast<int64_t>(rows.size()), padding,
                            origin, &e));
    if (!out) return e;
    if ((e = ReadUnits(o.tif.get(), path, 1, l, SampleTarget(l, outRow, columns, *out), &outRow)))
        return e == kUnknownFormat ? e : DecodeFailure(e);
    SetRowPadding(out.get());
    *bitmap = out.release();
    return kNoError;
}

}  // namespace detail
}  // namespace gfl
