#pragma once
// A layout that places its items in rows, left to right, starting a new row when the width is used
// up (the rows of bars in a dock, the buttons of a bar that wraps). An item that wraps itself (has a
// height for its width) gets at most a whole row and at least its own minimum width.
#include <QLayout>
#include <QList>

namespace vcl {

class FlowLayout : public QLayout {
public:
    // The width it asks for: Widest, as wide as its widest item (an item that wraps counts with its
    // minimum); OneRow, all items in one row.
    enum class Hint { Widest, OneRow };
    explicit FlowLayout(QWidget* parent = nullptr, Hint hint = Hint::Widest);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    // A bar's rows give its dock a height for a width. A dock's own rows give their height at the
    // width it was last given through its sizes: a main window's dock areas ask no height for a width.
    bool hasHeightForWidth() const override { return hint_ == Hint::OneRow; }
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the visible items in rect (or only measures); the height used.
    int Arrange(const QRect& rect, bool place) const;

    Hint hint_;
    QList<QLayoutItem*> items_;
    int lastWidth_ = -1;
};

}  // namespace vcl
