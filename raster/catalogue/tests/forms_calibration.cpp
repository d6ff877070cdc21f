// The catalogue's calibration menu driven over a fake catalogue: the points of a raster opened in
// the transformation window and confirmed into the raster, saved beside it, and the selected
// rasters calibrated with their transformations (host progress recorded by a fake host).
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "raster/catalogue/calibration_commands.h"
#include "raster/tests/core_georef_support.h"
#include "raster/converter/corner_affine.h"
#include "forms_catcmd_support.h"
#include "raster/core/gflimg.h"
#include "raster/tests/helper_fake_host.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/forms/transf_vqrast.h"

namespace {

using namespace catcmdtest;
using georef_test::Georef;

// Four points of a pure shift by (100, 50).
void GivePoints(GFLIMG& raster) {
    // A fresh list replaces whatever points the raster had, and the raster owns it.
    raster.AdjustPoints = std::make_unique<CalibPointList>();
    const double p[4][2] = {{0, 0}, {60, 0}, {60, 40}, {0, 40}};
    for (int i = 0; i < 4; ++i) {
        auto point = std::make_unique<PKT_>(i + 1);
        // The position comes first and its shifted target after it: the third point goes from (60,
        // 40) to (160, 90).
        SetCalibPoint(*point, i + 1, "P" + std::to_string(i + 1), p[i][0], p[i][1], p[i][0] + 100, p[i][1] + 50, 0, 0,
                      false);
        raster.AdjustPoints->push_back({"1", std::move(point)});
    }
}

// A transformation moving the raster's corners by (dx, dy).
std::shared_ptr<TRF_> Shift(const GFLIMG& raster, double dx, double dy) {
    double X[4], Y[4], nX[4], nY[4];
    // The corners come from the raster's present georeference, so set that before asking for a
    // shift.
    GeorefToCornersXY(raster.Georef, X, Y, nullptr);
    for (int i = 0; i < 4; ++i) {
        nX[i] = X[i] + dx;
        nY[i] = Y[i] + dy;
    }
    auto trf = std::make_shared<TRF_>();
    MessageList lines;
    // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_EQ(FitCornerAffine(X, Y, nX, nY, lines, *trf), 0);
    return trf;
}

// Adds a shortcut to the transformation window; the window pointer is dereferenced unchecked, so
// the fake catalogue must have one.
class CatalogueCalibration : public CatalogueCommandTest {
protected:
    T_transfVQrast& Transf() { return *Cat().Transf(); }
};

TEST_F(CatalogueCalibration, OpeningPointsNeedsExactlyOneSelectedRaster) {
    // The four calls meet four states in turn: an empty catalogue, two rows with none selected,
    // both selected, and assigning points while both are selected. Each must give exactly one box,
    // in this order.
    pmi_PunktyDostosowaniaDoKalibracjiClick(Cat());
    AddRaster("a.tif", false, Georef(0, 0, 60, 40));
    AddRaster("b.tif", false, Georef(0, 0, 60, 40));
    pmi_PunktyDostosowaniaDoKalibracjiClick(Cat());
    Cat().Select({0, 1});
    pmi_PunktyDostosowaniaDoKalibracjiClick(Cat());
    AssignCalibPoints(Cat());
    EXPECT_EQ(BoxTexts(),
              "VADuravo: Brak rastrów w kartotece!\n"
              "VADuravo: Zaznacz jeden raster do kalibracji w kartotece!\n"
              "VADuravo: Zaznaczono więcej niż jeden raster do kalibracji w kartotece!\n"
              "VADuravo: Zaznacz jeden raster w kartotece któremu przypisze się punkty i parametry transformacji!\n");
    EXPECT_FALSE(Transf().isVisible());
}

TEST_F(CatalogueCalibration, ConfirmedPointsAndFitGoToTheRasterAndNotToTheNextOne) {
    GFLIMG& a = AddRaster("a.tif", true, Georef(0, 0, 60, 40));
    GFLIMG& b = AddRaster("b.tif", false, Georef(0, 0, 60, 40));
    GivePoints(a);
    // Bound before any click, because this test confirms through the window's own OK button. The
    // type change test calls AssignCalibPoints directly and needs no binding.
    BindCalibPointButtons(Cat());

    pmi_PunktyDostosowaniaDoKalibracjiClick(Cat());
    ASSERT_TRUE(Transf().isVisible());
    EXPECT_EQ(Transf().chbPunkty->count(), 4);
    // Opening the window already computes the fit from the four points, so OK can be pressed at
    // once.
    EXPECT_EQ(Transf().Computed, 1);
    QTest::mouseClick(Transf().sbOk, Qt::LeftButton);
    EXPECT_FALSE(Transf().isVisible());
    ASSERT_TRUE(a.Calibration);
    EXPECT_EQ(a.Calibration->Type, Transf().Type);
    EXPECT_EQ(Cat().Column(0, kColumnCalibration), T_transfVQrast::TransformationShortName(Transf().Type));
    EXPECT_EQ(Cat().Column(0, kColumnPoints), "4");

    // The next raster has no points: the window starts empty, and confirming leaves it without
    // the first raster's points and fit.
    Cat().Select({1});
    pmi_PunktyDostosowaniaDoKalibracjiClick(Cat());
    EXPECT_EQ(Transf().chbPunkty->count(), 0);
    QTest::mouseClick(Transf().sbOk, Qt::LeftButton);
    EXPECT_FALSE(b.Calibration);
    // A missing list and an empty one both mean that the raster has no points.
    EXPECT_TRUE(!b.AdjustPoints || b.AdjustPoints->empty());
    EXPECT_EQ(Cat().Column(1, kColumnCalibration), "");
    EXPECT_EQ(Cat().Column(1, kColumnPoints), "");
    // The first raster kept its own.
    ASSERT_TRUE(a.AdjustPoints);
    EXPECT_EQ(a.AdjustPoints->size(), 4u);
}

TEST_F(CatalogueCalibration, TypeChangeWithoutFitDropsTheTransformationButKeepsThePoints) {
    GFLIMG& a = AddRaster("a.tif", true, Georef(0, 0, 60, 40));
    GivePoints(a);
    // An earlier transformation is put on the raster so that the test can see it dropped.
    a.Calibration = Shift(a, 1, 1);
    pmi_PunktyDostosowaniaDoKalibracjiClick(Cat());
    Transf().SetType(kTrfPolynomial3);  // too few points for it
    // Fatal on purpose: if the fit had been computed, the checks below would say nothing about a
    // missing one.
    ASSERT_EQ(Transf().Computed, 0);
    AssignCalibPoints(Cat());
    EXPECT_FALSE(a.Calibration);
    EXPECT_EQ(Cat().Column(0, kColumnCalibration), "");
    EXPECT_EQ(Cat().Column(0, kColumnPoints), "4");

    // An emptied point list clears the raster's points.
    pmi_PunktyDostosowaniaDoKalibracjiClick(Cat());
    // Deleting goes on in the window alone; the raster's list is cleared when the points are
    // assigned afterwards.
    Transf().sbDeleteAllClick();
    AssignCalibPoints(Cat());
    EXPECT_TRUE(!a.AdjustPoints || a.AdjustPoints->empty());
    EXPECT_EQ(Cat().Column(0, kColumnPoints), "");
}

TEST_F(CatalogueCalibration, SavedPointsLieBesideTheRaster) {
    GFLIMG& a = AddRaster("scan.tif", true, Georef(0, 0, 60, 40));
    GivePoints(a);
    pmi_PunktyDostosowaniaDoKalibracjiClick(Cat());
    BindCalibPointButtons(Cat());
    QTest::mouseClick(Transf().sbSavePoints, Qt::LeftButton);
    // The file takes the raster's folder and base name with an upper-case extension, which matters
    // where file names are case-sensitive.
    const fs::path file = dir_ / "scan.TXT";
    ASSERT_TRUE(fs::exists(file));
    // One line for each point, with no heading line.
    EXPECT_EQ(Lines(file).size(), 4u);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().caption, "VQrast");
    EXPECT_EQ(boxes_.back().text, "Współrzędne punktów dostosowania zapisano do pliku: " + file.string());
}

