#pragma once
// The raster-properties window driven for the catalogue: filled from the selected rasters, its
// edits written into them while "Podgląd" is on, applied on OK and undone on any other close; and
// the GEO header texts of the selected rasters. Free functions over the catalogue's context.
class CatalogueContext;
struct GFLIMG;
struct RasterPropertiesSnapshot;

// The properties window's range items, range and global-origin edits, presets, "Proporcje" and
// "Podgląd", and the database selection window's range items, connected to the operations below.
void WirePropertiesWindow(CatalogueContext& catalogue);

// "Właściwości rastra": the host's extents read, the window filled and shown, the rasters changed
// as it closes; then the list repainted and the host view refreshed.
void pmiWlasciwosciRastraClick(CatalogueContext& catalogue);
void FillPropertiesWindow(CatalogueContext& catalogue);
void EditRasterProperties(CatalogueContext& catalogue);
void SavePropertiesSnapshots(CatalogueContext& catalogue);
void ShowPropertiesSnapshot(CatalogueContext& catalogue, int index);
// The window's checked groups into the raster.
void ApplyPropertiesToRaster(CatalogueContext& catalogue, GFLIMG& raster);
void RestoreRasterProperties(CatalogueContext& catalogue, GFLIMG& raster, const RasterPropertiesSnapshot& snapshot);
void RememberPropertiesRange(CatalogueContext& catalogue);
// 0, or -3 after the box when the shown range has no positive extent (the remembered one is back).
int CheckPropertiesRange(CatalogueContext& catalogue);
void PropertiesRangeModified(CatalogueContext& catalogue);
void RecomputeHeaderGeoref(CatalogueContext& catalogue);

// "Właściwości pliku GEO": the GEO window's header texts from the first selected raster, and on OK
// into every selected raster.
void pmiWlasciwosciPlikuGEOClick(CatalogueContext& catalogue);
void FillGeoNames(CatalogueContext& catalogue);
void EditGeoNames(CatalogueContext& catalogue);
