#include "etyk2atryb.h"

QPointer<TEtyk2AtrybFrm> Etyk2AtrybFrm;
