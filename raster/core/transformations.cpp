// Plane transformations fitted to adjustment points by least squares.
#include "transformations.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "matrix_cmp.h"

namespace {

// The type-dependent facts, one row per type code.
struct TypeInfo {
    const char* Name;
    const char* ShortName;
    int Coefficients;  // per axis
    int MinPoints;
    int Unknowns;      // of the whole model, the centres included
    ApplyFunction Apply;
};

const TypeInfo kTypes[kTrfTypeCount] = {
    {"Helmerta", "HELM.", 2, 2, 4, ApplyHelmert},
    {"Rzutowa", "RZUT.", 5, 4, 8, ApplyProjective},
    {"Afiniczna 1", "AFIN.1", 2, 3, 2 * (2 + 1), ApplyAffine1},
    {"Afiniczna 2", "AFIN.2", 5, 5, 2 * (5 + 1), ApplyPolynomial2},
    {"Afiniczna 3", "AFIN.3", 9, 10, 2 * (9 + 1), ApplyPolynomial3},
    {"Afiniczna 4", "AFIN.4", 14, 15, 2 * (14 + 1), ApplyPolynomial4},
    {"Afiniczna 5", "AFIN.5", 20, 21, 2 * (20 + 1), ApplyPolynomial5},
};

const TypeInfo* Info(int type) { return type >= 0 && type < kTrfTypeCount ? &kTypes[type] : nullptr; }

// Polynomial terms in coefficient order: powers of dx and dy. Coefficient k multiplies term k.
struct Term {
    int Px, Py;
};
constexpr Term kTerms[20] = {{1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {2, 1}, {1, 2}, {3, 0}, {0, 3}, {2, 2},
                             {3, 1}, {1, 3}, {4, 0}, {0, 4}, {2, 3}, {3, 2}, {4, 1}, {1, 4}, {5, 0}, {0, 5}};

// The solver's own lines, also given for the systems refused before they reach it.
const char kUnderDetermined[] = "Układ równań jest niedookreślony (r < c)!!!";
const char kZeroPivot[] = "Dzielisz przez zero!!!";
const char kHelmertException[] = "E Nastąpił wyjątek przy obliczaniu transformacji Helmerta rastra, ERROR: ";
const char kAffineException[] = "E Nastąpił wyjątek przy obliczaniu transformacji afinicznej rastra, ERROR: ";
const char kProjectiveException[] = "E Nastąpił wyjątek przy obliczaniu transformacji rzutowej rastra, ERROR: ";
const char kFitException[] = "E Nastąpił wyjątek przy transformacji rastra, ERROR: ";


void ZeroCoefficients(double* coefX, double* coefY, int count) {
    for (int k = 0; k < count; ++k) coefX[k] = coefY[k] = 0.0;
}

// Too few points for the model: the solver's own refusal, without running it.
bool RefuseTooFew(int type, int n, MessageList* messages) {
    if (n >= MinPointCount(type)) return false;
    if (messages) messages->push_back(std::string("E ") + kUnderDetermined);
    return true;
}

// Points centred on the fit's centres and divided by the RMS distance from the centre, so the
// normal equations of every degree stay well conditioned.
struct Scaled {
    std::vector<double> X, Y;
    double Scale = 1.0;
};

// Differences that are only the rounding of the mean (identical points, a line parallel to an
// axis) become exact zeros, so the scaling cannot blow them up into a spread.
void DropRoundingSpread(std::vector<double>& d, const PointXY* p, int axis, int n) {
    double spread = 0.0, size = 0.0;
    for (int i = 0; i < n; ++i) {
        spread = std::max(spread, std::fabs(d[i]));
        size = std::max(size, std::fabs(p[i][axis]));
    }
    if (spread <= 1e-12 * size) std::fill(d.begin(), d.end(), 0.0);
}

Scaled Centre(const PointXY* p, int n, double cx, double cy) {
    Scaled s;
    s.X.resize(static_cast<size_t>(n));
    s.Y.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(p[i][0]) || !std::isfinite(p[i][1]))
            throw std::domain_error("Niepoprawna operacja zmiennoprzecinkowa");
        s.X[i] = p[i][0] - cx;
        s.Y[i] = p[i][1] - cy;
    }
    DropRoundingSpread(s.X, p, 0, n);
    DropRoundingSpread(s.Y, p, 1, n);
    double largest = 0.0;
    for (int i = 0; i < n; ++i) largest = std::max({largest, std::fabs(s.X[i]), std::fabs(s.Y[i])});
    // Divided by the largest first, so huge coordinates do not overflow the squares.
    if (largest > 0.0 && std::isfinite(largest)) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            const double x = s.X[i] / largest, y = s.Y[i] / largest;
            sum += x * x + y * y;
        }
        s.Scale = largest * std::sqrt(sum / n);
    }
    if (!(s.Scale > 0.0) || !std::isfinite(s.Scale)) s.Scale = 1.0;
    for (int i = 0; i < n; ++i) {
        s.X[i] /= s.Scale;
        s.Y[i] /= s.Scale;
    }
    return s;
}

