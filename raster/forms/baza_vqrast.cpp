#include "baza_vqrast.h"

#include "form_storage.h"

T_bazaVQrast::T_bazaVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_bazaVQrast"));
    fStorage_baza = new vcl::FormStorage(this, {}, objectName());
    fStorage_baza->SetIniFileName(vcl::ProgramIniFile());
}

T_bazaVQrast::~T_bazaVQrast() {
    fStorage_baza->SaveFormPlacement();
    delete fStorage_baza;
}
