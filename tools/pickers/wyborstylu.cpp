/*
 * Draws line styles as rows of strokes and lets the user pick one from a popup of eight rows.
 * StylePattern supplies the strokes, and DrawStyleRow paints them for both the popup and the
 * control's preview, so the two look alike. A press hands the current style to the popup's
 * selected, and SetStyl takes the result back. PopupTop serves the weight picker too.
 */
#include "tools/pickers/wyborstylu.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

std::vector<StyleSegment> StylePattern(int style) {
    std::vector<StyleSegment> s;
    // The pen starts at x 2; each (draw to, move to) pair makes one stroke.
    int x = 2;
    // Records a stroke but leaves the pen where it was, so a move has to follow before the next
    // stroke. Style 3 thus gives 2 to 11, 14 to 24, 27 to 37 and so on.
    auto line = [&](int to) { s.push_back({x, to}); };
    auto move = [&](int to) { x = to; };
    switch (style) {
        case 0:
        case 1: line(85); break;
        case 2: for (int i = 1; i <= 14; ++i) { line(8 * i - 10); move(8 * i - 7); } break;
        case 3: for (int i = 1; i <= 9; ++i) { line(13 * i - 2); move(13 * i + 1); } break;
        case 4: for (int i = 1; i <= 7; ++i) { line(18 * i - 6); move(18 * i - 3); line(18 * i); move(18 * i + 3); } break;
        case 5: for (int i = 1; i <= 17; ++i) { line(8 * i - 6); move(8 * i - 2); } break;
        // A long stroke and two short ones, repeated every 18 pixels: 2 to 10, 12 to 14, 16 to 18,
        // then 20 to 28.
        case 6:
            for (int i = 1; i <= 7; ++i)
                for (int j = 0; j <= 2; ++j) { line(18 * i + 4 * j - 8); move(18 * i + 4 * j - 6); }
            break;
        case 7: for (int i = 1; i <= 9; ++i) { line(16 * i - 6); move(16 * i - 4); line(16 * i); move(16 * i + 2); } break;
        default: break;
    }
    return s;
}

// Strokes can run past the 86 pixels of background (style 4 reaches 126), so the caller has to
// clip where that matters, as the preview does.
void DrawStyleRow(QPainter& p, int top, int style, const QColor& back, const QColor& pen) {
    p.fillRect(0, top, 86, 16, back);
    QPen q(pen, 1, style == 1 ? Qt::DotLine : Qt::SolidLine);
    p.setPen(q);
    for (const StyleSegment& s : StylePattern(style)) p.drawLine(s.x1, top + 7, s.x2, top + 7);
}

int PopupTop(int controlTop, int controlHeight, int screenHeight, int reach, int lift) {
    // Reach decides whether there is room below; lift is the distance used above. For a control 20
    // high with reach 162 and lift 140 on a screen 1000 high, top 100 gives 122, while top 900
    // gives 760.
    return controlTop + controlHeight + reach < screenHeight ? controlTop + controlHeight + 2 : controlTop - lift;
}

namespace {
// Removes the top margin: y 19 becomes 16 and so row 1. Values up to 3 stay as they are, which
// keeps them in row 0 instead of going negative.
int RowY(int y) { return y > 3 ? y - 3 : y; }
}  // namespace

TStylFrm::TStylFrm(QWidget* owner) : TRowPopup(owner, QStringLiteral("StylFrm"), 107, 134) {}

void TStylFrm::Panel1MouseDown(int y) {
    selected = RowY(y) / 16;
    accept();
}

void TStylFrm::Panel1MouseMove(int y) {
    const int yy = RowY(y);
    selected = yy / 16;
    // The bound keeps the shift within the eight rows: y 133 gives 130 and sets no bit.
    if (yy >= 0 && yy < 128) highlighted |= 1u << (yy / 16);  // earlier rows stay highlighted
    update();
}

void TStylFrm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int k = 0; k < 8; ++k) {
        DrawStyleRow(p, 2 + 16 * k, k, RowBack(k), RowPen(k));
        // The number goes on after the row, because the row's background covers x 68 and would
        // paint over it.
        p.setPen(Qt::black);
        p.drawText(68, 16 + 16 * k, QString::number(k));
    }
}


TWyborStylu::TWyborStylu(QWidget* owner) : QFrame(owner), label_(new QLabel(this)), popup_(new TStylFrm(this)) {
    label_->setObjectName(QStringLiteral("Label"));
    SetImageTop(2);
    SetImageLeft(4);
    SetDlugosc(50);
    SetStyl(1);
    // The later call decides the label's x: SetDlugosc(50) puts it at 58, then this moves it to 77
    // - 15 = 62.
    SetWysokosc(20);
}

void TWyborStylu::SetWysokosc(int h) {
    resize(width(), h);
    label_->move(width() - 15, h / 2 - 7);
}

void TWyborStylu::SetDlugosc(int a) {
    resize(a + 27, height());
    image_.setWidth(a);
    label_->move(a + 8, label_->y());
    update();
}

void TWyborStylu::SetImageTop(int top) {
    image_.moveTop(top);
    update();
}

void TWyborStylu::SetImageLeft(int left) {
    image_.moveLeft(left);
    update();
}

QPoint TWyborStylu::LabelPos() const { return label_->pos(); }

void TWyborStylu::SetStyl(int n) {
    if (n < 0 || n > 15) return;
    style_ = n;
    label_->setText(QString::number(n));
    update();
}

QString TWyborStylu::LabelText() const { return label_->text(); }

void TWyborStylu::Panel1MouseDown() {
    popup_->selected = style_;
    const QPoint at = mapToGlobal(QPoint(0, 0));
    const int screenH = screen() ? screen()->geometry().height() : 0;
    popup_->move(at.x(), PopupTop(at.y(), height(), screenH, 162, 140));
    popup_->exec();
    SetStyl(popup_->selected);
}

void TWyborStylu::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    QPainter p(this);
    // Clipped before the shift, as image_ is in the control's coordinates; after it the row can be
    // drawn from 0.
    p.setClipRect(image_);
    p.translate(image_.topLeft());
    DrawStyleRow(p, 0, style_, palette().color(QPalette::Button), Qt::black);
}

void TWyborStylu::mousePressEvent(QMouseEvent*) { Panel1MouseDown(); }
