/*
 * Writes whole rasters and cut parts through the image library, and decides for other writers too
 * what happens to an existing target. Each export first applies the target rule, then checks the
 * save options and the target, then saves with georeference tags. A tiled colour raster going to
 * TIFF is streamed in bands from its tiles when they are complete; otherwise one whole bitmap is
 * saved. Results come back in two ways: the return code tells failure, and the written flag tells
 * a real write from a kept file.
 */
#include "raster_writers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <new>

#include "raster/core/raster_levels.h"
#include "tiff_georef_tags.h"
#include "vcl/vq_boxes.h"

namespace {

const char* const kRasterPrefix = "Raster o nazwie: ";

// The error_code form doesn't throw; a path that can't be examined counts as absent.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec);
}

// Every tiled raster has an edge strip (its last row and column) even where it has no full tile.
bool HasLevel0Tiles(const GFLIMG& raster) {
    if (raster.TextureTiles.empty()) return false;
    for (const auto& strip : raster.TextureStrips)
        if (strip) return true;
    return false;
}

// A write that failed on a disk without room for the raster says so before the library's reason.
std::string SaveFailure(const std::string& rasterFile, const std::string& target, const gfl::Failure& failure,
                        std::uintmax_t bytes = 0) {
    // Free space is looked up only for create and write failures, the ones a full disk can cause;
    // other codes go out with the library's reason alone.
    const std::string full =
        failure.code == gfl::kFileWrite || failure.code == gfl::kFileCreate
            ? NoSpaceText(std::filesystem::path(target).parent_path().string(), bytes)
            : std::string();
    return "E Nie można zapisać rastra: " + rasterFile + " do pliku: " + target + (full.empty() ? "" : ": " + full) +
           ", ERROR: " + gfl::FailureText(failure);
}

// Why a save cannot start (no format to write, a read-only target); code kNoError when it can.
gfl::Failure PreSaveCheck(const gfl::GflSaveParams* options, const std::string& target) {
    if (!options || options->FormatIndex < 0) return {.code = gfl::kBadFormatIndex};
    if (IsReadOnlyFile(target)) return {.code = gfl::kFileCreate, .cause = gfl::Cause::ReadOnlyTarget};
    return {};
}

void ReportExportException(const std::string& target, const std::exception& e, MessageList* messages) {
    ReportException("E Nastąpił wyjątek przy eksporcie rastra: " + target + ", ERROR: ", e, messages);
}

// Saves bitmap (a TIFF with geoTags), or reports why not; 0 or -100.
int Save(const gfl::GflBitmap* bitmap, const gfl::GflSaveParams* options, const std::string& target,
         const std::string& rasterFile, MessageList* messages, const gfl::GflTiffGeoTags& geoTags) {
    gfl::Failure failure = PreSaveCheck(options, target);
    // LastFailure is read only when SaveBitmap itself failed, so a refusal from PreSaveCheck keeps
    // its own code and cause.
    if (failure.code == gfl::kNoError && gfl::SaveBitmap(target, bitmap, *options, &geoTags) != gfl::kNoError)
        failure = gfl::LastFailure();
    if (failure.code == gfl::kNoError) return 0;
    ReportMessages({SaveFailure(rasterFile, target, failure, bitmap ? bitmap->DataSize() : 0)}, messages);
    return kExportFailed;
}

// The format of the save options is TIFF.
bool WritesTiff(const gfl::GflSaveParams& options) {
    // The index is looked up by name. The test for a negative result keeps an unknown format from
    // matching options whose FormatIndex is -1.
    const int tiff = gfl::GetFormatIndexByName("tiff");
    return tiff >= 0 && options.FormatIndex == tiff;
}

// Call only after a successful save: it clears Modified, and after a failure that would hide
// unsaved changes.
void Saved(GFLIMG& raster, const std::string& targetPath, bool* written) {
    raster.SavedPath = targetPath;
    raster.SavedName = FileNameOf(targetPath);
    raster.Modified = 0;
    if (written) *written = true;
}

}  // namespace


// Empty when the space can't be read or is enough, meaning at least bytes and never less than 1
// MiB; with bytes 0 the 1 MiB limit alone decides. The size is that of uncompressed pixels, so the
// text is a likely reason for a failure that has happened, not a test to run before saving.
std::string NoSpaceText(const std::string& folder, std::uintmax_t bytes) {
    constexpr std::uintmax_t kLeast = std::uintmax_t{1} << 20;
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(folder.empty() ? "." : folder, ec);
    if (ec || space.available >= std::max(bytes, kLeast)) return {};
    // Adding half a MiB before the shift rounds to the nearest: 1.5 MiB shows as 2 and 300 KiB as
    // 0.
    const auto mb = [](std::uintmax_t b) { return std::to_string((b + (1u << 19)) >> 20); };
    return "za mało miejsca na dysku (w folderze " + folder + " wolne " + mb(space.available) + " MB" +
           (bytes > 0 ? ", raster bez kompresji ma " + mb(bytes) + " MB" : std::string()) + ")";
}

