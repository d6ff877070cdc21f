#pragma once
// Moving a raster to another coordinate system by its corners: the four corners through the
// coordinate library and a first-degree fit from the old corners to the new.
#include "raster/core/report_messages.h"
#include "raster/core/transformations.h"

class AbstractMRDNS;

// The corners through the library, northing first (drawing Y as the first coordinate). Throws
// when the library cannot transform a corner or answers with a non-zero code.
void TransformCornersToSystem(AbstractMRDNS& mrdns, const double X[4], const double Y[4], double nX[4], double nY[4]);

// "Afiniczna 1" from the old corners to the new, about their centres (each a sum of 0.25 x value);
// 0 or the fit's code.
int FitCornerAffine(const double X[4], const double Y[4], const double nX[4], const double nY[4],
                    MessageList& messages, TRF_& trf);
