// Reading a raster file into a raster record, with or without a catalogue row.
#include <QCheckBox>
#include <QColor>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <random>
#include <stdexcept>

#include "raster/core/calib_points.h"
#include "raster/core/deferred_pixels.h"
#include "chgeoref_vqrast.h"
#include "win/files.h"
#include "raster/core/folder_listing.h"
#include "raster/core/georef_readers_util.h"
#include "raster/core/host_progress.h"
#include "imgf_vqrast.h"
#include "raster/core/pixel_world.h"
#include "proper_vqrast.h"
#include "raster/core/raster_levels.h"
#include "raster_rows.h"
#include "raster/core/tiff_info.h"
#include "vcl/vcl.h"

namespace {

// Turns dots per inch into dots per centimetre: 300 becomes about 118.1.
constexpr double kInchesPerCentimetre = 0.39370078740157477;

// Numbers behind CatalogueId: grows for every raster the catalogue accepts.
int rasterCounter = 0;

// Lets a unique_ptr free a record through DeleteRasterRecord, so each early exit of a load cleans
// up without a call of its own.
struct RecordDeleter {
    void operator()(GFLIMG* raster) const { DeleteRasterRecord(raster); }
};
using RecordPtr = std::unique_ptr<GFLIMG, RecordDeleter>;

void Report(MessageList* messages, std::initializer_list<std::string> lines) { ReportMessages(lines, messages); }

std::string ErrorText(int code) {
    const char* text = gfl::GetErrorString(code);
    // A code without a text gives an empty string, since a std::string must not be built from a
    // null pointer.
    return text ? text : "";
}

// Exception lines: a memory failure gets its hint.
std::string UpperText(const std::string& s) { return vcl::UpperCase(s); }

// The lines of a load go to the caller's list; without one, a refused raster is still reported
// to the user (one box), while the warnings of an accepted one are dropped.
void HandOver(const MessageList& local, MessageList* messages) {
    if (local.empty()) return;
    if (messages)
        messages->insert(messages->end(), local.begin(), local.end());
    else if (CountErrorMessages(local) > 0)
        ReportMessages("VAduravo", local.data(), static_cast<int>(local.size()), kMbOk, kMbIconWarning, nullptr);
}

}  // namespace

double RasterSizeBits(const gfl::GflFileInfo& info) {
    // Each factor is converted before multiplying, because the product outgrows 32 bits: 8 bits x
    // 3 components x 50000 x 50000 is 60,000,000,000.
    return static_cast<double>(info.BitsPerComponent) * static_cast<double>(info.ComponentsPerPixel) *
           static_cast<double>(info.Width) * static_cast<double>(info.Height);
}

// A raster exactly at the limit still counts as ordinary.
bool IsVeryLargeRaster(const gfl::GflFileInfo& info) { return RasterSizeBits(info) > kVeryLargeRasterBits; }

// Size is tested before format, so a small TIFF takes the library path too. Above the limit only a
// TIFF can be read, and other formats are refused.
RasterLoadPath ChooseRasterLoadPath(const gfl::GflFileInfo& info) {
    if (!IsVeryLargeRaster(info)) return RasterLoadPath::Library;
    const int tiff = gfl::GetFormatIndexByName("tiff");
    // The test for a negative index keeps an unknown TIFF format from matching a FormatIndex that
    // is negative as well.
    return tiff >= 0 && info.FormatIndex == tiff ? RasterLoadPath::LibTiff : RasterLoadPath::TooLarge;
}

