#pragma once
// Denoising filters of 1-bit rasters: each pixel of the output becomes ink or stays background by
// the number of ink pixels of a fixed set around it in an unchanged copy. Free of windows.
#include "gfl/gfl.h"
#include "raster/core/report_messages.h"

struct GFLIMG;

// Filter kinds (the tags of the denoising menu entries).
enum DenoiseKind : int {
    kDenoiseDiagonalCross = 100,
    kDenoiseStraightCross = 101,
    kDenoiseSquare3 = 102,
    kDenoiseSquare5 = 103,
    kDenoiseVertical = 104,
    kDenoiseHorizontal = 105,
    kDenoiseDiagonalLDPG = 106,
    kDenoiseDiagonalLGPD = 107,
    kDenoiseEightWay = 108,  // no filter: the raster stays as it was
    kDenoiseDisc5 = 109,
};

struct DenoiseParams {
    int Put = 1;       // P: an analysed pixel becomes ink when at least P counted pixels are ink ...
    int Erase = 1;     // E: ... and more than E of them are
    int HalfLine = 1;  // L: the line filters count 2L + 1 pixels
};

// True for the kinds that have a filter (100..107, 109).
bool DenoiseKindHasFilter(int kind);

// The filters: read only `copy`, write only `level` (of the copy's size, cleared to background by
// the caller), row 0 the lowest; pixels outside the analysed range are not touched. Host progress
// after every row. 0, or -6 after an exception ("E " line with the raster's name).
int DenoiseDiagonalCross(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                         gfl::GflBitmap& level, const DenoiseParams& params);
int DenoiseStraightCross(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                         gfl::GflBitmap& level, const DenoiseParams& params);
int DenoiseSquare3(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                   const DenoiseParams& params);
int DenoiseSquare5(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                   const DenoiseParams& params);
int DenoiseVertical(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                    const DenoiseParams& params);
int DenoiseHorizontal(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                      gfl::GflBitmap& level, const DenoiseParams& params);
int DenoiseDiagonalLDPG(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                        gfl::GflBitmap& level, const DenoiseParams& params);
int DenoiseDiagonalLGPD(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                        gfl::GflBitmap& level, const DenoiseParams& params);
int DenoiseDisc5(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                 const DenoiseParams& params);

// The filter of the kind; 0 without running anything for a kind without a filter.
int RunDenoiseFilter(int kind, const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                     gfl::GflBitmap& level, const DenoiseParams& params);

// The whole step for one 1-bit raster: canvas (copy of level 0, level 0 cleared), the filter, on
// failure level 0 restored from the copy, the copy freed. 0 when filtered or left alone (no
// raster, not 1-bit, no filter for the kind); -1 exception in the canvas step; the canvas step's
// own code; -6 filter, restore or release failed. A filtered raster is marked modified.
int DenoiseRasterLevel0(GFLIMG* raster, MessageList* messages, int kind, const DenoiseParams& params);
