/*
 * Writes the selected catalogue rasters to files, pairing them with settings records held by the
 * export dialog. The menu command fills the dialog with one record per raster, shows it, and on OK
 * hands the same raster list to the run, which relies on both being in the same order. While the
 * dialog is open, its callback can bring up the format window and copy the chosen settings into
 * the selected records. Messages from the run gather in one list that goes to the report at the
 * end.
 */
#include "export_manager.h"

#include <memory>
#include <string>
#include <utility>

#include "catalogue_context.h"
#include "command_support.h"
#include "raster/core/deferred_pixels.h"
#include "raster/forms/eksport_vqrast.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/export/georef_writers.h"
#include "raster/core/gflimg.h"
#include "raster/forms/host_services.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/core/pixel_world.h"
#include "raster/export/point_writers.h"
#include "raster/export/raster_part.h"
#include "raster/export/raster_writers.h"
#include "save_commands.h"

namespace {

// Georeference and point files beside a written raster.
void WriteCompanions(const EKSP_& record, T_geoVQrast* geo, GFLIMG& raster, const std::string& path,
                     MessageList& list) {
    // Kind 0 gives a .GEO file and kind 1 a .TFW file; with another kind no georeference file is
    // written.
    if (record.Georef) {
        // The rotation is set first, since the .GEO options below are made with this same window.
        if (geo) geo->SetRotation(raster.Georef.AngleW);
        if (record.GeorefKind == 0)
            WriteGeoFile(raster, ChangeFileExtension(path, ".GEO"), 0, record.WriteMode, &list,
                         GeoOptionsForRaster(geo, raster));
        else if (record.GeorefKind == 1)
            WriteTfwFile(raster, ChangeFileExtension(path, ".TFW"), record.WriteMode, &list);
    }
    // The raster's own points; a raster without points gets no point file.
    if (record.Points && raster.AdjustPoints && !raster.AdjustPoints->empty())
        WriteRasterPoints(raster, ChangeFileExtension(path, ".TXT"), record.WriteMode, &list);
}

}  // namespace

void ChooseExportFormat(CatalogueContext& context) {
    T_eksportVQrast* dialog = context.Export();
    T_imgfVQrast* imgf = context.Imgf();
    if (!dialog || !imgf) return;
    if (imgf->exec() != QDialog::Accepted) return;
    const int format = GetChosenExportFormat(*imgf);
    // A negative format copies nothing, yet the dialog is still stored and refreshed.
    if (format >= 0)
        for (EKSP_* record : dialog->SelectedRecords()) CopyFormatSettings(*imgf, format, *record);
    dialog->StoreAndRefresh();
}

void RunRasterExport(T_eksportVQrast& dialog, T_geoVQrast* geo, const std::vector<GFLIMG*>& rasters,
                     MessageList& list) {
    HostProgressStart();
    const int n = static_cast<int>(rasters.size());
    for (int k = 1; k <= n; ++k) {
        EKSP_* record = dialog.RecordAt(k - 1);
        if (!record) break;
        // Integer division gives whole percents: three rasters show 33, 66 and 100, set before the
        // raster in question is written. A true result is the user's cancel.
        if (HostServices* host = Host(); host && host->SetProgress(k * 100 / n)) {
            ReportMessages({"W Eksport rastrów przerwany przez użytkownika przed plikiem: " + RecordTargetPath(*record)},
                           &list);
            break;
        }
        GFLIMG& raster = *rasters[static_cast<size_t>(k - 1)];
        const std::string path = RecordTargetPath(*record);
        HostProgressText("Eksport do pliku: " + path);
        bool written = false;
        // A raster still being read is waited for; one whose read failed is not written.
        if (CompleteRasterPixels(raster, &list) != 0) continue;
        // A failure is a line of the list; companions go only beside a file written.
        if (WriteRasterFile(*record, record->SaveOptions.get(), path, &list, raster, &written) == 0 && written)
            WriteCompanions(*record, geo, raster, path, list);
    }
    // A cancel only leaves the loop, so the progress bar and its text are reset on that path too.
    if (HostServices* host = Host()) {
        host->SetProgress(0);
        host->SetProgressText("");
    }
}

void pmiManagerZapisuClick(CatalogueContext& context) {
    if (context.RowCount() < 1) return WarningBox(kNoRastersInCatalogue, kCatalogueCaption, BoxScope::Plain);
    const std::vector<GFLIMG*> selected = context.SelectedRasters();
    if (selected.empty()) return WarningBox(kNoRastersSelected, kCatalogueCaption, BoxScope::Plain);
    T_eksportVQrast* dialog = context.Export();
    if (!dialog) return;
    MessageList list;
    // Records left from an earlier run would shift the positions, and a raster would be written
    // with another one's settings.
    dialog->ClearExportLists();
    CatalogueContext* c = &context;
    // The dialog keeps this callback and the callback holds a plain pointer, so the context must
    // still exist whenever it is called.
    dialog->FormatChooser = [c] { ChooseExportFormat(*c); };
    for (GFLIMG* raster : selected) {
        auto record = std::make_unique<EKSP_>(*raster);
        dialog->AddExportEntry(std::move(record), FileNameOf(raster->Path));
    }
    dialog->RefreshExportView();
    if (dialog->exec() == QDialog::Accepted) RunRasterExport(*dialog, context.GeoWindow(), selected, list);
    // This has to follow the run, which reads its records from the dialog by position.
    dialog->ClearExportLists();
    ShowCatalogueReport(
        context,
        "Wystąpiły błędy lub ostrzeżenia w czasie eksportu rastrów i plików stowarzyszonych, czy chcesz je zobaczyć?",
        list);
}
