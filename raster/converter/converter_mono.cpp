// The converter's monochrome affine transformation, one raster at a time.
#include "converter_mono.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>

#include "corner_affine.h"
#include "mrdn/mrdn_binding.h"
#include "raster/core/pixel_world.h"
#include "raster/export/raster_part.h"
#include "raster/export/raster_writers.h"
#include "vcl/vq_boxes.h"

namespace {

const char* const kNotTransformed = "E Nie udało się przetransformować rastra: ";

// Frees the record when the row ends, however it ends.
struct RecordGuard {
    GFLIMG* raster = new GFLIMG();
    ~RecordGuard() { FreeRasterRecord(raster); }
};

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

RowImage Save(GFLIMG& raster, const std::string& path, const std::string& targetFolder, const MonoAffineSteps& steps,
              int epsg, MessageList& messages) {
    EKSP_ record(path, raster.FileInfo.FormatIndex);
    record.Epsg = epsg;
    const int format = steps.ChosenFormat ? steps.ChosenFormat() : -1;
    if (format < 0) {
        ReportMessages({"E Nie wybrano formatu zapisu dla rastra: " + path}, &messages);
        return RowImage::Failed;
    }
    if (steps.CopyFormat) steps.CopyFormat(format, record);
    // A 1-bit output keeps the source's photometric reading and its bits; its system is the
    // chosen one, not the source's.
    KeepSourceReading(record, raster, false);
    const std::filesystem::path target = std::filesystem::path(targetFolder) / FileNameOf(path);
    // The outputs go beside the sources only under other names: a source is never replaced.
    if (SameFile(target, path)) {
        ReportMessages({"E Katalog docelowy zawiera raster źródłowy, nie zapisano: " + target.string()}, &messages);
        return RowImage::Failed;
    }
    gfl::BitmapPtr assembled;
    const gfl::GflBitmap* bitmap = WholeRasterBitmap(raster, assembled, &messages);
    const std::string written = SaveRasterPart(bitmap, raster.Georef, record, target.string(), nullptr, &messages,
                                               kPartNameGiven, true, true, false, steps.Geo);
    return written.empty() ? RowImage::Failed : RowImage::Done;
}

}  // namespace

RowImage TransformMonoAffine(const std::string& path, const std::string& targetFolder, AbstractMRDNS& mrdns,
                             const MonoAffineSteps& steps, MessageList& messages, int runCount, int runIndex) {
    RecordGuard guard;
    GFLIMG& raster = *guard.raster;
    if (!steps.Load || steps.Load(path, &messages, raster) != 0) return RowImage::Failed;

    double X[4], Y[4], nX[4], nY[4];
    try {
        GeorefToCornersXY(raster.Georef, X, Y, &messages);
        TransformCornersToSystem(mrdns, X, Y, nX, nY);
    } catch (const std::exception&) {
        ReportMessages({kNotTransformed + path,
                        "I Przypuszczalnie raster ma niewłaściwe współrzędne w stosunku do układu pierwotnego"},
                       &messages);
        return RowImage::Failed;
    }

    TRF_ trf;
    if (FitCornerAffine(X, Y, nX, nY, messages, trf) != 0) {
        ReportMessages({kNotTransformed + path}, &messages);
        return RowImage::Failed;
    }
    // Only 1-bit rasters are resampled; the others are saved as loaded, still in the source system.
    if (raster.FileInfo.BitsPerComponent != 1) {
        const RowImage saved = Save(raster, path, targetFolder, steps, mrdns.ChosenSystem(false), messages);
        if (saved != RowImage::Done) return saved;
        ReportMessages({"W Raster kolorowy zapisany bez transformacji (w układzie źródłowym): " + path}, &messages);
        return RowImage::SavedAsIs;
    }
    if (!steps.Calibrate || steps.Calibrate(&raster, &messages, &trf, runCount, runIndex) != 0) {
        ReportMessages({kNotTransformed + path}, &messages);
        return RowImage::Failed;
    }
    return Save(raster, path, targetFolder, steps, mrdns.ChosenSystem(true), messages);
}

void FreeRasterRecord(GFLIMG*& raster) {
    try {
        DeleteRasterRecord(raster);
        raster = nullptr;
    } catch (const std::exception& e) {
        ErrorBox(std::string("Nie można skasować danych rastrowych rekordu kartoteki, ERROR: ") + e.what(),
                 "VADuravo", BoxScope::Plain);
    }
}