namespace {

// A colour TIFF is read straight into its level-0 texture pieces; anything else whole.
bool ReadsIntoPieces(const GFLIMG& raster) {
    const int tiff = gfl::GetFormatIndexByName("tiff");
    // Only the first image qualifies, because the piece reader is given no image number.
    return !raster.IsMonochrome() && tiff >= 0 && raster.FileInfo.FormatIndex == tiff &&
           raster.LoadParams.ImageWanted <= 1;
}

// A read of the library's off the window thread while the host's progress box moves; the
// failure's text is taken on the reading thread, where the library keeps it.
int ReadPixels(const GFLIMG& raster, const std::function<int()>& read, std::string& error) {
    // The decoded size at the loader's usual pace.
    const double expected = RasterSizeBits(raster.FileInfo) / 8.0 / 300e6;
    // The expected duration follows from the decoded bytes: 10000 x 10000 pixels at 24 bits are
    // 300,000,000 bytes, which gives 1.0.
    return RunWithHostProgress(
        [&] {
            const int code = read();
            // The text is stored after a success as well, so callers must judge by the returned
            // code and not by whether error is empty.
            error = ErrorText(code);
            return code;
        },
        expected);
}

// The pieces into Level0Pieces (Bitmaps[0] left empty); the library's code, the image's size.
int LoadLevel0Pieces(GFLIMG& raster, const std::string& path, uint16_t origin, int* width, int* height,
                     std::string& error) {
    int tw = 0, th = 0;
    // The tile edges come from the size in the file information, which must therefore be filled
    // before this call.
    Level0TileEdges(raster.FileInfo.Width, raster.FileInfo.Height, tw, th);
    gfl::PieceGrid grid;
    std::vector<gfl::BitmapPtr> pieces;
    const int code =
        ReadPixels(raster, [&] { return gfl::LoadTiffPieces(path, origin, tw, th, 4, &pieces, &grid); }, error);
    if (code == 0 && pieces.empty()) error = ErrorText(gfl::kFileRead);
    // An empty list is turned into a read error because the last piece is used next to work out
    // the size. That size is the full tiles plus the last piece: with 3 across, an edge of 1024
    // and a last piece 500 wide, the width is 2 x 1024 + 500 = 2548.
    if (code != 0 || pieces.empty()) return code != 0 ? code : gfl::kFileRead;
    *width = (grid.across - 1) * tw + pieces.back()->Width;
    *height = (grid.down - 1) * th + pieces.back()->Height;
    if (raster.Bitmaps.empty()) raster.Bitmaps.resize(1);
    // The slot must be empty, because BuildLevelMatrices uses the pieces only when there is no
    // whole bitmap.
    raster.Bitmaps[0].reset();
    raster.Level0Pieces = std::move(pieces);
    return 0;
}

// Tags of a very large TIFF into the record: size, depth and resolution; known, when given, are
// the tags read with the file information.
int ReadVeryLargeTiffTags(GFLIMG& raster, const std::string& path, MessageList& messages,
                          const _H_tiff_002* known = nullptr) {
    try {
        _H_tiff_002 info;
        // Tags the caller already has are copied, which spares opening the file again.
        if (known) info = *known;
        else if (ReadTiffInfo(path, info) != 0) {
            Report(&messages, {"E Nie udało się otworzyć pliku TIFF: " + path});
            return -4;
        }
        CopyTiffInfo(raster, info);
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy wypełnianiu TIF_INFO o pliku: " + path + ", ERROR: ", e, &messages);
        return -100;
    }
}

// Pixels of a very large TIFF into level 0, bottom row first.
int LoadVeryLargeTiffPixels(GFLIMG& raster, const std::string& path, MessageList& messages) {
    // Built ahead of the try block so that the reader's memory code and the bad_alloc handler can
    // both use it.
    const std::string noMemory = "E Za mało pamięci operacyjnej na raster: " + path;
    try {
        gfl::GflBitmap* loaded = nullptr;
        int width = 0, height = 0;
        // A large colour TIFF: its preview now, the full pixels after the first display.
        const bool deferred = DefersFullRead(raster);
        // Being exclusive with the deferred case, this leaves exactly one of three routes:
        // preview, pieces or whole bitmap.
        const bool pieces = !deferred && ReadsIntoPieces(raster);
        std::string error;
        // The origin is given as a constant here because LoadVeryLargeTiff arrives without having
        // called FillLoadParams, so LoadParams.Origin can't be relied on.
        int code = deferred ? ReadRasterPreview(raster, path, error)
                   : pieces ? LoadLevel0Pieces(raster, path, gfl::kOriginBottomLeft, &width, &height, error)
                            : ReadPixels(raster, [&] { return gfl::LoadTiffBitmap(path, &loaded, gfl::kOriginBottomLeft); },
                                         error);
        if (deferred && code == gfl::kUnknownFormat) code = 0;  // no preview: read whole later
        // Takes ownership straight after the read, so the returns below free the bitmap. It stays
        // null on the preview and piece routes.
        gfl::BitmapPtr bitmap(loaded);
        // Tested ahead of the general failure so that the user also gets the low-memory hint. The
        // code is -4 either way.
        if (code == gfl::kNoMemory) {
            Report(&messages, {noMemory, kLowMemoryLine});
            return -4;
        }
        // A successful code without a bitmap is accepted only from the routes that don't produce
        // one.
        if (code != 0 || (!bitmap && !pieces && !deferred)) {
            Report(&messages, {"E Nie udało się wczytać pliku: " + path + ", ERROR: " + error});
            return -4;
        }
        if (bitmap) {
            width = bitmap->Width;
            height = bitmap->Height;
        }
        // Nothing of full size has been decoded yet, so the size from the file information stands
        // in and the comparison below passes.
        if (deferred) {
            width = raster.FileInfo.Width;
            height = raster.FileInfo.Height;
        }
        if (width != raster.FileInfo.Width || height != raster.FileInfo.Height) {
            // Pieces are already in the record at this point and have to be removed by hand, while
            // a whole bitmap is still local and goes with its pointer.
            raster.Level0Pieces.clear();
            Report(&messages, {"E Raster: " + path +
                                   " ma niewłaściwy format, aby wczytać przetwórz go w innym programie graficznym",
                               "I Wymiary rastra w funkcji INFO o rastrze są inne niż w funkcji LOAD - uwaga dla "
                               "programisty"});
            return -5;
        }
        // LoadVeryLargeTiff doesn't call AllocBitmapTable, so the table may still be empty here.
        if (raster.Bitmaps.empty()) raster.Bitmaps.resize(1);
        if (bitmap) raster.Bitmaps[0] = std::move(bitmap);
        return 0;
    } catch (const std::bad_alloc&) {
        // Handles memory failures thrown as exceptions; those the reader returns as a code were
        // dealt with above. Other exceptions pass on to the caller.
        Report(&messages, {noMemory, kLowMemoryLine});
        return -4;
    }
}

}  // namespace

