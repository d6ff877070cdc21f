/*
 * A colour picker: a number box and a colour button side by side, the button opening a popup grid
 * of 16 by 16 cells. The chosen index lives in the popup's selected field, which moving the mouse
 * over the grid changes at once. The number box keeps the last confirmed value, so a dismissed
 * popup is set back from it. SetKolor brings index, number and button colour into line, and both
 * typing and the popup end there. The colours come from a table supplied by a module already
 * loaded in the process.
 */
#include "tools/pickers/paletakolorow.h"

#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "win/beep.h"
#include "win/module.h"
#include "vcl/spin_edit.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

// Looks among the modules already loaded and loads none itself. The first one found decides: if it
// lacks the function the result is empty, and the second module is not tried.
std::optional<ColorTable> ProviderColorTable() {
    using Fn = int (*)(std::uint8_t*);
    for (const auto& [module, proc] : {std::pair{"ustation.dll", "mdlColor_getColorTable"},
                                       std::pair{"vqad.dll", "_mdlColor_getColorTable"}})
        if (const win::HMODULE h = win::GetModuleHandle(module)) {
            auto fn = reinterpret_cast<Fn>(win::GetProcAddress(h, proc));
            if (!fn) return std::nullopt;
            ColorTable t{};
            fn(t.data());
            return t;
        }
    return std::nullopt;
}

// Without a provider the table is all zeros, so the popup draws its cells black; the button's
// colour uses the variant with the resource instead.
ColorTable GetColorTable() { return ProviderColorTable().value_or(ColorTable{}); }

ColorTable GetColorTableOrResource() {
    if (auto t = ProviderColorTable()) return *t;
    ColorTable t{};
    QFile f(QStringLiteral(":/COLOR256"));
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray raw = f.read(static_cast<qint64>(t.size()));
        // The resource is taken whole or not at all; a short read leaves the table at zeros rather
        // than half filled.
        if (raw.size() == static_cast<qsizetype>(t.size())) std::copy(raw.begin(), raw.end(), t.begin());
    }
    return t;
}

// Index k uses table entry k + 1, three bytes each: k = 0 reads bytes 3 to 5 and k = 254 reads 765
// to 767. Entry 0 is reached through negative indices alone, and k = 255 is clamped to the same
// entry as 254.
QColor ColorOfIndex(const ColorTable& t, int k) {
    const int e = std::clamp(k + 1, 0, 255) * 3;
    return QColor(t[e], t[e + 1], t[e + 2]);
}

// Inverts each channel to keep the number readable: 90 gives 165 and 200 gives 55. Values from 100
// to 150 would invert to nearly themselves, so they become 0.
QColor NumberTextColor(const QColor& cell) {
    auto f = [](int v) { return v < 100 || v > 150 ? 255 - v : 0; };
    return QColor(f(cell.red()), f(cell.green()), f(cell.blue()));
}

// Pads to three characters, so that 7 becomes two spaces and "7", and 42 one space and "42".
QString GridNumberText(int n) {
    const QString s = QString::number(n);
    return n < 10 ? QStringLiteral("  ") + s : n < 100 ? QStringLiteral(" ") + s : s;
}

TPaletaFrm::TPaletaFrm(QWidget* owner) : QDialog(owner, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("PaletaFrm"));
    resize(250, 273);
    // Without tracking, move events would come only while a button is held down, and the choice
    // would not follow the pointer.
    setMouseTracking(true);
}

// Cells are 15 pixels apart, starting at 2. The point (40, 20) gives column 38 / 15 = 2, row 18 /
// 15 = 1 and index 18. Capping x at 240 keeps the strip at the right edge in column 15. The last
// cell, 255, and anything below the grid give -1, upon which the caller keeps the previous choice.
int TPaletaFrm::HitTest(int x, int y) {
    const int column = (std::min(x, 240) - 2) / 15;
    const int row = (y - 2) / 15;
    const int k = row * 16 + column;
    return column >= 0 && row >= 0 && k < 255 ? k : -1;
}

void TPaletaFrm::Image1MouseMove(int x, int y) {
    // The first move ends the long wait set on show; from then on the pointer is checked every 100
    // ms. The check is what dismisses the popup once the pointer has left.
    if (timer) timer->setInterval(100);
    if (const int k = HitTest(x, y); k >= 0) selected = k;
    table_ = GetColorTable();
    update();
}

