// Colour effects of the selected rasters and the cursor pixel window.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "raster/catalogue/blend_vqrast.h"
#include "raster/tests/forms_catalogue_support.h"
#include "raster/tests/helper_fake_host.h"
#include "raster/catalogue/ijshow_vqrast.h"
#include "raster/core/pixel_world.h"

namespace cattest {
namespace {

class CatalogueEffects : public CatalogueTest {
protected:
    // Puts two colour rasters in rows 0 and 1. A fatal failure of the ASSERT in SetUp makes
    // googletest skip the test body, so no test reaches for a missing row.
    void SetUp() override {
        CatalogueTest::SetUp();
        ImportFromDisk({ColourTiff("a.tif"), ColourTiff("b.tif")});
        ASSERT_EQ(List().topLevelItemCount(), 2);
    }
    T_blendVQrast& Blend() { return *Tree().blendVQrast; }
};

TEST_F(CatalogueEffects, SlidersWriteIntoTheSelectedRastersOnly) {
    vqtest::RecordingHost host;
    // With no row selected the slider keeps its 40 but no raster takes it; raster 0 stays at the
    // neutral 100.
    Blend().multipliers[1]->setValue(40);
    EXPECT_EQ(Raster(0)->EffectScale[1], 100);
    EXPECT_TRUE(host.Calls.empty());  // nothing selected: no refresh
    Select({1});
    Blend().addends[3]->setValue(-20);
    // The 40 was set while nothing was selected, yet raster 1 holds it now: it receives the whole
    // slider state and not just the slider moved last.
    EXPECT_EQ(Raster(1)->EffectScale[1], 40);
    EXPECT_EQ(Raster(1)->EffectBias[3], -20);
    EXPECT_EQ(Raster(1)->EffectOn, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(Raster(0)->EffectBias[3], 0);
    EXPECT_EQ(Blend().addendLabels[3]->text(), QStringLiteral("-20"));
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"RunCommand Refresh"}));
    // "Zeruj" with "Stosuj" up resets the sliders and the selected raster.
    Blend().sbZeruj->click();
    // Neutral means a multiplier of 100 and an addend of 0, so raster 1 goes back from 40 and -20,
    // and the labels follow.
    EXPECT_EQ(Raster(1)->EffectScale[1], 100);
    EXPECT_EQ(Raster(1)->EffectBias[3], 0);
    EXPECT_EQ(Blend().multiplierLabels[1]->text(), QStringLiteral("100"));
}

TEST_F(CatalogueEffects, ChannelControlsFollowTheirBoxWhileStosujIsDown) {
    // Disabled sliders only refuse the user; setValue still works on them, which the test above
    // relies on while "Stosuj" is up.
    for (QSlider* s : Blend().multipliers) EXPECT_FALSE(s->isEnabled());
    EXPECT_FALSE(Tree().EffectsApplied());
    Blend().sbStosuj->click();
    ASSERT_TRUE(Blend().sbStosuj->isChecked());
    EXPECT_TRUE(Tree().EffectsApplied());  // what the drawing reads
    EXPECT_TRUE(Blend().multipliers[1]->isEnabled());
    // Switching off one channel's box disables that channel's slider and labels alone; channel 0
    // stays usable.
    Blend().channels[1]->click();
    EXPECT_FALSE(Blend().multipliers[1]->isEnabled());
    EXPECT_FALSE(Blend().addendLabels[1]->isEnabled());
    EXPECT_TRUE(Blend().multipliers[0]->isEnabled());
    // Releasing "Stosuj" keeps what the rasters hold.
    Select({0});
    Blend().multipliers[0]->setValue(70);
    Blend().sbStosuj->click();
    EXPECT_EQ(Raster(0)->EffectScale[0], 70);
    EXPECT_FALSE(Blend().multipliers[0]->isEnabled());
    EXPECT_FALSE(Tree().EffectsApplied());
}

class CatalogueCursorPixel : public CatalogueTest {};

