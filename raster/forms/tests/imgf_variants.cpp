// Georeference variants: window and fence variants, the choice of the current one, the section
// frame fit, the database selection ranges and the readers driven by the windows' settings.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QToolButton>
#include <cstring>

#include "raster/forms/chgeoref_vqrast.h"
#include "raster/tests/forms_imgf_support.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/forms/proper_vqrast.h"
#include "raster/forms/selbaza_vqrast.h"

namespace imgftest {
namespace {

// Each test gets its own raster record of 1000 x 1000 pixels, since GoogleTest builds a new
// fixture for every test. Only the record is filled in here, so a test that needs r.tif or a
// companion of it on disk has to write those files itself. The square pixel size keeps the
// expected numbers simple: a proportional fit into any range is a square with the side of the
// shorter edge.
class ImgfVariantTest : public ImgfTest {
protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base fixture has to be prepared
        // explicitly, before the raster record is filled in.
        ImgfTest::SetUp();
        raster_.Path = Path("r.tif");
        raster_.PixelWidth = 1000;
        raster_.PixelHeight = 1000;
    }
    GFLIMG raster_;
};

// The first four values are X, Y, width and height. No test here computes this result, so finding
// it in Georef means nothing was written, and finding it in PrevGeoref means the old value was
// carried over or left alone.
const GEOREF_ kEarlier{7, 8, 9, 10, 0, 0};

// Both halves of the window variant are stored whatever the flag says; the flag only picks the
// half that becomes current. For the 100 x 50 window the scale is the smaller of 100/1000 and
// 50/1000, that is 0.05, so the raster takes 50 x 50 and is centred: X = (100 - 50) / 2 = 25. The
// upright 50 x 100 window moves the same margin of 25 to Y.
TEST_F(ImgfVariantTest, WindowVariantHalves) {
    struct Case {
        T_imgfVQrast::Range2 window;
        bool proportional;
        GEOREF_ current;
    };
    const Case cases[] = {
        {{0, 0, 100, 50}, true, {25, 0, 50, 50, 0, 0}},
        {{0, 0, 100, 50}, false, {0, 0, 100, 50, 0, 0}},
        {{0, 0, 50, 100}, true, {0, 25, 50, 50, 0, 0}},
    };
    T_imgfVQrast& f = Form();
    for (const Case& c : cases) {
        GFLIMG r;
        r.Path = raster_.Path;
        r.PixelWidth = r.PixelHeight = 1000;
        // Set so that the later check can tell that making a fresh window variant current leaves
        // PrevGeoref as it was, unlike a choice made through ApplyGeorefVariant.
        r.PrevGeoref = kEarlier;
        f.ViewWindow = c.window;
        f.ViewWindowPresent = true;
        ASSERT_EQ(f.SetWindowGeorefVariant(r, nullptr, c.proportional, true, true), 0);
        EXPECT_EQ(r.Georef, c.current);
        // The stretched half is the window itself, rewritten from two corners to corner and size,
        // and it is checked even in the cases where the proportional half is current.
        EXPECT_EQ(r.Variants[kGeorefWindow].Stretched, (GEOREF_{c.window.X1, c.window.Y1, c.window.X2 - c.window.X1,
                                                                 c.window.Y2 - c.window.Y1, 0, 0}));
        EXPECT_EQ(r.VariantPresent[kGeorefWindow], 1);
        EXPECT_EQ(r.GeorefKindChosen, kGeorefWindow);
        EXPECT_EQ(r.PrevGeoref, kEarlier);
        // Shown in surveyors' axes.
        EXPECT_DOUBLE_EQ(f.properVQrast->seXLD->value(), c.current.Y);
        // The two edit fields swap the axes: the field named X holds the georeference's Y and the
        // other way round. For the first case they read 0 and 25.
        EXPECT_DOUBLE_EQ(f.properVQrast->seYLD->value(), c.current.X);
        EXPECT_EQ(f.properVQrast->tbZakres->text(), QStringLiteral("Zakres z okna"));
    }
}

// A missing window is not an error: the call returns 0 and marks the variant as present with both
// halves zero. The fence behaves differently, as a missing fence leaves its variant marked absent.
// Code that looks at the window variant therefore can't take the present flag as proof of a usable
// range.
TEST_F(ImgfVariantTest, NoWindowGivesAPresentZeroVariant) {
    T_imgfVQrast& f = Form();
    ASSERT_EQ(f.SetWindowGeorefVariant(raster_, nullptr, true, false, false), 0);
    EXPECT_EQ(raster_.VariantPresent[kGeorefWindow], 1);
    EXPECT_EQ(raster_.Variants[kGeorefWindow].Proportional, GEOREF_{});
    EXPECT_EQ(raster_.Variants[kGeorefWindow].Stretched, GEOREF_{});
}

// Without a fence the call still returns 0 but stores nothing and leaves the current georeference
// and kind alone, even though it was asked to make the variant current. With the fence 10,20 to
// 110,70 and the proportions off, the stretched half becomes current: 110 - 10 = 100 wide and 70 -
// 20 = 50 high.
TEST_F(ImgfVariantTest, FenceVariantOnlyWithAFence) {
    T_imgfVQrast& f = Form();
    raster_.Georef = kEarlier;
    ASSERT_EQ(f.SetFenceGeorefVariant(raster_, nullptr, true, true, true), 0);
    EXPECT_EQ(raster_.VariantPresent[kGeorefFence], 0);
    EXPECT_EQ(raster_.Georef, kEarlier);
    EXPECT_EQ(raster_.GeorefKindChosen, 0);

    f.Fence = {10, 20, 110, 70};
    f.FencePresent = true;
    ASSERT_EQ(f.SetFenceGeorefVariant(raster_, nullptr, false, true, true), 0);
    EXPECT_EQ(raster_.VariantPresent[kGeorefFence], 1);
    EXPECT_EQ(raster_.Georef, (GEOREF_{10, 20, 100, 50, 0, 0}));
    EXPECT_EQ(raster_.GeorefKindChosen, kGeorefFence);
    EXPECT_EQ(f.properVQrast->tbZakres->text(), QString::fromUtf8("Zakres z płotu"));
}

// A record with zero pixel width and height has no scale to fit by. The call has to answer -6 with
// exactly one message instead of storing infinite or undefined numbers.
TEST_F(ImgfVariantTest, RasterWithoutPixelsIsReportedNotDividedBy) {
    T_imgfVQrast& f = Form();
    GFLIMG empty;
    empty.Path = "empty.tif";
    // Set beforehand so that the zero expected at the end shows that the failed call clears the
    // flag; a variant left over from an earlier success must not stay selectable.
    empty.VariantPresent[kGeorefWindow] = 1;
    MessageList messages;
    EXPECT_EQ(f.SetWindowGeorefVariant(empty, &messages, true, false, true), -6);
    ASSERT_EQ(messages.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The text after "ERROR: " is left open.
    EXPECT_EQ(messages[0].rfind("E Nastąpił wyjątek przy wypełnianiu zakresów rastrów do selekcji z okna widoku: "
                                "empty.tif, ERROR: ",
                                0),
              0u);
    EXPECT_EQ(empty.VariantPresent[kGeorefWindow], 0);
}

// ApplyGeorefVariant moves the current georeference to PrevGeoref before replacing it, so each
// choice can be traced one step back: first the earlier value, then the fence range that the
// header variant displaced. The variants have to be stored first, because the choice only copies
// what is already in the record.
TEST_F(ImgfVariantTest, SourceDialogChoiceKeepsThePreviousGeoref) {
    T_imgfVQrast& f = Form();
    f.Fence = {0, 0, 100, 50};
    f.FencePresent = true;
    ASSERT_EQ(f.SetFenceGeorefVariant(raster_, nullptr, true, false, false), 0);
    f.SetGeorefVariant(raster_, GEOREF_{1, 2, 3, 4, 0, 0}, kGeorefHeader, false, false, true);
    // Overwrites whatever storing the variants left in Georef, so that the value expected in
    // PrevGeoref below can come only from the choice itself.
    raster_.Georef = kEarlier;

    // This is the proportions box of the source dialog, not the one in the properties window.
    // Cleared, it selects 0,0,100,50; ticked, it would select the centred square 25,0,50,50.
    f.chGeoRefVQrast->chbPropor->setChecked(false);
    f.ApplyGeorefVariant(raster_, kGeorefFence);
    EXPECT_EQ(raster_.Georef, (GEOREF_{0, 0, 100, 50, 0, 0}));  // stretched half
    EXPECT_EQ(raster_.PrevGeoref, kEarlier);
    EXPECT_EQ(raster_.GeorefKindChosen, kGeorefFence);
    EXPECT_EQ(f.CurrentRangeKind(), kGeorefFence);

    // Header and companion variants have only their proportional half.
    f.ApplyGeorefVariant(raster_, kGeorefHeader);
    EXPECT_EQ(raster_.Georef, (GEOREF_{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(raster_.PrevGeoref, (GEOREF_{0, 0, 100, 50, 0, 0}));

    // A kind outside the variant table is still recorded as chosen, but the georeference stays.
    // The kind number alone therefore doesn't guarantee that a variant stands behind it, and it
    // must be checked before it is used as an index.
    f.ApplyGeorefVariant(raster_, 7);
    EXPECT_EQ(raster_.GeorefKindChosen, 7);
    EXPECT_EQ(raster_.Georef, (GEOREF_{1, 2, 3, 4, 0, 0}));
}

// SetGeorefVariant can make the stored variant current in the same call, yet it doesn't save the
// value it replaces. Saving belongs to ApplyGeorefVariant and ChooseGeorefByPriority, so the
// earlier value set here must survive.
TEST_F(ImgfVariantTest, StoringAVariantDoesNotTouchThePreviousGeoref) {
    T_imgfVQrast& f = Form();
    raster_.PrevGeoref = kEarlier;
    f.SetGeorefVariant(raster_, GEOREF_{1, 2, 3, 4, 0, 0}, kGeorefCompanion, true, true, true);
    EXPECT_EQ(raster_.VariantPresent[kGeorefCompanion], 1);
    EXPECT_EQ(raster_.Variants[kGeorefCompanion].Proportional, (GEOREF_{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(raster_.Georef, (GEOREF_{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(raster_.GeorefKindChosen, kGeorefCompanion);
    EXPECT_EQ(raster_.PrevGeoref, kEarlier);
    EXPECT_EQ(f.properVQrast->tbZakres->text(), QStringLiteral("Zakres z GEO"));
}

// Priority 0 tries companion before header and priority 1 header before companion; when neither is
// present, both fall back to the fence and then the window. The variant at index 2 is never
// picked, even when it is the only one present. With no entry selected in the combo box, index -1,
// the record stays as it was although all variants are present.
TEST_F(ImgfVariantTest, PriorityChoice) {
    struct Case {
        int priority;
        std::array<uint8_t, kGeorefKindCount> present;
        int chosen;  // -1: nothing changes
    };
    const Case cases[] = {
        {0, {1, 1, 1, 1, 1}, kGeorefCompanion}, {1, {1, 1, 1, 1, 1}, kGeorefHeader},
        {0, {1, 1, 1, 1, 0}, kGeorefHeader},    {1, {1, 1, 1, 0, 1}, kGeorefCompanion},
        {0, {1, 1, 1, 0, 0}, kGeorefFence},     {1, {1, 0, 1, 0, 0}, kGeorefWindow},
        {0, {0, 0, 1, 0, 0}, -1},               {-1, {1, 1, 1, 1, 1}, -1},
    };
    T_imgfVQrast& f = Form();
    f.properVQrast->chbPropor->setChecked(false);
    for (const Case& c : cases) {
        GFLIMG r;
        // X carries the kind and the size tells the halves apart, 1 for proportional and 2 for
        // stretched, so a wrong kind or a wrong half shows up in the comparison. Fence stretched,
        // for example, is 1,0,2,2.
        for (int k = 0; k < kGeorefKindCount; ++k)
            r.Variants[k] = {GEOREF_{double(k), 0, 1, 1, 0, 0}, GEOREF_{double(k), 0, 2, 2, 0, 0}};
        r.VariantPresent = c.present;
        r.Georef = kEarlier;
        // Kind 2 is not a result of any case, so finding it afterwards proves that the choice was
        // left alone.
        r.GeorefKindChosen = 2;
        f.msettingVQrast->cmbKindPriorytetGeoref->setCurrentIndex(c.priority);
        f.ChooseGeorefByPriority(r);
        if (c.chosen < 0) {
            EXPECT_EQ(r.Georef, kEarlier);
            EXPECT_EQ(r.GeorefKindChosen, 2);
            continue;
        }
        EXPECT_EQ(r.GeorefKindChosen, c.chosen);
        // Window and fence follow "Proporcje" (cleared here); header and companion are proportional.
        const bool stretched = c.chosen == kGeorefWindow || c.chosen == kGeorefFence;
        EXPECT_EQ(r.Georef, stretched ? r.Variants[c.chosen].Stretched : r.Variants[c.chosen].Proportional);
        EXPECT_EQ(r.PrevGeoref, kEarlier);
        EXPECT_EQ(f.CurrentRangeKind(), c.chosen);
    }
}

// The raster is carried along by the mapping that takes the fence onto the chosen frame entry. The
// first entry has the fence's size and lies one unit further on both axes, so 2,4 becomes 3,5 and
// the size 6 x 8 stays. Had the second entry won the tie, the result would start at 1,3. The last
// two fields of the georeference are reset to zero.
TEST_F(ImgfVariantTest, FenceFittedToTheNearestSectionFrame) {
    T_imgfVQrast& f = Form();
    raster_.Georef = {2, 4, 6, 8, 10, 10};
    f.Fence = {0, 0, 10, 10};
    f.FencePresent = true;
    // Both entries lie at the same distance: the first one is taken. The third is far away.
    f.SectionFrame = {{{1, 1, 0}, {11, 11, 0}}, {{-1, -1, 0}, {9, 9, 0}}, {{100, 100, 0}, {300, 500, 0}}};
    ASSERT_EQ(f.GeorefFromFenceAndFrame(raster_, nullptr), 0);
    EXPECT_EQ(raster_.Georef, (GEOREF_{3, 5, 6, 8, 0, 0}));
    EXPECT_EQ(raster_.GeorefKindChosen, kGeorefFence);

    // Each axis has its own scale: 20/10 = 2 in X and 40/10 = 4 in Y. The raster at 1,1 with size
    // 5 x 5 thus becomes 2,4 with size 10 x 20, so the fit may change the proportions.
    f.SectionFrame = {{{0, 0, 0}, {20, 40, 0}}};
    raster_.Georef = {1, 1, 5, 5, 0, 0};
    ASSERT_EQ(f.GeorefFromFenceAndFrame(raster_, nullptr), 0);
    EXPECT_EQ(raster_.Georef, (GEOREF_{2, 4, 10, 20, 0, 0}));
}

// The scale is the frame's size divided by the fence's, so a fence with no width (5 to 5) or no
// height (3 to 3) would divide by zero. The call answers -6 with one message and must leave
// georeference and kind untouched, with no half-finished result.
TEST_F(ImgfVariantTest, FenceWithoutWidthOrHeightIsRefused) {
    T_imgfVQrast& f = Form();
    f.SectionFrame = {{{0, 0, 0}, {20, 40, 0}}};
    for (const T_imgfVQrast::Range2& fence : {T_imgfVQrast::Range2{5, 0, 5, 10}, T_imgfVQrast::Range2{0, 3, 10, 3}}) {
        raster_.Georef = kEarlier;
        raster_.GeorefKindChosen = 3;
        f.Fence = fence;
        MessageList messages;
        EXPECT_EQ(f.GeorefFromFenceAndFrame(raster_, &messages), -6);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("E Nastąpił wyjątek przy obliczaniu georeferencji z ogrodzenia i ramki sekcyjnej: " +
                                        raster_.Path + ", ERROR: ",
                                    0),
                  0u);
        EXPECT_EQ(raster_.Georef, kEarlier);
        EXPECT_EQ(raster_.GeorefKindChosen, 3);
    }
    // No frame: nothing happens.
    f.SectionFrame.clear();
    // The fence from the last round still has no height, yet the result is 0: an empty frame ends
    // the call before the fence can be refused.
    EXPECT_EQ(f.GeorefFromFenceAndFrame(raster_, nullptr), 0);
    EXPECT_EQ(raster_.Georef, kEarlier);
}

TEST_F(ImgfVariantTest, PropertiesCaptionsReadBack) {
    T_imgfVQrast& f = Form();
    // Before any kind is shown the button reads "???" and the kind is 0.
    EXPECT_EQ(f.properVQrast->tbZakres->text(), QStringLiteral("???"));
    EXPECT_EQ(f.CurrentRangeKind(), 0);
    for (int kind = 0; kind < kGeorefKindCount; ++kind) {
        f.ShowRangeKind(kind);
        EXPECT_EQ(f.CurrentRangeKind(), kind);
        EXPECT_EQ(f.properVQrast->tbZakres->text(), QString::fromUtf8(GeorefRangeCaption(kind)));
    }
    f.ShowRangeKind(9);  // leaves the caption
    EXPECT_EQ(f.CurrentRangeKind(), kGeorefKindCount - 1);
    EXPECT_EQ(f.properVQrast->tbZakres->text(), QString::fromUtf8(GeorefRangeCaption(kGeorefKindCount - 1)));

    f.properVQrast->tbQuality->setText(QStringLiteral("Q: wysoka"));
    f.properVQrast->tbInvert->setText(QStringLiteral("Negatyw"));
    EXPECT_EQ(f.CurrentQuality(), 1);
    EXPECT_EQ(f.CurrentNegative(), 1);
    f.properVQrast->tbQuality->setText(QStringLiteral("Q: niska"));
    f.properVQrast->tbInvert->setText(QStringLiteral("Pozytyw"));
    EXPECT_EQ(f.CurrentQuality(), 0);
    EXPECT_EQ(f.CurrentNegative(), 0);
}

TEST_F(ImgfVariantTest, SourceButtonsFollowThePresentVariants) {
    T_imgfVQrast& f = Form();
    // The flags are indexed by georeference kind: window, fence, interactive, header, companion.
    // The alternating pattern reveals a button wired to its neighbour's flag.
    f.EnableGeorefButtons({1, 0, 1, 0, 1});
    EXPECT_TRUE(f.chGeoRefVQrast->btnGeoWiev->isEnabled());
    EXPECT_FALSE(f.chGeoRefVQrast->btnGeoFence->isEnabled());
    EXPECT_TRUE(f.chGeoRefVQrast->btnGeoInteractive->isEnabled());
    EXPECT_FALSE(f.chGeoRefVQrast->btnGeoInside->isEnabled());
    EXPECT_TRUE(f.chGeoRefVQrast->btnGeoOutside->isEnabled());
}

// The selection fields swap the axes as the properties window does. The view window 100,200 to
// 300,400 is shown as 200,100 to 400,300.
TEST_F(ImgfVariantTest, DatabaseSelectionRanges) {
    T_imgfVQrast& f = Form();
    T_selBazaVQrast& s = *f.selBazaVQrast;
    f.ViewWindow = {100, 200, 300, 400};
    f.Fence = {10, 20, 30, 40};

    ASSERT_EQ(f.SelRangeFromWindow(nullptr), 0);
    EXPECT_EQ((std::array<double, 4>{s.seXLD->value(), s.seYLD->value(), s.seXPG->value(), s.seYPG->value()}),
              (std::array<double, 4>{200, 100, 400, 300}));
    EXPECT_EQ(s.tbPobierzZakres->text(), QStringLiteral("Zakres z okna"));

    // Fence coordinates are already filled in, but FencePresent decides. The user gets a message
    // box while the caller still sees 0, and the fields keep the window's range.
    ASSERT_EQ(f.SelRangeFromFence(nullptr), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Brak płotu w rysunku");
    EXPECT_EQ(boxes_[0].caption, "VAduravo");
    EXPECT_EQ(boxes_[0].style & win::MB_ICONINFORMATION, win::MB_ICONINFORMATION);
    EXPECT_EQ(s.seXLD->value(), 200);

    // Opening the range display refreshes the fence button each time. Once a fence is present, the
    // fence's range also replaces the window's without being asked for.
    ASSERT_EQ(f.ShowSelRange(nullptr), 0);
    EXPECT_FALSE(s.PobierzzPlotu->isEnabled());

    f.FencePresent = true;
    ASSERT_EQ(f.ShowSelRange(nullptr), 0);
    EXPECT_TRUE(s.PobierzzPlotu->isEnabled());
    EXPECT_EQ((std::array<double, 4>{s.seXLD->value(), s.seYLD->value(), s.seXPG->value(), s.seYPG->value()}),
              (std::array<double, 4>{20, 10, 40, 30}));
    EXPECT_EQ(s.tbPobierzZakres->text(), QString::fromUtf8("Zakres z płotu"));
}

// The GeoTIFF has 20 x 10 pixels of 10 units, so from its upper left corner 1000,2000 it covers
// 200 units to the right and 100 down. Point 1100,1950 lies inside and 1300,1950 beyond the right
// edge at 1200.
TEST_F(ImgfVariantTest, HeaderGeorefOfAFileOnDisk) {
    WriteGeoTiff(dir_ / "map.tif", 20, 10, 1000.0, 2000.0, 10.0);  // (1000, 1900) .. (1200, 2000)
    WriteTiff(dir_ / "plain.tif", {.width = 4, .height = 4});
    T_imgfVQrast& f = Form();
    f.properVQrast->chbTIFFMSV7->setChecked(false);
    gfl::GflFileInfo info;
    ASSERT_EQ(gfl::GetFileInformation(Path("map.tif"), -1, &info), 0);
    gfl::GflFileInfo plain;
    ASSERT_EQ(gfl::GetFileInformation(Path("plain.tif"), -1, &plain), 0);
    // Same file on disk, different format name in the information record: the expected miss shows
    // that the reader is chosen by that name and not by the file's content.
    gfl::GflFileInfo png = info;
    png.FormatName = "png";

    EXPECT_EQ(f.HeaderGeorefHitsPoint(Path("map.tif"), nullptr, info, 1100, 1950), 0);
    EXPECT_EQ(f.HeaderGeorefHitsPoint(Path("map.tif"), nullptr, info, 1300, 1950), -9);
    EXPECT_EQ(f.HeaderGeorefHitsPoint(Path("map.tif"), nullptr, png, 1100, 1950), -9);
    EXPECT_EQ(f.HeaderGeorefHitsPoint(Path("gone.tif"), nullptr, info, 1100, 1950), -9);
    MessageList messages;
    EXPECT_EQ(f.HeaderGeorefHitsPoint(Path("plain.tif"), &messages, plain, 0, 0), -9);
    // An Intergraph matrix that places every pixel on one point gives an empty georeference:
    // it covers no point, not every point.
    std::string header(512, '\0');
    const double m3 = 1.0;
    // Puts the only non-zero value, the matrix element with index 3, at byte 56 + 3 * 8 = 80.
    // Copying the bytes avoids writing a double through a character buffer's pointer.
    std::memcpy(&header[56 + 3 * 8], &m3, sizeof m3);
    vqtest::WriteFile(dir_ / "flat.cit", header);
    gfl::GflFileInfo ingr;
    ingr.FormatName = "ingr";
    ingr.Width = ingr.Height = 10;
    EXPECT_EQ(f.HeaderGeorefHitsPoint(Path("flat.cit"), &messages, ingr, 0, 0), -9);
    EXPECT_EQ(f.HeaderGeorefHitsPoint(Path("flat.cit"), &messages, ingr, 12345, -7), -9);

    // Stored as variant 3 only when read, made current and shown as asked.
    GFLIMG r;
    r.Path = Path("map.tif");
    r.FileInfo = info;
    ASSERT_EQ(f.ReadHeaderGeoref(r, "", true, true, nullptr), 0);
    EXPECT_EQ(r.VariantPresent[kGeorefHeader], 1);
    EXPECT_EQ(r.GeorefKindChosen, kGeorefHeader);
    EXPECT_NEAR(r.Georef.X, 1000, 1e-6);
    EXPECT_NEAR(r.Georef.Y, 1900, 1e-6);
    EXPECT_EQ(f.properVQrast->tbZakres->text(), QString::fromUtf8("Zakres z nagłówka"));
    GFLIMG p;
    p.Path = Path("plain.tif");
    p.FileInfo = plain;
    // The reader itself reports a file without georeference as -100 and leaves the variant absent,
    // whereas the point test above answers -9 for the same file.
    EXPECT_EQ(f.ReadHeaderGeoref(p, "", false, false, nullptr), -100);
    EXPECT_EQ(p.VariantPresent[kGeorefHeader], 0);
}

// The GEO file gives two opposite corners, 10,20 and 30,60, hence the size 20 x 40. The first read
// only stores the variant, so the current georeference stays zero until the second read asks for
// it.
TEST_F(ImgfVariantTest, CompanionReadersTakeTheWindowsSettings) {
    WriteText(dir_ / "r.geo", "10.000 20.000\n30.000 60.000\n");
    T_imgfVQrast& f = Form();
    for (QCheckBox* box : {f.geoVQrast->chbRaster, f.geoVQrast->chbUklad, f.geoVQrast->chbDod1, f.geoVQrast->chbDod2})
        box->setChecked(false);
    raster_.PixelWidth = 20;
    raster_.PixelHeight = 40;
    raster_.FileInfo.Width = 20;
    raster_.FileInfo.Height = 40;
    raster_.FileInfo.BitsPerComponent = 8;

    MessageList messages;
    ASSERT_EQ(f.ReadCompanionGeoref(raster_, "", true, false, false, &messages), 0);
    EXPECT_EQ(raster_.Variants[kGeorefCompanion].Proportional, (GEOREF_{10, 20, 20, 40, 0, 0}));
    EXPECT_EQ(raster_.Georef, GEOREF_{});

    // "Zamień X->Y przy czytaniu z GEO": the same file read the other way round.
    f.msettingVQrast->chbInvertXandYinGEO->setChecked(true);
    ASSERT_EQ(f.ReadCompanionGeoref(raster_, Path("r.geo"), false, true, true, &messages), 0);
    // With the axes exchanged the corners become 20,10 and 60,30, which gives the size 40 x 20.
    EXPECT_EQ(raster_.Georef, (GEOREF_{20, 10, 40, 20, 0, 0}));
    EXPECT_EQ(raster_.GeorefKindChosen, kGeorefCompanion);
    EXPECT_EQ(f.properVQrast->tbZakres->text(), QStringLiteral("Zakres z GEO"));

    // The DAN corner set comes from the GEO-format window.
    WriteText(dir_ / "r.dan", "X1=1\nY1=2\nX2=3\nY2=6\nRZECZX1=100\nRZECZY1=200\nRZECZX2=300\nRZECZY2=600\n");
    DanTexts dan;
    GEOREF_ g;
    // Index 0 takes the corners from the RZECZ keys and index 1 from the plain ones. In both, X
    // comes from the Y keys: 200 with width 600 - 200 = 400, then 2 with width 6 - 2 = 4.
    f.geoVQrast->cmbKindZakresDan->setCurrentIndex(0);
    ASSERT_EQ(f.ReadDanFile(Path("r.dan"), &messages, &dan, g, false, raster_.FileInfo), 0);
    EXPECT_EQ(g, (GEOREF_{200, 100, 400, 200, 0, 0}));
    f.geoVQrast->cmbKindZakresDan->setCurrentIndex(1);
    ASSERT_EQ(f.ReadDanFile(Path("r.dan"), &messages, &dan, g, false, raster_.FileInfo), 0);
    EXPECT_EQ(g, (GEOREF_{2, 1, 4, 2, 0, 0}));

    WriteText(dir_ / "r.txt", "10 20\n30 60\n");
    // The count is remembered because an unknown extension must be turned down silently: kind -1,
    // result -100 and no new message, although the file holds readable number pairs.
    const size_t lines = messages.size();
    EXPECT_EQ(f.CompanionFileKind(Path("r.txt")), -1);
    EXPECT_EQ(f.ReadCompanionGeoref(raster_, Path("r.txt"), false, false, false, &messages), -100);
    EXPECT_EQ(messages.size(), lines);
    // The exchange of axes is still on, so the GEO range spans 20 to 60 in X and 10 to 30 in Y.
    // Point 30,20 is inside. Point 15,25 is outside, but would be inside the range read without
    // the exchange, 10 to 30 by 20 to 60.
    EXPECT_EQ(f.CompanionGeorefHitsPoint(Path("r.tif"), &messages, 30, 20, raster_.FileInfo), 0);
    EXPECT_EQ(f.CompanionGeorefHitsPoint(Path("r.tif"), &messages, 15, 25, raster_.FileInfo), -9);
}

}  // namespace
}  // namespace imgftest
