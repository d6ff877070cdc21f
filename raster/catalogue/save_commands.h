#pragma once
// The catalogue's save commands "Zapisz raster" and "Zapisz GEO" (menu pmSaveRast).
class CatalogueContext;
class T_geoVQrast;
struct GFLIMG;
struct GeoWriteOptions;

// The GEO window's corner and header choices for one raster: a rotated raster needs all four
// corners, whatever the window shows (no window: the defaults).
GeoWriteOptions GeoOptionsForRaster(const T_geoVQrast* geo, const GFLIMG& raster);

// "Zapisz raster": one raster in a format and under a name the user picks; several rasters each
// rewritten in its own format after one question. Then, when a raster was written, the question
// whether to save the georeference too ("Zapisz GEO" for the same selection).
void pmiZapiszRasterClick(CatalogueContext& context);
// "Zapisz GEO": the GEO or TFW file of the selected rasters (one: a name the user picks; several:
// beside each raster's written file, or its own).
void pmiZapiszGEOClick(CatalogueContext& context);
