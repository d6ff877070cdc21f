// Intergraph raster files ("ingr"): header blocks of 512 bytes, then the pixel data.
// Read: packed 1-bit (data type 1), 8-bit grey (2), CCITT group 4 (24) and 24-bit RGB (28).
// Rows are delivered in file order, first row on top; the scan orientation is the caller's.
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "gfl_private.h"

namespace gfl::detail {
namespace {

constexpr size_t kBlock = 512;
constexpr size_t kOffWordsToFollow = 2;
constexpr size_t kOffDataType = 4;
constexpr size_t kOffPixelsPerLine = 184;
constexpr size_t kOffLines = 188;

enum DataType : uint16_t { kPackedBinary = 1, kByte = 2, kCcittG4 = 24, kRgb24 = 28 };

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

struct Header {
    uint16_t dataType = 0;
    uint32_t width = 0, height = 0;
    uint64_t dataOffset = 0;  // first byte after the header blocks
    uint64_t fileSize = 0;
};

BitmapType TypeOf(uint16_t dataType) {
    return dataType == kByte ? BitmapType::Grey : dataType == kRgb24 ? BitmapType::RGB : BitmapType::Binary;
}

// Checked with the header, before anything is allocated: uncompressed rows must all be in the
// file; a group 4 row takes at least one bit, and its width is bounded (a row of any width may
// take one bit).
bool DataCanHoldImage(const Header& h) {
    const uint64_t data = h.fileSize - h.dataOffset;
    if (h.dataType == kCcittG4) return h.width <= kMaxFaxWidth && h.height <= data * 8;
    const size_t rowBytes = RowBytes(TypeOf(h.dataType), h.width);
    return rowBytes != 0 && data / rowBytes >= h.height;
}

int ReadHeader(FILE* f, Header* h) {
    uint8_t block[kBlock];
    if (std::fseek(f, 0, SEEK_END) != 0) return kFileRead;
    const off_t size = ftello(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return kFileRead;
    h->fileSize = static_cast<uint64_t>(size);
    if (h->fileSize < kBlock || std::fread(block, 1, kBlock, f) != kBlock) return kFileRead;
    if (!LooksLikeIngr(block, kBlock)) return kUnknownFormat;
    h->dataType = U16(block + kOffDataType);
    h->width = U32(block + kOffPixelsPerLine);
    h->height = U32(block + kOffLines);
    h->dataOffset = 2 * (uint64_t{U16(block + kOffWordsToFollow)} + 2);
    if (h->width == 0 || h->height == 0 || h->width > INT32_MAX || h->height > INT32_MAX) return kFileRead;
    if (h->dataOffset > h->fileSize) return kFileRead;
    switch (h->dataType) {
        case kPackedBinary:
        case kByte:
        case kCcittG4:
        case kRgb24: break;
        default: return kUnknownFormat;
    }
    return DataCanHoldImage(*h) ? kNoError : kFileRead;
}

// Uncompressed rows, read in batches of about 4 MB.
int LoadRaw(FILE* f, const Header& h, GflBitmap* b) {
    const size_t rowBytes = RowBytes(b->Type, b->Width);
    if (fseeko(f, static_cast<off_t>(h.dataOffset), SEEK_SET) != 0) return kFileRead;
    const size_t batch = std::clamp<size_t>((size_t{4} << 20) / rowBytes, 1, size_t{h.height});
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[rowBytes * batch]);
    if (!buf) return kNoMemory;
    for (uint32_t y0 = 0; y0 < h.height; y0 += static_cast<uint32_t>(batch)) {
        const size_t rows = std::min<size_t>(batch, h.height - y0);
        if (std::fread(buf.get(), rowBytes, rows, f) != rows) return kFileRead;
        for (size_t r = 0; r < rows; ++r) {
            const uint8_t* src = buf.get() + r * rowBytes;
            uint8_t* row = DestRow(b, y0 + r);
            if (h.dataType == kPackedBinary) {
                // A 1 is a pixel that is on (ink); ours keep ink as clear bits.
                for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(~src[i]);
            } else {
                std::memcpy(row, src, rowBytes);
            }
            ClearRowTail(b, row);
        }
    }
    return kNoError;
}

// The group 4 stream is handed to libtiff as the single strip of a small TIFF made up here:
// its header and directory come from memory, the strip's bytes from the Intergraph file.
class FaxView {
public:
    FaxView(FILE* f, const Header& h) : file_(f), dataOffset_(h.dataOffset) {
        dataSize_ = std::min<uint64_t>(h.fileSize - h.dataOffset, UINT32_MAX);
        struct Entry {
            uint16_t tag, type;
            uint32_t value;
        };
        const uint16_t kShort = 3, kLong = 4;
        const Entry entries[] = {
            {TIFFTAG_IMAGEWIDTH, kLong, h.width},
            {TIFFTAG_IMAGELENGTH, kLong, h.height},
            {TIFFTAG_BITSPERSAMPLE, kShort, 1},
            {TIFFTAG_COMPRESSION, kShort, COMPRESSION_CCITTFAX4},
            {TIFFTAG_PHOTOMETRIC, kShort, PHOTOMETRIC_MINISWHITE},
            {TIFFTAG_STRIPOFFSETS, kLong, 0},  // set below
            {TIFFTAG_SAMPLESPERPIXEL, kShort, 1},
            {TIFFTAG_ROWSPERSTRIP, kLong, h.height},
            {TIFFTAG_STRIPBYTECOUNTS, kLong, static_cast<uint32_t>(dataSize_)},
        };
        const size_t count = sizeof entries / sizeof entries[0];
        head_.resize(8 + 2 + count * 12 + 4, 0);
        uint8_t* p = head_.data();
        p[0] = 'I';
        p[1] = 'I';
        Put16(p + 2, 42);
        Put32(p + 4, 8);
        Put16(p + 8, static_cast<uint16_t>(count));
        for (size_t i = 0; i < count; ++i) {
            uint8_t* e = p + 10 + i * 12;
            Put16(e, entries[i].tag);
            Put16(e + 2, entries[i].type);
            Put32(e + 4, 1);
            const uint32_t v = entries[i].tag == TIFFTAG_STRIPOFFSETS ? static_cast<uint32_t>(head_.size()) : entries[i].value;
            if (entries[i].type == kShort) Put16(e + 8, static_cast<uint16_t>(v));
            else Put32(e + 8, v);
        }
    }

