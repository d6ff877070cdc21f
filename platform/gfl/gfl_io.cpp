// File information, loading and saving: picks the reader or writer of a file's format.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <thread>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "win/file_mode.h"
#include "gfl_private.h"
#include "gfl_tiff.h"

namespace gfl {
namespace detail {
namespace {

// Routes file information, loading and saving to the TIFF, Intergraph or GDAL code that handles a
// format. The public bitmap and information calls clear the recorded failure, run an internal
// counterpart that checks the arguments, and pass its code through Finished. Loading a file of
// unknown kind goes through FileInformation first, and the format index found there picks the
// reader. Saving takes the writer from the requested index or, if that is negative, from the
// path's extension. The temporary-file helpers work as a sequence: make one beside the target,
// write it, then commit or drop it.
bool IsTiffMagic(const uint8_t* h, size_t n) {
    if (n < 4) return false;
    // 42 marks a classic TIFF and 43 a BigTIFF. The number is stored in the byte order the first
    // two letters announce, so 42 is 2A 00 after II and 00 2A after MM.
    const bool ii = h[0] == 'I' && h[1] == 'I' && (h[2] == 42 || h[2] == 43) && h[3] == 0;
    const bool mm = h[0] == 'M' && h[1] == 'M' && h[2] == 0 && (h[3] == 42 || h[3] == 43);
    return ii || mm;
}

// The format of a file from its first bytes: the caller's index when it fits the file, else the
// one the file shows.
int IdentifyHead(const uint8_t* head, size_t n, int formatIndex, int* found) {
    if (n == 0) return RecordFailure(kUnknownFormat, Cause::Empty);
    const int tiff = GetFormatIndexByName("tiff");
    const int ingr = GetFormatIndexByName("ingr");
    const bool isTiff = IsTiffMagic(head, n);
    const bool isIngr = !isTiff && LooksLikeIngr(head, n);
    // A negative index means the caller does not know the format. A claimed TIFF or Intergraph
    // index is checked against the bytes; an index of another backend is accepted as it is, and
    // its reader finds out whether it fits.
    if (formatIndex >= 0) {
        const FormatEntry* f = Format(formatIndex);
        if (!f) return kBadFormatIndex;
        if (f->backend == Backend::Tiff && !isTiff) return RecordFailure(kUnknownFormat, Cause::NotTiff);
        if (f->backend == Backend::Ingr && !isIngr) return kUnknownFormat;
        *found = formatIndex;
        return kNoError;
    }
    *found = isTiff ? tiff : isIngr ? ingr : -1;  // -1: let GDAL's drivers look
    return kNoError;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    // The error_code form makes a missing or unreachable path come out as false instead of
    // throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Called once IsRegularFile has said no, to find out why. Every path returns a failure, so callers
// can return the result directly.
int NotARegularFile(const std::string& path) {
    struct stat st {};
    if (path.empty()) return RecordSystemFailure(kFileOpen, ENOENT);
    if (::stat(path.c_str(), &st) != 0) return RecordSystemFailure(kFileOpen, errno);
    if (S_ISDIR(st.st_mode)) return RecordSystemFailure(kFileOpen, EISDIR);
    return RecordFailure(kFileOpen, Cause::NotAFile);
}

bool IsValidBitmap(const GflBitmap* b) {
    if (!b || !b->Data || b->Width <= 0 || b->Height <= 0 || b->BytesPerLine <= 0) return false;
    switch (b->Type) {
        case BitmapType::Binary:
        case BitmapType::Grey:
        case BitmapType::RGB:
        case BitmapType::RGBA: break;
        default: return false;
    }
    // Lines may be padded but not short: an RGB bitmap 5 pixels wide needs 15 bytes, so 16 bytes
    // per line passes and 12 does not. Unknown types have been turned away above, before their row
    // size is asked for.
    return static_cast<size_t>(b->BytesPerLine) >= RowBytes(b->Type, b->Width);
}

// The temporary lies in the target's own directory because rename cannot move a file across file
// systems. On success an empty file exists under the returned name, and the caller must end with
// CommitTemp or DropTemp.
int MakeTempBeside(const std::string& target, std::string* tempPath) {
    const std::filesystem::path t(target);
    // A path that ends in a slash, such as "out/", has no file name to build on.
    if (t.filename().empty()) return kFileCreate;
    const std::filesystem::path dir = t.has_parent_path() ? t.parent_path() : std::filesystem::path(".");
    std::string tmpl = (dir / ("." + t.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the six X's in place, so tmpl then holds the real name: "maps/a.tif" gives
    // "maps/.a.tif." plus six characters.
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) return RecordSystemFailure(kFileCreate, errno);
    close(fd);
    *tempPath = tmpl;
    return kNoError;
}

int CommitTemp(const std::string& tempPath, const std::string& target) {
    // After the write: a library may have made the temporary anew.
    win::GiveModeOf(tempPath, target);
    // rename replaces an existing target in one step, so a reader of that path sees the old file
    // or the complete new one. If it fails, the old target stays and the temporary is removed.
    if (std::rename(tempPath.c_str(), target.c_str()) != 0) {
        // Kept before the cleanup, since remove may overwrite errno.
        const int error = errno;
        std::remove(tempPath.c_str());
        return RecordSystemFailure(kFileWrite, error);
    }
    return kNoError;
}

void DropTemp(const std::string& tempPath) { std::remove(tempPath.c_str()); }

}  // namespace detail

using namespace detail;

namespace {

// Fills *info only on success; after a failure past the null check it holds default values. An
// empty formatIndex choice (negative) leaves the format to the file's content, and visit is passed
// on only when the TIFF reader is used.
int FileInformation(const std::string& path, int formatIndex, GflFileInfo* info,
                    const std::function<void(TIFF*)>& visit) {
    if (!info) return kBadParameters;
    *info = GflFileInfo{};
    // One opening serves the format check and, for a TIFF, the header. A pipe or a device is no
    // raster: opened without waiting for a writer, then refused.
    if (path.empty()) return RecordSystemFailure(kFileOpen, ENOENT);
    OpenedFile file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) return RecordSystemFailure(kFileOpen, errno);
    struct stat st {};
    // Asking the open descriptor rather than the path ties the answer to the very file that is
    // read below.
    const bool statted = fstat(file.fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        // close may change errno, so it is saved first; it is used only when fstat itself failed.
        const int error = errno;
        close(file.fd);
        if (!statted) return RecordSystemFailure(kFileOpen, error);
        return S_ISDIR(st.st_mode) ? RecordSystemFailure(kFileOpen, EISDIR) : RecordFailure(kFileOpen, Cause::NotAFile);
    }
    file.size = static_cast<uint64_t>(st.st_size);
    file.head.resize(16384);
    // pread leaves the descriptor's offset at the start. A file shorter than the buffer just gives
    // a shorter head, and an empty head is refused by IdentifyHead.
    const ssize_t got = pread(file.fd, file.head.data(), file.head.size(), 0);
    file.head.resize(got > 0 ? static_cast<size_t>(got) : 0);
    int index = -1;
    int e = IdentifyHead(file.head.data(), file.head.size(), formatIndex, &index);
    // f is null after a failed check and also when no format was recognised; the two cases are
    // told apart by e.
    const FormatEntry* f = e == kNoError ? Format(index) : nullptr;
    // Only the TIFF reader takes over the open descriptor, through file. Closing comes before the
    // error return below so that a refused file does not leave it open.
    if (!f || f->backend != Backend::Tiff) close(file.fd);
    if (e != kNoError) return e;
    GflFileInfo out;
    // With -1 GDAL is free to choose the driver itself.
    if (!f) e = GdalFileInformation(path, -1, &out);
    else if (f->backend == Backend::Tiff) e = TiffFileInformation(path, &out, visit ? &visit : nullptr, &file);
    else if (f->backend == Backend::Ingr) e = IngrFileInformation(path, &out);
    else e = GdalFileInformation(path, index, &out);
    // No reader knows it: a file named as a TIFF is said to be none.
    const int tiff = GetFormatIndexByName("tiff");
    // This only sharpens the recorded cause; the returned code stays kUnknownFormat.
    if (!f && e == kUnknownFormat && tiff >= 0 && GetFormatIndexByExtension(path) == tiff)
        RecordFailure(kUnknownFormat, Cause::NotTiff);
    if (e != kNoError) return e;
    // The index is the one the reader reported, because index is still -1 when GDAL had to find
    // the format.
    const FormatEntry* of = Format(out.FormatIndex);
    if (of) {
        out.FormatName = of->name;
        out.Description = of->description;
    }
    *info = out;
    return kNoError;
}

// Works in two passes: FileInformation settles the format and the number of images, then the
// chosen reader opens the path again for the pixels.
int LoadFile(const std::string& path, GflBitmap** bitmap, const GflLoadParams& params, GflFileInfo* info) {
    if (!bitmap) return kBadParameters;
    *bitmap = nullptr;
    if (params.Origin != kOriginTopLeft && params.Origin != kOriginBottomLeft) return kBadParameters;
    GflFileInfo fi;
    if (int e = FileInformation(path, params.FormatIndex, &fi, {})) return e;
    // Images count from 1. With three images 1 to 3 are accepted; a reader that reports 0 images
    // still allows image 1.
    if (params.ImageWanted < 1 || params.ImageWanted > std::max(1, fi.NumberOfImages)) return kBadParameters;
    const FormatEntry* f = Format(fi.FormatIndex);
    if (!f) return kUnknownFormat;
    int e;
    switch (f->backend) {
        case Backend::Tiff: e = TiffLoad(path, params.ImageWanted, params.Origin, bitmap); break;
        case Backend::Ingr: e = IngrLoad(path, params.Origin, bitmap); break;
        default: e = GdalLoad(path, fi.FormatIndex, params.Origin, bitmap); break;
    }
    // info is optional and is written only when the pixels were loaded too.
    if (e == kNoError && info) *info = fi;
    return e;
}

// Skips the format detection and goes straight to the TIFF reader for the first image.
int LoadTiffFile(const std::string& path, GflBitmap** bitmap, uint16_t origin) {
    if (!bitmap) return kBadParameters;
    *bitmap = nullptr;
    if (origin != kOriginTopLeft && origin != kOriginBottomLeft) return kBadParameters;
    if (!IsRegularFile(path)) return NotARegularFile(path);
    return TiffLoad(path, 1, origin, bitmap);
}

int LoadTiffFilePieces(const std::string& path, uint16_t origin, int32_t pieceWidth, int32_t pieceHeight, int padding,
                       std::vector<BitmapPtr>* pieces, PieceGrid* grid, const std::atomic<bool>* stop) {
    // These checks come before the clear, so a bad size or padding leaves the caller's pieces as
    // they were, while later failures find the list emptied.
    if (!pieces || pieceWidth < 1 || pieceHeight < 1 || padding < 1 || padding > 4096) return kBadParameters;
    pieces->clear();
    if (origin != kOriginTopLeft && origin != kOriginBottomLeft) return kBadParameters;
    if (!IsRegularFile(path)) return NotARegularFile(path);
    return TiffLoadPieces(path, origin, pieceWidth, pieceHeight, padding, pieces, grid, stop);
}

int LoadTiffFileSamples(const std::string& path, uint16_t origin, const std::vector<int32_t>& rows,
                        const std::vector<int32_t>& columns, int padding, GflBitmap** bitmap) {
    if (!bitmap || padding < 1 || padding > 4096) return kBadParameters;
    *bitmap = nullptr;
    if (origin != kOriginTopLeft && origin != kOriginBottomLeft) return kBadParameters;
    if (!IsRegularFile(path)) return NotARegularFile(path);
    return TiffLoadSamples(path, origin, rows, columns, padding, bitmap);
}

// Rows are supplied by fill, so the caller need not hold the whole image as a bitmap. Only formats
// written by the TIFF backend are accepted.
int SaveRows(const std::string& path, BitmapType type, int32_t width, int32_t height, const GflSaveParams& params,
             const TiffRowFiller& fill, const GflTiffGeoTags* geoTags) {
    if (!fill || RowBytes(type, width) == 0 || height <= 0 || type == BitmapType{}) return kBadBitmap;
    if (type != BitmapType::Binary && type != BitmapType::Grey && type != BitmapType::RGB && type != BitmapType::RGBA)
        return kBadBitmap;
    // An index of 0 or more wins over the extension, so a path may carry any ending when the
    // format is given.
    const int index = params.FormatIndex >= 0 ? params.FormatIndex : GetFormatIndexByExtension(path);
    const FormatEntry* f = Format(index);
    if (!f || !f->writable || f->backend != Backend::Tiff) return kBadFormatIndex;
    return TiffSaveRows(path, type, width, height, params, fill, geoTags);
}

int SaveFile(const std::string& path, const GflBitmap* bitmap, const GflSaveParams& params,
             const GflTiffGeoTags* geoTags) {
    // Must come first: the writers read rows directly from the bitmap's memory, relying on its
    // type, size and line length.
    if (!IsValidBitmap(bitmap)) return kBadBitmap;
    const int index = params.FormatIndex >= 0 ? params.FormatIndex : GetFormatIndexByExtension(path);
    const FormatEntry* f = Format(index);
    if (!f || !f->writable) return kBadFormatIndex;
    // geoTags reach only the TIFF writer; a save through GDAL does not use them.
    if (f->backend == Backend::Tiff) return TiffSave(path, bitmap, params, geoTags);
    return GdalSave(path, bitmap, index, params);
}

}  // namespace

// Each operation starts with no failure and ends with its own: the cause where the point that
// failed knew it, else the code alone.
int GetFileInformation(const std::string& path, int formatIndex, GflFileInfo* info) {
    // The explicit empty function selects the overload below, which does the clearing and
    // finishing; FileInformation then hands the TIFF reader a null visitor.
    return GetFileInformation(path, formatIndex, info, std::function<void(TIFF*)>());
}

int GetFileInformation(const std::string& path, int formatIndex, GflFileInfo* info,
                       const std::function<void(TIFF*)>& visit) {
    ClearFailure();
    return Finished(FileInformation(path, formatIndex, info, visit));
}

int LoadBitmap(const std::string& path, GflBitmap** bitmap, const GflLoadParams& params, GflFileInfo* info) {
    ClearFailure();
    // LoadFile runs before Finished is entered, so any cause it recorded is already there when the
    // code is finished.
    return Finished(LoadFile(path, bitmap, params, info));
}

int LoadTiffBitmap(const std::string& path, GflBitmap** bitmap, uint16_t origin) {
    ClearFailure();
    return Finished(LoadTiffFile(path, bitmap, origin));
}

int LoadTiffPieces(const std::string& path, uint16_t origin, int32_t pieceWidth, int32_t pieceHeight, int padding,
                   std::vector<BitmapPtr>* pieces, PieceGrid* grid, const std::atomic<bool>* stop) {
    ClearFailure();
    return Finished(LoadTiffFilePieces(path, origin, pieceWidth, pieceHeight, padding, pieces, grid, stop));
}

int LoadTiffSamples(const std::string& path, uint16_t origin, const std::vector<int32_t>& rows,
                    const std::vector<int32_t>& columns, int padding, GflBitmap** bitmap) {
    ClearFailure();
    return Finished(LoadTiffFileSamples(path, origin, rows, columns, padding, bitmap));
}

int SaveTiffRows(const std::string& path, BitmapType type, int32_t width, int32_t height, const GflSaveParams& params,
                 const TiffRowFiller& fill, const GflTiffGeoTags* geoTags) {
    ClearFailure();
    return Finished(SaveRows(path, type, width, height, params, fill, geoTags));
}

int SaveBitmap(const std::string& path, const GflBitmap* bitmap, const GflSaveParams& params,
               const GflTiffGeoTags* geoTags) {
    ClearFailure();
    return Finished(SaveFile(path, bitmap, params, geoTags));
}

namespace {
// 0 means that no number was set and WorkerThreads chooses one.
std::atomic<int> workerThreads{0};
}  // namespace

// Negative numbers are stored as 0 and so return to the automatic choice.
void SetWorkerThreads(int threads) { workerThreads.store(std::max(threads, 0)); }

int WorkerThreads() {
    const int n = workerThreads.load();
    if (n > 0) return n;
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here; 64
    // becomes 8. The cap applies to the automatic choice only: a set value of 32 is returned as
    // 32.
    return static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, 8u));
}

}  // namespace gfl
