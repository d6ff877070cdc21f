#include "etyk2atryb.h"

TEtyk2AtrybFrm* Etyk2AtrybFrm = nullptr;

TEtyk2AtrybFrm::TEtyk2AtrybFrm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("Etyk2AtrybFrm"));
    setWindowTitle(QStringLiteral("Etykiety -> atrybuty"));
}

TEtyk2AtrybFrm::~TEtyk2AtrybFrm() {
    if (Etyk2AtrybFrm == this) Etyk2AtrybFrm = nullptr;
}
