#include "poletekstoweopcje.h"

#include "vqmain.h"

TPoleTekstoweOpcjeFrm::TPoleTekstoweOpcjeFrm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("PoleTekstoweOpcjeFrm"));
    setWindowTitle(QStringLiteral("Pola tekstowe"));
}

TPoleTekstoweOpcjeFrm::~TPoleTekstoweOpcjeFrm() {
    if (PoleTekstoweOpcjeFrm == this) PoleTekstoweOpcjeFrm = nullptr;
}
