// TIFF mosaic: a tiled TIFF is cut into one file per tile, a TIFF in strips into blocks of
// 8192 x 8192 pixels, each block with its GEO file when the georeference is known. Only a line
// (strips) or a tile (tiles) of the source is held at a time.
#include "tiff_mosaic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "converter_files.h"
#include "converter_ops.h"
#include "tiff_mosaic_file.h"
#include "gfl/gfl.h"
#include "gfl/gfl_lzw.h"
#include "gfl/gfl_tiff.h"
#include "vcl/text_file.h"
#include "vcl/vq_boxes.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaption = "Pixora";
constexpr const char* kHelperCaption = "VADuravo";

constexpr const char* kNoMemory = "Nie można zaalokować pamięci";
constexpr const char* kSourceNotTiff = "Nie można otworzyć wskazanego pliku tif";
constexpr const char* kLineNotRead = "Nie można przeczytać strip-a z pliku tif";
constexpr const char* kLineNotWritten = "Nastapił wyjątek przy zapisie linii do rastra: ";

// Result of an exception caught at the outer level.
constexpr int kMosaicException = -5;
// A line or tile buffer larger than this is refused like a failed allocation.
constexpr uint64_t kMaxBufferBytes = 1ull << 30;
// Pieces whose raw data could pass the classic TIFF limit are written as BigTIFF.
constexpr uint64_t kClassicTiffRawLimit = 3ull << 30;

// The source being cut and where its failures go: into a run's list, shown as one box when the
// run ends, or each into a box of its own.
struct MosaicRun {
    std::string source;
    std::vector<std::string>* failures = nullptr;
};
thread_local const MosaicRun* currentRun = nullptr;

