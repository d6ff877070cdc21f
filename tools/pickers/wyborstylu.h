#pragma once
// Line style (0..15, patterns for 0..7) and line weight (0..15) pickers, each with its popup list.
#include <QFrame>

#include "tools/pickers/row_popup.h"
#include <vector>

class QLabel;

// One stroke of a style pattern on the row y = 7: from x1 to x2 (x1 == x2 never happens).
struct StyleSegment {
    int x1, x2;
};
// The strokes of a style (dotted style 1 is one stroke drawn with a dotted pen; 8..15 none).
std::vector<StyleSegment> StylePattern(int style);
// Draws a style's row into an image 16 high: the clearing stroke, then the pattern.
void DrawStyleRow(QPainter& p, int top, int style, const QColor& back, const QColor& pen);

// Where a popup of height-related reach r and lift u goes below or above a control.
int PopupTop(int controlTop, int controlHeight, int screenHeight, int reach, int lift);

class TStylFrm : public TRowPopup {
    Q_OBJECT
public:
    explicit TStylFrm(QWidget* owner);
    void Panel1MouseDown(int y) override;
    void Panel1MouseMove(int y) override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class TWyborStylu : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int color READ GetStyl WRITE SetStyl)
    Q_PROPERTY(int Wysokosc READ Wysokosc WRITE SetWysokosc)
    Q_PROPERTY(int Dlugosc READ Dlugosc WRITE SetDlugosc)
    Q_PROPERTY(int ImageTop READ ImageTop WRITE SetImageTop)
    Q_PROPERTY(int ImageLeft READ ImageLeft WRITE SetImageLeft)
public:
    explicit TWyborStylu(QWidget* owner);
    int Wysokosc() const { return height(); }
    void SetWysokosc(int h);
    int Dlugosc() const { return image_.width(); }
    void SetDlugosc(int a);
    int ImageTop() const { return image_.top(); }
    void SetImageTop(int top);
    int ImageLeft() const { return image_.left(); }
    void SetImageLeft(int left);
    QPoint LabelPos() const;
    int GetStyl() const { return style_; }
    void SetStyl(int n);
    QString LabelText() const;
    TStylFrm* Popup() const { return popup_; }
    void Panel1MouseDown();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QLabel* label_;
    TStylFrm* popup_;
    QRect image_{0, 0, 0, 16};  // the preview, 16 high
    int style_ = 1;
};
