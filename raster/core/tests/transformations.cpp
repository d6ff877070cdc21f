// Transformation models: the type table, exact fits, failures, the term order, apply and mean error.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "raster/core/transformations.h"

namespace {

// The solver's lines as a failed fit reports them.
const char kUnderDetermined[] = "E Układ równań jest niedookreślony (r < c)!!!";
// Compared as a whole line by Contains, so it has to match the solver's text to the last
// character.
const char kZeroPivot[] = "E Dzielisz przez zero!!!";

using Points = std::vector<PointXY>;
using Mapping = std::function<PointXY(const PointXY&)>;

// Deterministic points spread over a box.
Points RandomPoints(int n, double x0, double y0, double w, double h, unsigned seed) {
    // The standard fixes the output sequence of mt19937 for a given seed. Dividing its 32-bit
    // values by 2^32 keeps the points the same on each platform, which the standard distributions
    // do not promise; unit() lies in [0, 1).
    std::mt19937 gen(seed);
    auto unit = [&] { return static_cast<double>(gen()) / 4294967296.0; };
    Points p(static_cast<size_t>(n));
    // A braced list is evaluated left to right, so x takes the first draw and y the second
    // whatever the compiler.
    for (PointXY& q : p) q = {x0 + w * unit(), y0 + h * unit()};
    return p;
}

// Keeps the order, so point i of the result is the partner of point i of p when both go into a
// fit.
Points Map(const Points& p, const Mapping& f) {
    Points out;
    for (const PointXY& q : p) out.push_back(f(q));
    return out;
}

// What one call of FitTransformation leaves behind: its code, the model, one residual row per
// point and the reported lines.
struct FitResult {
    int Code = 0;
    TransformationFit Fit;
    std::vector<Residual> Residuals;
    MessageList Messages;
    TRF_ Trf() const { return Fit.ToTrf(); }
};

// Takes the point count from primary, so secondary needs at least as many points. An empty primary
// is allowed and passes n = 0.
FitResult Fit(int type, const Points& primary, const Points& secondary) {
    FitResult r;
    const int n = static_cast<int>(primary.size());
    // A residual length cannot be negative, so rows that still hold -1 afterwards were not written
    // by the fit.
    r.Residuals.assign(primary.size(), Residual{-1.0, -1.0, -1.0});
    r.Code = FitTransformation(type, primary.data(), &r.Messages, r.Residuals.data(), n, secondary.data(), r.Fit);
    return r;
}

// Looks at the third entry, the length of the residual. Rows still at -1 give 0.0, the same as a
// perfect fit, so the tests assert Code == 0 before they use this.
double MaxResidual(const FitResult& r) {
    double m = 0.0;
    for (const Residual& v : r.Residuals) m = std::max(m, v[2]);
    return m;
}

bool Contains(const MessageList& list, const std::string& line) {
    return std::find(list.begin(), list.end(), line) != list.end();
}

// term_k(dx, dy) written out in coefficient order.
double HandTerm(int k, double x, double y) {
    // Written as plain products, independent of the code under test. The terms go by total degree:
    // 0-1 are linear, 2-4 quadratic, 5-8 cubic, 9-13 of degree four and 14-19 of degree five. A
    // model of degree 1 to 5 therefore uses the first 2, 5, 9, 14 or 20 terms, the same numbers
    // UnknownCount gives.
    switch (k) {
    case 0: return x;
    case 1: return y;
    case 2: return x * y;
    case 3: return x * x;
    case 4: return y * y;
    case 5: return x * x * y;
    case 6: return x * y * y;
    case 7: return x * x * x;
    case 8: return y * y * y;
    case 9: return x * x * y * y;
    case 10: return x * x * x * y;
    case 11: return x * y * y * y;
    case 12: return x * x * x * x;
    case 13: return y * y * y * y;
    case 14: return x * x * y * y * y;
    case 15: return x * x * x * y * y;
    case 16: return x * x * x * x * y;
    case 17: return x * y * y * y * y;
    case 18: return x * x * x * x * x;
    case 19: return y * y * y * y * y;
    }
    // Outside 0..19 the term contributes nothing.
    return 0.0;
}

// Ground-truth mappings a model can represent exactly.
Mapping Similarity(double scale, double degrees, double tx, double ty) {
    const double t = degrees * 3.141592653589793 / 180.0;
    const double c = scale * std::cos(t), s = scale * std::sin(t);
    // A rotation by t with one common scale, then the shift. The values are captured by copy
    // because the mapping is called after this function has returned.
    return [=](const PointXY& p) { return PointXY{c * p[0] - s * p[1] + tx, s * p[0] + c * p[1] + ty}; };
}

// The diagonal factors differ (0.24 and 0.26) and so do the sizes of the cross terms (0.013 and
// 0.011), so this is no similarity and needs all six affine parameters.
Mapping Affine() {
    return [](const PointXY& p) {
        return PointXY{5500000.0 + 0.24 * p[0] - 0.013 * p[1], 7400000.0 + 0.011 * p[0] + 0.26 * p[1]};
    };
}

Mapping Homography() {
    return [](const PointXY& p) {
        // One denominator for both axes. Over the 4000 x 3000 box it runs from 1 - 0.09 = 0.91 to
        // 1 + 0.08 = 1.08, so it stays well away from zero.
        const double w = 1.0 + 2e-5 * p[0] - 3e-5 * p[1];
        return PointXY{5500000.0 + (0.25 * p[0] + 0.02 * p[1]) / w, 7400000.0 + (-0.01 * p[0] + 0.27 * p[1]) / w};
    };
}

// A polynomial in the points' centred coordinates whose higher terms average to zero over them,
// so the centre alone stands for the constant and the model reproduces it.
Mapping CentredPolynomial(int type, const Points& primary) {
    const int u = UnknownCount(type);
    // Scales the centred coordinates to about 1, which keeps high powers moderate: an offset of
    // 2000 becomes 2, and its fifth power 32 instead of 3.2e16.
    const double length = 1000.0;
    double cx = 0.0, cy = 0.0;
    for (const PointXY& p : primary) cx += p[0] / primary.size(), cy += p[1] / primary.size();
    std::vector<double> gx(u), gy(u), mean(u, 0.0);
    for (int k = 0; k < u; ++k) {
        // Terms 0 and 1 carry the main scale and turn. The higher ones shrink with k but stay
        // non-zero, so each term of the model is exercised: gx[2] = 0.4 / 3 and gy[2] = -0.3 / 4.
        gx[k] = k < 2 ? (k == 0 ? 0.25 : 0.02) : 0.4 / (k + 1);
        gy[k] = k < 2 ? (k == 0 ? -0.01 : 0.27) : -0.3 / (k + 2);
        // This is a sum and is not divided by the number of points. Below, only products and
        // ratios of these sums matter, where the divisor would cancel.
        for (const PointXY& p : primary) mean[k] += HandTerm(k, (p[0] - cx) / length, (p[1] - cy) / length);
    }
    // Term 3 exists from degree 2 on; with two terms there is nothing to balance, since the linear
    // terms already sum to about zero around the centre.
    if (u > 2) {
        double dx = 0.0, dy = 0.0;
        for (int k = 2; k < u; ++k) dx += gx[k] * mean[k], dy += gy[k] * mean[k];
        // Moves the whole surplus into the x * x coefficient, whose sum is positive unless all
        // points share one x. If the surplus is 6 and mean[3] is 12, gx[3] drops by 0.5, which
        // takes away exactly 0.5 * 12 = 6.
        gx[3] -= dx / mean[3];
        gy[3] -= dy / mean[3];
    }
    // Copies the coefficient vectors and the centre into the mapping, so fresh points are measured
    // from the centre of the original points and not from their own.
    return [=](const PointXY& p) {
        PointXY out{5500000.0, 7400000.0};
        for (int k = 0; k < u; ++k) {
            const double t = HandTerm(k, (p[0] - cx) / length, (p[1] - cy) / length);
            out[0] += gx[k] * t;
            out[1] += gy[k] * t;
        }
        return out;
    };
}

// ---------------------------------------------------------------------------------------------
struct TypeRow {
    int Type;
    const char* Name;
    const char* ShortName;
    // Coefficients is the count for one axis, Unknowns the count for both. For the polynomial
    // types Unknowns adds one constant per axis: degree 3 has 2 * (9 + 1) = 20.
    int Coefficients, MinPoints, Unknowns;
    ApplyFunction Apply;
};

TEST(TransformationTypes, TableAndApplyFunctions) {
    const TypeRow rows[] = {
        {0, "Helmerta", "HELM.", 2, 2, 4, ApplyHelmert},
        {1, "Rzutowa", "RZUT.", 5, 4, 8, ApplyProjective},
        {2, "Afiniczna 1", "AFIN.1", 2, 3, 6, ApplyAffine1},
        {3, "Afiniczna 2", "AFIN.2", 5, 5, 12, ApplyPolynomial2},
        {4, "Afiniczna 3", "AFIN.3", 9, 10, 20, ApplyPolynomial3},
        {5, "Afiniczna 4", "AFIN.4", 14, 15, 30, ApplyPolynomial4},
        {6, "Afiniczna 5", "AFIN.5", 20, 21, 42, ApplyPolynomial5},
        {-1, "", "", -1, -1, -1, ApplyHelmert},
        {7, "", "", -1, -1, -1, ApplyHelmert},
    };
    for (const TypeRow& r : rows) {
        SCOPED_TRACE(r.Type);
        EXPECT_STREQ(TransformationName(r.Type), r.Name);
        EXPECT_STREQ(TransformationShortName(r.Type), r.ShortName);
        EXPECT_EQ(UnknownCount(r.Type), r.Coefficients);
        EXPECT_EQ(MinPointCount(r.Type), r.MinPoints);
        EXPECT_EQ(ModelUnknowns(r.Type), r.Unknowns);
        TRF_ t;
        // The type is all SelectApplyFunction gets here; the coefficients of t are not set.
        t.Type = r.Type;
        // Types -1 and 7 lie outside the table, yet they still yield a callable function, the
        // Helmert one, while their names are empty and their counts -1.
        EXPECT_EQ(SelectApplyFunction(t), r.Apply);
    }
}

// ---------------------------------------------------------------------------------------------
enum class Data { Arbitrary, Similarity, Affine, Homography, CentredPolynomial };

// One row of the parameterised test. Kind picks the mapping that makes the secondary points, and
// Name becomes the test name, so it must be unique and made of letters, digits or underscores.
struct ExactCase {
    const char* Name;
    int Type;
    int N;
    Data Kind;
};

class ExactFitTest : public ::testing::TestWithParam<ExactCase> {};

// Pixel-like primary points onto survey coordinates: the fit reproduces every point and, for
// data from a known mapping, maps fresh points as that mapping does.
TEST_P(ExactFitTest, ReproducesTheData) {
    const ExactCase& c = GetParam();
    // The seed depends on N, so cases of different size do not share their first points.
    const Points primary = RandomPoints(c.N, 0.0, 0.0, 4000.0, 3000.0, 11u + c.N);
    Mapping truth;
    switch (c.Kind) {
    // Leaves truth empty: the secondary points are then random, and the comparison on fresh points
    // is skipped because there is no mapping to compare with.
    case Data::Arbitrary: break;
    case Data::Similarity: truth = Similarity(1.0003, 17.0, 5500000.0, 7400000.0); break;
    case Data::Affine: truth = Affine(); break;
    case Data::Homography: truth = Homography(); break;
    case Data::CentredPolynomial: truth = CentredPolynomial(c.Type, primary); break;
    }
    const Points secondary = truth ? Map(primary, truth)
                                   : RandomPoints(c.N, 5500000.0, 7400000.0, 1000.0, 800.0, 99u + c.N);
    const FitResult r = Fit(c.Type, primary, secondary);
    ASSERT_EQ(r.Code, 0);
    EXPECT_TRUE(r.Messages.empty());
    ASSERT_EQ(r.Fit.CoefX.size(), static_cast<size_t>(UnknownCount(c.Type)));
    // At 7.4 million neighbouring doubles are about 9.3e-10 apart, so this limit leaves roughly a
    // thousand rounding steps.
    EXPECT_LT(MaxResidual(r), 1e-6);
    for (const Residual& v : r.Residuals) EXPECT_DOUBLE_EQ(v[2], std::sqrt(v[0] * v[0] + v[1] * v[1]));

    if (!truth) return;
    const TRF_ t = r.Trf();
    // Points the fit has not seen, from the same box. Small residuals alone would not show that
    // the model is right between the given points, above all at the minimum count.
    for (const PointXY& p : RandomPoints(20, 0.0, 0.0, 4000.0, 3000.0, 7u)) {
        double x = 0.0, y = 0.0;
        SelectApplyFunction(t)(p[0], p[1], t, x, y);
        const PointXY want = truth(p);
        EXPECT_NEAR(x, want[0], 1e-6);
        EXPECT_NEAR(y, want[1], 1e-6);
    }
}

// Why the minimum fits arbitrary data: each point gives two equations, so 2 Helmert, 4 projective
// and 3 affine points give 4, 8 and 6 equations for as many unknowns. Nothing is left over to
// disagree, which is why those cases need no known mapping.
INSTANTIATE_TEST_SUITE_P(
    Models, ExactFitTest,
    ::testing::Values(
        // At the minimum count the low models fit any data.
        ExactCase{"HelmertMinimumAnyData", kTrfHelmert, 2, Data::Arbitrary},
        ExactCase{"ProjectiveMinimumAnyData", kTrfProjective, 4, Data::Arbitrary},
        ExactCase{"Affine1MinimumAnyData", kTrfAffine1, 3, Data::Arbitrary},
        ExactCase{"Polynomial2MinimumAnyData", kTrfPolynomial2, 5, Data::Arbitrary},
        // Every model at its minimum and beyond, on data it can represent.
        ExactCase{"HelmertMinimum", kTrfHelmert, 2, Data::Similarity},
        ExactCase{"HelmertMany", kTrfHelmert, 30, Data::Similarity},
        ExactCase{"ProjectiveMinimum", kTrfProjective, 4, Data::Homography},
        ExactCase{"ProjectiveMany", kTrfProjective, 15, Data::Homography},
        ExactCase{"Affine1Minimum", kTrfAffine1, 3, Data::Affine},
        ExactCase{"Affine1Four", kTrfAffine1, 4, Data::Affine},
        ExactCase{"Affine1Seven", kTrfAffine1, 7, Data::Affine},
        ExactCase{"Affine1Hundred", kTrfAffine1, 100, Data::Affine},
        ExactCase{"Polynomial2Minimum", kTrfPolynomial2, 5, Data::CentredPolynomial},
        ExactCase{"Polynomial2Many", kTrfPolynomial2, 12, Data::CentredPolynomial},
        ExactCase{"Polynomial3Minimum", kTrfPolynomial3, 10, Data::CentredPolynomial},
        ExactCase{"Polynomial3Many", kTrfPolynomial3, 30, Data::CentredPolynomial},
        ExactCase{"Polynomial4Minimum", kTrfPolynomial4, 15, Data::CentredPolynomial},
        ExactCase{"Polynomial5Minimum", kTrfPolynomial5, 21, Data::CentredPolynomial},
        ExactCase{"Polynomial5Many", kTrfPolynomial5, 40, Data::CentredPolynomial}),
    [](const ::testing::TestParamInfo<ExactCase>& i) { return std::string(i.param.Name); });

TEST(HelmertFit, RecoversScaleRotationAndShift) {
    const double scale = 1.0003, degrees = 17.0;
    const Points primary = RandomPoints(30, 0.0, 0.0, 4000.0, 3000.0, 5u);
    const FitResult r = Fit(kTrfHelmert, primary, Map(primary, Similarity(scale, degrees, 5500000.0, 7400000.0)));
    ASSERT_EQ(r.Code, 0);
    const double t = degrees * 3.141592653589793 / 180.0;
    // X = Xc + a dx + b dy, Y = Yc - b dx + a dy.
    EXPECT_NEAR(r.Fit.CoefX[0], scale * std::cos(t), 1e-12);
    EXPECT_NEAR(r.Fit.CoefX[1], -scale * std::sin(t), 1e-12);
    // Exact comparison, since a Helmert model has just two free factors and the Y row repeats
    // those of the X row. Here CoefX is about {0.9566, -0.2925} and CoefY about {0.2925, 0.9566}.
    EXPECT_EQ(r.Fit.CoefY[0], -r.Fit.CoefX[1]);
    EXPECT_EQ(r.Fit.CoefY[1], r.Fit.CoefX[0]);
}

// Data generated from the model itself is reproduced whatever the number of points.
TEST(ExactData, HelmertAndAffine1ReproduceAnyNumberOfPoints) {
    const struct {
        int Type;
        Mapping Truth;
    } models[] = {{kTrfHelmert, Similarity(0.2501, -33.0, 5500000.0, 7400000.0)}, {kTrfAffine1, Affine()}};
    for (const auto& m : models) {
        // Walks through every count from the minimum to 60, so a fit that depends on the number of
        // points, odd or even, small or large, shows up with its n in the trace.
        for (int n = MinPointCount(m.Type); n <= 60; ++n) {
            SCOPED_TRACE(std::string(TransformationName(m.Type)) + " n=" + std::to_string(n));
            const Points primary = RandomPoints(n, 0.0, 0.0, 8000.0, 6000.0, 500u + n);
            const FitResult r = Fit(m.Type, primary, Map(primary, m.Truth));
            ASSERT_EQ(r.Code, 0);
            EXPECT_LT(MaxResidual(r), 1e-6);
        }
    }
}

TEST(ProjectiveFit, KeepsTheDenominatorInBothAxes) {
    const Points primary = RandomPoints(12, 0.0, 0.0, 4000.0, 3000.0, 3u);
    const FitResult r = Fit(kTrfProjective, primary, Map(primary, Homography()));
    ASSERT_EQ(r.Code, 0);
    ASSERT_EQ(r.Fit.CoefX.size(), 5u);
    // Entries 3 and 4 are the factors of dx and dy in the denominator. A projective mapping has
    // one denominator, so both axes carry equal copies: 3 + 3 numerator values and 2 shared ones
    // make the 8 unknowns.
    EXPECT_EQ(r.Fit.CoefX[3], r.Fit.CoefY[3]);
    EXPECT_EQ(r.Fit.CoefX[4], r.Fit.CoefY[4]);
    // Without this the two equalities above would also hold for a model whose denominator had
    // collapsed to 1.
    EXPECT_NE(r.Fit.CoefX[3], 0.0);
}

// A higher order fits its own constant: a curved mapping of its order is reproduced exactly, which
// the centres alone (no constant) cannot do.
TEST(PolynomialFit, Degree3OnTenPointsReproducesACurvedMapping) {
    const Points primary = RandomPoints(10, 0.0, 0.0, 4000.0, 3000.0, 21u);
    const Points secondary = Map(primary, [](const PointXY& p) {
        // The bend is far larger than the limit: at x = 4000 the square term adds 2e-5 * 4000 *
        // 4000 = 320 units.
        return PointXY{5500000.0 + 0.25 * p[0] + 2e-5 * p[0] * p[0], 7400000.0 + 0.25 * p[1] + 3e-5 * p[1] * p[1]};
    });
    const FitResult r = Fit(kTrfPolynomial3, primary, secondary);
    ASSERT_EQ(r.Code, 0);
    EXPECT_LT(MaxResidual(r), 1e-6);
}

// Survey coordinates over a 1000 km square: high degrees must still reproduce smooth data.
TEST(PolynomialFit, StaysConditionedOnLargeCoordinates) {
    // The fifth power of 8000000 is about 3.3e34. Next to linear terms of a few million that would
    // ruin a system built from raw coordinates.
    const Points primary = RandomPoints(40, 5000000.0, 7000000.0, 1000000.0, 1000000.0, 31u);
    const Points secondary = Map(primary, [](const PointXY& p) {
        // A purely linear mapping, so any higher term that does not come out near zero is an error
        // of the solution.
        return PointXY{120.5 + 1.00002 * p[0] - 0.005 * p[1], -80.25 + 0.005 * p[0] + 1.00002 * p[1]};
    });
    // Relies on the type constants from kTrfAffine1 to kTrfPolynomial5 being consecutive.
    for (int type = kTrfAffine1; type <= kTrfPolynomial5; ++type) {
        SCOPED_TRACE(TransformationName(type));
        const FitResult r = Fit(type, primary, secondary);
        ASSERT_EQ(r.Code, 0);
        EXPECT_TRUE(r.Messages.empty());
        EXPECT_LT(MaxResidual(r), 1e-4);
    }
}

// ---------------------------------------------------------------------------------------------
using FitFunction = std::function<int(int, const PointXY*, TransformationFit&, const PointXY*, int, MessageList*,
                                      Residual*, double*, double*)>;

// A fit function together with the range of types it accepts, both ends included.
struct WrongTypeCase {
    const char* Name;
    FitFunction Function;
    int FirstOwn, LastOwn;  // the types the fit takes
};

TEST(FitFunctions, RefuseOtherTypes) {
    const WrongTypeCase cases[] = {
        {"FitHelmert", FitHelmert, kTrfHelmert, kTrfHelmert},
        {"FitProjective", FitProjective, kTrfProjective, kTrfProjective},
        {"FitPolynomial", FitPolynomial, kTrfAffine1, kTrfPolynomial5},
    };
    const Points primary = RandomPoints(30, 0.0, 0.0, 100.0, 100.0, 1u);
    const Points secondary = Map(primary, Affine());
    TransformationFit centres;
    for (const WrongTypeCase& c : cases) {
        // Starts one below the table and ends one past it, so both outer neighbours are tried as
        // well as the types that belong to the other fits.
        for (int type = -1; type <= kTrfTypeCount; ++type) {
            if (type >= c.FirstOwn && type <= c.LastOwn) continue;
            SCOPED_TRACE(std::string(c.Name) + " type " + std::to_string(type));
            // Room for 20 coefficients per axis, the most a model has.
            std::vector<double> cx(20, 7.0), cy(20, 7.0);
            MessageList messages;
            // A wrong type gives the same -5 as a failed solution but without a line, so the code
            // alone does not tell the two apart.
            EXPECT_EQ(c.Function(type, primary.data(), centres, secondary.data(), 30, &messages, nullptr, cx.data(),
                                 cy.data()),
                      -5);
            EXPECT_TRUE(messages.empty());
        }
    }
    // Outside the table FitTransformation has no model either.
    EXPECT_EQ(Fit(kTrfTypeCount, primary, secondary).Code, -5);
}

// Primary receives the minimum point count of the type and may return more or fewer points than
// that. Line is the solver's message the case must produce.
struct FailureCase {
    const char* Name;
    int Type;
    std::function<Points(int minimum)> Primary;
    const char* Line;
};

// A system the solver cannot solve is a failed fit: -5, the solver's line, zero coefficients and
// the residual rows untouched.
TEST(FitTransformation, FailsOnUnsolvableSystems) {
    // All offsets from the centre are zero, so the system has nothing but zeros in those columns.
    auto identical = [](int n) { return Points(static_cast<size_t>(n), PointXY{1234.5, 678.25}); };
    // One point short of the minimum: Helmert gets one point, that is 2 equations for 4 unknowns.
    auto tooFew = [](int n) { return RandomPoints(n - 1, 0.0, 0.0, 4000.0, 3000.0, 4u); };
    auto diagonal = [](int n) {
        Points p = RandomPoints(n + 3, 0.0, 0.0, 4000.0, 3000.0, 8u);
        // dy is twice dx for each point, so the two columns are multiples of each other and the
        // affine system is singular although there are points enough.
        for (PointXY& q : p) q[1] = 2.0 * q[0];
        return p;
    };
    auto horizontal = [](int n) {
        Points p = RandomPoints(n + 3, 0.0, 0.0, 4000.0, 3000.0, 9u);
        // With one common y the dy column vanishes.
        for (PointXY& q : p) q[1] = 512.0;
        return p;
    };
    // Survey-sized values whose mean does not come out exact.
    auto identicalSurvey = [](int n) { return Points(static_cast<size_t>(n), PointXY{5512345.67, 7412345.89}); };
    auto slanted = [](int n) {
        Points p = RandomPoints(n + 5, 5500000.0, 7400000.0, 4000.0, 3000.0, 10u);
        // The products are rounded, so the points lie on the line only to within the last digits;
        // the same demand on the pivot test as above.
        for (PointXY& q : p) q[1] = 0.7 * q[0] + 3.1;
        return p;
    };
    std::vector<FailureCase> cases;
    for (int type = 0; type < kTrfTypeCount; ++type) {
        cases.push_back({"identical", type, identical, kZeroPivot});
        cases.push_back({"identicalSurvey", type, identicalSurvey, kZeroPivot});
        cases.push_back({"tooFew", type, tooFew, kUnderDetermined});
    }
    // No points at all must be reported like too few, not end in a division by the count.
    cases.push_back({"none", kTrfHelmert, [](int) { return Points{}; }, kUnderDetermined});
    cases.push_back({"collinearDiagonal", kTrfAffine1, diagonal, kZeroPivot});
    cases.push_back({"collinearHorizontal", kTrfAffine1, horizontal, kZeroPivot});
    cases.push_back({"collinearHorizontal", kTrfPolynomial2, horizontal, kZeroPivot});
    // Starts after Helmert, because points on a line do determine a similarity: two distinct
    // points always lie on one and are enough for it.
    for (int type = kTrfProjective; type < kTrfTypeCount; ++type)
        cases.push_back({"collinearSlanted", type, slanted, kZeroPivot});

    for (const FailureCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + TransformationName(c.Type));
        const Points primary = c.Primary(MinPointCount(c.Type));
        const Points secondary = Map(primary, Affine());
        const FitResult r = Fit(c.Type, primary, secondary);
        EXPECT_EQ(r.Code, -5);
        EXPECT_TRUE(Contains(r.Messages, c.Line));
        // The vectors have the full length of the type and hold zeros, so a caller that indexes
        // them after a failure stays in range.
        EXPECT_EQ(r.Fit.CoefX, std::vector<double>(UnknownCount(c.Type), 0.0));
        EXPECT_EQ(r.Fit.CoefY, std::vector<double>(UnknownCount(c.Type), 0.0));
        for (const Residual& v : r.Residuals) EXPECT_EQ(v[2], -1.0);
    }
}

