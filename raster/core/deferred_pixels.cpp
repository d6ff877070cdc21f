// The preview of a large colour TIFF, its full read on a worker, and the full pixels put in.
#include "deferred_pixels.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "host_progress.h"
#include "raster_changes.h"
#include "raster_levels.h"

namespace {

// Lets a large colour TIFF be shown from a reduced preview while its full pixels load on a worker
// thread. DefersFullRead makes the choice, ReadRasterPreview fills the preview tiles, and
// CreateDeferredTextureMatrix starts the worker, which writes to staging tables held in
// PendingPixels and not to the raster. Once Done is set, CompleteRasterPixels joins the worker and
// moves the staged tables into the raster. The byte threshold and the listener are shared by the
// whole process and atomic, since the worker reads the listener.
std::atomic<uint64_t> deferredBytes{kDeferredReadBytes};
std::atomic<FullReadListener> listener{nullptr};

std::string ErrorText(int code) {
    const char* text = gfl::GetErrorString(code);
    return text ? text : "";
}

// The decoded size at the loader's usual pace.
double ReadSeconds(const GFLIMG& raster) {
    // The first factor is cast to double so the product cannot overflow an int. An image of 20000
    // by 15000 with three 8-bit components is 900e6 bytes, hence 3 seconds.
    return static_cast<double>(raster.FileInfo.BitsPerComponent) * raster.FileInfo.ComponentsPerPixel *
           static_cast<double>(raster.FileInfo.Width) * static_cast<double>(raster.FileInfo.Height) / 8.0 / 300e6;
}

// Data rows (or columns) the preview tiles sample, tile after tile: what the quick resize of a
// level-0 piece to its reduced tile size takes. starts[k] is where tile k's samples begin.
void Samples(int piece0, int pieceSize, int reduced, std::vector<int32_t>& out) {
    // Takes the middle of each of the reduced steps. For a piece at 1024 of size 512 reduced to
    // 128 the step is 4, and the samples are 1026, 1030 and so on up to 1534.
    for (int64_t k = 0; k < reduced; ++k)
        out.push_back(static_cast<int32_t>(piece0 + (2 * k + 1) * pieceSize / (2 * int64_t{reduced})));
}

// The preview tiles of a raster of the grid's size from one sampled read; the library's code
// (kUnknownFormat: the file wants a whole read), its text in `error`.
int ReadPreview(GFLIMG& raster, const GFLIMG& grid, const std::string& path, int shift, std::string& error) {
    std::vector<int32_t> rows, columns;
    std::vector<int> rowStart, columnStart;
    // Column widths are taken from the first row of tiles and row heights from the first column,
    // which relies on the grid being regular. Each start is noted before its samples are appended.
    for (int c = 0; c < grid.TilesAcross; ++c) {
        const gfl::GflRect p = Level0PieceRect(grid, c, 0);
        columnStart.push_back(static_cast<int>(columns.size()));
        Samples(p.x, p.w, ReducedTileSize(grid.TileSizes[0][static_cast<size_t>(c)][0], shift).Width, columns);
    }
    for (int r = 0; r < grid.TilesDown; ++r) {
        const gfl::GflRect p = Level0PieceRect(grid, 0, r);
        rowStart.push_back(static_cast<int>(rows.size()));
        Samples(p.y, p.h, ReducedTileSize(grid.TileSizes[0][0][static_cast<size_t>(r)], shift).Height, rows);
    }
    gfl::GflBitmap* read = nullptr;
    const int code = RunWithHostProgress(
        [&] {
            // The samples of neighbouring tiles lie side by side in the bitmap read, which is why
            // the start lists are enough to cut it up later.
            const int e = gfl::LoadTiffSamples(path, raster.LoadParams.Origin, rows, columns, 4, &read);
            if (e != gfl::kNoError) error = ErrorText(e);
            return e;
        },
        ReadSeconds(raster) / (1 << shift));
    // Takes ownership before the code is looked at, so a bitmap delivered along with an error is
    // freed too.
    gfl::BitmapPtr preview(read);
    if (code != gfl::kNoError) return code;
    if (!preview) return gfl::kFileRead;
    // Tiles gather in a local table and reach the raster after the last one is cut, so a failure
    // midway leaves no partial preview.
    std::vector<std::vector<gfl::BitmapPtr>> tiles(static_cast<size_t>(grid.TilesAcross));
    for (int c = 0; c < grid.TilesAcross; ++c)
        for (int r = 0; r < grid.TilesDown; ++r) {
            const TileSize size = ReducedTileSize(grid.TileSizes[0][static_cast<size_t>(c)][static_cast<size_t>(r)], shift);
            gfl::BitmapPtr tile(gfl::AllocBitmapForCopy(preview->Type, size.Width, size.Height, 4));
            if (!tile) return gfl::kNoMemory;
            tile->Origin = preview->Origin;
            const gfl::GflRect from{columnStart[static_cast<size_t>(c)], rowStart[static_cast<size_t>(r)], size.Width,
                                    size.Height};
            if (const int e = gfl::BitBlt(preview.get(), from, tile.get(), 0, 0)) return e;
            tiles[static_cast<size_t>(c)].push_back(std::move(tile));
        }
    raster.PreviewTiles = std::move(tiles);
    raster.PreviewShift = shift;
    return gfl::kNoError;
}

// Whether the preview was cut for the texture grid the raster has now.
bool PreviewFitsGrid(const GFLIMG& raster) {
    // The preview was cut for a scratch grid in ReadRasterPreview, before the raster's own grid
    // was used, so counts and reduced sizes are compared again. A missing tile counts as a
    // mismatch.
    if (raster.PreviewTiles.size() != static_cast<size_t>(raster.TilesAcross)) return false;
    for (int c = 0; c < raster.TilesAcross; ++c) {
        const auto& column = raster.PreviewTiles[static_cast<size_t>(c)];
        if (column.size() != static_cast<size_t>(raster.TilesDown)) return false;
        for (int r = 0; r < raster.TilesDown; ++r) {
            const TileSize size = ReducedTileSize(raster.TileSizes[0][static_cast<size_t>(c)][static_cast<size_t>(r)],
                                                  raster.PreviewShift);
            if (!column[static_cast<size_t>(r)] || column[static_cast<size_t>(r)]->Width != size.Width ||
                column[static_cast<size_t>(r)]->Height != size.Height)
                return false;
        }
    }
    return true;
}

// The worker: the whole image into level-0 pieces, then the staging tables' levels.
void ReadFull(PendingPixels& p, std::string path, uint16_t origin, int tw, int th) {
    // The read yields to the program's own thread: on a single processor the first display and
    // the view steps meanwhile go at their own pace.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    std::vector<gfl::BitmapPtr> pieces;
    gfl::PieceGrid grid;
    try {
        // Stop is handed to the loader so that the destructor of PendingPixels can ask for an
        // early end.
        const int code = gfl::LoadTiffPieces(path, origin, tw, th, 4, &pieces, &grid, &p.Stop);
        if (code != gfl::kNoError || pieces.empty()) {
            p.Code = code != gfl::kNoError ? code : gfl::kFileRead;
            p.Error = ErrorText(p.Code);
        } else if ((grid.across - 1) * tw + pieces.back()->Width != p.Staging.PixelWidth ||
                   (grid.down - 1) * th + pieces.back()->Height != p.Staging.PixelHeight) {
            // The last piece must end exactly at the raster's far edge: with tiles of 512, four
            // across and a last width of 100, the image is 3 * 512 + 100 = 1636 wide. Any other
            // size would not fit the staging tables.
            p.Code = gfl::kFileRead;
            p.Error = "wymiary obrazu inne niż w nagłówku";
        } else if (FillTextureMemoryFromPieces(p.Staging, pieces, &p.Lines) != 0) {
            p.Code = -6;
        }
    } catch (const std::exception& e) {
        // An exception that left the thread function would end the program, so it is stored for
        // CompleteRasterPixels to report, under the out-of-memory code whatever its type.
        p.Code = gfl::kNoMemory;
        p.Error = e.what();
    }
    pieces.clear();
    // The release store pairs with the acquire loads in FullReadEnded and CompleteRasterPixels:
    // whoever sees Done also sees Code, Error, Lines and the staging tables. Nothing in p may be
    // written after it.
    p.Done.store(true, std::memory_order_release);
    // The listener runs on this worker thread. It must not call CompleteRasterPixels itself,
    // because that would join the thread it is running on.
    if (const FullReadListener told = listener.load()) told();
}

// The tables the worker fills: the raster's sizes, its own table.
void PrepareStaging(const GFLIMG& raster, GFLIMG& staging) {
    staging.Path = raster.Path;
    staging.Name = raster.Name;
    staging.PixelWidth = raster.PixelWidth;
    staging.PixelHeight = raster.PixelHeight;
    staging.LevelCount = raster.LevelCount;
    staging.TilesAcross = raster.TilesAcross;
    staging.TilesDown = raster.TilesDown;
    staging.TileSizes = raster.TileSizes;
    staging.TileOffsets = raster.TileOffsets;
    // These lines are dropped; the failure travels as bad_alloc to the handler in
    // CreateDeferredTextureMatrix, which reports it.
    MessageList lines;
    if (AllocMainTextureTable(staging, &lines) != 0) throw std::bad_alloc();
}

void StartFullRead(GFLIMG& raster) {
    auto pending = std::make_shared<PendingPixels>();
    PrepareStaging(raster, pending->Staging);
    pending->ExpectedSeconds = ReadSeconds(raster);
    int tw = 0, th = 0;
    Level0TileEdges(raster.PixelWidth, raster.PixelHeight, tw, th);
    PendingPixels& p = *pending;
    // The staging tables must be ready before the thread starts. The worker gets its own copy of
    // the path but a reference to p, which stays valid because moving the shared pointer below
    // does not move the object.
    p.Worker = std::thread(ReadFull, std::ref(p), raster.Path, raster.LoadParams.Origin, tw, th);
    raster.Pending = std::move(pending);
}

}  // namespace