TEST_F(CatalogueCalibration, OnlySelectedRastersWithATransformationAreCalibrated) {
    // Created before the command runs, so that the progress calls from the very first one are
    // recorded.
    vqtest::RecordingHost host;
    GFLIMG& plain = AddRaster("plain.tif", true, Georef(1000, 2000, 60, 40));
    GFLIMG& fitted = AddRaster("fitted.tif", true, Georef(1000, 2000, 60, 40));
    GFLIMG& unselected = AddRaster("other.tif", false, Georef(1000, 2000, 60, 40));
    // Marks are cleared after the rasters are added, so a 1 found later comes from the
    // calibration.
    for (GFLIMG* r : {&plain, &fitted, &unselected}) r->Modified = 0;
    fitted.Calibration = Shift(fitted, 10, 5);
    unselected.Calibration = Shift(unselected, 10, 5);
    // Only one raster passes both conditions: the first is selected without a transformation, the
    // third has one but is not selected.
    EXPECT_EQ(CountByCalibKind(Cat()), 1);

    pmi_KalibrujRastryClick(Cat());
    // The shift by (10, 5) moves the origin from (1000, 2000) to (1010, 2005), and the size stays
    // 60 by 40.
    georef_test::ExpectGeoref(Georef(1010, 2005, 60, 40), fitted.Georef, 1e-6);
    EXPECT_EQ(fitted.GeorefKindChosen, 2);
    EXPECT_EQ(fitted.Modified, 1);
    EXPECT_EQ(Cat().Column(1, kColumnGeoref), "MODYF.");
    for (GFLIMG* r : {&plain, &unselected}) {
        georef_test::ExpectGeoref(Georef(1000, 2000, 60, 40), r->Georef);
        EXPECT_EQ(r->Modified, 0);
    }
    EXPECT_EQ(Cat().Column(0, kColumnGeoref), "");
    const std::vector<std::string>& calls = host.Calls;
    // Fatal, because the checks below take the first call and the last two by position.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "StartProgress 0 100 1 0");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetProgressText Tworzenie tablicy bitmap dla rastra: fitted.tif, 1 z 1"),
              calls.end());
    // The end of the progress must come before the final command to the host, so these two are
    // checked by their place at the end.
    EXPECT_EQ(calls[calls.size() - 2], "EndProgress Kalibrację zakończono pomyślnie");
    EXPECT_EQ(calls.back(), "RunCommand Select");
    EXPECT_EQ(Cat().Calls.back(), "RefreshHostView 0 0");
}

