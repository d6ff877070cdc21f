// Measuring distances, coordinates and areas as the temporary tool, with the measure bar.
#include <QClipboard>
#include <QGuiApplication>

#include "vqad/exports/temporary_graphics.h"
#include "tools/core/format_coord.h"
#include "measure_fixture.h"
#include "vqad/tests/parcel_grid.h"
#include "tools/measure/pomiar.h"
#include "vcl/toolbar97.h"
#include "vqad/views/vfrm.h"

namespace drv = vqad::driver;

namespace {

using MeasureTools = MeasureTest;

// The segments measure 5 and 6, so the bar shows 6 and 11. Moving to (3, 20) adds a provisional 10
// to the status line only. Each reset then removes the last point: three points become two, one
// and none, and a fourth reset ends the tool.
TEST_F(MeasureTools, DistanceShowsSegmentAndTotalAndStepsBack) {
    ASSERT_EQ(drv::keyIn("measure distance"), 0);
    ASSERT_NE(drv::temporaryTool(), nullptr);
    EXPECT_EQ(drv::temporaryTool()->name, "measure distance");
    EXPECT_EQ(Bar("pomiarOdlTB"), FormatCoord(0));
    EXPECT_TRUE(measurebar::Shown("pomiarOdlSumaTB"));
    drv::dataPoint(0, 0);
    drv::dataPoint(3, 4);
    drv::dataPoint(3, 10);
    EXPECT_EQ(Bar("pomiarOdlTB"), FormatCoord(6));
    EXPECT_EQ(Bar("pomiarOdlSumaTB"), FormatCoord(11));
    EXPECT_EQ(Status(), "Odl. [m]:" + FormatCoord(6) + ", Suma [m]:" + FormatCoord(11));

    // The cursor shows in the status line, the bar keeps the confirmed values.
    drv::motion(3, 20);
    EXPECT_EQ(Status(), "Odl. [m]:" + FormatCoord(10) + ", Suma [m]:" + FormatCoord(21));
    EXPECT_EQ(Bar("pomiarOdlSumaTB"), FormatCoord(11));

    drv::reset();
    EXPECT_EQ(Bar("pomiarOdlSumaTB"), FormatCoord(5));
    drv::reset();  // one point left: zeros
    EXPECT_EQ(Bar("pomiarOdlTB"), FormatCoord(0));
    drv::reset();  // none: the tool starts afresh
    EXPECT_EQ(drv::temporaryTool()->name, "measure distance");
    drv::reset();  // a reset with no point ends the measurement
    EXPECT_EQ(drv::temporaryTool(), nullptr);
}

TEST_F(MeasureTools, KeysCopyTheValuesButNotWithCtrl) {
    ASSERT_EQ(drv::keyIn("measure distance"), 0);
    drv::dataPoint(0, 0);
    drv::dataPoint(0, 2);
    // A known text in the clipboard shows that Ctrl+C left it alone.
    QGuiApplication::clipboard()->setText("none");
    drv::key('C', ssCtrl);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "none");
    drv::key('C');
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), FormatCoord(2));
    drv::dataPoint(0, 5);
    // The last segment is 3 and the total 5, so this key is seen to copy the total.
    drv::key('S');
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), FormatCoord(5));
}

TEST_F(MeasureTools, CoordinatesNorthingFirstAndStorageUnitsWithCtrl) {
    ASSERT_EQ(drv::keyIn("measure coord"), 0);
    EXPECT_FALSE(measurebar::Shown("pomiarOdlSumaTB"));
    EXPECT_FALSE(measurebar::Shown("pomiarStop"));
    EXPECT_EQ(Bar("pomiaryEtyk1L"), "Współrzędne:");
    drv::dataPoint(1.25, 5.5);
    EXPECT_EQ(Bar("pomiarOdlTB"), FormatCoord(5.5) + "," + FormatCoord(1.25));
    // With Ctrl the values are whole storage units, 1000 to the metre here: 5.6786 rounds up to
    // 5679 and 1.2344 down to 1234, again with y before x.
    drv::dataPoint(1.2344, 5.6786, nullptr, ssCtrl);
    EXPECT_EQ(Bar("pomiarOdlTB"), "5679,1234");
}

