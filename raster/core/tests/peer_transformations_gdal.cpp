// "Afiniczna 1" against GDAL's first-order GCP transformer: the same least-squares affine fit, so
// the coefficients, the mapped points and the residuals must agree.
#include <gdal_alg.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "raster/core/transformations.h"

namespace {

// GDAL's control points of the pairs (pixel/line = primary, X/Y = secondary); GDALDeinitGCPs frees them.
std::vector<GDAL_GCP> Gcps(const std::vector<PointXY>& primary, const std::vector<PointXY>& secondary) {
    const int n = static_cast<int>(primary.size());
    std::vector<GDAL_GCP> gcps(primary.size());
    // Must come before the fields are set, because it resets the whole record and gives it its own
    // Id and Info strings. Those strings belong to the array: move the vector, but don't free two
    // copies of it.
    GDALInitGCPs(n, gcps.data());
    for (int i = 0; i < n; ++i) {
        gcps[i].dfGCPPixel = primary[i][0];
        gcps[i].dfGCPLine = primary[i][1];
        gcps[i].dfGCPX = secondary[i][0];
        gcps[i].dfGCPY = secondary[i][1];
    }
    return gcps;
}

// X0 and Y0 are the secondary coordinates of pixel (0, 0), PixelSize is the length of one pixel
// there and Degrees the turn. Noise is the full width of the random range, so 1.5 shifts a
// coordinate by at most 0.75.
struct PeerCase {
    const char* Name;
    double X0, Y0, PixelSize, Degrees, Noise;
};

class GdalGcpPeerTest : public ::testing::TestWithParam<PeerCase> {};

// Fits the same ten noisy pairs with both libraries, then compares centre, coefficients, mapped
// points and residuals. Noise matters here: on exact pairs a fit that is not least squares could
// agree as well.
TEST_P(GdalGcpPeerTest, Affine1MatchesFirstOrderGcpTransformer) {
    const PeerCase& c = GetParam();
    const int n = 10;
    std::mt19937 gen(42);
    // Scales the raw 32-bit output by 2^32 into [0, 1). The mt19937 sequence is fixed by the C++
    // standard while the library distributions are not, so the points are the same on all
    // platforms.
    auto unit = [&] { return static_cast<double>(gen()) / 4294967296.0; };
    const double t = c.Degrees * 3.141592653589793 / 180.0;

    // Pixel/line of a scanned sheet onto survey coordinates, with noise of a few pixels.
    std::vector<PointXY> primary(n), secondary(n);
    for (int i = 0; i < n; ++i) {
        const double px = 8000.0 * unit(), py = 6000.0 * unit();
        primary[i] = {px, py};
        const double ex = c.Noise * (unit() - 0.5), ey = c.Noise * (unit() - 0.5);
        // The minus before cos(t) turns the downward line axis into an upward one. With no turn,
        // no noise and the Zone2000 values, pixel (400, 800) lands on 5500000 + 100 and 7400000 -
        // 200.
        secondary[i] = {c.X0 + c.PixelSize * (std::cos(t) * px + std::sin(t) * py) + ex,
                        c.Y0 + c.PixelSize * (std::sin(t) * px - std::cos(t) * py) + ey};
    }

    TransformationFit fit;
    MessageList messages;
    std::vector<Residual> residuals(n);
    // The residual buffer must hold one entry per pair, so it is sized to n before the call.
    ASSERT_EQ(FitTransformation(kTrfAffine1, primary.data(), &messages, residuals.data(), n, secondary.data(), fit),
              0);
    EXPECT_TRUE(messages.empty());
    const TRF_ trf = fit.ToTrf();

    std::vector<GDAL_GCP> gcps = Gcps(primary, secondary);
    // The 1 asks for a first-order polynomial, and FALSE for the normal direction from pixel/line
    // to X/Y.
    void* transformer = GDALCreateGCPTransformer(n, gcps.data(), 1, FALSE);
    ASSERT_NE(transformer, nullptr);

    // The fitted points and a few more inside and around the sheet.
    std::vector<PointXY> probes = primary;
    for (const PointXY& p : std::vector<PointXY>{{0, 0}, {8000, 6000}, {-2000, 7000}, {4000.5, 3000.25}})
        probes.push_back(p);
    std::vector<double> x, y, z(probes.size(), 0.0);
    // GDAL transforms in place and overwrites x and y, so the source coordinates are kept in
    // probes for ApplyAffine1 later.
    for (const PointXY& p : probes) x.push_back(p[0]), y.push_back(p[1]);
    std::vector<int> ok(probes.size(), 0);
    ASSERT_TRUE(GDALGCPTransform(transformer, FALSE, static_cast<int>(probes.size()), x.data(), y.data(), z.data(),
                                 ok.data()));

    // GDAL's coefficients, read off its map of the centre and of unit steps from it.
    const double cx = trf.SrcCentreX, cy = trf.SrcCentreY;
    // An affine map is fixed by three points. Its value at the centre gives the constant, and the
    // change over a step of one pixel gives a coefficient: for "Turned" the first X coefficient
    // comes out near 0.5 * cos(12.5°) = 0.488.
    std::vector<double> gx = {cx, cx + 1.0, cx}, gy = {cy, cy, cy + 1.0}, gz(3, 0.0);
    std::vector<int> gok(3, 0);
    ASSERT_TRUE(GDALGCPTransform(transformer, FALSE, 3, gx.data(), gy.data(), gz.data(), gok.data()));
    EXPECT_NEAR(trf.DstCentreX, gx[0], 1e-6);
    EXPECT_NEAR(trf.DstCentreY, gy[0], 1e-6);
    // Subtracting the centre's image cancels the large constant. Doubles near 7.4 million are
    // spaced about 1e-9 apart, which leaves room under the 1e-7 tolerance.
    const double gdalCoefX[2] = {gx[1] - gx[0], gx[2] - gx[0]}, gdalCoefY[2] = {gy[1] - gy[0], gy[2] - gy[0]};
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(trf.CoefX[k], gdalCoefX[k], 1e-7) << "CoefX " << k;
        EXPECT_NEAR(trf.CoefY[k], gdalCoefY[k], 1e-7) << "CoefY " << k;
    }
    // Both transform calls are done by now, and their results live in our own vectors.
    GDALDestroyGCPTransformer(transformer);
    GDALDeinitGCPs(n, gcps.data());