class RunScope {
public:
    explicit RunScope(const MosaicRun& run) : before_(currentRun) { currentRun = &run; }
    ~RunScope() { currentRun = before_; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    const MosaicRun* before_;
};

void Fail(const std::string& text, const char* caption = kCaption) {
    if (currentRun && currentRun->failures)
        currentRun->failures->push_back(text);
    else
        ErrorBox(text, caption, BoxScope::Plain);
}

// A failure of the source itself: the words, then the source.
void FailOnSource(const char* text) { Fail(std::string(text) + ": " + (currentRun ? currentRun->source : "")); }

template <typename T, typename Field>
void GetTag(TIFF* tif, ttag_t tag, Field& field) {
    T value{};
    if (TIFFGetField(tif, tag, &value) == 1) field = value;
}

// Rows per strip of a block: the source's, unless one strip of the block would pass the limit.
uint32_t PieceRowsPerStrip(const TiffHeaderValues& v, uint32_t width, uint32_t height) {
    const uint64_t rps = static_cast<uint64_t>(v.RowsPerStrip);
    const uint64_t pixelBits = static_cast<uint64_t>(std::max(v.BitsPerSample, 1)) *
                               (v.PlanarConfig == PLANARCONFIG_SEPARATE ? 1 : std::max(v.SamplesPerPixel, 1));
    const uint64_t rowBytes = std::max<uint64_t>((pixelBits * width + 7) / 8, 1);
    if (std::min<uint64_t>(rps, height) * rowBytes <= kMosaicMaxPieceStripBytes) return static_cast<uint32_t>(rps);
    uint64_t rows = std::max<uint64_t>(kMosaicMaxPieceStripBytes / rowBytes, 1);
    if (rows >= 16) rows -= rows % 16;  // JPEG strips want whole MCU rows
    return static_cast<uint32_t>(rows);
}

bool WritePieceHeader(const TiffHeaderValues& v, TIFF* out, uint32_t width, uint32_t height, bool tiled,
                      const char* failText) {
    try {
        bool ok = true;
        auto set = [&](ttag_t tag, auto... args) {
            if (TIFFSetField(out, tag, args...) != 1) ok = false;
        };
        auto set16 = [&](ttag_t tag, int32_t value) {
            if (value >= 0) set(tag, static_cast<int>(value));
        };
        const int32_t fillOrder = v.FillOrder == 0 ? 1 : v.FillOrder;
        const int32_t orientation = v.Orientation == 0 ? 1 : v.Orientation;
        set(TIFFTAG_IMAGEWIDTH, width);
        set(TIFFTAG_IMAGELENGTH, height);
        set16(TIFFTAG_PHOTOMETRIC, v.Photometric);
        set16(TIFFTAG_BITSPERSAMPLE, v.BitsPerSample);
        set16(TIFFTAG_SAMPLESPERPIXEL, v.SamplesPerPixel);
        set16(TIFFTAG_FILLORDER, fillOrder);
        if (tiled) {
            set16(TIFFTAG_COMPRESSION, v.Compression);
            if (v.RowsPerStrip > 0) set(TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(v.RowsPerStrip));
        } else {
            if (v.RowsPerStrip > 0) set(TIFFTAG_ROWSPERSTRIP, PieceRowsPerStrip(v, width, height));
            set16(TIFFTAG_COMPRESSION, v.Compression);
        }
        set16(TIFFTAG_PLANARCONFIG, v.PlanarConfig);
        set16(TIFFTAG_ORIENTATION, orientation);
        set16(TIFFTAG_RESOLUTIONUNIT, v.ResolutionUnit);
        if (v.XResolution >= 0.0) set(TIFFTAG_XRESOLUTION, v.XResolution);
        if (v.YResolution >= 0.0) set(TIFFTAG_YRESOLUTION, v.YResolution);
        if (tiled) {
            if (v.TileWidth > 0) set(TIFFTAG_TILEWIDTH, static_cast<uint32_t>(v.TileWidth));
            if (v.TileLength > 0) set(TIFFTAG_TILELENGTH, static_cast<uint32_t>(v.TileLength));
        }
        set16(TIFFTAG_SAMPLEFORMAT, v.SampleFormat);
        if (!v.ExtraSamples.empty()) {
            set(TIFFTAG_EXTRASAMPLES, static_cast<int>(v.ExtraSamples.size()), v.ExtraSamples.data());
        }
        if (!v.ColorMap.empty()) {
            const size_t n = v.ColorMap.size() / 3;
            const uint16_t* map = v.ColorMap.data();
            set(TIFFTAG_COLORMAP, map, map + n, map + 2 * n);
        }
        if (v.YCbCrSubsamplingH > 0 && v.YCbCrSubsamplingV > 0) {
            set(TIFFTAG_YCBCRSUBSAMPLING, static_cast<int>(v.YCbCrSubsamplingH), static_cast<int>(v.YCbCrSubsamplingV));
        }
        if (!ok) Fail(failText + MosaicFailureText(out), kHelperCaption);
        return ok;
    } catch (const std::exception& e) {
        Fail(failText + std::string(e.what()), kHelperCaption);
        return false;
    }
}

const char* WriteMode(uint64_t rawBytes) { return rawBytes > kClassicTiffRawLimit ? "w8" : "w"; }

struct SourceLayout {
    uint32_t width = 0;
    uint32_t length = 0;
    uint32_t planes = 1;     // planes read one after another (separate samples)
    uint64_t pixelBits = 0;  // bits of one pixel within a plane
};

bool ReadLayout(TIFF* tif, SourceLayout& s) {
    uint16_t bps = 1, spp = 1, planar = PLANARCONFIG_CONTIG;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &s.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &s.length))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    const bool separate = planar == PLANARCONFIG_SEPARATE && spp > 1;
    s.planes = separate ? spp : 1;
    s.pixelBits = separate ? bps : static_cast<uint64_t>(bps) * spp;
    return s.pixelBits > 0;
}

bool AllocateZeroed(std::vector<uint8_t>& buffer, uint64_t bytes) {
    if (bytes > kMaxBufferBytes) return false;
    try {
        buffer.assign(static_cast<size_t>(bytes), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// What a tile's stored bytes need beside them to mean the same pixels in a piece. Tiles of these
// codecs are copied as they are stored, without decoding and encoding them again: faster, and
// lossless for JPEG. Other codecs (CCITT with its options, LERC, ...) go through the pixels.
struct RawTiles {
    bool usable = false;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t predictor = 0;
    bool ownLzwCheck = false;  // LZW, most significant bit first, no predictor: checked by our decoder
    std::vector<uint8_t> jpegTables;
};

RawTiles RawTilesOf(TIFF* tif) {
    RawTiles r;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &r.compression);
    switch (r.compression) {
        case COMPRESSION_NONE: case COMPRESSION_LZW: case COMPRESSION_ADOBE_DEFLATE: case COMPRESSION_DEFLATE:
        case COMPRESSION_PACKBITS: case COMPRESSION_ZSTD: case COMPRESSION_LZMA: case COMPRESSION_WEBP:
        case COMPRESSION_JPEG: break;
        default: return r;
    }
    uint16_t predictor = 0;
    if (r.compression != COMPRESSION_NONE && r.compression != COMPRESSION_PACKBITS &&
        TIFFGetField(tif, TIFFTAG_PREDICTOR, &predictor) == 1 && predictor > 1)
        r.predictor = predictor;
    uint32_t count = 0;
    void* tables = nullptr;
    if (r.compression == COMPRESSION_JPEG && TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &tables) == 1 && tables)
        r.jpegTables.assign(static_cast<uint8_t*>(tables), static_cast<uint8_t*>(tables) + count);
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fillOrder);
    r.ownLzwCheck = r.compression == COMPRESSION_LZW && r.predictor == 0 && fillOrder == FILLORDER_MSB2LSB;
    r.usable = true;
    return r;
}