// An absurd coordinate reaches the solution as a floating-point fault, reported by the fit.
TEST(FitTransformation, NonFiniteCoordinatesFail) {
    const struct {
        int Type;
        const char* Line;
    } cases[] = {
        {kTrfHelmert, "E Nastąpił wyjątek przy obliczaniu transformacji Helmerta rastra, ERROR: "},
        {kTrfProjective, "E Nastąpił wyjątek przy obliczaniu transformacji rzutowej rastra, ERROR: "},
        {kTrfPolynomial3, "E Nastąpił wyjątek przy obliczaniu transformacji afinicznej rastra, ERROR: "},
    };
    for (const auto& c : cases) {
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
            SCOPED_TRACE(std::string(TransformationName(c.Type)) + " " + std::to_string(bad));
            Points primary = RandomPoints(25, 0.0, 0.0, 4000.0, 3000.0, 2u);
            // Mapped before the bad value is put in, so the secondary points stay finite and the
            // fault comes from the primary side alone.
            const Points secondary = Map(primary, Affine());
            primary[3][1] = bad;
            const FitResult r = Fit(c.Type, primary, secondary);
            EXPECT_EQ(r.Code, -5);
            // Exactly one line: the fit's own report, with no solver line beside it.
            ASSERT_EQ(r.Messages.size(), 1u);
            // rfind with position 0 tests for a prefix. The text after "ERROR: " comes from the
            // exception and is left open.
            EXPECT_EQ(r.Messages[0].rfind(c.Line, 0), 0u) << r.Messages[0];
        }
    }
}

