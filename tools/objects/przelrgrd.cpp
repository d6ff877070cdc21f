#include "przelrgrd.h"

QPointer<TPrzelRgRdFrm> PrzelRgRdFrm;
