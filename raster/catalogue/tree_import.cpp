// Import of rasters into the catalogue: from disk, dropped files, and the working directory at a
// point picked in the host view.
#include "tree_import.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "raster/forms/chfiletype_vqrast.h"
#include "command_support.h"
#include "import_systems.h"
#include "raster/forms/chgeoref_vqrast.h"
#include "raster/core/folder_listing.h"
#include "raster/core/georef_readers.h"
#include "raster/core/georef_readers_util.h"
#include "raster/core/host_progress.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "win/msgbox.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "raster/forms/transf_vqrast.h"
#include "tree_vqrast.h"
#include "workdir_search.h"

namespace {

// Brings raster files into the catalogue from the open dialog or from the working directory at a
// point picked in the host. Both ways end in ImportRasterFiles, which loads the files one by one,
// lets the user choose the georeference when there is a single file, and then runs the checks that
// concern the new rows together. The pick is split in two: pClick checks the directory and starts
// it, and the host's callback WorkDirPointPicked does the search. One MessageList travels from the
// search through the loading to the final report.
const char kCaption[] = "VADuravo";

WorkDirFilter ChosenFileTypes(const RasterSettings& settings) {
    WorkDirFilter filter;
    filter.on = settings.FileTypeFilter;
    filter.types = settings.FileTypes;
    return filter;
}

// The national grid of the drawing, by the middle of the host's view; 0 when not known.
int DrawingGrid(const T_imgfVQrast& imgf) {
    if (!imgf.ViewWindowPresent) return 0;
    // Only the middle point counts: a view from X1 = 100 to X2 = 300 is judged at 200, even if it
    // reaches into another grid.
    return georef_io::PolishGridOfPoint(0.5 * (imgf.ViewWindow.X1 + imgf.ViewWindow.X2),
                                        0.5 * (imgf.ViewWindow.Y1 + imgf.ViewWindow.Y2));
}

std::vector<GFLIMG*> RastersOfRows(QTreeWidget& list, int from) {
    std::vector<GFLIMG*> rasters;
    // New rows are appended, so the count from before an import is the first new index: with 5
    // rows before and 7 after, rows 5 and 6 are taken. An entry can be null when a row has no
    // raster.
    for (int i = from; i < list.topLevelItemCount(); ++i) rasters.push_back(RasterOfRow(list.topLevelItem(i)));
    return rasters;
}

// 1-bit rasters lie upright only: a GEO or world file that turns one was not used, said in one
// box for the import, not only in its report.
void TellTurnedMonoCompanions(const std::vector<GFLIMG*>& rasters) {
    std::string causes;
    for (const GFLIMG* raster : rasters) {
        if (!raster || !raster->IsMonochrome()) continue;
        const std::string turning = CompanionTurningMonoRaster(raster->Path, raster->FileInfo);
        // The causes of all the rasters are joined, one per line; if none was found no box
        // appears.
        if (!turning.empty()) causes += MonoTurnCause(turning) + "\n";
    }
    if (causes.empty()) return;
    WarningBox("Raster monochromatyczny leży zawsze prosto, więc tych plików georeferencji nie użyto:\n" + causes +
                   "Rastry położono według ich innej georeferencji albo w położeniu domyślnym.",
               kCatalogueCaption, BoxScope::Plain);
}

}  // namespace

void CatalogueWindow::ShowReport(const std::string& question, const MessageList& messages) {
    ShowCatalogueReport(*this, question, messages);
}

