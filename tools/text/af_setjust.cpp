#include "af_setjust.h"

#include <QGridLayout>
#include <QToolButton>

TTxtJustFrm* TxtJustFrm = nullptr;

TTxtJustFrm::TTxtJustFrm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TxtJustFrm"));
    auto* grid = new QGridLayout(this);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            const int code = 6 * column + row;
            auto* b = new QToolButton(this);
            b->setObjectName(QStringLiteral("Just%1").arg(code));
            b->setCheckable(true);
            grid->addWidget(b, row, column);
            connect(b, &QToolButton::clicked, this, [this, code] {
                SetJust(code);
                accept();
            });
        }
}

TTxtJustFrm::~TTxtJustFrm() {
    if (TxtJustFrm == this) TxtJustFrm = nullptr;
}

void TTxtJustFrm::SetJust(int just) {
    just_ = just;
    for (QToolButton* b : findChildren<QToolButton*>())
        b->setChecked(b->objectName() == QStringLiteral("Just%1").arg(just));
}
