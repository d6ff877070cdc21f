#pragma once
// Raster catalogue window: one row per loaded raster (the row owns its record); checked rows are
// drawn in the host view, selected rows are the commands' input. It keeps the raster work's other
// windows and connects their controls to its operations; commands see it as a CatalogueContext.
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "catalogue_context.h"
#include "raster/core/georef.h"
#include "raster/forms/host_services.h"
#include "win/msgbox.h"
#include "raster/store/raster_store.h"
#include "raster/core/report_messages.h"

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

class T_treeVQrast : public QMainWindow, public CatalogueContext, public TRasterStoreUi {
    Q_OBJECT
public:
    explicit T_treeVQrast(QWidget* owner = nullptr);
    ~T_treeVQrast() override;

    // --- List ----------------------------------------------------------------------------------
    int CountSelectedRows() const;
    std::vector<QTreeWidgetItem*> SelectedRows() const;  // in list order
    std::vector<QTreeWidgetItem*> AllRows() const;
    GFLIMG* GetSingleSelectedRaster() const;             // exactly one row selected, else null
    QTreeWidgetItem* RowOf(const GFLIMG& raster) const;  // null when no row holds it
    void UpdateEmptyFlag();
    void ShowCatalogueState();
    // A store command that reached the database says so on the status line.
    void SayDone(const std::string& text);
    // At start: edits that ended runs of this workstation kept, each named with its document and
    // folder, saved back under the user's lock, removed or kept as the user answers.
    void OfferKeptEdits();

    // --- What the catalogue's commands reach (CatalogueContext) --------------------------------
    int RowCount() const override;
    std::vector<CatalogueRow> Rows() const override;
    GFLIMG* SingleSelectedRaster() const override { return GetSingleSelectedRaster(); }
    void SetColumnText(GFLIMG& raster, int subItem, const std::string& text) override;
    void RefreshRow(GFLIMG& raster) override;
    void ShowGeorefSourceColumn(GFLIMG& raster) override;
    // Raises the drawing's force flags as asked, has the host redraw, lowers both.
    void RefreshHostView(int forceA, int forceB) override;
    void ReadHostExtents() override;
    void StartInteractiveGeoref(GFLIMG& raster, double ratio) override;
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
    win::FileDialogCall& SaveDialog() override { return svDial; }
    win::FileDialogCall& SaveDialogGeo() override { return svDialGEO; }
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
    void pmiUstawieniaOglneClick();
    void pmiWlasciwosciRastraClick();
    void pmiWlasciwosciPlikuGEOClick();
    void sbShowErrWarnInfClick();
    void pmi_ChangeMipMapLevelClick();
    void ShowTransformationWindow();

    // --- Import ----------------------------------------------------------------------------------
    void ImportRasterFiles(const std::vector<std::string>& files, MessageList& messages) override;
    void sbImportRastKatalClick();  // from disk
    void pClick();                  // from the working directory by a picked point
    static void WorkDirPointPicked(void* context, double x, double y, double z);

    // --- Georeference source ------------------------------------------------------------------
    void StartInteractiveGeoref(double ratio);
    bool InteractiveGeorefDone(const std::vector<HostPoint>& corners);
    void InteractiveGeorefCancelled();
    static void ShowGeorefSourceColumn(QTreeWidgetItem* row);
    QTreeWidgetItem* InteractiveGeorefRow = nullptr;

    // --- Colour effects and cursor pixel --------------------------------------------------------
    void ApplyColourEffects();
    void UpdateColourEffectControls();
    void ResetColourEffects();
    bool EffectsApplied() const;  // the effects window's "Stosuj" down
    void sbShowRasterCoordinatesClick();
    void PixelWindowClosed();
    static void ShowCursorPixel(void* context, double x, double y, double z);

    // --- Properties ----------------------------------------------------------------------------
    void FillPropertiesWindow();
    void EditRasterProperties();
    void SavePropertiesSnapshots();
    void ShowPropertiesSnapshot(int index);
    void ApplyPropertiesToRaster(QTreeWidgetItem* row);
    void RestoreRasterProperties(QTreeWidgetItem* row, const RasterPropertiesSnapshot& snapshot);
    void RememberPropertiesRange();
    int CheckPropertiesRange();
    void PropertiesRangeModified();
    void RecomputeHeaderGeoref();
    void FillGeoNames();
    void EditGeoNames();
    std::vector<RasterPropertiesSnapshot> PropertiesSnapshots;

