#pragma once
// Monochrome rasters in a view: the visible part of the fitting level cut on the CPU, scaled to
// the view's pixels, kept in the raster's work bitmap and drawn as an OpenGL bitmap.
#include "gfl/gfl.h"
#include "raster/core/gflimg.h"
#include "vqad/hostview.h"
#include "raster/core/report_messages.h"
#include "vaduravo.h"

// Cut of columns c0..c1 - 1 and rows r0..r1 - 1 (rows from the lower edge) of a 1-bit bitmap
// into a new one; pixels beyond the source are background. Null for an empty or bad rectangle.
gfl::BitmapPtr CutMonoRectangle(const gfl::GflBitmap& source, int c0, int r0, int c1, int r1);
// Clears the bits of every row past the bitmap's width (they would be drawn once inverted).
void ClearMonoRowEnds(gfl::GflBitmap& bitmap);

struct MonoDrawContext {
    HostView& View;
    WorldRange ViewRange;
    WorldRange LastViewRange;
    Viewport Port;
    bool ForceRebuild = false;
};

// 0 drawn (or nothing to draw), -11 outside the view, other negatives on failures (a line added).
// drew tells whether a work bitmap was drawn; cut whether it was made anew.
int DrawMonoRaster(const MonoDrawContext& context, GFLIMG& raster, MessageList& messages, bool& drew, bool& cut);
