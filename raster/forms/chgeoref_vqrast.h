#pragma once
// Georeference-source dialog: which of the five georeference kinds a raster gets.
#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
namespace vcl { class FormStorage; }

class T_chGeoRefVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_chGeoRefVQrast(QWidget* owner = nullptr);
    ~T_chGeoRefVQrast() override;

    int Choice = -1;  // kind 0..4 chosen by the user, -1 none
    bool Proportional = true;  // "Zachowaj proporcje", kept current by chbPropor

    QPushButton* btnGeoOutside = nullptr;      // 4, companion file
    QPushButton* btnGeoInside = nullptr;       // 3, header
    QPushButton* btnGeoFence = nullptr;        // 1, fence
    QPushButton* btnGeoWiev = nullptr;         // 0, view window
    QPushButton* btnGeoInteractive = nullptr;  // 2, interactive
    QCheckBox* chbPropor = nullptr;
    QPushButton* btnGeoDefault = nullptr;      // -1, Cancel
    QListWidget* chlbListOfFiles = nullptr;
    vcl::FormStorage* fStorage_georef = nullptr;

    void reject() override;  // Escape and "Domyślna": choice -1

protected:
    void showEvent(QShowEvent* event) override;
};
