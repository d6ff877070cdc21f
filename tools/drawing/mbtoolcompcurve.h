#pragma once
// The polyline tool under the name the tools window's handlers include.
#include "tools/drawing/compcurve.h"