// The choice was already made by the moves, so a click just confirms it, and the right button
// dismisses it.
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
    // Flips the popup to the other side when fewer than 280 pixels remain. On a screen 1920 wide,
    // x = 1700 becomes 1420.
    if (s->geometry().width() < p.x() + 280) p.rx() -= 280;
    if (s->geometry().height() < p.y() + 280) p.ry() -= 255;
    move(p);
}

void TPaletaFrm::showEvent(QShowEvent* e) {
    PlaceOnScreen();
    table_ = GetColorTable();
    // The timer is created on the first show and reused later, so the timeout is connected once.
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Timer1Timer(); });
    }
    // The popup opens beside the button, with the pointer still outside. Two seconds give the user
    // time to move in before the first check; starting with 2000 also resets the 100 ms left from
    // an earlier use.
    timer->start(2000);
    QDialog::showEvent(e);
}

void TPaletaFrm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(QPoint(1, 1), QPoint(251, 269)), Qt::white);
    // Neighbouring cells are 15 apart but 16 pixels wide, since both corners count, so they
    // overlap by one and leave no gaps. Cell 255 is painted with the same colour as 254 although
    // it cannot be chosen.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            p.fillRect(QRect(QPoint(15 * c + 5, 15 * r + 5), QPoint(15 * c + 20, 15 * r + 20)),
                       ColorOfIndex(table_, 16 * r + c));
    // Drawn after the grid because it is larger than a cell, 26 pixels against 16, and has to
    // cover its neighbours.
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
    button_->setObjectName(QStringLiteral("Button"));
    SetEditLeft(5);
    SetEditWysokosc(25);
    SetEditSzerokosc(45);
    // The value -1 asks for vertical centring, which depends on the height of the frame and of the
    // edit, so both are set before: 24 / 2 - 25 / 2 gives 0.
    SetEditTop(-1);
    SetButtonLeft(55);
    SetButtonWysokosc(20);
    SetButtonSzerokosc(20);
    SetButtonTop(1);
    // The button is a label that shows its colour through the palette's Window role, which is
    // painted only with the background filled.
    button_->setAutoFillBackground(true);
    button_->installEventFilter(this);
    // textEdited reports typing and not changes made by code, unlike textChanged.
    connect(edit_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { RxSpinEditChange(t); });
}

// Runs f and turns any exception into a message box, so none leaves the widget. The caption tells
// which method failed. After a failure the result is a default value, 0 for the int getters, which
// looks like a real answer to the caller.
template <class F>
auto TPaletaKolorow::Guarded(const char* caption, F&& f) const -> decltype(f()) {
    try {
        return f();
    } catch (...) {
        OkBox("Bląd", caption, BoxScope::Plain);
    }
    if constexpr (!std::is_void_v<decltype(f())>) return {};
}

int TPaletaKolorow::GetKolor() const {
    return Guarded("2 ", [this] { return popup_->selected; });
}

void TPaletaKolorow::SetKolor(int k) {
    Guarded(" uu 1 ", [this, k] {
        const int chosen = std::clamp(k, 0, 254);
        // The first call after construction does not beep, even when its value had to be clamped.
        if (chosen != k && !initialising_) win::MessageBeep(win::MB_BEEP_DEFAULT);
        popup_->selected = chosen;
        // Keeps RxSpinEditChange from treating the number set here as typing.
        settingText_ = true;
        edit_->setValue(chosen);
        settingText_ = false;
        initialising_ = false;
        QPalette pal = button_->palette();
        pal.setColor(QPalette::Window, ColorOfIndex(GetColorTableOrResource(), chosen));
        button_->setPalette(pal);
    });
}

// A value of zero or less asks for the default: 25 high, 150 wide, 5 from the left, or centred
// vertically in the frame. Position 0 therefore cannot be asked for directly. Left and Top move
// the part and keep its size.
void TPaletaKolorow::SetPart(QWidget* part, Side side, int v, const char* caption) {
    Guarded(caption, [&] {
        QRect g = part->geometry();
        switch (side) {
            case Side::Height: g.setHeight(v > 0 ? v : 25); break;
            case Side::Width: g.setWidth(v > 0 ? v : 150); break;
            case Side::Left: g.moveLeft(v > 0 ? v : 5); break;
            case Side::Top: g.moveTop(v > 0 ? v : height() / 2 - g.height() / 2); break;
        }
        part->setGeometry(g);
    });
}

