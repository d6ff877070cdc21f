#include "listaobiektow.h"

QPointer<TListaObiektowFrm> ListaObiektowFrm;
