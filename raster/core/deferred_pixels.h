#pragma once
// A large colour TIFF shown before its full pixels are in: the load reads only the rows and
// columns its preview tiles sample (the level-0 tiles halved until the raster fits a screen), and
// a worker reads the whole image into the level-0 tiles (and builds the higher levels) meanwhile.
// Whatever needs the full pixels calls CompleteRasterPixels, which waits for the worker (the
// host's progress box moving) and puts the tiles in; the display takes them at its next draw.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "gflimg.h"
#include "report_messages.h"

// The worker's read and what it made; one per raster, owned by the record.
struct PendingPixels {
    std::atomic<bool> Stop{false};
    std::atomic<bool> Done{false};
    std::thread Worker;
    // Written by the worker before Done is set.
    int Code = 0;
    std::string Error;      // the cause, in the library's words on the worker's thread
    MessageList Lines;      // of the higher levels' build
    GFLIMG Staging;         // the tile tables the worker fills
    bool Failed = false;    // reported; the raster has no full pixels
    double ExpectedSeconds = 0.0;

    PendingPixels() = default;
    PendingPixels(const PendingPixels&) = delete;
    PendingPixels& operator=(const PendingPixels&) = delete;
    ~PendingPixels();
};

// A colour TIFF whose decoded size reaches this many bytes is read after its first display.
constexpr uint64_t kDeferredReadBytes = uint64_t{128} << 20;
// Tests may lower the bound (0 goes back to kDeferredReadBytes).
void SetDeferredReadBytes(uint64_t bytes);
// Whether the load leaves this raster's level 0 to CreateDeferredTextureMatrix (file information
// and load parameters read).
bool DefersFullRead(const GFLIMG& raster);
// How many times the preview halves the level-0 tiles: the fewest that bring the raster's longer
// side to at most kPreviewSide, and at least kPreviewLeastShift, so that the preview held beside
// the full pixels while they are read adds at most 1/256 of them. About a screen's height: the
// preview shows the whole raster for the seconds of the full read, drawn in a frame.
constexpr int kPreviewSide = 1024;
constexpr int kPreviewLeastShift = 4;
int PreviewShiftFor(int width, int height);

// The preview tiles of the file (file information and load parameters read): the library's
// code, its text in `error`; kUnknownFormat leaves no preview (the file is read whole), kNoMemory
// says the full raster cannot fit in memory.
int ReadRasterPreview(GFLIMG& raster, const std::string& path, std::string& error);
// Texture sizes, corners and table, then the worker started (raster.Path, the load parameters'
// origin). Without a preview for the grid the whole image is read at once (CompleteRasterPixels).
// 0, the texture steps' codes, or -4 (reported, nothing left running).
int CreateDeferredTextureMatrix(GFLIMG& raster, MessageList* messages);
// Whether a full read has ended (the display then takes its tiles).
bool FullReadEnded(const GFLIMG& raster);
// The full pixels in place: 0 at once when there is no read under way; else waits for it, puts the
// tiles in and drops the preview. A failed read is reported (file and cause) and leaves the raster
// without pixels (-4 then and at every later call), so nothing half is ever saved.
int CompleteRasterPixels(GFLIMG& raster, MessageList* messages);

// Told on the worker's thread whenever a full read ends (the program asks for a redraw).
using FullReadListener = void (*)();
void SetFullReadListener(FullReadListener listener);
