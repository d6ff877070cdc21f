#pragma once
// GEO format window: header texts and options of the GEO files the program writes.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
namespace vcl { class FormStorage; }

class T_geoVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_geoVQrast(QWidget* owner = nullptr);
    ~T_geoVQrast() override;

    int Mode = 0;  // 0 full layout (header texts), 1 compact

    QComboBox* cmbFormatGeo = nullptr;
    QComboBox* cmbKolejnoscGEO = nullptr;
    QWidget* pnDan = nullptr;             // "Zakresy z:"
    QComboBox* cmbKindZakresDan = nullptr;
    QWidget* pnNazwyGEO = nullptr;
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
};
