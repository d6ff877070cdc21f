// GeoTIFFs of other programs through the raster store on either database back end, checked with
// gdalinfo: imported by the store's manager under the default "TIFF ZUD7", fetched, cut for the
// archive, saved back and fetched again, a file in EPSG:2178 keeps its corners and its system; a
// TIFF without a system of its own is read as the design file says, and the manager says so.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "raster/catalogue/blockbaza_vqrast.h"
#include "zqsm/tests/dbtest_support.h"
#include "raster/tests/forms_store_support.h"
#include "raster/tests/helper_gdal_rasters.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/catalogue/managerbaza_vqrast.h"
#include "raster/forms/proper_vqrast.h"
#include "raster/forms/raport_vqrast.h"
#include "zqsm/zqsm_exports.h"

namespace {

class StoredGeoTiffPeer : public cattest::StoreCatalogueTest, public ::testing::WithParamInterface<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        StoreCatalogueTest::SetUp();
    }
    void OpenSession() override { ASSERT_EQ(zqsm_Start(db_.IniFile().c_str()), 0); }
    void CloseSession() override { zqsm_Stop(); }

    // The manager's "add files" and "save to the base" of one file, its report shown: the report.
    std::string StoreThroughManager(const std::string& path) {
        T_managerBazaVQrast& m = *Tree().managerBazaVQrast;
        m.cmbMode->addItem(QStringLiteral("Tryb: Add"));
        m.cmbMode->setCurrentIndex(m.cmbMode->count() - 1);
        dialogAnswers_.push_back(path);
        m.sbAddFilesToList->click();
        answer_ = win::IDYES;  // the report's question
        Tree().Report()->memRap->clear();
        m.sbSaveFilesToBaza->click();
        answer_ = win::IDOK;
        return Tree().Report()->memRap->toPlainText().toStdString();
    }
    // The journal's range of a document (the first one when none is given): lower-left and upper-right.
    gdal_test::GdalinfoReading JournalRange(int doc = -1) {
        const std::string where =
            doc < 0 ? " ORDER BY RDOK_ID" : " WHERE RDOK_ID = " + std::to_string(doc);
        const auto field = [&](const char* name) {
            return std::stod(One(std::string("SELECT ") + name + " AS V FROM ULMA4.ARKV_DZIENNIK" + where));
        };
        gdal_test::GdalinfoReading r;
        r.X0 = field("LOW_X");
        r.Y0 = field("LOW_Y");
        r.X1 = field("HIGH_X");
        r.Y1 = field("HIGH_Y");
        r.Ok = true;
        return r;
    }
    static void ExpectCorners(const gdal_test::GdalinfoReading& expected, const gdal_test::GdalinfoReading& got,
                              double tolerance) {
        ASSERT_TRUE(got.Ok);
        EXPECT_NEAR(got.X0, expected.X0, tolerance);
        EXPECT_NEAR(got.Y0, expected.Y0, tolerance);
        EXPECT_NEAR(got.X1, expected.X1, tolerance);
        EXPECT_NEAR(got.Y1, expected.Y1, tolerance);
    }
    static gdal_test::GdalinfoReading PlaceOf(const GFLIMG& r) {
        return {r.Georef.X, r.Georef.Y, r.Georef.X + r.Georef.Width, r.Georef.Y + r.Georef.Height, 0, true};
    }

    dbtest::TestDatabase db_{GetParam()};
};