int LoadVeryLargeTiff(GFLIMG& raster, const std::string& path, MessageList& messages) {
    // The tags go first, because the pixel step chooses its route and checks the decoded size from
    // the record.
    const int code = ReadVeryLargeTiffTags(raster, path, messages);
    if (code != 0) return code;
    return LoadVeryLargeTiffPixels(raster, path, messages);
}

int T_imgfVQrast::SettingsLevelCount() const {
    // With levels switched off the answer is 1, whatever count the settings hold.
    return settings.UseLevels ? settings.LevelCount : 1;
}

bool T_imgfVQrast::ProportionalChecked() const {
    // Without a properties window the box counts as ticked.
    return !properVQrast || properVQrast->chbPropor->isChecked();
}

// Bitmap table: a monochrome raster gets one entry per resolution level, any other one.
int T_imgfVQrast::AllocBitmapTable(GFLIMG& raster, const std::string& path, MessageList& messages) {
    const int entries = raster.IsMonochrome() ? SettingsLevelCount() : 1;
    // Must come before LoadLevel0, which puts a whole bitmap into entry 0 without enlarging the
    // table.
    if (::AllocMainBitmapTable(raster, entries, &messages) == 0) return 0;
    Report(&messages, {"E Nie udał się podział na macierz rastrów dla pliku: " + path});
    return -1;
}

