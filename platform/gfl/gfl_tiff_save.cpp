// Writing TIFF files through libtiff, a row at a time into a strip. Strips are compressed on
// worker threads, each into a TIFF of its own in memory, and written in order by one writer as
// raw strips: the file has the same bytes as one written strip after strip on one thread. LZW
// strips are encoded by our own encoder instead (the same bytes as libtiff's, in less time).
#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "gfl_lzw.h"
#include "gfl_private.h"
#include "gfl_tiff.h"

namespace gfl::detail {
namespace {

uint16_t LibtiffCompression(BitmapType type, TiffCompression c, uint32_t* group3) {
    *group3 = 0;
    const bool bilevel = type == BitmapType::Binary;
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

// What every TIFF of one image gets: the file and each worker's strip encoder.
struct Tags {
    BitmapType type;
    uint32_t width, height, rowsPerStrip = 0;
    uint16_t compression;
    uint32_t group3;
    bool oneIsWhite = false;  // bilevel: MinIsBlack, the bits as they are
};

void SetTags(TIFF* t, const Tags& g) {
    const bool bilevel = g.type == BitmapType::Binary;
    const uint16_t spp = bilevel ? 1 : g.type == BitmapType::Grey ? 1 : g.type == BitmapType::RGB ? 3 : 4;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, g.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, g.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bilevel ? 1 : 8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // A set bit is background: stored inverted as MinIsWhite, where 0 is white (as fax readers
    // expect), unless the bits are to go as they are, as MinIsBlack.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                 bilevel ? (g.oneIsWhite ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE)
                         : spp == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    if (spp == 4) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(t, TIFFTAG_COMPRESSION, g.compression);
    if (g.compression == COMPRESSION_CCITTFAX3) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, g.group3);
    if (g.rowsPerStrip) TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, g.rowsPerStrip);
}

// Bytes libtiff collects of a strip before it hands them on (to the file, or to a worker's strip
// in memory): no buffer of a whole strip is kept beside the one that receives them. Towards the
// file, a chunk of about a strip (the writer's strips hold 256 KiB of rows) keeps it to a call to
// the system or two a strip.
constexpr tmsize_t kFileChunkBytes = 256 << 10, kWorkerChunkBytes = 8 << 10;

// Strip `strip` of the image a row at a time through `row` (bilevel rows inverted to the file's
// MinIsWhite) as strip `tiffStrip` of t, finished so that all its bytes have left libtiff. The
// coders carry their state from row to row, so the bytes are those of the strip encoded in one
// piece, and they do not depend on where the strip lies in t.
bool EncodeStrip(TIFF* t, const Tags& g, const TiffRowFiller& fill, uint32_t strip, uint32_t tiffStrip, uint8_t* row,
                 size_t rowBytes) {
    const uint32_t y0 = strip * g.rowsPerStrip, rows = std::min(g.rowsPerStrip, g.height - y0);
    for (uint32_t i = 0; i < rows; ++i) {
        if (!fill(static_cast<int32_t>(y0 + i), 1, row, rowBytes)) return false;
        if (g.type == BitmapType::Binary && !g.oneIsWhite)
            for (size_t k = 0; k < rowBytes; ++k) row[k] = static_cast<uint8_t>(~row[k]);
        if (TIFFWriteScanline(t, row, tiffStrip * g.rowsPerStrip + i, 0) < 0) return false;
    }
    return TIFFFlushData(t) == 1;
}

// Strip `strip` of the image, its rows filled in one call into rows, LZW-encoded into out[0, *size).
bool EncodeLzwStrip(const Tags& g, const TiffRowFiller& fill, uint32_t strip, size_t rowBytes,
                    std::vector<uint8_t>& rows, std::vector<uint8_t>& out, size_t* size) {
    const uint32_t y0 = strip * g.rowsPerStrip, n = std::min(g.rowsPerStrip, g.height - y0);
    const size_t bytes = rowBytes * n;
    if (rows.size() < bytes) rows.resize(bytes);
    if (!fill(static_cast<int32_t>(y0), static_cast<int32_t>(n), rows.data(), rowBytes)) return false;
    if (g.type == BitmapType::Binary && !g.oneIsWhite)
        for (size_t k = 0; k < bytes; ++k) rows[k] = static_cast<uint8_t>(~rows[k]);
    if (out.size() < LzwEncodedBound(bytes)) out.resize(LzwEncodedBound(bytes));
    *size = EncodeTiffLzw(rows.data(), bytes, out.data());
    return true;
}

// A TIFF in memory that a worker encodes strips into, each strip into a buffer it is given; only
// the strip's bytes (after a few bytes of header room) are kept. The TIFF is a few strips tall,
// each used once, and made afresh when they are used up: its strip tables stay small however
// many strips the image has.
class StripEncoder {
public:
    StripEncoder(const Tags& g, size_t rowBytes) : row_(new (std::nothrow) uint8_t[rowBytes]), rowBytes_(rowBytes) {
        tags_ = g;
        tags_.height = g.rowsPerStrip * kStrips;
        if (row_) Open();
    }
    ~StripEncoder() { Close(); }
    StripEncoder(const StripEncoder&) = delete;
    StripEncoder& operator=(const StripEncoder&) = delete;