    TIFF* Open() {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(options, CountError, this);
        TIFFOpenOptionsSetWarningHandlerExtR(options, CountWarning, this);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
        TIFF* tif = TIFFClientOpenExt("ingr", "rm", this, Read, Write, Seek, Close, Size, Map, Unmap, options);
        TIFFOpenOptionsFree(options);
        decoding_ = true;
        return tif;
    }

    // libtiff's fax decoder reports bad code words and goes on, and it ends a strip that runs out
    // before the last row with a warning only, filling the rest white; for us both make the file
    // corrupt.
    int Errors() const { return errors_; }

private:
    static void Put16(uint8_t* p, uint16_t v) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
    static void Put32(uint8_t* p, uint32_t v) {
        Put16(p, static_cast<uint16_t>(v));
        Put16(p + 2, static_cast<uint16_t>(v >> 16));
    }
    uint64_t Total() const { return head_.size() + dataSize_; }

    static int CountError(TIFF*, void* self, const char*, const char*, va_list) {
        ++static_cast<FaxView*>(self)->errors_;
        return 1;
    }
    static int CountWarning(TIFF*, void* self, const char*, const char*, va_list) {
        auto* v = static_cast<FaxView*>(self);
        if (v->decoding_) ++v->errors_;
        return 1;
    }

