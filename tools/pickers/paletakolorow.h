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
// The CAD colour table (256 RGB triples); zeros when no provider is loaded.
ColorTable GetColorTable();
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
public:
    explicit TPaletaKolorow(QWidget* owner);
    int GetKolor() const;
    void SetKolor(int k);
    QColor ButtonColor() const;
    vcl::TRxSpinEdit* SpinEdit() const { return edit_; }
    TPaletaFrm* Popup() const { return popup_; }
    void RxSpinEditChange(const QString& text);
    void ButtonMouseDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPaletaFrm* popup_;
    vcl::TRxSpinEdit* edit_;
    QLabel* button_;
    bool initialising_ = true;
    bool settingText_ = false;
};
