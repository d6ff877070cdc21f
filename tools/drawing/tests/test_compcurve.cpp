// The polyline tool driven as a surveyor works: key-ins, clicks, cursor motion, resets and the
// option bar's keys.
#include <QCheckBox>

#include "tools/plugin/child_forms.h"
#include "tools/drawing/compcurve.h"
#include "tools/drawing/ortofrm.h"
#include "vcl/spin_edit.h"
#include "tools/core/tool_options.h"
#include "win/beep.h"
#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/toolbar97.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/vqatryb.h"

namespace drv = vqad::driver;

namespace {

// Starts the polyline tool by its key-in before each test. The tool pointer is not owned here. A
// failed assertion in SetUp keeps the test body from running, so the tests use the pointer without
// checking it.
class CompCurve : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_EQ(drv::keyIn("ccplace curve"), 0);
        tool = dynamic_cast<TMBToolCompCurve*>(drv::activeTool());
        ASSERT_NE(tool, nullptr);
    }
    // Only sets the button's state; tests that need the tool to take up a new mode call
    // UpdateSegmentMode or CallRestart themselves. A missing button fails the test but leaves only
    // this helper, and the test body runs on.
    void Press(const char* name, bool down) {
        auto* b = vqtmainFrm->Button(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->SetDown(down);
    }
    void Click(std::initializer_list<DPoint2d> pts) {
        for (const DPoint2d& p : pts) drv::dataPoint(p.x, p.y);
    }
    // Live elements in position order.
    std::vector<const TMBLineElement*> Lines() const {
        // Positions are counted from 1, with ElementCount as the exclusive limit. Elements that
        // are not lines are passed over.
        std::vector<const TMBLineElement*> out;
        for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
            if (const auto* e = dynamic_cast<const TMBLineElement*>(drawing.getElement(p)); e && !e->IsDeleted())
                out.push_back(e);
        return out;
    }
    TMBToolCompCurve* tool = nullptr;
};

// A closed polyline of type 1001 is stored as its sides. The four lines must share one undo step,
// so a single Undo empties the drawing again.
TEST_F(CompCurve, ParcelClosedOnItsFirstCornerIsAddedAsTwoPointLinesInOneUndoStep) {
    drawing.SetAktywnaWarstwa(1001);
    const std::size_t steps = drawing.UndoStepCount();
    Click({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Nothing is written while the polyline is still open.
    EXPECT_EQ(drawing.LiveCount(), 0u);
    drv::dataPoint(0.0002, -0.0001);  // within the tolerance of the first corner
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    // The last side is compared with (0,0) and not with the clicked position, so closing has to
    // reuse the first vertex.
    const DPoint2d corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i]->Getobiekt_typid(), 1001);
        ASSERT_EQ(lines[i]->GetnumPoints(), 2);
        EXPECT_EQ(lines[i]->Points()[0], corners[i]);
        EXPECT_EQ(lines[i]->Points()[1], corners[i + 1]);
    }
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    EXPECT_EQ(drv::activeTool(), tool);  // a new polyline starts
    EXPECT_FALSE(tool->drawing);
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(drawing.LiveCount(), 0u);
}

// The triangle has three sides, and each is expected twice, once as type 1001 and once as type
// 1030, which makes six lines.
TEST_F(CompCurve, ParcelWithContourGivesBothSplitIntoSides) {
    drawing.SetAktywnaWarstwa(1001);
    tool->parcelWithContour = true;
    Click({{0, 0}, {4, 0}, {4, 3}, {0, 0}});
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    int parcels = 0, contours = 0;
    for (const auto* l : lines) {
        EXPECT_EQ(l->GetnumPoints(), 2);
        // Each comparison adds 0 or 1, so the sums count the lines of each type.
        parcels += l->Getobiekt_typid() == 1001;
        contours += l->Getobiekt_typid() == 1030;
    }
    EXPECT_EQ(parcels, 3);
    EXPECT_EQ(contours, 3);
}

// Type 1928 is not split into sides: the reset stores one line with all its vertices. The repeated
// click on (5,0) must be ignored, or the line would have four points instead of three.
TEST_F(CompCurve, ResetWritesAnOpenLineOfOtherTypesWhole) {
    drawing.SetAktywnaWarstwa(1928);
    Click({{0, 0}, {5, 0}});
    drv::dataPoint(5, 0);  // the last vertex again adds nothing
    Click({{5, 5}});
    drv::reset();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Points(), (DPoint2dVector{{0, 0}, {5, 0}, {5, 5}}));
    EXPECT_EQ(lines[0]->Getobiekt_typid(), 1928);
}

