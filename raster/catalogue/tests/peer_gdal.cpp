// The catalogue driven as a user over GeoTIFFs that GDAL wrote: the imported extents are GDAL's,
// and the properties window's "Anuluj" leaves every raster as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <deque>
#include <gdal_priv.h>

#include <gdal_alg.h>

#include "vcl/form_storage.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/forms/transf_vqrast.h"
#include <QComboBox>
#include <QListWidget>
#include <filesystem>
#include "raster/core/gflimg.h"
#include "raster/tests/helper_answers.h"
#include "raster/tests/helper_modal.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/proper_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "testing/test_support.h"
#include "raster/catalogue/tree_vqrast.h"
#include "vcl/vcl.h"

namespace {

using vqtest::OnNextModal;

// A 1-bit GeoTIFF written by GDAL with the geotransform (x0, size, 0, y0, 0, -size).
void WriteMonoGeoTiff(const std::string& path, int w, int h, double x0, double y0, double size) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    ASSERT_NE(driver, nullptr);
    // NBITS=1 stores one bit per sample in the file, while RasterIO below still passes a byte of 0
    // or 1 for each pixel.
    char** options = CSLSetNameValue(nullptr, "NBITS", "1");
    GDALDataset* ds = driver->Create(path.c_str(), w, h, 1, GDT_Byte, options);
    // The option list belongs to the caller and is needed just for the Create call.
    CSLDestroy(options);
    ASSERT_NE(ds, nullptr);
    // y0 is the upper edge, as the negative row step shows. 40 x 30 pixels of 0.5 from (5000000,
    // 6000200) reach down to 6000185 and right to 5000020.
    double gt[6] = {x0, size, 0.0, y0, 0.0, -size};
    ds->SetGeoTransform(gt);
    std::vector<uint8_t> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>((x + y) % 3 == 0);
        // A failure here ends this helper alone; the calling test runs on.
        ASSERT_EQ(ds->GetRasterBand(1)->RasterIO(GF_Write, 0, y, w, 1, row.data(), w, 1, GDT_Byte, 0, 0), CE_None);
    }
    // Closing flushes the rows and tags, which must be in the file before the catalogue imports
    // it.
    GDALClose(ds);
}

// GDAL's lower-left corner and extent of a north-up file.
GEOREF_ GdalExtent(const std::string& path) {
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.c_str(), GA_ReadOnly));
    double gt[6] = {};
    ds->GetGeoTransform(gt);
    const int w = ds->GetRasterXSize(), h = ds->GetRasterYSize();
    GDALClose(ds);
    // gt[5] is negative, so adding it h times to the top edge gives the bottom: 6000200 - 0.5 * 30
    // = 6000185, with a height of 15. The rotation terms are left out, so a turned file would get
    // a wrong extent.
    return GEOREF_{gt[0], gt[3] + gt[5] * h, gt[1] * w, -gt[5] * h, 0.0, 0.0};
}

// A private INI file, message boxes answered OK and file dialogs answered from `answers`.
class CatalogueGdalPeer : public ::testing::Test {
protected:
    // The INI path, the decimal separator and the two answerers are program-wide, so the first two
    // are remembered here for TearDown. The answerers work on this fixture's own containers, which
    // lets a test queue replies after SetUp.
    void SetUp() override {
        iniBefore_ = vcl::ProgramIniFile();
        vcl::SetProgramIniFile(dir / "pixora.ini");
        separator_ = vcl::DecimalSeparator();
        vcl::SetDecimalSeparator('.');
        vqtest::RecordMessageBoxes(boxes);
        vqtest::AnswerFileDialogs(dialogs, answers);
    }
    void TearDown() override {
        // The answerers must go before the fixture does, since they use its members; a later test
        // would otherwise reach destroyed containers.
        win::SetMessageBoxAnswerer({});
        win::SetFileDialogAnswerer({});
        vcl::SetDecimalSeparator(separator_);
        vcl::SetProgramIniFile(iniBefore_);
    }
    vqtest::TempDir dir;
    std::vector<win::MessageBoxCall> boxes;
    std::vector<win::FileDialogCall> dialogs;
    // Replies for file dialogs, queued by a test in the order in which its dialogs will open. An
    // entry has to be pushed before the click or action that opens the dialog.
    std::deque<std::optional<std::string>> answers;

private:
    std::filesystem::path iniBefore_;
    char separator_ = '.';
};

