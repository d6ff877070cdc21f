#pragma once
// Raster catalogue window: one row per loaded raster (the row owns its record); checked rows are
// drawn in the host view, selected rows are the commands' input. CatalogueWindow is the window
// with its list, toolbar, menus and the raster work's other windows, and the context the
// commands see (CatalogueContext, CatalogueStoreContext); it knows no command. T_treeVQrast is
// the catalogue the program makes: that window with its items and its windows' controls bound to
// the commands (catalogue_commands.cpp), which are free functions over the context.
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "raster/core/georef.h"
#include "raster/forms/host_services.h"
#include "win/msgbox.h"
#include "raster/store/raster_store.h"
#include "raster/core/report_messages.h"
#include "store_context.h"

class QAction;
class QMenu;
class QSpinBox;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class T_blendVQrast;
class T_eksportVQrast;
class T_experymVQrast;
class T_ijShowVQrast;
class T_imgfVQrast;
class T_addblockbazaVQrast;
class T_blockbazaListVQrast;
class T_delblockbazaVQrast;
class T_managerBazaVQrast;
class TStoredRasters;
struct RastBaza;
class T_transfVQrast;
struct GFLIMG;
namespace vcl { class FormStorage; }

class CatalogueWindow : public QMainWindow, public CatalogueStoreContext, public TRasterStoreUi {
    Q_OBJECT
public:
    explicit CatalogueWindow(QWidget* owner = nullptr);
    ~CatalogueWindow() override;

    // --- List ----------------------------------------------------------------------------------
    int CountSelectedRows() const;
    std::vector<QTreeWidgetItem*> SelectedRows() const;  // in list order
    std::vector<QTreeWidgetItem*> AllRows() const;
    GFLIMG* GetSingleSelectedRaster() const;             // exactly one row selected, else null
    QTreeWidgetItem* RowOf(const GFLIMG& raster) const;  // null when no row holds it
    void UpdateEmptyFlag();
    void ShowCatalogueState() override;
    void SayDone(const std::string& text) override;

    // --- What the catalogue's commands reach (CatalogueContext) --------------------------------
    int RowCount() const override;
    std::vector<CatalogueRow> Rows() const override;
    GFLIMG* SingleSelectedRaster() const override { return GetSingleSelectedRaster(); }
    void SetColumnText(GFLIMG& raster, int subItem, const std::string& text) override;
    void RefreshRow(GFLIMG& raster) override;
    void ShowGeorefSourceColumn(GFLIMG& raster) override;
    void RepaintList() override;
    // Raises the drawing's force flags as asked, has the host redraw, lowers both.
    void RefreshHostView(int forceA, int forceB) override;
    void ReadHostExtents() override;
    void StartInteractiveGeoref(GFLIMG& raster, double ratio) override;
    void SetPickedPoint(const HostPoint& point) override { PickedPoint = point; }
    bool ErasesContinuously() const override { return ContinuousErase; }
    int RasterisationWidth() const override;
    QWidget* DialogParent() override { return this; }
    T_raportVQrast* Report() override;
    int ReportLevel() const override;
    T_transfVQrast* Transf() override { return transfVQrast; }
    T_imgfVQrast* Imgf() override { return imgfVQrast; }
    T_eksportVQrast* Export() override { return eksportVQrast; }
    const RasterSettings* SettingValues() const override;
    T_msettingVQrast* Settings() override;
    T_geoVQrast* GeoWindow() override;
    T_chGeoRefVQrast* GeorefSourceDialog() override;
    T_blendVQrast* Effects() override { return blendVQrast; }
    T_ijShowVQrast* PixelWindow() override { return ijShowVQrast; }
    win::FileDialogCall& SaveDialog() override { return svDial; }
    win::FileDialogCall& SaveDialogGeo() override { return svDialGEO; }
    win::FileDialogCall OpenDialog() const override;
    std::vector<RasterPropertiesSnapshot>& PropertiesSnapshots() override { return propertiesSnapshots_; }
    // The effects window's "Stosuj" down: the drawing applies the rasters' effects.
    bool EffectsApplied() const;

