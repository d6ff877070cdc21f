/*
 * Paints a catalogue row's colour cell: a filled bar for a monochrome raster, a crossed white box
 * for another, and the default cell when the row yields no raster.
 */
#include "kolor_column.h"

#include <QPainter>
#include <QTreeWidget>
#include <cmath>

#include "raster/core/gflimg.h"
#include "raster/forms/raster_rows.h"

namespace {

// The fraction is dropped and the low eight bits are kept: 255.9 gives 255, 256 gives 0 and -1
// gives 255.
int Byte(double v) { return static_cast<int>(std::trunc(v)) & 0xFF; }

}  // namespace

QColor DisplayColour(const GFLIMG& raster) {
    return QColor(Byte(raster.ColourR), Byte(raster.ColourG), Byte(raster.ColourB));
}

void KolorColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The tree must be the delegate's parent, because the raster is looked up through its
    // top-level item; under another parent the default painting is used.
    const auto* list = qobject_cast<const QTreeWidget*>(parent());
    const GFLIMG* raster = list ? RasterOfRow(list->topLevelItem(index.row())) : nullptr;
    if (!raster) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect r(option.rect.left() + 1, option.rect.top(), option.rect.width() - 1,
                  std::min(16, option.rect.height()));
    painter->save();
    if (raster->IsMonochrome()) {
        painter->fillRect(r, DisplayColour(*raster));
    } else {
        painter->fillRect(r, Qt::white);
        painter->setPen(Qt::black);
        painter->drawLine(r.topLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomLeft());
    }
    painter->restore();
}
