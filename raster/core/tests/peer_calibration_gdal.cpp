// Calibration of a 1-bit raster against GDAL's warper (what "gdalwarp -order 1 -r near" runs) with
// the same adjustment points and the same output grid: the ink must agree within one pixel.
#include <gdal_priv.h>
#include <gdal_utils.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "raster/core/calibration.h"

namespace {

// The sheet is 300 by 200 pixels at half a world unit each, so it measures 150 by 100 units.
constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr int kW = 300, kH = 200;
constexpr double kPix = 0.5;

// Ink of a scanned sheet: thick strokes in several directions and round dots, none thinner than
// three pixels, so that sampling at output pixel centres cannot miss them.
std::vector<uint8_t> Sheet() {
    std::vector<uint8_t> ink(size_t(kW) * kH, 0);  // row 0 at the lower edge
    // Positions outside the sheet are dropped, so strokes and dots need no clipping of their own.
    const auto put = [&](int c, int r) {
        if (c >= 0 && r >= 0 && c < kW && r < kH) ink[size_t(r) * kW + c] = 1;
    };
    // Six strokes turned by 0, 31, ... 155 degrees. Samples are a quarter pixel apart so that
    // rounding leaves no gaps along the stroke, and t adds a parallel line on each side of the
    // middle one.
    for (int k = 0; k < 6; ++k) {  // strokes
        const double a = k * 31.0 * kDeg, cx = 60 + 40 * k, cy = 60 + 15 * (k % 3);
        for (double s = -35; s <= 35; s += 0.25)
            for (int t = -1; t <= 1; ++t)
                put(int(std::lround(cx + s * std::cos(a) - t * std::sin(a))),
                    int(std::lround(cy + s * std::sin(a) + t * std::cos(a))));
    }
    // Each dot is a 5 by 5 square without its corners, 21 pixels: 2*2 + 1*1 = 5 is kept and 2*2 +
    // 2*2 = 8 is not. The gaps of 4 and 6 pixels between dots are wider than the one pixel
    // tolerance, so a misplaced raster leaves ink without a partner.
    for (int r = 150; r < 190; r += 9)  // dots
        for (int c = 20; c < 280; c += 11)
            for (int dr = -2; dr <= 2; ++dr)
                for (int dc = -2; dc <= 2; ++dc)
                    if (dr * dr + dc * dc <= 5) put(c + dc, r + dr);
    return ink;
}

struct WarpCase {
    const char* Name;
    double Dx, Dy, Degrees;  // turned about the sheet's centre, then shifted
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WarpCase; otherwise failures print the raw bytes of the case.
void PrintTo(const WarpCase& c, std::ostream* os) { *os << c.Name; }

class CalibrationGdalPeerTest : public ::testing::TestWithParam<WarpCase> {
protected:
    // Drivers have to be registered before the MEM driver is looked up, and once for the suite is
    // enough.
    static void SetUpTestSuite() { GDALAllRegister(); }
};

TEST_P(CalibrationGdalPeerTest, InkAgreesWithGdalwarpWithinOnePixel) {
    const WarpCase& c = GetParam();
    const GEOREF_ g = [] {
        GEOREF_ r;
        r.X = 5500100.0, r.Y = 7400200.0, r.Width = kW * kPix, r.Height = kH * kPix;
        return r;
    }();
    const double cx = g.X + g.Width / 2, cy = g.Y + g.Height / 2, a = c.Degrees * kDeg;
    // The exact map that both programs have to recover from the points.
    const auto target = [&](double x, double y) {
        return PointXY{cx + c.Dx + std::cos(a) * (x - cx) - std::sin(a) * (y - cy),
                       cy + c.Dy + std::sin(a) * (x - cx) + std::cos(a) * (y - cy)};
    };

    // Adjustment points: the corners and a few inside, in world units of the sheet.
    std::vector<PointXY> primary, secondary;
    // Six points are more than an affine map needs, but they all lie on the same exact map, so the
    // two fits can differ by rounding alone and any visible difference comes from the resampling.
    for (auto [u, v] : {std::pair(0.0, 0.0), std::pair(1.0, 0.0), std::pair(1.0, 1.0), std::pair(0.0, 1.0),
                        std::pair(0.3, 0.6), std::pair(0.7, 0.2)}) {
        primary.push_back({g.X + u * g.Width, g.Y + v * g.Height});
        secondary.push_back(target(primary.back()[0], primary.back()[1]));
    }
    const int n = int(primary.size());
    TransformationFit fit;
    MessageList messages;
    ASSERT_EQ(FitTransformation(kTrfAffine1, primary.data(), &messages, nullptr, n, secondary.data(), fit), 0);
    const TRF_ trf = fit.ToTrf();

    // Ours.
    const std::vector<uint8_t> ink = Sheet();
    GFLIMG raster;
    raster.Name = "arkusz.tif";
    raster.FileInfo.BitsPerComponent = 1;
    raster.FileInfo.ComponentsPerPixel = 1;
    raster.PixelWidth = kW;
    raster.PixelHeight = kH;
    raster.Georef = g;
    raster.Bitmaps.emplace_back(gfl::AllocBitmap(gfl::BitmapType::Binary, kW, kH, 4));
    // Matches the row order of Sheet, so the loop below copies rows without a flip.
    raster.Bitmaps[0]->Origin = gfl::kOriginBottomLeft;
    for (int r = 0; r < kH; ++r)
        for (int col = 0; col < kW; ++col)
            if (ink[size_t(r) * kW + col]) gfl::SetColorAt(raster.Bitmaps[0].get(), col, r, gfl::GflColor{});
    ASSERT_EQ(CalibrateRaster(&raster, &messages, &trf, 1, 1, CalibrationOptions{}), 0);
    EXPECT_TRUE(messages.empty());
    // CalibrateRaster works in place and updates Georef, so the output range is read after it. The
    // copy g still describes the source sheet, which the control points below need.
    const GEOREF_ out = raster.Georef;

    // GDAL: the same sheet (1 = ink, top row first) with the points as GCPs in pixel/line, warped
    // onto our output range and size.
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    ASSERT_NE(mem, nullptr);
    std::unique_ptr<GDALDataset> src(mem->Create("", kW, kH, 1, GDT_Byte, nullptr));
    ASSERT_TRUE(src);
    std::vector<uint8_t> top(ink.size());
    for (int r = 0; r < kH; ++r)
        std::copy_n(ink.begin() + size_t(kH - 1 - r) * kW, kW, top.begin() + size_t(r) * kW);
    ASSERT_EQ(src->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, kW, kH, top.data(), kW, kH, GDT_Byte, 0, 0, nullptr),
              CE_None);
    std::vector<GDAL_GCP> gcps(n);
    GDALInitGCPs(n, gcps.data());
    for (int i = 0; i < n; ++i) {
        gcps[i].dfGCPPixel = (primary[i][0] - g.X) / kPix;
        gcps[i].dfGCPLine = kH - (primary[i][1] - g.Y) / kPix;
        gcps[i].dfGCPX = secondary[i][0];
        gcps[i].dfGCPY = secondary[i][1];
    }
    ASSERT_EQ(src->SetGCPs(n, gcps.data(), ""), CE_None);
    // The dataset keeps its own copy of the points, so the strings allocated by GDALInitGCPs can
    // be released here.
    GDALDeinitGCPs(n, gcps.data());