// ---------------------------------------------------------------------------------------------
struct ApplyCase {
    int Type;
    ApplyFunction Apply;
    int Terms;
};

// Coefficient k multiplies term k, in the fixed order, for every polynomial apply function.
TEST(ApplyPolynomial, TermOrder) {
    const ApplyCase cases[] = {{kTrfAffine1, ApplyAffine1, 2},         {kTrfHelmert, ApplyHelmert, 2},
                               {kTrfPolynomial2, ApplyPolynomial2, 5}, {kTrfPolynomial3, ApplyPolynomial3, 9},
                               {kTrfPolynomial4, ApplyPolynomial4, 14}, {kTrfPolynomial5, ApplyPolynomial5, 20}};
    const double cx = 100.0, cy = 200.0, ox = 5500000.0, oy = 7400000.0;
    const double x = 101.5, y = 198.25;  // dx = 1.5, dy = -1.75
    // Both differences are exact in binary, unequal in size and opposite in sign, so swapped axes
    // or a lost sign change the odd terms.
    const double dx = x - cx, dy = y - cy;
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.Type);
        // One coefficient at a time picks out its term.
        for (int k = 0; k < c.Terms; ++k) {
            std::vector<double> one(c.Terms, 0.0), other(c.Terms, 0.0);
            one[k] = 1.0;
            // A different factor for Y shows that each axis reads its own coefficients. For k = 2
            // the term is 1.5 * -1.75 = -2.625, so X moves by -2.625 and Y by 5.25.
            other[k] = -2.0;
            const TRF_ t(c.Type, cx, cy, ox, oy, one.data(), other.data(), c.Terms);
            double outX = 0.0, outY = 0.0;
            c.Apply(x, y, t, outX, outY);
            EXPECT_NEAR(outX - ox, HandTerm(k, dx, dy), 1e-9) << "term " << k;
            EXPECT_NEAR(outY - oy, -2.0 * HandTerm(k, dx, dy), 1e-9) << "term " << k;
        }
        // All at once: coefficient k is k + 1.
        std::vector<double> coef(c.Terms);
        double want = 0.0;
        // Checks that the terms add up. With five terms: 1.5 - 3.5 - 7.875 + 9 + 15.3125 =
        // 14.4375.
        for (int k = 0; k < c.Terms; ++k) coef[k] = k + 1.0, want += (k + 1.0) * HandTerm(k, dx, dy);
        const TRF_ t(c.Type, cx, cy, ox, oy, coef.data(), coef.data(), c.Terms);
        double outX = 0.0, outY = 0.0;
        c.Apply(x, y, t, outX, outY);
        EXPECT_NEAR(outX, ox + want, 1e-6);
        EXPECT_NEAR(outY, oy + want, 1e-6);
    }
}