// Columns of the design scaled to a length in [0.5, 1): the rank test below and the solver then
// see the geometry of the points, not the sizes of the terms. The factors are powers of two, so
// the scaling itself rounds nothing. False for an all-zero column.
bool EquilibrateColumns(OwnedMatrix& a, std::vector<double>& factors) {
    factors.assign(static_cast<size_t>(a.cols()), 1.0);
    for (int k = 0; k < a.cols(); ++k) {
        double sum = 0.0;
        for (int i = 0; i < a.rows(); ++i) sum += a.at(i, k) * a.at(i, k);
        const double norm = std::sqrt(sum);
        if (!std::isfinite(norm)) throw std::domain_error("Niepoprawna operacja zmiennoprzecinkowa");
        if (!(norm > 0.0)) return false;
        int exponent = 0;
        std::frexp(norm, &exponent);
        factors[k] = std::ldexp(1.0, exponent);
        for (int i = 0; i < a.rows(); ++i) a.at(i, k) /= factors[k];
    }
    return true;
}

// Independence of the equilibrated columns in double precision: pivoted Cholesky of the normal
// matrix (diagonal 0.25..1). Dependent columns (collinear points) leave pivots at the rounding
// level, well-spread points of every degree stay many orders above the bound.
bool ColumnsIndependent(OwnedMatrix& a) {
    const int c = a.cols();
    std::vector<double> m(static_cast<size_t>(c) * c, 0.0);
    auto at = [&](int i, int j) -> double& { return m[static_cast<size_t>(i) * c + j]; };
    for (int i = 0; i < c; ++i)
        for (int j = i; j < c; ++j) {
            double sum = 0.0;
            for (int r = 0; r < a.rows(); ++r) sum += a.at(r, i) * a.at(r, j);
            at(i, j) = at(j, i) = sum;
        }
    for (int k = 0; k < c; ++k) {
        int p = k;
        for (int i = k + 1; i < c; ++i)
            if (at(i, i) > at(p, p)) p = i;
        if (!(at(p, p) > 1e-12)) return false;
        if (p != k) {
            for (int j = 0; j < c; ++j) std::swap(at(k, j), at(p, j));
            for (int i = 0; i < c; ++i) std::swap(at(i, k), at(i, p));
        }
        for (int i = k + 1; i < c; ++i) {
            const double f = at(i, k) / at(k, k);
            for (int j = k + 1; j < c; ++j) at(i, j) -= f * at(k, j);
        }
    }
    return true;
}

