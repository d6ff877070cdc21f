#include "obiektowanie.h"

TObiektowanieFrm* ObiektowanieFrm = nullptr;

TObiektowanieFrm::TObiektowanieFrm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("ObiektowanieFrm"));
    setWindowTitle(QStringLiteral("Obiektowanie"));
}

TObiektowanieFrm::~TObiektowanieFrm() {
    if (ObiektowanieFrm == this) ObiektowanieFrm = nullptr;
}