TEST(ApplyProjective, ZeroOrNonFiniteQuotientStaysAtTheCentre) {
    // X denominator dx + 1, Y denominator 2 dy + 1 (its copy in CoefY).
    const double cx[5] = {1e300, 0.0, 3.0, 1.0, 0.0};
    const double cy[5] = {0.0, 1.0, 0.0, 0.0, 2.0};
    // Entries 0 to 2 are the numerator (dx, dy, constant) and 3 and 4 the denominator beside its
    // fixed 1. With this centre, X = 1000 + (1e300 dx + 3) / (dx + 1) and Y = 2000 + dy / (2 dy +
    // 1).
    const TRF_ t(kTrfProjective, 10.0, 20.0, 1000.0, 2000.0, cx, cy, 5);
    const struct {
        double X, Y, WantX, WantY;
    } cases[] = {
        {10.0, 20.0, 1000.0 + 3.0, 2000.0},            // at the centre: numerators 3 and 0
        {9.0, 20.0, 1000.0, 2000.0},                   // X denominator exactly 0
        {10.0, 19.5, 1000.0 + 3.0, 2000.0},            // Y denominator exactly 0
        {10.0 + 1e9, 21.0, 1000.0, 2000.0 + 1.0 / 3.0}, // X numerator overflows
        {std::nan(""), 20.0, 1000.0, 2000.0},           // NaN in, centre out
    };
    for (const auto& c : cases) {
        double x = 0.0, y = 0.0;
        // Each axis falls back on its own: in the overflow row 1e300 * 1e9 is infinite, so X stays
        // at 1000, while Y still gets 1 / (2 + 1). A NaN in x reaches Y as well, since 0 * NaN is
        // NaN.
        ApplyProjective(c.X, c.Y, t, x, y);
        EXPECT_EQ(x, c.WantX) << c.X << "," << c.Y;
        EXPECT_DOUBLE_EQ(y, c.WantY) << c.X << "," << c.Y;
    }
}

