#include "obiektowanie.h"

QPointer<TObiektowanieFrm> ObiektowanieFrm;
