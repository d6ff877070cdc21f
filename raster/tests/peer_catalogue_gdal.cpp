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

#include "form_storage.h"
#include "gflimg.h"
#include "helper_answers.h"
#include "imgf_vqrast.h"
#include "proper_vqrast.h"
#include "raster_rows.h"
#include "test_support.h"
#include "tree_vqrast.h"
#include "vcl.h"

namespace {

// A 1-bit GeoTIFF written by GDAL with the geotransform (x0, size, 0, y0, 0, -size).
void WriteMonoGeoTiff(const std::string& path, int w, int h, double x0, double y0, double size) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    ASSERT_NE(driver, nullptr);
    // NBITS=1 makes the GTiff driver store one bit a pixel although the band is created as
    // GDT_Byte; rows are still handed over one byte a pixel.
    char** options = CSLSetNameValue(nullptr, "NBITS", "1");
    GDALDataset* ds = driver->Create(path.c_str(), w, h, 1, GDT_Byte, options);
    CSLDestroy(options);
    ASSERT_NE(ds, nullptr);
    double gt[6] = {x0, size, 0.0, y0, 0.0, -size};
    ds->SetGeoTransform(gt);
    std::vector<uint8_t> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        // Diagonal stripes: row 0 sets x = 0, 3, 6 and row 1 sets x = 2, 5, 8.
        for (int x = 0; x < w; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>((x + y) % 3 == 0);
        ASSERT_EQ(ds->GetRasterBand(1)->RasterIO(GF_Write, 0, y, w, 1, row.data(), w, 1, GDT_Byte, 0, 0), CE_None);
    }
    // Closing flushes the pixels and tags, which must be on disk before the catalogue opens the
    // file by its path.
    GDALClose(ds);
}

// GDAL's lower-left corner and extent of a north-up file.
GEOREF_ GdalExtent(const std::string& path) {
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.c_str(), GA_ReadOnly));
    double gt[6] = {};
    ds->GetGeoTransform(gt);
    const int w = ds->GetRasterXSize(), h = ds->GetRasterYSize();
    GDALClose(ds);
    // The geotransform holds the upper-left corner, so Y goes down by the full height. For sheet0
    // that is 6000200 - 0.5 * 30 = 6000185, with a width of 20 and a height of 15. The rotation
    // terms are not read, hence north-up files only.
    return GEOREF_{gt[0], gt[3] + gt[5] * h, gt[1] * w, -gt[5] * h, 0.0, 0.0};
}

TEST(CatalogueGdalPeer, PropertiesCancelLeavesImportedRastersAsGdalSeesThem) {
    vqtest::TempDir dir;
    // The ini path and the decimal separator are program-wide, so the old values are kept for the
    // closing lines of the test.
    const auto iniBefore = vcl::ProgramIniFile();
    vcl::SetProgramIniFile(dir / "pixora.ini");
    const char separator = vcl::DecimalSeparator();
    vcl::SetDecimalSeparator('.');
    std::vector<win::MessageBoxCall> boxes;
    vqtest::RecordMessageBoxes(boxes);
    std::vector<win::FileDialogCall> dialogs;
    std::deque<std::optional<std::string>> answers;
    vqtest::AnswerFileDialogs(dialogs, answers);
    {
        // The inner block destroys the tree while the temporary ini file and the dialog answerers
        // are still in place.
        std::vector<std::string> files;
        for (int i = 0; i < 3; ++i) {
            files.push_back((dir / ("sheet" + std::to_string(i) + ".tif")).string());
            // Each sheet has its own width and origin (20, 24 and 28 units wide, 100 units apart),
            // so rasters taken in the wrong order would fail the comparison.
            WriteMonoGeoTiff(files.back(), 40 + 8 * i, 30, 5000000.0 + 100.0 * i, 6000200.0, 0.5);
        }
        T_treeVQrast tree;
        // Plain GeoTIFF tags, not a design file's units.
        tree.imgfVQrast->properVQrast->chbTIFFMSV7->setChecked(false);
        // One answer with the paths joined by newlines stands for a multiple selection. It has to
        // be queued before the click that asks for files.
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

        // Rows 0 and 2 are selected and row 1 is not, so the checks after the cancel cover rasters
        // both inside and outside the selection.
        list.topLevelItem(0)->setSelected(true);
        list.topLevelItem(2)->setSelected(true);
        struct Seen {
            double r, g, b;
            int negative, quality;
            GEOREF_ georef;
        };
        std::vector<Seen> before;
        for (int i = 0; i < 3; ++i) {
            const GFLIMG& r = *RasterOfRow(list.topLevelItem(i));
            before.push_back({r.ColourR, r.ColourG, r.ColourB, r.Negative, r.Quality, r.Georef});
        }
        T_properVQrast& props = *tree.imgfVQrast->properVQrast;
        bool shown = false;
        auto* timer = new QTimer;
        // The action below does not return while the window is open, so the timer has to be
        // running first. Ticks that find another modal window, or none, are ignored and polling
        // goes on.
        QObject::connect(timer, &QTimer::timeout, timer, [&] {
            if (QApplication::activeModalWidget() != &props) return;
            timer->stop();
            shown = true;
            // Edits several settings before cancelling, so that a change leaking through to the
            // rasters has something to show.
            props.chbCzyWidok->setChecked(true);
            props.SetColour(QColor(12, 200, 34));
            props.Odwr1->trigger();
            props.btCancel->click();
        });
        timer->start(10);
        tree.findChild<QAction*>(QStringLiteral("pmiWlasciwosciRastra"))->trigger();
        // Deleted here and not in the callback, which also covers the case where the window never
        // opened and shown stayed false.
        delete timer;
        EXPECT_TRUE(shown);
        for (int i = 0; i < 3; ++i) {
            const GFLIMG& r = *RasterOfRow(list.topLevelItem(i));
            EXPECT_EQ(r.ColourR, before[static_cast<size_t>(i)].r) << i;
            EXPECT_EQ(r.ColourG, before[static_cast<size_t>(i)].g) << i;
            EXPECT_EQ(r.ColourB, before[static_cast<size_t>(i)].b) << i;
            EXPECT_EQ(r.Negative, before[static_cast<size_t>(i)].negative) << i;
            // Compared exactly, unlike the 1e-6 tolerance after the import: a cancel must leave
            // the very same numbers, not recomputed ones.
            EXPECT_EQ(r.Georef, before[static_cast<size_t>(i)].georef) << i;
        }
    }
    win::SetMessageBoxAnswerer({});
    win::SetFileDialogAnswerer({});
    vcl::SetDecimalSeparator(separator);
    vcl::SetProgramIniFile(iniBefore);
}

}  // namespace