// The ring closes on its first corner and is stored without a reset. It stays one element, unlike
// type 1001, and carries the text in attribute 103.
TEST_F(CompCurve, RampGetsItsMarkAtTheCentre) {
    drawing.SetAktywnaWarstwa(1095);
    Click({{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}});
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0]->Hasmzatryb());
    const TVQAtrybValue* v = lines[0]->Getmzatryb()->get(103);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->text, "rmp.");
    ASSERT_EQ(v->PlacementCount(), 1u);
    EXPECT_EQ(v->GetPlacement(0)->GetJustification(), 15);
    // The middle of the 4 by 2 rectangle. A plain mean of the five stored points would give (1.6,
    // 0.8), because the closing point repeats the first corner.
    EXPECT_EQ(v->GetPlacement(0)->point, (DPoint2d{2, 1}));
}

// MatchKeyIn returns 0 for a match, also with further words behind the command, and 1 otherwise.
// Each call sets fenceShape anew as well, so the fence key-in has to be the last of the loop for
// the check after it.
TEST_F(CompCurve, KeyInsAndFenceShape) {
    for (const char* k : {"place line", "ccplace curve xyz", "place fence shape now"}) EXPECT_EQ(tool->MatchKeyIn(k), 0) << k;
    EXPECT_TRUE(tool->fenceShape);
    EXPECT_EQ(tool->MatchKeyIn("ccplace cell"), 1);
    EXPECT_FALSE(tool->fenceShape);

    ASSERT_EQ(drv::keyIn("place fence shape"), 0);
    // The same tool object serves the fence and the polyline, which is why the flag has to be
    // cleared by the later "ccplace curve".
    EXPECT_EQ(drv::activeTool(), tool);
    Click({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    // A closed fence goes to the drawing as its fence points and adds no element.
    EXPECT_EQ(drawing.LiveCount(), 0u);
    DPoint2dVector fence;
    ASSERT_TRUE(drawing.GetFencePoints(fence));
    EXPECT_EQ(fence, (DPoint2dVector{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    EXPECT_TRUE(tool->fenceShape);
    ASSERT_EQ(drv::keyIn("ccplace curve"), 0);
    EXPECT_FALSE(tool->fenceShape);
}

// Walks one polyline through the keys for undo, reverse and close, so each step builds on the
// state left by the one before.
TEST_F(CompCurve, UndoReverseAndCloseKeys) {
    drawing.SetAktywnaWarstwa(1928);
    Click({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(drv::key('Z'), 0);  // undo the last vertex
    EXPECT_EQ(tool->drawn->Points(), (DPoint2dVector{{0, 0}, {10, 0}}));
    EXPECT_EQ(tool->lastPoint, DPoint3d(10, 0));
    EXPECT_EQ(drv::key('Z'), 0);  // down to one vertex: the next segment is free
    EXPECT_EQ(tool->drawn->Points(), (DPoint2dVector{{0, 0}}));
    EXPECT_EQ(tool->backVector, DPoint3d());
    // The first vertex stays, however often the key is pressed.
    EXPECT_EQ(drv::key('Z'), 0);  // nothing more to undo
    EXPECT_EQ(tool->drawn->GetnumPoints(), 1);
    Click({{10, 0}, {10, 5}});
    EXPECT_EQ(drv::key('R'), 0);  // reverse
    EXPECT_EQ(tool->drawn->Points(), (DPoint2dVector{{10, 5}, {10, 0}, {0, 0}}));
    // The vector runs from the last vertex back to the one before it: (10,0) - (0,0) = (10,0).
    EXPECT_EQ(tool->backVector, DPoint3d(10, 0));  // follows the new last segment
    // Closing appends the first vertex, here (10,5) after the reversal, and stores the line
    // without a reset.
    EXPECT_EQ(drv::key('A'), 0);  // close
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Points(), (DPoint2dVector{{10, 5}, {10, 0}, {0, 0}, {10, 5}}));
}

// With a single vertex there is no segment to measure along, so OrthoVertex returns false and
// shows a message. After the second click the same command opens the form.
TEST_F(CompCurve, VertexByAbscissaAndOrdinate) {
    drawing.SetAktywnaWarstwa(1928);
    boxes.clear();
    Click({{0, 0}});
    EXPECT_FALSE(tool->OrthoVertex());
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().text.find("Łamana musi mieć przynajmniej 1 segment"), std::string::npos);
    Click({{10, 0}});
    TORTOFrm::SetAnswerer([](TORTOFrm& f) {
        EXPECT_DOUBLE_EQ(f.odc->value(), 10.0);  // preset to the last segment's length
        EXPECT_TRUE(f.CzPan->isHidden());
        f.rz->setValue(2);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(drv::key('O'), 0);
    // The answerer is shared by all forms and outlives the test, so it has to be taken out again.
    TORTOFrm::SetAnswerer({});
    // From (0,0) towards (10,0), an abscissa of 10 reaches (10,0), and an ordinate of 2 goes to
    // the right of that direction, to (10,-2).
    EXPECT_EQ(tool->drawn->Points().back(), (DPoint2d{10, -2}));
    EXPECT_FALSE(vqtmainFrm->Button(QStringLiteral("curvSegOrto"))->Down());
}

// The reversed line ends at (0,0) with its last segment along x, so the perpendicular is the y
// axis and the click at (3,4) lands on (0,4). Had the direction from before the reversal been
// kept, the new segment would have run along x.
TEST_F(CompCurve, PerpendicularAfterReverseRefersToTheNewLastSegment) {
    drawing.SetAktywnaWarstwa(1928);
    Click({{0, 0}, {10, 0}, {10, 10}});
    tool->ReversePoints();  // (10,10) (10,0) (0,0): last segment along x
    Press("curvSegP", true);
    Press("curvSegPLock", true);
    vqtmainFrm->Button(QStringLiteral("curvSegPLock"))->show();
    tool->UpdateSegmentMode();
    Click({{3, 4}});  // at a right angle from (0,0) to the x axis: along y
    EXPECT_EQ(tool->drawn->Points().back(), (DPoint2d{0, 4}));
}

// The picked wall stands at x = 10 from y = -5 to 5, and the last vertex is (3,2), so the foot of
// the perpendicular is (10,2).
TEST_F(CompCurve, NextVertexAtTheFootOnAPickedSegment) {
    drawing.SetAktywnaWarstwa(1928);
    auto* wall = new TMBLineElement(MBK_LINESTRING);
    wall->add({10, -5});
    wall->add({10, 5});
    wall->Refresh();
    const filefposTYP pos = drawing.addElement(wall, nullptr, false);
    Click({{0, 0}, {3, 2}});
    Press("prostopadleDo", true);
    tool->UpdateSegmentMode();
    EXPECT_TRUE(tool->locateActive);
    ASSERT_TRUE(drv::acceptLocate(pos, 0, DPoint3d(10, 4)));
    // This click only confirms the foot already proposed; its own coordinates must not reach the
    // polyline.
    drv::dataPoint(50, 50);  // accepts the proposal
    EXPECT_EQ(tool->drawn->Points().back(), (DPoint2d{10, 2}));
}

// Without the lock button the right angle is made by sliding the previous end along its segment:
// the click at (7,5) moves (10,0) to (7,0), and the new segment rises from there.
TEST_F(CompCurve, SlidingPerpendicularMovesThePreviousEnd) {
    drawing.SetAktywnaWarstwa(1928);
    Click({{0, 0}, {10, 0}});
    Press("curvSegP", true);
    tool->UpdateSegmentMode();
    Click({{7, 5}});
    EXPECT_EQ(tool->drawn->Points(), (DPoint2dVector{{0, 0}, {7, 0}, {7, 5}}));
}

// Each click starts from the vertex the one before it left, so the expected points build on each
// other: (1,0), (1,3), (4,3), (4,9).
TEST_F(CompCurve, BearingAndLengthOptions) {
    drawing.SetAktywnaWarstwa(1928);
    Press("curvSegLenOn", true);
    toolopt::SetValue("curvSegLen", 1.0);
    Click({{0, 0}, {2.3, 0}});
    EXPECT_EQ(tool->drawn->Points().back(), (DPoint2d{1, 0}));
    Press("curvTaktuj", true);
    Click({{1, 2.3}});
    // With the stepping button down the length becomes a whole multiple of 1.0. The click is 2.3
    // away and gives 3, so a begun step counts in full.
    EXPECT_EQ(tool->drawn->Points().back(), (DPoint2d{1, 3}));
    Press("curvSegLenOn", false);
    Press("curvSegAngleOn", true);
    toolopt::SetValue("curvSegAngle", 90);  // east
    Click({{4, 5}});
    // The bearing fixes the direction and the click gives only the distance along it: from (1,3)
    // eastwards to x = 4.
    EXPECT_EQ(tool->drawn->Points().back(), (DPoint2d{4, 3}));
    toolopt::SetValue("curvSegAngle", 0);  // north
    Click({{7, 9}});
    EXPECT_EQ(tool->drawn->Points().back(), (DPoint2d{4, 9}));
}

// The rubber band runs from the last vertex to the cursor, here with length 5.
TEST_F(CompCurve, MotionShowsTheRubberBandAndItsLength) {
    drawing.SetAktywnaWarstwa(1928);
    Click({{0, 0}});
    drv::motion(3, 4);
    ASSERT_FALSE(drv::statusTexts().empty());
    bool found = false;
    // The status line may hold other texts as well, so one that begins with the label is enough.
    for (const auto& s : drv::statusTexts()) found = found || s.rfind("Długość:", 0) == 0;
    EXPECT_TRUE(found);
    EXPECT_EQ(tool->rubber.Points(), (DPoint2dVector{{0, 0}, {3, 4}}));
}

TEST_F(CompCurve, ArcsEndOnTheDataPointAndCollinearPointsAddNothing) {
    drawing.SetAktywnaWarstwa(1928);
    Press("curvArc", true);
    Click({{0, 0}});
    Click({{5, 5}, {10, 0}});  // middle, end
    // A reference to the tool's own points, so the count is copied into before ahead of the next
    // clicks.
    const DPoint2dVector& pts = tool->drawn->Points();
    ASSERT_GT(pts.size(), 3u);
    EXPECT_EQ(pts.front(), (DPoint2d{0, 0}));
    EXPECT_EQ(pts.back(), (DPoint2d{10, 0}));
    // The points (0,0), (5,5) and (10,0) lie on the circle around (5,0) with radius 5; each vertex
    // of the stroked arc may be off by 0.002.
    for (const auto& p : pts) EXPECT_NEAR(std::hypot(p.x - 5, p.y), 5, 0.002);
    const std::size_t before = pts.size();
    // Three points on one straight line define no circle, so neither click may add a vertex.
    Click({{20, 0}, {30, 0}});  // collinear with (10, 0)
    EXPECT_EQ(tool->drawn->Points().size(), before);
}

TEST_F(CompCurve, RectangleAndRegularPolygon) {
    drawing.SetAktywnaWarstwa(1928);
    Press("curvN", false);
    Press("curvBox", true);
    // The restart lets the tool take up the shape chosen on the bar.
    tool->CallRestart();
    Click({{0, 0}, {10, 0}, {4, 3}});
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The second click gives only the direction of the base. The third, (4,3), sets both sizes, so
    // the width is 4 and not 10.
    EXPECT_EQ(lines[0]->Points(), (DPoint2dVector{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}}));

    Press("curvBox", false);
    Press("curvWielok", true);
    toolopt::SetValue("curvWielokIl", 6);
    tool->CallRestart();
    Click({{0, 0}});
    win::ClearBeeps();
    // The beep refuses this radius point but keeps the centre, so the next click at (2,0) still
    // completes the hexagon.
    Click({{0.0001, 0}});  // zero radius: refused
    EXPECT_EQ(win::Beeps().size(), 1u);
    EXPECT_EQ(Lines().size(), 1u);
    Click({{2, 0}});
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Six corners and the repeated first one.
    ASSERT_EQ(lines[1]->GetnumPoints(), 7);
    EXPECT_EQ(lines[1]->Points()[0], (DPoint2d{2, 0}));
    // The corner at 60 degrees with radius 2: 2 * cos 60 = 1 and 2 * sin 60 = 1.732 to three
    // decimals.
    EXPECT_EQ(lines[1]->Points()[1], (DPoint2d{1, 1.732}));
    EXPECT_EQ(lines[1]->Points()[6], (DPoint2d{2, 0}));
}

TEST_F(CompCurve, RectangleOnASideTakesItsFirstCornerFromTheDataPoint) {
    drawing.SetAktywnaWarstwa(1928);
    auto* side = new TMBLineElement(MBK_LINESTRING);
    side->add({0, 0});
    side->add({10, 0});
    side->Refresh();
    const filefposTYP pos = drawing.addElement(side, nullptr, false);
    Press("curvN", false);
    Press("curvBoxPrzylegle", true);
    tool->CallRestart();
    EXPECT_EQ(drv::prompt(), "Wskaż segment obiektu odcinkowego");
    ASSERT_TRUE(drv::acceptLocate(pos, 0, DPoint3d(5, 0)));
    // The second number of the key-in is the horizontal coordinate here, so "3,2" is the point
    // (2,3). Its foot on the side is (2,0), where the expected rectangle begins; read the other
    // way round it would begin at (3,0).
    ASSERT_EQ(drv::keyIn("xy=3,2"), 0);  // a keyed-in first corner, no cursor motion before it
    drv::dataPoint(7, 4);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The data point (7,4) gives the opposite corner: its foot (7,0) ends the base, and its
    // distance from the side makes the height 4.
    EXPECT_EQ(lines[1]->Points(), (DPoint2dVector{{2, 0}, {2, 4}, {7, 4}, {7, 0}, {2, 0}}));
}

// The triangle would be stored as three lines. With one write refused, none of them may stay
// behind, and the tool remains active.
TEST_F(CompCurve, RefusedWriteLeavesTheDrawingUnchanged) {
    drawing.SetAktywnaWarstwa(1001);
    Click({{0, 0}, {4, 0}, {4, 3}});
    drawing.RefuseNextWrites(1);
    Click({{0, 0}});
    EXPECT_EQ(drawing.LiveCount(), 0u);
    EXPECT_EQ(drv::activeTool(), tool);
}

TEST_F(CompCurve, ModifyModeExtendsAPickedLineAndRefusesAChangedType) {
    drawing.SetAktywnaWarstwa(1928);
    auto* l = new TMBLineElement(MBK_LINESTRING);
    l->add({0, 0});
    l->add({10, 0});
    l->add({10, 10});
    l->obiekt_typid = 1928;
    const filefposTYP pos = drawing.addElement(l, nullptr, false);
    ASSERT_EQ(drv::keyIn("ccmodify curve"), 0);
    auto* mod = dynamic_cast<TMBToolModifyCompCurve*>(drv::activeTool());
    ASSERT_NE(mod, nullptr);
    // The line is extended from the end at the picked segment. The pick is on segment 0, so the
    // order of the points is turned round and (0,0) becomes the last vertex.
    ASSERT_TRUE(drv::acceptLocate(pos, 0, DPoint3d(2, 0)));  // the first segment: the line turns round
    EXPECT_EQ(mod->lastPoint, DPoint3d(0, 0));
    Click({{0, -5}});
    drv::reset();
    const auto* stored = dynamic_cast<const TMBLineElement*>(drawing.getElement(pos));
    ASSERT_NE(stored, nullptr);
    // The result replaces the element at its old position, in the turned order and with the new
    // vertex at the end.
    EXPECT_EQ(stored->Points(), (DPoint2dVector{{10, 10}, {10, 0}, {0, 0}, {0, -5}}));

    ASSERT_EQ(drv::keyIn("ccmodify curve"), 0);
    // Segment 2 is the last one now, from (0,0) to (0,-5).
    ASSERT_TRUE(drv::acceptLocate(pos, 2, DPoint3d(0, -2)));
    auto* text = new TMBTextElement();
    text->text = "x";
    // The element is replaced while the tool is still extending it. The reset must then report the
    // changed type and leave the text element in place instead of overwriting it with the line.
    ASSERT_TRUE(drawing.updateElement(pos, text, false));
    Click({{5, -5}});
    drv::reset();
    EXPECT_NE(drv::lastError().find("Zmiana typu elementu podczas dodawania wierzchołka"), std::string::npos);
    EXPECT_EQ(drawing.getElement(pos)->Gettype(), MBK_TEXT);
}

}  // namespace