// Least squares through the shared solver on the equilibrated design. False when the system is
// singular in double precision or the solver refused or reported anything; every such line goes
// to the message list as an error.
bool Solve(OwnedMatrix& design, const std::vector<double>& l, double* x, MessageList* messages) {
    OwnedMatrix a(design.rows(), design.cols());
    for (int i = 0; i < a.rows(); ++i)
        for (int k = 0; k < a.cols(); ++k) a.at(i, k) = design.at(i, k);
    std::vector<double> factors;
    ErrorLines lines;
    int code = -1;
    if (a.rows() < a.cols()) {
        lines.push_back(kUnderDetermined);
    } else if (!EquilibrateColumns(a, factors) || !ColumnsIndependent(a)) {
        lines.push_back(kZeroPivot);
    } else {
        T_matrix_cmp solver;
        code = solver.LeastSquares(a.get(), a.rows(), a.cols(), nullptr, l.data(), x, &lines);
        for (int k = 0; k < a.cols(); ++k) x[k] /= factors[k];
    }
    if (messages)
        for (const std::string& line : lines) messages->push_back("E " + line);
    return code == 0 && lines.empty();
}

// A solution that overflowed or met a NaN is a floating-point fault of the fit.
void CheckFinite(const double* coefX, const double* coefY, int count) {
    for (int k = 0; k < count; ++k)
        if (!std::isfinite(coefX[k]) || !std::isfinite(coefY[k]))
            throw std::domain_error("Niepoprawna operacja zmiennoprzecinkowa");
}

void ComputeResiduals(int type, const PointXY* primary, const PointXY* secondary, int n,
                      const TransformationFit& centres, const double* coefX, const double* coefY,
                      Residual* residuals) {
    if (!residuals) return;
    const TRF_ t(type, centres.SrcCentreX, centres.SrcCentreY, centres.DstCentreX, centres.DstCentreY, coefX, coefY,
                 UnknownCount(type));
    const ApplyFunction apply = SelectApplyFunction(t);
    for (int i = 0; i < n; ++i) {
        double x = 0.0, y = 0.0;
        apply(primary[i][0], primary[i][1], t, x, y);
        const double vx = x - secondary[i][0], vy = y - secondary[i][1];
        residuals[i] = {vx, vy, std::sqrt(vx * vx + vy * vy)};
    }
}

// Sum of coefficient k times term k over the first `count` terms.
template <int Count>
double Polynomial(const double* c, double dx, double dy) {
    static_assert(Count == 2 || Count == 5 || Count == 9 || Count == 14 || Count == 20);
    double s = c[0] * dx + c[1] * dy;
    if constexpr (Count >= 5) {
        const double x2 = dx * dx, y2 = dy * dy;
        s += c[2] * dx * dy + c[3] * x2 + c[4] * y2;
        if constexpr (Count >= 9) {
            const double x3 = x2 * dx, y3 = y2 * dy;
            s += c[5] * x2 * dy + c[6] * dx * y2 + c[7] * x3 + c[8] * y3;
            if constexpr (Count >= 14) {
                const double x4 = x3 * dx, y4 = y3 * dy;
                s += c[9] * x2 * y2 + c[10] * x3 * dy + c[11] * dx * y3 + c[12] * x4 + c[13] * y4;
                if constexpr (Count >= 20)
                    s += c[14] * x2 * y3 + c[15] * x3 * y2 + c[16] * x4 * dy + c[17] * dx * y4 + c[18] * x4 * dx +
                         c[19] * y4 * dy;
            }
        }
    }
    return s;
}

template <int Count>
void ApplyPolynomial(double x, double y, const TRF_& t, double& outX, double& outY) {
    // A record with fewer coefficients than its type needs maps nothing away from the centre.
    if (t.CoefX.size() < Count || t.CoefY.size() < Count) {
        outX = t.DstCentreX;
        outY = t.DstCentreY;
        return;
    }
    const double dx = x - t.SrcCentreX, dy = y - t.SrcCentreY;
    outX = t.DstCentreX + Polynomial<Count>(t.CoefX.data(), dx, dy);
    outY = t.DstCentreY + Polynomial<Count>(t.CoefY.data(), dx, dy);
}