// The same square is clicked in both directions, because a signed area would come out negative for
// one of them. Removing the fourth corner leaves half the square, a triangle of 50.
TEST_F(MeasureTools, AreaOfSquaresOfBothOrientations) {
    for (const bool clockwise : {false, true}) {
        ASSERT_EQ(drv::keyIn("measure area"), 0);
        EXPECT_EQ(Bar("pomiaryEtyk1L"), "Pow.[m2]:");
        drv::dataPoint(0, 0);
        drv::dataPoint(clockwise ? 0 : 10, clockwise ? 10 : 0);
        EXPECT_EQ(Bar("pomiarOdlTB"), FormatNumber(0));  // two points: no ring yet
        drv::dataPoint(10, 10);
        drv::dataPoint(clockwise ? 10 : 0, clockwise ? 0 : 10);
        EXPECT_EQ(Bar("pomiarOdlTB"), FormatNumber(100)) << clockwise;
        EXPECT_EQ(Bar("pomiarOdlSumaTB"), FormatCoord(40)) << clockwise;
        drv::reset();
        EXPECT_EQ(Bar("pomiarOdlTB"), FormatNumber(50));
        drv::dataPoint(5, 5);  // any click goes on with the same ring
        ASSERT_NE(vqtmainFrm, nullptr);
        // Calls the stop button's handler directly, which must end the tool even with a point just
        // added.
        vqtmainFrm->pomiarStopClick(nullptr);
        EXPECT_EQ(drv::temporaryTool(), nullptr);
    }
}

TEST_F(MeasureTools, AreaByPointShowsThePolygonAroundTheClick) {
    parcelgrid::Make(drawing, 2, 10.0, true, false);  // cell (0, 0) holds an island
    // Records one undo step for the grid, so a count still at 1 after the click proves that the
    // measurement added none.
    drawing.MarkUndo("grid");
    ASSERT_EQ(drv::keyIn("measure area punkt"), 0);
    EXPECT_TRUE(measurebar::Shown("PomiarAreaByPktInfoTB"));
    drv::dataPoint(2.5, 2.5);
    // The cell of 100 less its island of 2 by 2 leaves 96.
    EXPECT_EQ(Bar("pomiarOdlTB"), FormatNumber(96));
    // Outline and island: 40 + 8.
    EXPECT_EQ(Bar("pomiarOdlSumaTB"), FormatCoord(48));
    EXPECT_FALSE(vqad::Temporary().Group(-3, VQadGlobal().GetFACTIVEVIEW()).empty());
    EXPECT_EQ(drawing.UndoStepCount(), 1u);  // nothing written

    // A point in no polygon: the finder's message under the tool's caption.
    boxes.clear();
    // The grid ends at 20, so the finder fails here. The highlight of the earlier polygon must go,
    // while the bar keeps its last good value.
    drv::dataPoint(50, 50);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Pomiar powierzchni obiektów przez punktu");
    EXPECT_FALSE(boxes[0].text.empty());
    EXPECT_TRUE(vqad::Temporary().Group(-3, VQadGlobal().GetFACTIVEVIEW()).empty());
    EXPECT_EQ(Bar("pomiarOdlTB"), FormatNumber(96));
}

TEST_F(MeasureTools, RingsAreMeasuredOneByOne) {
    const DPoint2dVector square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    DPoint2dVector holed = square;
    // The second ring follows in the same vector, and a ring ends where its first point returns.
    // The hole is subtracted from the area, 100 - 4, but added to the perimeter, 40 + 8; the jump
    // from (0, 0) to (2, 2) is not counted.
    holed.add(DPoint2dVector{{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}});
    double area = 0, perimeter = 0;
    RingsAreaPerimeter(square, area, perimeter);
    EXPECT_DOUBLE_EQ(area, 100);
    EXPECT_DOUBLE_EQ(perimeter, 40);
    // Reuses the same variables, so the results must be set afresh and not added to the earlier
    // ones.
    RingsAreaPerimeter(holed, area, perimeter);
    EXPECT_DOUBLE_EQ(area, 96);
    EXPECT_DOUBLE_EQ(perimeter, 48);
}

}  // namespace