TEST_P(StoredGeoTiffPeer, GdalFileInItsOwnSystemKeepsItsCornersAndSystemThroughTheStore) {
    const std::string path = (dir_ / "arkusz.tif").string();
    ASSERT_TRUE(gdal_test::WriteSystemGeoTiff(path, 2178, 7500100, 5800080, 7500160, 5800040));
    const gdal_test::GdalinfoReading source = gdal_test::ReadWithGdalinfo(path);
    ASSERT_TRUE(source.Ok);
    ASSERT_EQ(source.Epsg, 2178);
    ASSERT_TRUE(Tree().imgfVQrast->properVQrast->chbTIFFMSV7->isChecked());  // the default
    const double halfPixel = 0.5;

    const std::string report = StoreThroughManager(path);
    ASSERT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "1") << Texts() << report;
    ExpectCorners(source, JournalRange(), halfPixel);
    EXPECT_EQ(report.find("TIFF ZUD7"), std::string::npos) << report;

    // Fetched by a point inside it, it lies where gdalinfo puts it.
    PickAt(7500130, 5800060);
    ASSERT_EQ(List().topLevelItemCount(), 1) << Texts();
    Select({0});
    const int doc = Raster(0)->DbRasterId;
    ASSERT_GT(doc, 0);
    ExpectCorners(source, PlaceOf(*Raster(0)), halfPixel);

    // Locked with an archive of the fenced part: the part keeps the system.
    host_.HasFence = true;
    host_.Fence = {7500110, 5800050, 7500130, 5800070};
    cattest::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<T_addblockbazaVQrast*>(modal);
        ASSERT_TRUE(dialog);
        dialog->chbMakeArchiwRast->setChecked(true);
        dialog->btOk->click();
    });
    FromLockMenu(Tree().pmi_BlockRastBaza);
    ASSERT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " + std::to_string(doc)), "1")
        << Texts();

    // Saved back and unlocked: the file is written anew.
    UnlockDialog(true, true);
    EXPECT_EQ(One("SELECT POWOD_KAS AS V FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = " + std::to_string(doc)),
              "ZAKOŃCZENIE");
    ExpectCorners(source, JournalRange(doc), halfPixel);

    // Fetched again: its file's own header still says where it lies and in which system.
    RemoveAllRows();
    PickAt(7500130, 5800060);
    const int row = RowOfDocument(doc);
    ASSERT_GE(row, 0) << Texts();
    const gdal_test::GdalinfoReading fetched = gdal_test::ReadWithGdalinfo(Raster(row)->Path);
    ExpectCorners(source, fetched, halfPixel);
    EXPECT_EQ(fetched.Epsg, 2178);
    ExpectCorners(source, PlaceOf(*Raster(row)), halfPixel);

    // The archival state, loaded from the lock list, is the fenced part in the same system.
    Select({row});
    Trigger(Tree().pmi_ListBlockRastBaza);
    T_blockbazaListVQrast& list = *Tree().blockbazaListVQrast;
    ASSERT_EQ(list.RowCount(), 1);
    list.pmi_DodajKartWszystArch->trigger();
    list.hide();
    int archive = -1;
    for (int r = 0; r < List().topLevelItemCount(); ++r)
        if (Raster(r)->DbArchival == 1) archive = r;
    ASSERT_GE(archive, 0) << Texts();
    const gdal_test::GdalinfoReading cut = gdal_test::ReadWithGdalinfo(Raster(archive)->Path);
    ExpectCorners({7500110, 5800050, 7500130, 5800070, 0, true}, cut, halfPixel);
    EXPECT_EQ(cut.Epsg, 2178);
}

// A TIFF placed in world units but naming no system (as the old files are) is read as a design
// file under the default setting; the manager's report says so.
TEST_P(StoredGeoTiffPeer, ManagerReportsTheDesignFileReadingOfATiffWithoutASystem) {
    const std::string path = (dir_ / "stary.tif").string();
    const double gt0[6] = {7500100, 1, 0, 5800080, 0, -1};
    double gt[6];
    ASSERT_TRUE(gdal_test::WriteGeoTiff(path, gt0, 60, 40, {}, gt));
    const std::string report = StoreThroughManager(path);
    ASSERT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "1") << Texts() << report;
    EXPECT_NE(report.find("W Raster TIF nie podaje własnego układu współrzędnych"), std::string::npos) << report;
    EXPECT_NE(report.find(path), std::string::npos) << report;
}

VQ_BOTH_BACKENDS(StoredGeoTiffPeer);

}  // namespace
