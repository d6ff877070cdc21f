#pragma once
// The catalogue's locks of stored rasters: lock (with an archival copy of the fenced part), save
// back, cancel, and the lock list with its archival states. Free functions over the catalogue's
// store context.
#include <string>

#include "raster/core/report_messages.h"

class CatalogueStoreContext;
struct GFLIMG;

// Which lock commands the one selected stored raster allows now (none for any other selection).
struct LockCommands {
    bool Lock = false;
    bool Unlock = false;
    bool List = false;
};
LockCommands AllowedLockCommands(CatalogueStoreContext& store);

// The lock list, while shown, lists the locks of the one selected raster.
void RefreshLockList(CatalogueStoreContext& store);
// The fenced part of the raster written into the run's folder (name + suffix); 0 and its path, or
// -100. addToCatalogue: the written part is imported as a new row.
int CutFenceRaster(CatalogueStoreContext& store, GFLIMG& raster, bool addToCatalogue, const std::string& suffix,
                   MessageList& report, std::string& path);
// The whole raster written into the folder (tiled rasters assembled); its path, "" on failure.
std::string WriteWholeRaster(CatalogueStoreContext& store, GFLIMG& raster, const std::string& folder,
                             MessageList& report);

// "Zablokuj raster w bazie", "Zdejmij blokadę rastra w bazie/zapisz raster do bazy", "Lista blokad
// dla rastra".
void pmi_BlockRastBazaClick(CatalogueStoreContext& store);
void pmi_DelBlockRastBazaClick(CatalogueStoreContext& store);
void pmi_ListBlockRastBazaClick(CatalogueStoreContext& store);
// At start: edits that ended runs of this workstation kept, each named with its document and
// folder, saved back under the user's lock, removed or kept as the user answers.
void OfferKeptEdits(CatalogueStoreContext& store);
// The lock list's "Dodaj do kartoteki zaznaczone / wszystkie stany archiwalne".
void AddSelectedArchivalStates(CatalogueStoreContext& store);
void AddAllArchivalStates(CatalogueStoreContext& store);
