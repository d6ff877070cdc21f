// The properties window driven from the catalogue: fill, preview, OK and "Anuluj", range checks.
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>

#include "raster/tests/forms_catalogue_support.h"
#include "raster/tests/forms_imgf_support.h"
#include "raster/forms/geo_vqrast.h"
#include <QLineEdit>
#include "raster/tests/helper_fake_host.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/proper_vqrast.h"

namespace cattest {
namespace {

// Opens the properties window from the catalogue's menu, works its controls from inside the modal
// loop and then checks what reached the rasters and the list. The action has to be queued before
// the menu item is triggered, because the trigger returns only after the window has closed; checks
// inside the action therefore see the open window, and checks after it see the final result.
// ImportMono supplies two rasters with a known 100 by 50 range. A second fixture further down does
// the same for the GEO header texts and for the global origin presets.
class CatalogueProperties : public CatalogueTest {
protected:
    T_properVQrast& Props() { return *Tree().imgfVQrast->properVQrast; }
    // Opens "Właściwości rastra"; act runs inside the modal window, which it must close.
    void Edit(std::function<void(T_properVQrast&)> act) {
        OnNextModal([this, act](QWidget*) { act(Props()); });
        Tree().findChild<QAction*>(QStringLiteral("pmiWlasciwosciRastra"))->trigger();
    }
    void ImportMono(double w = 100, double h = 50) {
        const std::string a = MonoTiff("a.tif", 100, 50);
        const std::string b = MonoTiff("b.tif", 100, 50);
        // The GEO files are written before the import so that the rasters arrive with their range
        // already taken from them, which the "Z GEO" text and the starting width of 100 rely on.
        WriteGeo(a, 0, 0, w, h);
        WriteGeo(b, 0, 0, w, h);
        ImportFromDisk({a, b});
        ASSERT_EQ(List().topLevelItemCount(), 2);
    }
};

TEST_F(CatalogueProperties, SeveralRastersChangeOnlyTheViewAndCancelLeavesThem) {
    ImportMono();
    Select({0, 1});
    // A value unlike the blue chosen below, whose red part is 0, so a cancelled change that leaked
    // into the raster would be noticed.
    Raster(0)->ColourR = 10;
    const double r1 = Raster(1)->ColourR, b1 = Raster(1)->ColourB;
    Edit([](T_properVQrast& p) {
        // With two rasters selected the range part is not available; only the view can be changed
        // for both.
        EXPECT_FALSE(p.chbCzyZakresy->isEnabled());
        EXPECT_FALSE(p.chbCzyGO->isChecked());
        p.chbCzyWidok->setChecked(true);
        p.SetColour(QColor(0, 0, 255));
        p.btCancel->click();
    });
    EXPECT_EQ(Raster(0)->ColourR, 10.0);
    EXPECT_EQ(Raster(1)->ColourB, b1);
    EXPECT_EQ(Raster(1)->ColourR, r1);
    // The same edit as before, ended with OK instead of cancel, so the closing button alone
    // accounts for the different outcome.
    Edit([](T_properVQrast& p) {
        p.chbCzyWidok->setChecked(true);
        p.SetColour(QColor(0, 0, 255));
        p.btOk->click();
    });
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Raster(i)->ColourR, 0.0);
        EXPECT_EQ(Raster(i)->ColourB, 255.0);
    }
}

TEST_F(CatalogueProperties, CancelAfterAPreviewRestoresTheRaster) {
    vqtest::RecordingHost host;
    ImportMono();
    Select({0});
    // Copies taken before the window opens. The preview may write into the raster while the window
    // is up, so cancelling has to put the old values back, not merely skip the final write.
    const GEOREF_ before = Raster(0)->Georef;
    const int kind = Raster(0)->GeorefKindChosen;
    const int negative = Raster(0)->Negative;
    const double red = Raster(0)->ColourR;
    Edit([](T_properVQrast& p) {
        EXPECT_EQ(p.seDW->value(), 100.0);
        p.chbCzyWidok->setChecked(true);
        p.chbCzyZakresy->setChecked(true);
        p.UpdateEnabling();
        // A monochrome raster cannot be rotated.
        EXPECT_FALSE(p.seDK->isEnabled());
        // Clicked ahead of the edits that follow, so that they pass through the preview before the
        // window is cancelled.
        p.chbRefresh->click();
        p.Odwr1->trigger();
        p.SetColour(QColor(1, 2, 3));
        p.seXLD->setValue(77.0);
        p.btCancel->click();
    });
    EXPECT_EQ(Raster(0)->Georef, before);
    EXPECT_EQ(Raster(0)->GeorefKindChosen, kind);
    EXPECT_EQ(Raster(0)->Negative, negative);
    EXPECT_EQ(Raster(0)->ColourR, red);
    EXPECT_EQ(List().topLevelItem(0)->text(4), QStringLiteral("Z GEO"));
    // The preview reached the host while the window was open.
    EXPECT_NE(std::find(host.Calls.begin(), host.Calls.end(), "RunCommand Refresh"), host.Calls.end());
}