int TPaletaKolorow::GetPart(const QWidget* part, Side side, const char* caption) const {
    return Guarded(caption, [&] {
        const QRect g = part->geometry();
        switch (side) {
            case Side::Height: return g.height();
            case Side::Width: return g.width();
            case Side::Left: return g.left();
            case Side::Top: break;
        }
        return g.top();
    });
}

void TPaletaKolorow::SetEditWysokosc(int v) { SetPart(edit_, Side::Height, v, " 3"); }
int TPaletaKolorow::EditWysokosc() const { return GetPart(edit_, Side::Height, " 4"); }
void TPaletaKolorow::SetEditSzerokosc(int v) { SetPart(edit_, Side::Width, v, " 5"); }
int TPaletaKolorow::EditSzerokosc() const { return GetPart(edit_, Side::Width, " 6"); }
void TPaletaKolorow::SetEditTop(int v) { SetPart(edit_, Side::Top, v, " 7"); }
int TPaletaKolorow::EditTop() const { return GetPart(edit_, Side::Top, " 8"); }
void TPaletaKolorow::SetEditLeft(int v) { SetPart(edit_, Side::Left, v, " 9"); }
int TPaletaKolorow::EditLeft() const { return GetPart(edit_, Side::Left, "10 "); }
void TPaletaKolorow::SetButtonWysokosc(int v) { SetPart(button_, Side::Height, v, "11 "); }
int TPaletaKolorow::ButtonWysokosc() const { return GetPart(button_, Side::Height, "12 "); }
void TPaletaKolorow::SetButtonSzerokosc(int v) { SetPart(button_, Side::Width, v, "13 "); }
int TPaletaKolorow::ButtonSzerokosc() const { return GetPart(button_, Side::Width, "14 "); }
void TPaletaKolorow::SetButtonTop(int v) { SetPart(button_, Side::Top, v, "15 "); }
int TPaletaKolorow::ButtonTop() const { return GetPart(button_, Side::Top, "16 "); }
void TPaletaKolorow::SetButtonLeft(int v) { SetPart(button_, Side::Left, v, "17 "); }
int TPaletaKolorow::ButtonLeft() const { return GetPart(button_, Side::Left, "18 "); }

QColor TPaletaKolorow::ButtonColor() const { return button_->palette().color(QPalette::Window); }

void TPaletaKolorow::RxSpinEditChange(const QString& text) {
    // An empty text is accepted for the moment, so the user can clear the box and type a new
    // number.
    if (settingText_ || text.isEmpty()) return;
    int v = 0;
    if (vcl::TryStrToInt(text.toStdString(), v) && v >= 0 && v <= 254) {
        SetKolor(v);
        return;
    }
    win::MessageBeep(1);
    settingText_ = true;
    edit_->setValue(popup_->selected);
    // The text is written as well as the value: the value may already equal the old choice, and
    // the rejected characters have to go in any case.
    edit_->lineEdit()->setText(QString::number(popup_->selected));
    settingText_ = false;
}

void TPaletaKolorow::ButtonMouseDown() {
    const QPoint at = button_->mapToGlobal(QPoint(0, 0));
    // Places the popup 5 pixels to the right of the button; its show event may still move it to
    // stay on the screen.
    popup_->move(at.x() + button_->width() + 5, at.y());
    if (popup_->exec() == QDialog::Accepted) edit_->setValue(popup_->selected);
    else popup_->selected = static_cast<int>(edit_->value());
    // The timer would otherwise go on checking the pointer, and rejecting, with the popup closed.
    if (popup_->timer) popup_->timer->stop();
    SetKolor(popup_->selected);
}

// A label has no click signal, so the press is caught here. Returning true keeps it from the
// label's own handling.
bool TPaletaKolorow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == button_ && event->type() == QEvent::MouseButtonPress) {
        ButtonMouseDown();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