// Gives the piece what its raw tiles need; false when it does not take them as they are.
bool PrepareRawPiece(TIFF* piece, const RawTiles& r) {
    if (!r.usable) return false;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(piece, TIFFTAG_COMPRESSION, &compression);
    if (compression != r.compression) return false;
    if (r.predictor > 1 && TIFFSetField(piece, TIFFTAG_PREDICTOR, static_cast<int>(r.predictor)) != 1) return false;
    if (!r.jpegTables.empty() &&
        TIFFSetField(piece, TIFFTAG_JPEGTABLES, static_cast<uint32_t>(r.jpegTables.size()), r.jpegTables.data()) != 1)
        return false;
    return true;
}

// Buffers of the raw tile copy: the stored bytes (with room after them for our LZW check's reads)
// and the tile decoded by libtiff.
struct RawTileBuffers {
    std::vector<uint8_t>& tile;
    std::vector<uint8_t> raw;
    uint64_t fileSize = 0;  // of the source, asked once
};

// A piece of at most this many bytes of pixels is built in memory and written to its file at
// once (a handful of system calls a piece instead of libtiff's seeks and writes of each part).
constexpr uint64_t kMemoryPieceBytes = 64ull << 20;

// Whether the stored bytes of tile `index` decode: LZW checked by our decoder's walk over its
// codes, and through libtiff what ours does not take or finds damaged, so that libtiff has the
// last word on a bad tile.
bool TileDecodes(TIFF* tif, const RawTiles& r, uint32_t index, tmsize_t size, RawTileBuffers& b) {
    if (r.ownLzwCheck &&
        gfl::detail::CheckTiffLzw(b.raw.data(), static_cast<size_t>(size), b.tile.size()) == gfl::detail::LzwResult::Done)
        return true;
    return TIFFReadFromUserBuffer(tif, index, b.raw.data(), size, b.tile.data(), static_cast<tmsize_t>(b.tile.size())) ==
           1;
}

// Copies the stored bytes of one tile and decodes them, so that a damaged source tile fails as it
// would through the pixels; 0, -2 when it cannot be read or decoded, -3 when it cannot be written,
// 1 when the tile has no stored bytes (left to the pixel path).
int CopyRawTile(TIFF* tif, TIFF* piece, const RawTiles& r, uint32_t x, uint32_t y, uint16_t sample,
                RawTileBuffers& b) {
    const uint32_t index = TIFFComputeTile(tif, x, y, 0, sample);
    const uint64_t n = TIFFGetStrileByteCount(tif, index);
    if (n == 0) return 1;
    // The bytes a tile claims must be in the file before a buffer is made for them.
    const uint64_t at = TIFFGetStrileOffset(tif, index);
    if (n > kMaxBufferBytes || at > b.fileSize || n > b.fileSize - at) return -2;
    if (b.raw.size() < n + 8) b.raw.resize(static_cast<size_t>(n) + 8);  // our decoder reads 8 bytes ahead
    const auto size = static_cast<tmsize_t>(n);
    if (TIFFReadRawTile(tif, index, b.raw.data(), size) != size) return -2;
    const uint32_t target = TIFFComputeTile(piece, 0, 0, 0, sample);
    if (TIFFWriteRawTile(piece, target, b.raw.data(), size) != size) return -3;
    // Decoding may change the stored bytes in place (bit order), so it comes after the copy.
    return TileDecodes(tif, r, index, size, b) ? 0 : -2;
}

