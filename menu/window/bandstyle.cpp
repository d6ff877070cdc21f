/*
 * Splits menu separators into two kinds by their text. A "-" is blanked and left to the base
 * style, while any other non-empty text makes a titled band that is painted here; all other
 * elements pass through unchanged. Drawing and measuring must make the same split, or a row's
 * height would not fit what is painted in it.
 */
#include "bandstyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

namespace zrnmenu {

bool BandSeparatorStyle::IsBand(const QStyleOption* option) {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    return item && item->menuItemType == QStyleOptionMenuItem::Separator && !item->text.isEmpty() &&
           item->text != "-";
}

namespace {

// A plain separator carries the menu file's "-" as its text: no title to draw.
bool IsDash(const QStyleOption* option) {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    return item && item->menuItemType == QStyleOptionMenuItem::Separator && item->text == "-";
}

}  // namespace

void BandSeparatorStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    if (element == CE_MenuItem && IsDash(option)) {
        // The option is const, so a copy is changed. The static cast holds because IsDash has
        // already checked the type.
        QStyleOptionMenuItem plain = *static_cast<const QStyleOptionMenuItem*>(option);
        plain.text.clear();
        return QProxyStyle::drawControl(element, &plain, painter, widget);
    }
    if (element != CE_MenuItem || !IsBand(option)) return QProxyStyle::drawControl(element, option, painter, widget);
    const auto* item = static_cast<const QStyleOptionMenuItem*>(option);
    painter->save();
    painter->setPen(option->palette.color(QPalette::WindowText));
    painter->setBrush(Qt::white);
    // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, so it is
    // shrunk by one to keep the frame inside the row.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    QFont font = painter->font();
    font.setBold(true);
    font.setPointSize(8);
    painter->setFont(font);
    const QRect text = option->rect.adjusted(4, 1, 0, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item->text.left(100));
    painter->restore();
}

QSize BandSeparatorStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                           const QWidget* widget) const {
    if (type == CT_MenuItem && IsDash(option)) {
        QStyleOptionMenuItem plain = *static_cast<const QStyleOptionMenuItem*>(option);
        // Measured with the text blanked as in drawControl, so the dash cannot affect the row's
        // size.
        plain.text.clear();
        return QProxyStyle::sizeFromContents(type, &plain, size, widget);
    }
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem && IsBand(option)) s.setHeight(kHeight);
    return s;
}

}  // namespace zrnmenu