void CatalogueWindow::ImportRasterFiles(const std::vector<std::string>& files, MessageList& messages) {
    HostServices* host = Host();
    try {
        tlvRast->clearSelection();
        HostProgressStart();
        // Set and cleared by hand, not by a scope object: the normal end and the catch both clear
        // it, and any new return inside the try would have to do so too.
        Busy = true;
        // Companion files of the imported rasters are found in one listing of each folder.
        const FolderListingScope listings;
        // Marks where the new rows begin, for the two checks after the loop.
        const int rowsBefore = tlvRast->topLevelItemCount();
        const size_t n = files.size();
        for (size_t j = 0; j < n; ++j) {
            // Each file gets an equal share of the bar. Three files take 0 to 33, 33 to 66 and 66
            // to 100, and each share starts where the previous one ended.
            const int from = static_cast<int>(std::trunc(100.0 * static_cast<double>(j) / n));
            const int to = static_cast<int>(std::trunc(100.0 * static_cast<double>(j + 1) / n));
            if (host) {
                host->SetProgressText("Import rastra: " + files[j]);
                host->SetProgress(from);
            }
            // A long read moves the box through this file's part of the bar.
            SetHostProgressSpan(from, to);
            // A file from disk has no file id, lock text or document id, so fixed values stand
            // where LoadStoredRow passes those of the store. A failing file does not stop the
            // loop.
            const int code = imgfVQrast->LoadRaster(files[j], tlvRast, -1.0, 0, "", -1, &messages);
            // The georeference question is asked only when a single file is imported, so a long
            // list is not interrupted for each raster. The loaded raster is taken from the last
            // row.
            if (n == 1 && code >= 0 && tlvRast->topLevelItemCount() > 0) {
                QTreeWidgetItem* row = tlvRast->topLevelItem(tlvRast->topLevelItemCount() - 1);
                if (GFLIMG* raster = RasterOfRow(row)) {
                    // Set before ApplyChosenGeoref, which may start the rectangle tool; the tool's
                    // callbacks look for the raster in this row.
                    InteractiveGeorefRow = row;
                    // Done before the chooser opens, so that its buttons match the variants this
                    // raster has.
                    imgfVQrast->EnableGeorefButtons(raster->VariantPresent);
                    // The file is read: its progress box goes before the question comes up.
                    if (host) host->EndProgress("");
                    if (imgfVQrast->chGeoRefVQrast && imgfVQrast->chGeoRefVQrast->exec() == QDialog::Accepted) {
                        // The chooser's place on the screen drawn again before the raster is placed.
                        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                        ApplyChosenGeoref(row, *raster);
                    }
                }
            }
            tlvRast->viewport()->update();
        }
        // Back to the whole bar. Otherwise later progress would stay squeezed into the last file's
        // share, 66 to 100 in the case of three files.
        SetHostProgressSpan(0, 100);
        if (host) {
            host->SetProgress(0);
            host->SetProgressText("");
            // Nor over the report's question.
            host->EndProgress("");
        }
        TellTurnedMonoCompanions(RastersOfRows(*tlvRast, rowsBefore));
        const int grid = DrawingGrid(*imgfVQrast);
        const RasterSettings* settings = SettingValues();
        // Runs before ShowReport because it is given the same message list, so anything it adds is
        // still reported. A true result calls for a repaint of the list.
        if (OfferMoveIntoDrawingGrid(RastersInOtherGrid(RastersOfRows(*tlvRast, rowsBefore), grid), grid, host,
                                     transfVQrast, settings ? settings->ColourTransformation : 0, messages))
            tlvRast->viewport()->update();
        ShowReport("Wystąpiły błędy lub ostrzeżenia w czasie importu rastrów, czy chcesz je zobaczyć?", messages);
        UpdateEmptyFlag();
        // Cleared before the state is shown and the host view refreshed, so both run with the
        // import marked as finished.
        Busy = false;
        ShowCatalogueState();
        RefreshHostView(false, false);
    } catch (const std::exception& e) {
        // Takes back the two states left by the try block, the Busy mark and the narrowed progress
        // span, before the box waits for the user.
        Busy = false;
        SetHostProgressSpan(0, 100);
        ErrorBox(std::string("Nastąpił wyjątek w imporcie rastrów, ERROR: ") + e.what(), kCaption, BoxScope::Plain);
    }
}

void sbImportRastKatalClick(CatalogueContext& catalogue) {
    const std::vector<std::string> files = win::ShowOpenFilesDialog(catalogue.OpenDialog());
    // Nothing chosen ends the command before the host is asked for anything.
    if (files.empty()) return;
    // The closed dialog's place on the screen drawn again before the files are read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    HourglassCursor hourglass;
    // Comes before the import, whose DrawingGrid works from the view window held in imgf and does
    // not ask the host itself.
    catalogue.ReadHostExtents();
    MessageList messages;
    catalogue.ImportRasterFiles(files, messages);
}

