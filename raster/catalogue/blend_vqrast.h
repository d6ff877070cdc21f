#pragma once
// Colour effects window: per-channel multiplier and addend (percent) of the selected rasters,
// applied by the drawing while "Stosuj" is down. Its events are wired by the catalogue.
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QSlider;
class QToolButton;
class QPushButton;
namespace vcl { class FormStorage; }

class T_blendVQrast : public QWidget {
    Q_OBJECT
public:
    explicit T_blendVQrast(QWidget* owner = nullptr);
    ~T_blendVQrast() override;

    void ShowSliderValues();  // each value label from its slider

    QToolButton* sbStosuj = nullptr;  // toggle
    QPushButton* sbZeruj = nullptr;
    std::array<QCheckBox*, 4> channels{};    // chbR, chbG, chbB, chbA
    std::array<QSlider*, 4> multipliers{};   // rxslRm .. rxslAm
    std::array<QSlider*, 4> addends{};       // rxslRd .. rxslAd
    std::array<QLabel*, 4> multiplierLabels{};
    std::array<QLabel*, 4> addendLabels{};
    vcl::FormStorage* fStorage_blend = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