    static tmsize_t Read(thandle_t h, void* buf, tmsize_t n) {
        auto* v = static_cast<FaxView*>(h);
        auto* out = static_cast<uint8_t*>(buf);
        tmsize_t done = 0;
        while (done < n && v->pos_ < v->Total()) {
            const size_t want = static_cast<size_t>(n - done);
            size_t got;
            if (v->pos_ < v->head_.size()) {
                got = std::min(want, static_cast<size_t>(v->head_.size() - v->pos_));
                std::memcpy(out + done, v->head_.data() + v->pos_, got);
            } else {
                const uint64_t at = v->dataOffset_ + (v->pos_ - v->head_.size());
                const size_t left = static_cast<size_t>(v->Total() - v->pos_);
                if (fseeko(v->file_, static_cast<off_t>(at), SEEK_SET) != 0) break;
                got = std::fread(out + done, 1, std::min(want, left), v->file_);
                if (got == 0) break;
            }
            v->pos_ += got;
            done += static_cast<tmsize_t>(got);
        }
        return done;
    }
    static tmsize_t Write(thandle_t, void*, tmsize_t) { return -1; }
    static toff_t Seek(thandle_t h, toff_t off, int whence) {
        auto* v = static_cast<FaxView*>(h);
        uint64_t base = whence == SEEK_CUR ? v->pos_ : whence == SEEK_END ? v->Total() : 0;
        v->pos_ = base + off;
        return v->pos_;
    }
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t h) { return static_cast<FaxView*>(h)->Total(); }
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}

    FILE* file_;
    uint64_t dataOffset_;
    uint64_t dataSize_ = 0;
    uint64_t pos_ = 0;
    int errors_ = 0;
    bool decoding_ = false;  // warnings of the directory we made up are not the data's
    std::vector<uint8_t> head_;
};

int LoadG4(FILE* f, const Header& h, GflBitmap* b) {
    FaxView view(f, h);
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(view.Open(), TIFFClose);
    if (!tif) return kFileRead;
    const size_t rowBytes = RowBytes(BitmapType::Binary, b->Width);
    const tmsize_t lineSize = TIFFScanlineSize(tif.get());
    if (lineSize <= 0 || static_cast<size_t>(lineSize) < rowBytes) return kFileRead;
    std::vector<uint8_t> line(static_cast<size_t>(lineSize));
    for (uint32_t y = 0; y < h.height; ++y) {
        if (TIFFReadScanline(tif.get(), line.data(), y, 0) < 0 || view.Errors()) return kFileRead;
        uint8_t* row = DestRow(b, y);
        // Decoded black (ink) is 1; ours keep ink as clear bits.
        for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(~line[i]);
        ClearRowTail(b, row);
    }
    return kNoError;
}

}  // namespace

bool LooksLikeIngr(const uint8_t* head, size_t size) {
    if (size < 4) return false;
    // Header type: version bits and 0x08 in the first byte, raster type 9 in the second; the
    // header is a whole number of 512-byte blocks.
    const uint16_t wordsToFollow = U16(head + kOffWordsToFollow);
    return (head[0] & 0x3F) == 0x08 && head[1] == 0x09 && wordsToFollow % 256 == 254;
}

int IngrFileInformation(const std::string& path, GflFileInfo* info) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) return kFileOpen;
    Header h;
    if (int e = ReadHeader(f.get(), &h)) return e;
    info->Width = static_cast<int32_t>(h.width);
    info->Height = static_cast<int32_t>(h.height);
    info->FormatIndex = GetFormatIndexByName("ingr");
    const BitmapType t = TypeOf(h.dataType);
    info->BitsPerComponent = t == BitmapType::Binary ? 1 : 8;
    info->ComponentsPerPixel = t == BitmapType::RGB ? 3 : 1;
    info->ColorModel = t == BitmapType::Binary ? ColorModel::Binary : t == BitmapType::Grey ? ColorModel::Grey : ColorModel::RGB;
    info->NumberOfImages = 1;
    return kNoError;
}

int IngrLoad(const std::string& path, uint16_t origin, GflBitmap** bitmap) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) return kFileOpen;
    Header h;
    if (int e = ReadHeader(f.get(), &h)) return e;
    int e = kNoError;
    std::unique_ptr<GflBitmap> b(NewBitmap(TypeOf(h.dataType), h.width, h.height, 4, origin, &e));
    if (!b) return e;
    e = h.dataType == kCcittG4 ? LoadG4(f.get(), h, b.get()) : LoadRaw(f.get(), h, b.get());
    if (e != kNoError) return e;
    *bitmap = b.release();
    return kNoError;
}

}  // namespace gfl::detail
