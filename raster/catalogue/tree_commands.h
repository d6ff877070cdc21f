#pragma once
// Commands of the catalogue's menus that show other windows: the settings, the report, the
// transformation window, the resolution levels; and the save of the adjustment points.
class CatalogueContext;

// "Ustawienia ogólne": the settings window, modal; after OK with the outline shown and a row
// selected, the host view is refreshed.
void pmiUstawieniaOglneClick(CatalogueContext& catalogue);
// The report button: the catalogue's report window (not modal).
void sbShowErrWarnInfClick(CatalogueContext& catalogue);
// The catalogue's transformation window, shown and raised.
void ShowTransformationWindow(CatalogueContext& catalogue);
// "Zmień ilość poziomów rozdzielczości rastra": the selected rasters rebuilt with the number of
// levels chosen in the level dialog.
void pmi_ChangeMipMapLevelClick(CatalogueContext& catalogue);
// "Zapisz punkty dostosowania": each selected raster's adjustment points (".TXT") beside its
// written copy, or beside the raster when it has none.
void pmiZapiszPunktyDostosowaniaClick(CatalogueContext& catalogue);
