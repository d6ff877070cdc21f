#pragma once
// Settings window of the raster program. It keeps a RasterSettings current from its controls;
// other code reads those values, not the controls.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "raster/core/raster_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;
class T_ch_filetypeVQrast;
class T_ch_doktypeVQrast;
namespace vcl { class FormStorage; }

// Program-wide values of the settings window.
extern bool DocKindFilterDown;       // last state of sbFindOnlyDefDok
extern QString ChosenDocKindsText;   // ",3,12": identifiers of the chosen document kinds
// Cleared when the settings window is shown, set by "OK" and "Anuluj": a chooser closed while it
// is clear was closed by the user, who so releases its filter.
extern bool SettingsConfirmed;

class T_msettingVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_msettingVQrast(QWidget* owner = nullptr);
    ~T_msettingVQrast() override;

    void FillFileTypeLists();    // "cit", then every format the image library reads
    void AdjustHeight();         // 570 with sbAdwanceed down, else 217
    void UpdateDependentEdits();
    void TakeSnapshot();     // the controls into msettingOLD
    void RestoreSnapshot();  // and back ("Anuluj")
    void btOkClick();
    void btCancelClick();

    // The values the window keeps current: its own until KeepCurrent names another (which it
    // then fills at once); they follow every change of the controls.
    const RasterSettings& Values() const { return *values_; }
    void KeepCurrent(RasterSettings& target);
    void ReadValues();  // the controls into the values
    // The calibration placement chosen by a command (kCalibZeroRotation, kCalibAnyRotation).
    void ChooseCalibPlacement(int item);

    // The values "Anuluj" goes back to: every setting but the rasterisation method and the
    // advanced view, with the entries of both choosers.
    struct msettingOLD_ {
        bool ShowOutline = false;
        bool SwapXYInGeo = false;
        int32_t OutlineOffset = 0;
        bool ReportNoStructure = false;
        bool ReportNoRasterInBase = false;
        bool ReportNoRasterInDir = false;
        int32_t ReportLevel = 0;
        bool UseLevels = false;
        int32_t LevelCount = 1;
        int32_t CalibRange = 0;
        int32_t CalibSmoothing = 0;
        int32_t CalibRotation = -1;
        int32_t GeorefPriority = 0;
        int32_t ColourTransformation = 0;
        int32_t GeoCornerOrder = 0;
        QString WorkDirectory;  // only a directory that existed when taken
        bool FileFilterDown = false;
        bool DocFilterDown = false;
        QStringList AvailableTypes;
        QStringList ChosenTypes;
        QList<QPair<QString, int>> AvailableKinds;  // text and kind identifier
        QList<QPair<QString, int>> ChosenKinds;
    };
    msettingOLD_ msettingOLD;

    // Ogólne:
    QCheckBox* chbShowObwodka = nullptr;
    QSpinBox* seOdRasterDoObwodka = nullptr;
    QCheckBox* chbInvertXandYinGEO = nullptr;
    QCheckBox* chbGenMipMap = nullptr;
    QSpinBox* seNMipMapLevel = nullptr;
    QComboBox* cmbKolejnoscGEO = nullptr;
    QLabel* LbLD = nullptr;
    QLabel* LbLG = nullptr;
    QLabel* LbPG = nullptr;
    QLabel* LbPD = nullptr;
    QComboBox* cmbKindPriorytetGeoref = nullptr;
    QToolButton* sbAdwanceed = nullptr;
    QCheckBox* chbExclamIfNoStructInBase = nullptr;
    QCheckBox* chbExclamIfNoRasterInBase = nullptr;
    QCheckBox* chbExclamIfNoRasterInKatal = nullptr;
    QComboBox* cmbIfErrWarnInf = nullptr;
    // Kalibracja:
    QComboBox* cmbKindZakresRastKalibr = nullptr;
    QComboBox* cmbKindSmoofingRastKalibr = nullptr;
    QComboBox* cmbKindPuttingRastKalibr = nullptr;
    QComboBox* cmbKindTransfRastKolor = nullptr;
    // Rasteryzacja:
    QComboBox* cmbMetodRaster2Vector = nullptr;
    // Zdalny import z katalogu:
    QLineEdit* deRoboczy = nullptr;
    QToolButton* sbFindOnlyDefFile = nullptr;
    // Zdalny import z bazy:
    QToolButton* sbFindOnlyDefDok = nullptr;

    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

    T_ch_filetypeVQrast* ch_filetype = nullptr;  // owned
    T_ch_doktypeVQrast* ch_doktype = nullptr;    // owned
    vcl::FormStorage* fStorage_msettings = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FollowWithChoosers();
    void PlaceFileChooser();  // beside the window, bottom edges level; or hidden
    void PlaceDocChooser();   // directly below the window; or hidden
    void ShowCornerOrder(int index);
    void AskZeroRotation(int index);
    QList<QWidget*> advanced_;  // everything below sbAdwanceed but the button bar
    std::unique_ptr<QObject> feed_ = std::make_unique<QObject>();  // context of the controls' feeds
    RasterSettings own_;
    RasterSettings* values_ = &own_;
};
