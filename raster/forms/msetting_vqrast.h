#pragma once
// Settings window of the raster program. Its controls are the settings: other code reads the
// control it needs when it needs it.
#include <QDialog>
#include <QList>
#include <QString>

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

class T_msettingVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_msettingVQrast(QWidget* owner = nullptr);
    ~T_msettingVQrast() override;

    void FillFileTypeLists();    // "cit", then every format the image library reads
    void AdjustHeight();         // 570 with sbAdwanceed down, else 217
    void UpdateDependentEdits();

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

private:
    void ShowCornerOrder(int index);
    void AskZeroRotation(int index);
    QList<QWidget*> advanced_;  // everything below sbAdwanceed but the button bar
};