    // --- What the store commands reach besides (CatalogueStoreContext) -------------------------
    TRasterStore& Store() override { return *rasterStore; }
    TStoredRasters& StoredRasters() override { return *storedRasters; }
    T_managerBazaVQrast& Manager() override { return *managerBazaVQrast; }
    T_addblockbazaVQrast& LockDialog() override { return *addblockbazaVQrast; }
    T_delblockbazaVQrast& UnlockDialog() override { return *delblockbazaVQrast; }
    T_blockbazaListVQrast& LockList() override { return *blockbazaListVQrast; }
    GFLIMG* LoadStoredRow(const FetchedRaster& fetched, int documentId, MessageList& report) override;
    void DeleteRow(GFLIMG& raster) override;
    void SetBusy(bool busy) override { Busy = busy; }
    void SelectionChanged() override { OnSelectionChanged(); }

    // --- The list's own commands ----------------------------------------------------------------
    // Exchanges rows i and j with their rasters, checks and selection; nothing outside the list.
    static void SwapListRows(QTreeWidget* list, int i, int j);
    void sbDeleteOneClick();
    void sbDeleteAllClick();
    void sbUpItemClick();
    void sbDownItemClick();
    void sbUpItemFirstClick();
    void sbDownItemLastClick();
    void SetAllSelected(int mode);  // 1 select, 0 deselect, -1 invert
    void SetAllChecked(int mode);   // 1 check, 0 uncheck, -1 invert; then refresh

    // --- Import ----------------------------------------------------------------------------------
    void ImportRasterFiles(const std::vector<std::string>& files, MessageList& messages) override;

    // --- Georeference source ------------------------------------------------------------------
    void StartInteractiveGeoref(double ratio);
    bool InteractiveGeorefDone(const std::vector<HostPoint>& corners);
    void InteractiveGeorefCancelled();
    static void ShowGeorefSourceColumn(QTreeWidgetItem* row);
    QTreeWidgetItem* InteractiveGeorefRow = nullptr;

    // --- Database connection and document kinds ----------------------------------------------
    // Connects the raster store (on show and on host notice 4); the database controls follow.
    int ConnectDatabase() override;
    void LoadDocumentTypes();  // the settings chooser's kinds
    void FillDocumentKindCombo() override;
    void SetDatabaseControlsEnabled(bool on) override;
    bool DatabaseCommandsEnabled() const override;
    void ActivateDocKindFilter() override;
    void DeactivateDocKindFilter() override;
    bool ShowsStructureWarnings() const override;
    QListWidget* AvailableTypes() override;
    QListWidget* ChosenTypes() override;
    std::string ChosenDocKindsText() const override;
    TRasterStore* rasterStore = nullptr;  // owned (child)
    std::unique_ptr<TStoredRasters> storedRasters;

    // --- Own fields ------------------------------------------------------------------------------
    QString OpenFilter;
    QString SaveFilter;
    win::FileDialogCall svDial;     // rasters
    win::FileDialogCall svDialGEO;  // georeference files
    bool Busy = false;
    bool Empty = true;
    bool MouseDown = false;
    bool ContinuousErase = false;
    HostPoint PickedPoint;  // "none": the largest double in all three

    // --- Dependent windows (owned; null: not built in this program) ------------------------------
    T_transfVQrast* transfVQrast = nullptr;
    T_imgfVQrast* imgfVQrast = nullptr;
    T_eksportVQrast* eksportVQrast = nullptr;
    T_managerBazaVQrast* managerBazaVQrast = nullptr;
    T_experymVQrast* experymVQrast = nullptr;
    T_ijShowVQrast* ijShowVQrast = nullptr;
    T_delblockbazaVQrast* delblockbazaVQrast = nullptr;
    T_addblockbazaVQrast* addblockbazaVQrast = nullptr;
    T_blendVQrast* blendVQrast = nullptr;
    T_blockbazaListVQrast* blockbazaListVQrast = nullptr;