// Reads level 0 by preview, pieces or whole bitmap, like LoadVeryLargeTiffPixels, but takes the
// origin and image number from LoadParams. FillLoadParams and AllocBitmapTable must have run.
// Returns 0, -4 for a failed read or -5 for a size mismatch.
int T_imgfVQrast::LoadLevel0(GFLIMG& raster, const std::string& path, bool compareSize, MessageList& messages) {
    gfl::GflBitmap* loaded = nullptr;
    int width = 0, height = 0;
    // A large colour TIFF: its preview now, the full pixels after the first display.
    const bool deferred = DefersFullRead(raster);
    const bool pieces = !deferred && ReadsIntoPieces(raster);
    // A TIFF's information is known: its pixels without a second look at the header.
    const int tiff = gfl::GetFormatIndexByName("tiff");
    // The direct TIFF reader takes no image number, so a later image of the file has to go through
    // the general loader.
    const bool tiffFirstImage = tiff >= 0 && raster.FileInfo.FormatIndex == tiff && raster.LoadParams.ImageWanted <= 1;
    std::string error;
    int code = deferred ? ReadRasterPreview(raster, path, error)
               : pieces ? LoadLevel0Pieces(raster, path, raster.LoadParams.Origin, &width, &height, error)
                        : ReadPixels(raster,
                                     [&] {
                                         return tiffFirstImage
                                                    ? gfl::LoadTiffBitmap(path, &loaded, raster.LoadParams.Origin)
                                                    : gfl::LoadBitmap(path, &loaded, raster.LoadParams, nullptr);
                                     },
                                     error);
    // Only this code is forgiven; another failure of the preview still ends the load.
    if (deferred && code == gfl::kUnknownFormat) code = 0;  // no preview: read whole later
    gfl::BitmapPtr bitmap(loaded);
    // An empty slot is fine for pieces and for a deferred read, but a whole read must deliver a
    // bitmap.
    if (code != 0 || (!bitmap && !pieces && !deferred)) {
        Report(&messages, {"E Nie udało się wczytać pliku: " + path + ", ERROR: " + error});
        return -4;
    }
    if (bitmap) {
        width = bitmap->Width;
        height = bitmap->Height;
    }
    if (deferred) {
        width = raster.FileInfo.Width;
        height = raster.FileInfo.Height;
    }
    // Both LoadRaster and LoadRasterRecord pass true. With false, a size that differs from the
    // file information is accepted.
    if (compareSize && (width != raster.FileInfo.Width || height != raster.FileInfo.Height)) {
        // Clears what LoadLevel0Pieces has already stored in the record, so a refused raster keeps
        // no pixels.
        raster.Level0Pieces.clear();
        Report(&messages, {"E Raster: " + path +
                               " ma niewłaściwy format, aby wczytać przetwórz go w innym programie graficznym",
                           "I Wymiary rastra w funkcji INFO o rastrze są inne niż w funkcji LOAD - uwaga dla "
                           "programisty"});
        return -5;
    }
    // On the other two routes the slot is left as it is, and BuildLevelMatrices decides what to do
    // with it.
    if (bitmap) raster.Bitmaps[0] = std::move(bitmap);
    return 0;
}

namespace {

// What a load reads of a TIFF's header besides the file information.
struct HeaderTags {
    georef_io::TifTags geo;
    _H_tiff_002 tiff;
    bool read = false;  // the file is a TIFF and both were read
    std::string impossible;  // why its header cannot be true, empty when it may be
};

// The file information and, for a TIFF, its header tags from one opening of the file; the record
// keeps the file's GeoTIFF tags from here on.
int ReadFileInformation(GFLIMG& raster, const std::string& path, MessageList& messages, HeaderTags& tags) {
    // A failure to get the size doesn't stop the load. It only skips the header check in the
    // callback, which has nothing to compare with then.
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    // Emptied up front, so a file for which the callback doesn't run can't keep the tags of an
    // earlier one.
    raster.FileTags = FileGeoTags{};
    const int code = georef_io::ReadInfoAndTifTags(path, raster.FileInfo, tags.geo, tags.read, [&](TIFF* tif) {
        ReadTiffInfo(tif, tags.tiff);
        raster.FileTags = ReadFileGeoTags(tif);
        if (!ec) tags.impossible = ImpossibleTiffHeader(tif, size);
    });
    // The header verdict counts only if the information itself was readable; an unreadable file
    // gets its own message below.
    if (code == 0 && !tags.impossible.empty()) {
        // Refused before any memory is asked for it.
        Report(&messages, {"E Nagłówek rastra jest niemożliwy: " + tags.impossible + ", plik: " + path});
        return -5;
    }
    if (code == 0) return 0;
    Report(&messages, {"E Nieznany format pliku: " + path + ", ERROR: " + ErrorText(code)});
    return -5;
}

int FillLoadParams(GFLIMG& raster, const std::string& path, MessageList& messages) {
    try {
        // The defaults have to come first, since they would overwrite the fields set after them.
        // The format and colour model come from the file information, so ReadFileInformation must
        // have succeeded.
        gfl::GetDefaultLoadParams(&raster.LoadParams);
        // SetStandardAttributes marks the loaded bitmap with this same origin, so the two have to
        // change together.
        raster.LoadParams.Origin = gfl::kOriginBottomLeft;
        raster.LoadParams.FormatIndex = raster.FileInfo.FormatIndex;
        raster.LoadParams.ColorModel = raster.FileInfo.ColorModel;
        raster.LoadParams.ImageWanted = 1;
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy wypełnianiu INFO o pliku: " + path + ", ERROR: ", e, &messages);
        return -100;
    }
}

}  // namespace