// The worker writes into this object, so it has to finish before the members go. Destroying a
// thread that is still joinable would also terminate the program.
PendingPixels::~PendingPixels() {
    Stop.store(true);
    if (Worker.joinable()) Worker.join();
}

// Zero brings back the default threshold.
void SetDeferredReadBytes(uint64_t bytes) { deferredBytes.store(bytes > 0 ? bytes : kDeferredReadBytes); }

void SetFullReadListener(FullReadListener told) { listener.store(told); }

namespace {

double DecodedBytes(const GFLIMG& raster) {
    return static_cast<double>(raster.FileInfo.BitsPerComponent) * raster.FileInfo.ComponentsPerPixel *
           static_cast<double>(raster.FileInfo.Width) * static_cast<double>(raster.FileInfo.Height) / 8.0;
}

}  // namespace

bool DefersFullRead(const GFLIMG& raster) {
    const int tiff = gfl::GetFormatIndexByName("tiff");
    const double bytes = DecodedBytes(raster);
    // An image number above 1 goes the ordinary way, since the sampled and the piecewise read here
    // are given no image number.
    return !raster.IsMonochrome() && tiff >= 0 && raster.FileInfo.FormatIndex == tiff &&
           raster.LoadParams.ImageWanted <= 1 && bytes >= static_cast<double>(deferredBytes.load());
}