TEST_F(CatalogueGdalPeer, PropertiesCancelLeavesImportedRastersAsGdalSeesThem) {
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back((dir / ("sheet" + std::to_string(i) + ".tif")).string());
        // Widths of 40, 48 and 56 pixels and origins 100 units apart give the sheets different
        // extents, so a mixed-up row would fail the comparison with GDAL.
        WriteMonoGeoTiff(files.back(), 40 + 8 * i, 30, 5000000.0 + 100.0 * i, 6000200.0, 0.5);
    }
    T_treeVQrast tree;
    // Plain GeoTIFF tags, not a design file's units.
    tree.imgfVQrast->properVQrast->chbTIFFMSV7->setChecked(false);
    // One dialog reply carries several chosen files, separated by newlines.
    answers.push_back(files[0] + "\n" + files[1] + "\n" + files[2]);
    tree.sbImportRastKatal->click();
    QTreeWidget& list = *tree.tlvRast;
    ASSERT_EQ(list.topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const GFLIMG& r = *RasterOfRow(list.topLevelItem(i));
        const GEOREF_ gdal = GdalExtent(files[static_cast<size_t>(i)]);
        EXPECT_EQ(r.GeorefKindChosen, kGeorefHeader) << i;
        EXPECT_NEAR(r.Georef.X, gdal.X, 1e-6) << i;
        EXPECT_NEAR(r.Georef.Y, gdal.Y, 1e-6) << i;
        EXPECT_NEAR(r.Georef.Width, gdal.Width, 1e-6) << i;
        EXPECT_NEAR(r.Georef.Height, gdal.Height, 1e-6) << i;
    }

    // Rows 0 and 2 are selected and row 1 is not, yet the three are compared at the end:
    // cancelling must leave the selected rasters alone and not touch the one between them.
    list.topLevelItem(0)->setSelected(true);
    list.topLevelItem(2)->setSelected(true);
    struct Seen {
        double r, g, b;
        int negative, quality;
        GEOREF_ georef;
    };
    // Values are copied out because RasterOfRow refers to the live raster, which would otherwise
    // be compared with itself.
    std::vector<Seen> before;
    for (int i = 0; i < 3; ++i) {
        const GFLIMG& r = *RasterOfRow(list.topLevelItem(i));
        before.push_back({r.ColourR, r.ColourG, r.ColourB, r.Negative, r.Quality, r.Georef});
    }
    T_properVQrast& props = *tree.imgfVQrast->properVQrast;
    bool shown = false;
    auto* timer = new QTimer;
    // The action below does not return while the properties window is open, so the edits have to
    // come from a timer running in the window's own event loop. It polls every 10 ms and does
    // nothing until that window is the active modal one.
    QObject::connect(timer, &QTimer::timeout, timer, [&] {
        if (QApplication::activeModalWidget() != &props) return;
        // Stopped before the edits, so that a further tick cannot repeat them.
        timer->stop();
        shown = true;
        props.chbCzyWidok->setChecked(true);
        props.SetColour(QColor(12, 200, 34));
        props.Odwr1->trigger();
        props.btCancel->click();
    });
    timer->start(10);
    tree.findChild<QAction*>(QStringLiteral("pmiWlasciwosciRastra"))->trigger();
    delete timer;
    // Had the window never opened, the rasters would be unchanged anyway and the comparisons below
    // would prove nothing.
    EXPECT_TRUE(shown);
    for (int i = 0; i < 3; ++i) {
        const GFLIMG& r = *RasterOfRow(list.topLevelItem(i));
        EXPECT_EQ(r.ColourR, before[static_cast<size_t>(i)].r) << i;
        EXPECT_EQ(r.ColourG, before[static_cast<size_t>(i)].g) << i;
        EXPECT_EQ(r.ColourB, before[static_cast<size_t>(i)].b) << i;
        EXPECT_EQ(r.Negative, before[static_cast<size_t>(i)].negative) << i;
        EXPECT_EQ(r.Georef, before[static_cast<size_t>(i)].georef) << i;
    }
}