// One projective output: the centre when the denominator is 0 or the quotient is not finite.
double ProjectiveAxis(const std::vector<double>& c, double dx, double dy, double centre) {
    const double den = c[3] * dx + c[4] * dy + 1.0;
    if (den == 0.0) return centre;
    const double q = (c[0] * dx + c[1] * dy + c[2]) / den;
    return std::isfinite(q) ? centre + q : centre;
}

}  // namespace

int UnknownCount(int type) {
    const TypeInfo* i = Info(type);
    return i ? i->Coefficients : -1;
}

int MinPointCount(int type) {
    const TypeInfo* i = Info(type);
    return i ? i->MinPoints : -1;
}

const char* TransformationShortName(int type) {
    const TypeInfo* i = Info(type);
    return i ? i->ShortName : "";
}

const char* TransformationName(int type) {
    const TypeInfo* i = Info(type);
    return i ? i->Name : "";
}

int ModelUnknowns(int type) {
    const TypeInfo* i = Info(type);
    return i ? i->Unknowns : -1;
}

TRF_::TRF_(int type, double srcX, double srcY, double dstX, double dstY, const double* coefX, const double* coefY,
           int count)
    : Type(type), SrcCentreX(srcX), SrcCentreY(srcY), DstCentreX(dstX), DstCentreY(dstY), CoefCount(count) {
    if (count < 0) CoefCount = count = 0;
    CoefX.assign(coefX, coefX + count);
    CoefY.assign(coefY, coefY + count);
}

TRF_ TransformationFit::ToTrf() const {
    const int count = static_cast<int>(std::min(CoefX.size(), CoefY.size()));
    return TRF_(Type, SrcCentreX, SrcCentreY, DstCentreX, DstCentreY, CoefX.data(), CoefY.data(), count);
}

int FitTransformation(int type, const PointXY* primary, MessageList* messages, Residual* residuals, int n,
                      const PointXY* secondary, TransformationFit& fit) {
    try {
        if (n < 0 || !primary || !secondary) n = 0;
        fit.Type = type;
        const size_t count = static_cast<size_t>(std::max(UnknownCount(type), 0));
        fit.CoefX.assign(count, 0.0);
        fit.CoefY.assign(count, 0.0);

        fit.SrcCentreX = fit.SrcCentreY = fit.DstCentreX = fit.DstCentreY = 0.0;
        for (int i = 0; i < n; ++i) {
            fit.SrcCentreX += primary[i][0] / n;
            fit.SrcCentreY += primary[i][1] / n;
            fit.DstCentreX += secondary[i][0] / n;
            fit.DstCentreY += secondary[i][1] / n;
        }

        double* cx = fit.CoefX.data();
        double* cy = fit.CoefY.data();
        switch (type) {
        case kTrfHelmert:
            return FitHelmert(type, primary, fit, secondary, n, messages, residuals, cx, cy);
        case kTrfProjective:
            return FitProjective(type, primary, fit, secondary, n, messages, residuals, cx, cy);
        default:
            return FitPolynomial(type, primary, fit, secondary, n, messages, residuals, cx, cy);
        }
    } catch (const std::exception& e) {
        ReportException(kFitException, e, messages);
        return -100;
    }
}

