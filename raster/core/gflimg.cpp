#include "gflimg.h"

#include <memory>
#include <vector>

#include "background_free.h"
#include "deferred_pixels.h"
#include "gfl/gfl_tiff.h"

gfl::GflTiffGeoTags FileGeoTags::System() const {
    gfl::GflTiffGeoTags system;
    if (Tags.KeyDirectory.empty()) return system;
    system.KeyDirectory = Tags.KeyDirectory;
    system.DoubleParams = Tags.DoubleParams;
    system.AsciiParams = Tags.AsciiParams;
    return system;
}

FileGeoTags ReadFileGeoTags(TIFF* tif) {
    FileGeoTags read;
    if (gfl::ReadTiffGeoTags(tif, &read.Tags, &read.Width, &read.Height) != gfl::kNoError) return {};
    return read;
}

FileGeoTags ReadFileGeoTags(const std::string& path) {
    FileGeoTags read;
    if (gfl::ReadTiffGeoTags(path, &read.Tags, &read.Width, &read.Height) != gfl::kNoError) return {};
    return read;
}

namespace {

// What a deleted record held of pixels, freed on the freeing worker.
struct HeldPixels {
    std::shared_ptr<PendingPixels> Pending;
    std::vector<std::vector<gfl::BitmapPtr>> Preview;
    std::vector<gfl::BitmapPtr> Bitmaps;
    gfl::BitmapPtr Work;
    std::vector<std::vector<std::vector<gfl::BitmapPtr>>> Tiles;
    std::vector<gfl::BitmapPtr> Strips;

    void Free() {
        Pending.reset();
        Preview.clear();
        Bitmaps.clear();
        Work.reset();
        Tiles.clear();
        Strips.clear();
    }
};

}  // namespace

void DeleteRasterRecord(GFLIMG* raster) {
    if (!raster) return;
    // A full read under way is told to stop; it writes nothing of the record's own. The read, the
    // pixels and the tiles go to the freeing worker, in the order a row's deletion frees them.
    if (raster->Pending) raster->Pending->Stop.store(true);
    auto held = std::make_shared<HeldPixels>();
    held->Pending = std::move(raster->Pending);
    held->Preview = std::move(raster->PreviewTiles);
    held->Bitmaps = std::move(raster->Bitmaps);
    held->Work = std::move(raster->WorkBitmap);
    held->Tiles = std::move(raster->TextureTiles);
    held->Strips = std::move(raster->TextureStrips);
    FreeInBackground([held] { held->Free(); });
    raster->TileCorners.clear();
    raster->TileSizes.clear();
    raster->TileOffsets.clear();
    raster->Calibration.reset();
    if (raster->AdjustPoints) FreeCalibPointList(raster->AdjustPoints.get());
    raster->AdjustPoints.reset();
    gfl::FreeFileInformation(&raster->FileInfo);
    delete raster;
}