// Adjustment points beside a GDAL raster, confirmed in the transformation window, calibrated,
// saved with its GEO file and imported again:
// the raster lands where GDAL's own fit of the same points puts it.
TEST_F(CatalogueGdalPeer, CalibratedSavedAndReimportedRasterLiesWhereGdalFitsItsPoints) {
    const std::string file = (dir / "sheet.tif").string();
    WriteMonoGeoTiff(file, 60, 40, 1000.0, 2040.0, 1.0);
    // Raster corners to a shifted, slightly scaled and turned position.
    const double px[4] = {1000, 1060, 1060, 1000}, py[4] = {2000, 2000, 2040, 2040};
    std::vector<GDAL_GCP> gcps(4);
    std::string points;
    for (int i = 0; i < 4; ++i) {
        // Scale 1.01 with a turn term of 0.02 about the lower-left corner. Corner (1060, 2040)
        // goes to x = 5000 + 60.6 - 0.8 = 5059.8 and y = 7000 + 1.2 + 40.4 = 7041.6.
        const double wx = 5000 + 1.01 * (px[i] - 1000) - 0.02 * (py[i] - 2000);
        const double wy = 7000 + 0.02 * (px[i] - 1000) + 1.01 * (py[i] - 2000);
        points += "P" + std::to_string(i + 1) + "\t" + std::to_string(px[i]) + "\t" + std::to_string(py[i]) + "\t" +
                  std::to_string(wx) + "\t" + std::to_string(wy) + "\n";
        // The pixel and line fields get the raster's old ground coordinates instead of pixel
        // numbers, so the fitted transform leads from old ground position to new, like the lines
        // in the points file.
        gcps[static_cast<size_t>(i)] = GDAL_GCP{nullptr, nullptr, px[i], py[i], wx, wy, 0.0};
    }
    vqtest::WriteFile(dir / "sheet.txt", points);
    T_treeVQrast tree;
    tree.imgfVQrast->properVQrast->chbTIFFMSV7->setChecked(false);
    answers.push_back(file);
    // Registered before the click, because the import waits in the modal window and the test
    // cannot act until it closes.
    OnNextModal([](QWidget* modal) {
        if (auto* b = modal->findChild<QPushButton*>(QStringLiteral("btnGeoInside"))) b->click();
    });
    tree.sbImportRastKatal->click();
    ASSERT_EQ(tree.tlvRast->topLevelItemCount(), 1);
    GFLIMG& raster = *RasterOfRow(tree.tlvRast->topLevelItem(0));
    ASSERT_TRUE(raster.AdjustPoints);
    ASSERT_EQ(raster.AdjustPoints->size(), 4u);

    tree.tlvRast->topLevelItem(0)->setSelected(true);
    tree.findChild<QAction*>(QStringLiteral("pmi_PunktyDostosowaniaDoKalibracji"))->trigger();
    T_transfVQrast& transf = *tree.transfVQrast;
    // The window is still visible after trigger() has returned, so it is not modal and can be
    // driven directly, without OnNextModal.
    ASSERT_TRUE(transf.isVisible());
    EXPECT_EQ(transf.Computed, 1);
    transf.sbOk->click();
    // Confirming stores the calibration but is a separate step from applying it; the raster's
    // position is checked after pmi_KalibrujRastry below.
    ASSERT_TRUE(raster.Calibration);
    // The command wrote the row's "Kalibracja" and "Punkty" columns.
    EXPECT_FALSE(tree.tlvRast->topLevelItem(0)->text(5).isEmpty());
    EXPECT_EQ(tree.tlvRast->topLevelItem(0)->text(6), QStringLiteral("4"));
    tree.findChild<QAction*>(QStringLiteral("pmi_KalibrujRastry"))->trigger();
    EXPECT_EQ(raster.GeorefKindChosen, kGeorefModified);
    EXPECT_EQ(raster.Modified, 1);
    EXPECT_EQ(tree.tlvRast->topLevelItem(0)->text(4), QStringLiteral("MODYF."));

    // GDAL's fit of the same points takes the raster's corners to a turned quadrilateral; the
    // calibrated raster (no rotation kept) is the rectangle around it.
    double gt[6];
    // Four points over-determine the six coefficients, and TRUE lets GDAL accept a fit that is not
    // exact. These points come from one affine formula, so just rounding is left over.
    ASSERT_TRUE(GDALGCPsToGeoTransform(4, gcps.data(), gt, TRUE));
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        const double x = gt[0] + gt[1] * px[i] + gt[2] * py[i], y = gt[3] + gt[4] * px[i] + gt[5] * py[i];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // By the formula above the corners span x from 4999.2 to 5060.6 and y from 7000 to 7041.6, so
    // the rectangle is 61.4 x 41.6 units.
    EXPECT_NEAR(raster.Georef.X, minX, 1e-3);
    EXPECT_NEAR(raster.Georef.Y, minY, 1e-3);
    EXPECT_NEAR(raster.Georef.Width, maxX - minX, 1e-3);
    EXPECT_NEAR(raster.Georef.Height, maxY - minY, 1e-3);

    // Saved as a TIFF with its GEO file, then imported again from the GEO file.
    const GEOREF_ calibrated = raster.Georef;
    const int width = raster.PixelWidth, height = raster.PixelHeight;
    const std::string saved = (dir / "calibrated.tif").string();
    // Two file dialogs follow in this order, first for the TIFF and then for its GEO file;
    // swapping the replies would swap the names.
    answers.push_back(saved);
    answers.push_back((dir / "calibrated.GEO").string());
    T_imgfVQrast& imgf = *tree.imgfVQrast;
    // The windows open one after another, so the handler for the second is registered inside the
    // first, before accept() lets the save go on. The format is looked up by name, which does not
    // depend on its place in the list.
    OnNextModal([&imgf, &tree](QWidget*) {
        for (int i = 0; i < imgf.LsbFormaty->count(); ++i)
            if (T_imgfVQrast::FormatOf(imgf.LsbFormaty->item(i)).Name == "tiff") imgf.LsbFormaty->setCurrentRow(i);
        OnNextModal([&tree](QWidget*) {
            T_geoVQrast& geo = *tree.imgfVQrast->geoVQrast;
            geo.cmbFormatGeo->setCurrentIndex(0);
            geo.accept();
        });
        imgf.accept();
    });
    tree.findChild<QAction*>(QStringLiteral("pmiZapiszRaster"))->trigger();
    ASSERT_TRUE(std::filesystem::exists(saved));
    ASSERT_TRUE(std::filesystem::exists(dir / "calibrated.GEO"));
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(saved.c_str(), GA_ReadOnly));
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->GetRasterXSize(), width);
    EXPECT_EQ(ds->GetRasterYSize(), height);
    GDALClose(ds);

    answers.push_back(saved);
    // The choice differs from the first import's btnGeoInside: the position must now come from the
    // GEO file, which the kGeorefCompanion check below confirms.
    OnNextModal([](QWidget* modal) {
        if (auto* b = modal->findChild<QPushButton*>(QStringLiteral("btnGeoOutside"))) b->click();
    });
    tree.sbImportRastKatal->click();
    ASSERT_EQ(tree.tlvRast->topLevelItemCount(), 2);
    const GFLIMG& again = *RasterOfRow(tree.tlvRast->topLevelItem(1));
    EXPECT_EQ(again.GeorefKindChosen, kGeorefCompanion);
    // Compared with the copy taken before saving, so this covers the whole round trip through the
    // GEO file. The 1e-3 tolerance leaves room for coordinates written as text.
    EXPECT_NEAR(again.Georef.X, calibrated.X, 1e-3);
    EXPECT_NEAR(again.Georef.Y, calibrated.Y, 1e-3);
    EXPECT_NEAR(again.Georef.Width, calibrated.Width, 1e-3);
    EXPECT_NEAR(again.Georef.Height, calibrated.Height, 1e-3);
}

}  // namespace
