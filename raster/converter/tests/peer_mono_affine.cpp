// The converter's monochrome affine transformation against gdalwarp and cs2cs: a 1-bit raster
// moved by a pure shift and by the change from the 1965 to the 2000 system lands where gdalwarp
// (-order 1 -r near, the same four corners as control points) puts it, within one pixel of ink,
// and its new corners are those cs2cs gives.
#include <gdal.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <cpl_string.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "meridian/abstract_mrdn.h"
#include "raster/core/calibration.h"
#include "raster/converter/converter_mono.h"
#include "raster/tests/core_export_support.h"
#include "raster/tests/core_georef_support.h"
#include "vcl/form_storage.h"
#include "raster/export/georef_writers.h"
#include "raster/tests/helper_gdal_rasters.h"
#include "raster/tests/helper_shift_mrdn.h"
#include "raster/forms/imgf_vqrast.h"
#include "win/module.h"
#include "mrdn/mrdn_binding.h"
#include "raster/core/pixel_world.h"
#include "raster/export/raster_writers.h"

namespace {

using namespace exporttest;
using vqtest::ShiftMrdn;

constexpr int kW = 400, kH = 300;
constexpr double kPixel = 0.5;
// Lower-left corner in the 1965 zone I (EPSG:2172), near 52.3 N 21.2 E.
constexpr double kX0 = 4582400.0, kY0 = 5727900.0;

struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

int Shell(const std::string& cmd) { return std::system((cmd + " > /dev/null 2>&1").c_str()); }

// Points (X, Y) through cs2cs between two EPSG systems (their axis order: northing first).
std::vector<std::array<double, 2>> Cs2cs(int source, int target, const std::vector<std::array<double, 2>>& points) {
    std::string input;
    for (const auto& p : points) input += std::to_string(p[1]) + " " + std::to_string(p[0]) + "\n";
    const std::string cmd = "printf '" + input + "' | cs2cs -f %.6f EPSG:" + std::to_string(source) + " EPSG:" +
                            std::to_string(target);
    FILE* pipe = popen(cmd.c_str(), "r");
    std::vector<std::array<double, 2>> out;
    if (!pipe) return out;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        double n = 0, e = 0;
        if (std::sscanf(line, "%lf %lf", &n, &e) == 2) out.push_back({e, n});
    }
    pclose(pipe);
    return out;
}

std::vector<uint8_t> Band(GDALDataset& ds) {
    const int w = ds.GetRasterXSize(), h = ds.GetRasterYSize();
    std::vector<uint8_t> v(static_cast<size_t>(w) * static_cast<size_t>(h));
    EXPECT_EQ(ds.GetRasterBand(1)->RasterIO(GF_Read, 0, 0, w, h, v.data(), w, h, GDT_Byte, 0, 0, nullptr), CE_None);
    return v;
}

// Ink pixels of `a` without ink of `b` within one pixel.
int InkFarFrom(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h) {
    int far = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a[static_cast<size_t>(y * w + x)]) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    near = xx >= 0 && yy >= 0 && xx < w && yy < h && b[static_cast<size_t>(yy * w + xx)];
                }
            if (!near) ADD_FAILURE() << "ink at " << x << "," << y;
            far += near ? 0 : 1;
        }
    return far;
}