    bool Ready() const { return tif_ != nullptr; }

    // Encodes strip `strip` of the image into `into`; its bytes are then into[*offset, *offset + *size).
    bool Encode(const Tags& g, const TiffRowFiller& fill, uint32_t strip, std::vector<uint8_t>* into, size_t* offset,
                size_t* size) {
        if (used_ == kStrips) {
            Close();
            if (!Open()) return false;
        }
        const uint32_t local = used_++;
        data_ = into;
        data_->resize(header_.size());  // strips go after the header, wherever it is
        pos_ = data_->size();
        const bool ok = EncodeStrip(tif_, g, fill, strip, local, row_.get(), rowBytes_);
        data_ = &header_;
        if (!ok) return false;
        const uint64_t at = TIFFGetStrileOffset(tif_, local), count = TIFFGetStrileByteCount(tif_, local);
        if (at > into->size() || count > into->size() - at) return false;
        *offset = static_cast<size_t>(at);
        *size = static_cast<size_t>(count);
        return true;
    }

private:
    static constexpr uint32_t kStrips = 64;

    bool Open() {
        header_.clear();
        data_ = &header_;
        pos_ = 0;
        used_ = 0;
        tif_ = TIFFClientOpenExt("strip", "w", this, Read, Write, Seek, CloseFile, Size, Map, Unmap, QuietTiffOptions());
        if (!tif_) return false;
        SetTags(tif_, tags_);
        if (!TIFFWriteBufferSetup(tif_, nullptr, kWorkerChunkBytes)) Close();
        return tif_ != nullptr;
    }
    void Close() {
        if (tif_) TIFFCleanup(tif_);  // no directory: nothing reads this file
        tif_ = nullptr;
    }

private:
    static StripEncoder* Of(thandle_t h) { return static_cast<StripEncoder*>(h); }
    static tmsize_t Read(thandle_t h, void* buf, tmsize_t n) {
        StripEncoder* e = Of(h);
        const std::vector<uint8_t>& d = *e->data_;
        const size_t got = e->pos_ < d.size() ? std::min<size_t>(static_cast<size_t>(n), d.size() - e->pos_) : 0;
        if (got) std::memcpy(buf, d.data() + e->pos_, got);
        e->pos_ += got;
        return static_cast<tmsize_t>(got);
    }
    static tmsize_t Write(thandle_t h, void* buf, tmsize_t n) {
        StripEncoder* e = Of(h);
        std::vector<uint8_t>& d = *e->data_;
        const size_t end = e->pos_ + static_cast<size_t>(n);
        try {
            if (end > d.size()) d.resize(end);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        std::memcpy(d.data() + e->pos_, buf, static_cast<size_t>(n));
        e->pos_ = end;
        return n;
    }
    static toff_t Seek(thandle_t h, toff_t off, int whence) {
        StripEncoder* e = Of(h);
        const uint64_t base = whence == SEEK_CUR ? e->pos_ : whence == SEEK_END ? e->data_->size() : 0;
        e->pos_ = static_cast<size_t>(base + off);
        return e->pos_;
    }
    static int CloseFile(thandle_t) { return 0; }
    static toff_t Size(thandle_t h) { return Of(h)->data_->size(); }
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}

    std::unique_ptr<uint8_t[]> row_;
    size_t rowBytes_;
    Tags tags_{};
    TIFF* tif_ = nullptr;
    uint32_t used_ = 0;
    std::vector<uint8_t> header_;           // what libtiff writes outside a strip
    std::vector<uint8_t>* data_ = nullptr;  // where it writes now
    size_t pos_ = 0;
};

// Strips passed from the workers to the one writer in strip order, through `window` buffers of
// compressed bytes: a worker takes the next strip only when the writer is fewer than `window`
// strips behind, so the strips in hand are always the `window` after the last written, and
// strip s has buffer s % window.
class StripHandOver {
public:
    StripHandOver(uint32_t strips, size_t window) : slots_(window), strips_(strips) {}