int PreviewShiftFor(int width, int height) {
    // Each step halves the longer side until it is within kPreviewSide: 40000 becomes 5000, 2500,
    // 1250 at shifts 3, 4, 5. The limit of 30 keeps the shift valid for an int.
    int shift = kPreviewLeastShift;
    while (shift < 30 && (std::max(width, height) >> shift) > kPreviewSide) ++shift;
    return shift;
}

int ReadRasterPreview(GFLIMG& raster, const std::string& path, std::string& error) {
    raster.PreviewTiles.clear();
    // The full read that follows could never hold the pixels: refused before a grid of its size is made.
    if (!gfl::FitsInMemory(DecodedBytes(raster))) {
        error = ErrorText(gfl::kNoMemory);
        return gfl::kNoMemory;
    }
    try {
        // A scratch grid built from the header sizes, so the raster's own tile tables stay
        // untouched at this stage.
        GFLIMG grid;
        grid.PixelWidth = raster.FileInfo.Width;
        grid.PixelHeight = raster.FileInfo.Height;
        MessageList lines;
        if (ComputeTextureSizes(grid, 1, &lines) != 0) {
            error = lines.empty() ? std::string() : lines[0];
            return gfl::kBadParameters;
        }
        const int code = ReadPreview(raster, grid, path, PreviewShiftFor(grid.PixelWidth, grid.PixelHeight), error);
        if (code != gfl::kNoError) raster.PreviewTiles.clear();
        return code;
    } catch (const std::bad_alloc&) {
        raster.PreviewTiles.clear();
        error = ErrorText(gfl::kNoMemory);
        return gfl::kNoMemory;
    }
}

