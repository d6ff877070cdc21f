// Commands of the catalogue's menus that open other windows: settings, properties, GEO header
// texts, report, transformation window, resolution levels; and the commands whose operations
// belong to other work.
#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QTreeWidget>
#include <cmath>

#include "calibration_commands.h"
#include "command_support.h"
#include "coordinate_system_command.h"
#include "denoise_commands.h"
#include "export_manager.h"
#include "raster/forms/geo_vqrast.h"
#include "save_commands.h"
#include "raster/core/gflimg.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "win/msgbox.h"
#include "raster/core/pixel_world.h"
#include "raster/export/point_writers.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "raster/forms/setmmlevel_vqrast.h"
#include "raster/forms/transf_vqrast.h"
#include "tree_vqrast.h"

void T_treeVQrast::pmiUstawieniaOglneClick() {
    T_msettingVQrast* settings = Settings();
    if (!settings) return;
    if (settings->exec() == QDialog::Accepted && ShowObwodka() && CountSelectedRows() > 0)
        RefreshHostView(false, false);
}

void T_treeVQrast::pmiWlasciwosciRastraClick() {
    if (!imgfVQrast || !imgfVQrast->properVQrast) return;
    ReadHostExtents();
    FillPropertiesWindow();
    EditRasterProperties();
    tlvRast->viewport()->update();
    RefreshHostView(false, false);
}

void T_treeVQrast::pmiWlasciwosciPlikuGEOClick() {
    if (!imgfVQrast || !imgfVQrast->geoVQrast) return;
    imgfVQrast->geoVQrast->Mode = 0;
    FillGeoNames();
    EditGeoNames();
}

void T_treeVQrast::sbShowErrWarnInfClick() {
    if (transfVQrast && transfVQrast->raportVQrast) transfVQrast->raportVQrast->show();
}

void T_treeVQrast::ShowTransformationWindow() {
    if (!transfVQrast) return;
    transfVQrast->show();
    transfVQrast->raise();
}

void T_treeVQrast::pmi_ChangeMipMapLevelClick() {
    if (tlvRast->topLevelItemCount() == 0)
        return WarningBox("Brak rastrów w kartotece!", kCatalogueCaption, BoxScope::Plain);
    const auto rows = SelectedRows();
    if (rows.empty())
        return WarningBox("Brak zaznaczonych rastrów do zmiany ilości poziomów rozdzielczości", kCatalogueCaption,
                          BoxScope::Plain);
    T_setMMLevelVQrast* dialog = imgfVQrast->setMMLevelVQrast;
    if (!dialog) return;
    const GFLIMG* single = rows.size() == 1 ? RasterOfRow(rows.front()) : nullptr;
    const RasterSettings* settings = SettingValues();
    dialog->seSetNMipMapLevel->setValue(single ? single->LevelCount : settings ? settings->LevelCount : 1);
    if (dialog->exec() != QDialog::Accepted) return;
    const int n = dialog->seSetNMipMapLevel->value();
    const HourglassCursor hourglass;
    HostServices* host = Host();
    HostProgressStart();
    MessageList messages;
    // Only the rasters whose level count changes are counted in the progress.
    std::vector<GFLIMG*> changing;
    for (QTreeWidgetItem* row : rows)
        if (GFLIMG* r = RasterOfRow(row); r && r->LevelCount != n) changing.push_back(r);
    const int m = static_cast<int>(changing.size());
    try {
        int i = 0;
        for (GFLIMG* r : changing) {
            ++i;
            if (host) {
                const bool adding = n > r->LevelCount;
                host->SetProgressText((adding ? "Dodawanie " + std::to_string(n - r->LevelCount)
                                              : "Redukcja " + std::to_string(r->LevelCount - n)) +
                                      " poziomów rozdzielczości rastra: " + r->Name + ", " + std::to_string(i) +
                                      " z " + std::to_string(m));
                host->SetProgress(static_cast<int>(std::trunc(100.0 * i / m)));
            }
            const int code = r->IsMonochrome() ? imgfVQrast->SetBitmapMatrixLevels(*r, n, &messages)
                                               : imgfVQrast->SetResolutionLevels(*r, n, &messages);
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
    if (host) {
        host->SetProgress(0);
        host->SetProgressText("");
    }
    ShowReport("Wystąpiły błędy lub ostrzeżenia w czasie generowania poziomów rozdzielczości rastrów, czy chcesz je "
               "zobaczyć?",
               messages);
    RefreshHostView(false, false);
}

// Saving, calibration, the coordinate-system move and the denoising filters run over the
// catalogue as their context.
void T_treeVQrast::pmiManagerZapisuClick() { ::pmiManagerZapisuClick(*this); }
void T_treeVQrast::pmiZapiszRasterClick() { ::pmiZapiszRasterClick(*this); }
void T_treeVQrast::pmiZapiszGEOClick() { ::pmiZapiszGEOClick(*this); }
// Each selected raster's own adjustment points (".TXT") beside its written copy, or beside the
// raster when it has none, asking before an overwrite; after each, the report or a success box.
void T_treeVQrast::pmiZapiszPunktyDostosowaniaClick() {
    if (RowCount() < 1) return WarningBox("Brak rastrów w kartotece!", kCatalogueCaption, BoxScope::Plain);
    const std::vector<GFLIMG*> selected = SelectedRasters();
    if (selected.empty())
        return WarningBox("Nie zaznaczono żadnych rastrów w kartotece!", kCatalogueCaption, BoxScope::Plain);
    MessageList list;
    for (const GFLIMG* raster : selected) {
        if (!raster->AdjustPoints || raster->AdjustPoints->empty()) continue;
        const std::string& beside = raster->SavedPath.empty() ? raster->Path : raster->SavedPath;
        WriteRasterPoints(*raster, ChangeFileExtension(beside, ".TXT"), 1, &list);
        if (list.empty())
            win::MessageBox("Współrzędne punktów dostosowania zapisano pomyślnie do plików.", "VQrast",
                            win::MB_OK | win::MB_ICONINFORMATION);
        else
            ShowReport("Wystąpiły błędy lub ostrzeżenia w czasie zapisu punktów dostosowania, czy chcesz je zobaczyć?",
                       list);
    }
}
void T_treeVQrast::pmi_PunktyDostosowaniaDoKalibracjiClick() { ::pmi_PunktyDostosowaniaDoKalibracjiClick(*this); }
void T_treeVQrast::pmi_KalibrujRastryClick() { ::pmi_KalibrujRastryClick(*this); }
void T_treeVQrast::pmi_KalibrujWstepnieRastryClick() { ::pmi_KalibrujWstepnieRastryClick(*this); }
void T_treeVQrast::pmi_ModyfGeoRefRastClick() { ::pmi_ModyfGeoRefRastClick(*this); }
void T_treeVQrast::pmi_TransfRastUkladClick() { ::pmi_TransfRastUkladClick(*this); }
void T_treeVQrast::pmi_CommonOdszumianie(int kind) { ::pmi_CommonOdszumianie(*this, kind); }