TEST_F(CatalogueCursorPixel, ButtonNeedsExactlyOneSelectedRaster) {
    vqtest::RecordingHost host;
    Tree().sbShowRasterCoordinates->click();
    EXPECT_NE(Texts().find("Brak rastrów w kartotece!"), std::string::npos);
    // The button is checkable, so a refused click has to be undone: it must not stay down while no
    // tracking runs.
    EXPECT_FALSE(Tree().sbShowRasterCoordinates->isChecked());
    ImportFromDisk({MonoTiff("a.tif"), MonoTiff("b.tif")});
    Select({0, 1});
    Tree().sbShowRasterCoordinates->click();
    EXPECT_NE(Texts().find("Zaznacz jeden raster do pokazania współrzędnych pikseli kursora myszki!"),
              std::string::npos);
    EXPECT_FALSE(Tree().sbShowRasterCoordinates->isChecked());
    EXPECT_EQ(host.Tracked, nullptr);
}

TEST_F(CatalogueCursorPixel, ShowsThePixelUnderTheCursorAndStopsWithTheWindow) {
    vqtest::RecordingHost host;
    ImportFromDisk({MonoTiff("a.tif", 100, 50), MonoTiff("b.tif")});
    // The lower left corner is at (1000, 2000) and the size is 100 x 50, matching the pixels. The
    // point (1010, 2003) therefore falls in column 1010 - 1000 = 10 and row 2003 - 2000 = 3, rows
    // being counted from the bottom.
    Raster(0)->Georef = GEOREF_{1000.0, 2000.0, 100.0, 50.0, 0.0, 0.0};  // one unit a pixel
    Select({0});
    Tree().sbShowRasterCoordinates->click();
    ASSERT_TRUE(host.Tracked);
    T_ijShowVQrast& w = *Tree().ijShowVQrast;
    EXPECT_TRUE(w.isVisible());
    // 10 columns from the left edge, 3 rows above the lower edge.
    host.Tracked(host.TrackContext, 1010.0, 2003.0, 0.0);
    EXPECT_EQ(w.Panel(1)->text(), QStringLiteral("3"));
    EXPECT_EQ(w.Panel(2)->text(), QStringLiteral("10"));
    EXPECT_EQ(w.Panel(3)->text(), QStringLiteral("a.tif"));
    EXPECT_TRUE(w.Panel(4)->text().startsWith(QStringLiteral("R:")));
    EXPECT_DOUBLE_EQ(Tree().PickedPoint.X, 1010.0);
    // Outside the raster nothing is shown (and no pixel outside it is read).
    for (const auto& [x, y] : {std::pair{999.8, 2003.0}, std::pair{1100.5, 2003.0}, std::pair{1010.0, 2050.5},
                               std::pair{-1e300, 1e300}}) {
        // The point at 999.8 lies 0.2 left of the edge, where truncation towards zero would
        // wrongly give column 0. The value 1e300 fits no integer, so the range has to be checked
        // before any conversion. Tracking goes on throughout: the callback is still there for the
        // next point.
        host.Tracked(host.TrackContext, x, y, 0.0);
        EXPECT_EQ(w.Panel(1)->text(), QString()) << x << " " << y;
        EXPECT_EQ(w.Panel(4)->text(), QString());
    }
    // Closing the window is one of the two ways to stop: it must also release the button and take
    // the callback away from the host.
    w.close();
    EXPECT_FALSE(Tree().sbShowRasterCoordinates->isChecked());
    EXPECT_EQ(host.Calls.back(), "StopTracking");
    EXPECT_EQ(host.Tracked, nullptr);
}

TEST_F(CatalogueCursorPixel, ColourRasterShowsTheTileColour) {
    vqtest::RecordingHost host;
    ImportFromDisk({ColourTiff("c.tif", 40, 20), ColourTiff("d.tif")});
    Raster(0)->Georef = GEOREF_{0.0, 0.0, 40.0, 20.0, 0.0, 0.0};
    Select({0});
    Tree().sbShowRasterCoordinates->click();
    ASSERT_TRUE(host.Tracked);
    host.Tracked(host.TrackContext, 5.0, 5.0, 0.0);
    T_ijShowVQrast& w = *Tree().ijShowVQrast;
    EXPECT_EQ(w.Panel(1)->text(), QStringLiteral("5"));
    // isHidden asks about the colour panel's own state, not whether its parents are on the screen.
    EXPECT_FALSE(w.pnKolor->isHidden());
    // Released by the button: the tracking ends too.
    Tree().sbShowRasterCoordinates->click();
    EXPECT_EQ(host.Calls.back(), "StopTracking");
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
}  // namespace cattest