// One file per tile, written as a one-tile image of the tile's real size inside the image.
int CutTiles(MosaicTiffFile& src, const TiffHeaderValues& v, const fs::path& folder, const std::string& base) {
    TIFF* tif = src.get();
    SourceLayout s;
    uint32_t tw = 0, th = 0;
    if (!ReadLayout(tif, s) || !TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw) ||
        !TIFFGetField(tif, TIFFTAG_TILELENGTH, &th) || tw == 0 || th == 0) {
        FailOnSource(kSourceNotTiff);
        return -1;
    }
    const uint64_t tileBytes = TIFFTileSize64(tif);
    std::vector<uint8_t> tile;
    if (tileBytes == 0 || !AllocateZeroed(tile, tileBytes)) {
        FailOnSource(kNoMemory);
        return -4;
    }
    const RawTiles rawTiles = RawTilesOf(tif);
    RawTileBuffers buffers{tile, {}, TIFFGetSizeProc(tif)(TIFFClientdata(tif))};
    // Pieces keep the source's byte order, so that stored bytes mean the same in them.
    const bool bigTiff = tileBytes * s.planes > kClassicTiffRawLimit;
    const char* mode = TIFFIsBigEndian(tif) ? (bigTiff ? "wb8" : "wb") : (bigTiff ? "wl8" : "wl");
    const bool inMemory = tileBytes * s.planes <= kMemoryPieceBytes;
    std::vector<uint8_t> pieceBytes;
    for (uint64_t y = 0; y < s.length; y += th) {
        for (uint64_t x = 0; x < s.width; x += tw) {
            const std::string name = base + "_t" + std::to_string(x / tw) + "_t" + std::to_string(y / th) + ".tif";
            std::optional<MosaicTiffFile> opened;
            if (inMemory)
                opened.emplace((folder / name).string(), mode, pieceBytes);
            else
                opened.emplace((folder / name).string(), mode);
            MosaicTiffFile& piece = *opened;
            if (!piece.get()) {
                Fail(std::string("Nie można otworzyć pliku do zapisu rastra taliowanego: ") + (folder / name).string());
                return -3;
            }
            const auto w = static_cast<uint32_t>(std::min<uint64_t>(tw, s.width - x));
            const auto h = static_cast<uint32_t>(std::min<uint64_t>(th, s.length - y));
            if (!WriteTiledTiffHeader(v, piece.get(), w, h)) return -3;  // said by the header's writer
            // The piece must take the source's tile as it is, byte for byte.
            if (!TIFFIsTiled(piece.get()) || TIFFTileSize64(piece.get()) != tileBytes) {
                Fail(kLineNotWritten + name);
                return -3;
            }
            const bool copyRaw = PrepareRawPiece(piece.get(), rawTiles);
            for (uint32_t plane = 0; plane < s.planes; ++plane) {
                const auto sample = static_cast<uint16_t>(plane);
                const auto tx = static_cast<uint32_t>(x), ty = static_cast<uint32_t>(y);
                if (copyRaw) {
                    const int copied = CopyRawTile(tif, piece.get(), rawTiles, tx, ty, sample, buffers);
                    if (copied == -2) FailOnSource(kLineNotRead);
                    if (copied == -3) Fail(kLineNotWritten + piece.LastError());
                    if (copied < 0) return copied;
                    if (copied == 0) continue;
                }
                if (TIFFReadTile(tif, tile.data(), tx, ty, 0, sample) < 0) {
                    FailOnSource(kLineNotRead);
                    return -2;
                }
                if (TIFFWriteTile(piece.get(), tile.data(), 0, 0, 0, sample) < 0) {
                    Fail(kLineNotWritten + piece.LastError());
                    return -3;
                }
            }
            if (!piece.Close()) {
                Fail(kLineNotWritten + piece.LastError());
                return -3;
            }
        }
    }
    return 0;
}

