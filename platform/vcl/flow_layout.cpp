#include "flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace vcl {

namespace {

// The size an item takes in a row of the given width.
QSize ItemSize(const QLayoutItem* item, int rowWidth) {
    const QSize hint = item->sizeHint();
    if (!item->hasHeightForWidth()) return hint;
    const int width = std::max(item->minimumSize().width(), std::min(hint.width(), rowWidth));
    return QSize(width, item->heightForWidth(width));
}

}  // namespace

FlowLayout::FlowLayout(QWidget* parent, Hint hint) : QLayout(parent), hint_(hint) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const {
    // The widest item; the height of the rows at the width the layout has now.
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    size += QSize(m.left() + m.right(), m.top() + m.bottom());
    return QSize(size.width(), std::max(size.height(), heightForWidth(std::max(lastWidth_, size.width()))));
}

QSize FlowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    const int margins = m.left() + m.right();
    int width = 0, widest = 0, count = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const int hint = item->sizeHint().width();
        widest = std::max(widest, hint);
        if (hint_ == Hint::OneRow)
            width += hint;
        else
            width = std::max(width, item->hasHeightForWidth() ? item->minimumSize().width() : hint);
        ++count;
    }
    if (hint_ == Hint::OneRow) {
        width += std::max(count - 1, 0) * spacing() + margins;
        return QSize(width, heightForWidth(width));
    }
    // The rows at the width it has (at its widest item's before it has one): a dock across the window
    // asks for the height its rows need there, a dock at a side for no more than the width they need.
    return QSize(width + margins, heightForWidth(lastWidth_ > 0 ? lastWidth_ : widest + margins));
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
    if (rect.width() != lastWidth_) {
        // Another width takes another number of rows: the parents ask the height again.
        lastWidth_ = rect.width();
        QMetaObject::invokeMethod(this, [this] { invalidate(); }, Qt::QueuedConnection);
    }
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = ItemSize(item, area.width());
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (place) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spacing();
        rowHeight = std::max(rowHeight, hint.height());
    }
    const QMargins m = contentsMargins();
    return y + rowHeight - rect.y() + m.bottom();
}

}  // namespace vcl
