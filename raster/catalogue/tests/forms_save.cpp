// "Zapisz raster" and "Zapisz GEO" of the catalogue: rasters rewritten in their own format or
// saved under a chosen name and format, and their GEO and TFW files, with the format and GEO
// windows and the save dialogs answered as a user would.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include "raster/tests/core_georef_support.h"
#include "forms_catcmd_support.h"
#include "raster/tests/helper_controls.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/store/headless_store_ui.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/store/run_folder.h"
#include "raster/catalogue/save_commands.h"
#include "raster/store/stored_rasters.h"

namespace {

using namespace catcmdtest;
using georef_test::Georef;

class CatalogueSave : public CatalogueCommandTest {
protected:
    // The format window answered with the format of that name chosen.
    void ChooseFormat(const char* name) {
        modal_.Then([name](QWidget* w) {
            auto* imgf = qobject_cast<T_imgfVQrast*>(w);
            ASSERT_NE(imgf, nullptr);
            imgf->LsbFormaty->clearSelection();
            for (int i = 0; i < imgf->LsbFormaty->count(); ++i)
                if (imgf->LsbFormaty->item(i)->text() == QString::fromLatin1(name)) imgf->LsbFormaty->item(i)->setSelected(true);
            imgf->accept();
        });
    }
    // The GEO window answered with the format index; uncheckLG leaves only the LD-PG diagonal.
    void AnswerGeo(int format, bool uncheckLG = false) {
        modal_.Then([format, uncheckLG](QWidget* w) {
            auto* geo = qobject_cast<T_geoVQrast*>(w);
            ASSERT_NE(geo, nullptr);
            geo->cmbFormatGeo->setCurrentIndex(format);
            if (uncheckLG && geo->chbLG->isChecked()) vqtest::ClickBox(geo->chbLG);
            geo->accept();
        });
    }
    static void Whiten(GFLIMG& r) {
        gfl::GflBitmap* b = r.Bitmaps[0].get();
        std::fill(b->Data, b->Data + b->DataSize(), 0xFF);
    }
};

TEST_F(CatalogueSave, SeveralRastersAreRewrittenInPlaceAndAFailedOneKeepsItsFile) {
    GFLIMG& plain = AddRaster("plain.tif", true, Georef(1000, 2000, 60, 40), true);
    GFLIMG& turned = AddRaster("turned.tif", true, Georef(1000, 2000, 60, 40, 30, 30), true);
    GFLIMG& broken = AddRaster("broken.tif", true, Georef(1000, 2000, 60, 40), true);
    Whiten(plain);
    Whiten(turned);
    const std::string brokenBefore = vqtest::ReadFile(broken.Path);
    broken.Bitmaps[0].reset();  // nothing to write
    AnswerGeo(0, true);

    pmiZapiszRasterClick(Cat());
    ASSERT_GE(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].caption, "VAduravo");
    EXPECT_EQ(boxes_[0].text.rfind("Zaznaczono więcej niż jeden raster w kartotece - dla każdego\n", 0), 0u);
    EXPECT_EQ(boxes_[1].text, "Czy chcesz zapisać także georeferencję dla zapisywanych rastrów?");
    EXPECT_EQ(modal_.Pending(), 0u);
    for (GFLIMG* r : {&plain, &turned}) {
        auto written = Load(r->Path);
        ASSERT_TRUE(written);
        EXPECT_TRUE(SameImage(*written, *r->Bitmaps[0]));
        EXPECT_EQ(r->Modified, 0);
    }
    EXPECT_EQ(vqtest::ReadFile(broken.Path), brokenBefore);
    EXPECT_NE(ReportText().find("E "), std::string::npos);
    // The GEO files: two corners as chosen, but all four for the turned raster.
    EXPECT_EQ(Lines(dir_ / "plain.GEO").size(), 2u);
    EXPECT_EQ(Lines(dir_ / "turned.GEO").size(), 4u);
    EXPECT_TRUE(fs::exists(dir_ / "broken.GEO"));  // the georeference of the selection
}

// The georeference saved on the way is part of the same command: one report question for both.
TEST_F(CatalogueSave, GeorefSavedWithTheRastersReportsWithThem) {
    AddRaster("good.tif", true, Georef(1000, 2000, 60, 40), true);
    GFLIMG& broken = AddRaster("broken.tif", true, Georef(1000, 2000, 60, 40), true);
    broken.Bitmaps[0].reset();
    fs::create_directory(dir_ / "good.GEO");  // no file can take its place
    AnswerGeo(0);

    pmiZapiszRasterClick(Cat());
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[1].text, "Czy chcesz zapisać także georeferencję dla zapisywanych rastrów?");
    EXPECT_EQ(boxes_[2].text, "Wystąpiły błędy lub ostrzeżenia w czasie zapisu rastrów, czy chcesz je zobaczyć?");
    const std::string report = ReportText();
    const size_t raster = report.find("broken.tif");
    const size_t geo = report.find("good.GEO");
    ASSERT_NE(raster, std::string::npos);
    ASSERT_NE(geo, std::string::npos);
    EXPECT_LT(raster, geo);
    EXPECT_EQ(report.find("koniec operacji"), report.rfind("koniec operacji"));  // one closing line
}

