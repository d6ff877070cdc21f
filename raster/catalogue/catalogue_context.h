#pragma once
// What the catalogue's commands and the drawing need of the catalogue window: its rows (in order,
// checked, selected, each with its raster record), the row columns they write, the settings'
// values, the host view, and the dependent windows they show or read. The catalogue window
// implements it; tests use a small fake. The commands are free functions over it, never members
// of the window.
#include <string>
#include <vector>

#include "raster/core/report_messages.h"

struct HostPoint;
struct RasterSettings;
class QWidget;
class T_blendVQrast;
class T_chGeoRefVQrast;
class T_eksportVQrast;
class T_geoVQrast;
class T_ijShowVQrast;
class T_imgfVQrast;
class T_msettingVQrast;
class T_raportVQrast;
class T_transfVQrast;
struct GFLIMG;
namespace win { struct FileDialogCall; }

// Sub-item positions of the catalogue list's columns the commands write.
enum CatalogueColumn : int {
    kColumnGeoref = 3,       // "GeoRef."
    kColumnCalibration = 4,  // "Kalibracja"
    kColumnPoints = 5,       // "Punkty"
    kColumnLock = 6,         // "Blokada"
};

// What "Anuluj" of the properties window puts back into one raster.
struct RasterPropertiesSnapshot {
    int BitsPerComponent = 0;
    double ColourR = 255.0, ColourG = 255.0, ColourB = 255.0;
    int Negative = 0;
    int Quality = 0;
    double SurveyX = 0.0, SurveyY = 0.0;  // Georef.Y, Georef.X
    double Width = 0.0, Height = 0.0;
    double Angle = 0.0;
    int RangeKind = 0;
    double GlobalOriginX = 0.0, GlobalOriginY = 0.0;
    double MasterUnits = 1000.0, SubUnits = 1.0;
};

// One row of the catalogue: its raster record, its check (drawn in the host view) and its
// selection (what the commands act on).
struct CatalogueRow {
    GFLIMG* Raster = nullptr;
    bool Checked = false;
    bool Selected = false;
};

class CatalogueContext {
public:
    virtual ~CatalogueContext() = default;

    // --- Rows ------------------------------------------------------------------------------
    // Number of rows of the list (selected or not, with a record or not).
    virtual int RowCount() const = 0;
    // Every row that holds a raster record, in list order.
    virtual std::vector<CatalogueRow> Rows() const = 0;
    // The records of every row, of the checked rows, of the selected rows; in list order.
    std::vector<GFLIMG*> AllRasters() const;
    std::vector<GFLIMG*> CheckedRasters() const;
    std::vector<GFLIMG*> SelectedRasters() const;
    // The record of the one selected row; null unless exactly one row is selected.
    virtual GFLIMG* SingleSelectedRaster() const = 0;
    // Rows added for the raster files (the catalogue's import); what went wrong into messages.
    virtual void ImportRasterFiles(const std::vector<std::string>& files, MessageList& messages) = 0;

    // --- Row columns -------------------------------------------------------------------------
    // Text of one column (CatalogueColumn) of the raster's row.
    virtual void SetColumnText(GFLIMG& raster, int subItem, const std::string& text) = 0;
    // Every column of the raster's row rewritten from its record (after a change of the record).
    virtual void RefreshRow(GFLIMG& raster) = 0;
    // "GeoRef." of the raster's row from its chosen georeference kind.
    virtual void ShowGeorefSourceColumn(GFLIMG& raster) = 0;
    // The list painted again (its "Kolor" cells from the records).
    virtual void RepaintList() = 0;

    // --- Host ----------------------------------------------------------------------------------
    // The catalogue's refresh of the host view (its two flags as the window defines them); does
    // nothing without a host.
    virtual void RefreshHostView(int first, int second) = 0;
    // Host view window, fence and section frame copied into the raster engine window.
    virtual void ReadHostExtents() = 0;
    // The interactive georeference of the raster (row remembered for the host tool); ratio is
    // the file's pixel height / width.
    virtual void StartInteractiveGeoref(GFLIMG& raster, double ratio) = 0;
    // The database connection checked again (host notice 4).
    virtual int ConnectDatabase() = 0;
    // The point the host gave last to a pick or the cursor tracking (the largest double in all
    // three while a pick waits).
    virtual void SetPickedPoint(const HostPoint& point) = 0;
    // Whether every fence drawn in the host erases the selected monochrome raster.
    virtual bool ErasesContinuously() const = 0;
    // Line width of the catalogue's rasterisation, at least 1 (its toolbar's seGR).
    virtual int RasterisationWidth() const = 0;

    // --- Windows -------------------------------------------------------------------------------
    // Owner of the message boxes and modal dialogs the commands show.
    virtual QWidget* DialogParent() = 0;
    // The catalogue's report window and the settings' report level.
    virtual T_raportVQrast* Report() = 0;
    virtual int ReportLevel() const = 0;
    // The catalogue's own transformation window and raster engine window.
    virtual T_transfVQrast* Transf() = 0;
    virtual T_imgfVQrast* Imgf() = 0;
    // The export dialog the catalogue keeps.
    virtual T_eksportVQrast* Export() = 0;
    // The settings' values (null: no settings window); the report level is theirs.
    virtual const RasterSettings* SettingValues() const = 0;
    // The raster settings window itself: shown, its choosers filled, a choice made by a command.
    virtual T_msettingVQrast* Settings() = 0;
    // The GEO format window and the georeference-source dialog (those of the raster engine).
    virtual T_geoVQrast* GeoWindow() = 0;
    virtual T_chGeoRefVQrast* GeorefSourceDialog() = 0;
    // The colour effects window and the cursor pixel window.
    virtual T_blendVQrast* Effects() = 0;
    virtual T_ijShowVQrast* PixelWindow() = 0;
    // The save dialogs' settings: svDial (rasters) and svDialGEO (georeference files).
    virtual win::FileDialogCall& SaveDialog() = 0;
    virtual win::FileDialogCall& SaveDialogGeo() = 0;
    // The open dialog of raster files ("Wskaż rastry do załadowania", the catalogue's formats).
    virtual win::FileDialogCall OpenDialog() const = 0;
    // What "Anuluj" of the properties window puts back, one entry a selected raster; rebuilt each
    // time the window is filled.
    virtual std::vector<RasterPropertiesSnapshot>& PropertiesSnapshots() = 0;
};

// The message list's lines offered in the context's report window with the question, appended
// to what it holds, at the context's report level (no report window: nothing is shown).
void ShowCatalogueReport(CatalogueContext& context, const std::string& question, const MessageList& list);