    // The next strip to compress and the buffer for its bytes; false when none is left (or the
    // write failed).
    bool Take(uint32_t* strip, std::vector<uint8_t>** buffer) {
        std::unique_lock<std::mutex> lock(m_);
        changed_.wait(lock, [&] { return failed_ || next_ >= strips_ || next_ - written_ < slots_.size(); });
        if (failed_ || next_ >= strips_) return false;
        *strip = next_++;
        *buffer = &slots_[*strip % slots_.size()].bytes;
        return true;
    }
    // The bytes of strip `strip` are in its buffer at [offset, offset + size).
    void Put(uint32_t strip, size_t offset, size_t size) {
        std::lock_guard<std::mutex> lock(m_);
        Slot& s = slots_[strip % slots_.size()];
        s.offset = offset;
        s.size = size;
        s.ready = true;
        changed_.notify_all();
    }
    void Fail() {
        std::lock_guard<std::mutex> lock(m_);
        failed_ = true;
        changed_.notify_all();
    }
    // Waits for strip `strip` (the one after the last written); false when the write failed.
    bool Borrow(uint32_t strip, const uint8_t** bytes, size_t* size) {
        std::unique_lock<std::mutex> lock(m_);
        Slot& s = slots_[strip % slots_.size()];
        changed_.wait(lock, [&] { return failed_ || s.ready; });
        if (failed_) return false;
        *bytes = s.bytes.data() + s.offset;
        *size = s.size;
        return true;
    }
    // Strip `strip` is written: its buffer takes the strip `window` further on.
    void Written(uint32_t strip) {
        std::lock_guard<std::mutex> lock(m_);
        slots_[strip % slots_.size()].ready = false;
        written_ = strip + 1;
        changed_.notify_all();
    }

private:
    struct Slot {
        std::vector<uint8_t> bytes;
        size_t offset = 0, size = 0;
        bool ready = false;
    };
    std::mutex m_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    uint32_t strips_, next_ = 0, written_ = 0;
    bool failed_ = false;
};

int WriteStrips(TIFF* out, const Tags& g, size_t rowBytes, const TiffRowFiller& fill) {
    const uint32_t strips = TIFFNumberOfStrips(out);
    const size_t threads = g.compression == COMPRESSION_NONE || strips < 2
                               ? 1
                               : std::min<size_t>(static_cast<size_t>(WorkerThreads()), strips);
    const bool ownLzw = g.compression == COMPRESSION_LZW;
    const auto oneThread = [&] {
        if (ownLzw) {
            try {
                std::vector<uint8_t> rows, encoded;
                for (uint32_t s = 0; s < strips; ++s) {
                    size_t size = 0;
                    if (!EncodeLzwStrip(g, fill, s, rowBytes, rows, encoded, &size) ||
                        TIFFWriteRawStrip(out, s, encoded.data(), static_cast<tmsize_t>(size)) < 0)
                        return kFileWrite;
                }
            } catch (const std::bad_alloc&) {
                return kNoMemory;
            }
            return kNoError;
        }
        std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]);
        if (!row || !TIFFWriteBufferSetup(out, nullptr, kFileChunkBytes)) return kNoMemory;
        for (uint32_t s = 0; s < strips; ++s)
            if (!EncodeStrip(out, g, fill, s, s, row.get(), rowBytes)) return kFileWrite;
        return kNoError;
    };
    if (threads == 1) return oneThread();
    // A compressed strip a worker (beside its row and its coder), and half as many more waiting
    // to be written, so that workers are not held up by one slower strip.
    StripHandOver hand(strips, threads + (threads + 1) / 2);
    // Room for a strip that does not compress; only the pages a strip fills are ever touched.
    const size_t room = rowBytes * g.rowsPerStrip + rowBytes * g.rowsPerStrip / 8 + 256;
    std::vector<int> results(threads, kNoError);
    auto work = [&](size_t k) {
        std::unique_ptr<StripEncoder> encoder;
        if (!ownLzw) encoder.reset(new (std::nothrow) StripEncoder(g, rowBytes));
        if (!ownLzw && (!encoder || !encoder->Ready())) results[k] = kNoMemory;
        std::vector<uint8_t>* buffer = nullptr;
        std::vector<uint8_t> rows;
        size_t offset = 0, size = 0;
        try {
            for (uint32_t s; results[k] == kNoError && hand.Take(&s, &buffer);) {
                if (!encoder) {
                    if (EncodeLzwStrip(g, fill, s, rowBytes, rows, *buffer, &size))
                        hand.Put(s, 0, size);
                    else
                        results[k] = kFileWrite;
                    continue;
                }
                if (buffer->capacity() < room) buffer->reserve(room);  // no copies as it grows
                if (encoder->Encode(g, fill, s, buffer, &offset, &size))
                    hand.Put(s, offset, size);
                else
                    results[k] = kFileWrite;
            }
        } catch (const std::bad_alloc&) {
            results[k] = kNoMemory;
        }
        if (results[k] != kNoError) hand.Fail();
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    try {
        for (size_t k = 0; k < threads; ++k) pool.emplace_back(work, k);
    } catch (const std::system_error&) {
        if (pool.empty()) return oneThread();  // the workers that started share the strips
    }
    int e = kNoError;
    for (uint32_t s = 0; s < strips; ++s) {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        if (!hand.Borrow(s, &bytes, &size)) break;
        if (TIFFWriteRawStrip(out, s, const_cast<uint8_t*>(bytes), static_cast<tmsize_t>(size)) < 0) {
            e = kFileWrite;
            hand.Fail();
            break;
        }
        hand.Written(s);
    }
    for (auto& t : pool) t.join();
    for (int r : results)
        if (e == kNoError && r != kNoError) e = r;
    return e;
}

