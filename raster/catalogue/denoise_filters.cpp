/*
 * Filters a 1-bit bitmap by counting ink around each pixel. DenoiseRasterLevel0 has a copy of
 * level 0 made and level 0 cleared, then picks the filter by kind. Each filter is a thin wrapper
 * that gives one of three counting schemes (offset table, box, diagonal) its shape. The scheme
 * supplies ink counts row by row, and RunRows applies the thresholds and writes the ink. Reading
 * comes from the copy and writing goes to the level, so pixels already decided do not influence
 * their neighbours' counts.
 */
#include "denoise_filters.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "raster/core/calibration.h"
#include "raster/core/gflimg.h"
#include "raster/core/pixel_world.h"

namespace {


struct Offset {
    int Row, Col;
};

// Each table ends with {0, 0}, so the pixel itself is counted too and the highest possible count
// is 5.
constexpr Offset kDiagonalCross[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}};
constexpr Offset kStraightCross[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {0, 0}};

// A cleared bit is ink, and the leftmost pixel sits in the highest bit. Column 10 is in byte 10 >>
// 3 = 1 under the mask 0x80 >> 2 = 0x20.
inline int Ink(const gfl::GflBitmap& b, int row, int col) {
    return (b.Row(row)[col >> 3] & (0x80u >> (col & 7))) == 0 ? 1 : 0;
}
// Ink is written by clearing the bit, so a second call for the same pixel changes nothing. There
// is no counterpart that sets background; the filters depend on a cleared output.
inline void PutInk(uint8_t* row, int col) { row[col >> 3] &= static_cast<uint8_t>(~(0x80u >> (col & 7))); }

// The analysed range (inclusive) and the ink counts of one analysed row, rows given in
// increasing order, into counts[colFirst..colLast].
struct RowCounter {
    // The range must keep the whole counted shape inside the bitmap, since Ink does no bounds
    // check.
    int RowFirst, RowLast, ColFirst, ColLast;
    // Called once per row and not once per pixel, so the indirect call costs little. The box and
    // diagonal counters carry sums between calls and therefore need every row, in order and
    // without gaps.
    std::function<void(int row, std::vector<int>& counts)> Count;
};

// Every analysed pixel of the output: ink when at least P and more than E counted pixels are ink
// (the output starts as background, so only ink is written); host progress after each row.
int RunRows(const RowCounter& counter, const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
            gfl::GflBitmap& level, const DenoiseParams& p) {
    try {
        const int H = copy.Height, W = copy.Width;
        // A level smaller than the copy would be written past its end. The throw is caught below
        // and becomes a message and -6.
        if (level.Width < W || level.Height < H) throw std::runtime_error("rozmiary rastra różne od kopii");
        // A raster too narrow for the shape has no column to analyse, and one too low gives a row
        // loop that does not run. Both end with 0 and no ink written.
        if (counter.ColFirst > counter.ColLast) return 0;
        std::vector<int> counts(static_cast<size_t>(W), 0);
        for (int i = counter.RowFirst; i <= counter.RowLast; ++i) {
            counter.Count(i, counts);
            uint8_t* out = level.Row(i);
            for (int j = counter.ColFirst; j <= counter.ColLast; ++j) {
                const int n = counts[static_cast<size_t>(j)];
                // Both conditions together ask for at least max(P, E + 1) ink pixels. With P = 3
                // and E = 4 a pixel needs 5; with P = 1 and E = 1 it needs 2.
                if (n >= p.Put && n > p.Erase) PutInk(out, j);
            }
            // The percentage is taken from the absolute row: row 50 of a raster 200 high reports
            // 25.
            HostProgressStep(static_cast<int>(static_cast<double>(i) / H * 100.0), 1);
        }
        return 0;
    } catch (const std::exception& e) {
        ReportMessages({"E Nastąpił wyjątek w wypełnianiu rastra monochromatycznego: " + raster.Name +
                        ", ERROR: " + e.what()},
                       messages);
        return -6;
    }
}

