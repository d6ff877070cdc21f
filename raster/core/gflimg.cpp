#include "gflimg.h"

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

void DeleteRasterRecord(GFLIMG* raster) {
    if (!raster) return;
    // A full read under way stops first: it writes nothing of the record's own.
    raster->Pending.reset();
    raster->PreviewTiles.clear();
    // The order a catalogue row's deletion frees a raster in.
    raster->Bitmaps.clear();
    raster->WorkBitmap.reset();
    raster->TextureTiles.clear();
    raster->TextureStrips.clear();
    raster->TileCorners.clear();
    raster->TileSizes.clear();
    raster->TileOffsets.clear();
    raster->Calibration.reset();
    if (raster->AdjustPoints) FreeCalibPointList(raster->AdjustPoints.get());
    raster->AdjustPoints.reset();
    gfl::FreeFileInformation(&raster->FileInfo);
    delete raster;
}
