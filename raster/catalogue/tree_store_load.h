#pragma once
// The catalogue's loads from the raster store: by a picked point, by attributes, by document id.
// Free functions over the catalogue's store context.
#include <string>
#include <vector>

#include "raster/core/report_messages.h"

class CatalogueStoreContext;

// The run's folder for fetched rasters; "" after the box when none can be made.
std::string GetBaseTempFolder();
// Each document fetched into the folder and loaded as a new row; how many rows were added.
int LoadStoredRasters(CatalogueStoreContext& store, const std::vector<int>& ids, const std::string& tempFolder,
                      MessageList& report);
// "Dodaj rastry z bazy przez wskazanie w grafice": the host's pick of a point.
void sbImportRastBazaWskazClick(CatalogueStoreContext& store);
// The pick's callback (context: the CatalogueStoreContext): the stored rasters under the point
// that are not in the catalogue yet, loaded.
void OnBasePointPicked(void* context, double x, double y, double z);
// "Dodaj rastry z bazy po atrybutach": the selection window, its range from the fence or the view.
void sbImportRastBazaClick(CatalogueStoreContext& store);
// The selection window's "&Wybierz": the stored rasters of its criteria loaded.
void SelectRastersByAttributes(CatalogueStoreContext& store);
// One stored document loaded as a new row; 0, or -1 after the box of an exception.
int LoadStoredRasterById(CatalogueStoreContext& store, int documentId);
