#pragma once
// The catalogue's calibration menu (points, calibration, approximate calibration, georeference
// modification) and the two buttons of its transformation window it binds.
class CatalogueContext;

// Selected rows whose raster has a transformation of type 0 to 6.
int CountByCalibKind(CatalogueContext& context);

// "Punkty dostosowania do kalibracji": the one selected raster's points into the transformation
// window (a raster without points empties it), recomputed and shown.
void pmi_PunktyDostosowaniaDoKalibracjiClick(CatalogueContext& context);
// sbOk: the window's fit and points into the one selected raster; the window closes.
void AssignCalibPoints(CatalogueContext& context);
// sbSavePoints: the window's points beside the one selected raster (".TXT").
void SaveCalibPoints(CatalogueContext& context);
// Connects sbOk and sbSavePoints of the context's transformation window to the two above.
void BindCalibPointButtons(CatalogueContext& context);

// "Kalibracja rastrów": every selected raster with a transformation calibrated with it.
void pmi_KalibrujRastryClick(CatalogueContext& context);
// "Kalibracja wstępna rastra": the one selected raster's georeference from the host's fence and
// section frame.
void pmi_KalibrujWstepnieRastryClick(CatalogueContext& context);
// "Modyfikacja georeferencji rastra": the georeference-source dialog for the one selected raster.
void pmi_ModyfGeoRefRastClick(CatalogueContext& context);