// Georeference-source choice reset, then every variant offered, then the priority choice (or
// the given place, which stands for the companion file).
int T_imgfVQrast::OfferGeorefVariants(GFLIMG& raster, MessageList* messages, const georef_io::TifTags* tags,
                                      const GEOREF_* placed) {
    // Drops a choice left over from a raster handled before.
    if (chGeoRefVQrast) chGeoRefVQrast->Choice = -1;
    const bool proportional = ProportionalChecked();
    if (placed)
        SetGeorefVariant(raster, *placed, kGeorefCompanion, false, false, true);
    else
        ReadCompanionGeoref(raster, "", proportional, false, false, messages);
    // The results of these steps are ignored on purpose of the flow: a source that has nothing to
    // offer just adds no variant. None of them makes its variant current, which is left to the
    // choice at the end.
    ReadHeaderGeoref(raster, "", false, false, messages, tags);
    SetFenceGeorefVariant(raster, messages, proportional, false, false);
    SetWindowGeorefVariant(raster, messages, proportional, false, false);
    if (!placed) {
        // Runs after the sources have been tried, since it picks among the variants they stored.
        ChooseGeorefByPriority(raster);
        return 0;
    }
    // A given place skips the priority choice, and the kind is recorded as the companion's to
    // match the variant stored above.
    MakeGeorefCurrent(raster, *placed, true, kGeorefCompanion);
    raster.GeorefKindChosen = kGeorefCompanion;
    return 0;
}

// Loads in two stages. While pixels are read, the first failing step ends the load with its own
// code; after that, steps run on and the error lines they leave decide. Returns 0 when accepted,
// -100 when refused by its lines and -4 after an exception.
int T_imgfVQrast::LoadRaster(const std::string& path, QTreeWidget* listView, double archiveDocId, int archival,
                             const std::string& lockText, int dbRasterId, MessageList* messages,
                             const GEOREF_* placed) {
    // Kept apart from the caller's list so that the error count covers this raster alone and not
    // lines from earlier ones.
    MessageList local;
    RecordPtr raster(new GFLIMG);
    RasterRow* row = nullptr;
    // Stays usable after release() has passed the record to the row. Without a list view nothing
    // is released, and the record is deleted when the function returns.
    GFLIMG* held = raster.get();
    try {
        // Pixels: steps that stop the load at their first failure.
        HeaderTags tags;
        int code = ReadFileInformation(*raster, path, local, tags);
        if (code == 0) {
            switch (ChooseRasterLoadPath(raster->FileInfo)) {
            case RasterLoadPath::TooLarge:
                Report(&local, {"E Raster: " + path +
                                " zbyt duży (szerokość x wysokość w pix.). W celu wczytania przekowertuj do TIF"});
                code = -9;
                break;
            case RasterLoadPath::LibTiff:
                // Uses the tags from the first opening when there are any; a null pointer makes
                // the step read them itself.
                code = ReadVeryLargeTiffTags(*raster, path, local, tags.read ? &tags.tiff : nullptr);
                if (code == 0) code = FillLoadParams(*raster, path, local);
                if (code == 0) code = AllocBitmapTable(*raster, path, local);
                if (code == 0) code = LoadVeryLargeTiffPixels(*raster, path, local);
                break;
            case RasterLoadPath::Library:
                code = FillLoadParams(*raster, path, local);
                if (code == 0) code = AllocBitmapTable(*raster, path, local);
                if (code == 0) code = LoadLevel0(*raster, path, true, local);
                break;
            }
        }
        // No row has been created yet, so returning is enough: the smart pointer frees the record.
        if (code != 0) {
            HandOver(local, messages);
            return code;
        }

        // Attributes and georeference: their lines decide whether the row stays.
        SetStandardAttributes(*raster, &local, archiveDocId, archival, false,
                              settings.LevelCount, dbRasterId, path);
        // Has to follow the pixel read and precede BuildLevelMatrices, or the tiles would be cut
        // from pixels not yet turned.
        ApplyHeaderOrientation(*raster, &local, path);
        ReadPointsFile(*raster, raster->Path, &local);
        SetDisplaySettings(path, *raster, &local);
        // The tags were read from path, so they are handed on only while the record names that
        // same file. Otherwise ReadHeaderGeoref gets null and reads its own.
        OfferGeorefVariants(*raster, &local, tags.read && raster->Path == path ? &tags.geo : nullptr, placed);
        BuildLevelMatrices(*raster, &local);

        if (listView) {
            // Painting is held back until the row has its record and texts, so a half-filled row
            // isn't drawn.
            listView->setUpdatesEnabled(false);
            row = AppendRasterRow(listView);
            // Ownership moves to the row here, and deleting the row is what frees the record from
            // now on.
            AttachRaster(row, raster.release());
            FillListColumns(row, *held, lockText, &local);
            listView->setUpdatesEnabled(true);
        }

        // Warnings don't refuse a raster, only error lines do.
        if (CountErrorMessages(local) == 0) {
            // The number rises only on acceptance, so a refused raster uses none up. The first
            // accepted one gets 1.
            held->CatalogueId = ++rasterCounter;
            // Focus only: the selection is the user's.
            if (row) listView->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        } else {
            // The raster is refused: its row goes and takes the record with it.
            DeleteRasterRow(row);
            // The record went with its row, so held must not be used after this either.
            row = nullptr;
            code = -100;
        }
        HandOver(local, messages);
        return code;
    } catch (const std::exception& e) {
        // The exception may have come while painting was off. Switching it on again does no harm
        // if it was on.
        if (listView) listView->setUpdatesEnabled(true);
        ReportException("E Nastąpił wyjątek przy czytaniu pliku: " + path + ", ERROR: ", e, messages);
        return -4;
    }
}

