#pragma once
// Calibration: a raster's pixels rewritten in place so that, drawn with the computed output range,
// they show their content where a fitted transformation puts it. Free of windows: the settings
// and the host's progress come in as arguments.
#include <functional>

#include "gflimg.h"
#include "pixel_world.h"
#include "report_messages.h"
#include "transformations.h"

struct CalibrationOptions {
    int Smoothing = 0;  // settings cmbKindSmoofingRastKalibr: 0..4
    int Placement = 1;  // settings cmbKindPuttingRastKalibr: 0 "Zerowy obrót", else rotated
    // Host progress in whole percent; empty when running without a host.
    std::function<void(int percent)> Progress;
    // Puts a colour raster's whole image into level 0 of Bitmaps from its texture tiles and frees
    // the tile table, before the canvas is taken; empty: level 0 is used as it stands.
    std::function<int(GFLIMG& raster, MessageList* messages)> AssembleLevel0;
    // Rebuilds a colour raster's texture matrix from its level 0 (restore after a failed fill);
    // empty: level 0 stays as the canvas left it.
    std::function<int(GFLIMG& raster, MessageList* messages)> RebuildTextures;
};

// Colour fill functions: (output bitmap, transformed point, output angle in radians, colour,
// output range). The angle is the range's AngleW in radians; the rotated variants turn the point
// by minus that angle about the range's origin. Positions outside the bitmap are skipped.
using FillFunction = void (*)(gfl::GflBitmap* out, const Point2& p, double angle, const gfl::GflColor& colour,
                              const GEOREF_& range);
void FillPixel(gfl::GflBitmap*, const Point2&, double, const gfl::GflColor&, const GEOREF_&);
void FillPixelRotated(gfl::GflBitmap*, const Point2&, double, const gfl::GflColor&, const GEOREF_&);
void FillSquare4(gfl::GflBitmap*, const Point2&, double, const gfl::GflColor&, const GEOREF_&);
void FillSquare4Rotated(gfl::GflBitmap*, const Point2&, double, const gfl::GflColor&, const GEOREF_&);
void FillSquare9(gfl::GflBitmap*, const Point2&, double, const gfl::GflColor&, const GEOREF_&);
void FillSquare9Rotated(gfl::GflBitmap*, const Point2&, double, const gfl::GflColor&, const GEOREF_&);
void FillCross5(gfl::GflBitmap*, const Point2&, double, const gfl::GflColor&, const GEOREF_&);
void FillCross5Rotated(gfl::GflBitmap*, const Point2&, double, const gfl::GflColor&, const GEOREF_&);
void FillDiagonal5(gfl::GflBitmap*, const Point2&, double, const gfl::GflColor&, const GEOREF_&);
void FillDiagonal5Rotated(gfl::GflBitmap*, const Point2&, double, const gfl::GflColor&, const GEOREF_&);
FillFunction SelectFillFunction(int smoothing, int placement);

// Sets the point's pixel of a one-bit bitmap to 0 (points off the bitmap are skipped); masks[k]
// is the byte mask for pixel k, pixel 0 being the high bit.
extern const unsigned char kMonoClearMasks[8];  // 0x7F, 0xBF, ... 0xFE
void PlotMonoPixel(gfl::GflBitmap* out, const Point2& p, const unsigned char masks[8], const GEOREF_& range);

// Copy of the raster's level-0 bitmap to work from, then the bitmap itself cleared to background;
// 0 or -6 (copy empty, bitmap untouched).
int PrepareCalibrationCanvas(gfl::BitmapPtr& copy, gfl::GflBitmap* bitmap, MessageList* messages,
                             const GFLIMG& raster);
// Output range from the four transformed source corners; 0 or -6. Monochrome, and colour placed
// without rotation: their axis-parallel box; colour placed rotated: the rectangle along the image
// of the bottom edge.
int RangeFromCorners(const gfl::GflBitmap* copy, const GFLIMG& raster, const TRF_& trf, MessageList* messages,
                     const Point2 corners[4], GEOREF_& range, const CalibrationOptions& opt);
// Output range from the transformed outer edge of the perimeter pixels (copy may be null: the
// raster's pixel size); 0 or -6.
int RangeFromPerimeter(const gfl::GflBitmap* copy, const GFLIMG& raster, int runCount, int runIndex,
                       const TRF_& trf, MessageList* messages, const Point2 corners[4], GEOREF_& range,
                       const CalibrationOptions& opt);

// The calibration of one raster (trf null: the raster's own). 0, or -7 (no coefficients, or fewer
// than the type needs), -1, -6. Lines go to messages only (null: dropped), never to a box.
int CalibrateRaster(GFLIMG* raster, MessageList* messages, const TRF_* trf, int runCount, int runIndex,
                    const CalibrationOptions& opt);
