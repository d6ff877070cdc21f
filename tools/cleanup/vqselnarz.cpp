#include "vqselnarz.h"

QPointer<TvqselNarzFrm> vqselNarzFrm;