// A small table of offsets, every one read for every pixel.
int RunTable(const Offset* first, const Offset* last, const GFLIMG& raster, const gfl::GflBitmap& copy,
             MessageList* messages, gfl::GflBitmap& level, const DenoiseParams& p) {
    const int H = copy.Height, W = copy.Width;
    // The offsets reach one pixel each way, so the outermost rows and columns are left out. The
    // lambda refers to local variables here, which is fine because RunRows finishes before they go
    // out of scope.
    RowCounter c{1, H - 2, 1, W - 2, [&](int i, std::vector<int>& counts) {
                     // RunRows hands over the same vector for every row, so the previous row's
                     // counts must be cleared before adding.
                     for (int j = 1; j <= W - 2; ++j) counts[static_cast<size_t>(j)] = 0;
                     for (const Offset* o = first; o != last; ++o)
                         for (int j = 1; j <= W - 2; ++j) counts[static_cast<size_t>(j)] += Ink(copy, i + o->Row, j + o->Col);
                 }};
    return RunRows(c, raster, copy, messages, level, p);
}

// A box of (2 rowHalf + 1) x (2 colHalf + 1) pixels (less its four corners for the disc): column
// sums over the box's rows carried from row to row, then a window sliding along the row, so the
// cost per pixel does not grow with the box.
int RunBox(int rowHalf, int colHalf, bool cutCorners, const GFLIMG& raster, const gfl::GflBitmap& copy,
           MessageList* messages, gfl::GflBitmap& level, const DenoiseParams& p) {
    const int H = copy.Height, W = copy.Width;
    // columns[j] is the ink in column j over the rows the box covers at present. It lives outside
    // the lambda so that it survives from one row to the next.
    std::vector<int> columns(static_cast<size_t>(std::max(W, 0)), 0);
    auto addRow = [&](int row, int sign) {
        for (int j = 0; j < W; ++j) columns[static_cast<size_t>(j)] += sign * Ink(copy, row, j);
    };
    RowCounter c{rowHalf, H - rowHalf - 1, colHalf, W - colHalf - 1, [&](int i, std::vector<int>& counts) {
                     // The first analysed row sums all 2 * rowHalf + 1 rows. Later rows add the
                     // one entering and take off the one leaving: with rowHalf = 2, row 2 sums
                     // rows 0 to 4, then row 3 adds row 5 and removes row 0.
                     if (i == rowHalf) {
                         for (int r = 0; r <= 2 * rowHalf; ++r) addRow(r, 1);
                     } else {
                         addRow(i + rowHalf, 1);
                         addRow(i - rowHalf - 1, -1);
                     }
                     // The window starts one column short, and each step adds the right column,
                     // stores the count and drops the left one. With colHalf = 2 it starts with
                     // columns 0 to 3; j = 2 adds column 4, giving five, then drops column 0 ready
                     // for j = 3.
                     int n = 0;
                     for (int j = 0; j < 2 * colHalf; ++j) n += columns[static_cast<size_t>(j)];
                     for (int j = colHalf; j <= W - colHalf - 1; ++j) {
                         n += columns[static_cast<size_t>(j + colHalf)];
                         // The corners are taken off a separate variable, since n must stay the
                         // full window sum for the next column.
                         int count = n;
                         if (cutCorners)
                             count -= Ink(copy, i - rowHalf, j - colHalf) + Ink(copy, i - rowHalf, j + colHalf) +
                                      Ink(copy, i + rowHalf, j - colHalf) + Ink(copy, i + rowHalf, j + colHalf);
                         counts[static_cast<size_t>(j)] = count;
                         n -= columns[static_cast<size_t>(j - colHalf)];
                     }
                 }};
    return RunRows(c, raster, copy, messages, level, p);
}

