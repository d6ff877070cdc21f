#pragma once
// The converter's settings: global origin and units of the design files, the GeoTIFF calibration
// switch, the mosaic's export folder and the companion readers' options. Nothing is stored: every
// start begins with the defaults, and a change lasts until the program ends.
#include <QDialog>
#include <string>

struct ConverterReadOptions;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QSpinBox;

class T_PixoraUstawienia : public QDialog {
    Q_OBJECT
public:
    explicit T_PixoraUstawienia(QWidget* owner = nullptr);
    ~T_PixoraUstawienia() override;

    // The readers' settings as the controls hold them now.
    ConverterReadOptions ReadOptions() const;
    // The mosaic's export folder (text of deExport).
    std::string ExportFolder() const;

    // pmGO presets: both origin coordinates get the same value.
    void GOUkad2000Click();
    void GOUkad1965_1_1Click();
    void GOUkad1965_2_2Click();
    void GOUkad1965_2150000_2150000Click();
    void GOUkad1965_214748365_214748365Click();
    void GOUkad1965_3000000_3000000Click();
    void deExportBrowse();

    QGroupBox* gbGO = nullptr;  // "Globalny początek (GO):"
    QLabel* lbGOX = nullptr;
    QLabel* lbGOY = nullptr;
    QDoubleSpinBox* seGOX = nullptr;
    QDoubleSpinBox* seGOY = nullptr;
    QSpinBox* seMU = nullptr;  // "mu=su*", 1..10000
    QSpinBox* seSU = nullptr;  // "su=x*", 1..1000
    QCheckBox* chbTIFFMSV7 = nullptr;
    QLineEdit* deExport = nullptr;  // folder text; its trailing button browses
    QAction* deExportButton = nullptr;
    QGroupBox* gbGEOTFW = nullptr;  // "Ustawienia GEO,TFW,DAN:"
    QCheckBox* chbInvertXandYinGEO = nullptr;
    QComboBox* cmbKindZakresDan = nullptr;
    QMenu* pmGO = nullptr;

private:
    void SetGO(double value);
};
