// A GeoTIFF in national coordinates (EPSG:2178) made by gdal_translate, imported into the catalogue
// from its header, lies at gdalinfo's corners whether "TIFF ZUD7" is checked or not: the
// design-file reading is for files without a system of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <deque>

#include "vcl/form_storage.h"
#include "raster/core/gflimg.h"
#include "raster/tests/helper_answers.h"
#include "raster/tests/helper_fake_host.h"
#include "raster/tests/helper_gdal_rasters.h"
#include "raster/tests/helper_modal.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/proper_vqrast.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "testing/test_support.h"
#include "raster/forms/transf_vqrast.h"
#include "raster/catalogue/tree_vqrast.h"
#include "vcl/vcl.h"

namespace {

class CatalogueProjectedPeer : public ::testing::Test {
protected:
    void SetUp() override {
        iniBefore_ = vcl::ProgramIniFile();
        vcl::SetProgramIniFile(dir / "pixora.ini");
        separator_ = vcl::DecimalSeparator();
        vcl::SetDecimalSeparator('.');
        vqtest::RecordMessageBoxes(boxes);
        vqtest::AnswerFileDialogs(dialogs, answers);
        // A plain GeoTIFF given a national system and extents by gdal_translate.
        file = (dir / "sheet2178.tif").string();
        ASSERT_TRUE(gdal_test::WriteSystemGeoTiff(file, 2178, 7500100, 5800080, 7500160, 5800040));
        gdal = gdal_test::ReadWithGdalinfo(file);
        ASSERT_TRUE(gdal.Ok);
        ASSERT_GT(gdal.X1, gdal.X0);
    }
    void TearDown() override {
        win::SetMessageBoxAnswerer({});
        win::SetFileDialogAnswerer({});
        vcl::SetDecimalSeparator(separator_);
        vcl::SetProgramIniFile(iniBefore_);
    }
    // "Dodaj rastry z dysku" of the file, its georeference taken from the header.
    const GFLIMG& Import(T_treeVQrast& tree) {
        answers.push_back(file);
        vqtest::OnNextModal([](QWidget* modal) {
            if (auto* b = modal->findChild<QPushButton*>(QStringLiteral("btnGeoInside"))) b->click();
        });
        tree.sbImportRastKatal->click();
        EXPECT_EQ(tree.tlvRast->topLevelItemCount(), 1);
        return *RasterOfRow(tree.tlvRast->topLevelItem(0));
    }
    static std::string Report(T_treeVQrast& tree) {
        return tree.transfVQrast->raportVQrast->memRap->toPlainText().toStdString();
    }

    vqtest::TempDir dir;
    std::vector<win::MessageBoxCall> boxes;
    std::vector<win::FileDialogCall> dialogs;
    std::deque<std::optional<std::string>> answers;
    std::string file;
    gdal_test::GdalinfoReading gdal;

private:
    std::filesystem::path iniBefore_;
    char separator_ = '.';
};

TEST_F(CatalogueProjectedPeer, ClearedZud7PlacesTheRasterAtGdalinfoCorners) {
    T_treeVQrast tree;
    tree.imgfVQrast->properVQrast->chbTIFFMSV7->setChecked(false);
    const GFLIMG& r = Import(tree);
    EXPECT_EQ(r.GeorefKindChosen, kGeorefHeader);
    EXPECT_NEAR(r.Georef.X, gdal.X0, 1e-6);
    EXPECT_NEAR(r.Georef.Y, gdal.Y0, 1e-6);
    EXPECT_NEAR(r.Georef.Width, gdal.X1 - gdal.X0, 1e-6);
    EXPECT_NEAR(r.Georef.Height, gdal.Y1 - gdal.Y0, 1e-6);
    EXPECT_EQ(Report(tree).find("TIFF ZUD7"), std::string::npos);
}

TEST_F(CatalogueProjectedPeer, TheDefaultZud7LeavesAFileWithItsOwnSystemAtGdalinfoCorners) {
    T_treeVQrast tree;
    ASSERT_TRUE(tree.imgfVQrast->properVQrast->chbTIFFMSV7->isChecked());  // the default
    const GFLIMG& r = Import(tree);
    EXPECT_EQ(r.GeorefKindChosen, kGeorefHeader);
    EXPECT_NEAR(r.Georef.X, gdal.X0, 1e-6);
    EXPECT_NEAR(r.Georef.Y, gdal.Y0, 1e-6);
    EXPECT_NEAR(r.Georef.Width, gdal.X1 - gdal.X0, 1e-6);
    EXPECT_NEAR(r.Georef.Height, gdal.Y1 - gdal.Y0, 1e-6);
    EXPECT_EQ(Report(tree).find("TIFF ZUD7"), std::string::npos) << Report(tree);
}

// A GeoTIFF of the 1992 system over a drawing in the 2000 system lands at its own coordinates, far
// from the drawing: a W line names both systems and the command that transforms it. The same file
// over a drawing in its own system, and the 2000 file over a 2000 drawing, say nothing of it.
TEST_F(CatalogueProjectedPeer, AFileInAnotherSystemThanTheDrawingsIsReported) {
    const std::string sheet1992 = (dir / "sheet2180.tif").string();
    ASSERT_EQ(std::system(("gdal_translate -q -a_srs EPSG:2180 -a_ullr 637000 486040 637060 486000 '" + file +
                           "' '" + sheet1992 + "'")
                              .c_str()),
              0);
    const struct {
        const char* what;
        std::string tif;
        HostRange view;
        bool reported;
    } cases[] = {
        {"1992 over 2000/7", sheet1992, {7500000, 5799500, 7500400, 5800300}, true},
        {"1992 over 1992", sheet1992, {636800, 485800, 637200, 486200}, false},
        {"2000/7 over 2000/7", file, {7500000, 5799500, 7500400, 5800300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vqtest::RecordingHost host;
        host.HasView = true;
        host.View = c.view;
        file = c.tif;
        T_treeVQrast tree;
        const GFLIMG& r = Import(tree);
        EXPECT_EQ(r.GeorefKindChosen, kGeorefHeader);
        const std::string report = Report(tree);
        const bool reported = report.find("\"Transformacja rastrów do innego układu współrzędnych\"") != std::string::npos;
        EXPECT_EQ(reported, c.reported) << report;
        if (c.reported) {
            EXPECT_NE(report.find("W Raster TIF ma układ współrzędnych EPSG:2180"), std::string::npos) << report;
            EXPECT_NE(report.find("EPSG:2178"), std::string::npos) << report;
        }
    }
}

}  // namespace
