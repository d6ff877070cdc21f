/*
 * Builds and runs a two-list chooser whose entries move between the lists by button, double click
 * or Space, all of which end in MoveChooserEntries. BuildChooser creates and wires the controls
 * for a form that already has its size, and PlaceChooser positions them by hand, as the lists are
 * in no layout. T_chooserWindow keeps the returned controls and places them again at every resize;
 * a derived constructor has to fill controls_ for that to work.
 */
#include "chfiletype_vqrast.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

// takeItem gives up ownership and addItem passes it to the other list, so no entry is copied or
// lost. With A, B, C and only B selected, row 0 is skipped, B leaves row 1, and C, now at row 1,
// is examined next. The two lists must differ, or moving all entries would never end.
void MoveChooserEntries(QListWidget* from, QListWidget* to, bool selectedOnly) {
    // Scan on at the same row after a removal, so every marked entry moves once.
    for (int row = 0; row < from->count();) {
        if (selectedOnly && !from->item(row)->isSelected()) {
            ++row;
            continue;
        }
        QListWidgetItem* item = from->takeItem(row);
        item->setSelected(false);
        to->addItem(item);
    }
}

namespace {

// Space on a list moves its marked entries to the other list.
class SpaceMoves : public QObject {
public:
    SpaceMoves(QListWidget* a, QListWidget* b, QObject* parent) : QObject(parent), a_(a), b_(b) {}

    // Returning true consumes the key, so the list does not apply its own meaning of Space after
    // the move. Other keys and events go on to the list.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space)
            return false;
        if (watched == a_) MoveChooserEntries(a_, b_, true);
        else if (watched == b_) MoveChooserEntries(b_, a_, true);
        else return false;
        return true;
    }

private:
    QListWidget* a_;
    QListWidget* b_;
};

QListWidget* MakeList(QWidget* form, const QString& name) {
    auto* list = new QListWidget(form);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

QToolButton* MakeButton(QWidget* form, QVBoxLayout* column, const QString& name, const QString& text) {
    auto* b = new QToolButton(form);
    b->setObjectName(name);
    b->setText(text);
    b->setFixedWidth(25);
    column->addWidget(b);
    return b;
}

}  // namespace

ChooserControls BuildChooser(QWidget* form, const QString& suffix) {
    ChooserControls c{};
    c.available = MakeList(form, QStringLiteral("LbsAvailableTypes") + suffix);
    c.chosen = MakeList(form, QStringLiteral("LbsChoosenTypes") + suffix);

    // The buttons are created as children of the form, but adding them to this widget's layout
    // makes them its children, so moving the column moves them all.
    c.column = new QWidget(form);
    auto* column = new QVBoxLayout(c.column);
    column->setContentsMargins(1, 0, 1, 0);
    column->setSpacing(2);
    c.oneLeftRight = MakeButton(form, column, QStringLiteral("sbOneLeftRight") + suffix, QStringLiteral(">"));
    c.oneRightLeft = MakeButton(form, column, QStringLiteral("sbOneRightLeft") + suffix, QStringLiteral("<"));
    c.allLeftRight = MakeButton(form, column, QStringLiteral("sbAllLeftRight") + suffix, QStringLiteral(">>"));
    c.allRightLeft = MakeButton(form, column, QStringLiteral("sbAllRightLeft") + suffix, QStringLiteral("<<"));
    c.refresh = MakeButton(form, column, QStringLiteral("sbRefreshTypes") + suffix, QStringLiteral("↻"));
    column->addStretch();
    PlaceChooser(form, c);

    QListWidget* left = c.available;
    QListWidget* right = c.chosen;
    // The lambdas copy the two list pointers because c is a local. The form is the context object,
    // so the connections end with it. c.refresh gets no connection here.
    QObject::connect(c.oneLeftRight, &QToolButton::clicked, form, [=] { MoveChooserEntries(left, right, true); });
    QObject::connect(c.oneRightLeft, &QToolButton::clicked, form, [=] { MoveChooserEntries(right, left, true); });
    QObject::connect(c.allLeftRight, &QToolButton::clicked, form, [=] { MoveChooserEntries(left, right, false); });
    QObject::connect(c.allRightLeft, &QToolButton::clicked, form, [=] { MoveChooserEntries(right, left, false); });
    QObject::connect(left, &QListWidget::itemDoubleClicked, form, [=] { MoveChooserEntries(left, right, true); });
    QObject::connect(right, &QListWidget::itemDoubleClicked, form, [=] { MoveChooserEntries(right, left, true); });
    auto* keys = new SpaceMoves(left, right, form);
    left->installEventFilter(keys);
    right->installEventFilter(keys);
    return c;
}

void PlaceChooser(QWidget* form, const ChooserControls& c) {
    const int h = form->height();
    // For a width of 201 each list gets (201 - 27) / 2 = 87, the column starts at 87 and the right
    // list at 114, ending exactly at 201. An even width loses one pixel at the right edge to the
    // integer division.
    const int listWidth = (form->width() - kChooserColumnWidth) / 2;
    c.available->setGeometry(0, 0, listWidth, h);
    c.column->setGeometry(listWidth, 0, kChooserColumnWidth, h);
    c.chosen->setGeometry(listWidth + kChooserColumnWidth, 0, listWidth, h);
}

T_chooserWindow::T_chooserWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    QFont font(QStringLiteral("Tahoma"));
    setFont(font);
}

void T_chooserWindow::closeEvent(QCloseEvent* event) {
    emit closing();
    event->accept();
}

// Only a bare Escape closes; with a modifier it goes to the base class like other keys. close()
// leads through closeEvent, so the closing signal is emitted here too.
void T_chooserWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void T_chooserWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // controls_ is all null until the derived constructor has run BuildChooser, and a resize
    // before that must not reach PlaceChooser.
    if (controls_.available) PlaceChooser(this, controls_);
}

T_ch_filetypeVQrast::T_ch_filetypeVQrast(QWidget* owner) : T_chooserWindow(owner) {
    setObjectName(QStringLiteral("_ch_filetypeVQrast"));
    setWindowTitle(QStringLiteral("Typy plików"));
    resize(201, 155);
    const ChooserControls c = BuildChooser(this, QStringLiteral("Katal"));
    controls_ = c;
    LbsAvailableTypesKatal = c.available;
    LbsChoosenTypesKatal = c.chosen;
    sbOneLeftRightKatal = c.oneLeftRight;
    sbOneRightLeftKatal = c.oneRightLeft;
    sbAllLeftRightKatal = c.allLeftRight;
    sbAllRightLeftKatal = c.allRightLeft;
    sbRefreshTypesKatal = c.refresh;
}