    // --- Controls --------------------------------------------------------------------------------
    QTreeWidget* tlvRast = nullptr;
    QToolBar* tbPropertis = nullptr;
    QStatusBar* statBar = nullptr;
    QSpinBox* seGR = nullptr;
    QToolButton* sbImportRastKatal = nullptr;
    QToolButton* p = nullptr;
    QToolButton* sbImportRastBaza = nullptr;
    QToolButton* sbImportRastBazaWskaz = nullptr;
    QToolButton* sbDeleteRastBaza = nullptr;
    QToolButton* sbDeleteOne = nullptr;
    QToolButton* sbDeleteAll = nullptr;
    QToolButton* sbShowErrWarnInf = nullptr;
    QToolButton* tbSave = nullptr;
    QToolButton* sbSettProp = nullptr;
    QToolButton* sbUpItem = nullptr;
    QToolButton* sbDownItem = nullptr;
    QToolButton* sbUpItemFirst = nullptr;
    QToolButton* sbDownItemLast = nullptr;
    QToolButton* sbTransfRast = nullptr;
    QToolButton* sbModyfRaster = nullptr;
    QToolButton* tb97BlockRastBaza = nullptr;
    QToolButton* sbVectorToRaster = nullptr;
    QToolButton* sbShowRasterCoordinates = nullptr;
    QMenu* pmListRast = nullptr;
    QMenu* pmSaveRast = nullptr;
    QMenu* pmSettProp = nullptr;
    QMenu* pmModyfRast = nullptr;
    QMenu* pmi_OdszumRastraMono = nullptr;
    QMenu* pmWectorRaster = nullptr;
    QMenu* pmTransfrast = nullptr;
    QMenu* pmModyfBaza = nullptr;
    QAction* pmiZapiszRasterDoBazy = nullptr;
    QAction* pmi_BlockRastBaza = nullptr;
    QAction* pmi_DelBlockRastBaza = nullptr;
    QAction* pmi_ListBlockRastBaza = nullptr;
    std::unique_ptr<vcl::FormStorage> fPlacement_tree;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildToolBar();
    void BuildMenus();
    void CreateDependentWindows();
    void WireDependentWindows();
    void WireDatabaseControls();
    void BuildDialogFilters();
    void DeleteRows(const std::vector<QTreeWidgetItem*>& rows);
    bool ConfirmDropUnsavedEdits(const std::vector<QTreeWidgetItem*>& rows);
    void MoveSelected(int step, bool toEnd);
    void OnSelectionChanged();
    void PixelWindowClosed();
    bool ShowObwodka() const;
    void ApplyChosenGeoref(QTreeWidgetItem* row, GFLIMG& raster);
    void ShowReport(const std::string& question, const MessageList& messages);

    std::vector<RasterPropertiesSnapshot> propertiesSnapshots_;
};

class T_treeVQrast : public CatalogueWindow {
    Q_OBJECT
public:
    explicit T_treeVQrast(QWidget* owner = nullptr);
    ~T_treeVQrast() override;

    // The session's connection was lost or is back: the database commands follow it (as on the
    // host's database notice) and the status bar says so.
    void DatabaseConnectionChanged(bool connected);
    // The lock menu's items follow the one selected raster's newest lock (its pop-up event).
    void pmModyfBazaPopup();

private:
    void BindMenus();
    void BindToolBar();
    void BindDependentWindows();
    void CursorPixelClicked();
};

// The program's catalogue and its list while one exists (null otherwise).
extern T_treeVQrast* TreeVQrast;
extern QTreeWidget* TreeListView;
// The drawing redraws unconditionally while either flag is up (raised by RefreshHostView).
extern bool ForceRedrawA;
extern bool ForceRedrawB;
