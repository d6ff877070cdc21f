#pragma once
// Transformation window: the adjustment points of one raster, the choice and fit of a
// transformation model with its residuals and mean error. It also holds the calibration
// methods and owns the objects other windows share (report window, matrix routines,
// coordinate-transformation wrapper).
#include <QMainWindow>
#include <array>
#include <memory>
#include <string>

#include "raster/core/calib_points.h"
#include "raster/core/calibration.h"
#include "mrdn/mrdn_binding.h"
#include "raster/core/raster_settings.h"
#include "raster/core/report_messages.h"
#include "raster/core/transformations.h"

class QAction;
class QActionGroup;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QToolBar;
class QToolButton;
class T_addpointVQrast;
class T_drawVQrast;
class T_imgfVQrast;
class T_matrix_cmp;
class T_poziomCzyszczMonoVQrast;
class T_raportVQrast;
namespace vcl { class FormStorage; }

// The matrix routines of the most recently created transformation window (null when none).
extern T_matrix_cmp* MatrixCmp;

class T_transfVQrast : public QMainWindow {
    Q_OBJECT
public:
    // The coordinate wrapper's error (EMrdnVersion) ends the construction.
    explicit T_transfVQrast(QWidget* owner = nullptr);
    ~T_transfVQrast() override;

    // --- Coordinate-transformation wrapper (built first, destroyed last) ------------------
    AbstractMRDNS Mrdns;

    // --- State of the current fit ------------------------------------------------------------
    int Type = kTrfHelmert;
    int Computed = 0;  // 1 after a successful fit of the current points and type
    std::array<int, 3> WorstPoints{-1, -1, -1};  // list rows, largest residual first
    TransformationFit Fit;                       // centres and CoefX/CoefY of the last fit

    // --- Points ------------------------------------------------------------------------------
    // The model behind chbPunkty: item i is row i (text, check mark, point). Code that changes
    // Points directly (FillCalibPointBox, FreeCalibPointBox) calls ReloadPointRows afterwards.
    CalibPointBox Points;
    void ReloadPointRows();
    int CheckedPointCount() const;
    bool TooFewPoints(int type) const;

    // --- Handlers ----------------------------------------------------------------------------
    // sender null: the recompute after a list change; the button also shows the fit's report.
    void sbComputeClick(QObject* sender = nullptr);
    void ShowTransformationName();
    void sbAddFromFingerClick();
    void sbModyfFingerClick();
    void sbDeleteOneClick();
    void sbDeleteAllClick();
    void sbAddFromFileClick();
    void ShowSelectedPoint();  // sbViewPoint down, a row selected, a host present
    void SetType(int type);    // pmTransf
    void CheckAll(bool checked);
    void InvertChecks();
    int ZoomFactor() const;  // pmZoom: 1, 2, 4 or 10; 2 when none is chosen
    int ReportLevel() const; // the settings' cmbIfErrWarnInf, 0 without settings

    // --- Transformation models ----------------------------------------------------------------
    int FitTransformation(int type, const PointXY* primary, MessageList* messages, Residual* residuals, int n,
                          const PointXY* secondary);
    int FitHelmert(int type, const PointXY* primary, const PointXY* secondary, int n, MessageList* messages,
                   Residual* residuals, double* coefX, double* coefY);
    int FitProjective(int type, const PointXY* primary, const PointXY* secondary, int n, MessageList* messages,
                      Residual* residuals, double* coefX, double* coefY);
    int FitPolynomial(int type, const PointXY* primary, const PointXY* secondary, int n, MessageList* messages,
                      Residual* residuals, double* coefX, double* coefY);
    static int UnknownCount(int type);
    static int MinPointCount(int type);
    static std::string TransformationShortName(int type);
    static ApplyFunction SelectApplyFunction(const TRF_& trf);

    // --- Calibration ---------------------------------------------------------------------------
    // The settings' smoothing and placement, host progress, and through the raster engine the
    // whole colour image before the canvas and its tiles after a failed fill.
    CalibrationOptions CalibrationSettings() const;
    int CalibrateRaster(GFLIMG* raster, MessageList* messages, const TRF_* trf, int runCount, int runIndex);
    static FillFunction SelectFillFunction(int smoothing, int placement);
    int RangeFromCorners(const gfl::GflBitmap* copy, const GFLIMG& raster, const TRF_& trf, MessageList* messages,
                         const Point2 corners[4], GEOREF_& range);
    int RangeFromPerimeter(const gfl::GflBitmap* copy, const GFLIMG& raster, int runCount, int runIndex,
                           const TRF_& trf, MessageList* messages, const Point2 corners[4], GEOREF_& range);
    int PrepareCalibrationCanvas(gfl::BitmapPtr& copy, gfl::GflBitmap* bitmap, MessageList* messages,
                                 const GFLIMG& raster);

    // --- Owned objects --------------------------------------------------------------------------
    T_matrix_cmp* matrixCmp = nullptr;
    T_addpointVQrast* addpointVQrast = nullptr;
    T_raportVQrast* raportVQrast = nullptr;
    T_drawVQrast* drawVQrast = nullptr;
    T_poziomCzyszczMonoVQrast* poziomCzyszczMonoVQrast = nullptr;

    // --- References set by the creator (not owned) ---------------------------------------------
    T_imgfVQrast* imgfVQrast = nullptr;
    const RasterSettings* settings = nullptr;  // the settings' values; null: none

    // --- Controls -------------------------------------------------------------------------------
    QToolBar* tbPunkty = nullptr;
    QToolButton* sbAddFromMap = nullptr;
    QToolButton* sbAddFromFile = nullptr;
    QToolButton* sbAddFromFinger = nullptr;
    QToolButton* sbModyfFinger = nullptr;
    QToolButton* sbSavePoints = nullptr;
    QToolButton* sbViewPoint = nullptr;
    QToolButton* sbDeleteOne = nullptr;
    QToolButton* sbDeleteAll = nullptr;
    QToolButton* sbCompute = nullptr;
    QToolButton* sbOk = nullptr;
    QToolButton* sbCancel = nullptr;
    QLabel* LbNaglowek = nullptr;
    QListWidget* chbPunkty = nullptr;
    QToolButton* tbTransfId = nullptr;
    QLabel* LbMinLPunkt = nullptr;
    QLabel* LbLPunkt = nullptr;
    QLabel* Lbm0 = nullptr;
    QMenu* pmTransf = nullptr;
    QMenu* pmPunkty = nullptr;
    QMenu* pmZoom = nullptr;
    QAction* PasekNarzedzi = nullptr;
    QAction* PasekStanu = nullptr;
    QActionGroup* zoomGroup = nullptr;
    std::unique_ptr<vcl::FormStorage> fStorage_transf;

    static const char* const kToolBarSection;  // "ToolBaryTransformacja"

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void CreateOwnedObjects();
    void FindWorstPoints();
    void ShowMeanError();
    void RewriteRows();
    void ClearResiduals();
    void PointsChanged();  // Computed := 0 and the recompute
    void AppendPoint(std::unique_ptr<PKT_> point);
    int FirstSelectedRow() const;
    void OnItemChanged(QListWidgetItem* item);
    void LoadToolBars();
    void SaveToolBars();

    bool syncing_ = false;    // rows being written by code, not clicked
    bool shownOnce_ = false;  // only a window the user saw keeps its tool bar placement
};
