/*
 * Carries a raster's four corners into another coordinate system and fits a first-degree
 * transformation to the four point pairs, which the monochrome transformation passes on to its
 * calibration step.
 */
#include "corner_affine.h"

#include <vector>

#include "mrdn/mrdn_binding.h"

void TransformCornersToSystem(AbstractMRDNS& mrdns, const double X[4], const double Y[4], double nX[4], double nY[4]) {
    for (int i = 0; i < 4; ++i) {
        double first = Y[i], second = X[i];
        // A throw at a later corner leaves the earlier ones already stored in nX and nY, so a
        // caller that catches it must discard both arrays.
        if (mrdns.TransformPoint(Y[i], X[i], &first, &second) != 0) throw EMrdnTransform("narożnik nie został przeliczony");
        nY[i] = first;
        nX[i] = second;
    }
}

int FitCornerAffine(const double X[4], const double Y[4], const double nX[4], const double nY[4],
                    MessageList& messages, TRF_& trf) {
    PointXY source[4], target[4];
    TransformationFit centres;
    centres.Type = kTrfAffine1;
    for (int i = 0; i < 4; ++i) {
        source[i] = {X[i], Y[i]};
        target[i] = {nX[i], nY[i]};
        // The mean builds up over the loop: X of 0, 0, 10, 10 runs 0, 0, 2.5, 5.
        centres.SrcCentreX += X[i] * 0.25;
        centres.SrcCentreY += Y[i] * 0.25;
        centres.DstCentreX += nX[i] * 0.25;
        centres.DstCentreY += nY[i] * 0.25;
    }
    const int count = UnknownCount(kTrfAffine1);
    std::vector<double> coefX(static_cast<size_t>(count), 0.0), coefY(static_cast<size_t>(count), 0.0);
    const int code =
        FitPolynomial(kTrfAffine1, source, centres, target, 4, &messages, nullptr, coefX.data(), coefY.data());
    // On failure trf keeps its previous content, so the code must be tested before trf is used.
    if (code != 0) return code;
    trf = TRF_(kTrfAffine1, centres.SrcCentreX, centres.SrcCentreY, centres.DstCentreX, centres.DstCentreY,
               coefX.data(), coefY.data(), count);
    return 0;
}
