#pragma once
// Numbers as the tools show them: lengths and coordinates with the host's current rounding mask.
#include <string>

#include "numerix/dpoint.h"

std::string FormatCoord(double v);
std::string FormatCoordPair(double a, double b, const std::string& separator);
std::string FormatPoint2d(const DPoint2d& p);
// Areas: square metres with the host's default mask, hectares (x 0.0001) with its area mask.
std::string FormatNumber(double v);
std::string FormatArea(double squareMetres);
