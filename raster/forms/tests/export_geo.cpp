// The GEO format window as the user drives it (corner boxes, corner order, layouts, header lines)
// and what its choices write; the export's format choice read from the raster-format window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "raster/tests/core_export_support.h"
#include "raster/forms/eksport_vqrast.h"
#include "vcl/form_storage.h"
#include "raster/tests/forms_imgf_support.h"
#include "raster/forms/geo_vqrast.h"

namespace {

using namespace exporttest;

// Drives the GEO format window through real mouse clicks and direct setter calls, then checks both
// the widgets and the file written from its WriteOptions(). Every window test starts with a newly
// built, shown form whose settings go to an ini file in the test's own folder, so no choice leaks
// between tests. Inside one test the state does carry over, and the steps depend on their order.
// The closing test uses another fixture: it reads the chosen format from the raster-format window
// and copies that window's settings into an export record.
class GeoWindowExport : public ::testing::Test {
protected:
    void SetUp() override {
        // The old path is kept first, because the next line replaces a program-wide setting that
        // TearDown must put back.
        iniBefore_ = vcl::ProgramIniFile();
        vcl::SetProgramIniFile(dir_ / "pixora.ini");
        form_ = std::make_unique<T_geoVQrast>();
        form_->show();
        // Mouse clicks and the isVisible() checks need a window that is really on screen; a
        // failure here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }
    void TearDown() override {
        // The form goes while the ini path still points into dir_: its destruction stores the
        // settings, which would otherwise land in the restored ini file.
        form_.reset();
        vcl::SetProgramIniFile(iniBefore_);
    }

    // Aims near the left edge at half height, where the check mark is, since a box can be wider
    // than its clickable part.
    void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2)); }
    // The order LD, LG, PG, PD is the one used by Step::after, Labels() and CornerLabel.
    std::array<bool, 4> Corners() const {
        return {form_->chbLD->isChecked(), form_->chbLG->isChecked(), form_->chbPG->isChecked(),
                form_->chbPD->isChecked()};
    }
    std::string Labels() const {
        std::string s;
        for (QLabel* l : {form_->LbLD, form_->LbLG, form_->LbPG, form_->LbPD}) s += l->text().toStdString();
        return s;
    }

    vqtest::TempDir dir_;
    std::unique_ptr<T_geoVQrast> form_;
    fs::path iniBefore_;
};

TEST_F(GeoWindowExport, CornerBoxesAreAllFourOrOneDiagonal) {
    T_geoVQrast& f = *form_;
    EXPECT_EQ(Corners(), (std::array<bool, 4>{true, true, true, true}));
    struct Step {
        QCheckBox* box;
        std::array<bool, 4> after;  // LD, LG, PG, PD
    };
    // Each step starts from the state the previous one left, so the rows cannot be reordered or
    // run alone.
    const Step steps[] = {
        {f.chbLG, {true, false, true, false}},  // unchecking LG drops PD: LD and PG stay
        {f.chbLD, {false, true, false, true}},  // unchecking LD drops PG, brings LG and PD back
        {f.chbPG, {true, true, true, true}},    // checking PG checks LD
        {f.chbPD, {true, false, true, false}},
        {f.chbPD, {true, true, true, true}},
    };
    for (const Step& s : steps) {
        Click(s.box);
        EXPECT_EQ(Corners(), s.after) << s.box->objectName().toStdString();
    }

    // A rotated raster needs its four corners: locked until an unrotated one comes.
    Click(f.chbLG);
    // Called with only LD and PG checked, so the return to four boxes is the work of the rotation.
    f.SetRotation(12.5);
    EXPECT_TRUE(f.CornersLocked());
    EXPECT_EQ(Corners(), (std::array<bool, 4>{true, true, true, true}));
    for (QCheckBox* box : {f.chbLD, f.chbLG, f.chbPG, f.chbPD}) {
        Click(box);
        EXPECT_EQ(Corners(), (std::array<bool, 4>{true, true, true, true}));
    }
    f.SetRotation(0.0);
    EXPECT_FALSE(f.CornersLocked());
    Click(f.chbPD);
    EXPECT_EQ(Corners(), (std::array<bool, 4>{true, false, true, false}));
    // Zero leaves the boxes as they are.
    f.SetRotation(0.0);
    EXPECT_EQ(Corners(), (std::array<bool, 4>{true, false, true, false}));
}