// Blocks of 8192 x 8192 pixels, one block row at a time: every source line is read once and
// handed to the block files of its row. Block column j starts at pixel 8192 * j, a whole number
// of bytes at any depth.
int CutStrips(MosaicTiffFile& src, const TiffHeaderValues& v, const std::string& path, const fs::path& folder,
              const std::string& base, bool georefKnown, const GEOREF_& g) {
    TIFF* tif = src.get();
    SourceLayout s;
    if (!ReadLayout(tif, s)) {
        FailOnSource(kSourceNotTiff);
        return -1;
    }
    // Subsampled chroma packs several lines into one unit, which cannot be cut by columns. JPEG
    // converts it to RGB lines and back; other compressions are refused.
    uint16_t photometric = 0, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    bool rgbLines = false;
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) && photometric == PHOTOMETRIC_YCBCR) {
        uint16_t sh = 1, sv = 1;
        TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &sh, &sv);
        rgbLines = compression == COMPRESSION_JPEG && s.planes == 1;
        if ((sh != 1 || sv != 1) && !rgbLines) {
            FailOnSource(kLineNotRead);
            return -2;
        }
        if (rgbLines) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    const uint64_t lineBytes =
        std::max<uint64_t>((s.pixelBits * s.width + 31) / 32 * 4, TIFFScanlineSize64(tif));
    const uint64_t pieceLineBytes = (s.pixelBits * std::min(s.width, kMosaicBlockSide) + 7) / 8;
    std::vector<uint8_t> line, pieceLine;
    if (!AllocateZeroed(line, lineBytes) || !AllocateZeroed(pieceLine, pieceLineBytes)) {
        FailOnSource(kNoMemory);
        return -4;
    }
    const uint64_t down = (static_cast<uint64_t>(s.length) + kMosaicBlockSide - 1) / kMosaicBlockSide;
    const uint64_t across = (static_cast<uint64_t>(s.width) + kMosaicBlockSide - 1) / kMosaicBlockSide;
    std::vector<uint32_t> widths(across);
    for (uint64_t j = 0; j < across; ++j)
        widths[j] = static_cast<uint32_t>(std::min<uint64_t>(kMosaicBlockSide, s.width - j * kMosaicBlockSide));

    for (uint64_t i = 0; i < down; ++i) {
        const auto h = static_cast<uint32_t>(std::min<uint64_t>(kMosaicBlockSide, s.length - i * kMosaicBlockSide));
        std::vector<std::unique_ptr<MosaicTiffFile>> pieces;
        for (uint64_t j = 0; j < across; ++j) {
            const uint32_t w = widths[j];
            // A GEO that cannot be written is told once; the blocks go on without theirs.
            if (georefKnown && !WriteBlockGeoFile(path, folder.string(), static_cast<uint32_t>(j),
                                                  static_cast<uint32_t>(i), s.width, s.length, kMosaicBlockSide,
                                                  kMosaicBlockSide, g))
                georefKnown = false;
            const std::string name = base + "_" + std::to_string(i) + "_" + std::to_string(j) + ".tif";
            const uint64_t pieceLineSize = (s.pixelBits * w + 7) / 8;
            auto piece = std::make_unique<MosaicTiffFile>((folder / name).string(), WriteMode(pieceLineSize * h * s.planes));
            if (!piece->get()) {
                Fail(std::string("Nie można otworzyć pliku do zapisu rastra: ") + (folder / name).string());
                return -3;
            }
            if (!WriteStripTiffHeader(v, piece->get(), w, h)) return -3;  // said by the header's writer
            if (rgbLines) TIFFSetField(piece->get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
            // The piece must take exactly the bytes of its columns as one line.
            if (TIFFScanlineSize64(piece->get()) != pieceLineSize) {
                Fail(kLineNotWritten + name);
                return -3;
            }
            pieces.push_back(std::move(piece));
        }
        for (uint32_t plane = 0; plane < s.planes; ++plane) {
            const auto sample = static_cast<uint16_t>(plane);
            for (uint32_t k = 0; k < h; ++k) {
                const auto row = static_cast<uint32_t>(i * kMosaicBlockSide + k);
                if (TIFFReadScanline(tif, line.data(), row, sample) < 0) {
                    FailOnSource(kLineNotRead);
                    return -2;
                }
                for (uint64_t j = 0; j < across; ++j) {
                    const uint64_t offset = j * kMosaicBlockSide * s.pixelBits / 8;
                    std::memcpy(pieceLine.data(), line.data() + offset, (s.pixelBits * widths[j] + 7) / 8);
                    if (TIFFWriteScanline(pieces[j]->get(), pieceLine.data(), k, sample) < 0) {
                        Fail(kLineNotWritten + pieces[j]->LastError());
                        return -3;
                    }
                }
            }
        }
        for (auto& piece : pieces) {
            if (!piece->Close()) {
                Fail(kLineNotWritten + piece->LastError());
                return -3;
            }
        }
    }
    return 0;
}

}  // namespace

