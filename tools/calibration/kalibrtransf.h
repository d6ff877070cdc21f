#pragma once
// The calibration window "Parametry": a grid of map points over a rectangle (usually the section
// crosses of a map sheet named in the 1965 or 2000 system), optionally the sheet's section frame
// and a fence, and the add tool's option bar PktLaczneTW that steps through the grid.
#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "numerix/dpoint.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace vcl {
class FormStorage;
class TToolWindow97;
class TToolbarButton97;
}  // namespace vcl

class TKalibrTransfFrm : public QWidget {
    Q_OBJECT
public:
    explicit TKalibrTransfFrm(QWidget* owner);
    ~TKalibrTransfFrm() override;

    // Grid queries of the add tool.
    bool GridMode() const;
    const std::vector<DPoint3d>& Grid() const { return grid_; }
    int ActiveIndex() const { return active_; }
    DPoint3d ActivePoint() const;
    std::uint32_t ResolvedScale() const { return scale_; }

    // Event handlers.
    void BitBtn1Click();
    void GodloExit();
    void yldChange();
    void TrybSiatkiTBClick();
    void OpcjeTBClick();
    void NextTBClick(int step);  // +1 NextTB, -1 PrevTB
    void IdentyfTBClick();
    void KaliKolorRasterTBClick(bool raster);

    // The grid steps without restarting the add tool (the tool does that itself).
    void StepGrid(int step);
    // Where the cursor was last seen in the active view (the nearest-point search uses it).
    void SetCursorPoint(const DPoint2d& p) { cursor_ = p; }

    vcl::TToolWindow97* PktLaczneTW = nullptr;
    // The hidden bar "Kalibracja rastra" with a button for each of the tools window's calibration actions.
    vcl::TToolWindow97* Toolbar971 = nullptr;
    void HoldActions(const std::vector<QAction*>& actions);
    vcl::TToolbarButton97* Button(const char* name) const;

    // Marker colours as the host settings keep them (0x00BBGGRR).
    static int ColourValue(const QColor& c);
    static QColor ColourOf(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FormCreate();
    bool CheckCounts(bool showBox);
    double Number(const QLineEdit* e) const;
    void SetNumber(QLineEdit* e, double v);
    void SetButtonColour(vcl::TToolbarButton97* b, const QColor& c);
    void RestartAddTool();

    std::vector<DPoint3d> grid_;
    int active_ = 0;
    std::uint32_t scale_ = 0;
    bool updating_ = false;
    std::optional<DPoint2d> cursor_;
    std::unique_ptr<vcl::FormStorage> fs_;
    QRadioButton* u65_ = nullptr;
    QRadioButton* u2000_ = nullptr;
    QLineEdit* godlo_ = nullptr;
    QLineEdit* xld_ = nullptr;
    QLineEdit* yld_ = nullptr;
    QLineEdit* xpg_ = nullptr;
    QLineEdit* ypg_ = nullptr;
    QLineEdit* poziom_ = nullptr;
    QLineEdit* pion_ = nullptr;
    QCheckBox* ramka_ = nullptr;
    QCheckBox* fence_ = nullptr;
};

extern TKalibrTransfFrm* KalibrTransfFrm;

namespace kalibr {
// The colour dialog of the marker buttons; tests answer it (nullopt: cancelled).
using ColourAnswerer = std::function<std::optional<QColor>(const QColor& current)>;
void SetColourAnswerer(ColourAnswerer answerer);
// Keys of the marker colours in the host settings and on the drawing.
inline constexpr const char* kColourSection = "Vqad\\Parametry";
inline constexpr const char* kColourMap = "PktLacznyColorMapa";
inline constexpr const char* kColourRaster = "PktLacznyColorRaster";
}  // namespace kalibr