    // --- Database connection and document kinds ----------------------------------------------
    // Connects the raster store (on show and on host notice 4); the database controls follow.
    int ConnectDatabase() override;
    // The session's connection was lost or is back: the database commands follow it (as on the
    // host's database notice) and the status bar says so.
    void DatabaseConnectionChanged(bool connected);
    void LoadDocumentTypes();      // the settings chooser's kinds
    void FillDocumentKindCombo();  // cmbRodzaj of the selection form
    void SetDatabaseControlsEnabled(bool on) override;
    void ActivateDocKindFilter() override;
    void DeactivateDocKindFilter() override;
    bool ShowsStructureWarnings() const override;
    QListWidget* AvailableTypes() override;
    QListWidget* ChosenTypes() override;
    std::string ChosenDocKindsText() const override;
    TRasterStore* rasterStore = nullptr;  // owned (child)
    std::unique_ptr<TStoredRasters> storedRasters;

    // --- Raster store: saving, deleting, the manager ------------------------------------------
    void pmiZapiszRasterDoBazyClick();
    int ListModifiedSelectedRows(std::vector<std::string>& paths) const;
    void SaveListedFilesToBase();
    void sbDeleteRastBazaClick();
    int DeleteRasterFromBase(GFLIMG& raster, QTreeWidgetItem* row, bool removeRow);
    int DeleteStoredDocument(int documentId, int fileId, const std::string& linkKind);
    void DeleteSelectedStoredRasters();
    // Right button released over sbDeleteRastBaza with Ctrl held: the manager.
    void sbDeleteRastBazaMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void RefreshStoredRasterList();
    void ChangeManagerMode();
    void AddFilesToManagerList();
    void RemoveFromManagerList();
    static std::string PadText(const std::string& text, int width);

    // --- Raster store: finding and loading --------------------------------------------------------
    void sbImportRastBazaWskazClick();
    static void OnBasePointPicked(void* context, double x, double y, double z);
    void sbImportRastBazaClick();
    void SelectRastersByAttributes();
    int LoadStoredRasterById(int documentId);
    std::string GetBaseTempFolder();  // "" after the box when none can be made
    // Loads each document as a new row; how many rows were added.
    int LoadStoredRasters(const std::vector<int>& ids, const std::string& tempFolder, MessageList& report);

    // --- Raster store: locks -------------------------------------------------------------------
    void pmModyfBazaPopup();
    void pmi_BlockRastBazaClick();
    void pmi_DelBlockRastBazaClick();
    void pmi_ListBlockRastBazaClick();
    int CutFenceRaster(GFLIMG& raster, bool addToCatalogue, const std::string& suffix, MessageList& report,
                       std::string& path);
    void AddSelectedArchivalStates();
    void AddAllArchivalStates();
    // The whole raster written into the temporary folder (tiled rasters assembled); its path.
    std::string WriteWholeRaster(GFLIMG& raster, const std::string& folder, MessageList& report);

    // --- Commands of other work (wired when their operations land) ------------------------------
    void pmiManagerZapisuClick();
    void pmiZapiszRasterClick();
    void pmiZapiszGEOClick();
    void pmiZapiszPunktyDostosowaniaClick();
    void pmi_PunktyDostosowaniaDoKalibracjiClick();
    void pmi_KalibrujRastryClick();
    void pmi_KalibrujWstepnieRastryClick();
    void pmi_ModyfGeoRefRastClick();
    void pmi_TransfRastUkladClick();
    void pmi_CommonOdszumianie(int kind);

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
    void WirePropertiesWindow();
    void WireEffectsWindow();
    void WireDatabaseControls();
    void WireStoreCommands();
    void WireLockList();
    void BuildDialogFilters();
    void DeleteRows(const std::vector<QTreeWidgetItem*>& rows);
    bool ConfirmDropUnsavedEdits(const std::vector<QTreeWidgetItem*>& rows);
    void MoveSelected(int step, bool toEnd);
    void OnSelectionChanged();
    void PropertiesRangeEdited(int field);
    void PropertiesRangeSource(int kind);
    void PropertiesProportionClicked();
    void PropertiesPreviewClicked();
    bool ShowObwodka() const;
    void ApplyChosenGeoref(QTreeWidgetItem* row, GFLIMG& raster);
    void ShowReport(const std::string& question, const MessageList& messages);
    void InformationBox(const std::string& text);
};

// The program's catalogue and its list while one exists (null otherwise).
extern T_treeVQrast* TreeVQrast;
extern QTreeWidget* TreeListView;
// The drawing redraws unconditionally while either flag is up (raised by RefreshHostView).
extern bool ForceRedrawA;
extern bool ForceRedrawB;
// Qt filter text of a "description|pattern|..." filter; patterns match in either letter case.
QString QtFilterText(const QString& vclFilter);
constexpr double kNoPoint = 1.7976931348623157e308;
