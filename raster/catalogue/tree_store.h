#pragma once
// The catalogue's store commands: saving rasters in the store, deleting them from it, and the
// manager of stored rasters. Free functions over the catalogue's store context.
#include <Qt>

class CatalogueStoreContext;
class QWidget;
struct GFLIMG;

// The manager's buttons, the selection window's "&Wybierz" and the lock list's items connected to
// the store commands; the delete button watched for the manager's mouse release.
void WireStoreCommands(CatalogueStoreContext& store, QWidget* deleteButton);

// "Zapisz raster do bazy": the one selected raster, not yet stored and without unsaved edits.
void pmiZapiszRasterDoBazyClick(CatalogueStoreContext& store);
// The manager's "store the listed files".
void SaveListedFilesToBase(CatalogueStoreContext& store);
// "Usuwanie rastra z bazy": the selected rows' stored rasters deleted for good, after two questions.
void sbDeleteRastBazaClick(CatalogueStoreContext& store);
// 0 when the raster's document was deleted (and its row with it when asked); -100 otherwise.
int DeleteRasterFromBase(CatalogueStoreContext& store, GFLIMG& raster, bool removeRow);
// The manager's delete of its marked rasters.
void DeleteSelectedStoredRasters(CatalogueStoreContext& store);
// The right button released over the delete button with Ctrl held: the manager, after a question.
void sbDeleteRastBazaMouseUp(CatalogueStoreContext& store, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
void RefreshStoredRasterList(CatalogueStoreContext& store);
void ChangeManagerMode(CatalogueStoreContext& store);
void AddFilesToManagerList(CatalogueStoreContext& store);
void RemoveFromManagerList(CatalogueStoreContext& store);
