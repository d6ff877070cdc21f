#pragma once
// The popup list of a style or weight picker: rows 16 pixels high, one chosen by a click.
#include <QDialog>

class TRowPopup : public QDialog {
    Q_OBJECT
public:
    TRowPopup(QWidget* owner, const QString& name, int width, int height);
    int selected = 0;
    unsigned highlighted = 0;  // bit k: row k is drawn highlighted
    bool IsHighlighted(int row) const { return row >= 0 && row < 32 && (highlighted >> row & 1u); }
    // Y within the panel (the sender's top already added).
    virtual void Panel1MouseDown(int y) = 0;
    virtual void Panel1MouseMove(int y) = 0;

protected:
    // The row's clearing colour and pen colour, highlighted or not.
    QColor RowBack(int row) const;
    QColor RowPen(int row) const;
    void showEvent(QShowEvent* e) override;  // every opening starts without highlight
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};
