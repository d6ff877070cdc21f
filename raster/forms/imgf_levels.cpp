// Resolution levels and texture tiles as operations of the raster engine window.
#include "imgf_vqrast.h"
#include "raster/core/deferred_pixels.h"
#include "raster/core/raster_levels.h"

// Like the members down to AssembleRasterBitmap, this hands its arguments unchanged to the free
// function of the same name. The leading :: is needed, since an unqualified call would call the
// member itself without end.
int T_imgfVQrast::AllocMainBitmapTable(GFLIMG& raster, int entries, MessageList* messages) {
    return ::AllocMainBitmapTable(raster, entries, messages);
}

int T_imgfVQrast::ResizeMainBitmapTable(GFLIMG& raster, int entries, MessageList* messages) {
    return ::ResizeMainBitmapTable(raster, entries, messages);
}

int T_imgfVQrast::KeepFullResolutionBitmap(GFLIMG& raster, MessageList* messages) {
    return ::KeepFullResolutionBitmap(raster, messages);
}

int T_imgfVQrast::CreateBitmapMatrix(GFLIMG& raster, MessageList* messages) {
    return ::CreateBitmapMatrix(raster, messages);
}

int T_imgfVQrast::SetBitmapMatrixLevels(GFLIMG& raster, int levels, MessageList* messages) {
    return ::SetBitmapMatrixLevels(raster, levels, messages);
}

// The owning pointer is passed by reference, so the callee is able to empty or replace it. Don't
// keep a raw pointer to the bitmap across this call.
int T_imgfVQrast::CreateTextureMatrix(GFLIMG& raster, gfl::BitmapPtr& source, MessageList* messages) {
    return ::CreateTextureMatrix(raster, source, messages);
}

int T_imgfVQrast::SetResolutionLevels(GFLIMG& raster, int levels, MessageList* messages) {
    return ::SetResolutionLevels(raster, levels, messages);
}

int T_imgfVQrast::ComputeTextureSizes(GFLIMG& raster, int oldLevelCount, MessageList* messages) {
    return ::ComputeTextureSizes(raster, oldLevelCount, messages);
}

int T_imgfVQrast::FillTextureRanges(GFLIMG& raster, MessageList* messages) {
    return ::FillTextureRanges(raster, messages);
}

int T_imgfVQrast::AllocMainTextureTable(GFLIMG& raster, MessageList* messages) {
    return ::AllocMainTextureTable(raster, messages);
}

int T_imgfVQrast::FreeMainTextureTable(GFLIMG& raster, MessageList* messages) {
    return ::FreeMainTextureTable(raster, messages);
}

int T_imgfVQrast::FillTextureMemory(GFLIMG& raster, gfl::BitmapPtr& source, MessageList* messages) {
    return ::FillTextureMemory(raster, source, messages);
}

int T_imgfVQrast::AssembleRasterBitmap(GFLIMG& raster, gfl::BitmapPtr& slot, MessageList* messages) {
    return ::AssembleRasterBitmap(raster, slot, messages);
}

// Without a target the bitmap is flipped in place. With one, the source stays as it is and a
// flipped clone goes to the target.
int T_imgfVQrast::FlipVertical(gfl::GflBitmap* bitmap, gfl::BitmapPtr* target, MessageList* messages) {
    if (!target) return FlipVerticalBitmap(bitmap, messages);
    gfl::BitmapPtr copy(bitmap ? gfl::CloneBitmap(bitmap) : nullptr);
    // A copy that could not be made fails in the flip with the library's text.
    const int code = FlipVerticalBitmap(copy.get(), messages);
    // The target is replaced only after a successful flip and otherwise keeps its former bitmap.
    if (code == 0) *target = std::move(copy);
    return code;
}

unsigned T_imgfVQrast::GlPixelFormat(gfl::BitmapType type) { return ::GlPixelFormat(type); }

int T_imgfVQrast::BuildLevelMatrices(GFLIMG& raster, MessageList* messages) {
    // The order of the cases matters: monochrome rasters leave here with bitmap levels, and the
    // rest build texture tiles from pieces, from a deferred read or from a whole bitmap.
    if (raster.IsMonochrome()) return ::CreateBitmapMatrix(raster, messages);
    // The tests below index entry 0, so the table needs at least one slot, even an empty one.
    if (raster.Bitmaps.empty()) raster.Bitmaps.resize(1);
    // Pieces count only while there is no whole level 0, so a filled slot wins over them.
    if (!raster.Level0Pieces.empty() && !raster.Bitmaps[0])
        return ::CreateTextureMatrixFromPieces(raster, raster.Level0Pieces, messages);
    // Level 0 not read yet (its preview may be): the full pixels on a worker.
    if (!raster.Bitmaps[0] && !raster.Pending && raster.TextureTiles.empty() && DefersFullRead(raster))
        return ::CreateDeferredTextureMatrix(raster, messages);
    // The slot may still be null here, for example when a full read is already pending.
    return ::CreateTextureMatrix(raster, raster.Bitmaps[0], messages);
}

void T_imgfVQrast::RefreshTileCorners(GFLIMG& raster, MessageList* messages) {
    // Before the tiles are laid out there are no corners to renew, so the call does nothing.
    if (raster.TilesAcross > 0 && raster.TilesDown > 0 && !raster.TileOffsets.empty())
        ::FillTextureRanges(raster, messages);
}
