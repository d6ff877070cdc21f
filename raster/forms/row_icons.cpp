/*
 * Paints four small status icons in code, each on its own transparent square pixmap. The drawing
 * coordinates are fixed numbers reaching 15.5 and do not scale with kRowIconSize, so a change of
 * that size needs new coordinates too.
 */
#include "row_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap Blank() {
    QPixmap pm(kRowIconSize, kRowIconSize);
    // A new QPixmap starts with undefined content, so it must be filled before painting.
    pm.fill(Qt::transparent);
    return pm;
}

QIcon Tick() {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(2.5, 8.5);
    path.lineTo(6.5, 12.5);
    path.lineTo(13.5, 3.5);
    p.drawPath(path);
    return QIcon(pm);
}

QIcon Cross() {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(210, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    return QIcon(pm);
}

QIcon Question() {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 100, 0), 1.0));
    p.setBrush(QColor(255, 215, 0));
    // The half-pixel inset leaves room for the 1 wide outline: it runs from 0 to 16 instead of
    // being cut at the edge.
    p.drawEllipse(QRectF(0.5, 0.5, 15.0, 15.0));
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap));
    // Without this the open hook path would be filled with the disc's yellow brush.
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(5.5, 6.0);
    hook.cubicTo(5.5, 2.5, 10.5, 2.5, 10.5, 6.0);
    hook.cubicTo(10.5, 8.0, 8.0, 8.0, 8.0, 10.0);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(8.0, 12.8), 1.2, 1.2);
    return QIcon(pm);
}

// Written as it was: an amber equals sign.
QIcon Equals() {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 130, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.0, 5.5), QPointF(13.0, 5.5));
    p.drawLine(QPointF(3.0, 10.5), QPointF(13.0, 10.5));
    return QIcon(pm);
}

}  // namespace

// The order fixes each icon's index: 0 tick, 1 cross, 2 question mark, 3 equals sign.
QList<QIcon> MakeRowIcons() { return {Tick(), Cross(), Question(), Equals()}; }
