#pragma once
// GEO format window: header texts, corners and corner order of the GEO files the program writes.
#include <QDialog>
#include <array>
#include <string>

#include "raster/export/georef_writers.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
namespace vcl { class FormStorage; }

class T_geoVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_geoVQrast(QWidget* owner = nullptr);
    ~T_geoVQrast() override;

    int Mode = 0;  // 0 full layout (header texts), 1 compact

    // The four header texts into the edits; rasterLineOn enables and checks the raster line,
    // otherwise it is disabled and unchecked; the other three lines are enabled and checked.
    void SetHeaderTexts(const std::string& rasterText, const std::string& systemText, const std::string& additional1,
                        const std::string& additional2, bool rasterLineOn);
    // The edits of the checked header lines show the texts, the others are emptied.
    void ShowHeaderTexts(const std::array<std::string, 4>& texts);
    // The texts of the checked header lines, empty for the others.
    std::array<std::string, 4> HeaderTexts() const;
    // Rotation of the raster's bottom edge in degrees: a rotated raster needs all four corners,
    // so they are checked and locked; 0 unlocks them and leaves them as they are.
    void SetRotation(double angle);
    void LayoutForFormat();
    void UpdateHeaderEdits();
    bool CornersLocked() const { return cornerLock_; }

    // The choices as the writers take them.
    GeoWriteOptions WriteOptions() const;
    // The format chosen in cmbFormatGeo (its item index).
    int Format() const;

    QComboBox* cmbFormatGeo = nullptr;
    QComboBox* cmbKolejnoscGEO = nullptr;
    QMenu* pmKolejnosc = nullptr;
    QWidget* pnDan = nullptr;             // "Zakresy z:"
    QComboBox* cmbKindZakresDan = nullptr;
    QWidget* pnUstGEO = nullptr;
    QLabel* LbChoice = nullptr;
    QFrame* shpRaster = nullptr;
    QLabel* LbLD = nullptr;
    QLabel* LbLG = nullptr;
    QLabel* LbPG = nullptr;
    QLabel* LbPD = nullptr;
    QCheckBox* chbLD = nullptr;
    QCheckBox* chbLG = nullptr;
    QCheckBox* chbPG = nullptr;
    QCheckBox* chbPD = nullptr;
    QWidget* pnNazwyGEO = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QCheckBox* chbRaster = nullptr;
    QCheckBox* chbUklad = nullptr;
    QCheckBox* chbDod1 = nullptr;
    QCheckBox* chbDod2 = nullptr;
    QLineEdit* edRaster = nullptr;
    QLineEdit* edUklad = nullptr;
    QLineEdit* edDod1 = nullptr;
    QLineEdit* edDod2 = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    vcl::FormStorage* fStorage_geo = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildCornerPanel();
    void BuildHeaderPanel();
    void CornerClicked(int corner, bool checked);
    void NumberCorners(int orderIndex);

    bool cornerLock_ = false;
};
