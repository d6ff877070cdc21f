#pragma once
// Lines of a world file (TFW, JGW) from the four corners of a raster: A, D, B, E, C, F, where C
// and F address the centre of the upper-left pixel, as every reader of the format expects, and
// the decimal separator is always '.'.
#include <string>
#include <vector>

struct WorldFileTerms {
    double A = 0.0, D = 0.0, B = 0.0, E = 0.0, C = 0.0, F = 0.0;
};

// Corners lower-left, upper-left, upper-right, lower-right and the pixel size; false when the
// size is not positive or a term is not finite.
bool WorldFileTermsFromCorners(const double X[4], const double Y[4], int width, int height, WorldFileTerms& t);

// The six lines, each with ten decimals.
std::vector<std::string> WorldFileLines(const WorldFileTerms& t);