int FitHelmert(int type, const PointXY* primary, const TransformationFit& centres, const PointXY* secondary, int n,
               MessageList* messages, Residual* residuals, double* coefX, double* coefY) {
    if (type != kTrfHelmert) return -5;
    try {
        ZeroCoefficients(coefX, coefY, 2);
        if (RefuseTooFew(type, n, messages)) return -5;
        const Scaled p = Centre(primary, n, centres.SrcCentreX, centres.SrcCentreY);
        const Scaled s = Centre(secondary, n, centres.DstCentreX, centres.DstCentreY);

        OwnedMatrix a(2 * n, 2);
        std::vector<double> l(static_cast<size_t>(2 * n));
        for (int i = 0; i < n; ++i) {
            a.at(2 * i, 0) = p.X[i];
            a.at(2 * i, 1) = p.Y[i];
            l[2 * i] = s.X[i];
            a.at(2 * i + 1, 0) = p.Y[i];
            a.at(2 * i + 1, 1) = -p.X[i];
            l[2 * i + 1] = s.Y[i];
        }
        double ab[2] = {0.0, 0.0};
        if (!Solve(a, l, ab, messages)) return -5;

        const double k = s.Scale / p.Scale;
        const double aa = ab[0] * k, bb = ab[1] * k;
        coefX[0] = aa;
        coefX[1] = bb;
        coefY[0] = -bb;
        coefY[1] = aa;
        CheckFinite(coefX, coefY, 2);
        ComputeResiduals(type, primary, secondary, n, centres, coefX, coefY, residuals);
        return 0;
    } catch (const std::exception& e) {
        ZeroCoefficients(coefX, coefY, 2);
        ReportException(kHelmertException, e, messages);
        return -5;
    }
}

int FitProjective(int type, const PointXY* primary, const TransformationFit& centres, const PointXY* secondary,
                  int n, MessageList* messages, Residual* residuals, double* coefX, double* coefY) {
    if (type != kTrfProjective) return -5;
    try {
        ZeroCoefficients(coefX, coefY, 5);
        if (RefuseTooFew(type, n, messages)) return -5;
        const Scaled p = Centre(primary, n, centres.SrcCentreX, centres.SrcCentreY);
        const Scaled q = Centre(secondary, n, centres.DstCentreX, centres.DstCentreY);

        OwnedMatrix a(2 * n, 8);
        std::vector<double> l(static_cast<size_t>(2 * n));
        for (int i = 0; i < n; ++i) {
            const double u = p.X[i], v = p.Y[i], U = q.X[i], V = q.Y[i];
            double* rx = a.get()[2 * i];
            double* ry = a.get()[2 * i + 1];
            rx[0] = u, rx[1] = v, rx[2] = 1.0, rx[6] = -U * u, rx[7] = -U * v;
            ry[3] = u, ry[4] = v, ry[5] = 1.0, ry[6] = -V * u, ry[7] = -V * v;
            l[2 * i] = U;
            l[2 * i + 1] = V;
        }
        double s[8] = {};
        if (!Solve(a, l, s, messages)) return -5;

        // Back to unscaled coordinates: numerators by the secondary scale, dx and dy by the primary.
        const double sp = p.Scale, ss = q.Scale;
        const double s7 = s[6] / sp, s8 = s[7] / sp;
        coefX[0] = s[0] * ss / sp, coefX[1] = s[1] * ss / sp, coefX[2] = s[2] * ss, coefX[3] = s7, coefX[4] = s8;
        coefY[0] = s[3] * ss / sp, coefY[1] = s[4] * ss / sp, coefY[2] = s[5] * ss, coefY[3] = s7, coefY[4] = s8;
        CheckFinite(coefX, coefY, 5);
        ComputeResiduals(type, primary, secondary, n, centres, coefX, coefY, residuals);
        return 0;
    } catch (const std::exception& e) {
        ZeroCoefficients(coefX, coefY, 5);
        ReportException(kProjectiveException, e, messages);
        return -5;
    }
}

