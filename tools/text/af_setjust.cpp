/*
 * Shows nine buttons in a grid and turns a click or a key into one text justification code. The
 * kButtons table feeds the buttons, their grid cells and the key lookup, so a code is changed
 * there once. A click and a matching key both go through SetJust and then accept the dialog, after
 * which GetJust reads the result from the checked button. Showing the window saves the mouse
 * position and moves the window so that the current button lies under the cursor; closing it puts
 * the cursor back.
 */
#include "tools/text/af_setjust.h"

#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>

#include "tools/core/button_table.h"

TTxtJustFrm* TxtJustFrm = nullptr;

namespace {

// The tag is the justification code; the key picks the button.
constexpr TButtonDesc kButtons[] = {
    {.name = "J0", .caption = "LG", .hint = "Justyfikacja LEWA-GÓRA ('y')", .tag = 0, .key = "y"},
    {.name = "J6", .caption = "SG", .hint = "Justyfikacja ŚRODEK-GÓRA ('u')", .tag = 6, .key = "u"},
    {.name = "J12", .caption = "PG", .hint = "Justyfikacja PRAWA-GÓRA ('i')", .tag = 12, .key = "i"},
    {.name = "J1", .caption = "LS", .hint = "Justyfikacja LEWA-ŚRODEK ('h')", .tag = 1, .key = "h"},
    {.name = "J7", .caption = "SS", .hint = "Justyfikacja ŚRODEK-ŚRODEK ('j')", .tag = 7, .key = "j"},
    {.name = "J13", .caption = "PS", .hint = "Justyfikacja PRAWA-ŚRODEK ('k')", .tag = 13, .key = "k"},
    {.name = "J2", .caption = "LD", .hint = "Justyfikacja LEWA-DÓŁ ('n')", .tag = 2, .key = "n"},
    {.name = "J8", .caption = "SD", .hint = "Justyfikacja ŚRODEK-DÓŁ ('m')", .tag = 8, .key = "m"},
    {.name = "J14", .caption = "PD", .hint = "Justyfikacja PRAWA-DÓŁ (',')", .tag = 14, .key = ","},
};

const char* kWhite = "QToolButton { color: blue; font-weight: bold; background: white; }";
const char* kYellow = "QToolButton { color: blue; font-weight: bold; background: yellow; }";

}  // namespace

// With the cursor at x 5 and the button centre at x 40, left is -35 and is pulled to 0 on a screen
// starting at 0. The last test wins when the window is larger than the screen: vertically the top
// edge stays visible, horizontally the right one. The far edge is computed as left plus width
// because QRect::right() is one pixel less.
QPoint JustWindowPos(const QPoint& cursor, const QPoint& buttonCentre, const QSize& window, const QRect& screen) {
    int left = cursor.x() - buttonCentre.x();
    int top = cursor.y() - buttonCentre.y();
    if (left < screen.left()) left = screen.left();
    if (left + window.width() > screen.left() + screen.width()) left = screen.left() + screen.width() - window.width();
    if (top + window.height() > screen.top() + screen.height()) top = screen.top() + screen.height() - window.height();
    if (top < screen.top()) top = screen.top();
    return {left, top};
}

TTxtJustFrm::TTxtJustFrm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TxtJustFrm"));
    setWindowTitle(QStringLiteral("Justyfikacja"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    const auto make = [this](const TButtonDesc&) {
        auto* b = new QToolButton(this);
        b->setCheckable(true);
        // SetJust does the excluding itself; an auto-exclusive group would not let the last
        // checked button be released.
        b->setAutoExclusive(false);
        b->setStyleSheet(QString::fromLatin1(kWhite));
        // The buttons take no focus, so key presses reach the dialog's own keyPressEvent.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    buttons::Build(kButtons, make, [this, grid](QToolButton* b, const TButtonDesc& j) {
        // The remainder is the row and the quotient the column: code 14 goes to row 2, column 2,
        // and code 1 to row 1, column 0.
        grid->addWidget(b, j.tag % 6, j.tag / 6);
        connect(b, &QToolButton::clicked, this, [this, b] { J6Click(b); });
    });
}

TTxtJustFrm::~TTxtJustFrm() {
    if (TxtJustFrm == this) TxtJustFrm = nullptr;
}

void TTxtJustFrm::J6Click(QToolButton* b) {
    current = b;
    // The click has already toggled the button; setting the code again leaves it pressed even when
    // it was pressed before.
    SetJust(b->property("Tag").toInt());
    accept();
}

// A code that no button carries, such as 15, releases them all and leaves current as it was.
void TTxtJustFrm::SetJust(int just) {
    for (QToolButton* b : findChildren<QToolButton*>()) {
        const bool on = b->property("Tag").toInt() == just;
        b->setChecked(on);
        b->setStyleSheet(QString::fromLatin1(on ? kYellow : kWhite));
        if (on) current = b;
    }
}

int TTxtJustFrm::GetJust() const {
    for (const TButtonDesc& j : kButtons)
        if (const auto* b = findChild<QToolButton*>(QString::fromLatin1(j.name)); b && b->isChecked()) return j.tag;
    return 15;
}

int TTxtJustFrm::KeyJust(int key) {
    // Only ASCII capitals are folded: 'J' becomes 'j' and gives 7, while the comma passes
    // unchanged and gives 14.
    const int lower = key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
    for (const TButtonDesc& j : kButtons)
        if (j.key[0] == lower) return j.tag;
    return -1;
}

QPoint TTxtJustFrm::PlaceUnderCursor(const QPoint& cursor, const QRect& screen) const {
    const QToolButton* b = current ? current : findChild<QToolButton*>(QStringLiteral("J7"));
    // The button's centre is relative to the client area but move() places the frame, so the
    // border and title offset is added: centre (40,40) with an offset of (8,30) becomes (48,70).
    const QPoint centre = b ? b->geometry().center() + (geometry().topLeft() - frameGeometry().topLeft())
                            : QPoint(width() / 2, height() / 2);
    return JustWindowPos(cursor, centre, frameGeometry().size(), screen);
}

void TTxtJustFrm::showEvent(QShowEvent* e) {
    if (!current) current = findChild<QToolButton*>(QStringLiteral("J7"));
    mousePos = QCursor::pos();
    // The size has to be settled before the placing, which reads the button's and the frame's
    // geometry.
    adjustSize();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) move(PlaceUnderCursor(mousePos, s->geometry()));
    QDialog::showEvent(e);
}

void TTxtJustFrm::closeEvent(QCloseEvent* e) {
    QCursor::setPos(mousePos);
    QDialog::closeEvent(e);
}

void TTxtJustFrm::done(int r) {
    // A modal result closes without a close event: the cursor goes back here.
    if (isVisible()) QCursor::setPos(mousePos);
    // The base call hides the window, so the visibility test has to come before it.
    QDialog::done(r);
}

void TTxtJustFrm::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    const int just = t.size() == 1 ? KeyJust(t.at(0).unicode()) : -1;
    if (just >= 0) {
        SetJust(just);
        accept();
        return;
    }
    // Esc is taken on key up.
    if (e->key() == Qt::Key_Escape) return;
    // QDialog would reject on the press of Esc, so that key has to return before this call.
    QDialog::keyPressEvent(e);
}

void TTxtJustFrm::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyReleaseEvent(e);
}
