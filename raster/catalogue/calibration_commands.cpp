/*
 * Moves control points and fitted transformations between raster records and the transformation
 * window, then calibrates rasters from what their records hold. The window is filled from a
 * record's AdjustPoints, and AssignCalibPoints writes its points and fit back, so a raster joins
 * the calibration run only once its Calibration is set. The other two commands change the
 * georeference from the host's extents, which they read afresh first. The menu commands check the
 * rows and the selection before they touch a raster, and trouble with single rasters is collected
 * in a MessageList and offered afterwards in the report window.
 */
#include "calibration_commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <exception>
#include <memory>
#include <string>

#include "catalogue_context.h"
#include "raster/forms/chgeoref_vqrast.h"
#include "command_support.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/core/pixel_world.h"
#include "raster/export/point_writers.h"
#include "raster/core/raster_levels.h"
#include "raster/forms/transf_vqrast.h"

namespace {

// A null raster or one without a calibration gives false, so after a true answer Calibration may
// be dereferenced. The upper bound is exclusive: kTrfTypeCount itself is not a kind.
bool HasCalibKind(const GFLIMG* raster) {
    return raster && raster->Calibration && raster->Calibration->Type >= kTrfHelmert &&
           raster->Calibration->Type < kTrfTypeCount;
}

// The one selected raster, or null (more or fewer than one selected).
GFLIMG* OneSelected(CatalogueContext& context) {
    // The address is that of the catalogue's own record, so what the commands write through it
    // changes the row's raster directly.
    const std::vector<GFLIMG*> selected = context.SelectedRasters();
    return selected.size() == 1 ? selected.front() : nullptr;
}

// Calibrates through the transformation window when the context has one, otherwise through the
// free function with default options. The caller must have tested HasCalibKind. A result other
// than 0 means failure; k is the raster's number, counted from 1, among the n to be calibrated.
int Calibrate(CatalogueContext& context, GFLIMG* raster, MessageList* list, int n, int k) {
    if (T_transfVQrast* transf = context.Transf())
        return transf->CalibrateRaster(raster, list, raster->Calibration.get(), n, k);
    return CalibrateRaster(raster, list, raster->Calibration.get(), n, k, CalibrationOptions{});
}

// Levels or texture tiles of a calibrated raster rebuilt from its level 0.
void RebuildTables(GFLIMG& raster, MessageList& list, int k, int n) {
    // For the second of five rasters this gives ", 2 z 5".
    const std::string place = ", " + std::to_string(k) + " z " + std::to_string(n);
    if (raster.IsMonochrome()) {
        HostProgressText("Tworzenie tablicy bitmap dla rastra: " + raster.Name + place);
        // Monochrome rasters get bitmap levels and leave here; the texture matrix below is for the
        // others. A failure is only reported, and the raster keeps its new calibration.
        if (SetBitmapMatrixLevels(raster, raster.LevelCount, &list) != 0)
            ReportMessages({"E Nie udało się utworzyć tablicy bitmap rastra: " + raster.Path, kLowMemoryShort}, &list);
        return;
    }
    HostProgressText("Tworzenie tablicy tekstur dla rastra: " + raster.Name + place);
    // The order of the tests matters: an empty Bitmaps stops before Bitmaps[0] is read, and ranges
    // are assigned only when the texture matrix was created.
    if (raster.Bitmaps.empty() || CreateTextureMatrix(raster, raster.Bitmaps[0], &list) != 0)
        ReportMessages({"E Nie udało się utworzyć macierzy tekstur rastra: " + raster.Path, kLowMemoryShort}, &list);
    else if (FillTextureRanges(raster, &list) != 0)
        ReportMessages({"E Nie udało się przypisać zakresów tekstur rastra: " + raster.Path, kLowMemoryShort}, &list);
}

}  // namespace

int CountByCalibKind(CatalogueContext& context) {
    int n = 0;
    // Uses the same test as the calibration loop, so the total agrees with its counter: with four
    // rows selected and three of them calibratable, the progress runs from 1 z 3 to 3 z 3.
    for (const GFLIMG* raster : context.SelectedRasters()) n += HasCalibKind(raster) ? 1 : 0;
    return n;
}