class MonoAffinePeer : public ::testing::Test {
protected:
    void SetUp() override {
        iniBefore_ = vcl::ProgramIniFile();
        vcl::SetProgramIniFile(dir_ / "pixora.ini");
        GDALAllRegister();
        fs::create_directory(out_);
        // The source: a 1-bit TIFF with its GEO, written by the export.
        auto raster = Raster(Picture(gfl::BitmapType::Binary, kW, kH), src_.string(),
                             georef_test::Georef(kX0, kY0, kW * kPixel, kH * kPixel));
        EKSP_ record(src_.string(), gfl::GetFormatIndexByName("tiff"));
        MessageList lines;
        ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), src_.string(), &lines, *raster), 0);
        WriteGeoFile(*raster, ChangeFileExtension(src_.string(), ".GEO"), 0, kWriteOverwrite, &lines, {});
        ASSERT_TRUE(lines.empty());
        GeorefToCornersXY(raster->Georef, X_, Y_, nullptr);
    }
    void TearDown() override { vcl::SetProgramIniFile(iniBefore_); }

    // The row as the converter runs it, with the raster engine's loader and the calibration.
    RowImage Transform(AbstractMRDNS& mrdns, MessageList& messages) {
        T_imgfVQrast imgf;
        MonoAffineSteps steps;
        steps.Load = [&](const std::string& path, MessageList* m, GFLIMG& r) {
            const int code = imgf.LoadRasterRecord(path, m, r);
            EXPECT_DOUBLE_EQ(r.Georef.X, kX0);  // placed by its GEO
            return code;
        };
        steps.Calibrate = [](GFLIMG* r, MessageList* m, const TRF_* trf, int n, int k) {
            return CalibrateRaster(r, m, trf, n, k, CalibrationOptions{});
        };
        steps.ChosenFormat = [] { return gfl::GetFormatIndexByName("tiff"); };
        return TransformMonoAffine(src_.string(), out_.string(), mrdns, steps, messages, 1, 1);
    }

    // gdalwarp of the source, its corners as control points on the new corners (nX, nY), into
    // the grid of our output; then ink compared both ways.
    void ExpectSameAsGdalwarp(const double nX[4], const double nY[4]) {
        const fs::path gcp = dir_ / "gcp.tif", ref = dir_ / "ref.tif";
        // Pixel (column, line) of LD, LG, PG, PD.
        const double col[4] = {0, 0, kW, kW}, row[4] = {kH, 0, 0, kH};
        std::ostringstream cmd;
        cmd.precision(12);
        cmd << "gdal_translate -q";
        for (int i = 0; i < 4; ++i) cmd << " -gcp " << col[i] << " " << row[i] << " " << nX[i] << " " << nY[i];
        cmd << " " << src_ << " " << gcp;
        ASSERT_EQ(Shell(cmd.str()), 0) << cmd.str();

        Dataset ours(GDALDataset::Open((out_ / "src.tif").c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
        ASSERT_TRUE(ours);
        double gt[6];
        ASSERT_EQ(ours->GetGeoTransform(gt), CE_None);  // from our TFW
        const int w = ours->GetRasterXSize(), h = ours->GetRasterYSize();
        {
            Dataset dst(GetGDALDriverManager()->GetDriverByName("GTiff")->Create(ref.c_str(), w, h, 1, GDT_Byte,
                                                                                 nullptr));
            ASSERT_TRUE(dst);
            dst->SetGeoTransform(gt);
            dst->GetRasterBand(1)->Fill(0);
        }
        ASSERT_EQ(Shell("gdalwarp -q -order 1 -r near " + gcp.string() + " " + ref.string()), 0);
        Dataset warped(GDALDataset::Open(ref.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
        ASSERT_TRUE(warped);
        const std::vector<uint8_t> a = Band(*ours), b = Band(*warped);  // 1 ink, 0 background
        int inkA = 0, inkB = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            inkA += a[i] ? 1 : 0;
            inkB += b[i] ? 1 : 0;
        }
        EXPECT_GT(inkB, kW + kH);
        EXPECT_NEAR(inkA, inkB, inkB * 0.05);
        EXPECT_EQ(InkFarFrom(a, b, w, h), 0) << "our ink away from gdalwarp's";
        EXPECT_EQ(InkFarFrom(b, a, w, h), 0) << "gdalwarp's ink away from ours";
    }

    // The new corners (cs2cs, or the shift) against our output: the output grid is their frame
    // within one pixel, and its GEO file gives the grid's corners.
    void ExpectFrameOfCorners(const double nX[4], const double nY[4]) {
        Dataset ours(GDALDataset::Open((out_ / "src.tif").c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
        ASSERT_TRUE(ours);
        double gt[6], inv[6];
        ASSERT_EQ(ours->GetGeoTransform(gt), CE_None);
        ASSERT_TRUE(GDALInvGeoTransform(gt, inv));
        const double w = ours->GetRasterXSize(), h = ours->GetRasterYSize();
        double minCol = 1e300, maxCol = -1e300, minRow = 1e300, maxRow = -1e300;
        for (int i = 0; i < 4; ++i) {
            const double col = inv[0] + nX[i] * inv[1] + nY[i] * inv[2];
            const double row = inv[3] + nX[i] * inv[4] + nY[i] * inv[5];
            minCol = std::min(minCol, col);
            maxCol = std::max(maxCol, col);
            minRow = std::min(minRow, row);
            maxRow = std::max(maxRow, row);
        }
        EXPECT_NEAR(minCol, 0.0, 1.0);
        EXPECT_NEAR(maxCol, w, 1.0);
        EXPECT_NEAR(minRow, 0.0, 1.0);
        EXPECT_NEAR(maxRow, h, 1.0);

        std::istringstream in(vqtest::ReadFile(out_ / "src.GEO"));
        std::vector<double> v;
        for (double d; in >> d;) v.push_back(d);
        ASSERT_EQ(v.size(), 8u);
        const double col[4] = {0, 0, w, w}, row[4] = {h, 0, 0, h};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(v[2 * i], gt[0] + col[i] * gt[1] + row[i] * gt[2], 2e-3) << "corner " << i;
            EXPECT_NEAR(v[2 * i + 1], gt[3] + col[i] * gt[4] + row[i] * gt[5], 2e-3) << "corner " << i;
        }
    }

    vqtest::TempDir dir_;
    fs::path src_ = dir_ / "src.tif";
    fs::path out_ = dir_ / "out";
    double X_[4], Y_[4];
    georef_test::DecimalSeparatorGuard separator_{'.'};
    BoxRecorder boxes_;
    fs::path iniBefore_;
};

TEST_F(MonoAffinePeer, PureShiftAgreesWithGdalwarp) {
    const double dx = 1234.3, dy = -567.8;
    AbstractMRDNS mrdns(new ShiftMrdn(dx, dy));
    MessageList messages;
    ASSERT_EQ(Transform(mrdns, messages), RowImage::Done);
    EXPECT_EQ(CountErrorMessages(messages), 0);
    double nX[4], nY[4];
    for (int i = 0; i < 4; ++i) {
        nX[i] = X_[i] + dx;
        nY[i] = Y_[i] + dy;
    }
    ExpectFrameOfCorners(nX, nY);
    ExpectSameAsGdalwarp(nX, nY);
}

TEST_F(MonoAffinePeer, From1965To2000AgreesWithGdalwarpAndCs2cs) {
    const win::HMODULE meridian = win::LoadLibrary("meridian.dll");
    if (!meridian) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    {
        AbstractMRDNS mrdns;
        ASSERT_NE(mrdns.Object(), nullptr);
        ASSERT_EQ(mrdns.Object()->SetSystems(2172, 2178), 0);
        MessageList messages;
        ASSERT_EQ(Transform(mrdns, messages), RowImage::Done);
        EXPECT_EQ(CountErrorMessages(messages), 0);
    }
    win::FreeLibrary(meridian);

    const auto moved = Cs2cs(2172, 2178, {{X_[0], Y_[0]}, {X_[1], Y_[1]}, {X_[2], Y_[2]}, {X_[3], Y_[3]}});
    ASSERT_EQ(moved.size(), 4u) << "is cs2cs (proj-bin) installed?";
    double nX[4], nY[4];
    for (size_t i = 0; i < 4; ++i) {
        nX[i] = moved[i][0];
        nY[i] = moved[i][1];
    }
    ExpectFrameOfCorners(nX, nY);
    ExpectSameAsGdalwarp(nX, nY);
}

// The identity between one system and itself, as "2000/6 -> 2000/6" chooses it.
class SameSystem : public ShiftMrdn {
public:
    explicit SameSystem(int epsg) : ShiftMrdn(0, 0), epsg_(epsg) {}
    void ChosenSystems(int* s, int* t) const override { *s = *t = epsg_; }

private:
    int epsg_;
};

// A GeoTIFF as GDAL writes it: 1-bit fax G4 (MinIsBlack, GDAL's way) or LZW RGB, 0.5 m pixels,
// a diagonal of ink, in the given system.
void WriteGdalGeoTiff(const fs::path& path, bool mono, int epsg, double x0, double y1) {
    char** options = nullptr;
    options = CSLSetNameValue(options, "COMPRESS", mono ? "CCITTFAX4" : "LZW");
    if (mono) options = CSLSetNameValue(options, "NBITS", "1");
    const int bands = mono ? 1 : 3;
    Dataset ds(GetGDALDriverManager()->GetDriverByName("GTiff")->Create(path.c_str(), kW, kH, bands, GDT_Byte,
                                                                          options));
    CSLDestroy(options);
    ASSERT_TRUE(ds);
    double gt[6] = {x0, kPixel, 0, y1, 0, -kPixel};
    ds->SetGeoTransform(gt);
    OGRSpatialReference srs;
    srs.importFromEPSG(epsg);
    ds->SetSpatialRef(&srs);
    std::vector<uint8_t> v(static_cast<size_t>(kW) * kH, mono ? 1 : 200);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (std::abs(x * kH - y * kW) < kW) v[static_cast<size_t>(y * kW + x)] = 0;
    for (int b = 1; b <= bands; ++b)
        ASSERT_EQ(ds->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, kW, kH, v.data(), kW, kH, GDT_Byte, 0, 0, nullptr),
                  CE_None);
}

// The batch on GDAL's GeoTIFFs with every default ("TIFF ZUD7" checked in the converter and in
// the raster engine): the 1-bit output lands at gdalinfo's corners of its source with the
// source's photometric reading, values and EPSG code; the colour row is written as it was, in its
// own system, and marked and reported as such.
TEST(MonoAffineBatchPeer, GdalGeoTiffsKeepTheirPlaceValuesAndSystem) {
    GDALAllRegister();
    vqtest::TempDir dir;
    georef_test::DecimalSeparatorGuard separator{'.'};
    BoxRecorder boxes;
    const fs::path iniBefore = vcl::ProgramIniFile();
    vcl::SetProgramIniFile(dir / "pixora.ini");
    const fs::path out = dir / "out";
    fs::create_directory(out);
    const struct {
        const char* name;
        bool mono;
        int epsg;
        double x0, y1;
        RowImage row;
    } cases[] = {
        {"bw2177.tif", true, 2177, 6500837, 5600964, RowImage::Done},
        {"rgb2180.tif", false, 2180, 637000, 486000, RowImage::SavedAsIs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path src = dir / c.name;
        WriteGdalGeoTiff(src, c.mono, c.epsg, c.x0, c.y1);
        T_imgfVQrast imgf;
        imgf.DesignOverride = DesignFileParams{};  // the converter's defaults
        MonoAffineSteps steps;
        steps.Load = [&](const std::string& path, MessageList* m, GFLIMG& r) {
            return imgf.LoadRasterRecord(path, m, r);
        };
        steps.Calibrate = [](GFLIMG* r, MessageList* m, const TRF_* trf, int n, int k) {
            return CalibrateRaster(r, m, trf, n, k, CalibrationOptions{});
        };
        steps.ChosenFormat = [] { return gfl::GetFormatIndexByName("tiff"); };
        AbstractMRDNS mrdns(new SameSystem(c.epsg));
        MessageList messages;
        ASSERT_EQ(TransformMonoAffine(src.string(), out.string(), mrdns, steps, messages, 1, 1), c.row);
        EXPECT_EQ(CountErrorMessages(messages), 0);
        const bool reported = std::any_of(messages.begin(), messages.end(), [](const std::string& l) {
            return l.find("zapisany bez transformacji") != std::string::npos;
        });
        EXPECT_EQ(reported, !c.mono);

        Dataset source(GDALDataset::Open(src.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
        Dataset output(GDALDataset::Open((out / c.name).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
        ASSERT_TRUE(source && output);
        double a[6], b[6];
        ASSERT_EQ(source->GetGeoTransform(a), CE_None);
        ASSERT_EQ(output->GetGeoTransform(b), CE_None);
        const double w = output->GetRasterXSize(), h = output->GetRasterYSize();
        EXPECT_NEAR(b[0], a[0], kPixel);
        EXPECT_NEAR(b[3], a[3], kPixel);
        EXPECT_NEAR(b[0] + w * b[1], a[0] + kW * a[1], kPixel);
        EXPECT_NEAR(b[3] + h * b[5], a[3] + kH * a[5], kPixel);
        const OGRSpatialReference* srs = output->GetSpatialRef();
        ASSERT_NE(srs, nullptr);
        EXPECT_STREQ(srs->GetAuthorityCode(nullptr), std::to_string(c.epsg).c_str());
        if (c.mono) {
            ASSERT_EQ(w, kW);
            ASSERT_EQ(h, kH);
            EXPECT_EQ(Band(*output), Band(*source)) << "the values of the source";
        }
    }
    vcl::SetProgramIniFile(iniBefore);
}

// One run over a folder of 1-bit GeoTIFFs in every zone of the 2000 system and in the 1992 system,
// with 2178 -> 2180 chosen: each row is read in its file's own system, said in its line, and lands
// in 2180 at the corners of its source (gdalinfo's) as cs2cs takes them there. A file in a system
// the coordinate library does not know is refused naming that system. The chosen pair holds after.
TEST(MonoAffineBatchPeer, AFolderInEveryNationalGridIsOneRunEachReadInItsOwnSystem) {
    const win::HMODULE meridian = win::LoadLibrary("meridian.dll");
    if (!meridian) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    GDALAllRegister();
    vqtest::TempDir dir;
    georef_test::DecimalSeparatorGuard separator{'.'};
    BoxRecorder boxes;
    const fs::path iniBefore = vcl::ProgramIniFile();
    vcl::SetProgramIniFile(dir / "pixora.ini");
    const fs::path folder = dir / "arkusze", out = dir / "out";
    fs::create_directory(folder);
    fs::create_directory(out);
    const struct {
        int epsg;
        double x0, y1;
        const char* name;  // of its system in the row's line
    } sheets[] = {
        {2176, 5500000, 5800000, "EPSG:2176 (układ 2000, strefa 5)"},
        {2177, 6500837, 5600964, "EPSG:2177 (układ 2000, strefa 6)"},
        {2178, 7500000, 5800000, "EPSG:2178 (układ 2000, strefa 7)"},
        {2179, 8500000, 5800000, "EPSG:2179 (układ 2000, strefa 8)"},
        {2180, 637000, 486000, "EPSG:2180 (układ 1992)"},
        {32634, 500000, 5800000, "EPSG:32634"},
    };
    for (const auto& s : sheets) WriteGdalGeoTiff(folder / ("ark" + std::to_string(s.epsg) + ".tif"), true, s.epsg, s.x0, s.y1);
    {
        T_imgfVQrast imgf;
        imgf.DesignOverride = DesignFileParams{};  // the converter's defaults
        MonoAffineSteps steps;
        steps.Load = [&](const std::string& path, MessageList* m, GFLIMG& r) {
            return imgf.LoadRasterRecord(path, m, r);
        };
        steps.Calibrate = [](GFLIMG* r, MessageList* m, const TRF_* trf, int n, int k) {
            return CalibrateRaster(r, m, trf, n, k, CalibrationOptions{});
        };
        steps.ChosenFormat = [] { return gfl::GetFormatIndexByName("tiff"); };
        AbstractMRDNS mrdns;
        ASSERT_NE(mrdns.Object(), nullptr);
        ASSERT_EQ(mrdns.Object()->SetSystems(2178, 2180), 0);
        const int n = static_cast<int>(std::size(sheets));
        int k = 0;
        for (const auto& s : sheets) {
            const std::string name = "ark" + std::to_string(s.epsg) + ".tif";
            const fs::path src = folder / name;
            SCOPED_TRACE(name);
            MessageList messages;
            const RowImage row = TransformMonoAffine(src.string(), out.string(), mrdns, steps, messages, n, ++k);
            std::string said;
            for (const std::string& l : messages) said += l + "\n";
            if (s.epsg == 32634) {
                EXPECT_EQ(row, RowImage::Failed);
                EXPECT_NE(said.find("E Nie udało się przetransformować rastra: " + src.string()), std::string::npos)
                    << said;
                EXPECT_NE(said.find("I Raster ma własny układ współrzędnych EPSG:32634"), std::string::npos) << said;
                EXPECT_EQ(said.find("Przypuszczalnie"), std::string::npos) << said;
                EXPECT_FALSE(fs::exists(out / name));
                continue;
            }
            ASSERT_EQ(row, RowImage::Done) << said;
            EXPECT_EQ(CountErrorMessages(messages), 0) << said;
            // the chosen source for its own system, the file's own one for the others
            EXPECT_NE(said.find(std::string("układu ") + s.name + (s.epsg == 2178 ? " do układu" : " (z nagłówka pliku")),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find("do układu EPSG:2180 (układ 1992): " + src.string()), std::string::npos) << said;

            const gdal_test::GdalinfoReading before = gdal_test::ReadWithGdalinfo(src.string());
            const gdal_test::GdalinfoReading after = gdal_test::ReadWithGdalinfo((out / name).string());
            ASSERT_TRUE(before.Ok && after.Ok);
            EXPECT_EQ(after.Epsg, 2180);
            const auto moved = Cs2cs(s.epsg, 2180,
                                     {{before.X0, before.Y0}, {before.X0, before.Y1}, {before.X1, before.Y1},
                                      {before.X1, before.Y0}});
            ASSERT_EQ(moved.size(), 4u) << "is cs2cs (proj-bin) installed?";
            double lx = 1e300, ly = 1e300, hx = -1e300, hy = -1e300;
            for (const auto& p : moved) {
                lx = std::min(lx, p[0]);
                hx = std::max(hx, p[0]);
                ly = std::min(ly, p[1]);
                hy = std::max(hy, p[1]);
            }
            // the 1-bit output is the upright frame of the moved corners, within a pixel
            EXPECT_NEAR(after.X0, lx, kPixel);
            EXPECT_NEAR(after.Y0, ly, kPixel);
            EXPECT_NEAR(after.X1, hx, kPixel);
            EXPECT_NEAR(after.Y1, hy, kPixel);
        }
        EXPECT_EQ(mrdns.ChosenSystem(false), 2178);
        EXPECT_EQ(mrdns.ChosenSystem(true), 2180);
    }
    win::FreeLibrary(meridian);
    vcl::SetProgramIniFile(iniBefore);
}

// A 1-bit scan with a world file turned by 0.01 (GDAL reads it so), or with a GEO naming the four
// corners of a rectangle turned by 30 degrees: the converter cannot place a turned 1-bit raster, so
// the row is refused naming the file that turns it, and neither the default placement (here the
// host's view) nor the corners' bounding box is transformed or written.
TEST(MonoAffineBatchPeer, ATurnedCompanionOfAOneBitScanIsRefusedForItsRotation) {
    GDALAllRegister();
    const double c = std::cos(30 * 3.141592653589793 / 180), s = 0.5;
    char corners[300];
    std::snprintf(corners, sizeof corners, "%.6f %.6f\n%.6f %.6f\n%.6f %.6f\n%.6f %.6f\n", 637000.0, 486000.0,
                  637000 - 75 * s, 486000 + 75 * c, 637000 + 100 * c - 75 * s, 486000 + 100 * s + 75 * c,
                  637000 + 100 * c, 486000 + 100 * s);
    struct Case {
        const char* companion;
        std::string text;
        const char* how;
    };
    const Case cases[] = {
        {"skan.tfw", "0.5\n0.01\n0.01\n-0.5\n637000.25\n486149.75\n", "(niezerowe wyrazy skręcenia)"},
        {"skan.geo", corners, "(narożniki obróconego prostokąta)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.companion);
        vqtest::TempDir dir;
        georef_test::DecimalSeparatorGuard separator{'.'};
        BoxRecorder boxes;
        const fs::path iniBefore = vcl::ProgramIniFile();
        vcl::SetProgramIniFile(dir / "pixora.ini");
        const fs::path out = dir / "out", src = dir / "skan.tif";
        fs::create_directory(out);
        {
            char** options = CSLSetNameValue(nullptr, "NBITS", "1");
            Dataset ds(
                GetGDALDriverManager()->GetDriverByName("GTiff")->Create(src.c_str(), kW, kH, 1, GDT_Byte, options));
            CSLDestroy(options);
            ASSERT_TRUE(ds);
            ds->GetRasterBand(1)->Fill(1);
        }
        vqtest::WriteFile(dir / k.companion, k.text);
        if (fs::path(k.companion).extension() == ".tfw") {
            Dataset ds(GDALDataset::Open(src.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
            ASSERT_TRUE(ds);
            double gt[6];
            ASSERT_EQ(ds->GetGeoTransform(gt), CE_None);
            EXPECT_DOUBLE_EQ(gt[2], 0.01);
            EXPECT_DOUBLE_EQ(gt[4], 0.01);
        }
        T_imgfVQrast imgf;
        imgf.DesignOverride = DesignFileParams{};
        // Inside a host: the view is the default placement.
        imgf.ViewWindow = {637000, 486000, 637200, 486150};
        imgf.ViewWindowPresent = true;
        MonoAffineSteps steps;
        steps.Load = [&](const std::string& path, MessageList* m, GFLIMG& r) {
            return imgf.LoadRasterRecord(path, m, r);
        };
        steps.Calibrate = [](GFLIMG* r, MessageList* m, const TRF_* trf, int n, int i) {
            return CalibrateRaster(r, m, trf, n, i, CalibrationOptions{});
        };
        steps.ChosenFormat = [] { return gfl::GetFormatIndexByName("tiff"); };
        AbstractMRDNS mrdns(new ShiftMrdn(100, 100));
        MessageList messages;
        EXPECT_EQ(TransformMonoAffine(src.string(), out.string(), mrdns, steps, messages, 1, 1), RowImage::Failed);
        std::string said;
        for (const std::string& l : messages) said += l + "\n";
        EXPECT_NE(said.find("E Nie udało się przetransformować rastra: " + src.string()), std::string::npos) << said;
        EXPECT_NE(said.find("I Plik " + (dir / k.companion).string() + " obraca raster monochromatyczny " + k.how),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("Przypuszczalnie"), std::string::npos) << said;
        EXPECT_TRUE(fs::is_empty(out));
        vcl::SetProgramIniFile(iniBefore);
    }
}

// A 16-bit GeoTIFF (UInt16, 1992 system) in the batch: as TIFF it is written unchanged, as GDAL
// reads it (type, values, system, place), with its world file; in a format of 8 bits a sample
// the row is refused with a line that says why, and nothing is written.
TEST(MonoAffineBatchPeer, ASixteenBitGeoTiffIsWrittenUnchangedOrRefused) {
    GDALAllRegister();
    vqtest::TempDir dir;
    georef_test::DecimalSeparatorGuard separator{'.'};
    BoxRecorder boxes;
    const fs::path iniBefore = vcl::ProgramIniFile();
    vcl::SetProgramIniFile(dir / "pixora.ini");
    const fs::path src = dir / "dem2180.tif";
    std::vector<uint16_t> values(static_cast<size_t>(kW) * kH);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint16_t>(300 + i * 7 % 65000);
    {
        char** options = CSLSetNameValue(nullptr, "COMPRESS", "LZW");
        Dataset ds(GetGDALDriverManager()->GetDriverByName("GTiff")->Create(src.c_str(), kW, kH, 1, GDT_UInt16,
                                                                              options));
        CSLDestroy(options);
        ASSERT_TRUE(ds);
        double gt[6] = {637000, kPixel, 0, 486000, 0, -kPixel};
        ds->SetGeoTransform(gt);
        OGRSpatialReference srs;
        srs.importFromEPSG(2180);
        ds->SetSpatialRef(&srs);
        ASSERT_EQ(ds->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, kW, kH, values.data(), kW, kH, GDT_UInt16, 0, 0,
                                                 nullptr),
                  CE_None);
    }
    const struct {
        const char* format;
        RowImage row;
        const char* line;
    } cases[] = {
        {"tiff", RowImage::SavedAsIs, "W Raster zapisany bez transformacji (w układzie źródłowym) jako niezmieniona "
                                      "kopia pliku (16 bitów na składową"},
        {"bmp", RowImage::Failed, "E Raster ma 16 bitów na składową, a w wybranym formacie zapisu miałby 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const fs::path out = dir / c.format;
        fs::create_directory(out);
        T_imgfVQrast imgf;
        imgf.DesignOverride = DesignFileParams{};
        MonoAffineSteps steps;
        steps.Load = [&](const std::string& path, MessageList* m, GFLIMG& r) {
            return imgf.LoadRasterRecord(path, m, r);
        };
        steps.ChosenFormat = [&] { return gfl::GetFormatIndexByName(c.format); };
        AbstractMRDNS mrdns(new SameSystem(2180));
        MessageList messages;
        ASSERT_EQ(TransformMonoAffine(src.string(), out.string(), mrdns, steps, messages, 1, 1), c.row);
        const bool said = std::any_of(messages.begin(), messages.end(), [&](const std::string& l) {
            return l.rfind(c.line, 0) == 0 && l.find(src.string()) != std::string::npos;
        });
        EXPECT_TRUE(said) << (messages.empty() ? std::string() : messages.back());
        if (c.row == RowImage::Failed) {
            EXPECT_TRUE(fs::is_empty(out)) << "nothing written";
            continue;
        }
        Dataset output(GDALDataset::Open((out / src.filename()).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
        ASSERT_TRUE(output);
        GDALRasterBand* band = output->GetRasterBand(1);
        EXPECT_EQ(band->GetRasterDataType(), GDT_UInt16);
        std::vector<uint16_t> back(values.size());
        ASSERT_EQ(band->RasterIO(GF_Read, 0, 0, kW, kH, back.data(), kW, kH, GDT_UInt16, 0, 0, nullptr), CE_None);
        EXPECT_EQ(back, values) << "every value as it was";
        const OGRSpatialReference* srs = output->GetSpatialRef();
        ASSERT_NE(srs, nullptr);
        EXPECT_STREQ(srs->GetAuthorityCode(nullptr), "2180");
        double gt[6];
        ASSERT_EQ(output->GetGeoTransform(gt), CE_None);
        EXPECT_NEAR(gt[0], 637000, 1e-6);
        EXPECT_NEAR(gt[3], 486000, 1e-6);
        // its world file places it where its header does (the upper-left pixel's centre)
        std::istringstream tfw(vqtest::ReadFile(out / "dem2180.TFW"));
        double w[6] = {};
        for (double& v : w) tfw >> v;
        EXPECT_NEAR(w[0], kPixel, 1e-9);
        EXPECT_NEAR(w[4], 637000 + kPixel / 2, 1e-6);
        EXPECT_NEAR(w[5], 486000 - kPixel / 2, 1e-6);
        EXPECT_TRUE(fs::exists(out / "dem2180.GEO"));
    }
    vcl::SetProgramIniFile(iniBefore);
}

}  // namespace
