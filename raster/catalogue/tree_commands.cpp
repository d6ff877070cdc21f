// Commands of the catalogue's menus that show other windows: settings, report, transformation
// window, resolution levels; and the save of the adjustment points.
#include "tree_commands.h"

#include <QApplication>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue_context.h"
#include "command_support.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/core/pixel_world.h"
#include "raster/export/point_writers.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/forms/setmmlevel_vqrast.h"
#include "raster/forms/transf_vqrast.h"
#include "raster/forms/host_services.h"

// Runs the catalogue's menu and button commands against the CatalogueContext each one is given.
// The window commands fetch their window from the context, and end silently when the settings,
// report or transformation window is not there. The level change and the point save first turn
// away an empty catalogue or an empty selection with a warning box, then go through the selected
// rasters and gather messages in a MessageList for ShowCatalogueReport. The host view is refreshed
// after a level change, and after accepted settings only under further conditions.
void pmiUstawieniaOglneClick(CatalogueContext& catalogue) {
    T_msettingVQrast* settings = catalogue.Settings();
    if (!settings) return;
    if (settings->exec() != QDialog::Accepted) return;
    const RasterSettings* values = catalogue.SettingValues();
    // The values are fetched after the dialog has closed, so ShowOutline is tested as it stands
    // then. With no raster selected the refresh is left out.
    if (values && values->ShowOutline && !catalogue.SelectedRasters().empty()) catalogue.RefreshHostView(false, false);
}

void sbShowErrWarnInfClick(CatalogueContext& catalogue) {
    if (T_raportVQrast* report = catalogue.Report()) report->show();
}

void ShowTransformationWindow(CatalogueContext& catalogue) {
    T_transfVQrast* transf = catalogue.Transf();
    if (!transf) return;
    // show() alone does not bring forward a window that is already open behind others, hence the
    // raise() after it.
    transf->show();
    transf->raise();
}

void pmi_ChangeMipMapLevelClick(CatalogueContext& catalogue) {
    if (catalogue.RowCount() == 0)
        return WarningBox("Brak rastrów w kartotece!", kCatalogueCaption, BoxScope::Plain);
    const std::vector<GFLIMG*> rows = catalogue.SelectedRasters();
    if (rows.empty())
        return WarningBox("Brak zaznaczonych rastrów do zmiany ilości poziomów rozdzielczości", kCatalogueCaption,
                          BoxScope::Plain);
    T_imgfVQrast* imgfVQrast = catalogue.Imgf();
    T_setMMLevelVQrast* dialog = imgfVQrast->setMMLevelVQrast;
    if (!dialog) return;
    const GFLIMG* single = rows.size() == 1 ? rows.front() : nullptr;
    const RasterSettings* settings = catalogue.SettingValues();
    // One selected raster opens the dialog on its own level count. Several open it on the count
    // from the settings, or on 1 without settings: rasters with 3 and 5 levels do not influence
    // the number shown.
    dialog->ShowLevelCount(single ? single->LevelCount : settings ? settings->LevelCount : 1);
    if (dialog->exec() != QDialog::Accepted) return;
    const int n = dialog->LevelCount();
    const HourglassCursor hourglass;
    HostServices* host = Host();
    HostProgressStart();
    MessageList messages;
    // Only the rasters whose level count changes are counted in the progress.
    std::vector<GFLIMG*> changing;
    for (GFLIMG* r : rows)
        if (r->LevelCount != n) changing.push_back(r);
    // m is 0 when every selected raster already has n levels. The loop body, which divides by m,
    // then never runs.
    const int m = static_cast<int>(changing.size());
    try {
        int i = 0;
        for (GFLIMG* r : changing) {
            ++i;
            if (host) {
                // Read before the levels are rebuilt. Going from 3 levels to 5 says "Dodawanie 2",
                // from 5 to 3 "Redukcja 2"; the difference cannot be 0, since equal counts were
                // filtered out above.
                const bool adding = n > r->LevelCount;
                host->SetProgressText((adding ? "Dodawanie " + std::to_string(n - r->LevelCount)
                                              : "Redukcja " + std::to_string(r->LevelCount - n)) +
                                      " poziomów rozdzielczości rastra: " + r->Name + ", " + std::to_string(i) +
                                      " z " + std::to_string(m));
                // i is already raised for this raster, so with three rasters the bar shows 33, 66
                // and 100, reaching 100 while the last one is still being worked on.
                host->SetProgress(static_cast<int>(std::trunc(100.0 * i / m)));
            }
            // Both functions take the wanted total n, not the difference, and a nonzero result
            // means failure.
            const int code = r->IsMonochrome() ? imgfVQrast->SetBitmapMatrixLevels(*r, n, &messages)
                                               : imgfVQrast->SetResolutionLevels(*r, n, &messages);
            // A failure code only adds messages and the loop goes on to the next raster. An
            // exception ends the loop instead, and the rasters after it are not tried.
            if (code != 0) {
                messages.push_back("E Nie udało się uzyskać docelowo " + std::to_string(n) +
                                   " poziomów rozdzielczości rastra: " + r->Name);
                messages.push_back("Prawdopodobnie masz mało miejsca na dyskach lub mało pamięci operacyjnej RAM");
            }
        }
    } catch (const std::exception& e) {
        if (host) {
            host->SetProgressText("");
            host->SetProgress(0);
            host->SetStatusText("Generowanie poziomów rozdzielczości przerwał wyjątek!");
            host->RunCommand("Select");
        }
        messages.push_back(std::string("E Nastąpił wyjątek przy generowaniu poziomów rozdzielczości rastrów, ERROR: ") +
                           e.what());
    }
    // Reached after a normal end and after a caught exception alike, so the progress never stays
    // on the screen.
    if (host) {
        host->SetProgress(0);
        host->SetProgressText("");
    }
    ShowCatalogueReport(catalogue,
                        "Wystąpiły błędy lub ostrzeżenia w czasie generowania poziomów rozdzielczości rastrów, czy "
                        "chcesz je zobaczyć?",
                        messages);
    // Refreshed even after errors, because rasters handled before the failure may already have
    // changed.
    catalogue.RefreshHostView(false, false);
}

// Asks before an overwrite; after each raster, the report or a success box.
void pmiZapiszPunktyDostosowaniaClick(CatalogueContext& catalogue) {
    if (catalogue.RowCount() < 1) return WarningBox("Brak rastrów w kartotece!", kCatalogueCaption, BoxScope::Plain);
    const std::vector<GFLIMG*> selected = catalogue.SelectedRasters();
    if (selected.empty())
        return WarningBox("Nie zaznaczono żadnych rastrów w kartotece!", kCatalogueCaption, BoxScope::Plain);
    MessageList list;
    for (const GFLIMG* raster : selected) {
        // A missing point list and an empty one are treated the same: the raster is passed over
        // without a message.
        if (!raster->AdjustPoints || raster->AdjustPoints->empty()) continue;
        // With SavedPath empty and Path "d/a.tif" the points go to "d/a.TXT"; a SavedPath, when
        // there is one, takes precedence.
        const std::string& beside = raster->SavedPath.empty() ? raster->Path : raster->SavedPath;
        WriteRasterPoints(*raster, ChangeFileExtension(beside, ".TXT"), 1, &list);
        if (list.empty())
            InfoBox("Współrzędne punktów dostosowania zapisano pomyślnie do plików.", "VQrast", BoxScope::Plain);
        else
            ShowCatalogueReport(catalogue,
                                "Wystąpiły błędy lub ostrzeżenia w czasie zapisu punktów dostosowania, czy chcesz je "
                                "zobaczyć?",
                                list);
    }
}
