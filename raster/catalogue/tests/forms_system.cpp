// The catalogue's move of rasters to another coordinate system: the systems chosen through the
// coordinate library (answered in place of its dialog), the corners fitted and the raster
// calibrated or, for colour under "tylko GEO", only its georeference moved.
#include <QComboBox>

#include <cmath>

#include "meridian/abstract_mrdn.h"
#include "raster/catalogue/coordinate_system_command.h"
#include "raster/tests/core_georef_support.h"
#include "forms_catcmd_support.h"
#include "raster/tests/helper_shift_mrdn.h"
#include "win/module.h"
#include "mrdn/mrdn_binding.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/core/pixel_world.h"
#include "raster/forms/transf_vqrast.h"

namespace {

using namespace catcmdtest;
using georef_test::Georef;
using vqtest::ShiftMrdn;

// Checks moving rasters to another coordinate system, first through the menu command and then by
// calling the transform directly. The fixture loads the coordinate library and hooks in an
// answerer that stands for the user choosing or cancelling, so no dialog opens. The load has to
// come before the first raster is added in a test that needs the library. Each test sets a known
// georeference, runs the move and compares georeference, marks and messages with what was there
// before. Teardown runs the base class first, so the library outlasts that step.
class CatalogueSystem : public CatalogueCommandTest {
protected:
    void TearDown() override {
        CatalogueCommandTest::TearDown();
        if (meridian_) {
            // The setter's address lies inside the library, so the answerer has to be unhooked
            // before FreeLibrary.
            if (setAnswerer_) setAnswerer_(nullptr, nullptr);
            win::FreeLibrary(meridian_);
        }
    }
    // The library loaded (before the catalogue's windows bind it) with its choice answered.
    bool LoadMeridian(bool choose) {
        // The handle is kept before the export is looked up, so TearDown frees the library even
        // when this method returns false for a missing setter.
        meridian_ = win::LoadLibrary("meridian.dll");
        if (!meridian_) return false;
        setAnswerer_ =
            reinterpret_cast<MrdnSetChoiceAnswererFn>(win::GetProcAddress(meridian_, "mrdn_SetChoiceAnswerer"));
        if (!setAnswerer_) return false;
        // Zero means a choice was made, and source and target are both 2180, so coordinates should
        // come back unchanged. The other answerer returns 1 for a cancelled choice and leaves both
        // numbers unset.
        setAnswerer_(choose ? [](void*, int* s, int* t) { return (*s = *t = 2180), 0; }
                            : [](void*, int*, int*) { return 1; },
                     nullptr);
        return true;
    }