void pmi_PunktyDostosowaniaDoKalibracjiClick(CatalogueContext& context) {
    if (context.RowCount() < 1) return WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
    const std::vector<GFLIMG*> selected = context.SelectedRasters();
    if (selected.empty())
        return InfoBox("Zaznacz jeden raster do kalibracji w kartotece!", kCatalogueCaption, BoxScope::Plain);
    if (selected.size() > 1)
        return WarningBox("Zaznaczono więcej niż jeden raster do kalibracji w kartotece!", kCatalogueCaption,
                          BoxScope::Plain);
    T_transfVQrast* transf = context.Transf();
    if (!transf) return;
    const GFLIMG& raster = *selected.front();
    // A raster without points starts from an empty list, so confirming cannot give it the rows
    // of the raster opened before.
    FreeCalibPointBox(&transf->Points);
    // Both tests are needed: a record may have no list at all, or keep an empty one after
    // AssignCalibPoints has cleared it.
    if (raster.AdjustPoints && !raster.AdjustPoints->empty()) FillCalibPointBox(raster.AdjustPoints.get(), &transf->Points);
    transf->ReloadPointRows();
    // Computed only after the rows are reloaded, so that the fit sbOk may later assign belongs to
    // this raster's points and not to those shown before.
    transf->sbComputeClick(nullptr);
    transf->ShowTransformationName();
    transf->show();
}

void AssignCalibPoints(CatalogueContext& context) {
    GFLIMG* raster = OneSelected(context);
    if (!raster) {
        WarningBox("Zaznacz jeden raster w kartotece któremu przypisze się punkty i parametry transformacji!",
                   kCatalogueCaption, BoxScope::Plain);
        return;
    }
    T_transfVQrast* transf = context.Transf();
    if (!transf) return;
    const int type = transf->Type;
    const int count = T_transfVQrast::UnknownCount(type);
    const TransformationFit& fit = transf->Fit;
    // The fit counts only when it is computed and both coefficient vectors hold at least count
    // values, because TRF_ receives bare pointers and would otherwise be told of more values than
    // there are. With a count of 4 and three values in CoefY, no calibration is assigned.
    const bool current = transf->Computed == 1 && count > 0 && fit.CoefX.size() >= static_cast<size_t>(count) &&
                         fit.CoefY.size() >= static_cast<size_t>(count);
    // Dropped before the test, so assigning without a usable fit removes the raster's earlier
    // calibration and empties its column.
    raster->Calibration.reset();
    if (current) {
        raster->Calibration = std::make_shared<TRF_>(type, fit.SrcCentreX, fit.SrcCentreY, fit.DstCentreX,
                                                     fit.DstCentreY, fit.CoefX.data(), fit.CoefY.data(), count);
        context.SetColumnText(*raster, kColumnCalibration, T_transfVQrast::TransformationShortName(type));
    } else {
        context.SetColumnText(*raster, kColumnCalibration, "");
    }
    // The points are handled apart from the fit: they are copied even when no calibration could be
    // assigned. An empty window clears the raster's points too, while AdjustPoints itself stays
    // allocated.
    if (transf->Points.empty()) {
        if (raster->AdjustPoints) FreeCalibPointList(raster->AdjustPoints.get());
        context.SetColumnText(*raster, kColumnPoints, "");
    } else {
        if (!raster->AdjustPoints) raster->AdjustPoints = std::make_unique<CalibPointList>();
        CopyCalibPointBox(&transf->Points, raster->AdjustPoints.get());
        context.SetColumnText(*raster, kColumnPoints, std::to_string(raster->AdjustPoints->size()));
    }
    // Reached only after an assignment; without a single selected raster the window stays open, so
    // the user can correct the selection and press sbOk again.
    transf->close();
}

