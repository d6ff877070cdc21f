#pragma once
// Line style (0..15, patterns for 0..7) and line weight (0..15) pickers, each with its popup list.
#include <QFrame>

#include "row_popup.h"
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
public:
    explicit TWyborStylu(QWidget* owner);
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
    int style_ = 1;
};
