#pragma once
// Colour picker: a CAD colour index 0..254 in a spin edit, a button filled with the colour, and a
// 16 x 16 grid popup of the colour table.
#include <QDialog>
#include <QFrame>
#include <array>
#include <cstdint>

class QLabel;
class QTimer;
namespace vcl {
class TRxSpinEdit;
}

using ColorTable = std::array<std::uint8_t, 768>;
#include <optional>
// The CAD colour table (256 RGB triples) of the first provider loaded; none without one.
std::optional<ColorTable> ProviderColorTable();
// The provider's table, else zeros (every colour black).
ColorTable GetColorTable();
// The provider's table, else the first 768 bytes of the resource ":/COLOR256" when it exists, else zeros.
ColorTable GetColorTableOrResource();
// The colour of index k (table entry k + 1).
QColor ColorOfIndex(const ColorTable& t, int k);
// The number's colour on a cell: each of red, green, blue as 255 - v when v < 100 or v > 150, else 0.
QColor NumberTextColor(const QColor& cell);
// The number as the grid writes it: "  7", " 10", "100".
QString GridNumberText(int n);

class TPaletaFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPaletaFrm(QWidget* owner);
    int selected = 0;
    // The index under a point of the grid, or -1 when it is none (index 255 included).
    static int HitTest(int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseDown(Qt::MouseButton button);
    void Timer1Timer();
    void PlaceOnScreen();  // moves away from the screen's right and bottom edges
    QTimer* timer = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    ColorTable table_{};
};

class TPaletaKolorow : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int color READ GetKolor WRITE SetKolor)
    Q_PROPERTY(int EditWysokosc READ EditWysokosc WRITE SetEditWysokosc)
    Q_PROPERTY(int EditSzerokosc READ EditSzerokosc WRITE SetEditSzerokosc)
    Q_PROPERTY(int EditTop READ EditTop WRITE SetEditTop)
    Q_PROPERTY(int EditLeft READ EditLeft WRITE SetEditLeft)
    Q_PROPERTY(int ButtonWysokosc READ ButtonWysokosc WRITE SetButtonWysokosc)
    Q_PROPERTY(int ButtonSzerokosc READ ButtonSzerokosc WRITE SetButtonSzerokosc)
    Q_PROPERTY(int ButtonTop READ ButtonTop WRITE SetButtonTop)
    Q_PROPERTY(int ButtonLeft READ ButtonLeft WRITE SetButtonLeft)
public:
    explicit TPaletaKolorow(QWidget* owner);
    int GetKolor() const;
    void SetKolor(int k);
    QColor ButtonColor() const;
    // Geometry of the spin edit and the button: a value <= 0 sets the default (height 25,
    // width 150, left 5, top centred in the control).
    int EditWysokosc() const;
    void SetEditWysokosc(int v);
    int EditSzerokosc() const;
    void SetEditSzerokosc(int v);
    int EditTop() const;
    void SetEditTop(int v);
    int EditLeft() const;
    void SetEditLeft(int v);
    int ButtonWysokosc() const;
    void SetButtonWysokosc(int v);
    int ButtonSzerokosc() const;
    void SetButtonSzerokosc(int v);
    int ButtonTop() const;
    void SetButtonTop(int v);
    int ButtonLeft() const;
    void SetButtonLeft(int v);
    vcl::TRxSpinEdit* SpinEdit() const { return edit_; }
    TPaletaFrm* Popup() const { return popup_; }
    void RxSpinEditChange(const QString& text);
    void ButtonMouseDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Side { Height, Width, Top, Left };
    // Any failure of an accessor shows the box "Bląd" captioned with the accessor's caption.
    template <class F>
    auto Guarded(const char* caption, F&& f) const -> decltype(f());
    void SetPart(QWidget* part, Side side, int v, const char* caption);
    int GetPart(const QWidget* part, Side side, const char* caption) const;
    TPaletaFrm* popup_;
    vcl::TRxSpinEdit* edit_;
    QLabel* button_;
    bool initialising_ = true;
    bool settingText_ = false;
};
