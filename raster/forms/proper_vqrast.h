#pragma once
// Raster properties window: view attributes, range and global origin of the selected rasters.
// The catalogue fills it and reacts to its controls; HandleChanges is off while code fills it.
// It keeps its values current from its controls; the catalogue reads those, not the controls.
#include <QColor>
#include <QDialog>
#include <QString>
#include <memory>

#include "raster/core/georef.h"

class QAction;
class QCheckBox;
class QColorDialog;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
namespace vcl { class FormStorage; }

// What the window shows, in the layout of GEOREF_ for the range (drawing axes).
struct RasterPropertiesValues {
    bool ApplyView = false;          // chbCzyWidok
    QColor Colour;                   // tbKolor
    bool ApplyRange = false;         // chbCzyZakresy
    GEOREF_ Range;                   // X seYLD, Y seXLD, seDW, seDH; both angles seDK
    int RangeKind = 0;               // the kind tbZakres shows; 0 while it shows "???"
    bool Proportional = true;        // chbPropor
    bool Preview = false;            // chbRefresh
    bool ApplyGlobalOrigin = false;  // chbCzyGO
    double GlobalOriginX = 0.0, GlobalOriginY = 0.0;  // seGOX, seGOY
    int MasterUnits = 1000, SubUnits = 1;             // seMU, seSU
};

class T_properVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_properVQrast(QWidget* owner = nullptr);
    ~T_properVQrast() override;

    // Shows a georeference in surveyors' axes (X field = Y, Y field = X), extent and the mean
    // angle, with HandleChanges suspended.
    void ShowGeoref(const GEOREF_& georef);
    // tbZakres shows the kind's caption; a kind outside 0..4 leaves the caption and the kind.
    void ShowRangeKind(int kind);
    // The values, current with every change of the controls.
    const RasterPropertiesValues& Values() const { return values_; }

    QColor Colour() const;                 // tbKolor's colour
    void SetColour(const QColor& colour);  // also what "colorDial.Color" stores

    int CheckRange() const;   // 0 when dW and dH are both positive, else -3
    void UpdateEnabling();
    void DrawPreview();

    // Own fields.
    GEOREF_ RememberedRange;
    int PreviewLayout = 1;        // 1 wide raster, 2 tall raster
    bool RotationLocked = true;   // monochrome raster shown: rotation stays disabled
    double PixelAspect = 1.0;
    bool HandleChanges = false;
    // The view buttons show their values as captions and are read back from them: negative 1
    // "Negatyw", 0 "Pozytyw"; quality 1 "Q: wysoka", 0 "Q: niska".
    void ShowNegative(int negative);
    void ShowQuality(int quality);
    int ShownNegative() const;
    int ShownQuality() const;

    QGroupBox* gbWidok = nullptr;
    QCheckBox* chbCzyWidok = nullptr;
    QToolButton* tbKolor = nullptr;       // dynamic property "color" (QColor)
    QColorDialog* colorDial = nullptr;
    QToolButton* tbInvert = nullptr;      // "Pozytyw" / "Negatyw"
    QMenu* pmInvert = nullptr;
    QAction* Nieodwracaj1 = nullptr;
    QAction* Odwr1 = nullptr;
    QToolButton* tbQuality = nullptr;     // "Q: niska" / "Q: wysoka"
    QMenu* pmQuality = nullptr;
    QAction* Jakoniska1 = nullptr;
    QAction* Jakowysoka1 = nullptr;

    QGroupBox* gbZakresy = nullptr;
    QCheckBox* chbCzyZakresy = nullptr;
    QDoubleSpinBox* seXLD = nullptr;
    QDoubleSpinBox* seYLD = nullptr;
    QDoubleSpinBox* seDW = nullptr;
    QDoubleSpinBox* seDH = nullptr;
    QCheckBox* chbCzyObrot = nullptr;
    QDoubleSpinBox* seDK = nullptr;
    QCheckBox* chbPropor = nullptr;
    QCheckBox* chbRefresh = nullptr;
    QCheckBox* chbTIFFMSV7 = nullptr;
    QToolButton* tbZakres = nullptr;      // range kind shown, "???" at first
    QMenu* pmZakres = nullptr;
    QAction* PobierzZMapy = nullptr;
    QAction* PobierzZPlikuGEO = nullptr;
    QAction* PobierzZNagwka = nullptr;
    QAction* PobierzzPlotu = nullptr;
    QLabel* pnRect = nullptr;             // rotation preview, 60 x 60

    QGroupBox* gbGO = nullptr;
    QCheckBox* chbCzyGO = nullptr;
    QDoubleSpinBox* seGOX = nullptr;
    QDoubleSpinBox* seGOY = nullptr;
    QSpinBox* seMU = nullptr;
    QSpinBox* seSU = nullptr;
    QMenu* pmGO = nullptr;
    QAction* GOUkad2000 = nullptr;
    QAction* GOUkad1965_1_1 = nullptr;
    QAction* GOUkad1965_2_2 = nullptr;
    QAction* GOUkad1965_2150000_2150000 = nullptr;
    QAction* GOUkad1965_214748365_214748365 = nullptr;
    QAction* GOUkad1965_3000000_3000000 = nullptr;

    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    vcl::FormStorage* fStorage_prop = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btOkClick();
    void tbKolorClick();
    void SetGlobalOrigin(double go, int mu, int su);
    void ReadValues();  // the controls into the values

    RasterPropertiesValues values_;
    std::unique_ptr<QObject> feed_ = std::make_unique<QObject>();  // context of the controls' feeds
};
