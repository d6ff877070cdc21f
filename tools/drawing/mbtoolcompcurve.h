#pragma once
// The polyline tool under the name the tools window's handlers include.
#include "drawing/compcurve.h"