TEST_F(CatalogueCalibration, ZeroRotationIsKeptOnlyWhenTheUserSaysYes) {
    AddRaster("a.tif", true, Georef(0, 0, 60, 40));
    QComboBox* placing = Cat().Settings()->cmbKindPuttingRastKalibr;
    // Index 0 is the setting being questioned: Yes leaves it, while No moves the chooser to index
    // 1.
    for (auto [answer, index] : {std::pair{int(win::IDYES), 0}, std::pair{int(win::IDNO), 1}}) {
        // Reset on each pass, so the result of one answer does not carry over into the next.
        placing->setCurrentIndex(0);
        boxes_.clear();
        boxAnswers_ = {answer};
        pmi_KalibrujRastryClick(Cat());
        EXPECT_EQ(placing->currentIndex(), index);
        ASSERT_EQ(boxes_.size(), 2u);
        // The second button is the default, so pressing Enter without reading answers No.
        EXPECT_EQ(boxes_[0].style, win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2);
        // Then the run: no raster has a transformation.
        EXPECT_EQ(boxes_[1].text, "Brak zaznaczonych rastrów z określonymi parametrami do kalibracji!");
    }
}

TEST_F(CatalogueCalibration, ApproximateCalibrationNeedsFenceThenFrame) {
    AddRaster("a.tif", true, Georef(0, 0, 60, 40));
    // The fake catalogue reads no host: the extents stay as the test sets them.
    T_imgfVQrast& imgf = *Cat().Imgf();
    // Each run lacks just one of the two extents, so each box can be tied to its own cause. The
    // raster's georeference column must stay empty after both.
    imgf.FencePresent = false;
    imgf.SectionFramePresent = true;
    pmi_KalibrujWstepnieRastryClick(Cat());
    imgf.FencePresent = true;
    imgf.SectionFramePresent = false;
    pmi_KalibrujWstepnieRastryClick(Cat());
    EXPECT_EQ(BoxTexts(), "VADuravo: Brak ogrodzenia w rysunku!\nVADuravo: Brak ramki sekcyjnej w rysunku!\n");
    EXPECT_EQ(Cat().Column(0, kColumnGeoref), "");
}

TEST_F(CatalogueCalibration, GeorefModificationAppliesTheChosenSource) {
    GFLIMG& r = AddRaster("a.tif", true, Georef(0, 0, 60, 40));
    // The companion source is marked as present and given its own placing, which the second
    // command below should pick up.
    r.VariantPresent[kGeorefCompanion] = 1;
    r.Variants[kGeorefCompanion].Proportional = Georef(5000, 6000, 120, 80);
    // Queues a click for the next modal dialog. It must be queued before the command is called,
    // because the command does not return until its dialog closes.
    auto click = [this](const char* button) {
        modal_.Then([button](QWidget* w) {
            QPushButton* b = w->findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_NE(b, nullptr) << button;
            EXPECT_TRUE(b->isEnabled()) << button;
            QTest::mouseClick(b, Qt::LeftButton);
        });
    };
    // The default choice keeps the placing unchanged, yet still marks the modified variant as
    // present.
    click("btnGeoDefault");
    pmi_ModyfGeoRefRastClick(Cat());
    georef_test::ExpectGeoref(Georef(0, 0, 60, 40), r.Georef);
    EXPECT_EQ(r.VariantPresent[kGeorefModified], 1);

    // The companion source replaces the raster's placing with (5000, 6000, 120, 80) and is
    // recorded as the chosen kind.
    click("btnGeoOutside");
    pmi_ModyfGeoRefRastClick(Cat());
    georef_test::ExpectGeoref(Georef(5000, 6000, 120, 80), r.Georef);
    EXPECT_EQ(r.GeorefKindChosen, kGeorefCompanion);

    click("btnGeoInteractive");
    pmi_ModyfGeoRefRastClick(Cat());
    // No click is left over, so each of the three commands did open its dialog.
    EXPECT_EQ(modal_.Pending(), 0u);
    // Each command reads the host extents first and refreshes the host view last. Between them the
    // default choice calls nothing, the companion one shows the source column, and the interactive
    // one starts placing by hand.
    EXPECT_EQ(Cat().Calls, (std::vector<std::string>{"ReadHostExtents", "RefreshHostView 1 0", "ReadHostExtents",
                                                     "ShowGeorefSourceColumn 0", "RefreshHostView 1 0",
                                                     "ReadHostExtents", "StartInteractiveGeoref 0",
                                                     "RefreshHostView 1 0"}));
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
