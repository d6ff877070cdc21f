// The catalogue's loads from the raster store: by a picked point, by attributes, by document id.
#include "tree_store_load.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <cfloat>
#include <set>

#include "command_support.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/export/georef_writers.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/selbaza_vqrast.h"
#include "raster/store/stored_rasters.h"
#include "vcl/vcl.h"
#include "raster/core/gflimg.h"
#include "raster/forms/host_services.h"
#include "raster/core/raster_settings.h"
#include "store_context.h"

namespace {

// Three ways in, a point picked in the host's graphics, the selection window's criteria and a
// single document id, end in one shared batch loader. Each gets a temp folder first and stops
// quietly if there is none. The point and criteria paths then search the store for document ids.
// The loader fetches each id into the folder, makes a catalogue row of it and gathers messages in
// a MessageList, which the entry point offers to show afterwards. Exceptions from searching and
// loading end in a box inside the entry point and do not reach its caller.
const char* const kCaption = "VADuravo";
// Serves both as the limit above which the user is asked and as the number of ids kept; the
// question's text spells out the same 5, so change them together.
constexpr size_t kAskAbove = 5;

// The ids of the chosen kinds; a kind without a number is refused.
std::vector<int> ChosenKindIds(const std::vector<RasterSettings::DocKind>& chosen) {
    // One bad kind refuses the whole choice: ids "12" and "7" give {12, 7}, while "12" and "7a"
    // throw and nothing is returned. An empty choice gives an empty list, which the caller must
    // handle.
    std::vector<int> ids;
    for (const RasterSettings::DocKind& kind : chosen) {
        bool ok = false;
        const int id = QString::fromStdString(kind.Id).toInt(&ok);
        if (!ok) throw vcl::Exception("Nieprawidłowy rodzaj dokumentu: " + kind.Text);
        ids.push_back(id);
    }
    return ids;
}

}  // namespace

// The box is shown here, so callers only test for an empty result and return without a message of
// their own.
std::string GetBaseTempFolder() {
    const std::string folder = BaseTempFolder();
    if (folder.empty()) ShowNoTempFolderBox();
    return folder;
}

// A failed id does not stop the batch, so the result can be smaller than the number of ids. Ids
// are taken as given: neither duplicates nor rasters already in the catalogue are filtered here,
// and the caller must have checked the folder.
int LoadStoredRasters(CatalogueStoreContext& store, const std::vector<int>& ids, const std::string& tempFolder,
                      MessageList& report) {
    int added = 0;
    store.SetBusy(true);
    // The GEO file beside each fetched raster follows the GEO window's header boxes.
    const T_geoVQrast* geo = store.GeoWindow();
    // Read once before the loop, so one batch writes its GEO files with the same options; without
    // a GEO window the defaults apply.
    const GeoWriteOptions geoOptions = geo ? geo->WriteOptions() : GeoWriteOptions{};
    for (const int id : ids) {
        FetchedRaster fetched;
        // Any result but 0 means there is no raster to place; the report goes along with the call,
        // and the loop moves on to the next id.
        if (store.StoredRasters().FetchStoredRaster(id, tempFolder, fetched, report, geoOptions) != 0) continue;
        // Placed by the journal, not by reading the GEO file back under the reading settings.
        GFLIMG* raster = store.LoadStoredRow(fetched, id, report);
        if (!raster) continue;
        ++added;
        // The copy remembers the version it holds: an older one is never saved back over a newer.
        raster->DbVersion = fetched.Version;
    }
    store.SetBusy(false);
    // The view is refreshed once for the whole batch, and not at all when no row was added.
    if (added > 0) store.RefreshHostView(false, false);
    return added;
}

void sbImportRastBazaWskazClick(CatalogueStoreContext& store) {
    HourglassCursor hourglass;
    // The old point is wiped before the pick starts, so a pick that never completes leaves no
    // earlier coordinates behind.
    store.SetPickedPoint(HostPoint{kNoPoint, kNoPoint, kNoPoint});
    // The answer comes through OnBasePointPicked, which gets the store back as a raw pointer; the
    // store must therefore outlive the pick.
    if (HostServices* host = Host()) host->PickPoint(&OnBasePointPicked, &store);
}

