/*
 * Builds docks, bars and buttons out of Qt widgets and layouts. A bar starts as a child of its
 * form; docking re-parents it into the dock's flow layout, and floating makes it a frameless tool
 * window of the form. Buttons add themselves to the layout their bar has at that moment, and a
 * change of caption or image ends in one choice of button style.
 */
#include "toolbar97.h"

#include <QBoxLayout>
#include <QEvent>
#include <QToolTip>

#include "flow_layout.h"

namespace vcl {

TCustomToolWindow97::TCustomToolWindow97(QWidget* form, const QString& name, const QString& caption)
    : QFrame(form), form_(form), caption_(caption) {
    setObjectName(name);
    setWindowTitle(caption);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
}

void TCustomToolWindow97::SetDockedTo(TDock97* dock) {
    // Read before re-parenting, which can hide the bar, and put back at the end, so a move between
    // dock and float neither shows nor hides it.
    const bool wasHidden = isHidden();
    if (dock) {
        dock->Insert(this);
        // Floating leaves this alone, so a floating bar still knows the dock it came from.
        lastDock_ = dock;
    } else {
        // Floating: a tool window of the form; re-parenting hides it.
        setParent(form_, Qt::Tool | Qt::FramelessWindowHint);
    }
    dockedTo_ = dock;
    setHidden(wasHidden);
}

bool TCustomToolWindow97::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        QToolTip::hideText();
        e->accept();
        return true;
    }
    return QFrame::event(e);
}

void TCustomToolWindow97::SetWrapping() {
    QLayout* old = layout();
    if (dynamic_cast<FlowLayout*>(old)) return;
    // The items are taken out first because deleting the layout would delete them. The old layout
    // must be gone before the new one is made, as a widget holds one layout at a time.
    QList<QLayoutItem*> items;
    while (QLayoutItem* item = old->takeAt(0)) items.append(item);
    const QMargins margins = old->contentsMargins();
    delete old;
    auto* flow = new FlowLayout(this, FlowLayout::Hint::OneRow);
    flow->setContentsMargins(margins);
    for (QLayoutItem* item : items) flow->addItem(item);
}

TDock97::TDock97(QWidget* parent, const QString& name) : QWidget(parent), layout_(new FlowLayout(this)) {
    setObjectName(name);
    // A dock aligns to its form's top edge and takes the form's width.
    if (parent && !parent->layout()) {
        auto* formLayout = new QVBoxLayout(parent);
        formLayout->setContentsMargins(0, 0, 0, 0);
        formLayout->addWidget(this);
        formLayout->addStretch(1);
    }
}

void TDock97::Insert(TCustomToolWindow97* bar) {
    bar->setParent(this, Qt::Widget);
    layout_->addWidget(bar);
}

TToolbarButton97::TToolbarButton97(TCustomToolWindow97* bar, const QString& name, const QString& caption,
                                   int groupIndex)
    : QToolButton(bar), groupIndex_(groupIndex) {
    setObjectName(name);
    SetCaption(caption);
    setCheckable(groupIndex != 0);
    bar->layout()->addWidget(this);
    // Qt does not send clicked for setChecked, so SetDown changes the state without running
    // OnClick.
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick) OnClick(this);
    });
}

void TToolbarButton97::SetCaption(const QString& caption) {
    caption_ = caption;
    setText(caption);
    ShowCaptionAndImage();
}

void TToolbarButton97::SetImage(const QIcon& image) {
    image_ = image;
    setIcon(image);
    ShowCaptionAndImage();
}

void TToolbarButton97::SetImageIndex(int index) {
    // Kept even with no list or no entry for it, so that SetImageList can apply it later; an index
    // the list lacks leaves the previous image.
    imageIndex_ = index;
    if (!images_) return;
    const auto it = images_->find(index);
    if (it != images_->end()) SetImage(it->second);
}

void TToolbarButton97::SetImageList(const TImageList97* images) {
    images_ = images;
    SetImageIndex(imageIndex_);
}

void TToolbarButton97::ShowCaptionAndImage() {
    if (image_.isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else
        setToolButtonStyle(caption_.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

}  // namespace vcl
