// The transformation window's model and calibration methods: thin wrappers over the GUI-free
// units that take the window's current fit, its settings and the host.
#include "transf_vqrast.h"

#include <QComboBox>

#include "host_services.h"
#include "imgf_vqrast.h"

// Hands the window's own Fit to the free function, so a new call replaces what the last one left
// there. sbComputeClick counts on this: when the result is not 0 it treats the old coefficients as
// lost.
int T_transfVQrast::FitTransformation(int type, const PointXY* primary, MessageList* messages, Residual* residuals,
                                      int n, const PointXY* secondary) {
    return ::FitTransformation(type, primary, messages, residuals, n, secondary, Fit);
}

// Fit goes in between the two point arrays here and in the two wrappers below, while
// FitTransformation passes it last.
int T_transfVQrast::FitHelmert(int type, const PointXY* primary, const PointXY* secondary, int n,
                               MessageList* messages, Residual* residuals, double* coefX, double* coefY) {
    return ::FitHelmert(type, primary, Fit, secondary, n, messages, residuals, coefX, coefY);
}

int T_transfVQrast::FitProjective(int type, const PointXY* primary, const PointXY* secondary, int n,
                                  MessageList* messages, Residual* residuals, double* coefX, double* coefY) {
    return ::FitProjective(type, primary, Fit, secondary, n, messages, residuals, coefX, coefY);
}

int T_transfVQrast::FitPolynomial(int type, const PointXY* primary, const PointXY* secondary, int n,
                                  MessageList* messages, Residual* residuals, double* coefX, double* coefY) {
    return ::FitPolynomial(type, primary, Fit, secondary, n, messages, residuals, coefX, coefY);
}

// The leading :: matters in these four wrappers: a plain UnknownCount(type) inside the class would
// name this member and call itself without end.
int T_transfVQrast::UnknownCount(int type) { return ::UnknownCount(type); }
int T_transfVQrast::MinPointCount(int type) { return ::MinPointCount(type); }
std::string T_transfVQrast::TransformationShortName(int type) { return ::TransformationShortName(type); }
ApplyFunction T_transfVQrast::SelectApplyFunction(const TRF_& trf) { return ::SelectApplyFunction(trf); }

// Builds the options afresh for each call, so changed settings apply from the next calibration on.
// Settings, host and image window may each be absent; the matching options then keep their
// defaults.
CalibrationOptions T_transfVQrast::CalibrationSettings() const {
    CalibrationOptions opt;
    if (settings) {
        opt.Smoothing = settings->CalibSmoothing;
        opt.Placement = settings->CalibPlacement;
    }
    if (Host()) {
        // Asks for the host again at each report of progress, since the one tested above may be
        // gone by the time the lambda runs.
        opt.Progress = [](int percent) {
            if (HostServices* host = Host()) host->SetProgress(percent);
        };
    }
    // Both lambdas keep this raw pointer, so the options must not outlive the image window. The
    // callers below pass them as temporaries that end with the call.
    if (T_imgfVQrast* imgf = imgfVQrast) {
        // A tiled colour raster is calibrated on its whole image in level 0 ...
        opt.AssembleLevel0 = [imgf](GFLIMG& raster, MessageList* messages) {
            if (raster.TextureTiles.empty()) return 0;  // not tiled: level 0 is the image
            // Slot 0 must exist before Bitmaps[0] is handed over on the next line.
            if (raster.Bitmaps.empty()) raster.Bitmaps.emplace_back();
            // The tiles are the source of the whole image, so they are released only once it has
            // been assembled; on an error the tile table is not touched and the code goes back to
            // the caller.
            int result = imgf->AssembleRasterBitmap(raster, raster.Bitmaps[0], messages);
            if (result == 0) result = imgf->FreeMainTextureTable(raster, messages);
            return result;
        };
        // ... which, restored after a failed fill, is tiled again.
        opt.RebuildTextures = [imgf](GFLIMG& raster, MessageList* messages) {
            // Without a level 0 image there is nothing to cut into tiles, and 0 reports that as
            // success.
            if (raster.Bitmaps.empty() || !raster.Bitmaps[0]) return 0;
            return imgf->CreateTextureMatrix(raster, raster.Bitmaps[0], messages);
        };
    }
    return opt;
}

int T_transfVQrast::CalibrateRaster(GFLIMG* raster, MessageList* messages, const TRF_* trf, int runCount,
                                    int runIndex) {
    return ::CalibrateRaster(raster, messages, trf, runCount, runIndex, CalibrationSettings());
}

FillFunction T_transfVQrast::SelectFillFunction(int smoothing, int placement) {
    return ::SelectFillFunction(smoothing, placement);
}

// Reads the settings anew, as CalibrateRaster does, so a range and a calibration agree only if the
// settings stay the same between the two calls.
int T_transfVQrast::RangeFromCorners(const gfl::GflBitmap* copy, const GFLIMG& raster, const TRF_& trf,
                                     MessageList* messages, const Point2 corners[4], GEOREF_& range) {
    return ::RangeFromCorners(copy, raster, trf, messages, corners, range, CalibrationSettings());
}

int T_transfVQrast::RangeFromPerimeter(const gfl::GflBitmap* copy, const GFLIMG& raster, int runCount, int runIndex,
                                       const TRF_& trf, MessageList* messages, const Point2 corners[4],
                                       GEOREF_& range) {
    return ::RangeFromPerimeter(copy, raster, runCount, runIndex, trf, messages, corners, range,
                                CalibrationSettings());
}

int T_transfVQrast::PrepareCalibrationCanvas(gfl::BitmapPtr& copy, gfl::GflBitmap* bitmap,
                                             MessageList* messages, const GFLIMG& raster) {
    return ::PrepareCalibrationCanvas(copy, bitmap, messages, raster);
}