int WriteTiff(const std::string& file, BitmapType type, int32_t width, int32_t height, const GflSaveParams& params,
              const TiffRowFiller& fill, const GflTiffGeoTags* geoTags) {
    const size_t rowBytes = RowBytes(type, width);
    // Classic TIFF offsets end at 4 GiB; big images (and worst-case compression) go to BigTIFF.
    const bool big = static_cast<double>(rowBytes) * height > 2.0e9;
    errno = 0;
    TIFF* raw = TIFFOpenExt(file.c_str(), big ? "w8" : "w", QuietTiffOptions());
    if (!raw) return RecordSystemFailure(kFileCreate, errno);
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(raw, TIFFClose);
    Tags g{type, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0, 0, 0};
    g.compression = LibtiffCompression(type, params.Compression, &g.group3);
    g.oneIsWhite = params.OneIsWhite;
    SetTags(raw, g);
    if (geoTags) SetTiffGeoTags(raw, *geoTags);
    const uint32_t rowsPerStrip =
        static_cast<uint32_t>(std::clamp<size_t>((size_t{256} << 10) / rowBytes, 1, static_cast<size_t>(height)));
    g.rowsPerStrip = std::clamp<uint32_t>(TIFFDefaultStripSize(raw, rowsPerStrip), 1, g.height);
    TIFFSetField(raw, TIFFTAG_ROWSPERSTRIP, g.rowsPerStrip);
    // A write the system refused leaves its errno on this thread, the one that writes the file.
    errno = 0;
    if (int e = WriteStrips(raw, g, rowBytes, fill)) return e == kFileWrite ? RecordSystemFailure(e, errno) : e;
    if (!TIFFFlush(raw)) return RecordSystemFailure(kFileWrite, errno);
    return kNoError;
}

}  // namespace

int TiffSave(const std::string& path, const GflBitmap* bitmap, const GflSaveParams& params,
             const GflTiffGeoTags* geoTags) {
    const size_t rowBytes = RowBytes(bitmap->Type, bitmap->Width);
    const TiffRowFiller rows = [bitmap, rowBytes](int32_t y0, int32_t n, uint8_t* band, size_t stride) {
        for (int32_t i = 0; i < n; ++i)
            std::memcpy(band + static_cast<size_t>(i) * stride, DestRow(const_cast<GflBitmap*>(bitmap), y0 + i), rowBytes);
        return true;
    };
    return TiffSaveRows(path, bitmap->Type, bitmap->Width, bitmap->Height, params, rows, geoTags);
}

int TiffSaveRows(const std::string& path, BitmapType type, int32_t width, int32_t height, const GflSaveParams& params,
                 const TiffRowFiller& fill, const GflTiffGeoTags* geoTags) {
    DeclareGeoTiffTags();
    // Read before the target is replaced: a rewrite keeps the place and resolution of the file.
    GflTiffGeoTags tags;
    const GflTiffGeoTags* written = TiffGeoTagsToWrite(path, width, height, geoTags, &tags) ? &tags : nullptr;
    return WriteReplacing(path, [&](const std::string& temp) {
        return WriteTiff(temp, type, width, height, params, fill, written);
    });
}

}  // namespace gfl::detail