TEST_F(GeoWindowExport, OrderComboNumbersTheCornersAndTheFileFollows) {
    EXPECT_EQ(Labels(), "1234");
    form_->cmbKolejnoscGEO->setCurrentIndex(1);
    EXPECT_EQ(Labels(), "1432");

    auto raster = Raster(Picture(gfl::BitmapType::Binary, 10, 5), (dir_ / "a.tif").string(), GEOREF_{0, 0, 10, 5});
    MessageList lines;
    WriteGeoFile(*raster, (dir_ / "a.GEO").string(), 1, kWriteOverwrite, &lines, form_->WriteOptions());
    // Line k holds the corner labelled k. With "1432", PD has label 2 and gives 10 0, while LG has
    // label 4 and gives 0 5.
    EXPECT_EQ(Lines(dir_ / "a.GEO"), (std::vector<std::string>{"0.000 0.000", "10.000 0.000", "10.000 5.000",
                                                              "0.000 5.000"}));
    form_->cmbKolejnoscGEO->setCurrentIndex(0);
    EXPECT_EQ(Labels(), "1234");

    // The stored order comes back with its numbering.
    form_->cmbKolejnoscGEO->setCurrentIndex(1);
    // Destroying the form is what stores index 1; the second form must read the ini only after
    // that.
    form_.reset();
    T_geoVQrast again;
    again.fStorage_geo->RestoreFormPlacement();
    EXPECT_EQ(again.cmbKolejnoscGEO->currentIndex(), 1);
    EXPECT_EQ(again.WriteOptions().CornerLabel, (std::array<int, 4>{1, 4, 3, 2}));
}