TEST_F(CatalogueProperties, OkWritesTheRangeKeptInProportion) {
    ImportMono();
    Select({1});
    Edit([](T_properVQrast& p) {
        p.chbCzyZakresy->setChecked(true);
        p.chbPropor->setChecked(true);
        // The range starts at 100 by 50, a ratio of 2 to 1, so a width of 200 must bring the
        // height to 100 by itself.
        p.seDW->setValue(200.0);
        EXPECT_DOUBLE_EQ(p.seDH->value(), 100.0);
        EXPECT_EQ(p.tbZakres->text(), QStringLiteral("Zakres modyf."));
        p.btOk->click();
    });
    EXPECT_DOUBLE_EQ(Raster(1)->Georef.Width, 200.0);
    EXPECT_DOUBLE_EQ(Raster(1)->Georef.Height, 100.0);
    EXPECT_EQ(Raster(1)->GeorefKindChosen, kGeorefModified);
    EXPECT_EQ(List().topLevelItem(1)->text(4), QStringLiteral("MODYF."));
    // Row 0 was not selected and keeps its own width.
    EXPECT_DOUBLE_EQ(Raster(0)->Georef.Width, 100.0);
}

TEST_F(CatalogueProperties, ZeroOrNegativeSizesAreRefused) {
    ImportMono();
    Select({0});
    Edit([this](T_properVQrast& p) {
        p.chbCzyZakresy->setChecked(true);
        p.seDW->setValue(0.0);  // typed: refused, the last accepted range comes back
        EXPECT_DOUBLE_EQ(p.seDW->value(), 100.0);
        EXPECT_NE(Texts().find("Nieprawidłowy zakres, przywracam pierwotny!"), std::string::npos);
        // Written without the change handling: OK must still refuse them.
        struct Case { double w, h; };
        // The pair of negative sizes matters: -5 times -5 is a positive 25, so a check on the area
        // alone would accept it. Each side has to be tested by itself.
        for (const Case c : {Case{100.0, 0.0}, Case{0.0, 0.0}, Case{-5.0, -5.0}}) {
            // Switches off the reaction to edits, which would otherwise restore the last good
            // range as it did above, before OK ever saw the bad one.
            p.HandleChanges = false;
            p.seDW->setValue(c.w);
            p.seDH->setValue(c.h);
            // Forgets earlier messages, so the text found below must come from this case.
            boxes_.clear();
            p.btOk->click();
            // A refused OK leaves the window open, which is also what lets the loop go on to the
            // next case in the same modal session.
            EXPECT_TRUE(p.isVisible()) << c.w << " x " << c.h;
            EXPECT_NE(Texts().find("Nieprawidłowe zakresy rastra"), std::string::npos);
        }
        p.btCancel->click();
    });
    EXPECT_DOUBLE_EQ(Raster(0)->Georef.Width, 100.0);
}

TEST_F(CatalogueProperties, FenceItemSaysWhenThereIsNoFence) {
    ImportMono();
    Select({0});
    Edit([](T_properVQrast& p) {
        EXPECT_FALSE(p.PobierzzPlotu->isEnabled());
        EXPECT_EQ(p.PobierzzPlotu->text(), QStringLiteral("Pobierz z płotu (brak płotu!)"));
        p.btCancel->click();
    });
    // The host is created only after the first opening, so that one runs without a fence. The
    // second must work out the item's state and caption afresh.
    vqtest::RecordingHost host;
    host.HasFence = true;
    host.Fence = {0, 0, 10, 10};
    Edit([](T_properVQrast& p) {
        EXPECT_TRUE(p.PobierzzPlotu->isEnabled());
        EXPECT_EQ(p.PobierzzPlotu->text(), QStringLiteral("Pobierz z płotu"));
        p.btCancel->click();
    });
}

TEST_F(CatalogueProperties, GeoFileRangeLeavesTheCurrentDirectory) {
    ImportMono();
    Select({0});
    // The corners span 5 to 105 and 6 to 56: the same 100 by 50 size as before, moved by 5 and 6,
    // so a changed origin shows that this file was read.
    vqtest::WriteFile(dir_ / "other.geo", "5.000 6.000\n5.000 56.000\n105.000 56.000\n105.000 6.000\n");
    dialogAnswers_.push_back((dir_ / "other.geo").string());
    const std::filesystem::path cwd = std::filesystem::current_path();
    Edit([](T_properVQrast& p) {
        p.chbCzyZakresy->setChecked(true);
        p.PobierzZPlikuGEO->trigger();
        EXPECT_EQ(p.tbZakres->text(), QStringLiteral("Zakres z GEO"));
        // The first number of a corner appears in seYLD and ends up in Georef.X, as the last check
        // of the test confirms; the field names and the Georef members are crossed.
        EXPECT_DOUBLE_EQ(p.seYLD->value(), 5.0);
        p.btOk->click();
    });
    // The working directory belongs to the whole process, so choosing a file must not move it;
    // relative paths used elsewhere would change their meaning.
    EXPECT_EQ(std::filesystem::current_path(), cwd);
    ASSERT_FALSE(dialogs_.empty());
    // The dialog opens in the folder of the raster itself.
    EXPECT_EQ(dialogs_.back().directory, dir_.path().string());
    EXPECT_DOUBLE_EQ(Raster(0)->Georef.X, 5.0);
}

}  // namespace
}  // namespace cattest

