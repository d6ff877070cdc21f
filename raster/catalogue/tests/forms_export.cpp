// The export manager driven as a user would: the dialog's entries selected with the mouse, the
// folder, name, mode and companion choices made on them, OK; what lands in the files, and the
// host's progress recorded by a fake host.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "raster/tests/core_georef_support.h"
#include "raster/forms/eksport_vqrast.h"
#include "raster/catalogue/export_manager.h"
#include "forms_catcmd_support.h"
#include "raster/tests/helper_controls.h"
#include "raster/tests/helper_fake_host.h"
#include "raster/forms/transf_vqrast.h"

namespace {

using namespace catcmdtest;
using georef_test::Georef;

// Item views take mouse events on their viewport, and visualItemRect gives the row's place in the
// same coordinates, so the press lands on the entry as a user's would. Without modifiers the click
// replaces the selection; with Ctrl it adds the row.
void ClickEntry(QListWidget* list, int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
}

// Replaces the raster's own points with `count` generated ones, named R1, R2 and so on. For a
// count of 3 the last is R3 with 2, 2 and 102, 202. The raster owns them.
void GivePoints(GFLIMG& raster, int count) {
    raster.AdjustPoints = std::make_unique<CalibPointList>();
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<PKT_>(i + 1);
        SetCalibPoint(*p, i + 1, "R" + std::to_string(i + 1), i, i, 100 + i, 200 + i, 0, 0, false);
        raster.AdjustPoints->push_back({"1", std::move(p)});
    }
}

class CatalogueExport : public CatalogueCommandTest {
protected:
    T_eksportVQrast& Dialog() { return *Cat().Export(); }
    // The dialog worked by `work`, then OK.
    void Work(std::function<void(T_eksportVQrast&)> work) {
        // The handler is queued, so Work has to come before the command that opens the dialog.
        // `work` is captured by value because this call has returned by the time the dialog
        // appears. A failed ASSERT leaves just the handler, without pressing OK.
        modal_.Then([work](QWidget* w) {
            auto* d = qobject_cast<T_eksportVQrast*>(w);
            ASSERT_NE(d, nullptr);
            work(*d);
            QTest::mouseClick(d->btOk, Qt::LeftButton);
        });
    }
    // Reads the names from the target list, as the user sees them, and not from the records behind
    // it.
    static std::vector<std::string> Targets(const T_eksportVQrast& d) {
        std::vector<std::string> t;
        for (const QString& s : vqtest::Texts(d.LsbPlikiDocel)) t.push_back(s.toStdString());
        return t;
    }
};

TEST_F(CatalogueExport, UnchangedDialogRewritesEachRasterWithItsGeoAndOwnPoints) {
    vqtest::RecordingHost host;
    GFLIMG& a = AddRaster("a.tif", true, Georef(1000, 2000, 60, 40), true);
    GFLIMG& b = AddRaster("b.tif", true, Georef(1000, 2000, 60, 40, 25, 25), true);
    AddRaster("c.tif", true, Georef(1000, 2000, 60, 40), true);
    // d.tif differs in its second argument, and it is the one missing from the dialog's list
    // below. Its file stays in the folder with no companion beside it.
    AddRaster("d.tif", false, Georef(1000, 2000, 60, 40), true);
    // Different counts let the line numbers of a.TXT and b.TXT show whose points went where. c.tif
    // gets no points, and so no TXT is expected for it.
    GivePoints(a, 3);
    GivePoints(b, 5);
    // The transformation window holds points of some other raster: they are not exported.
    Cat().Transf()->Points.push_back({"x", true, std::make_unique<PKT_>(99)});
    // The pixels change in memory after the files were put on disk, so a.tif read back can match
    // them only if the export really rewrote it.
    for (GFLIMG* r : {&a, &b}) std::fill(r->Bitmaps[0]->Data, r->Bitmaps[0]->Data + r->Bitmaps[0]->DataSize(), 0x0F);
    Work([](T_eksportVQrast& d) {
        EXPECT_EQ(vqtest::Texts(d.LsbPlikiOryg), (QStringList{"a.tif", "b.tif", "c.tif"}));
        EXPECT_EQ(d.cmbZapisMode->currentIndex(), 0);
        EXPECT_EQ(d.chbGeoref->checkState(), Qt::Checked);
        // rfind from position 0 can match at the start alone, which makes it a prefix test; the
        // temporary folder that follows varies from run to run.
        EXPECT_EQ(d.pnSciezkiOryg->text().toStdString().rfind("Katalog źródłowy: /", 0), 0u);
    });

    pmiManagerZapisuClick(Cat());
    // Proves that the dialog was opened and the handler ran; otherwise the expectations inside it
    // would be skipped unnoticed.
    EXPECT_EQ(modal_.Pending(), 0u);
    EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"a.tif", "a.GEO", "a.TXT", "b.tif", "b.GEO", "b.TXT",
                                                             "c.tif", "c.GEO", "d.tif"}));
    EXPECT_TRUE(SameImage(*Load(dir_ / "a.tif"), *a.Bitmaps[0]));
    EXPECT_EQ(Lines(dir_ / "a.TXT").size(), 3u);
    EXPECT_EQ(Lines(dir_ / "b.TXT").size(), 5u);
    EXPECT_EQ(Lines(dir_ / "b.TXT")[0].rfind("R1\t", 0), 0u);
    EXPECT_EQ(Lines(dir_ / "b.GEO").size(), 4u);  // turned: all four corners
    // The dialog belongs to the catalogue and outlives the run, so its lists must be empty again
    // before the next export fills them.
    EXPECT_EQ(Dialog().EntryCount(), 0);
    std::vector<std::string> progress;
    // The space after SetProgress keeps the SetProgressText calls out; the prefix is 12 characters
    // long, and the number follows it.
    for (const std::string& c : host.Calls)
        if (c.rfind("SetProgress ", 0) == 0) progress.push_back(c.substr(12));
    // Three files give 0, then 100/3 and 200/3 cut to whole numbers, then 100; the last 0 clears
    // the bar.
    EXPECT_EQ(progress, (std::vector<std::string>{"0", "33", "66", "100", "0"}));
    EXPECT_NE(std::find(host.Calls.begin(), host.Calls.end(), "SetProgressText Eksport do pliku: " + Path("b.tif")),
              host.Calls.end());
}

