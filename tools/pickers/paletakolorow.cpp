#include "paletakolorow.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "beep.h"
#include "module.h"
#include "spin_edit.h"
#include "vcl.h"

ColorTable GetColorTable() {
    ColorTable t{};
    using Fn = int (*)(std::uint8_t*);
    for (const auto& [module, proc] : {std::pair{"ustation.dll", "mdlColor_getColorTable"},
                                       std::pair{"vqad.dll", "_mdlColor_getColorTable"}})
        if (const win::HMODULE h = win::GetModuleHandle(module)) {
            if (auto fn = reinterpret_cast<Fn>(win::GetProcAddress(h, proc))) fn(t.data());
            break;
        }
    return t;
}

QColor ColorOfIndex(const ColorTable& t, int k) {
    const int e = std::clamp(k + 1, 0, 255) * 3;
    return QColor(t[e], t[e + 1], t[e + 2]);
}

QColor NumberTextColor(const QColor& cell) {
    auto f = [](int v) { return v < 100 || v > 150 ? 255 - v : 0; };
    return QColor(f(cell.red()), f(cell.green()), f(cell.blue()));
}

QString GridNumberText(int n) {
    const QString s = QString::number(n);
    return n < 10 ? QStringLiteral("  ") + s : n < 100 ? QStringLiteral(" ") + s : s;
}

TPaletaFrm::TPaletaFrm(QWidget* owner) : QDialog(owner, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("PaletaFrm"));
    resize(250, 273);
    setMouseTracking(true);
}

int TPaletaFrm::HitTest(int x, int y) {
    const int column = (std::min(x, 240) - 2) / 15;
    const int row = (y - 2) / 15;
    const int k = row * 16 + column;
    return column >= 0 && row >= 0 && k < 255 ? k : -1;
}

void TPaletaFrm::Image1MouseMove(int x, int y) {
    if (timer) timer->setInterval(100);
    if (const int k = HitTest(x, y); k >= 0) selected = k;
    table_ = GetColorTable();
    update();
}

void TPaletaFrm::Image1MouseDown(Qt::MouseButton button) {
    if (button == Qt::RightButton) reject();
    else accept();
}

void TPaletaFrm::Timer1Timer() {
    // The image fills the window; its right and bottom edges count as inside.
    const QRect r = isWindow() ? geometry() : QRect(mapToGlobal(QPoint(0, 0)), size());
    const QPoint c = QCursor::pos();
    const bool inside = c.x() >= r.left() && c.x() <= r.left() + r.width() && c.y() >= r.top() &&
                        c.y() <= r.top() + r.height();
    if (!inside) reject();
}

void TPaletaFrm::PlaceOnScreen() {
    const QScreen* s = screen();
    if (!s) return;
    QPoint p = pos();
    if (s->geometry().width() < p.x() + 280) p.rx() -= 280;
    if (s->geometry().height() < p.y() + 280) p.ry() -= 255;
    move(p);
}

void TPaletaFrm::showEvent(QShowEvent* e) {
    PlaceOnScreen();
    table_ = GetColorTable();
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Timer1Timer(); });
    }
    timer->start(2000);
    QDialog::showEvent(e);
}

void TPaletaFrm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(QPoint(1, 1), QPoint(251, 269)), Qt::white);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            p.fillRect(QRect(QPoint(15 * c + 5, 15 * r + 5), QPoint(15 * c + 20, 15 * r + 20)),
                       ColorOfIndex(table_, 16 * r + c));
    const int r = selected / 16, c = selected % 16;
    const QColor cell = ColorOfIndex(table_, selected);
    p.fillRect(QRect(QPoint(15 * c, 15 * r), QPoint(15 * c + 25, 15 * r + 25)), cell);
    p.setPen(NumberTextColor(cell));
    p.drawText(15 * c + 3, 15 * r + 15, GridNumberText(selected));
    p.setPen(Qt::black);
    p.drawText(10, 268, QStringLiteral("Kolor = %1   ").arg(selected));
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void TPaletaFrm::mouseMoveEvent(QMouseEvent* e) { Image1MouseMove(e->position().toPoint().x(), e->position().toPoint().y()); }
void TPaletaFrm::mousePressEvent(QMouseEvent* e) { Image1MouseDown(e->button()); }

TPaletaKolorow::TPaletaKolorow(QWidget* owner)
    : QFrame(owner), popup_(new TPaletaFrm(this)), edit_(new vcl::TRxSpinEdit(this, QStringLiteral("SpinEdit"))),
      button_(new QLabel(this)) {
    resize(80, 24);
    edit_->setGeometry(5, 0, 45, 25);
    button_->setObjectName(QStringLiteral("Button"));
    button_->setGeometry(55, 1, 20, 20);
    button_->setAutoFillBackground(true);
    button_->installEventFilter(this);
    connect(edit_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { RxSpinEditChange(t); });
}

int TPaletaKolorow::GetKolor() const { return popup_->selected; }

void TPaletaKolorow::SetKolor(int k) {
    const int chosen = std::clamp(k, 0, 254);
    if (chosen != k && !initialising_) win::MessageBeep(win::MB_BEEP_DEFAULT);
    popup_->selected = chosen;
    settingText_ = true;
    edit_->setValue(chosen);
    settingText_ = false;
    initialising_ = false;
    QPalette pal = button_->palette();
    pal.setColor(QPalette::Window, ColorOfIndex(GetColorTable(), chosen));
    button_->setPalette(pal);
}

QColor TPaletaKolorow::ButtonColor() const { return button_->palette().color(QPalette::Window); }

void TPaletaKolorow::RxSpinEditChange(const QString& text) {
    if (settingText_ || text.isEmpty()) return;
    int v = 0;
    if (vcl::TryStrToInt(text.toStdString(), v) && v >= 0 && v <= 254) {
        SetKolor(v);
        return;
    }
    win::MessageBeep(1);
    settingText_ = true;
    edit_->setValue(popup_->selected);
    edit_->lineEdit()->setText(QString::number(popup_->selected));
    settingText_ = false;
}

void TPaletaKolorow::ButtonMouseDown() {
    const QPoint at = button_->mapToGlobal(QPoint(0, 0));
    popup_->move(at.x() + button_->width() + 5, at.y());
    if (popup_->exec() == QDialog::Accepted) edit_->setValue(popup_->selected);
    else popup_->selected = static_cast<int>(edit_->value());
    if (popup_->timer) popup_->timer->stop();
    SetKolor(popup_->selected);
}

bool TPaletaKolorow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == button_ && event->type() == QEvent::MouseButtonPress) {
        ButtonMouseDown();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