    win::HMODULE meridian_ = nullptr;
    MrdnSetChoiceAnswererFn setAnswerer_ = nullptr;
};

TEST_F(CatalogueSystem, IdentityChoiceRewritesMonoRasterOntoTheBoxOfItsCorners) {
    if (!LoadMeridian(true)) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    GFLIMG& plain = AddRaster("plain.tif", true, Georef(500000, 500000, 60, 40));
    GFLIMG& turned = AddRaster("turned.tif", false, Georef(500000, 500000, 60, 40, 30, 30));
    GFLIMG& other = AddRaster("other.tif", true, Georef(500000, 500000, 60, 40));
    Cat().Select({0, 1});
    // Cleared so that a 1 found later can only come from the command.
    other.Modified = plain.Modified = turned.Modified = 0;
    double X[4], Y[4];
    // The corners are taken now because the command overwrites this georeference with the upright
    // box around them.
    GeorefToCornersXY(turned.Georef, X, Y, nullptr);

    pmi_TransfRastUkladClick(Cat());
    georef_test::ExpectGeoref(Georef(500000, 500000, 60, 40), plain.Georef, 1e-6);
    const double minX = *std::min_element(X, X + 4), maxX = *std::max_element(X, X + 4);
    const double minY = *std::min_element(Y, Y + 4), maxY = *std::max_element(Y, Y + 4);
    EXPECT_NEAR(turned.Georef.X, minX, 1e-3);
    EXPECT_NEAR(turned.Georef.Y, minY, 1e-3);
    EXPECT_NEAR(turned.Georef.Width, maxX - minX, 1e-3);
    EXPECT_NEAR(turned.Georef.Height, maxY - minY, 1e-3);
    EXPECT_EQ(turned.Georef.AngleW, 0.0);
    // The rewritten rasters are marked modified; other rows and the columns are left alone.
    EXPECT_EQ(plain.Modified, 1);
    EXPECT_EQ(turned.Modified, 1);
    georef_test::ExpectGeoref(Georef(500000, 500000, 60, 40), other.Georef);
    EXPECT_TRUE(Cat().Columns.empty());
    EXPECT_EQ(other.Modified, 0);
    // Their copies are written in the chosen system.
    EXPECT_EQ(plain.MovedToSystem, 2180);
    EXPECT_EQ(turned.MovedToSystem, 2180);
    EXPECT_EQ(other.MovedToSystem, 0);
    EXPECT_EQ(Cat().Calls.back(), "RefreshHostView 0 0");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(CatalogueSystem, CancelledChoiceOrMissingLibraryLeavesEveryRasterAlone) {
    // Without the library the wrapper answers 1000: nothing happens.
    GFLIMG& r = AddRaster("a.tif", true, Georef(500000, 500000, 60, 40, 10, 10));
    pmi_TransfRastUkladClick(Cat());
    georef_test::ExpectGeoref(Georef(500000, 500000, 60, 40, 10, 10), r.Georef);
    // This catalogue was used without the library, so it is dropped before the load and the second
    // half works with a new one.
    catalogue_.reset();

    // A skip here comes after the half without the library has already been checked.
    if (!LoadMeridian(false)) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    GFLIMG& again = AddRaster("a.tif", true, Georef(500000, 500000, 60, 40, 10, 10));
    pmi_TransfRastUkladClick(Cat());
    georef_test::ExpectGeoref(Georef(500000, 500000, 60, 40, 10, 10), again.Georef);
    EXPECT_EQ(again.MovedToSystem, 0);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ReportText(), "");
    // A cancelled choice ends silently: no box, no report line and not even the host view refresh
    // that closes a successful move.
    EXPECT_TRUE(Cat().Calls.empty());
}

TEST_F(CatalogueSystem, ColourRasterUnderGeorefOnlyKeepsItsPixels) {
    GFLIMG& colour = AddRaster("c.tif", true, Georef(1000, 2000, 60, 40, 20, 20), false, gfl::BitmapType::RGB);
    // The shift is handed straight to the transform, so this test needs no library and is never
    // skipped.
    AbstractMRDNS shift(new ShiftMrdn(300, -100));
    MessageList lines;
    for (int placement : {0, 1}) {
        SCOPED_TRACE(placement);
        Cat().Settings()->cmbKindPuttingRastKalibr->setCurrentIndex(placement);
        // The previous round moved the raster and set its angle to 0; without this reset the
        // second round could not end at 20 degrees.
        colour.Georef = Georef(1000, 2000, 60, 40, 20, 20);
        double X[4], Y[4];
        GeorefToCornersXY(colour.Georef, X, Y, nullptr);
        TransformRasterToSystem(*Cat().Transf(), shift, colour, lines, 1, 1, kColourGeorefOnly);
        EXPECT_TRUE(SameImage(*colour.Bitmaps[0], *Picture(gfl::BitmapType::RGB, 60, 40)));
        // The new range encloses every shifted corner.
        double nX[4], nY[4];
        GeorefToCornersXY(colour.Georef, nX, nY, nullptr);
        // Enclosure is tested rather than equality, since an upright range around turned corners
        // is larger than the raster itself. A corner at X 1000, for example, must land at 1300
        // between these bounds, give or take rounding.
        const double lo = *std::min_element(nX, nX + 4), hi = *std::max_element(nX, nX + 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_GE(X[i] + 300, lo - 1e-6);
            EXPECT_LE(X[i] + 300, hi + 1e-6);
        }
        // Placement 0 gives an upright range, while placement 1 keeps the 20 degree turn.
        if (placement == 0) EXPECT_EQ(colour.Georef.AngleW, 0.0);
        else EXPECT_NEAR(colour.Georef.AngleW, 20.0, 1e-6);
        EXPECT_EQ(colour.MovedToSystem, -1);  // a system the binding does not name
    }
}

}  // namespace