// The 2L + 1 pixels (k, step k): one sum per diagonal carried from row to row (the pixel that
// leaves at one end out, the one that enters at the other in); the one diagonal that enters the
// analysed range at each row is summed whole.
int RunDiagonal(int L, int step, const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                gfl::GflBitmap& level, const DenoiseParams& p) {
    const int H = copy.Height, W = copy.Width;
    // A diagonal is identified by j - step * i, which is the same for all its pixels. Adding H
    // keeps the index from going negative: for step 1 it runs at most from 1 to W + H - 1, for
    // step -1 at most from H to W + 2H - 2, and both fit in W + 2H + 1 slots.
    std::vector<int> sums(static_cast<size_t>(std::max(W + 2 * H + 1, 1)), 0);
    auto slot = [&](int i, int j) -> int& { return sums[static_cast<size_t>(j - step * i + H)]; };
    auto whole = [&](int i, int j) {
        int n = 0;
        for (int k = -L; k <= L; ++k) n += Ink(copy, i + k, j + step * k);
        return n;
    };
    RowCounter c{L, H - L - 1, L, W - L - 1, [&](int i, std::vector<int>& counts) {
                     if (i == L) {
                         for (int j = L; j <= W - L - 1; ++j) slot(i, j) = whole(i, j);
                     } else {
                         // Rising diagonals enter at the left end, falling ones at the right.
                         const int entering = step > 0 ? L : W - L - 1;
                         // Moving the centre one place along its diagonal changes just the two
                         // ends. With L = 1 and step 1, going from (1, 1) to (2, 2) drops pixel
                         // (0, 0) and adds (3, 3).
                         for (int j = L; j <= W - L - 1; ++j)
                             slot(i, j) = j == entering ? whole(i, j)
                                                        : slot(i, j) - Ink(copy, i - 1 - L, j - step * (L + 1)) +
                                                              Ink(copy, i + L, j + step * L);
                     }
                     for (int j = L; j <= W - L - 1; ++j) counts[static_cast<size_t>(j)] = slot(i, j);
                 }};
    return RunRows(c, raster, copy, messages, level, p);
}

}  // namespace

// Must agree with the table in RunDenoiseFilter: the kind excluded here is the one with a null
// entry there.
bool DenoiseKindHasFilter(int kind) { return kind >= kDenoiseDiagonalCross && kind <= kDenoiseDisc5 && kind != kDenoiseEightWay; }

int DenoiseDiagonalCross(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                         gfl::GflBitmap& level, const DenoiseParams& params) {
    return RunTable(std::begin(kDiagonalCross), std::end(kDiagonalCross), raster, copy, messages, level, params);
}
int DenoiseStraightCross(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                         gfl::GflBitmap& level, const DenoiseParams& params) {
    return RunTable(std::begin(kStraightCross), std::end(kStraightCross), raster, copy, messages, level, params);
}
int DenoiseSquare3(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                   const DenoiseParams& params) {
    return RunBox(1, 1, false, raster, copy, messages, level, params);
}
int DenoiseSquare5(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                   const DenoiseParams& params) {
    return RunBox(2, 2, false, raster, copy, messages, level, params);
}
// The 5x5 box without its corners counts 25 - 4 = 21 pixels, so thresholds above that leave no
// ink.
int DenoiseDisc5(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                 const DenoiseParams& params) {
    return RunBox(2, 2, true, raster, copy, messages, level, params);
}
// A vertical line is a box one column wide. A negative L is raised to 0, which leaves just the
// pixel itself to count.
int DenoiseVertical(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                    const DenoiseParams& params) {
    return RunBox(std::max(params.HalfLine, 0), 0, false, raster, copy, messages, level, params);
}
int DenoiseHorizontal(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                      gfl::GflBitmap& level, const DenoiseParams& params) {
    return RunBox(0, std::max(params.HalfLine, 0), false, raster, copy, messages, level, params);
}
// Step 1 makes the column grow with the row, and as row 0 is the lowest, the line runs from bottom
// left to top right. The filter below uses -1 for the other diagonal.
int DenoiseDiagonalLDPG(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                        gfl::GflBitmap& level, const DenoiseParams& params) {
    return RunDiagonal(std::max(params.HalfLine, 0), 1, raster, copy, messages, level, params);
}
int DenoiseDiagonalLGPD(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                        gfl::GflBitmap& level, const DenoiseParams& params) {
    return RunDiagonal(std::max(params.HalfLine, 0), -1, raster, copy, messages, level, params);
}