std::string MosaicBaseName(const std::string& sourcePath) {
    const std::string name = fs::path(sourcePath).filename().string();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int ReadTiffHeader(TIFF* tif, TiffHeaderValues& v) {
    try {
        v = TiffHeaderValues{};
        GetTag<uint32_t>(tif, TIFFTAG_IMAGEWIDTH, v.ImageWidth);
        GetTag<uint32_t>(tif, TIFFTAG_IMAGELENGTH, v.ImageLength);
        GetTag<uint16_t>(tif, TIFFTAG_PHOTOMETRIC, v.Photometric);
        GetTag<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, v.BitsPerSample);
        GetTag<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, v.SamplesPerPixel);
        GetTag<uint16_t>(tif, TIFFTAG_FILLORDER, v.FillOrder);
        GetTag<uint16_t>(tif, TIFFTAG_COMPRESSION, v.Compression);
        GetTag<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, v.RowsPerStrip);
        GetTag<uint16_t>(tif, TIFFTAG_PLANARCONFIG, v.PlanarConfig);
        GetTag<uint16_t>(tif, TIFFTAG_ORIENTATION, v.Orientation);
        GetTag<uint16_t>(tif, TIFFTAG_RESOLUTIONUNIT, v.ResolutionUnit);
        GetTag<float>(tif, TIFFTAG_XRESOLUTION, v.XResolution);
        GetTag<float>(tif, TIFFTAG_YRESOLUTION, v.YResolution);
        GetTag<uint32_t>(tif, TIFFTAG_TILELENGTH, v.TileLength);
        GetTag<uint32_t>(tif, TIFFTAG_TILEWIDTH, v.TileWidth);
        GetTag<uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, v.SampleFormat);
        uint16_t count = 0;
        uint16_t* extra = nullptr;
        if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &extra) == 1 && extra)
            v.ExtraSamples.assign(extra, extra + count);
        uint16_t* red = nullptr;
        uint16_t* green = nullptr;
        uint16_t* blue = nullptr;
        if (v.Photometric == PHOTOMETRIC_PALETTE && v.BitsPerSample >= 1 && v.BitsPerSample <= 16 &&
            TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) == 1 && red && green && blue) {
            const size_t n = size_t{1} << v.BitsPerSample;
            v.ColorMap.reserve(3 * n);
            v.ColorMap.insert(v.ColorMap.end(), red, red + n);
            v.ColorMap.insert(v.ColorMap.end(), green, green + n);
            v.ColorMap.insert(v.ColorMap.end(), blue, blue + n);
        }
        uint16_t sh = 0, sv = 0;
        if (TIFFGetField(tif, TIFFTAG_YCBCRSUBSAMPLING, &sh, &sv) == 1) {
            v.YCbCrSubsamplingH = sh;
            v.YCbCrSubsamplingV = sv;
        }
        return 0;
    } catch (const std::exception& e) {
        Fail(std::string("Nastapił wyjątek przy odczycie nagłówka TIFF, ERROR: ") + e.what(), kHelperCaption);
        return -1;
    }
}

bool WriteTiledTiffHeader(const TiffHeaderValues& values, TIFF* out, uint32_t width, uint32_t height) {
    return WritePieceHeader(values, out, width, height, true,
                            "Nastapił wyjątek przy zapisie nagłówka TIFF TILED, ERROR: ");
}

bool WriteStripTiffHeader(const TiffHeaderValues& values, TIFF* out, uint32_t width, uint32_t height) {
    return WritePieceHeader(values, out, width, height, false,
                            "Nastapił wyjątek przy zapisie nagłówka TIFF STRIP, ERROR: ");
}

void BlockPointToWorld(const GEOREF_& g, double imageWidth, double imageLength, double py, double px, double& x,
                       double& y) {
    // Along the raster's own edges: the lower one from corner 0 to 3, the left one from 0 to 1.
    double X[4], Y[4];
    ConverterGeorefToCorners(g, X, Y);
    const double u = imageWidth > 0.0 ? px / imageWidth : 0.0;
    const double v = imageLength > 0.0 ? py / imageLength : 0.0;
    x = g.X + u * (X[3] - X[0]) + v * (X[1] - X[0]);
    y = g.Y + u * (Y[3] - Y[0]) + v * (Y[1] - Y[0]);
}