void OnBasePointPicked(void* context, double x, double y, double z) {
    auto* store = static_cast<CatalogueStoreContext*>(context);
    if (!store) return;
    store->SetPickedPoint(HostPoint{x, y, z});
    // Either marker in x or y means that no usable point was given, and the search is skipped; z
    // is stored but not tested.
    if (x == kNoPoint || y == kNoPoint || x == DBL_MAX || y == DBL_MAX) return;
    try {
        const std::string temp = GetBaseTempFolder();
        if (temp.empty()) return;
        const RasterSettings* settings = store->SettingValues();
        std::vector<int> kinds;
        const bool filter = settings && settings->DocKindFilter;
        if (filter) {
            kinds = ChosenKindIds(settings->DocKinds);
            // With the filter on, an empty kind list is refused here instead of being passed to
            // the search.
            if (kinds.empty())
                return WarningBox("Nie wybrano żadnego rodzaju dokumentu dla zdalnego wczytywaia rastrów z bazy.",
                                  kCatalogueCaption, BoxScope::Plain);
            if (store->StoredRasters().CountKinds(kinds) == 0)
                return WarningBox(
                    "Wybrane rodzaje dokumentów nie wystepują w bazie - odśwież rodzaje dokumentów "
                    "w ustawieniach.",
                    kCatalogueCaption, BoxScope::Plain);
        }
        // A null kind list stands for a search without the kind filter, which also covers missing
        // settings.
        std::vector<int> ids = store->StoredRasters().FindAtPoint(x, y, filter ? &kinds : nullptr);
        std::set<int> present;
        for (const GFLIMG* r : store->AllRasters()) present.insert(r->DbRasterId);
        // Drops the documents the catalogue already holds: found {4, 7, 9} with 7 present leaves
        // {4, 9}.
        std::erase_if(ids, [&](int id) { return present.count(id) > 0; });
        if (ids.empty()) {
            if (settings && settings->ReportNoRasterInBase)
                InfoBox("Nie znaleziono rastrów w bazie po wskazanym zakresie", kCatalogueCaption, BoxScope::Plain);
            return;
        }
        MessageList report;
        LoadStoredRasters(*store, ids, temp, report);
        ShowCatalogueReport(*store,
                            "Wystąpiły błędy lub ostrzeżenia w czasie wczytywania rastrów z bazy, czy chcesz je zobaczyć?",
                            report);
    } catch (const std::exception& e) {
        ErrorBox(std::string("Nastąpił wyjątek przy selekcji rastrów z bazy, ERROR: ") + e.what(), kCaption,
                 BoxScope::Plain);
    }
}

void sbImportRastBazaClick(CatalogueStoreContext& store) {
    T_imgfVQrast* imgfVQrast = store.Imgf();
    T_selBazaVQrast* form = imgfVQrast ? imgfVQrast->selBazaVQrast : nullptr;
    if (!form) return;
    store.ReadHostExtents();
    // A failure to fill the kinds is reported, yet the window still opens, since date and range
    // can select without a kind.
    try {
        store.FillDocumentKindCombo();
    } catch (const std::exception& e) {
        ErrorBox(e.what(), kCaption, BoxScope::Plain);
    }
    if (imgfVQrast->FencePresent)
        imgfVQrast->SelRangeFromFence(nullptr);
    else
        imgfVQrast->SelRangeFromWindow(nullptr);
    form->exec();
}

void SelectRastersByAttributes(CatalogueStoreContext& store) {
    T_selBazaVQrast* form = store.Imgf()->selBazaVQrast;
    try {
        const std::string temp = GetBaseTempFolder();
        if (temp.empty()) return;
        const StoredRasterCriteria c = form->Criteria();
        // At least one criterion is required, so the store is not searched without any
        // restriction.
        if (!c.ByKind && !c.ByDate && !c.ByRange)
            return WarningBox("Zaznacz kryteria do selecji rastrów", kCatalogueCaption, BoxScope::Plain);
        // Thrown rather than shown directly: the catch below turns it into the error box.
        if (c.ByKind && !form->KindChosen()) throw vcl::Exception("Nie wybrano rodzaju dokumentu");
        std::vector<int> ids = store.StoredRasters().FindByAttributes(c);
        // With 5 ids nothing is asked; with 8, Yes keeps the first 5 in the order the search
        // returned them, and any other answer loads all 8. Unlike the point pick, this path does
        // not drop documents already in the catalogue.
        if (ids.size() > kAskAbove &&
            YesNoBox("Wybrano więcej niż 5 rastrów z bazy, czy ograniczyć wybór do 5?", "VQrast",
                     win::MB_ICONINFORMATION, BoxScope::Plain) == win::IDYES)
            ids.resize(kAskAbove);
        if (ids.empty()) {
            const RasterSettings* settings = store.SettingValues();
            if (settings && settings->ReportNoRasterInBase)
                InfoBox("Nie znaleziono rastrów w bazie po atrybutach", kCatalogueCaption, BoxScope::Plain);
            return;
        }
        MessageList report;
        LoadStoredRasters(store, ids, temp, report);
        ShowCatalogueReport(store,
                            "Wystąpiły błędy lub ostrzeżenia w czasie wczytywania rastrów z bazy, czy chcesz je zobaczyć?",
                            report);
    } catch (const std::exception& e) {
        ErrorBox(std::string("Nastąpił wyjątek przy selekcji rastrów z bazy po atrybutach, ERROR: ") + e.what(),
                 kCaption, BoxScope::Plain);
    }
}

// 0 does not prove that a row was added: it is also returned when there is no temp folder or when
// the document could not be fetched. Only an exception gives -1.
int LoadStoredRasterById(CatalogueStoreContext& store, int documentId) {
    try {
        const std::string temp = GetBaseTempFolder();
        if (temp.empty()) return 0;
        MessageList report;
        LoadStoredRasters(store, {documentId}, temp, report);
        ShowCatalogueReport(store,
                            "Wystąpiły błędy lub ostrzeżenia w czasie wczytywania rastrów z bazy, czy chcesz je zobaczyć?",
                            report);
        return 0;
    } catch (const std::exception& e) {
        ErrorBox(std::string("Nastąpił wyjątek przy selekcji rastrów z bazy, ERROR: ") + e.what(), kCaption,
                 BoxScope::Plain);
        return -1;
    }
}
