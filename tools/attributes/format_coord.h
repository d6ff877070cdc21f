#pragma once
// Numbers as the tools show them: lengths and coordinates with the host's current rounding mask.
#include <string>

#include "numerix/dpoint.h"

std::string FormatCoord(double v);
std::string FormatCoordPair(double a, double b, const std::string& separator);
std::string FormatPoint2d(const DPoint2d& p);
