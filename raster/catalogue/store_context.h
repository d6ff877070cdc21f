#pragma once
// What the catalogue's store commands need besides the catalogue's rows: the raster store, the
// store's windows, and the rows that come from the store or go with a stored raster. The
// catalogue window implements it; the commands are free functions over it.
#include <string>

#include "catalogue_context.h"

class TRasterStore;
class TStoredRasters;
class T_addblockbazaVQrast;
class T_blockbazaListVQrast;
class T_delblockbazaVQrast;
class T_managerBazaVQrast;
struct FetchedRaster;

class CatalogueStoreContext : public CatalogueContext {
public:
    // The store on the session, and its stored rasters.
    virtual TRasterStore& Store() = 0;
    virtual TStoredRasters& StoredRasters() = 0;
    // The manager of stored rasters, the lock dialogs and the lock list.
    virtual T_managerBazaVQrast& Manager() = 0;
    virtual T_addblockbazaVQrast& LockDialog() = 0;
    virtual T_delblockbazaVQrast& UnlockDialog() = 0;
    virtual T_blockbazaListVQrast& LockList() = 0;

    // A new row for a fetched stored raster, placed by the journal's georeference whatever the
    // reading settings say; its record, or null when it could not be loaded.
    virtual GFLIMG* LoadStoredRow(const FetchedRaster& fetched, int documentId, MessageList& report) = 0;
    // The raster's row deleted with its record.
    virtual void DeleteRow(GFLIMG& raster) = 0;
    // While set, a selected row does not refresh the host view and nothing is drawn.
    virtual void SetBusy(bool busy) = 0;
    // Whether the database commands are on (the store connected when last checked).
    virtual bool DatabaseCommandsEnabled() const = 0;
    // The list's selection event run again: status bar, outline, the lock button's rule.
    virtual void SelectionChanged() = 0;
    // The status bar: selected / all rows, and the one selected raster's path.
    virtual void ShowCatalogueState() = 0;
    // A store command that reached the database says so on the status line.
    virtual void SayDone(const std::string& text) = 0;
    // The store's document kinds into the selection window's kind chooser.
    virtual void FillDocumentKindCombo() = 0;
};