namespace cattest {
namespace {

class CatalogueGeoTexts : public CatalogueTest {};

TEST_F(CatalogueGeoTexts, CheckedHeaderTextsAreShownAndWrittenIntoTheSelectedRasters) {
    ImportFromDisk({MonoTiff("a.tif"), MonoTiff("b.tif"), MonoTiff("c.tif")});
    // Only raster 0 gets known texts, so whatever the window shows, and whatever raster 1
    // receives, can be traced to it.
    Raster(0)->GeoHeaderTexts = {"arkusz 1", "2000/6", "dod", "x"};
    const auto unselected = Raster(2)->GeoHeaderTexts;
    Select({0, 1});
    T_geoVQrast& geo = *Tree().imgfVQrast->geoVQrast;
    geo.chbRaster->setChecked(true);
    geo.chbUklad->setChecked(true);
    geo.chbDod1->setChecked(false);
    geo.chbDod2->setChecked(false);
    // Runs while the window is open: the checked fields show raster 0's texts, and the unchecked
    // third one is empty although the raster holds "dod".
    OnNextModal([&geo](QWidget*) {
        EXPECT_EQ(geo.edRaster->text(), QStringLiteral("arkusz 1"));
        EXPECT_EQ(geo.edUklad->text(), QStringLiteral("2000/6"));
        EXPECT_EQ(geo.edDod1->text(), QString());
        EXPECT_EQ(geo.Mode, 0);
        geo.edUklad->setText(QStringLiteral("1965/3"));
        geo.accept();
    });
    Tree().findChild<QAction*>(QStringLiteral("pmiWlasciwosciPlikuGEO"))->trigger();
    for (int i : {0, 1}) {
        EXPECT_EQ(Raster(i)->GeoHeaderTexts[0], "arkusz 1") << i;
        EXPECT_EQ(Raster(i)->GeoHeaderTexts[1], "1965/3") << i;
        // Unchecked texts are written as empty, not left alone: raster 0 loses its "dod".
        EXPECT_EQ(Raster(i)->GeoHeaderTexts[2], "") << i;
    }
    EXPECT_EQ(Raster(2)->GeoHeaderTexts, unselected);
}

TEST_F(CatalogueGeoTexts, GlobalOriginPresetRecomputesAHeaderRange) {
    const std::string path = (dir_ / "g.tif").string();
    imgftest::WriteGeoTiff(path, 20, 10, 1000.0, 2000.0, 0.5);
    // Importing this single file with a range in its header raises a window of its own, so its
    // answer is queued before the import starts.
    OnNextModal([](QWidget* modal) {
        if (auto* b = modal->findChild<QPushButton*>(QStringLiteral("btnGeoInside"))) b->click();
    });
    ImportFromDisk({path});
    ASSERT_EQ(List().topLevelItemCount(), 1);
    // The preset below recomputes a range that came from the header, so the test makes no sense
    // with any other kind.
    ASSERT_EQ(Raster(0)->GeorefKindChosen, kGeorefHeader);
    Select({0});
    T_properVQrast& p = *Tree().imgfVQrast->properVQrast;
    // Lives outside the lambda, which fills it by reference, so the values displayed in the window
    // can be compared after it has closed.
    GEOREF_ shown;
    OnNextModal([&p, &shown](QWidget*) {
        p.chbCzyGO->setChecked(true);
        p.chbCzyZakresy->setChecked(true);
        const double before = p.seXLD->value();
        p.GOUkad2000->trigger();
        EXPECT_EQ(p.tbZakres->text(), QStringLiteral("Zakres z nagłówka"));
        EXPECT_NE(p.seXLD->value(), before);
        // The fields are crossed on purpose: seYLD fills X and seXLD fills Y. Only those two are
        // compared afterwards.
        shown = GEOREF_{p.seYLD->value(), p.seXLD->value(), p.seDW->value(), p.seDH->value(), 0, 0};
        p.btOk->click();
    });
    Tree().findChild<QAction*>(QStringLiteral("pmiWlasciwosciRastra"))->trigger();
    EXPECT_DOUBLE_EQ(Raster(0)->GlobalOriginX, 5000000.0);
    EXPECT_DOUBLE_EQ(Raster(0)->Georef.X, shown.X);
    EXPECT_DOUBLE_EQ(Raster(0)->Georef.Y, shown.Y);
}

}  // namespace
}  // namespace cattest
