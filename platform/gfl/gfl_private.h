#pragma once
// Inner pieces of the image library shared by its units; not for callers.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gfl.h"

typedef struct tiff TIFF;
struct TIFFOpenOptions;

namespace gfl::detail {

// The failure of the running operation (LastFailure): every public operation that reads or
// writes a file starts with none, and the point that fails records why and returns the code.
void ClearFailure();
int RecordFailure(int code, Cause cause, int64_t value = 0, int64_t limit = 0);
// A system call's failure with its errno; without one (0) only the code is known.
int RecordSystemFailure(int code, int error);
// A failure of this code is recorded: a caller's general cause would hide a deeper one.
bool FailureRecorded(int code);
// The result of a public operation, recorded as its failure (the code alone) when no point
// recorded why.
int Finished(int code);

// Which reader handles a format.
enum class Backend { Tiff, Ingr, Gdal };

// How GDAL writes a bitmap in a format: creation options from the save parameters, and what the
// bitmap becomes on the way.
struct GdalWriting {
    std::vector<std::pair<std::string, std::string>> options;  // set in this order
    uint8_t binaryHigh = 255;  // value a set (white) pixel of a Binary bitmap is written as
    bool keepsAlpha = false;   // an RGBA bitmap keeps its alpha band (else it goes as RGB)
    bool palette = false;      // one band of palette indices: colours are reduced to 256 first
};

// One row of the format table (gfl_formats.cpp): all the library knows of a format.
struct FormatEntry {
    const char* name = nullptr;         // lower case
    const char* description = nullptr;
    const char* extension = nullptr;    // default, without the dot
    std::array<const char*, 3> otherExtensions{};  // further extensions of its files; null ends them
    const char* gdalDriver = nullptr;   // GDAL driver reading (and writing) it; null for our own reader
    const char* gdalOtherDriver = nullptr;  // a second GDAL driver reading it, or null
    Backend backend = Backend::Gdal;
    bool writable = false;
    bool optional = false;              // listed only when this GDAL has its driver
    // World file of its own (extension without the dot), read before the TFW every raster may
    // have; null when it has none.
    const char* worldFile = nullptr;
    // GDAL's creation options for a bitmap of the type; null: none.
    void (*gdalWriting)(const GflSaveParams& params, BitmapType type, GdalWriting* how) = nullptr;
    // Resolution in a file's first bytes, which GDAL does not report; null when its header has none.
    bool (*headerResolution)(const std::vector<uint8_t>& head, int32_t* xdpi, int32_t* ydpi) = nullptr;
};

// The formats present in this build, by our index.
int FormatCount();
const FormatEntry* Format(int index);
int FormatIndexOfDriver(const char* gdalDriver);

// Registers GDAL's drivers once; every entry point that reaches GDAL calls it.
void EnsureGdal();

bool IsValidBitmap(const GflBitmap* b);

// Bytes of one row of a bitmap of this type and width, before padding; 0 when it overflows.
size_t RowBytes(BitmapType type, int64_t width);

// Row and total bytes of a bitmap of this shape: kNoError, kBadParameters for a meaningless shape
// or kNoMemory when it would not fit (beyond the physical memory).
int BitmapShape(BitmapType type, int64_t width, int64_t height, int padding, uint64_t* line, uint64_t* size);

// A bitmap of the given shape with its pixel memory left as it is, or null with *error set
// (kNoMemory when it would not fit, kBadParameters for a meaningless shape).
GflBitmap* NewBitmap(BitmapType type, int64_t width, int64_t height, int padding, uint16_t origin, int* error);
// Bitmaps of the given shapes (width, height), their pixel memory left as it is and taken from one
// mapping when large (with huge pages on, huge pages nearly throughout; each bitmap still frees its
// own part): kNoError, or the first shape's error and none.
int NewBitmaps(BitmapType type, const std::vector<std::pair<int64_t, int64_t>>& shapes, int padding,
               uint16_t origin, std::vector<BitmapPtr>* out);

// Data row that receives the file's row y (0 = top) under the bitmap's origin.
inline uint8_t* DestRow(GflBitmap* b, int64_t y) {
    return b->Row(static_cast<int32_t>(b->Origin == kOriginBottomLeft ? b->Height - 1 - y : y));
}

// Zeroes the padding bytes of a row past its pixels, and sets the unused low bits of the last
// byte of a Binary row (background).
void ClearRowTail(GflBitmap* b, uint8_t* row);
// Sets every byte and bit of each row past the pixels, as AllocBitmap leaves them.
void SetRowPadding(GflBitmap* b);

// Grey level of a colour (channels above 255 count as 255).
uint8_t Luma(const GflColor& c);

// Widest CCITT-compressed image read: a fax row of any width may take a single bit, so only this
// keeps a small file from asking for a huge bitmap (1-bit scans of maps stay far below it).
constexpr uint32_t kMaxFaxWidth = 1u << 17;

// libtiff options that keep its errors and warnings off the console and bound its allocations;
// owned by the library.
TIFFOpenOptions* QuietTiffOptions();
// Why a TIFF's data cannot be read as its header declares (kFileRead and a cause), or no failure.
Failure TiffDataProblem(TIFF* tif);
// Why libtiff could not open the file at path: cut short before its directory, or damaged.
Cause TiffOpenCause(const std::string& path);
// libtiff with those options; null when it cannot open the file.
TIFF* OpenTiff(const std::string& path, const char* mode);

// An open regular file: its descriptor, its first bytes and its size.
struct OpenedFile {
    int fd = -1;
    std::vector<uint8_t> head;
    uint64_t size = 0;
};
// libtiff reading a file through a window held in memory, starting with its first bytes; the
// descriptor is closed with the TIFF, or at once when libtiff cannot open the file.
TIFF* OpenTiffWindowed(int fd, const std::string& name, std::vector<uint8_t> head, uint64_t size);

// With a file given, the file is read through its descriptor, which is closed in every case.
int TiffFileInformation(const std::string& path, GflFileInfo* info, const std::function<void(TIFF*)>* visit = nullptr,
                        OpenedFile* file = nullptr);
int TiffLoad(const std::string& path, int imageWanted, uint16_t origin, GflBitmap** bitmap);
int TiffLoadPieces(const std::string& path, uint16_t origin, int32_t pieceWidth, int32_t pieceHeight, int padding,
                   std::vector<BitmapPtr>* pieces, PieceGrid* grid, const std::atomic<bool>* stop);
int TiffLoadSamples(const std::string& path, uint16_t origin, const std::vector<int32_t>& rows,
                    const std::vector<int32_t>& columns, int padding, GflBitmap** bitmap);
int TiffSave(const std::string& path, const GflBitmap* bitmap, const GflSaveParams& params,
             const GflTiffGeoTags* geoTags);
int TiffSaveRows(const std::string& path, BitmapType type, int32_t width, int32_t height, const GflSaveParams& params,
                 const TiffRowFiller& fill, const GflTiffGeoTags* geoTags);
// Sets the tags on a TIFF being written (before its directory is written).
void SetTiffGeoTags(TIFF* tif, const GflTiffGeoTags& tags);
// The tags a written TIFF takes: the given ones, or those of a TIFF of the same size at path.
bool TiffGeoTagsToWrite(const std::string& path, int32_t width, int32_t height, const GflTiffGeoTags* given,
                        GflTiffGeoTags* out);

// A regular file (not a folder, pipe or device that would block or never end).
bool IsRegularFile(const std::string& path);
// kFileOpen for a path that is no regular file, recorded with why (missing, a folder, a pipe).
int NotARegularFile(const std::string& path);

bool LooksLikeIngr(const uint8_t* head, size_t size);
int IngrFileInformation(const std::string& path, GflFileInfo* info);
int IngrLoad(const std::string& path, uint16_t origin, GflBitmap** bitmap);

// Resolution from the header of a file of the named format; false when it gives none.
bool HeaderResolution(const std::string& path, const std::string& format, int32_t* xdpi, int32_t* ydpi);

int GdalFileInformation(const std::string& path, int formatIndex, GflFileInfo* info);
int GdalLoad(const std::string& path, int formatIndex, uint16_t origin, GflBitmap** bitmap);
int GdalSave(const std::string& path, const GflBitmap* bitmap, int formatIndex, const GflSaveParams& params);

int MakeTempBeside(const std::string& target, std::string* tempPath);
[[nodiscard]] int CommitTemp(const std::string& tempPath, const std::string& target);
void DropTemp(const std::string& tempPath);

// Writes a file through a temporary beside the target: `write` fills the temporary path, and
// on success it replaces the target; on failure the temporary is removed and the target kept.
template <typename F>
[[nodiscard]] int WriteReplacing(const std::string& target, F&& write) {
    std::string temp;
    if (int e = MakeTempBeside(target, &temp)) return e;
    int e = write(temp);
    if (e != kNoError) {
        DropTemp(temp);
        return e;
    }
    return CommitTemp(temp, target);
}

}  // namespace gfl::detail