int CreateDeferredTextureMatrix(GFLIMG& raster, MessageList* messages) {
    const int code = CreateTextureMatrixWith(raster, messages, [&] {
        try {
            // A preview cut for another grid is dropped, not stretched; the full read starts all
            // the same.
            if (!PreviewFitsGrid(raster)) raster.PreviewTiles.clear();
            StartFullRead(raster);
            return 0;
        } catch (const std::exception& e) {
            // With both cleared, the raster is left neither waiting for a worker nor showing a
            // preview that nothing would replace.
            raster.Pending.reset();
            raster.PreviewTiles.clear();
            ReportException("E Nie udało się wczytać pliku: " + raster.Path + ", ERROR: ", e, messages);
            return -4;
        }
    });
    // With a preview in place the call returns at once and the pixels follow later. Without one it
    // waits below for the worker just started.
    if (code != 0 || !raster.PreviewTiles.empty()) return code;
    // Nothing to show before the whole image: it is read now.
    return CompleteRasterPixels(raster, messages);
}

// Does not wait, so it suits polling. It is also false when nothing is pending, as after a
// successful completion.
bool FullReadEnded(const GFLIMG& raster) {
    return raster.Pending && raster.Pending->Done.load(std::memory_order_acquire);
}

int CompleteRasterPixels(GFLIMG& raster, MessageList* messages) {
    if (!raster.Pending) return 0;
    PendingPixels& p = *raster.Pending;
    // A failed read keeps its Pending entry, so later calls end here with a short message and do
    // not join or read again.
    if (p.Failed) {
        ReportMessages({"E Raster nie ma pikseli, jego plik nie dał się wczytać: " + raster.Path}, messages);
        return -4;
    }
    if (!p.Done.load(std::memory_order_acquire))
        RunWithHostProgress(
            [&] {
                p.Worker.join();
                return 0;
            },
            p.ExpectedSeconds);
    // Needed when Done was already set: the thread still has to be joined, and may still be inside
    // the listener. After the wait above it is no longer joinable.
    if (p.Worker.joinable()) p.Worker.join();
    if (p.Code != 0) {
        p.Failed = true;
        raster.PreviewTiles.clear();
        // Told before the message is shown, so views learn that the preview is gone first.
        NotifyRasterChanged(raster);
        MessageList lines{"E Nie udało się wczytać pliku: " + raster.Path +
                          (p.Error.empty() ? std::string() : ", ERROR: " + p.Error)};
        lines.insert(lines.end(), p.Lines.begin(), p.Lines.end());
        if (p.Code == gfl::kNoMemory) lines.push_back(kLowMemoryLine);
        ReportMessages("VAduravo", lines.data(), static_cast<int>(lines.size()), kMbOk, kMbIconWarning, messages);
        return -4;
    }
    // The tables are moved out before Pending is reset, because p refers to the object that the
    // reset lets go. The change is announced last, when the raster is whole again.
    raster.TextureTiles = std::move(p.Staging.TextureTiles);
    raster.TextureStrips = std::move(p.Staging.TextureStrips);
    raster.TileSizes = std::move(p.Staging.TileSizes);
    raster.LevelCount = p.Staging.LevelCount;
    raster.PreviewTiles.clear();
    raster.PreviewShift = 0;
    raster.Pending.reset();
    NotifyRasterChanged(raster);
    return 0;
}