int RunDenoiseFilter(int kind, const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                     gfl::GflBitmap& level, const DenoiseParams& params) {
    using Filter = int (*)(const GFLIMG&, const gfl::GflBitmap&, MessageList*, gfl::GflBitmap&, const DenoiseParams&);
    // Indexed by kind - 100, so the order must follow DenoiseKind, and the null entry holds the
    // place of kind 108. Without it kind 109 would read past the end.
    static const Filter kFilters[] = {DenoiseDiagonalCross, DenoiseStraightCross, DenoiseSquare3,
                                      DenoiseSquare5,       DenoiseVertical,      DenoiseHorizontal,
                                      DenoiseDiagonalLDPG,  DenoiseDiagonalLGPD,  nullptr,
                                      DenoiseDisc5};
    if (kind < kDenoiseDiagonalCross || kind > kDenoiseDisc5) return 0;
    const Filter f = kFilters[kind - kDenoiseDiagonalCross];
    return f ? f(raster, copy, messages, level, params) : 0;
}

int DenoiseRasterLevel0(GFLIMG* raster, MessageList* messages, int kind, const DenoiseParams& params) {
    // A kind without a filter has to be turned away here, before the canvas step clears level 0;
    // otherwise the pixels would be lost with nothing to draw them again.
    if (!raster || !raster->IsMonochrome() || !DenoiseKindHasFilter(kind)) return 0;
    const std::string& name = raster->Name;
    gfl::GflBitmap* level = raster->Bitmaps.empty() ? nullptr : raster->Bitmaps[0].get();
    gfl::BitmapPtr copy;
    int result = 0;
    try {
        result = PrepareCalibrationCanvas(copy, level, messages, *raster);
        if (result != 0)
            ReportMessages({"E Nie udało się zaalokować pamięci dla rastra po kalibracji: " + name, kLowMemoryLine},
                           messages);
    } catch (const std::exception& e) {
        ReportMessages({"E Nastąpił wyjątek przy alokacji pamięci dla rastra po kalibracji: " + name +
                            ", ERROR: " + e.what(),
                        kLowMemoryLine},
                       messages);
        result = -1;
    }
    // Both pointers are dereferenced here, so the filter runs only after the canvas step has
    // answered 0.
    if (result == 0) result = RunDenoiseFilter(kind, *raster, *copy, messages, *level, params);
    if (result != 0) {
        try {
            // Level 0 may already be cleared or half filled, so the original pixels are put back.
            // The sizes are compared first because the canvas step may have failed before the copy
            // matched the level.
            if (copy && level && copy->Width == level->Width && copy->Height == level->Height) {
                // Rows are copied one by one with the shorter length, so differing line lengths
                // cannot run over either buffer.
                const size_t bytes = static_cast<size_t>(std::min(copy->BytesPerLine, level->BytesPerLine));
                for (int r = 0; r < copy->Height; ++r) std::memcpy(level->Row(r), copy->Row(r), bytes);
            }
        } catch (const std::exception& e) {
            ReportMessages({"E Nastąpił wyjątek przy przywracaniu rastra po nieudanej kalibracji: " + name +
                            ", ERROR: " + e.what()},
                           messages);
            // A failed restore replaces the earlier code, so the caller sees -6 and not the error
            // that made the restore necessary.
            result = -6;
        }
    }
    try {
        copy.reset();
    } catch (const std::exception& e) {
        ReportMessages({"E Nastąpił wyjątek przy zwalnianiu rastra tymczasowego po kalibracji: " + name +
                        ", ERROR: " + e.what()},
                       messages);
        result = -6;
    }
    // The pixels differ from the file now: the catalogue must offer to save them.
    if (result == 0) raster->Modified = 1;
    return result;
}