TEST_F(GeoWindowExport, LayoutByFormat) {
    T_geoVQrast& f = *form_;
    // Index 0 comes last, so the full layout is checked as one that grows back from the smaller
    // ones.
    const struct {
        int index;
        int height;
        bool names, corners, order, dan;
    } cases[] = {
        {1, 84, false, false, false, false},
        {2, 111, false, false, false, true},
        {0, 246, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        f.cmbFormatGeo->setCurrentIndex(c.index);
        // Lets pending layout and resize events run before the height is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.height(), c.height);
        EXPECT_EQ(f.pnNazwyGEO->isVisible(), c.names);
        EXPECT_EQ(f.pnUstGEO->isVisible(), c.corners);
        EXPECT_EQ(f.cmbKolejnoscGEO->isVisible(), c.order);
        EXPECT_EQ(f.pnDan->isVisible(), c.dan);
    }
}

TEST_F(GeoWindowExport, HeaderBoxesEnableTheirEditsAndChooseTheLines) {
    T_geoVQrast& f = *form_;
    for (QLineEdit* e : {f.edRaster, f.edUklad, f.edDod1, f.edDod2}) EXPECT_FALSE(e->isEnabled());
    Click(f.chbUklad);
    EXPECT_TRUE(f.edUklad->isEnabled());
    EXPECT_FALSE(f.edDod1->isEnabled());

    // The final flag governs only the raster name's box: its text is filled in even when false.
    // The third text is blank, yet its box gets checked.
    f.SetHeaderTexts("a.tif", "2000", "  ", "uwagi", false);
    EXPECT_FALSE(f.chbRaster->isChecked());
    EXPECT_FALSE(f.edRaster->isEnabled());
    EXPECT_FALSE(f.Label1->isEnabled());
    for (QCheckBox* b : {f.chbUklad, f.chbDod1, f.chbDod2}) EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(f.edRaster->text(), QStringLiteral("a.tif"));
    f.SetHeaderTexts("a.tif", "2000", "  ", "uwagi", true);
    EXPECT_TRUE(f.chbRaster->isChecked() && f.edRaster->isEnabled() && f.Label1->isEnabled());

    Click(f.chbDod2);  // the user leaves out the last line
    EXPECT_FALSE(f.edDod2->isEnabled());
    auto raster = Raster(Picture(gfl::BitmapType::Binary, 10, 5), (dir_ / "a.tif").string(), GEOREF_{0, 0, 10, 5});
    MessageList lines;
    GeoWriteOptions o = f.WriteOptions();
    WriteGeoFile(*raster, (dir_ / "a.GEO").string(), 1, kWriteOverwrite, &lines, o);
    const std::vector<std::string> written = Lines(dir_ / "a.GEO");
    // Six is a.tif, 2000 and four corners. The blank text adds no line although its box is
    // checked, and "uwagi" went with its box.
    ASSERT_EQ(written.size(), 6u);
    EXPECT_EQ(written[0], "a.tif");
    EXPECT_EQ(written[1], "2000");
    EXPECT_EQ(written[2], "0.000 0.000");
}

// ---- The export's format choice from the raster-format window ----

using EksportFormatChoice = imgftest::ImgfTest;

TEST_F(EksportFormatChoice, ChosenFormatAndItsOptions) {
    T_imgfVQrast& f = Form();
    f.LsbFormaty->clearSelection();
    EXPECT_EQ(GetChosenExportFormat(f), -1);

    int png = -1;
    for (int i = 0; i < f.LsbFormaty->count(); ++i)
        if (f.LsbFormaty->item(i)->text() == QStringLiteral("png")) png = i;
    // Stops here if there is no png entry, since item(-1) would give a null pointer.
    ASSERT_GE(png, 0);
    f.LsbFormaty->item(png)->setSelected(true);
    EXPECT_EQ(GetChosenExportFormat(f), gfl::GetFormatIndexByName("png"));
    // Two selected entries: the first in list order.
    f.LsbFormaty->item(0)->setSelected(true);
    EXPECT_EQ(GetChosenExportFormat(f), T_imgfVQrast::FormatOf(f.LsbFormaty->item(0)).Index);

    f.cmbTIFFKopresja->setCurrentIndex(2);
    f.trbJPEGKompresja->setValue(55);
    f.chbJPEGProresive->setChecked(true);
    f.sePNGKompresja->setValue(4);
    f.chbPNMTrybAscii->setChecked(true);
    f.cmbRAWOrder->setCurrentIndex(1);
    // The record starts as tiff, so the png values checked below can only come from the copy.
    EKSP_ record((dir_ / "a.tif").string(), gfl::GetFormatIndexByName("tiff"));
    // The index passed in decides the format, though entry 0 is selected too. The settings of the
    // other formats are copied along with png's own.
    CopyFormatSettings(f, gfl::GetFormatIndexByName("png"), record);
    EXPECT_EQ(record.TargetExt, "png");
    EXPECT_EQ(record.SaveOptions->FormatIndex, gfl::GetFormatIndexByName("png"));
    EXPECT_EQ(record.SaveOptions->Compression, gfl::TiffCompression::LZW);
    EXPECT_EQ(record.SaveOptions->Quality, 55);
    EXPECT_TRUE(record.SaveOptions->Progressive);
    // Nothing here touched this option, so it must stay off even with Progressive on.
    EXPECT_FALSE(record.SaveOptions->OptimizeHuffman);
    EXPECT_EQ(record.SaveOptions->CompressionLevel, 4);
    EXPECT_TRUE(record.SaveOptions->Ascii);
    EXPECT_EQ(record.SaveOptions->ChannelOrder, 1);

    T_eksportVQrast dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Eksport rastrów"));
}

}  // namespace
