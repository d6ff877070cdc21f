/*
 * Moves the selected rasters between two coordinate systems chosen once for the whole run. For
 * each raster the four corners are computed in the old system, transformed to the new one, and an
 * affine is fitted to the two sets. That affine then drives either a recalculation of the pixels
 * or a change of the georeference alone. Problems are collected in one message list shared by the
 * run, so a raster that fails does not stop the ones after it.
 */
#include "coordinate_system_command.h"

#include <QComboBox>
#include <exception>
#include <string>

#include "catalogue_context.h"
#include "command_support.h"
#include "raster/converter/corner_affine.h"
#include "raster/core/gflimg.h"
#include "raster/core/raster_settings.h"
#include "mrdn/mrdn_binding.h"
#include "raster/core/pixel_world.h"
#include "raster/core/raster_levels.h"
#include "raster/forms/transf_vqrast.h"

namespace {

// The texture matrix comes first, and its failure ends the rebuild before the ranges are filled. A
// raster without a level 0 bitmap skips the matrix and only gets its ranges.
void RebuildColourTables(GFLIMG& raster, MessageList& list) {
    if (!raster.Bitmaps.empty() && raster.Bitmaps[0] && CreateTextureMatrix(raster, raster.Bitmaps[0], &list) != 0) {
        ReportMessages({"E Nie udało się utworzyć macierzy tekstur rastra: " + raster.Path, kLowMemoryShort}, &list);
        return;
    }
    if (FillTextureRanges(raster, &list) != 0)
        ReportMessages({"E Nie udało się przypisać zakresów tekstur rastra: " + raster.Path, kLowMemoryShort}, &list);
}

// The code a moved raster's copies carry: the chosen target system, -1 when not known.
int MovedSystemCode(const AbstractMRDNS& mrdns) {
    const int code = mrdns.ChosenSystem(true);
    return code > 0 ? code : -1;
}

}  // namespace

void TransformRasterToSystem(T_transfVQrast& transf, AbstractMRDNS& mrdns, GFLIMG& raster, MessageList& list,
                             int runCount, int runIndex, int colourMode) {
    double X[4], Y[4], nX[4], nY[4];
    try {
        // The raster's own fields are not assigned until a later step has succeeded, so the early
        // returns below leave its georeference and flags as they were.
        GeorefToCornersXY(raster.Georef, X, Y, &list);
        TransformCornersToSystem(mrdns, X, Y, nX, nY);
    } catch (const std::exception&) {
        ReportMessages({"E Nie udało się przetransformować rastra: " + raster.Path,
                        "I Przypuszczalnie raster ma niewłaściwe współrzędne w stosunku do układu pierwotnego"},
                       &list);
        return;
    }
    TRF_ trf;
    // Four corners give eight target values for the six coefficients of an affine, so in general
    // this is a fit and not an exact mapping of each corner.
    if (FitCornerAffine(X, Y, nX, nY, list, trf) != 0) {
        ReportMessages({"E Nie udało się przetransformować rastra: " + raster.Path}, &list);
        return;
    }
    // A monochrome raster takes the pixel path whatever colourMode says; the setting matters only
    // for colour.
    const bool mono = raster.IsMonochrome();
    if (mono || colourMode == kColourPixelsAndGeoref) {
        // The pixels differ from the file now (a failed calibration puts them back).
        if (transf.CalibrateRaster(&raster, &list, &trf, runCount, runIndex) == 0) {
            raster.Modified = 1;
            raster.MovedToSystem = MovedSystemCode(mrdns);
        }
        // The tables follow level 0 whatever the calibration answered (it restores a failure).
        if (mono) {
            if (SetBitmapMatrixLevels(raster, raster.LevelCount, &list) != 0)
                ReportMessages({"E Nie udało się utworzyć tablicy bitmap rastra: " + raster.Path, kLowMemoryShort},
                               &list);
        } else {
            RebuildColourTables(raster, list);
        }
        return;
    }
    // A colour raster keeps its pixels: only its georeference moves.
    Point2 corners[4];
    // These are the corners in the old system; the move itself is carried by trf.
    for (int i = 0; i < 4; ++i) corners[i] = Point2(X[i], Y[i]);
    GEOREF_ range;
    // The new range goes into a local first, so a failure returns with the old georeference still
    // in place and the raster not marked as modified.
    if (transf.RangeFromPerimeter(nullptr, raster, runCount, runIndex, trf, &list, corners, range) != 0) return;
    raster.Georef = range;
    raster.Modified = 1;
    raster.MovedToSystem = MovedSystemCode(mrdns);
    // This has to follow the assignment of Georef, because the texture ranges are filled from the
    // raster as it stands now.
    if (FillTextureRanges(raster, &list) != 0)
        ReportMessages({"E Nie udało się przypisać zakresów tekstur rastra: " + raster.Path, kLowMemoryShort}, &list);
}

void pmi_TransfRastUkladClick(CatalogueContext& context) {
    if (context.RowCount() < 1) return WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
    const std::vector<GFLIMG*> selected = context.SelectedRasters();
    if (selected.empty())
        return WarningBox("Zaznacz rastry do transformacji pomiędzy układami współrzędnych!", kCatalogueCaption,
                          BoxScope::Plain);
    T_transfVQrast* transf = context.Transf();
    // The systems are chosen before the hourglass appears and before any raster is touched, so a
    // nonzero answer ends the command with nothing to undo.
    if (!transf || transf->Mrdns.ChooseSystems(-1, "VQrast.dll") != 0) return;

    const RasterSettings* settings = context.SettingValues();
    // Without settings, colour rasters keep their pixels and only the georeference moves.
    const int colourMode = settings ? settings->ColourTransformation : kColourGeorefOnly;
    MessageList list;
    {
        HourglassCursor hourglass;
        const int n = static_cast<int>(selected.size());
        int k = 0;
        // k is raised before it is passed, so three selected rasters are numbered 1, 2, 3 of n =
        // 3.
        for (GFLIMG* raster : selected) TransformRasterToSystem(*transf, transf->Mrdns, *raster, list, n, ++k, colourMode);
        ShowCatalogueReport(
            context, "Wystąpiły błędy lub ostrzeżenia w czasie transformacji rastrów do innych układów, czy chcesz je zobaczyć?",
            list);
        context.RefreshHostView(0, 0);
    }
}