    for (size_t i = 0; i < probes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ok[i]);
        double ourX = 0.0, ourY = 0.0;
        ApplyAffine1(probes[i][0], probes[i][1], trf, ourX, ourY);
        EXPECT_NEAR(ourX, x[i], 1e-6);
        EXPECT_NEAR(ourY, y[i], 1e-6);
        if (i < static_cast<size_t>(n)) {
            // A residual is fitted minus given: a point mapped to 100.3 whose given value is 100.0
            // has +0.3.
            EXPECT_NEAR(residuals[i][0], x[i] - secondary[i][0], 1e-6);
            EXPECT_NEAR(residuals[i][1], y[i] - secondary[i][1], 1e-6);
        }
    }
}

// The cases cover no turn, a turn either way, and large as well as small coordinates. The names
// end up in the test names, so they must be unique and plain alphanumeric.
INSTANTIATE_TEST_SUITE_P(Sheets, GdalGcpPeerTest,
                         ::testing::Values(PeerCase{"Zone2000", 5500000.0, 7400000.0, 0.25, 0.0, 1.5},
                                           PeerCase{"Turned", 5780000.0, 6540000.0, 0.5, 12.5, 3.0},
                                           PeerCase{"Local", 1000.0, 2000.0, 0.1, -30.0, 0.4}),
                         [](const ::testing::TestParamInfo<PeerCase>& i) { return std::string(i.param.Name); });

}  // namespace

