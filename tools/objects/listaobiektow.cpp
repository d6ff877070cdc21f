#include "listaobiektow.h"

TListaObiektowFrm* ListaObiektowFrm = nullptr;

TListaObiektowFrm::TListaObiektowFrm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("ListaObiektowFrm"));
    setWindowTitle(QStringLiteral("Lista obiektów"));
}

TListaObiektowFrm::~TListaObiektowFrm() {
    if (ListaObiektowFrm == this) ListaObiektowFrm = nullptr;
}
