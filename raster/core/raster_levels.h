#pragma once
// Resolution levels of monochrome rasters and texture tiles of colour rasters, free of windows.
// Every operation adds its lines to the message list (null: one box) and returns the codes the
// raster engine window documents.
#include "gflimg.h"
#include "report_messages.h"

// Largest texture edge: asked from OpenGL while a context is current, else a safe default.
class GlCapabilities {
public:
    static constexpr int kDefaultMaxTextureSize = 1024;
    static int MaxTextureSize();
    // Tests and callers without GL may fix the answer (0: ask again).
    static void SetMaxTextureSizeOverride(int size);
};

int AllocMainBitmapTable(GFLIMG& raster, int entries, MessageList* messages);
int ResizeMainBitmapTable(GFLIMG& raster, int entries, MessageList* messages);
int KeepFullResolutionBitmap(GFLIMG& raster, MessageList* messages);
int CreateBitmapMatrix(GFLIMG& raster, MessageList* messages);
int SetBitmapMatrixLevels(GFLIMG& raster, int levels, MessageList* messages);
int ComputeTextureSizes(GFLIMG& raster, int oldLevelCount, MessageList* messages);
int FillTextureRanges(GFLIMG& raster, MessageList* messages);
int AllocMainTextureTable(GFLIMG& raster, MessageList* messages);
int FreeMainTextureTable(GFLIMG& raster, MessageList* messages);
// source is consumed (freed; when it is level 0 of Bitmaps that entry becomes empty).
int FillTextureMemory(GFLIMG& raster, gfl::BitmapPtr& source, MessageList* messages);
int CreateTextureMatrix(GFLIMG& raster, gfl::BitmapPtr& source, MessageList* messages);
int AssembleRasterBitmap(GFLIMG& raster, gfl::BitmapPtr& slot, MessageList* messages);
int SetResolutionLevels(GFLIMG& raster, int levels, MessageList* messages);
int FlipVerticalBitmap(gfl::GflBitmap* bitmap, MessageList* messages);  // 0 or -17
unsigned GlPixelFormat(gfl::BitmapType type);