void SaveCalibPoints(CatalogueContext& context) {
    T_transfVQrast* transf = context.Transf();
    // With no points to write the command ends silently, before it asks about the selection.
    if (!transf || transf->Points.empty()) return;
    GFLIMG* raster = OneSelected(context);
    if (!raster) {
        InfoBox(
            "Zaznacz jeden raster w kartotece aby na podstawie jego lokalizacji na dysku zapisać punkty dostosowania!",
            kCatalogueCaption, BoxScope::Plain);
        return;
    }
    // A raster "mapa.tif" gets its points in "mapa.TXT" in the same folder.
    const std::string file = ChangeFileExtension(raster->Path, ".TXT");
    MessageList list;
    WriteTransformPoints(&transf->Points, file, 0, &list);
    // Any line in the list, a warning included, leads to the report; the confirmation appears only
    // when the list stayed empty.
    if (!list.empty()) {
        ShowCatalogueReport(context,
                            "Wystąpiły błędy lub ostrzeżenia w czasie zapisu punktów dostosowania, czy chcesz je zobaczyć?",
                            list);
    } else {
        InfoBox("Współrzędne punktów dostosowania zapisano do pliku: " + file, "VQrast", BoxScope::Plain);
    }
}

void BindCalibPointButtons(CatalogueContext& context) {
    T_transfVQrast* transf = context.Transf();
    if (!transf) return;
    // The slots keep this bare pointer, so the context must live as long as the window's
    // connections. Bind a window once: a second call would connect the buttons again and run each
    // command twice a click.
    CatalogueContext* c = &context;
    QObject::connect(transf->sbOk, &QToolButton::clicked, transf, [c] { AssignCalibPoints(*c); });
    QObject::connect(transf->sbSavePoints, &QToolButton::clicked, transf, [c] { SaveCalibPoints(*c); });
}

void pmi_KalibrujRastryClick(CatalogueContext& context) {
    if (const RasterSettings* settings = context.SettingValues();
        settings && settings->CalibPlacement == kCalibZeroRotation) {
        const int answer = YesNoBox(
            "W ustawieniach ogólnych rastra określono zerowy obrót dla rastrów kolorowych po kalibracji. Powoduje "
            "to znaczne pogarszanie jakości rastra po kalibracji. Czy chcesz kalibrować rastry z tym ustawieniem?",
            "VADuravo", win::MB_ICONWARNING | win::MB_DEFBUTTON2, BoxScope::Plain);
        // An answer other than yes does not cancel the command: it switches the settings window to
        // any rotation and the calibration goes on. The second button is the default, so pressing
        // Enter at once takes this path.
        if (answer != win::IDYES)
            if (T_msettingVQrast* window = context.Settings()) window->ChooseCalibPlacement(kCalibAnyRotation);
    }
    if (context.RowCount() < 1) return WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
    const int n = CountByCalibKind(context);
    if (n == 0)
        return WarningBox("Brak zaznaczonych rastrów z określonymi parametrami do kalibracji!", kCatalogueCaption,
                          BoxScope::Plain);

    MessageList list;
    {
        // Lives in its own block so that the cursor is restored before the report window asks its
        // question.
        HourglassCursor hourglass;
        // One try surrounds the whole loop: an exception ends the run, and the rasters after it
        // are not calibrated, while those finished before it keep their result. Both ways out call
        // HostProgressEnd.
        try {
            HostProgressStart();
            int k = 0;
            for (GFLIMG* raster : context.SelectedRasters()) {
                if (!HasCalibKind(raster)) continue;
                ++k;
                // A failed raster is reported and skipped without being marked as modified. Its
                // number k is already used, so the next one still shows its right place.
                if (Calibrate(context, raster, &list, n, k) != 0) {
                    ReportMessages({"E Nie udało się skalibrować rastra: " + raster->Path, kLowMemoryShort}, &list);
                    continue;
                }
                raster->GeorefKindChosen = 2;
                raster->Modified = 1;
                context.SetColumnText(*raster, kColumnGeoref, "MODYF.");
                RebuildTables(*raster, list, k, n);
            }
            HostProgressEnd("Kalibrację zakończono pomyślnie");
        } catch (const std::exception& e) {
            HostProgressEnd("Kalibrację przerwał wyjątek!");
            ReportMessages({std::string("E Nastąpił wyjątek przy kalibracji rastrów, ERROR: ") + e.what()}, &list);
        }
    }
    ShowCatalogueReport(context, "Wystąpiły błędy lub ostrzeżenia w czasie kalibracji rastrów, czy chcesz je zobaczyć?",
                        list);
    context.RefreshHostView(0, 0);
}