TEST_F(CatalogueExport, EachEntryGoesToTheFolderChosenForIt) {
    AddRaster("a.tif", true, Georef(1000, 2000, 60, 40));
    AddRaster("b.tif", true, Georef(1000, 2000, 60, 40));
    fs::create_directories(dir_ / "one");
    fs::create_directories(dir_ / "two");
    // The answers are used in order: the first click on the folder button gets "one", the second
    // gets "two".
    fileAnswers_ = {Path("one"), Path("two")};
    Work([](T_eksportVQrast& d) {
        ClickEntry(d.LsbPlikiOryg, 0);
        QTest::mouseClick(d.pnSciezkiDocel, Qt::LeftButton);
        ClickEntry(d.LsbPlikiDocel, 1);  // the target list selects too
        // Selecting in the target list moved the selection in the source list as well. Were row 0
        // still selected, the second folder would be given to a.tif too.
        EXPECT_FALSE(d.LsbPlikiOryg->item(0)->isSelected());
        QTest::mouseClick(d.pnSciezkiDocel, Qt::LeftButton);
        EXPECT_EQ(d.pnSciezkiDocel->text().toStdString(), "Katalog docelowy: " + d.RecordAt(1)->TargetDir);
    });
    pmiManagerZapisuClick(Cat());
    ASSERT_EQ(dialogs_.size(), 2u);
    EXPECT_EQ(dialogs_[0].kind, win::FileDialogKind::Folder);
    EXPECT_EQ(dialogs_[0].title, "Wskaż katalog docelowy");
    EXPECT_TRUE(Load(dir_ / "one" / "a.tif"));
    EXPECT_TRUE(Load(dir_ / "two" / "b.tif"));
    EXPECT_TRUE(fs::exists(dir_ / "two" / "b.GEO"));
    EXPECT_FALSE(fs::exists(dir_ / "one" / "b.tif"));
}