// ---------------------------------------------------------------------------------------------
TEST(MeanError, DividesByTheRedundancyOfTheModel) {
    // From the second row on the third entry does not match the other two (the second should be
    // sqrt(0.05), not 0), so the expected values hold only if the error is computed from the first
    // two.
    const std::vector<Residual> v = {{0.3, 0.4, 0.5}, {-0.1, 0.2, 0.0}, {0.0, -0.2, 0.0}, {0.5, 0.0, 0.0},
                                     {0.1, 0.1, 0.0}, {0.2, -0.3, 0.0}, {0.0, 0.0, 0.0}, {0.4, 0.1, 0.0}};
    const struct {
        int Type, K;
        // Helmert with 3 points: 6 - 4 = 2, and the squares add up to 0.25 + 0.05 + 0.04 = 0.34,
        // so the error is sqrt(0.17). For the unknown type and for k = 0 the column simply holds
        // 0, as the expected result is 0.
        double R;  // 2k - model unknowns; <= 0 gives 0
    } cases[] = {{kTrfHelmert, 2, 0},   {kTrfHelmert, 3, 2},     {kTrfProjective, 4, 0},  {kTrfProjective, 7, 6},
                 {kTrfAffine1, 3, 0},   {kTrfAffine1, 4, 2},     {kTrfPolynomial2, 5, -2}, {kTrfPolynomial2, 6, 0},
                 {kTrfPolynomial2, 8, 4}, {kTrfPolynomial3, 8, -4}, {-1, 8, 0},             {kTrfHelmert, 0, 0}};
    for (const auto& c : cases) {
        double sum = 0.0;
        for (int i = 0; i < c.K; ++i) sum += v[i][0] * v[i][0] + v[i][1] * v[i][1];
        const double want = c.R > 0 ? std::sqrt(sum / c.R) : 0.0;
        EXPECT_DOUBLE_EQ(MeanError(c.Type, v.data(), c.K), want) << c.Type << " k=" << c.K;
    }
    // A null array gives 0 even with a positive count.
    EXPECT_EQ(MeanError(kTrfHelmert, nullptr, 5), 0.0);
}

}  // namespace
