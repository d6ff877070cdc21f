#pragma once
// The in-memory record of one raster: source, pixels per resolution level, file information,
// georeference with its five variants, display settings, calibration and adjustment points.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "calib_points.h"
#include "georef.h"
#include "gfl/gfl.h"

struct TRF_;  // transformation of a calibrated raster
struct PendingPixels;  // the full read of a large raster under way (deferred_pixels.h)
typedef struct tiff TIFF;

struct TileSize {
    int Width = 0;
    int Height = 0;
};
struct TileCorner {
    double x = 0.0, y = 0.0;
};

// What the GeoTIFF header of a raster's file said when the raster was loaded: its place, its
// coordinate system (the key directory with the parameters its keys point into) and its
// resolution, for an image of Width x Height. Read once with the file; every copy written of the
// raster takes them from here, whatever has become of the file since.
struct FileGeoTags {
    gfl::GflTiffGeoTags Tags;  // empty for a file without them (or no TIFF)
    int32_t Width = 0, Height = 0;

    // The coordinate system alone: the key directory and its parameters; empty without keys.
    gfl::GflTiffGeoTags System() const;
};

// The tags of a TIFF being read (its current image); of a file, empty when it is no TIFF.
FileGeoTags ReadFileGeoTags(TIFF* tif);
FileGeoTags ReadFileGeoTags(const std::string& path);

struct GFLIMG {
    std::string Path;
    std::string Name;
    std::string SavedPath;
    std::string SavedName;
    uint8_t Modified = 0;
    std::array<std::string, 4> GeoHeaderTexts;  // raster name, coordinate system, additional 1, 2
    std::array<std::string, 23> DanTexts;
    std::array<std::string, 13> TafTexts;

    std::vector<gfl::BitmapPtr> Bitmaps;  // one per resolution level; level 0 is the loaded raster
    int PixelWidth = 0;
    int PixelHeight = 0;
    gfl::BitmapPtr WorkBitmap;
    // [level][column][row]; level 0 holds no edge tiles (TextureTile makes them from the strips).
    std::vector<std::vector<std::vector<gfl::BitmapPtr>>> TextureTiles;
    std::vector<gfl::BitmapPtr> TextureStrips;  // level-0 edge pieces: the last row, then the last column
    // Level 0 of a colour TIFF read straight into texture pieces (column by column), until the
    // texture matrix takes them; Bitmaps[0] stays empty meanwhile.
    std::vector<gfl::BitmapPtr> Level0Pieces;
    // A large colour TIFF is first shown from its level-0 tiles halved PreviewShift times, sampled
    // from the file ([column][row]), while its full pixels are read on a worker (Pending); level 0
    // stays empty until CompleteRasterPixels puts them in.
    std::vector<std::vector<gfl::BitmapPtr>> PreviewTiles;
    int PreviewShift = 0;
    std::shared_ptr<PendingPixels> Pending;
    int LevelCount = 1;
    int TilesAcross = 0;
    int TilesDown = 0;
    std::vector<std::vector<std::vector<TileSize>>> TileSizes;            // [level][column][row]
    std::vector<TileSize> TileOffsets;
    std::vector<std::vector<std::array<TileCorner, 4>>> TileCorners;      // [column][row]

    gfl::GflLoadParams LoadParams;
    gfl::GflFileInfo FileInfo;

    GEOREF_ Georef;
    std::array<uint8_t, kGeorefKindCount> VariantPresent{0, 0, 1, 0, 0};
    std::array<GEOREFVAR_, kGeorefKindCount> Variants{};
    GEOREF_ PrevGeoref;
    int GeorefKindChosen = 0;
    std::array<double, 16> HeaderMatrix;
    double HeaderUnitCode = 1.0;
    double GlobalOriginX = 0.0, GlobalOriginY = 0.0;
    int MasterUnits = 1000, SubUnits = 1;
    std::array<double, 4> DrawExtent{0, 0, 0, 0};
    double ColourR = 255.0, ColourG = 255.0, ColourB = 255.0;
    double ColourA = 1.0;
    int Negative = 1;
    uint8_t Inverted = 0;
    int Quality = 0;
    int SourceKind = 0;
    int CatalogueId = -1;
    std::shared_ptr<TRF_> Calibration;
    std::unique_ptr<CalibPointList> AdjustPoints;
    // The file's place and system as loaded.
    FileGeoTags FileTags;
    // After a move into another coordinate system: that system's EPSG code, -1 when not known;
    // 0 while the file's own system holds. Copies carry it in place of the file's keys.
    int MovedToSystem = 0;
    int DbRasterId = -1;
    int DbArchival = -1;
    double ArchiveDocId = -1.0;
    // The last save-back of the stored raster this copy holds: 0 the raster as first stored, -1 not
    // known (a record not fetched from the store is not compared).
    long long DbVersion = -1;
    std::array<uint8_t, 4> EffectOn{0, 0, 0, 0};
    std::array<int, 4> EffectScale{100, 100, 100, 100};
    std::array<int, 4> EffectBias{0, 0, 0, 0};

    GFLIMG() { HeaderMatrix.fill(1.0); }
    GFLIMG(const GFLIMG&) = delete;
    GFLIMG& operator=(const GFLIMG&) = delete;

    // Monochrome: the file information's bits per component is 1.
    bool IsMonochrome() const { return FileInfo.BitsPerComponent == 1; }
};

// Releases a raster in the order of a catalogue row's deletion (levels, work bitmap, tiles,
// strips, tile tables, calibration, points, file information) and deletes the record.
void DeleteRasterRecord(GFLIMG* raster);
