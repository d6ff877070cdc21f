// The converter's monochrome affine transformation, one raster at a time.
#include "converter_mono.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "mrdn_binding.h"
#include "msgbox.h"
#include "pixel_world.h"
#include "raster_part.h"
#include "raster_writers.h"

namespace {

const char* const kNotTransformed = "E Nie udało się przetransformować rastra: ";

// Frees the record when the row ends, however it ends.
struct RecordGuard {
    GFLIMG* raster = new GFLIMG();
    ~RecordGuard() { FreeRasterRecord(raster); }
};

// The corners through the library, northing first; false when a corner cannot be transformed
// (the library throws or answers non-zero).
bool TransformCorners(AbstractMRDNS& mrdns, const double X[4], const double Y[4], double nX[4], double nY[4]) {
    for (int i = 0; i < 4; ++i) {
        double first = Y[i], second = X[i];
        if (mrdns.TransformPoint(Y[i], X[i], &first, &second) != 0) return false;
        nY[i] = first;
        nX[i] = second;
    }
    return true;
}

// First-degree fit from the old corners to the new, about their centres; 0 or the fit's code.
int FitCorners(const double X[4], const double Y[4], const double nX[4], const double nY[4], MessageList& messages,
               TRF_& trf) {
    PointXY source[4], target[4];
    TransformationFit centres;
    centres.Type = kTrfAffine1;
    for (int i = 0; i < 4; ++i) {
        source[i] = {X[i], Y[i]};
        target[i] = {nX[i], nY[i]};
        centres.SrcCentreX += X[i] * 0.25;
        centres.SrcCentreY += Y[i] * 0.25;
        centres.DstCentreX += nX[i] * 0.25;
        centres.DstCentreY += nY[i] * 0.25;
    }
    const int count = UnknownCount(kTrfAffine1);
    std::vector<double> coefX(static_cast<size_t>(count), 0.0), coefY(static_cast<size_t>(count), 0.0);
    const int code =
        FitPolynomial(kTrfAffine1, source, centres, target, 4, &messages, nullptr, coefX.data(), coefY.data());
    if (code != 0) return code;
    trf = TRF_(kTrfAffine1, centres.SrcCentreX, centres.SrcCentreY, centres.DstCentreX, centres.DstCentreY,
               coefX.data(), coefY.data(), count);
    return 0;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

RowImage Save(GFLIMG& raster, const std::string& path, const std::string& targetFolder, const MonoAffineSteps& steps,
              MessageList& messages) {
    EKSP_ record(path, raster.FileInfo.FormatIndex);
    const int format = steps.ChosenFormat ? steps.ChosenFormat() : -1;
    if (format < 0) {
        ReportMessages({"E Nie wybrano formatu zapisu dla rastra: " + path}, &messages);
        return RowImage::Failed;
    }
    if (steps.CopyFormat) steps.CopyFormat(format, record);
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
        if (!TransformCorners(mrdns, X, Y, nX, nY)) throw EMrdnTransform("corner not transformed");
    } catch (const std::exception&) {
        ReportMessages({kNotTransformed + path,
                        "I Przypuszczalnie raster ma niewłaściwe współrzędne w stosunku do układu pierwotnego"},
                       &messages);
        return RowImage::Failed;
    }

    TRF_ trf;
    if (FitCorners(X, Y, nX, nY, messages, trf) != 0) {
        ReportMessages({kNotTransformed + path}, &messages);
        return RowImage::Failed;
    }
    // Only 1-bit rasters are resampled; the others are saved as loaded.
    if (raster.FileInfo.BitsPerComponent == 1) {
        if (!steps.Calibrate || steps.Calibrate(&raster, &messages, &trf, runCount, runIndex) != 0) {
            ReportMessages({kNotTransformed + path}, &messages);
            return RowImage::Failed;
        }
    }
    return Save(raster, path, targetFolder, steps, messages);
}

void FreeRasterRecord(GFLIMG*& raster) {
    try {
        DeleteRasterRecord(raster);
        raster = nullptr;
    } catch (const std::exception& e) {
        win::MessageBox(std::string("Nie można skasować danych rastrowych rekordu kartoteki, ERROR: ") + e.what(),
                        "VADuravo", win::MB_OK | win::MB_ICONERROR);
    }
}
