#pragma once
// Thresholds of the monochrome denoising filters, asked before each filtered raster.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class T_poziomCzyszczMonoVQrast : public QDialog {
    Q_OBJECT
public:
    explicit T_poziomCzyszczMonoVQrast(QWidget* owner = nullptr);

    // Limits and enabled states for the filter kind (100..109).
    void UpdateControls();
    // After OK: the levels chosen (pixels to ink, pixels to erase, half the line length).
    struct Levels {
        int Put = 0;
        int Erase = 0;
        int HalfLine = 0;
    };
    Levels ChosenLevels() const;

    int Kind = 0;  // filter kind, set by the caller before showing

    QSpinBox* sePoziomDoZaczernienia = nullptr;
    QLabel* LbPut = nullptr;
    QCheckBox* chbPut = nullptr;
    QSpinBox* sePoziomDoWymazania = nullptr;
    QLabel* LbErase = nullptr;
    QCheckBox* chbErase = nullptr;
    QSpinBox* seDlugLinii = nullptr;
    QLabel* LbDl = nullptr;
    QCheckBox* chbAnalOnlyEmptyPix = nullptr;
    QCheckBox* chbAnalOnlyFullPix = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
