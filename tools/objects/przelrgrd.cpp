#include "przelrgrd.h"

TPrzelRgRdFrm* PrzelRgRdFrm = nullptr;

TPrzelRgRdFrm::TPrzelRgRdFrm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("PrzelRgRdFrm"));
    setWindowTitle(QStringLiteral("Przelicz rzędne"));
}

TPrzelRgRdFrm::~TPrzelRgRdFrm() {
    if (PrzelRgRdFrm == this) PrzelRgRdFrm = nullptr;
}