// Fills a record owned by the caller, with no list row and no CatalogueId. It doesn't branch on
// size as LoadRaster does: pixels go through LoadLevel0. Steps are chained by code, so the first
// failure skips the rest.
int T_imgfVQrast::LoadRasterRecord(const std::string& path, MessageList* messages, GFLIMG& raster) {
    MessageList local;
    try {
        HeaderTags tags;
        int code = ReadFileInformation(raster, path, local, tags);
        if (code == 0) code = FillLoadParams(raster, path, local);
        if (code == 0) code = AllocBitmapTable(raster, path, local);
        // The size check stays: later steps index level 0 by the file information's size.
        if (code == 0) code = LoadLevel0(raster, path, true, local);
        // With keepLevels true the record keeps its LevelCount, and the 1 passed as level count
        // isn't used. Its lines go straight to the caller's list, so here a failure shows through
        // the code and not through the count below.
        if (code == 0) code = SetStandardAttributes(raster, messages, -1.0, 0, true, 1, -1, path);
        if (code == 0) code = ApplyHeaderOrientation(raster, messages, path);
        if (code == 0) OfferGeorefVariants(raster, &local, tags.read && raster.Path == path ? &tags.geo : nullptr);
        // Levels and tiles last: they need the pixel size, the turned level 0 and the chosen
        // georeference for the tile corners.
        if (code == 0) BuildLevelMatrices(raster, &local);
        // The lines outrank the code: a -4 from LoadLevel0 leaves here as -100 once its line is
        // counted as an error.
        if (CountErrorMessages(local) > 0) {
            Report(messages, {"E Wystąpiły błędy przy czytaniu właściwości rastra: " + path});
            ReportMessages("VAduravo", local.data(), static_cast<int>(local.size()), kMbOk, kMbIconWarning,
                           messages);
            return -100;
        }
        // Warnings and notes of a sound load go on to the caller's list.
        if (messages) messages->insert(messages->end(), local.begin(), local.end());
        return code;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy czytaniu właściwości rastra: " + path + ", ERROR: ", e, messages);
        return -4;
    }
}