// An assembled bitmap belongs to slot, any other to the raster, so the caller must not free the
// result and must keep slot alive while using it. Monochrome rasters use their first bitmap even
// when tiles exist. Null means that assembling failed or that there is no bitmap.
const gfl::GflBitmap* WholeRasterBitmap(GFLIMG& raster, gfl::BitmapPtr& slot, MessageList* messages) {
    if (!raster.IsMonochrome() && HasLevel0Tiles(raster)) {
        if (AssembleRasterBitmap(raster, slot, messages) != 0) return nullptr;
        return slot.get();
    }
    return raster.Bitmaps.empty() ? nullptr : raster.Bitmaps[0].get();
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Looks at the permission bits, not at the caller's own rights: mode 0444 is read-only, but
    // one write bit for owner, group or others is enough to make it false. A missing path or a
    // folder has already given false.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

TargetDecision ExistingTargetRule(const std::string& path, int writeMode, const std::string& questionPrefix,
                                  MessageList* messages) {
    switch (writeMode) {
        case kWriteOverwrite: return TargetDecision::Write;
        case kWriteAsk:
            // The question is put only when there is something to overwrite; any answer but OK
            // keeps the file.
            if (!Exists(path)) return TargetDecision::Write;
            return OkCancelBox(questionPrefix + path + " istnieje, czy nadpisać?", "VAduravo", win::MB_ICONQUESTION,
                               BoxScope::Plain) == win::IDOK
                       ? TargetDecision::Write
                       : TargetDecision::Keep;
        case kWriteSkip: return Exists(path) ? TargetDecision::Keep : TargetDecision::Write;
        default:
            // Reported here, so callers return their failure for BadMode without adding a line.
            ReportMessages({"E Nieprawidłowy tryb zapisu (" + std::to_string(writeMode) + "), nie zapisano pliku: " +
                            path},
                           messages);
            return TargetDecision::BadMode;
    }
}

int WriteRasterFile(EKSP_& record, const gfl::GflSaveParams* options, const std::string& targetPath,
                    MessageList* messages, GFLIMG& raster, bool* written) {
    // Cleared before any early return, so a true value always comes from this call.
    if (written) *written = false;
    switch (ExistingTargetRule(targetPath, record.WriteMode, kRasterPrefix, messages)) {
        // Returns 0 with written still false; callers that need the file itself must test written.
        case TargetDecision::Keep: return 0;
        case TargetDecision::BadMode: return kExportFailed;
        case TargetDecision::Write: break;
    }
    const std::string rasterFile = FileNameOf(raster.Path);
    try {
        // Must come before WritesTiff, which dereferences options, and before the band route,
        // which doesn't pass through Save and its check. It also spares assembling a large image
        // for a save that can't start.
        if (const gfl::Failure refused = PreSaveCheck(options, targetPath); refused.code != gfl::kNoError) {
            ReportMessages({SaveFailure(rasterFile, targetPath, refused)}, messages);
            return kExportFailed;
        }
        const gfl::GflTiffGeoTags geoTags = RasterTiffGeoTags(raster);
        gfl::BitmapType type{};
        uint16_t origin = 0;
        // Each condition guards the next; Level0TilesComplete comes last and supplies the pixel
        // type the band writer needs. If one fails, the whole-bitmap route below takes over.
        if (!raster.IsMonochrome() && HasLevel0Tiles(raster) && WritesTiff(*options) &&
            Level0TilesComplete(raster, &type, &origin)) {
            // Strip bands straight from the tiles: no second whole image.
            const int code = gfl::SaveTiffRows(targetPath, type, raster.PixelWidth, raster.PixelHeight, *options,
                                               [&raster](int32_t y0, int32_t rows, uint8_t* band, size_t stride) {
                                                   return CopyRasterRows(raster, y0, rows, band, stride);
                                               },
                                               &geoTags);
            if (code != gfl::kNoError) {
                // Three bytes per pixel: 10000 x 8000 gives 240000000, shown as 229 MB. The casts
                // come before the multiplication because 40000 x 30000 x 3 would not fit in 32
                // bits.
                const std::uintmax_t bytes = std::uintmax_t(raster.PixelWidth) * std::uintmax_t(raster.PixelHeight) * 3u;
                ReportMessages({SaveFailure(rasterFile, targetPath, gfl::LastFailure(), bytes)}, messages);
                return kExportFailed;
            }
            Saved(raster, targetPath, written);
            return 0;
        }
        gfl::BitmapPtr assembled;
        const gfl::GflBitmap* bitmap = WholeRasterBitmap(raster, assembled, messages);
        if (!bitmap && HasLevel0Tiles(raster)) return kExportFailed;
        if (Save(bitmap, options, targetPath, rasterFile, messages, geoTags) != 0) return kExportFailed;
        // Frees the assembled copy as soon as the file is written; bitmap may point into it and
        // must not be used afterwards.
        assembled.reset();
        Saved(raster, targetPath, written);
        return 0;
    } catch (const std::exception& e) {
        ReportExportException(targetPath, e, messages);
    }
    return kExportFailed;
}

// Unlike WriteRasterFile, it has no GFLIMG to update, so the source raster's saved path and
// Modified flag stay as they are.
int WriteRasterPartFile(EKSP_& record, const gfl::GflSaveParams* options, const std::string& targetPath,
                        MessageList* messages, const gfl::GflBitmap* bitmap, bool* written, const GEOREF_* georef) {
    if (written) *written = false;
    switch (ExistingTargetRule(targetPath, record.WriteMode, kRasterPrefix, messages)) {
        case TargetDecision::Keep: return 0;
        case TargetDecision::BadMode: return kExportFailed;
        case TargetDecision::Write: break;
    }
    try {
        // The tags need both the georeference and the pixel size, so without georef or bitmap they
        // stay empty. The record supplies the system: its Epsg, or the source's keys when that is
        // 0.
        const gfl::GflTiffGeoTags geoTags =
            georef && bitmap ? PartTiffGeoTags(*georef, bitmap->Width, bitmap->Height, record.Epsg, &record.SourceSystem)
                              : gfl::GflTiffGeoTags{};
        // A part has no source file of its own, so the target's file name stands for the raster in
        // a failure message.
        if (Save(bitmap, options, targetPath, FileNameOf(targetPath), messages, geoTags) != 0) return kExportFailed;
        if (written) *written = true;
        return 0;
    } catch (const std::exception& e) {
        ReportExportException(targetPath, e, messages);
    }
    return kExportFailed;
}
