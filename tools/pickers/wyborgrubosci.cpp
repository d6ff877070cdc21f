/*
 * Shows a line weight as a black bar with its number and lets the user choose another from a popup
 * of sixteen rows. A press on the control puts the current weight into the popup's selected, runs
 * the popup modally and passes selected back through SetGrubosc. The weight has no field of its
 * own: the label's text holds it, and GetGrubosc parses it from there.
 */
#include "tools/pickers/wyborgrubosci.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "tools/pickers/wyborstylu.h"

TGruboscFrm::TGruboscFrm(QWidget* owner) : TRowPopup(owner, QStringLiteral("GruboscFrm"), 105, 262) {}

void TGruboscFrm::Panel1MouseDown(int y) {
    selected = y / 16;
    accept();
}

void TGruboscFrm::Panel1MouseMove(int y) {
    const int yy = y > 4 ? y - 4 : y;
    // A mask with one bit per row, replaced on each move so that one row at most is lit. For y 40,
    // yy is 36 and bit 2 is set; outside the sixteen rows the mask is 0.
    highlighted = yy >= 0 && yy < 256 ? 1u << (yy / 16) : 0u;
    update();
}

void TGruboscFrm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int k = 0; k < 16; ++k) {
        const int top = 4 + 16 * k;
        p.fillRect(2, top, 70, 16, RowBack(k));
        p.setPen(QPen(RowPen(k), WeightPenWidth(k)));
        p.drawLine(2, top + 8, 72, top + 8);
        p.setPen(Qt::black);
        p.drawText(76, top + 12, QString::number(k));
    }
}


TWyborGrubosci::TWyborGrubosci(QWidget* owner)
    : QFrame(owner), bar_(new QFrame(this)), label_(new QLabel(this)), popup_(new TGruboscFrm(this)) {
    bar_->setObjectName(QStringLiteral("Shape"));
    bar_->setAutoFillBackground(true);
    QPalette pal = bar_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    bar_->setPalette(pal);
    label_->setObjectName(QStringLiteral("Label"));
    bar_->resize(bar_->width(), 1);
    SetShapeTop(height() / 2);
    SetShapeLeft(4);
    SetDlugosc(50);
    SetGrubosc(1);
    // Comes last because it centres both the bar and the label for the final height, using the
    // thickness SetGrubosc has just set.
    SetWysokosc(20);
}

void TWyborGrubosci::SetWysokosc(int h) {
    resize(width(), h);
    bar_->move(bar_->x(), h / 2 - bar_->height() / 2);
    label_->move(width() - 15, h / 2 - 7);
}

int TWyborGrubosci::Dlugosc() const { return bar_->width(); }

void TWyborGrubosci::SetDlugosc(int a) {
    resize(a + 27, height());
    bar_->resize(a, bar_->height());
    label_->move(a + 8, label_->y());
}

int TWyborGrubosci::ShapeTop() const { return bar_->y(); }
void TWyborGrubosci::SetShapeTop(int top) { bar_->move(bar_->x(), top); }
int TWyborGrubosci::ShapeLeft() const { return bar_->x(); }
void TWyborGrubosci::SetShapeLeft(int left) { bar_->move(left, bar_->y()); }
QPoint TWyborGrubosci::LabelPos() const { return label_->pos(); }

int TWyborGrubosci::GetGrubosc() const { return label_->text().toInt(); }

void TWyborGrubosci::SetGrubosc(int n) {
    // Row numbers outside the list end here and leave the weight as it was: a press at y 256 or
    // below in the popup gives row 16.
    if (n < 0 || n > 15) return;
    // Two neighbouring weights share a thickness. Weight 5 gives t = 2 and a bar 3 high, which in
    // a control 20 high starts at 10 - 1 = 9.
    const int t = n / 2;
    bar_->setGeometry(bar_->x(), height() / 2 - (t + 1) / 2, bar_->width(), t + 1);
    label_->setText(QString::number(n));
}

QRect TWyborGrubosci::BarGeometry() const { return bar_->geometry(); }

void TWyborGrubosci::Panel1MouseDown() {
    popup_->selected = GetGrubosc();
    const QPoint at = mapToGlobal(QPoint(0, 0));
    const int screenH = screen() ? screen()->geometry().height() : 0;
    popup_->move(at.x(), PopupTop(at.y(), height(), screenH, 292, 265));
    popup_->exec();
    SetGrubosc(popup_->selected);
}

void TWyborGrubosci::mousePressEvent(QMouseEvent*) { Panel1MouseDown(); }