void pClick(CatalogueContext& catalogue) {
    HourglassCursor hourglass;
    // This test also covers the SettingValues() dereferenced below: CatalogueWindow gives its
    // values whenever it has the settings window.
    if (!catalogue.Settings()) return;
    std::error_code ec;
    const std::string dir = catalogue.SettingValues()->WorkDirectory;
    // The overload with an error code does not throw; a path that cannot be examined counts as a
    // missing directory.
    if (!dir.empty() && std::filesystem::is_directory(dir, ec)) {
        catalogue.SetPickedPoint(HostPoint{kNoPoint, kNoPoint, kNoPoint});
        // Only hands the host a callback; the import itself goes on in WorkDirPointPicked. The
        // catalogue's address is kept by the host, so it must stay valid until then.
        if (HostServices* host = Host()) host->PickPoint(&WorkDirPointPicked, &catalogue);
        return;
    }
    const std::string text = std::string("Katalog roboczy w ustawieniach ogólnych rastrów nie istnieje!\n") +
                             "Ustaw poprawny katalog roboczy aby prawidłowo wczytywać rastry ze wskazania na mapie\n" +
                             "Czy chcesz ustawić poprawny katalog roboczy teraz?";
    if (OkCancelBox(text, kCaption, win::MB_ICONWARNING, BoxScope::Plain) != win::IDOK) return;
    const RasterSettings* values = catalogue.SettingValues();
    // The command ends here even when a good directory has just been set; the point is picked only
    // when the command is given again.
    if (catalogue.Settings()->exec() == QDialog::Accepted && values && values->ShowOutline &&
        !catalogue.SelectedRasters().empty())
        catalogue.RefreshHostView(false, false);
}

void WorkDirPointPicked(void* context, double x, double y, double z) {
    auto* catalogue = static_cast<CatalogueContext*>(context);
    if (!catalogue || !catalogue->SettingValues() || !catalogue->Imgf()) return;
    // Stored before the DBL_MAX test, so a pick without a point also replaces the earlier one.
    catalogue->SetPickedPoint(HostPoint{x, y, z});
    if (x == DBL_MAX || y == DBL_MAX) return;
    // A copy, so the search and the decisions after it work from the same values.
    const RasterSettings settings = *catalogue->SettingValues();
    MessageList messages;
    std::vector<std::string> found;
    int count = 0;
    const int r = FindRastersAtPoint(*catalogue->Imgf(), settings.WorkDirectory, x, y,
                                     ChosenFileTypes(settings), messages, count, found);
    // The number of errors decides below, not whether the list has any messages at all.
    const int errors = CountErrorMessages(messages);
    // The order of the cases matters. r = 2 with count = 10 imports even with errors; r = 0 with
    // count = 10 and no errors means nothing lies at the point; r = 0 with count = 0 and no errors
    // means there are no rasters in the directory. Whatever is left, such as errors with nothing
    // found, goes to the report.
    if (r >= 1 && count >= 1) {
        // Found rasters are imported whatever other files reported; the import shows those lines.
        catalogue->ImportRasterFiles(found, messages);
    } else if (r == 0 && count >= 1 && errors == 0) {
        // With the option off, a point without rasters ends silently.
        if (settings.ReportNoRasterInDir)
            InfoBox("Nie znaleziono rastrów z katalogu roboczego po wskazanym zakresie", kCatalogueCaption,
                    BoxScope::Plain);
    } else if (r == 0 && count == 0 && errors == 0) {
        InfoBox("W katalogu roboczym nie ma rastrów", kCatalogueCaption, BoxScope::Plain);
    } else {
        ShowCatalogueReport(*catalogue,
                            "Wystąpiły błędy przy otwieraniu rastra z katalogu roboczego po zakresie, czy chcesz je "
                            "zobaczyć?",
                            messages);
    }
}
