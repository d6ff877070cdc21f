#include "rozliczkwd.h"

#include "vqmain.h"

TRozliczKwDFrm::TRozliczKwDFrm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("RozliczKwDFrm"));
    setWindowTitle(QStringLiteral("Rozlicz kontury w działkach"));
}

TRozliczKwDFrm::~TRozliczKwDFrm() {
    if (RozliczKwDFrm == this) RozliczKwDFrm = nullptr;
}