bool WriteBlockGeoFile(const std::string& sourcePath, const std::string& folder, uint32_t column, uint32_t row,
                       uint64_t imageWidth, uint64_t imageLength, uint32_t blockWidth, uint32_t blockHeight,
                       const GEOREF_& g) {
    try {
        const double W = static_cast<double>(imageWidth);
        const double H = static_cast<double>(imageLength);
        auto clamp = [](double v, double hi) { return std::clamp(v, 0.0, hi); };
        const double px1 = clamp(static_cast<double>(blockWidth) * column, W);
        const double px2 = clamp(static_cast<double>(blockWidth) * (column + 1.0), W);
        const double py1 = clamp(H - static_cast<double>(blockHeight) * (row + 1.0), H);
        const double py2 = clamp(H - static_cast<double>(blockHeight) * row, H);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        BlockPointToWorld(g, W, H, py1, px1, x1, y1);
        BlockPointToWorld(g, W, H, py2, px2, x2, y2);
        GEOREF_ block;
        block.X = x1;
        block.Y = y1;
        block.Width = x2 - x1;
        block.Height = y2 - y1;
        if (g.AngleW != 0.0 || g.AngleH != 0.0) {
            // A turned block keeps the source's turn and its share of the source's sides.
            block.Width = W > 0.0 ? g.Width * (px2 - px1) / W : 0.0;
            block.Height = H > 0.0 ? g.Height * (py2 - py1) / H : 0.0;
            block.AngleW = g.AngleW;
            block.AngleH = g.AngleH;
        }
        const fs::path file = fs::path(folder) / (MosaicBaseName(sourcePath) + "_" + std::to_string(row) + "_" +
                                                  std::to_string(column) + ".geo");
        if (ConverterWriteGeoFile(block, file.string()) != 0) throw std::runtime_error(file.string());
        return true;
    } catch (const std::exception& e) {
        ErrorBox(std::string("Nastapił wyjątek przy zapisie do GEO, ERROR: ") + e.what(), kHelperCaption,
                 BoxScope::Plain);
        return false;
    }
}

int CutTiffMosaic(const std::string& path, const std::string& folder, const ConverterReadOptions& opt,
                  std::vector<std::string>* failures) {
    const MosaicRun run{path, failures};
    const RunScope scope(run);
    try {
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            Fail("Nie można odnaleźć pliku: " + path);
            return -4;
        }
        if (!fs::is_directory(folder, ec)) {
            Fail("Nie można odnaleźć katalogu: " + folder);
            return -4;
        }
        // Read without mapping the file, so that only the lines or tiles in hand are resident. A pipe
        // would block and a device never end: neither is a source.
        std::unique_ptr<MosaicTiffFile> opened;
        if (vcl::IsRegularFile(path)) opened = std::make_unique<MosaicTiffFile>(path, "rm");
        if (!opened || !opened->get()) {
            FailOnSource(kSourceNotTiff);
            return -1;
        }
        MosaicTiffFile& src = *opened;
        // Strips or tiles that cannot hold the image they declare fail as an unreadable line would,
        // before line and tile buffers are made for it.
        if (!gfl::TiffDataCanHoldImage(src.get())) {
            FailOnSource(kLineNotRead);
            return -2;
        }
        TiffHeaderValues values;
        ReadTiffHeader(src.get(), values);
        const std::string base = MosaicBaseName(path);
        if (TIFFIsTiled(src.get())) return CutTiles(src, values, folder, base);
        // Tiles get no GEO files: only a strip source needs its georeference.
        GEOREF_ g;
        gfl::GflFileInfo info;
        HeaderReadNotes notes;
        const bool georefKnown = ConverterFindGeoref(path, opt, g, info, &notes) == 0;
        if (!notes.TurningCompanion.empty())
            WarningBox(MonoTurnCause(notes.TurningCompanion) + ", a takiego rastra się nie umieszcza: bloki rastra " +
                           path + " zostaną zapisane bez plików GEO",
                       kCaption, BoxScope::Plain);
        return CutStrips(src, values, path, folder, base, georefKnown, g);
    } catch (const std::bad_alloc&) {
        FailOnSource(kNoMemory);
        return -4;
    } catch (const std::exception& e) {
        Fail(std::string("Nastapił wyjątek: ") + e.what());
        return kMosaicException;
    }
}
