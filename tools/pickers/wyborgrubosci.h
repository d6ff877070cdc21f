#pragma once
// Line weight picker (0..15): a black bar whose thickness follows the weight, and its popup.
#include <QDialog>
#include <QFrame>

class QLabel;

// Pen width of weight k in the popup: k div 2 + 1.
inline int WeightPenWidth(int k) { return k / 2 + 1; }

class TGruboscFrm : public QDialog {
    Q_OBJECT
public:
    explicit TGruboscFrm(QWidget* owner);
    int selected = 0;
    int highlighted = -1;
    void Panel1MouseDown(int y);
    void Panel1MouseMove(int y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};

class TWyborGrubosci : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int color READ GetGrubosc WRITE SetGrubosc)
public:
    explicit TWyborGrubosci(QWidget* owner);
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
