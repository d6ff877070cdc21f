// The catalogue's loads from the raster store: by a picked point, by attributes, by document id.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <cfloat>
#include <set>

#include "raster/forms/chdoktype_vqrast.h"
#include "command_support.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/export/georef_writers.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "raster/forms/selbaza_vqrast.h"
#include "raster/store/stored_rasters.h"
#include "tree_vqrast.h"
#include "vcl/vcl.h"

namespace {

const char* const kCaption = "VADuravo";
constexpr size_t kAskAbove = 5;

// The ids of the chosen kinds; a list item without a number is refused.
std::vector<int> ChosenKindIds(const QListWidget* chosen) {
    std::vector<int> ids;
    for (int i = 0; i < chosen->count(); ++i) {
        bool ok = false;
        const int id = chosen->item(i)->data(Qt::UserRole).toString().toInt(&ok);
        if (!ok) throw vcl::Exception("Nieprawidłowy rodzaj dokumentu: " + chosen->item(i)->text().toStdString());
        ids.push_back(id);
    }
    return ids;
}

}  // namespace

std::string T_treeVQrast::GetBaseTempFolder() {
    const std::string folder = BaseTempFolder();
    if (folder.empty()) ShowNoTempFolderBox();
    return folder;
}

int T_treeVQrast::LoadStoredRasters(const std::vector<int>& ids, const std::string& tempFolder, MessageList& report) {
    const int before = tlvRast->topLevelItemCount();
    Busy = true;
    // The GEO file beside each fetched raster follows the GEO window's header boxes.
    const T_geoVQrast* geo = GeoWindow();
    const GeoWriteOptions geoOptions = geo ? geo->WriteOptions() : GeoWriteOptions{};
    for (const int id : ids) {
        FetchedRaster fetched;
        if (storedRasters->FetchStoredRaster(id, tempFolder, fetched, report, geoOptions) != 0) continue;
        // Placed by the journal, not by reading the GEO file back under the reading settings.
        const int rows = tlvRast->topLevelItemCount();
        imgfVQrast->LoadRaster(fetched.Path, tlvRast, fetched.FileId, fetched.Archival, fetched.LockText, id, &report,
                               &fetched.Georef);
        // The copy remembers the version it holds: an older one is never saved back over a newer.
        if (tlvRast->topLevelItemCount() > rows)
            if (GFLIMG* raster = RasterOfRow(tlvRast->topLevelItem(tlvRast->topLevelItemCount() - 1)))
                raster->DbVersion = fetched.Version;
    }
    Busy = false;
    const int added = tlvRast->topLevelItemCount() - before;
    if (added > 0) {
        UpdateEmptyFlag();
        RefreshHostView(false, false);
    }
    return added;
}

void T_treeVQrast::sbImportRastBazaWskazClick() {
    HourglassCursor hourglass;
    PickedPoint = HostPoint{kNoPoint, kNoPoint, kNoPoint};
    if (HostServices* host = Host()) host->PickPoint(&T_treeVQrast::OnBasePointPicked, this);
}

void T_treeVQrast::OnBasePointPicked(void* context, double x, double y, double z) {
    auto* tree = static_cast<T_treeVQrast*>(context);
    if (!tree || !tree->storedRasters) return;
    tree->PickedPoint = HostPoint{x, y, z};
    if (x == kNoPoint || y == kNoPoint || x == DBL_MAX || y == DBL_MAX) return;
    try {
        const std::string temp = tree->GetBaseTempFolder();
        if (temp.empty()) return;
        const RasterSettings* settings = tree->SettingValues();
        std::vector<int> kinds;
        const bool filter = settings && settings->DocKindFilter;
        if (filter) {
            kinds = ChosenKindIds(tree->ChosenTypes());
            if (kinds.empty())
                return WarningBox("Nie wybrano żadnego rodzaju dokumentu dla zdalnego wczytywaia rastrów z bazy.",
                                  kCatalogueCaption, BoxScope::Plain);
            if (tree->storedRasters->CountKinds(kinds) == 0)
                return WarningBox(
                    "Wybrane rodzaje dokumentów nie wystepują w bazie - odśwież rodzaje dokumentów "
                    "w ustawieniach.",
                    kCatalogueCaption, BoxScope::Plain);
        }
        std::vector<int> ids = tree->storedRasters->FindAtPoint(x, y, filter ? &kinds : nullptr);
        std::set<int> present;
        for (const GFLIMG* r : tree->AllRasters()) present.insert(r->DbRasterId);
        std::erase_if(ids, [&](int id) { return present.count(id) > 0; });
        if (ids.empty()) {
            if (settings && settings->ReportNoRasterInBase)
                InfoBox("Nie znaleziono rastrów w bazie po wskazanym zakresie", kCatalogueCaption, BoxScope::Plain);
            return;
        }
        MessageList report;
        tree->LoadStoredRasters(ids, temp, report);
        tree->ShowReport("Wystąpiły błędy lub ostrzeżenia w czasie wczytywania rastrów z bazy, czy chcesz je zobaczyć?",
                         report);
    } catch (const std::exception& e) {
        win::MessageBox(std::string("Nastąpił wyjątek przy selekcji rastrów z bazy, ERROR: ") + e.what(), kCaption,
                        win::MB_OK | win::MB_ICONERROR);
    }
}

