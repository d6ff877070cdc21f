#pragma once
// Line weight picker (0..15): a black bar whose thickness follows the weight, and its popup.
#include <QFrame>

#include "tools/pickers/row_popup.h"

class QLabel;

// Pen width of weight k in the popup: k div 2 + 1.
inline int WeightPenWidth(int k) { return k / 2 + 1; }

class TGruboscFrm : public TRowPopup {
    Q_OBJECT
public:
    explicit TGruboscFrm(QWidget* owner);
    void Panel1MouseDown(int y) override;
    void Panel1MouseMove(int y) override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class TWyborGrubosci : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int color READ GetGrubosc WRITE SetGrubosc)
    Q_PROPERTY(int Wysokosc READ Wysokosc WRITE SetWysokosc)
    Q_PROPERTY(int Dlugosc READ Dlugosc WRITE SetDlugosc)
    Q_PROPERTY(int ShapeTop READ ShapeTop WRITE SetShapeTop)
    Q_PROPERTY(int ShapeLeft READ ShapeLeft WRITE SetShapeLeft)
public:
    explicit TWyborGrubosci(QWidget* owner);
    int Wysokosc() const { return height(); }
    void SetWysokosc(int h);
    int Dlugosc() const;
    void SetDlugosc(int a);
    int ShapeTop() const;
    void SetShapeTop(int top);
    int ShapeLeft() const;
    void SetShapeLeft(int left);
    QPoint LabelPos() const;
    int GetGrubosc() const;  // the number the label shows
    void SetGrubosc(int n);
    QRect BarGeometry() const;
    TGruboscFrm* Popup() const { return popup_; }
    void Panel1MouseDown();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QFrame* bar_;
    QLabel* label_;
    TGruboscFrm* popup_;
};
