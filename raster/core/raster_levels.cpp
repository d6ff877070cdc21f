// Bitmap table and bitmap matrix (the resolution levels of a monochrome raster), and flipping.
#include <algorithm>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "raster_levels.h"
#include "raster_levels_internal.h"

namespace levels_detail {

// Falls back to Name, exactly as stored, when Path is empty.
std::string FileName(const GFLIMG& raster) {
    if (!raster.Path.empty()) return std::filesystem::path(raster.Path).filename().string();
    return raster.Name;
}

// A null text becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string LibraryError(int code) {
    const char* text = gfl::GetErrorString(code);
    return text ? text : "";
}

// The cast looks at the exception's runtime type, so a std::bad_alloc caught as std::exception
// still brings the memory hint when `hint` is false.
void ReportFailure(MessageList* messages, const std::string& line, const std::exception& e, bool hint) {
    if (hint || dynamic_cast<const std::bad_alloc*>(&e))
        ReportMessages({line + e.what(), kLowMemoryLine}, messages);
    else
        ReportMessages({line + e.what()}, messages);
}

// SetBitmapMatrixLevels calls this inside its try block, so a count of 0 or 11 ends there as a
// reported -16 before the raster is touched.
void CheckLevelCount(int levels) {
    if (levels < 1 || levels > kMaxResolutionLevels)
        throw std::out_of_range("level count " + std::to_string(levels) + " outside 1.." +
                                std::to_string(kMaxResolutionLevels));
}

}  // namespace levels_detail

using namespace levels_detail;

namespace {

const char* const kTableException = "E Nastąpił wyjątek przy alokacji głównej tablicy bitmap: ";
const char* const kMatrixException = "E Nastąpił wyjątek przy tworzeniu macierzy bitmap: ";

// Levels 1 .. levels - 1, each half of the one before (never below one pixel: a thin raster
// keeps its levels). A failing resize reports its line and gives -6.
int BuildLevels(GFLIMG& raster, int levels, MessageList* messages) {
    // Only grows the table: with three levels and one entry, entries 1 and 2 are added empty,
    // while a longer table keeps its length.
    if (raster.Bitmaps.size() < static_cast<size_t>(levels)) raster.Bitmaps.resize(static_cast<size_t>(levels));
    if (!raster.Bitmaps[0]) throw std::logic_error("raster has no level-0 bitmap");
    for (int k = 1; k < levels; ++k) {
        gfl::GflBitmap* before = raster.Bitmaps[static_cast<size_t>(k - 1)].get();
        gfl::GflBitmap* level = nullptr;
        // Integer halving with a floor of one: a 1000 x 3 raster gives 500 x 1, then 250 x 1.
        // Without the floor the third size would have height 0.
        const int code = gfl::Resize(before, &level, std::max(1, before->Width / 2), std::max(1, before->Height / 2),
                                     gfl::ResizeMethod::Bilinear);
        // A success code without a bitmap counts as a failure too, since the next round would read
        // its size through a null pointer.
        if (code != 0 || !level) {
            ReportMessages({"E Nie można zmienić rozmiarów rastra: " + raster.Name + ", ERROR: " + LibraryError(code)},
                           messages);
            return -6;
        }
        // The table takes ownership here, freeing what the entry held; the next round shrinks this
        // level, not level 0.
        raster.Bitmaps[static_cast<size_t>(k)].reset(level);
    }
    return 0;
}

// A monochrome raster that could not get its levels keeps level 0 alone (what
// KeepFullResolutionBitmap does, without its own failure line).
void FallBackToOneLevel(GFLIMG& raster) {
    // Entries are emptied but the table keeps its length, so LevelCount, not the table's size,
    // tells how many levels are usable.
    for (size_t k = 1; k < raster.Bitmaps.size(); ++k) raster.Bitmaps[k].reset();
    raster.LevelCount = 1;
}

}  // namespace

int AllocMainBitmapTable(GFLIMG& raster, int entries, MessageList* messages) {
    try {
        // Tested before the clear, so a bad count leaves the old bitmaps in place.
        if (entries < 1) throw std::length_error("tablica bitmap o " + std::to_string(entries) + " pozycjach");
        // Without the clear, resize would keep the existing bitmaps in the leading entries instead
        // of leaving every entry empty.
        raster.Bitmaps.clear();
        raster.Bitmaps.resize(static_cast<size_t>(entries));
        return 0;
    } catch (const std::exception& e) {
        ReportFailure(messages, kTableException + FileName(raster) + ", ERROR: ", e, true);
        return -1;
    }
}

