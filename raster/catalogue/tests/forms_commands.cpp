// Catalogue commands that open other windows, and the minor dialogs the catalogue owns.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "win/files.h"
#include "raster/tests/forms_catalogue_support.h"
#include "raster/tests/helper_fake_host.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/catalogue/managerbaza_vqrast.h"
#include "raster/program/pixora_main.h"
#include "raster/forms/setmmlevel_vqrast.h"
#include "raster/forms/transf_vqrast.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/catalogue/blend_vqrast.h"

namespace cattest {
namespace {

// Shared by the tests of the level command and of the transformation window. Each one imports
// small TIFFs, selects rows, queues an answer for the dialog where one comes up, triggers a menu
// item and then checks the rasters, the message boxes or the calls the host recorded.
class CatalogueCommands : public CatalogueTest {
protected:
    // Finds the action by its object name among the tree's children and runs its slots before
    // returning. findChild gives null for an unknown name, so a renamed menu item crashes here
    // instead of failing an expectation.
    void Trigger(const char* item) { Tree().findChild<QAction*>(QString::fromLatin1(item))->trigger(); }
};

TEST_F(CatalogueCommands, LevelCommandNeedsSelectedRasters) {
    Trigger("pmi_ChangeMipMapLevel");
    EXPECT_NE(Texts().find("Brak rastrów w kartotece!"), std::string::npos);
    ImportFromDisk({MonoTiff("a.tif", 64, 64), MonoTiff("b.tif", 64, 64)});
    // Drops the box of the empty catalogue, so the next check sees only what the second trigger
    // reports. The import has to leave both rows unselected for that message to appear.
    boxes_.clear();
    Trigger("pmi_ChangeMipMapLevel");
    EXPECT_NE(Texts().find("Brak zaznaczonych rastrów do zmiany ilości poziomów rozdzielczości"), std::string::npos);
}

TEST_F(CatalogueCommands, LevelCommandSetsTheChosenLevelCount) {
    vqtest::RecordingHost host;
    ImportFromDisk({MonoTiff("a.tif", 64, 64), ColourTiff("c.tif", 64, 64)});
    Select({0});
    // Read before the command runs, because the dialog's handler compares the spin box with it
    // while the raster still has its old count.
    const int before = Raster(0)->LevelCount;
    // Queued ahead of the trigger: the counts are checked as soon as Trigger returns, so the
    // dialog must be filled in and accepted during that call.
    OnNextModal([before](QWidget* modal) {
        auto* spin = modal->findChild<QSpinBox*>(QStringLiteral("seSetNMipMapLevel"));
        EXPECT_EQ(spin->value(), before);  // one raster: its own count
        spin->setValue(3);
        modal->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    });
    Trigger("pmi_ChangeMipMapLevel");
    EXPECT_EQ(Raster(0)->LevelCount, 3);
    // The bitmaps themselves must follow the count; a changed LevelCount alone would not pass.
    EXPECT_EQ(Raster(0)->Bitmaps.size(), 3u);
    // With two rasters one answer serves both: the first goes down from 3 levels to 2, and the
    // colour one gets 2 from whatever it had. The spin box's starting value is left unchecked
    // here.
    Select({0, 1});
    OnNextModal([](QWidget* modal) {
        modal->findChild<QSpinBox*>(QStringLiteral("seSetNMipMapLevel"))->setValue(2);
        modal->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    });
    Trigger("pmi_ChangeMipMapLevel");
    EXPECT_EQ(Raster(0)->LevelCount, 2);
    EXPECT_EQ(Raster(1)->LevelCount, 2);
    EXPECT_EQ(host.Calls.back(), "RunCommand Refresh");
}

TEST_F(CatalogueCommands, LevelProgressCountsOnlyTheRastersItChanges) {
    vqtest::RecordingHost host;
    ImportFromDisk({MonoTiff("a.tif", 64, 64), MonoTiff("b.tif", 64, 64), MonoTiff("c.tif", 64, 64)});
    ASSERT_EQ(List().topLevelItemCount(), 3);
    Select({0});
    OnNextModal([](QWidget* modal) {
        modal->findChild<QSpinBox*>(QStringLiteral("seSetNMipMapLevel"))->setValue(3);
        modal->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    });
    Trigger("pmi_ChangeMipMapLevel");
    ASSERT_EQ(Raster(0)->LevelCount, 3);
    const int before = Raster(1)->LevelCount;
    // The expected texts need b.tif and c.tif to start from one common count other than 3;
    // otherwise there would be nothing to change and no progress to compare.
    ASSERT_NE(before, 3);
    ASSERT_EQ(Raster(2)->LevelCount, before);
    // The first selected raster has three levels already: two to change, counted 1 and 2 of 2.
    Select({0, 1, 2});
    // Forgets the calls of the first pass, which changed a.tif alone and would add its own
    // progress to the list compared below.
    host.Calls.clear();
    OnNextModal([](QWidget* modal) {
        modal->findChild<QSpinBox*>(QStringLiteral("seSetNMipMapLevel"))->setValue(3);
        modal->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    });
    Trigger("pmi_ChangeMipMapLevel");
    EXPECT_EQ(Raster(1)->LevelCount, 3);
    EXPECT_EQ(Raster(2)->LevelCount, 3);
    // The wording depends on the direction and carries the difference: a raster with 1 level gives
    // "Dodawanie 2", one with 5 gives "Redukcja 2".
    const std::string change = before < 3 ? "Dodawanie " + std::to_string(3 - before) : "Redukcja " + std::to_string(before - 3);
    std::vector<std::string> progress;
    // The prefix test takes in both SetProgress and SetProgressText. The resets, "SetProgress 0"
    // and the empty text, are left out, so only the per-raster steps remain.
    for (const std::string& call : host.Calls)
        if (call.rfind("SetProgress", 0) == 0 && call != "SetProgress 0" && call != "SetProgressText ")
            progress.push_back(call);
    // The percentage is the running number over the rasters to change: 1 of 2 is 50, 2 of 2 is
    // 100. If a.tif were counted, the texts would end in "z 3" and the steps would be thirds.
    const std::vector<std::string> expected = {
        "SetProgressText " + change + " poziomów rozdzielczości rastra: b.tif, 1 z 2", "SetProgress 50",
        "SetProgressText " + change + " poziomów rozdzielczości rastra: c.tif, 2 z 2", "SetProgress 100"};
    EXPECT_EQ(progress, expected);
}

TEST_F(CatalogueCommands, TransformationWindowIsShownForTheAdjustmentPoints) {
    ASSERT_NE(Tree().transfVQrast, nullptr);
    EXPECT_FALSE(Tree().transfVQrast->isVisible());
    ImportFromDisk({MonoTiff("a.tif"), MonoTiff("b.tif")});
    Select({1});
    Trigger("pmi_PunktyDostosowaniaDoKalibracji");
    EXPECT_TRUE(Tree().transfVQrast->isVisible());
    Tree().transfVQrast->hide();
    // The transformation window works with the catalogue's own raster engine and settings.
    EXPECT_EQ(Tree().transfVQrast->imgfVQrast, Tree().imgfVQrast);
    // Compares addresses, so a copy of the settings with equal values would fail: a change made
    // through one window must be seen by the other.
    EXPECT_EQ(Tree().transfVQrast->settings, &Tree().imgfVQrast->settings);
}

TEST(CatalogueManager, CounterModesAndTheHiddenMode) {
    T_managerBazaVQrast m;
    for (const char* line : {"a", "b", "c", "d"}) m.lbRastryBaza->addItem(QString::fromLatin1(line));
    // Shown before the clicks so that the list is laid out; the click point is worked out from the
    // rectangle of the second row.
    m.show();
    QTest::mouseClick(m.lbRastryBaza->viewport(), Qt::LeftButton, {}, m.lbRastryBaza->visualItemRect(m.lbRastryBaza->item(1)).center());
    EXPECT_EQ(m.LbIlosc->text(), QStringLiteral("1/4"));
    m.lbRastryBaza->clearSelection();
    // Aims two pixels above the bottom of the list, below its four short rows, so the click hits
    // no item and the counter is brought up to date with nothing selected.
    QTest::mouseClick(m.lbRastryBaza->viewport(), Qt::LeftButton, {}, QPoint(5, m.lbRastryBaza->viewport()->height() - 2));
    EXPECT_EQ(m.LbIlosc->text(), QStringLiteral("0/4"));
    EXPECT_TRUE(m.sbDeleteRasterBaza->isEnabled());
    EXPECT_FALSE(m.sbSaveFilesToBaza->isEnabled());
    // Ctrl + right press on "Zamknij" adds the second mode once.
    for (int i = 0; i < 2; ++i) QTest::mousePress(m.sbCloseManager, Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(m.cmbMode->count(), 2);
    EXPECT_EQ(m.cmbMode->currentIndex(), 0);
    m.cmbMode->setCurrentIndex(1);
    // Called directly after the index change, so the buttons are checked against the second mode:
    // deleting, enabled in the first mode, is now off, and adding files to the list is on.
    m.UpdateModeButtons();
    EXPECT_FALSE(m.sbDeleteRasterBaza->isEnabled());
    EXPECT_TRUE(m.sbAddFilesToList->isEnabled());
}

TEST(CatalogueExperym, ClickedEditEmptiesItself) {
    T_experymVQrast w;
    auto* ed = w.findChild<QLineEdit*>(QStringLiteral("ed2"));
    ed->setText(QStringLiteral("12"));
    w.show();
    QTest::mouseClick(ed, Qt::LeftButton);
    EXPECT_EQ(ed->text(), QString());
}

}  // namespace
}  // namespace cattest

namespace cattest {
namespace {

// The converter creates the catalogue hidden, with its own raster engine and transformation
// window, and deletes them with itself.
TEST_F(CatalogueTest, ConverterCreatesTheCatalogueHidden) {
    // QPointer turns null when its object is destroyed, so after the inner scope ends the test can
    // tell that both windows are gone without touching freed memory. The tree has no parent, so no
    // Qt parent could have deleted it; that falls to the converter.
    QPointer<T_treeVQrast> tree;
    QPointer<T_transfVQrast> transf;
    {
        T_PixoraMain main;
        ASSERT_TRUE(main.GflReady);
        ASSERT_NE(main.Tree, nullptr);
        tree = main.Tree;
        transf = main.Tree->transfVQrast;
        EXPECT_FALSE(tree->isVisible());
        EXPECT_EQ(tree->parent(), nullptr);
        EXPECT_NE(main.Tree->imgfVQrast, main.Imgf);
        EXPECT_NE(transf, main.Transf);
    }
    EXPECT_TRUE(tree.isNull());
    EXPECT_TRUE(transf.isNull());
    EXPECT_EQ(TreeVQrast, nullptr);
}

}  // namespace
}  // namespace cattest

namespace cattest {
namespace {

TEST_F(CatalogueTest, SavePointsWritesEachSelectedRastersOwnPoints) {
    const std::string a = MonoTiff("a.tif"), b = MonoTiff("b.tif");
    // The points file lies beside a.tif before the import, which is how the raster comes by its
    // AdjustPoints; b.tif has none.
    vqtest::WriteFile(dir_ / "a.txt", "P1\t1.000\t2.000\t3.000\t4.000\nP2\t5.000\t6.000\t7.000\t8.000\n");
    ImportFromDisk({a, b});
    ASSERT_EQ(List().topLevelItemCount(), 2);
    ASSERT_TRUE(Raster(0)->AdjustPoints);
    // Removed because the lookup below ignores case: the old a.txt would otherwise be found as
    // a.TXT even if the command wrote nothing.
    std::filesystem::remove(dir_ / "a.txt");
    QAction* item = Tree().findChild<QAction*>(QStringLiteral("pmiZapiszPunktyDostosowania"));
    item->trigger();
    EXPECT_NE(Texts().find("Nie zaznaczono żadnych rastrów w kartotece!"), std::string::npos);
    Select({0, 1});
    item->trigger();
    const auto written = win::FindFileNoCase(dir_ / "a.TXT");
    ASSERT_TRUE(written);
    // The written form differs from the file read: lines are parted by CR LF and the last one has
    // no line end, while the source used LF after each line.
    EXPECT_EQ(vqtest::ReadFile(*written), "P1\t1.000\t2.000\t3.000\t4.000\r\nP2\t5.000\t6.000\t7.000\t8.000");
    EXPECT_FALSE(win::FileExistsNoCase(dir_ / "b.TXT"));  // no points, no file
}

}  // namespace
}  // namespace cattest

namespace cattest {
namespace {

TEST_F(CatalogueTest, SavePointsGoBesideTheWrittenCopyWithASuccessBox) {
    const std::string a = MonoTiff("a.tif"), b = MonoTiff("b.tif");
    vqtest::WriteFile(dir_ / "a.txt", "P1\t1.000\t2.000\t3.000\t4.000\n");
    ImportFromDisk({a, b});
    ASSERT_TRUE(Raster(0)->AdjustPoints);
    std::filesystem::remove(dir_ / "a.txt");
    // The raster was written before as out/copy.tif.
    std::filesystem::create_directories(dir_ / "out");
    // With a saved path set, the points follow that copy: they are expected as out/copy.TXT, and
    // nothing may appear beside a.tif.
    Raster(0)->SavedPath = (dir_ / "out" / "copy.tif").string();
    Raster(0)->SavedName = "copy.tif";
    Select({0});
    boxes_.clear();
    Tree().findChild<QAction*>(QStringLiteral("pmiZapiszPunktyDostosowania"))->trigger();
    EXPECT_TRUE(win::FileExistsNoCase(dir_ / "out" / "copy.TXT"));
    EXPECT_FALSE(win::FileExistsNoCase(dir_ / "a.TXT"));
    EXPECT_EQ(Texts(), "VQrast: Współrzędne punktów dostosowania zapisano pomyślnie do plików.\n");
}

TEST_F(CatalogueTest, MenuItemsAndDoubleClickOpenTheirWindows) {
    ImportFromDisk({MonoTiff("a.tif"), MonoTiff("b.tif")});
    Tree().findChild<QAction*>(QStringLiteral("pmi_EfektyRastraKolorowego"))->trigger();
    EXPECT_TRUE(Tree().blendVQrast->isVisible());
    Tree().blendVQrast->hide();
    Tree().sbShowErrWarnInf->click();
    EXPECT_TRUE(Tree().transfVQrast->raportVQrast->isVisible());
    Tree().transfVQrast->raportVQrast->hide();
    // A double click on a row opens the properties (here closed again at once).
    Select({1});
    bool shown = false;
    OnNextModal([&shown](QWidget* modal) {
        shown = modal->objectName() == QStringLiteral("properVQrast") || modal->inherits("T_properVQrast");
        modal->findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
    });
    // Emits the list's signal directly instead of moving the mouse. The handler writes to the
    // local flag by reference, so the dialog must open and close within this call.
    emit List().itemDoubleClicked(List().topLevelItem(1), 0);
    EXPECT_TRUE(shown);
    OnNextModal([](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("btCancel"))->click(); });
    Tree().findChild<QAction*>(QStringLiteral("pmiUstawieniaOglne"))->trigger();
}

}  // namespace
}  // namespace cattest
