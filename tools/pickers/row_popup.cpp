/*
 * Turns mouse presses and moves into Y positions for the derived class's handlers, and picks the
 * row colours from the highlight bits.
 */
#include "tools/pickers/row_popup.h"

#include <QMouseEvent>

TRowPopup::TRowPopup(QWidget* owner, const QString& name, int width, int height)
    : QDialog(owner, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(name);
    resize(width, height);
    // Without tracking, Qt reports moves only while a button is held, so hovering would highlight
    // nothing.
    setMouseTracking(true);
}

QColor TRowPopup::RowBack(int row) const {
    return palette().color(IsHighlighted(row) ? QPalette::Highlight : QPalette::Button);
}

QColor TRowPopup::RowPen(int row) const {
    return IsHighlighted(row) ? palette().color(QPalette::HighlightedText) : QColor(Qt::black);
}

void TRowPopup::showEvent(QShowEvent* e) {
    highlighted = 0;
    QDialog::showEvent(e);
}

void TRowPopup::mousePressEvent(QMouseEvent* e) { Panel1MouseDown(e->position().toPoint().y()); }
void TRowPopup::mouseMoveEvent(QMouseEvent* e) { Panel1MouseMove(e->position().toPoint().y()); }