int FitPolynomial(int type, const PointXY* primary, TransformationFit& centres, const PointXY* secondary,
                  int n, MessageList* messages, Residual* residuals, double* coefX, double* coefY) {
    if (type < kTrfAffine1 || type > kTrfPolynomial5) return -5;
    const int u = UnknownCount(type);
    try {
        ZeroCoefficients(coefX, coefY, u);
        if (RefuseTooFew(type, n, messages)) return -5;
        const Scaled p = Centre(primary, n, centres.SrcCentreX, centres.SrcCentreY);
        const Scaled s = Centre(secondary, n, centres.DstCentreX, centres.DstCentreY);

        // Centring takes the constant out of a first-order fit only; higher orders fit their own
        // constant when the points allow one more unknown, and the destination centre carries it.
        const bool constant = type > kTrfAffine1 && n > u;
        const int columns = u + (constant ? 1 : 0);
        OwnedMatrix a(n, columns);
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < u; ++k)
                a.at(i, k) = std::pow(p.X[i], kTerms[k].Px) * std::pow(p.Y[i], kTerms[k].Py);
            if (constant) a.at(i, u) = 1.0;
        }
        std::vector<double> sx(static_cast<size_t>(columns), 0.0), sy(static_cast<size_t>(columns), 0.0);
        if (!Solve(a, s.X, sx.data(), messages) || !Solve(a, s.Y, sy.data(), messages)) {
            ZeroCoefficients(coefX, coefY, u);
            return -5;
        }

        for (int k = 0; k < u; ++k) {
            const double back = s.Scale / std::pow(p.Scale, kTerms[k].Px + kTerms[k].Py);
            coefX[k] = sx[static_cast<size_t>(k)] * back;
            coefY[k] = sy[static_cast<size_t>(k)] * back;
        }
        CheckFinite(coefX, coefY, u);
        if (constant) {
            const double cx = sx[static_cast<size_t>(u)] * s.Scale, cy = sy[static_cast<size_t>(u)] * s.Scale;
            if (!std::isfinite(cx) || !std::isfinite(cy)) throw std::domain_error("Niepoprawna operacja zmiennoprzecinkowa");
            centres.DstCentreX += cx;
            centres.DstCentreY += cy;
        }
        ComputeResiduals(type, primary, secondary, n, centres, coefX, coefY, residuals);
        return 0;
    } catch (const std::exception& e) {
        ZeroCoefficients(coefX, coefY, u);
        ReportException(kAffineException, e, messages);
        return -5;
    }
}

void ApplyHelmert(double x, double y, const TRF_& t, double& outX, double& outY) { ApplyPolynomial<2>(x, y, t, outX, outY); }
void ApplyAffine1(double x, double y, const TRF_& t, double& outX, double& outY) { ApplyPolynomial<2>(x, y, t, outX, outY); }
void ApplyPolynomial2(double x, double y, const TRF_& t, double& outX, double& outY) { ApplyPolynomial<5>(x, y, t, outX, outY); }
void ApplyPolynomial3(double x, double y, const TRF_& t, double& outX, double& outY) { ApplyPolynomial<9>(x, y, t, outX, outY); }
void ApplyPolynomial4(double x, double y, const TRF_& t, double& outX, double& outY) { ApplyPolynomial<14>(x, y, t, outX, outY); }
void ApplyPolynomial5(double x, double y, const TRF_& t, double& outX, double& outY) { ApplyPolynomial<20>(x, y, t, outX, outY); }

void ApplyProjective(double x, double y, const TRF_& t, double& outX, double& outY) {
    if (t.CoefX.size() < 5 || t.CoefY.size() < 5) {
        outX = t.DstCentreX;
        outY = t.DstCentreY;
        return;
    }
    const double dx = x - t.SrcCentreX, dy = y - t.SrcCentreY;
    outX = ProjectiveAxis(t.CoefX, dx, dy, t.DstCentreX);
    outY = ProjectiveAxis(t.CoefY, dx, dy, t.DstCentreY);
}

ApplyFunction SelectApplyFunction(const TRF_& t) {
    // Any type outside the table maps as Helmert.
    const TypeInfo* i = Info(t.Type);
    return i ? i->Apply : ApplyHelmert;
}

double MeanError(int type, const Residual* residuals, int k) {
    const int unknowns = ModelUnknowns(type);
    if (!residuals || k <= 0 || unknowns < 0) return 0.0;
    const int r = 2 * k - unknowns;
    if (r <= 0) return 0.0;
    double sum = 0.0;
    for (int i = 0; i < k; ++i) sum += residuals[i][0] * residuals[i][0] + residuals[i][1] * residuals[i][1];
    return std::sqrt(sum / r);
}
