#pragma once
// The catalogue's "Kolor" column: a monochrome raster's display colour, a cross for other rasters.
#include <QColor>
#include <QStyledItemDelegate>

struct GFLIMG;

constexpr int kKolorColumn = 8;

// The display colour of a monochrome raster (each channel truncated to a byte).
QColor DisplayColour(const GFLIMG& raster);

class KolorColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