int T_imgfVQrast::SetStandardAttributes(GFLIMG& raster, MessageList* messages, double archiveDocId, int archival,
                                        bool keepLevels, int levelCount, int dbRasterId, const std::string& path) {
    try {
        raster.Path = path;
        raster.Name = std::filesystem::path(path).filename().string();
        // Only the last dot separates the extension: plan.v2.tif gives the third text plan.v2, and
        // a name without a dot gives an empty one.
        const size_t dot = raster.Name.rfind('.');
        raster.GeoHeaderTexts = {raster.Name, "1965", dot == std::string::npos ? "" : raster.Name.substr(0, dot),
                                 "-"};
        raster.SourceKind = 0;
        raster.DbRasterId = dbRasterId;
        raster.DbArchival = archival;
        raster.ArchiveDocId = archiveDocId;
        if (!keepLevels) {
            const bool levels = settings.UseLevels;
            // Switching levels off in the settings overrides the count passed in.
            raster.LevelCount = levels ? levelCount : 1;
            // The slot is empty after a read into pieces and may be after a deferred one, hence
            // the null test.
            if (!raster.Bitmaps.empty() && raster.Bitmaps[0]) raster.Bitmaps[0]->Origin = gfl::kOriginBottomLeft;
        }
        // Taken from the file information and not from a bitmap, which a deferred read doesn't
        // have yet. For pixels read in full the size check in LoadLevel0 has made the two equal.
        raster.PixelWidth = raster.FileInfo.Width;
        raster.PixelHeight = raster.FileInfo.Height;
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy nadawaniu standardowych atrybutów rastrowi: " + path + ", ERROR: ",
                        e, messages);
        return -100;
    }
}

int T_imgfVQrast::ApplyHeaderOrientation(GFLIMG& raster, MessageList* messages, const std::string& path) {
    // Other formats are left untouched, and the file isn't opened for them.
    if (vcl::LowerCase(raster.FileInfo.FormatName) != "ingr") return 0;
    try {
        // Zero-filled, so a file too short to reach the orientation byte reads as 0 and is handled
        // as 4 below.
        std::array<unsigned char, 512> header{};
        std::ifstream file(path, std::ios::binary);
        if (!file) throw std::runtime_error("Nie można otworzyć pliku " + path);
        file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
        int orientation = header[194];
        // An unset byte is taken as 4, which needs no turning.
        if (orientation == 0) orientation = 4;
        // The empty first entry lets orientations 1 to 3 index the table directly.
        static const char* const kWrong[] = {"", "jest: 1 - Góra-Prawy-Pionowy, ", "jest: 2 - Dół-Lewy-Pionowy, ",
                                             "jest: 3 - Dół-Prawy-Pionowy, "};
        // These vertical scans are not turned. The function still returns 0, and LoadRaster
        // refuses the raster through the error line added here.
        if (orientation >= 1 && orientation <= 3) {
            Report(messages, {"E Dla rastra: " + path + ", wykryto niewłaściwą orientację skanowania, " +
                              kWrong[orientation] + "powinno być: 4,5,6 lub 7 - ?-?-Poziomy"});
            return 0;
        }
        // Works on a whole level 0 only. With pieces or an empty slot there is nothing to turn and
        // the function ends with 0.
        gfl::GflBitmap* level0 = raster.Bitmaps.empty() ? nullptr : raster.Bitmaps[0].get();
        if (!level0) return 0;
        switch (orientation) {
        case 5:
            gfl::FlipHorizontal(level0);
            break;
        case 6:
            gfl::FlipVertical(level0);
            break;
        // The two flips together turn the picture by 180 degrees, so their order makes no
        // difference.
        case 7:
            gfl::FlipVertical(level0);
            gfl::FlipHorizontal(level0);
            break;
        // Orientation 4 comes here, as do values above 7, and the pixels stay as read.
        default:
            break;
        }
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy nadawaniu specjalnych atrybutów rastrowi: " + path + ", ERROR: ",
                        e, messages);
        return -100;
    }
}

int T_imgfVQrast::ReadPointsFile(GFLIMG& raster, const std::string& path, MessageList* messages) {
    // The points file is expected beside the raster under the same base name: scan.tif leads to
    // scan.TXT.
    const std::string file = ChangeFileExtension(path, ".TXT");
    try {
        const std::filesystem::path target(file);
        const auto found = FolderListing(target.parent_path())->Find(target.filename().string());
        // A raster without a points file is normal, so this is a success without a message.
        if (!found) return 0;
        // Read into a fresh list, so a failure leaves the points already in the record alone.
        auto points = std::make_unique<CalibPointList>();
        const int code = ReadCalibPointsFile(*found, messages, nullptr, points.get());
        if (code != 0) {
            // The contents are released through FreeCalibPointList, which the smart pointer
            // wouldn't call when it deletes the list.
            FreeCalibPointList(points.get());
            return code;
        }
        // The old list gets the same treatment before the assignment below deletes it.
        if (raster.AdjustPoints) FreeCalibPointList(raster.AdjustPoints.get());
        raster.AdjustPoints = std::move(points);
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastapił wyjątek przy czytaniu pliku współrzędnych punktów do kalibracji rastra: " + file +
                            ", ERROR: ", e, messages);
        return -4;
    }
}

