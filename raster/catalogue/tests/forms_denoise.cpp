// The denoising menu of the catalogue: the cleaning-level dialog answered per selected raster,
// 1-bit rasters filtered and their levels rebuilt, colour rasters and cancelled ones left alone.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "raster/tests/core_georef_support.h"
#include "raster/catalogue/denoise_commands.h"
#include "raster/catalogue/denoise_filters.h"
#include "forms_catcmd_support.h"
#include "raster/tests/helper_fake_host.h"
#include "raster/core/mono_pixels.h"
#include "raster/forms/poziomczyszcz_vqrast.h"

namespace {

using namespace catcmdtest;
using georef_test::Georef;

// Looks at the full-size level only. Ink is a cleared bit and paper a set one, which is why
// "clear" here means that there is ink.
bool InkAt(GFLIMG& r, int row, int col) {
    gfl::GflBitmap* b = r.Bitmaps[0].get();
    return MonoPixelIsClear(&b, row, col);
}

class CatalogueDenoise : public CatalogueCommandTest {
protected:
    // A blank 1-bit raster with a speck and a block of ink.
    GFLIMG& Speckled(const std::string& name, bool selected) {
        GFLIMG& r = AddRaster(name, selected, Georef(0, 0, 40, 30), false, gfl::BitmapType::Binary, 40, 30);
        gfl::GflBitmap* b = r.Bitmaps[0].get();
        // Sets every byte, any row padding included, so the raster starts as blank paper and the
        // pixels cleared next are its only ink.
        std::fill(b->Data, b->Data + b->DataSize(), 0xFF);
        ClearMonoPixel(b, 15, 20);
        // The block covers rows and columns 3 to 8, 36 pixels, far from the speck at row 15,
        // column 20. Pixel (5, 5) is thus surrounded by ink, while the speck has no inked
        // neighbour.
        for (int row = 3; row < 9; ++row)
            for (int col = 3; col < 9; ++col) ClearMonoPixel(b, row, col);
        // Zeroed after the drawing, so a later value of 1 can only come from the command under
        // test.
        r.Modified = 0;
        return r;
    }
    // The dialog answered with the thresholds and OK, as a user would.
    void AnswerDialog(int put, int erase, std::vector<int>* kinds) {
        // The action runs later, when the dialog is up, so the vector behind the pointer must
        // outlive the command. A failed ASSERT leaves only this lambda, with the dialog still
        // open.
        modal_.Then([put, erase, kinds](QWidget* w) {
            auto* d = qobject_cast<T_poziomCzyszczMonoVQrast*>(w);
            ASSERT_NE(d, nullptr);
            kinds->push_back(d->Kind);
            d->findChild<QSpinBox*>("sePoziomDoZaczernienia")->setValue(put);
            d->findChild<QSpinBox*>("sePoziomDoWymazania")->setValue(erase);
            QTest::mouseClick(d->findChild<QPushButton*>("btOk"), Qt::LeftButton);
        });
    }
};

TEST_F(CatalogueDenoise, DialogPerRasterCancelledAndColourRastersStayAsTheyWere) {
    vqtest::RecordingHost host;
    GFLIMG& cancelled = Speckled("a.tif", true);
    GFLIMG& filtered = Speckled("b.tif", false);
    GFLIMG& colour = AddRaster("c.tif", true, Georef(0, 0, 20, 20), false, gfl::BitmapType::RGB, 20, 20);
    // Selects all three rows, whatever flags they were added with. The answers are used in row
    // order: the rejection goes to a.tif, the two accepted dialogs to b.tif and c.tif.
    Cat().Select({0, 1, 2});
    // Set before filtering so that the rebuild has a count to meet: three bitmaps are expected
    // afterwards.
    filtered.LevelCount = 3;
    colour.Modified = 0;
    std::vector<int> kinds;
    modal_.Reject();
    AnswerDialog(1, 1, &kinds);
    AnswerDialog(1, 1, &kinds);

    pmi_CommonOdszumianie(Cat(), kDenoiseSquare3);
    EXPECT_EQ(modal_.Pending(), 0u);
    // Two kinds and an empty queue show that the dialog came up for the colour raster as well;
    // accepting it must still leave that raster's pixels and Modified as they were.
    EXPECT_EQ(kinds, (std::vector<int>{kDenoiseSquare3, kDenoiseSquare3}));
    EXPECT_TRUE(InkAt(cancelled, 15, 20));
    EXPECT_EQ(cancelled.Modified, 0);
    EXPECT_FALSE(InkAt(filtered, 15, 20));
    EXPECT_TRUE(InkAt(filtered, 5, 5));
    EXPECT_EQ(filtered.Modified, 1);
    EXPECT_EQ(filtered.Bitmaps.size(), 3u);
    EXPECT_TRUE(filtered.Bitmaps[2] != nullptr);
    EXPECT_EQ(colour.Modified, 0);
    EXPECT_TRUE(SameImage(*colour.Bitmaps[0], *Picture(gfl::BitmapType::RGB, 20, 20)));

    const std::vector<std::string> expected = {"StartProgress 0 100 1 0",
                                               "SetProgress 0",
                                               "SetProgressText ",
                                               "SetProgressText Tworzenie tablicy bitmap dla rastra: a.tif, 1 z 3",
                                               "SetProgressText Tworzenie tablicy bitmap dla rastra: b.tif, 2 z 3",
                                               "SetProgressText ",
                                               "SetProgress 0",
                                               "EndProgress Przekształcenie zakończone",
                                               "RunCommand Select"};
    std::vector<std::string> calls;
    // The trailing space in the prefix keeps SetProgressText out of the test. Intermediate values
    // such as "SetProgress 37" are dropped and the resets to 0 stay, so the comparison doesn't
    // depend on how finely the work is reported.
    for (const std::string& c : host.Calls)
        if (c.rfind("SetProgress ", 0) != 0 || c == "SetProgress 0") calls.push_back(c);
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Cat().Calls.back(), "RefreshHostView 0 1");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(CatalogueDenoise, NoSelectionIsRefusedAndTheMenuCarriesTheKinds) {
    // Run once on an empty catalogue and once with a single unselected row; both must end in the
    // same box.
    pmi_CommonOdszumianie(Cat(), kDenoiseVertical);
    Speckled("a.tif", false);
    pmi_CommonOdszumianie(Cat(), kDenoiseVertical);
    ASSERT_EQ(boxes_.size(), 2u);
    for (const win::MessageBoxCall& b : boxes_) {
        EXPECT_EQ(b.text, "Brak rastrów w kartotece lub nie zaznaczono żadnego rastra!");
        EXPECT_EQ(b.caption, "VADuravo");
    }

    std::vector<int> chosen;
    // Built without a parent, so the test owns the menu and deletes it at the end. The callback
    // receives the number of the kind, here 104 and 109, not the position in the menu.
    QMenu* menu = BuildDenoiseMenu(nullptr, [&chosen](int kind) { chosen.push_back(kind); });
    EXPECT_EQ(menu->objectName(), "pmi_OdszumRastraMono");
    ASSERT_EQ(menu->actions().size(), 10);
    menu->findChild<QAction*>("pmi_OdszumPionowe")->trigger();
    menu->findChild<QAction*>("pmi_OdszumKolo5x5")->trigger();
    EXPECT_EQ(chosen, (std::vector<int>{104, 109}));
    EXPECT_EQ(menu->actions()[8]->text(), QString::fromUtf8("Odszumianie 8-kierunkowe x+"));
    delete menu;
}

}  // namespace