TEST_F(CatalogueExport, DifferingRecordsKeepTheirOwnModeAndChoices) {
    AddRaster("a.tif", true, Georef(1000, 2000, 60, 40), true);
    AddRaster("b.tif", true, Georef(1000, 2000, 60, 40), true);
    // Kept to be compared byte for byte after the run, which shows that the skip mode left the
    // file alone.
    const std::string bBefore = vqtest::ReadFile(Path("b.tif"));
    Work([](T_eksportVQrast& d) {
        ClickEntry(d.LsbPlikiOryg, 1);
        d.cmbZapisMode->setCurrentIndex(2);  // skip b: it exists
        vqtest::ClickBox(d.chbPunkty);
        // A plain click drops b from the selection, so the georeference box below changes the
        // record of a alone.
        ClickEntry(d.LsbPlikiOryg, 0);
        vqtest::ClickBox(d.chbGeoref);  // a: no georeference
        EXPECT_FALSE(d.cmbKindOfGeoref->isVisible());
        ClickEntry(d.LsbPlikiOryg, 1, Qt::ControlModifier);
        // Both selected: the differing values show as empty and grayed ...
        EXPECT_EQ(d.cmbZapisMode->currentIndex(), -1);
        EXPECT_EQ(d.chbGeoref->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(d.chbPunkty->checkState(), Qt::PartiallyChecked);
        // ... and each record keeps its own.
        EXPECT_EQ(d.RecordAt(0)->WriteMode, 0);
        EXPECT_EQ(d.RecordAt(1)->WriteMode, 2);
        EXPECT_FALSE(d.RecordAt(0)->Georef);
        EXPECT_TRUE(d.RecordAt(1)->Georef);
        EXPECT_TRUE(d.RecordAt(0)->Points);
        EXPECT_FALSE(d.RecordAt(1)->Points);
        // A click on the grayed box checks it for both.
        vqtest::ClickBox(d.chbPunkty);
        EXPECT_EQ(d.chbPunkty->checkState(), Qt::Checked);
        EXPECT_TRUE(d.RecordAt(1)->Points);
        // The box is now fully checked for both, so this second click clears it in both records.
        vqtest::ClickBox(d.chbPunkty);
        EXPECT_FALSE(d.RecordAt(0)->Points);
    });
    pmiManagerZapisuClick(Cat());
    // a is written without a GEO; b is kept, and so no companion file is written for it.
    EXPECT_FALSE(fs::exists(dir_ / "a.GEO"));
    EXPECT_EQ(vqtest::ReadFile(Path("b.tif")), bBefore);
    EXPECT_FALSE(fs::exists(dir_ / "b.GEO"));
}

TEST_F(CatalogueExport, NamesGetAPrefixOnceAndComeBack) {
    AddRaster("scan.tif", true, Georef(1000, 2000, 60, 40));
    Work([](T_eksportVQrast& d) {
        d.edZnakPrzedPo->setText("x_");
        EXPECT_EQ(d.btPrzedNazwa->text(), "x_NAZWA");
        EXPECT_EQ(d.btNazwaPo->text(), "NAZWAx_");
        QTest::mouseClick(d.btPrzedNazwa, Qt::LeftButton);
        // Pressed twice on purpose: a prefix that is already there is not added again, so the name
        // stays x_scan.tif and does not become x_x_scan.tif.
        QTest::mouseClick(d.btPrzedNazwa, Qt::LeftButton);
        EXPECT_EQ(Targets(d), (std::vector<std::string>{"x_scan.tif"}));
        QTest::mouseClick(d.btErasePzedPo, Qt::LeftButton);
        EXPECT_EQ(Targets(d), (std::vector<std::string>{"scan.tif"}));
        // The same characters now go after the name but before the extension: scan.tif becomes
        // scanx_.tif, and the GEO follows that name.
        QTest::mouseClick(d.btNazwaPo, Qt::LeftButton);
    });
    pmiManagerZapisuClick(Cat());
    EXPECT_TRUE(Load(dir_ / "scanx_.tif"));
    EXPECT_TRUE(fs::exists(dir_ / "scanx_.GEO"));
}

TEST_F(CatalogueExport, RestoredNamesTurnAnIntergraphSourceIntoTiff) {
    T_eksportVQrast& d = Dialog();
    // The entry is put straight into the dialog, without a modal run. Nothing is exported here, so
    // no plan.cit is needed on disk.
    d.AddExportEntry(std::make_unique<EKSP_>(Path("plan.cit"), gfl::GetFormatIndexByName("ingr")), "plan.cit");
    // Both fields are spoiled first, so that the name checked below can come only from the
    // restoring button.
    d.RecordAt(0)->TargetExt = "png";
    d.RecordAt(0)->TargetName = "other";
    QTest::mouseClick(d.btPrzwroc, Qt::LeftButton);
    EXPECT_EQ(Targets(d), (std::vector<std::string>{"plan.tif"}));
    // The write format has to change along with the extension, or TIFF-named files would be
    // written in another format.
    EXPECT_EQ(d.RecordAt(0)->SaveOptions->FormatIndex, gfl::GetFormatIndexByName("tiff"));
    // The dialog is shared with the catalogue, so the entry added by hand is taken out again.
    d.ClearExportLists();
}

TEST_F(CatalogueExport, CancelInTheHostsProgressStopsTheRun) {
    vqtest::RecordingHost host;
    host.CancelProgress = true;
    AddRaster("a.tif", true, Georef(1000, 2000, 60, 40));
    // Nothing is changed in the dialog; the queued handler just presses OK.
    Work([](T_eksportVQrast&) {});
    pmiManagerZapisuClick(Cat());
    // The raster was added without a file on disk, so a.tif could exist here only if the export
    // had written it before stopping.
    EXPECT_FALSE(fs::exists(dir_ / "a.tif"));
    EXPECT_NE(ReportText().find("W Eksport rastrów przerwany"), std::string::npos);
}

}  // namespace
