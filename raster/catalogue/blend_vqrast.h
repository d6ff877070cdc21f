#pragma once
// Colour effects window: per-channel multiplier and addend (percent) of the selected rasters,
// applied by the drawing while "Stosuj" is down. Its events are wired by the catalogue, which
// reads the values the window keeps current, not its controls.
#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QSlider;
class QToolButton;
class QPushButton;
namespace vcl { class FormStorage; }

// The effects as the window shows them, channels R, G, B, A.
struct ColourEffects {
    std::array<bool, 4> On{};    // chbR .. chbA
    std::array<int, 4> Scale{};  // rxslRm .. rxslAm
    std::array<int, 4> Bias{};   // rxslRd .. rxslAd
    bool Applied = false;        // "Stosuj" down
};

class T_blendVQrast : public QWidget {
    Q_OBJECT
public:
    explicit T_blendVQrast(QWidget* owner = nullptr);
    ~T_blendVQrast() override;

    void ShowSliderValues();  // each value label from its slider
    // A channel's sliders and labels are enabled while its box is checked and "Stosuj" is down.
    void UpdateEnabling();
    // Multipliers 100, addends 0, without the sliders' change events.
    void ResetSliders();
    // The values, current with every change of the controls.
    const ColourEffects& Values() const { return values_; }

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

private:
    void ReadValues();

    ColourEffects values_;
    std::unique_ptr<QObject> feed_ = std::make_unique<QObject>();  // context of the controls' feeds
};
