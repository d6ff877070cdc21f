#include "text/af_setjust.h"

#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>

TTxtJustFrm* TxtJustFrm = nullptr;

namespace {

struct JustButton {
    int code;
    const char* caption;
    const char* hint;
    char key;
};

constexpr JustButton kButtons[] = {
    {0, "LG", "Justyfikacja LEWA-GÓRA ('y')", 'y'},     {6, "SG", "Justyfikacja ŚRODEK-GÓRA ('u')", 'u'},
    {12, "PG", "Justyfikacja PRAWA-GÓRA ('i')", 'i'},   {1, "LS", "Justyfikacja LEWA-ŚRODEK ('h')", 'h'},
    {7, "SS", "Justyfikacja ŚRODEK-ŚRODEK ('j')", 'j'}, {13, "PS", "Justyfikacja PRAWA-ŚRODEK ('k')", 'k'},
    {2, "LD", "Justyfikacja LEWA-DÓŁ ('n')", 'n'},      {8, "SD", "Justyfikacja ŚRODEK-DÓŁ ('m')", 'm'},
    {14, "PD", "Justyfikacja PRAWA-DÓŁ (',')", ','},
};

const char* kWhite = "QToolButton { color: blue; font-weight: bold; background: white; }";
const char* kYellow = "QToolButton { color: blue; font-weight: bold; background: yellow; }";

}  // namespace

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
    for (const JustButton& j : kButtons) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("J%1").arg(j.code));
        b->setProperty("Tag", j.code);
        b->setText(QString::fromUtf8(j.caption));
        b->setToolTip(QString::fromUtf8(j.hint));
        b->setCheckable(true);
        b->setAutoExclusive(false);
        b->setStyleSheet(QString::fromLatin1(kWhite));
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, j.code % 6, j.code / 6);
        connect(b, &QToolButton::clicked, this, [this, b] { J6Click(b); });
    }
}

TTxtJustFrm::~TTxtJustFrm() {
    if (TxtJustFrm == this) TxtJustFrm = nullptr;
}

void TTxtJustFrm::J6Click(QToolButton* b) {
    current = b;
    SetJust(b->property("Tag").toInt());
    accept();
}

void TTxtJustFrm::SetJust(int just) {
    for (QToolButton* b : findChildren<QToolButton*>()) {
        const bool on = b->property("Tag").toInt() == just;
        b->setChecked(on);
        b->setStyleSheet(QString::fromLatin1(on ? kYellow : kWhite));
        if (on) current = b;
    }
}

int TTxtJustFrm::GetJust() const {
    for (const JustButton& j : kButtons)
        if (const auto* b = findChild<QToolButton*>(QStringLiteral("J%1").arg(j.code)); b && b->isChecked())
            return j.code;
    return 15;
}

int TTxtJustFrm::KeyJust(int key) {
    const int lower = key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
    for (const JustButton& j : kButtons)
        if (j.key == lower) return j.code;
    return -1;
}

QPoint TTxtJustFrm::PlaceUnderCursor(const QPoint& cursor, const QRect& screen) const {
    const QToolButton* b = current ? current : findChild<QToolButton*>(QStringLiteral("J7"));
    const QPoint centre = b ? b->geometry().center() + (geometry().topLeft() - frameGeometry().topLeft())
                            : QPoint(width() / 2, height() / 2);
    return JustWindowPos(cursor, centre, frameGeometry().size(), screen);
}

void TTxtJustFrm::showEvent(QShowEvent* e) {
    if (!current) current = findChild<QToolButton*>(QStringLiteral("J7"));
    mousePos = QCursor::pos();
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
    QDialog::keyPressEvent(e);
}

void TTxtJustFrm::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyReleaseEvent(e);
}