namespace {

// "Afiniczna 2" on ten pairs with one planted outlier, against GDAL's second-order GCP transformer:
// both are the least-squares fit with a constant, so the fitted points, the residuals and the point
// a surveyor would drop first agree.
TEST(GdalGcpPeer, Polynomial2IsTheLeastSquaresFitAndNamesTheOutlier) {
    const int n = 10;
    std::mt19937 gen(7);
    auto unit = [&] { return static_cast<double>(gen()) / 4294967296.0; };
    std::vector<PointXY> primary(n), secondary(n);
    for (int i = 0; i < n; ++i) {
        const double px = 9000.0 * unit(), py = 7000.0 * unit();
        primary[i] = {px, py};
        // A scan's second-order distortion onto 2000-system coordinates, with millimetre noise.
        secondary[i] = {5600000.0 + 0.25 * px + 2e-6 * px * py + 1e-6 * px * px + 0.01 * (unit() - 0.5),
                        7400000.0 - 0.25 * py + 3e-6 * py * py - 1e-6 * px * py + 0.01 * (unit() - 0.5)};
    }
    // The shift is about 1.08 units long, against noise of at most 0.005 per axis, so the largest
    // residual belongs to this point even after the fit has bent towards it.
    const int outlier = 3;
    secondary[outlier][0] += 0.9;
    secondary[outlier][1] -= 0.6;

    TransformationFit fit;
    MessageList messages;
    std::vector<Residual> residuals(n);
    ASSERT_EQ(FitTransformation(kTrfPolynomial2, primary.data(), &messages, residuals.data(), n, secondary.data(),
                                fit), 0);
    EXPECT_TRUE(messages.empty());
    const TRF_ trf = fit.ToTrf();

    std::vector<GDAL_GCP> gcps = Gcps(primary, secondary);
    // A second-order polynomial has six coefficients per axis, so ten pairs leave four spare
    // equations and the residuals are not forced to zero.
    void* transformer = GDALCreateGCPTransformer(n, gcps.data(), 2, FALSE);
    ASSERT_NE(transformer, nullptr);
    std::vector<double> x, y, z(n, 0.0);
    for (const PointXY& p : primary) x.push_back(p[0]), y.push_back(p[1]);
    std::vector<int> ok(n, 0);
    ASSERT_TRUE(GDALGCPTransform(transformer, FALSE, n, x.data(), y.data(), z.data(), ok.data()));
    GDALDestroyGCPTransformer(transformer);
    GDALDeinitGCPs(n, gcps.data());

    int worstOurs = 0, worstGdal = 0;
    double worstV = 0.0, worstG = 0.0;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        double ourX = 0.0, ourY = 0.0;
        ApplyPolynomial2(primary[i][0], primary[i][1], trf, ourX, ourY);
        EXPECT_NEAR(ourX, x[i], 1e-5);
        EXPECT_NEAR(ourY, y[i], 1e-5);
        EXPECT_NEAR(residuals[i][0], x[i] - secondary[i][0], 1e-5);
        EXPECT_NEAR(residuals[i][1], y[i] - secondary[i][1], 1e-5);
        const double g = std::hypot(x[i] - secondary[i][0], y[i] - secondary[i][1]);
        // The strict comparison keeps the first of equal values. Ours ranks by the third residual
        // element, GDAL's by the distance computed above.
        if (residuals[i][2] > worstV) worstV = residuals[i][2], worstOurs = i;
        if (g > worstG) worstG = g, worstGdal = i;
    }
    EXPECT_EQ(worstOurs, worstGdal);
    // Agreement alone would also pass if both picked the same wrong point, so the planted index is
    // checked as well.
    EXPECT_EQ(worstOurs, outlier);
}

// With as many points as coefficients there is no room for a constant: the fit stays exact.
TEST(GdalGcpPeer, Polynomial2OnFivePointsStaysExact) {
    const std::vector<PointXY> primary = {{0, 0}, {100, 10}, {20, 90}, {80, 120}, {40, 50}};
    std::vector<PointXY> secondary;
    // The targets are themselves second-order, for example (100, 10) goes to (1201, 510). GDAL
    // needs six points for this order, so the residuals are compared with zero instead of with its
    // answer.
    for (const PointXY& p : primary) secondary.push_back({1000 + 2 * p[0] + 0.001 * p[0] * p[1], 500 - p[1] + 0.002 * p[0] * p[0]});
    TransformationFit fit;
    MessageList messages;
    std::vector<Residual> residuals(primary.size());
    ASSERT_EQ(FitTransformation(kTrfPolynomial2, primary.data(), &messages, residuals.data(), 5, secondary.data(), fit),
              0) << (messages.empty() ? "" : messages.front());
    for (const Residual& r : residuals) EXPECT_NEAR(r[2], 0.0, 1e-9);
}

}  // namespace
