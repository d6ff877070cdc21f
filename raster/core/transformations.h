#pragma once
// Plane transformations fitted to adjustment points: Helmert, projective and polynomial of degree
// 1 to 5 ("Afiniczna 1".."Afiniczna 5"), their residuals and the functions that apply a fit.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "report_messages.h"

// Type codes.
enum TransformationType : int {
    kTrfHelmert = 0,
    kTrfProjective = 1,
    kTrfAffine1 = 2,
    kTrfPolynomial2 = 3,
    kTrfPolynomial3 = 4,
    kTrfPolynomial4 = 5,
    kTrfPolynomial5 = 6,
};
constexpr int kTrfTypeCount = 7;

// The type table; -1 / "" outside 0..6.
int UnknownCount(int type);                   // coefficients per axis
int MinPointCount(int type);                  // minimum points
const char* TransformationShortName(int type); // "HELM.", "RZUT.", "AFIN.1", ...
const char* TransformationName(int type);      // "Helmerta", "Rzutowa", "Afiniczna 1", ...
// Whether the type maps straight lines to straight lines (not the polynomials of degree 2 to 5,
// which bend a raster's edges).
bool KeepsLinesStraight(int type);

// A finished fit.
struct TRF_ {
    int32_t Type = 0;
    double SrcCentreX = 0.0, SrcCentreY = 0.0;
    double DstCentreX = 0.0, DstCentreY = 0.0;
    std::vector<double> CoefX;
    std::vector<double> CoefY;
    int32_t CoefCount = 0;

    TRF_() = default;
    TRF_(int type, double srcX, double srcY, double dstX, double dstY, const double* coefX, const double* coefY,
         int count);
};

using PointXY = std::array<double, 2>;      // X, Y
using Residual = std::array<double, 3>;     // Vx, Vy, Vp

// Working state of a fit: type, centres, coefficient arrays of the type's count.
struct TransformationFit {
    int Type = 0;
    double SrcCentreX = 0.0, SrcCentreY = 0.0;
    double DstCentreX = 0.0, DstCentreY = 0.0;
    std::vector<double> CoefX;
    std::vector<double> CoefY;

    TRF_ ToTrf() const;
};

// Reallocates fit's coefficients for the type, computes the centres and dispatches to the
// type's fit. 0 on success; -5 when the fit failed (fewer points than the type's minimum, or a
// system singular in double precision such as collinear points: the solver's line, as an "E "
// line, is in messages, and the coefficients are zero); -100 after an exception (its "E " line
// in messages). residuals: n rows or null; left untouched by a failed fit.
int FitTransformation(int type, const PointXY* primary, MessageList* messages, Residual* residuals, int n,
                      const PointXY* secondary, TransformationFit& fit);

// The three fits: coefficients into coefX/coefY (sized by the caller to the type's count).
// 0 or -5.
int FitHelmert(int type, const PointXY* primary, const TransformationFit& centres, const PointXY* secondary, int n,
               MessageList* messages, Residual* residuals, double* coefX, double* coefY);
int FitProjective(int type, const PointXY* primary, const TransformationFit& centres, const PointXY* secondary,
                  int n, MessageList* messages, Residual* residuals, double* coefX, double* coefY);
// Orders two to five with more points than coefficients also fit a constant term, which is added
// to the destination centres of centres.
int FitPolynomial(int type, const PointXY* primary, TransformationFit& centres, const PointXY* secondary,
                  int n, MessageList* messages, Residual* residuals, double* coefX, double* coefY);

// Apply functions: (x, y) through the fit.
using ApplyFunction = void (*)(double x, double y, const TRF_& t, double& outX, double& outY);
void ApplyHelmert(double x, double y, const TRF_& t, double& outX, double& outY);
void ApplyAffine1(double x, double y, const TRF_& t, double& outX, double& outY);
void ApplyPolynomial2(double x, double y, const TRF_& t, double& outX, double& outY);
void ApplyPolynomial3(double x, double y, const TRF_& t, double& outX, double& outY);
void ApplyPolynomial4(double x, double y, const TRF_& t, double& outX, double& outY);
void ApplyPolynomial5(double x, double y, const TRF_& t, double& outX, double& outY);
void ApplyProjective(double x, double y, const TRF_& t, double& outX, double& outY);
ApplyFunction SelectApplyFunction(const TRF_& t);

// Unknowns the model takes from the 2k observations of k points: Helmert 4 (a, b and the
// translation), projective 8, polynomial 2 * (coefficients per axis + 1, the centre standing in
// for the constant term). -1 outside 0..6.
int ModelUnknowns(int type);
// Mean error from the residuals of the k points used: sqrt(sum(Vx^2+Vy^2) / r) with
// r = 2k - ModelUnknowns(type); 0 when r <= 0.
double MeanError(int type, const Residual* residuals, int k);
