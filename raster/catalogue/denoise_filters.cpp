#include "denoise_filters.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibration.h"
#include "gflimg.h"
#include "pixel_world.h"

namespace {

const char* const kLowMemory = "I Przypuszczalnie masz za mało pamięci operacyjnej RAM";

struct Offset {
    int Row, Col;
};

// The counted pixels and the analysed range (inclusive bounds as margins from each edge).
struct FilterShape {
    std::vector<Offset> Offsets;
    int RowMargin = 0;
    int ColMargin = 0;
};

constexpr Offset kDiagonalCross[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}};
constexpr Offset kStraightCross[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {0, 0}};

FilterShape Table(const Offset* first, const Offset* last, int margin) {
    return FilterShape{std::vector<Offset>(first, last), margin, margin};
}

FilterShape Square(int half, bool cutCorners) {
    FilterShape s{{}, half, half};
    for (int r = -half; r <= half; ++r)
        for (int c = -half; c <= half; ++c)
            if (!(cutCorners && std::abs(r) == half && std::abs(c) == half)) s.Offsets.push_back({r, c});
    return s;
}

// (k * rowStep, k * colStep) for k = -L..L.
FilterShape Line(int half, int rowStep, int colStep) {
    FilterShape s{{}, rowStep != 0 ? half : 0, colStep != 0 ? half : 0};
    for (int k = -half; k <= half; ++k) s.Offsets.push_back({k * rowStep, k * colStep});
    return s;
}

inline bool Ink(const uint8_t* row, int col) { return (row[col >> 3] & (0x80u >> (col & 7))) == 0; }
inline void PutInk(uint8_t* row, int col) { row[col >> 3] &= static_cast<uint8_t>(~(0x80u >> (col & 7))); }

// Ink count of every analysed pixel of a row, then the two thresholds. The output starts as
// background, so only the ink pixels are written.
int RunShape(const FilterShape& shape, const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
             gfl::GflBitmap& level, const DenoiseParams& p) {
    try {
        const int H = copy.Height, W = copy.Width;
        if (level.Width < W || level.Height < H) throw std::runtime_error("rozmiary rastra różne od kopii");
        const int colFirst = shape.ColMargin, colLast = W - shape.ColMargin - 1;
        std::vector<int> counts(static_cast<size_t>(std::max(W, 0)), 0);
        for (int i = shape.RowMargin; i <= H - shape.RowMargin - 1; ++i) {
            if (colFirst <= colLast) {
                std::fill(counts.begin(), counts.end(), 0);
                for (const Offset& o : shape.Offsets) {
                    const uint8_t* src = copy.Row(i + o.Row);
                    for (int j = colFirst; j <= colLast; ++j) counts[static_cast<size_t>(j)] += Ink(src, j + o.Col);
                }
                uint8_t* out = level.Row(i);
                for (int j = colFirst; j <= colLast; ++j) {
                    const int n = counts[static_cast<size_t>(j)];
                    if (n >= p.Put && n > p.Erase) PutInk(out, j);
                }
            }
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

}  // namespace

bool DenoiseKindHasFilter(int kind) { return kind >= kDenoiseDiagonalCross && kind <= kDenoiseDisc5 && kind != kDenoiseEightWay; }

int DenoiseDiagonalCross(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                         gfl::GflBitmap& level, const DenoiseParams& params) {
    return RunShape(Table(std::begin(kDiagonalCross), std::end(kDiagonalCross), 1), raster, copy, messages, level,
                    params);
}
int DenoiseStraightCross(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                         gfl::GflBitmap& level, const DenoiseParams& params) {
    return RunShape(Table(std::begin(kStraightCross), std::end(kStraightCross), 1), raster, copy, messages, level,
                    params);
}
int DenoiseSquare3(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                   const DenoiseParams& params) {
    return RunShape(Square(1, false), raster, copy, messages, level, params);
}
int DenoiseSquare5(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                   const DenoiseParams& params) {
    return RunShape(Square(2, false), raster, copy, messages, level, params);
}
int DenoiseDisc5(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                 const DenoiseParams& params) {
    return RunShape(Square(2, true), raster, copy, messages, level, params);
}
int DenoiseVertical(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages, gfl::GflBitmap& level,
                    const DenoiseParams& params) {
    return RunShape(Line(params.HalfLine, 1, 0), raster, copy, messages, level, params);
}
int DenoiseHorizontal(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                      gfl::GflBitmap& level, const DenoiseParams& params) {
    return RunShape(Line(params.HalfLine, 0, 1), raster, copy, messages, level, params);
}
int DenoiseDiagonalLDPG(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                        gfl::GflBitmap& level, const DenoiseParams& params) {
    return RunShape(Line(params.HalfLine, 1, 1), raster, copy, messages, level, params);
}
int DenoiseDiagonalLGPD(const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                        gfl::GflBitmap& level, const DenoiseParams& params) {
    return RunShape(Line(params.HalfLine, 1, -1), raster, copy, messages, level, params);
}

int RunDenoiseFilter(int kind, const GFLIMG& raster, const gfl::GflBitmap& copy, MessageList* messages,
                     gfl::GflBitmap& level, const DenoiseParams& params) {
    using Filter = int (*)(const GFLIMG&, const gfl::GflBitmap&, MessageList*, gfl::GflBitmap&, const DenoiseParams&);
    static const Filter kFilters[] = {DenoiseDiagonalCross, DenoiseStraightCross, DenoiseSquare3,
                                      DenoiseSquare5,       DenoiseVertical,      DenoiseHorizontal,
                                      DenoiseDiagonalLDPG,  DenoiseDiagonalLGPD,  nullptr,
                                      DenoiseDisc5};
    if (kind < kDenoiseDiagonalCross || kind > kDenoiseDisc5) return 0;
    const Filter f = kFilters[kind - kDenoiseDiagonalCross];
    return f ? f(raster, copy, messages, level, params) : 0;
}

int DenoiseRasterLevel0(GFLIMG* raster, MessageList* messages, int kind, const DenoiseParams& params) {
    if (!raster || !raster->IsMonochrome() || !DenoiseKindHasFilter(kind)) return 0;
    const std::string& name = raster->Name;
    gfl::GflBitmap* level = raster->Bitmaps.empty() ? nullptr : raster->Bitmaps[0].get();
    gfl::BitmapPtr copy;
    int result = 0;
    try {
        result = PrepareCalibrationCanvas(copy, level, messages, *raster);
        if (result != 0)
            ReportMessages({"E Nie udało się zaalokować pamięci dla rastra po kalibracji: " + name, kLowMemory},
                           messages);
    } catch (const std::exception& e) {
        ReportMessages({"E Nastąpił wyjątek przy alokacji pamięci dla rastra po kalibracji: " + name +
                            ", ERROR: " + e.what(),
                        kLowMemory},
                       messages);
        result = -1;
    }
    if (result == 0) result = RunDenoiseFilter(kind, *raster, *copy, messages, *level, params);
    if (result != 0) {
        try {
            if (copy && level && copy->Width == level->Width && copy->Height == level->Height) {
                const size_t bytes = static_cast<size_t>(std::min(copy->BytesPerLine, level->BytesPerLine));
                for (int r = 0; r < copy->Height; ++r) std::memcpy(level->Row(r), copy->Row(r), bytes);
            }
        } catch (const std::exception& e) {
            ReportMessages({"E Nastąpił wyjątek przy przywracaniu rastra po nieudanej kalibracji: " + name +
                            ", ERROR: " + e.what()},
                           messages);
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