    // Order 1 is the affine fit used on our side, and the -te and -ts values force the same output
    // grid, so pixels can be compared by index. Nearest neighbour keeps the values 0 and 1
    // unmixed.
    const std::vector<std::string> args = {"-of", "MEM", "-order", "1", "-r", "near",
                                           "-te", std::to_string(out.X), std::to_string(out.Y),
                                           std::to_string(out.X + out.Width), std::to_string(out.Y + out.Height),
                                           "-ts", std::to_string(kW), std::to_string(kH)};
    std::vector<char*> argv;
    // The pointers borrow the text held by args, which must stay alive and unchanged until the
    // options are built. GDAL reads the list up to the null entry.
    for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    GDALWarpAppOptions* options = GDALWarpAppOptionsNew(argv.data(), nullptr);
    ASSERT_NE(options, nullptr);
    GDALDatasetH source = GDALDataset::ToHandle(src.get());
    int usageError = 0;
    std::unique_ptr<GDALDataset> warped(
        GDALDataset::FromHandle(GDALWarp("", nullptr, 1, &source, options, &usageError)));
    GDALWarpAppOptionsFree(options);
    ASSERT_TRUE(warped);
    std::vector<uint8_t> peer(size_t(kW) * kH);
    ASSERT_EQ(warped->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, kW, kH, peer.data(), kW, kH, GDT_Byte, 0, 0, nullptr),
              CE_None);

    // Both ways: every ink pixel of one has an ink pixel of the other at most one pixel away.
    const auto ours = [&](int col, int r) {
        gfl::GflColor colour;
        return gfl::GetColorAt(raster.Bitmaps[0].get(), col, r, &colour) == 0 && colour.Red == 0;
    };
    const auto theirs = [&](int col, int r) {
        // The warped rows run from the top, so the row is flipped back to the bottom-up order used
        // by ours.
        return col >= 0 && r >= 0 && col < kW && r < kH && peer[size_t(kH - 1 - r) * kW + col] != 0;
    };
    const auto near = [](auto&& has, int col, int r) {
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (has(col + dc, r + dr)) return true;
        return false;
    };
    int oursInk = 0, theirInk = 0, oursAlone = 0, theirsAlone = 0;
    for (int r = 0; r < kH; ++r)
        for (int col = 0; col < kW; ++col) {
            // The comma counts the ink pixel first and then lets the neighbour test decide; the &&
            // before it keeps blank pixels out of the count.
            if (ours(col, r) && (++oursInk, !near(theirs, col, r))) ++oursAlone;
            if (theirs(col, r) && (++theirInk, !near(ours, col, r))) ++theirsAlone;
        }
    // Guards against agreement between nearly empty rasters. The dots alone make 120 * 21 = 2520
    // pixels on the sheet, so the strokes must have come through too.
    EXPECT_GT(theirInk, 3000);
    // A stroke one pixel too thick on each side would still pass the neighbour test; the ratio of
    // the totals limits that.
    EXPECT_NEAR(double(oursInk) / theirInk, 1.0, 0.1);
    EXPECT_EQ(oursAlone, 0);
    EXPECT_EQ(theirsAlone, 0);
}

// Shifts are in world units: 12.25 is 24.5 pixels. The rotations go both ways, so a sign error in
// the angle cannot hide.
INSTANTIATE_TEST_SUITE_P(Sheets, CalibrationGdalPeerTest,
                         ::testing::Values(WarpCase{"Shift", 12.25, -7.6, 0.0}, WarpCase{"SmallRotation", 3.1, 1.7, 2.5},
                                           WarpCase{"RotationBack", -20.0, 4.0, -4.0}),
                         [](const ::testing::TestParamInfo<WarpCase>& i) { return std::string(i.param.Name); });

}  // namespace
