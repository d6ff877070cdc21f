#include "vqselnarz.h"

TvqselNarzFrm* vqselNarzFrm = nullptr;

TvqselNarzFrm::TvqselNarzFrm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("vqselNarzFrm"));
    setWindowTitle(QStringLiteral("Narzędzia"));
}

TvqselNarzFrm::~TvqselNarzFrm() {
    if (vqselNarzFrm == this) vqselNarzFrm = nullptr;
}
