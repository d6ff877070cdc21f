// Calibration of one raster in place: a copy of its pixels is taken, the raster cleared, every
// source pixel carried through the transformation into it, and the output range made its
// georeference. Any failure past the copy puts the source pixels back.
#include "calibration.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "calibration_detail.h"

using namespace calibration_detail;

namespace {

gfl::GflBitmap* Level0(GFLIMG& raster) { return raster.Bitmaps.empty() ? nullptr : raster.Bitmaps[0].get(); }

// Background everywhere: 1-bit rows all set bits, colour rows white with alpha 0.
void ClearToBackground(gfl::GflBitmap& b) {
    if (b.BitsPerComponent < 2) {
        std::memset(b.Data, 0xFF, b.DataSize());
        return;
    }
    const gfl::GflColor white{255, 255, 255, 0};
    gfl::FillRect(&b, gfl::GflRect{0, 0, b.Width, b.Height}, white);
}

void RestoreRows(const gfl::GflBitmap& copy, gfl::GflBitmap* bitmap) {
    if (!bitmap || !bitmap->Data || bitmap->Height != copy.Height) throw std::runtime_error("brak bitmapy rastra");
    const size_t n = static_cast<size_t>(std::min(copy.BytesPerLine, bitmap->BytesPerLine));
    for (int32_t y = 0; y < copy.Height; ++y) std::memcpy(bitmap->Row(y), copy.Row(y), n);
}

// Host progress per source row: 100 * ((k - 1) + row / rows) / n - 5, passed on when it changes.
RowProgress MakeProgress(const CalibrationOptions& opt, int runCount, int runIndex, int& last) {
    if (!opt.Progress) return {};
    const double n = runCount < 1 ? 1.0 : runCount;
    return [&opt, &last, n, runIndex](int row, int rows) {
        const int v = Trunc(100.0 * ((runIndex - 1) + static_cast<double>(row) / rows) / n - 5.0);
        if (v == last) return;
        last = v;
        opt.Progress(v);
    };
}

}  // namespace

int PrepareCalibrationCanvas(gfl::BitmapPtr& copy, gfl::GflBitmap* bitmap, MessageList* messages,
                             const GFLIMG& raster) {
    copy.reset();
    const std::string& name = raster.Name;
    try {
        if (!bitmap || !bitmap->Data || bitmap->Width < 1 || bitmap->Height < 1) {
            ReportMessages({"E Nie będzie można zaalokować rastra, zerowe wymiary pierwotnego rastra: " + name,
                            kLowMemoryLine},
                           messages);
            return -6;
        }
        gfl::BitmapPtr clone(gfl::CloneBitmap(bitmap));
        if (!clone) {
            ReportMessages({"E Nie udało się zaalokować rastra: " + name + ", wskaznik do rastra po kalibracji jest NULL",
                            kLowMemoryLine},
                           messages);
            return -6;
        }
        if (clone->Width == 0 || clone->Height == 0 || clone->Width != bitmap->Width ||
            clone->Height != bitmap->Height) {
            ReportMessages({"E Nie udało się sklonować rastra: " + name +
                                ", rozmiary rastra wynikowego są zerowe lub inne niż pierwotnego",
                            kLowMemoryLine},
                           messages);
            return -6;
        }
        ClearToBackground(*bitmap);
        copy = std::move(clone);
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy klonowaniu kalibrowanego rastra lub przy nulowaniu klona rastra: "
                            + name + ", ERROR: ",
                        e, messages, true);
        return -6;
    }
}

int CalibrateRaster(GFLIMG* raster, MessageList* messages, const TRF_* trf, int runCount, int runIndex,
                    const CalibrationOptions& opt) {
    if (!raster) return 0;
    MessageList dropped;  // the calibration never shows a box
    MessageList* list = messages ? messages : &dropped;
    const std::string& name = raster->Name;

    // The transformation: a private copy, its apply function bound once.
    if (!trf && !raster->Calibration) {
        ReportMessages({"E Nie określono współczynników kalibracji rastra: " + name}, list);
        return -7;
    }
    std::unique_ptr<TRF_> t;
    ApplyFunction apply = nullptr;
    try {
        t = std::make_unique<TRF_>(trf ? *trf : *raster->Calibration);
        apply = BindApplyFunction(*t);
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy przypisywaniu funkcji transformacyjnej: " + name + ", ERROR: ",
                        e, list);
        return -7;
    }

    // The canvas: the source kept in a copy, the raster's own bitmap cleared.
    const bool mono = raster->IsMonochrome();
    gfl::BitmapPtr copy;
    bool assembled = false;  // a colour level 0 taken from the tiles, whose tiles are gone
    int result = 0;
    try {
        int code = 0;
        if (!mono && opt.AssembleLevel0) {
            code = opt.AssembleLevel0(*raster, list);
            assembled = code == 0;
        }
        if (code == 0) code = PrepareCalibrationCanvas(copy, Level0(*raster), list, *raster);
        if (code != 0) {
            ReportMessages({"E Nie udało się zaalokować pamięci dla rastra po kalibracji: " + name, kLowMemoryLine}, list);
            result = -6;
        }
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy alokacji pamięci dla rastra po kalibracji: " + name + ", ERROR: ",
                        e, list, true);
        result = -1;
    }

    // The output range from the four transformed corners; a fit that bends the edges takes them
    // all, pixel by pixel, or the bulge of an edge past its corners would be cut off.
    GEOREF_ range;
    if (result == 0) {
        double X[4], Y[4];
        GeorefToCornersXY(raster->Georef, X, Y, list);
        const Point2 corners[4] = {{X[0], Y[0]}, {X[1], Y[1]}, {X[2], Y[2]}, {X[3], Y[3]}};
        result = KeepsLinesStraight(t->Type)
                     ? RangeFromCorners(copy.get(), *raster, *t, list, corners, range, opt)
                     : RangeFromPerimeter(copy.get(), *raster, runCount, runIndex, *t, list, corners, range, opt);
    }

    // Every source pixel into the cleared bitmap.
    if (result == 0) {
        int last = INT_MIN;
        const RowProgress progress = MakeProgress(opt, runCount, runIndex, last);
        const SourceGrid grid(raster->Georef, copy->Width, copy->Height);
        try {
            if (mono)
                FillMonochrome(*copy, *Level0(*raster), apply, *t, grid, range, progress);
            else
                FillColour(*copy, *Level0(*raster), apply, *t, grid, range, opt.Smoothing, opt.Placement, progress);
        } catch (const std::exception& e) {
            ReportException((mono ? "E Nastąpił wyjątek w wypełnianiu rastra monochromatycznego: "
                                  : "E Nastąpił wyjątek przy wypełnianiu rastra kolorowego: ") +
                                name + ", ERROR: ",
                            e, list);
            result = -6;
        }
    }

    // After a failure the source pixels go back, and a colour raster gets its tiles again.
    if (result != 0 && (copy || assembled)) {
        try {
            if (copy) RestoreRows(*copy, Level0(*raster));
            if (!mono && opt.RebuildTextures) opt.RebuildTextures(*raster, list);
        } catch (const std::exception& e) {
            ReportException("E Nastąpił wyjątek przy przywracaniu rastra po nieudanej kalibracji: "
                                + name + ", ERROR: ",
                            e, list);
            result = -6;
        }
    }

    copy.reset();
    t.reset();
    if (result == 0) raster->Georef = range;
    return result;
}