void T_treeVQrast::sbImportRastBazaClick() {
    T_selBazaVQrast* form = imgfVQrast ? imgfVQrast->selBazaVQrast : nullptr;
    if (!form) return;
    ReadHostExtents();
    try {
        FillDocumentKindCombo();
    } catch (const std::exception& e) {
        win::MessageBox(e.what(), kCaption, win::MB_OK | win::MB_ICONERROR);
    }
    if (imgfVQrast->FencePresent)
        imgfVQrast->SelRangeFromFence(nullptr);
    else
        imgfVQrast->SelRangeFromWindow(nullptr);
    form->exec();
}

void T_treeVQrast::SelectRastersByAttributes() {
    T_selBazaVQrast* form = imgfVQrast->selBazaVQrast;
    try {
        const std::string temp = GetBaseTempFolder();
        if (temp.empty()) return;
        if (!form->chbIfRodzaj->isChecked() && !form->chbIfData->isChecked() && !form->chbZakres->isChecked())
            return WarningBox("Zaznacz kryteria do selecji rastrów", kCatalogueCaption, BoxScope::Plain);
        StoredRasterCriteria c;
        c.ByKind = form->chbIfRodzaj->isChecked();
        if (c.ByKind) {
            bool ok = false;
            c.Kind = form->cmbRodzaj->currentData().toString().toInt(&ok);
            if (!ok) throw vcl::Exception("Nie wybrano rodzaju dokumentu");
        }
        c.ByDate = form->chbIfData->isChecked();
        c.Start = form->dteStart->date();
        c.Stop = form->dteStop->date();
        c.ByRange = form->chbZakres->isChecked();
        // The form's X fields hold northings, its Y fields eastings.
        c.LowX = form->seYLD->value();
        c.LowY = form->seXLD->value();
        c.HighX = form->seYPG->value();
        c.HighY = form->seXPG->value();
        std::vector<int> ids = storedRasters->FindByAttributes(c);
        if (ids.size() > kAskAbove &&
            win::MessageBox("Wybrano więcej niż 5 rastrów z bazy, czy ograniczyć wybór do 5?", "VQrast",
                            win::MB_YESNO | win::MB_ICONINFORMATION) == win::IDYES)
            ids.resize(kAskAbove);
        if (ids.empty()) {
            const RasterSettings* settings = SettingValues();
            if (settings && settings->ReportNoRasterInBase)
                InfoBox("Nie znaleziono rastrów w bazie po atrybutach", kCatalogueCaption, BoxScope::Plain);
            return;
        }
        MessageList report;
        LoadStoredRasters(ids, temp, report);
        ShowReport("Wystąpiły błędy lub ostrzeżenia w czasie wczytywania rastrów z bazy, czy chcesz je zobaczyć?",
                   report);
    } catch (const std::exception& e) {
        win::MessageBox(std::string("Nastąpił wyjątek przy selekcji rastrów z bazy po atrybutach, ERROR: ") + e.what(),
                        kCaption, win::MB_OK | win::MB_ICONERROR);
    }
}

int T_treeVQrast::LoadStoredRasterById(int documentId) {
    try {
        const std::string temp = GetBaseTempFolder();
        if (temp.empty()) return 0;
        MessageList report;
        LoadStoredRasters({documentId}, temp, report);
        ShowReport("Wystąpiły błędy lub ostrzeżenia w czasie wczytywania rastrów z bazy, czy chcesz je zobaczyć?",
                   report);
        return 0;
    } catch (const std::exception& e) {
        win::MessageBox(std::string("Nastąpił wyjątek przy selekcji rastrów z bazy, ERROR: ") + e.what(), kCaption,
                        win::MB_OK | win::MB_ICONERROR);
        return -1;
    }
}