void pmi_KalibrujWstepnieRastryClick(CatalogueContext& context) {
    if (context.RowCount() < 1) return WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
    GFLIMG* raster = OneSelected(context);
    if (!raster)
        return WarningBox("Zaznacz jeden raster do kalibracji przybliżonej!", kCatalogueCaption, BoxScope::Plain);
    T_imgfVQrast* imgf = context.Imgf();
    if (!imgf) return;
    // Must come before the two tests below: it copies the fence and section frame from the host
    // into imgf, and without it the flags would describe an earlier reading.
    context.ReadHostExtents();
    if (!imgf->FencePresent) return WarningBox("Brak ogrodzenia w rysunku!", kCatalogueCaption, BoxScope::Plain);
    if (!imgf->SectionFramePresent)
        return WarningBox("Brak ramki sekcyjnej w rysunku!", kCatalogueCaption, BoxScope::Plain);
    MessageList list;
    imgf->GeorefFromFenceAndFrame(*raster, &list);
    ShowCatalogueReport(
        context, "Wystąpiły błędy lub ostrzeżenia w czasie przybliżonej kalibracji rastrów, czy chcesz je zobaczyć?",
        list);
    context.SetColumnText(*raster, kColumnGeoref, "MODYF.");
    context.RefreshHostView(0, 0);
}

void pmi_ModyfGeoRefRastClick(CatalogueContext& context) {
    if (context.RowCount() < 1) return WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
    GFLIMG* raster = OneSelected(context);
    if (!raster)
        return WarningBox(
            "Brak zaznaczonych rastrów lub zaznaczono więcej niż jeden raster do modyfikacji georeferencji rastra",
            kCatalogueCaption, BoxScope::Plain);
    T_imgfVQrast* imgf = context.Imgf();
    T_chGeoRefVQrast* dialog = context.GeorefSourceDialog();
    if (!imgf || !dialog) return;
    context.ReadHostExtents();
    // Variant 2 is the interactive one, which needs neither fence nor window, so it is marked
    // present before EnableGeorefButtons reads the flags.
    raster->VariantPresent[2] = 1;
    const bool proportional = dialog->Proportional;
    // Variants the host cannot give now are simply not offered: their lines are not reported.
    MessageList scratch;
    imgf->SetFenceGeorefVariant(*raster, &scratch, proportional, false, false);
    imgf->SetWindowGeorefVariant(*raster, &scratch, proportional, false, false);
    imgf->EnableGeorefButtons(raster->VariantPresent);
    // A cancelled dialog, or a Choice of -1, applies no variant; the host view is refreshed either
    // way.
    if (dialog->exec() == QDialog::Accepted) {
        const int kind = dialog->Choice;
        if (kind == 2) {
            // A file 4000 pixels wide and 3000 high gives 0.75. The double keeps the division
            // fractional, and a width of zero gives 1.0 instead of dividing by it.
            const double width = raster->FileInfo.Width;
            context.StartInteractiveGeoref(*raster, width > 0 ? raster->FileInfo.Height / width : 1.0);
        } else if (kind != -1) {
            imgf->ApplyGeorefVariant(*raster, kind);
            context.ShowGeorefSourceColumn(*raster);
            // Runs after the variant is applied, since the texture ranges of a colour raster
            // depend on its georeference.
            if (!raster->IsMonochrome()) FillTextureRanges(*raster, nullptr);
        }
    }
    context.RefreshHostView(1, 0);
}