int ResizeMainBitmapTable(GFLIMG& raster, int entries, MessageList* messages) {
    try {
        if (entries < 1) throw std::length_error("tablica bitmap o " + std::to_string(entries) + " pozycjach");
        if (raster.Bitmaps.empty() || !raster.Bitmaps[0]) throw std::logic_error("raster has no level-0 bitmap");
        // Level 0 moves over; the table is made before anything is freed.
        std::vector<gfl::BitmapPtr> table(static_cast<size_t>(entries));
        table[0] = std::move(raster.Bitmaps[0]);
        // The higher levels of the old table are freed by this assignment. Allocating the new
        // table was the step that could run out of memory, and by now it has succeeded, so a
        // failure there leaves the raster as it was.
        raster.Bitmaps = std::move(table);
        return 0;
    } catch (const std::exception& e) {
        ReportFailure(messages, kTableException + FileName(raster) + ", ERROR: ", e, true);
        return -1;
    }
}

// LevelCount is left alone, so a caller that wants a one-level raster must set it as well;
// FallBackToOneLevel does both.
int KeepFullResolutionBitmap(GFLIMG& raster, MessageList* messages) {
    try {
        if (raster.Bitmaps.empty()) throw std::logic_error("raster has no bitmap table");
        for (size_t k = 1; k < raster.Bitmaps.size(); ++k) raster.Bitmaps[k].reset();
        return 0;
    } catch (const std::exception& e) {
        ReportFailure(messages, kTableException + FileName(raster) + ", ERROR: ", e, true);
        return -1;
    }
}

int CreateBitmapMatrix(GFLIMG& raster, MessageList* messages) {
    // Tells the handler whether BuildLevels was entered. Only then may levels be half made and
    // need dropping; an earlier exception leaves the raster alone.
    bool building = false;
    try {
        if (raster.LevelCount <= 1) return 0;
        building = true;
        const int code = BuildLevels(raster, raster.LevelCount, messages);
        if (code == 0) return 0;
        // BuildLevels may have filled some levels before failing, so these are dropped and
        // LevelCount is brought back to 1. The messages then hold its own line with the library's
        // error, followed by the two lines below.
        FallBackToOneLevel(raster);
        ReportMessages({"E Nie można utworzyć macierzy bitmap dla rastra: " + FileName(raster), kLowMemoryLine},
                       messages);
        return code;
    } catch (const std::exception& e) {
        if (building) FallBackToOneLevel(raster);
        ReportFailure(messages, kMatrixException + FileName(raster) + ", ERROR: ", e, true);
        return -16;
    }
}

int SetBitmapMatrixLevels(GFLIMG& raster, int levels, MessageList* messages) {
    bool building = false;
    try {
        CheckLevelCount(levels);
        // The table step has already reported its failure and kept the old bitmaps, so LevelCount
        // must still be the old one on this return.
        if (ResizeMainBitmapTable(raster, levels, messages) != 0) return -1;
        // Stored only once the table has the matching length; from here on a failure no longer
        // restores the old count but ends at one level.
        raster.LevelCount = levels;
        building = true;
        const int code = BuildLevels(raster, levels, messages);
        if (code == 0) return 0;
        FallBackToOneLevel(raster);
        ReportMessages({"E Nie można utworzyć macierzy bitmap dla rastra: " + FileName(raster), kLowMemoryLine},
                       messages);
        return code;
    } catch (const std::exception& e) {
        if (building) FallBackToOneLevel(raster);
        ReportFailure(messages, kMatrixException + FileName(raster) + ", ERROR: ", e, true);
        return -16;
    }
}

// Library error codes and exceptions both come back as -17; the library's own code survives only
// as text in the message.
int FlipVerticalBitmap(gfl::GflBitmap* bitmap, MessageList* messages) {
    try {
        const int code = gfl::FlipVertical(bitmap);
        if (code == 0) return 0;
        ReportMessages({"E Nie udało się odwrócić wertykalnie rastra, ERROR: " + LibraryError(code), kLowMemoryLine},
                       messages);
        return -17;
    } catch (const std::exception& e) {
        ReportFailure(messages, "E Nastąpił wyjątek przy flipowaniu wertykalnym rastra, ERROR: ", e, true);
        return -17;
    }
}
