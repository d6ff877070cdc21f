// How much data a TIFF image must carry for the size it declares, and why a TIFF cannot be opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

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
        // One bit a row, rounded up to bytes: 100 rows need at least 13.
        case Packing::Fax: return (rows + 7) / 8;
        case Packing::Codec: break;
    }
    // Rounded up, so that a block with any output needs at least one byte: 100000 decoded bytes
    // need 4.
    return (decoded + kMaxCodecRatio - 1) / kMaxCodecRatio;
}

}  // namespace

bool TiffDataCanHoldImage(TIFF* tif) { return detail::TiffDataProblem(tif).cause == Cause::None; }

namespace detail {

// Works from the tags and the strip or tile tables alone and decodes nothing. Each block must hold
// its own least size, then the sum is held against the file. The first problem found is returned,
// not recorded; recording it is left to the caller.
Failure TiffDataProblem(TIFF* tif) {
    const auto fail = [](Cause cause, int64_t value = 0, int64_t limit = 0) {
        return Failure{kFileRead, cause, 0, value, limit};
    };
    uint32_t width = 0, height = 0;
    uint16_t compression = COMPRESSION_NONE, bps = 1, spp = 1;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
        return fail(Cause::DamagedHeader);
    if (width == 0 || height == 0) return fail(Cause::DamagedHeader);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    // Has to be asked here, because PackingOf takes any compression it does not list for an
    // ordinary codec.
    if (compression != COMPRESSION_NONE && !TIFFIsCODECConfigured(compression))
        return fail(Cause::Compression, compression);
    const Packing packing = PackingOf(compression);
    if (packing == Packing::Fax && width > kMaxFaxWidth) return fail(Cause::TooWide, width, kMaxFaxWidth);
    if (packing == Packing::Fax && (bps != 1 || spp != 1)) return fail(Cause::DamagedHeader);
    // Asked through the handle's own size procedure, so it also works for a TIFF that was not
    // opened by path.
    const uint64_t fileSize = TIFFGetSizeProc(tif)(TIFFClientdata(tif));
    const bool tiled = TIFFIsTiled(tif);
    const uint32_t blocks = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint32_t rowsPerStrip = height, tileRows = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // A missing tag defaults to the largest 32-bit number, meaning one strip for the whole image;
    // the clamp turns that into the height. A stored 0 becomes 1, which keeps the division below
    // valid.
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
    if (tiled && !TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileRows)) return fail(Cause::DamagedHeader);
    const uint64_t stripsPerPlane = (uint64_t{height} + rowsPerStrip - 1) / rowsPerStrip;
    if (blocks == 0) return fail(Cause::DamagedHeader);
    // Tiles at the right and bottom edges are stored at full size too, so every tile needs the
    // same bytes.
    const uint64_t tileBytes = tiled ? TIFFTileSize64(tif) : 0;
    uint64_t total = 0;
    for (uint32_t i = 0; i < blocks; ++i) {
        uint64_t rows = tileRows, decoded = tileBytes;
        if (!tiled) {
            // Separate planes number their strips one plane after another, hence the remainder.
            // With 1000 rows in strips of 300 there are 4 a plane: strip 3 starts at row 900 and
            // has 100 rows, strip 5 starts at row 300 of the second plane.
            const uint64_t first = i % stripsPerPlane * rowsPerStrip;
            rows = first < height ? std::min<uint64_t>(rowsPerStrip, height - first) : 0;
            decoded = TIFFVStripSize64(tif, static_cast<uint32_t>(rows));
        }
        const uint64_t need = LeastBytes(packing, rows, decoded);
        const uint64_t offset = TIFFGetStrileOffset(tif, i), count = TIFFGetStrileByteCount(tif, i);
        // The part of the block that lies inside the file, worked out without adding offset and
        // count, which could overflow. In a file of 1000 bytes a block at 900 with count 300 has
        // 100 present.
        const uint64_t present = offset < fileSize ? std::min(count, fileSize - offset) : 0;
        // A block the file ends inside: cut short; one that is all there but too small: too short.
        if (present < need) return fail(present < count ? Cause::Truncated : Cause::ShortData);
        total += need;
    }
    // Blocks may share bytes; all of them together still cannot need more than the file.
    if (total > fileSize) return fail(Cause::ShortData);
    return Failure{};
}

// Reads the header again through a descriptor of its own, as a failed open leaves no handle to
// ask. DamagedHeader is the answer whenever nothing more exact can be shown, including when the
// file cannot be opened or read here.
Cause TiffOpenCause(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Cause::DamagedHeader;
    struct stat st {};
    uint8_t h[16] = {};
    const bool statted = fstat(fd, &st) == 0;
    const ssize_t got = statted ? pread(fd, h, sizeof h, 0) : -1;
    const uint64_t size = statted ? static_cast<uint64_t>(st.st_size) : 0;
    const bool little = got >= 2 && h[0] == 'I';
    const auto number = [&](int at, int bytes) {
        // Puts the bytes together in the file's own order: 2A 00 after "II" and 00 2A after "MM"
        // both give 42.
        uint64_t v = 0;
        for (int k = 0; k < bytes; ++k)
            v |= uint64_t{h[little ? at + k : at + bytes - 1 - k]} << (8 * k);
        return v;
    };
    Cause cause = Cause::DamagedHeader;
    if (statted && size == 0) {
        cause = Cause::Empty;
    } else if (got >= 4) {
        // Version 43 is BigTIFF, with a 16-byte header, the directory offset at byte 8 and wider
        // counts and entries; anything else is measured as classic TIFF.
        const bool big = number(2, 2) == 43;
        const uint64_t headerBytes = big ? 16 : 8;
        const uint64_t entryBytes = big ? 20 : 12, countBytes = big ? 8 : 2;
        const uint64_t first = big ? number(8, 8) : number(4, 4);
        uint8_t c[8] = {};
        // An offset of 0 names no directory at all, so it stays a damaged header rather than a
        // file cut short.
        if (size < headerBytes || (first >= size && first != 0)) {
            cause = Cause::Truncated;
        } else if (first >= headerBytes && first + countBytes > size) {
            cause = Cause::Truncated;
        } else if (first >= headerBytes && pread(fd, c, countBytes, static_cast<off_t>(first)) ==
                                               static_cast<ssize_t>(countBytes)) {
            uint64_t entries = 0;
            for (uint64_t k = 0; k < countBytes; ++k)
                entries |= uint64_t{c[little ? k : countBytes - 1 - k]} << (8 * k);
            // In a classic file, 10 entries at offset 8 end at 8 + 2 + 120 = 130, so a file of 100
            // bytes was cut short. The upper bound keeps a nonsensical count from passing for
            // truncation and the product from overflowing.
            if (entries > 0 && entries < (uint64_t{1} << 20) && first + countBytes + entries * entryBytes > size)
                cause = Cause::Truncated;
        }
    } else if (got >= 0) {
        // Fewer than 4 bytes came back, too few for the byte order and version; a failed read (-1)
        // does not get here.
        cause = Cause::Truncated;
    }
    close(fd);
    return cause;
}

}  // namespace detail
}  // namespace gfl