TEST_F(CatalogueSave, OneRasterGoesUnderTheChosenNameWithTheFormatsExtension) {
    AddRaster("scan.tif", true, Georef(1000, 2000, 60, 40));
    for (auto [typed, file] : {std::pair{"out.tif", "out.tif"}, std::pair{"out.jpg", "out.jpg.tif"}}) {
        SCOPED_TRACE(typed);
        dialogs_.clear();
        boxes_.clear();
        ChooseFormat("tiff");
        fileAnswers_.push_back(Path(typed));
        boxAnswers_ = {win::IDCANCEL};  // no georeference
        pmiZapiszRasterClick(Cat());
        ASSERT_EQ(dialogs_.size(), 1u);
        EXPECT_EQ(dialogs_[0].title, "Podaj nazwę pliku docelowego bez rozszerzenia!");
        EXPECT_EQ(dialogs_[0].proposedName, "scan.tif");
        EXPECT_EQ(dialogs_[0].defaultExt, "tif");
        EXPECT_EQ(dialogs_[0].directory, dir_.path().string());
        EXPECT_TRUE(Load(dir_ / file));
        ASSERT_EQ(boxes_.size(), 1u);  // the georeference question only
    }
    // A cancelled format window writes nothing and asks nothing.
    boxes_.clear();
    modal_.Reject();
    pmiZapiszRasterClick(Cat());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(CatalogueSave, OneGeoFileGetsItsExtensionAndDanWritesNothing) {
    AddRaster("scan.tif", true, Georef(1000, 2000, 60, 40));
    AnswerGeo(0);
    fileAnswers_.push_back(Path("a.txt"));
    pmiZapiszGEOClick(Cat());
    EXPECT_TRUE(fs::exists(dir_ / "a.txt.GEO"));
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].proposedName, "scan.GEO");
    EXPECT_EQ(dialogs_[0].defaultExt, "GEO");

    AnswerGeo(1);
    fileAnswers_.push_back(Path("b.tfw"));
    pmiZapiszGEOClick(Cat());
    EXPECT_EQ(Lines(dir_ / "b.tfw").size(), 6u);

    const auto before = FileNames(dir_.path());
    AnswerGeo(2);
    pmiZapiszGEOClick(Cat());
    EXPECT_EQ(FileNames(dir_.path()), before);
    EXPECT_EQ(dialogs_.size(), 2u);
    EXPECT_EQ(ReportText(), "");
    EXPECT_TRUE(boxes_.empty());
}

// A raster fetched from the store and rewritten in the run's folder holds the only copy of its
// edits: the folder stays at the end of the run unless the user lets it go. A raster of the
// catalogue's own saved beside it is not the folder's business.
TEST_F(CatalogueSave, AStoredRasterRewrittenInTheRunFolderKeepsTheFolder) {
    vqtest::TempDir cache;
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    const std::string restore = oldCache ? oldCache : "";
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    const fs::path run = BaseTempFolder();
    ASSERT_FALSE(run.empty());
    GFLIMG& fetched = AddRaster((run / "arkusz.tif").string(), true, Georef(1000, 2000, 60, 40), true);
    fetched.DbRasterId = 7;
    GFLIMG& own = AddRaster("wlasny.tif", true, Georef(1000, 2000, 60, 40), true);
    Whiten(fetched);
    Whiten(own);
    AnswerGeo(0, true);

    pmiZapiszRasterClick(Cat());
    EXPECT_EQ(UnsavedEdits(), std::vector<std::string>{(run / "arkusz.tif").string()});
    HeadlessStoreUi keep;
    EXPECT_FALSE(EndRunFolder(keep));
    EXPECT_TRUE(fs::exists(run / "arkusz.tif"));
    HeadlessStoreUi letGo;
    letGo.removeUnsavedFolder = true;
    EXPECT_TRUE(EndRunFolder(letGo));
    EXPECT_FALSE(fs::exists(run));
    if (oldCache) ::setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(CatalogueSave, NothingSelectedIsRefused) {
    pmiZapiszRasterClick(Cat());
    AddRaster("scan.tif", false, Georef(1000, 2000, 60, 40));
    pmiZapiszRasterClick(Cat());
    pmiZapiszGEOClick(Cat());
    EXPECT_EQ(BoxTexts(),
              "VADuravo: Brak rastrów w kartotece!\n"
              "VADuravo: Nie zaznaczono żadnych rastrów w kartotece!\n"
              "VADuravo: Nie zaznaczono żadnych rastrów w kartotece!\n");
}

}  // namespace