int T_imgfVQrast::SetDisplaySettings(const std::string& path, GFLIMG& raster, MessageList* messages) {
    // One generator for the program run, seeded once, so runs repeat.
    static std::mt19937 generator;
    try {
        // The window's colour, quality and negative setting apply only while its box is ticked.
        // Otherwise the raster gets a random colour and default settings.
        if (properVQrast && properVQrast->chbCzyWidok->isChecked()) {
            const QColor colour = properVQrast->Colour();
            raster.ColourR = colour.red();
            raster.ColourG = colour.green();
            raster.ColourB = colour.blue();
            raster.ColourA = 1.0;
            raster.Quality = CurrentQuality();
            raster.Negative = CurrentNegative();
            return 0;
        }
        std::uniform_int_distribution<int> random(0, 32767);
        // Dividing by the largest value drawn gives 0 to 1 with both ends possible.
        double r = random(generator) / 32767.0;
        double g = random(generator) / 32767.0;
        double b = random(generator) / 32767.0;
        // Lifts dark values so the colour stays visible: red 0.1 becomes 0.5 while 0.7 is kept, so
        // red ends at 0.4 or more. Green and blue end at 0.5 or more, for example 0.2 becomes 0.7.
        if (r < 0.6) r += 0.4;
        if (g < 0.5) g += 0.5;
        if (b < 0.5) b += 0.5;
        raster.ColourR = r * 256;
        raster.ColourG = g * 256;
        raster.ColourB = b * 256;
        raster.Quality = 0;
        // Monochrome rasters start out negative, colour ones don't.
        raster.Negative = raster.IsMonochrome() ? 1 : 0;
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy czytaniu ustawień rastra: " + path + ", ERROR: ", e, messages);
        return -100;
    }
}

int T_imgfVQrast::FillListColumns(QTreeWidgetItem* row, GFLIMG& raster, const std::string& lockText,
                                  MessageList* messages) {
    try {
        // A null row is thrown to the handler below, so it ends like other failures: a message and
        // -100.
        if (!row) throw std::invalid_argument("no row");
        // LoadRaster has already attached this same record, so there the call repeats the link
        // with the same pointer.
        AttachRaster(row, &raster);
        const auto text = [](const std::string& s) { return QString::fromStdString(s); };
        // The fraction is cut off, not rounded: 300 dots per inch are shown as 118 per centimetre.
        const int xRes = static_cast<int>(std::trunc(raster.FileInfo.Xdpi * kInchesPerCentimetre));
        const int yRes = static_cast<int>(std::trunc(raster.FileInfo.Ydpi * kInchesPerCentimetre));
        row->setText(0, text(UpperText(raster.Name)));
        row->setText(1, text(UpperText(raster.FileInfo.FormatName)));
        row->setText(2, QString::number(xRes) + QStringLiteral("x") + QString::number(yRes));
        row->setText(3, QString::number(raster.PixelWidth) + QStringLiteral("x") + QString::number(raster.PixelHeight));
        // The text follows the window's current range kind and not a field of this raster.
        row->setText(4, QString::fromUtf8(GeorefColumnText(CurrentRangeKind())));
        row->setText(5, QString());
        // Blanked first, so a refilled row whose raster has no calibration points doesn't go on
        // showing an old count.
        row->setText(6, QString());
        if (raster.AdjustPoints && !raster.AdjustPoints->empty())
            row->setText(6, QString::number(raster.AdjustPoints->size()));
        row->setText(7, text(lockText));
        row->setCheckState(0, Qt::Checked);
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy wypełnianiu kolumn rastra: " + raster.Path + ", ERROR: ", e, messages);
        return -100;
    }
}
