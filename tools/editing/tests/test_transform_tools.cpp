// Delete, copy/move, parallel move, rotate and scale, driven through the host.
#include <cmath>

#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "tools/editing/moveparallel.h"
#include "win/msgbox.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/core/tool_options.h"
#include "tools/editing/transform_geometry.h"
#include "vqad/vqmodel/vqatryb.h"

namespace drv = vqad::driver;

namespace {

// Drives the delete, copy, move, parallel move, rotate and scale tools by key-ins and simulated
// clicks, and compares the drawing with coordinates worked out by hand. Lines go into the
// fixture's drawing first, a key-in starts the tool, acceptLocate hands it an element with the
// picked point, and data points follow; the result is read back by element position. The offset,
// side, scale and rotation formulas are also called directly, without a tool.
class TransformTools : public PluginTest {
protected:
    // Returns the position the drawing gave the line, which serves as its handle from then on. The
    // line carries id 77, so a kept identity can be told from a fresh one; a group of 0 leaves it
    // ungrouped.
    filefposTYP AddLine(DPoint2dVector pts, std::uint16_t type = 1928, std::uint8_t kind = MBK_LINESTRING,
                        std::uint32_t group = 0) {
        auto* l = kind == MBK_LINEJEZ ? new TMBLineJezElement() : new TMBLineElement(kind);
        for (const auto& p : pts) l->add(p);
        l->obiekt_typid = type;
        l->Setobiekt_typid(77, 1, 51);
        if (group) l->Setmbgrupa(group);
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    // Needs a position that holds a line: the cast gives null for any other element.
    const TMBLineElement* Line(filefposTYP pos) const {
        return dynamic_cast<const TMBLineElement*>(drawing.getElement(pos));
    }
    // Later message boxes get this answer and are recorded in boxes; calling it again replaces the
    // answer.
    void AnswerBoxes(int answer) {
        win::SetMessageBoxAnswerer([this, answer](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            return answer;
        });
    }
};

TEST_F(TransformTools, DeleteSelectionAsksAndMarksOneUndoStep) {
    const filefposTYP a = AddLine({{0, 0}, {1, 0}}), b = AddLine({{0, 1}, {1, 1}}), c = AddLine({{0, 2}, {1, 2}});
    for (const filefposTYP p : {a, b, c}) drawing.setSelect(1, p);
    // Closes the setup as a step of its own, so the single Undo below takes back the deletion and
    // not the added lines.
    drawing.MarkUndo("setup");
    AnswerBoxes(win::IDNO);
    // Answering No is not an error: the key-in still returns 0, but nothing is deleted and the
    // delete tool does not become current.
    ASSERT_EQ(drv::keyIn("delete element selection"), 0);
    EXPECT_EQ(drawing.LiveCount(), 3u);
    EXPECT_NE(drv::currentToolName(), "delete element");
    AnswerBoxes(win::IDYES);
    ASSERT_EQ(drv::keyIn("delete element selection"), 0);
    EXPECT_EQ(drawing.LiveCount(), 0u);
    std::vector<filefposTYP> sel;
    drawing.getSelect(sel);
    EXPECT_TRUE(sel.empty());
    EXPECT_EQ(drawing.LastUndoCaption(), "Kasowanie obiektów z wyboru");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(drawing.LiveCount(), 3u);

    // Emptied so that boxes.back() can only come from the key-in below, which must fail for want
    // of a selection.
    boxes.clear();
    drawing.setSelect(0, filefposTYP{0});
    ASSERT_NE(drv::keyIn("delete element selection"), 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Brak wybranych obiektów !");
}

// Only one line of group 5 is picked, yet the count drops from 3 to 1; the ungrouped line is
// checked by position to show that the right one survived.
TEST_F(TransformTools, DeletingAGroupMemberDeletesTheGroup) {
    const filefposTYP a = AddLine({{0, 0}, {1, 0}}, 1896, MBK_LINESTRING, 5);
    AddLine({{0, 1}, {1, 1}}, 1896, MBK_LINESTRING, 5);
    const filefposTYP other = AddLine({{0, 2}, {1, 2}});
    ASSERT_EQ(drv::keyIn("delete element"), 0);
    ASSERT_TRUE(drv::acceptLocate(a, 0, DPoint3d(0.5, 0)));
    EXPECT_EQ(drawing.LiveCount(), 1u);
    EXPECT_FALSE(drawing.getElement(other)->IsDeleted());
}

TEST_F(TransformTools, CopyTwiceMakesTwoCopiesMoveTwiceMovesOneElement) {
    const filefposTYP a = AddLine({{0, 0}, {1, 0}});
    ASSERT_EQ(drv::keyIn("copy element"), 0);
    ASSERT_TRUE(drv::acceptLocate(a, 0, DPoint3d(0, 0)));
    drv::dataPoint(0, 5);
    drv::dataPoint(0, 10);
    ASSERT_EQ(drawing.LiveCount(), 3u);
    // Copies are appended, so they sit at the positions right after the original.
    EXPECT_EQ(Line(a + 1)->Points()[0], (DPoint2d{0, 5}));
    EXPECT_EQ(Line(a + 2)->Points()[0], (DPoint2d{0, 10}));
    EXPECT_EQ(Line(a + 1)->obiekt_id, TMBElementObiektu_id{});  // a copy is a new object
    EXPECT_EQ(Line(a)->Points()[0], (DPoint2d{0, 0}));

    ASSERT_EQ(drv::keyIn("move element"), 0);
    ASSERT_TRUE(drv::acceptLocate(a, 0, DPoint3d(0, 0)));
    drv::dataPoint(2, 0);
    // The second move counts from the previous point: 0 to 2, then 2 to 4. Measured from the first
    // pick again, the moved line would start at x = 6.
    drv::dataPoint(4, 0);
    EXPECT_EQ(drawing.LiveCount(), 3u);
    EXPECT_EQ(Line(a)->Points()[0], (DPoint2d{4, 0}));
    EXPECT_EQ(Line(a)->obiekt_id.id, 77u);  // a moved element keeps its identity
}

TEST_F(TransformTools, ReferenceCopyLandsInPlaceAndRestarts) {
    TMBFile ref(TMBFile::Reference);
    auto* l = new TMBLineElement(MBK_LINESTRING);
    l->add({1, 1});
    l->add({2, 2});
    l->obiekt_typid = 1928;
    l->Setobiekt_typid(9, 0, 51);
    l->Refresh();
    const filefposTYP inRef = ref.addElement(l, nullptr, false);
    ASSERT_TRUE(drawing.AttachReference(1, &ref));
    const filefposTYP own = AddLine({{5, 5}, {6, 6}});
    ASSERT_EQ(drv::keyIn("copy element odniesienie"), 0);
    auto* tool = drv::activeTool();
    EXPECT_FALSE(tool->AcceptElement(drawing.getElement(own), 0, 0, false));  // only reference elements
    // A located position carries the reference number, here 1, above kRefShift and the position
    // inside that file in the low bits.
    ASSERT_TRUE(drv::acceptLocate((1u << TMBFile::kRefShift) | inRef, 0, DPoint3d(1, 1)));
    drv::dataPoint(40, 40);  // the copy keeps its place
    ASSERT_EQ(drawing.LiveCount(), 2u);
    const auto* copy = dynamic_cast<const TMBLineElement*>(drawing.getElement(own + 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Points(), (DPoint2dVector{{1, 1}, {2, 2}}));
    EXPECT_TRUE(copy->IsBackground());  // the drawing is not open for modification
    // Unlike a copy made within the drawing, which gets an empty id, a copy from a reference keeps
    // the id it had there.
    EXPECT_EQ(copy->obiekt_id.id, 9u);
    drv::dataPoint(50, 50);  // restarted: nothing taken, nothing copied
    EXPECT_EQ(drawing.LiveCount(), 2u);
    // ref is local to this body while the drawing belongs to the fixture, so it must be detached
    // before it goes out of scope.
    drawing.DetachReference(1);
}

TEST_F(TransformTools, EachCopyOfAGroupGetsItsOwnGroup) {
    const filefposTYP a = AddLine({{0, 0}, {1, 0}}, 1896, MBK_LINESTRING, 5);
    AddLine({{0, 1}, {1, 1}}, 1896, MBK_LINESTRING, 5);
    ASSERT_EQ(drv::keyIn("copy element"), 0);
    ASSERT_TRUE(drv::acceptLocate(a, 0, DPoint3d(0, 0)));
    drv::dataPoint(10, 0);
    drv::dataPoint(20, 0);
    ASSERT_EQ(drawing.LiveCount(), 6u);
    // The originals take positions 1 and 2, the first copy 3 and 4, the second 5 and 6. Members of
    // one copy must share a group that is neither 5 nor the other copy's, or deleting one copy
    // would take the others along.
    const std::uint32_t g1 = drawing.getElement(3)->Getmbgrupa(), g2 = drawing.getElement(5)->Getmbgrupa();
    EXPECT_EQ(drawing.getElement(4)->Getmbgrupa(), g1);
    EXPECT_EQ(drawing.getElement(6)->Getmbgrupa(), g2);
    EXPECT_NE(g1, 5u);
    EXPECT_NE(g2, 5u);
    EXPECT_NE(g1, g2);
}

TEST_F(TransformTools, ParallelOffsetTable) {
    // A positive distance goes to the left of the drawing direction, which is the inside here:
    // with 2, the corner (0, 0) becomes (2, 2). The first and last points must land on the same
    // corner so the ring stays closed.
    const DPoint2dVector square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};  // counter-clockwise
    struct Case {
        const char* what;
        double d;
        DPoint2dVector want;
    } cases[] = {
        {"inwards (left of every side)", 2, {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}},
        {"outwards", -2, {{-2, -2}, {12, -2}, {12, 12}, {-2, 12}, {-2, -2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DPoint2dVector got = transformgeom::ParallelOffset(square, c.d);
        // Stops the case on a size mismatch, because the loop indexes both vectors by got's size.
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.want[i].x, 1e-9);
            EXPECT_NEAR(got[i].y, c.want[i].y, 1e-9);
        }
    }
    // The side follows n·(p − f): a cursor a rounding step off an axis-parallel side.
    EXPECT_EQ(transformgeom::CursorSide({0, 1}, {5, 0}, {5.0004, 2}), 1);
    // With n = (0, 1) the x difference of -0.0004 is multiplied by 0, leaving 2 and so side 1.
    EXPECT_EQ(transformgeom::CursorSide({0, 1}, {5, 0}, {4.9996, 2}), 1);
    EXPECT_EQ(transformgeom::CursorSide({0, 1}, {5, 0}, {5, -2}), -1);
}

TEST_F(TransformTools, ParallelMoveToTheCursorAndByAFixedDistance) {
    const filefposTYP sq = AddLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    ASSERT_EQ(drv::keyIn("move parallel"), 0);
    // With copying off the tool rewrites the picked element, which is why the same position is
    // read back and the live count stays 1.
    toolopt::SetDown("makeCopyTB", false);
    ASSERT_TRUE(drv::acceptLocate(sq, 0, DPoint3d(5, 0)));
    drv::dataPoint(5, -2);  // 2 outside
    EXPECT_EQ(Line(sq)->Points(), (DPoint2dVector{{-2, -2}, {12, -2}, {12, 12}, {-2, 12}, {-2, -2}}));
    // A non-zero value fixes the distance, and the cursor then only picks the side. The bottom
    // side is now at y = -2, so a click at y = 0 is inside and the side goes to -2 + 0.5 = -1.5.
    toolopt::SetValue("extLineLenED", 0.5);
    drv::dataPoint(5, 0);  // the cursor inside: 0.5 inwards from the moved line
    EXPECT_EQ(Line(sq)->Points(), (DPoint2dVector{{-1.5, -1.5}, {11.5, -1.5}, {11.5, 11.5}, {-1.5, 11.5}, {-1.5, -1.5}}));
    EXPECT_EQ(drawing.LiveCount(), 1u);
}

TEST_F(TransformTools, ParallelMoveCarriesTheDescriptions) {
    const filefposTYP l = AddLine({{0, 0}, {10, 0}});
    auto* c = drawing.getElement(l)->Clone();
    // The description is put on a clone and written back with updateElement, since getElement
    // gives the stored element for reading.
    c->Createmzatryb()->Add(1, "opis")->AddPlacementAt({4, 0.5}, 0, 15);
    ASSERT_TRUE(drawing.updateElement(l, c, false));
    ASSERT_EQ(drv::keyIn("move parallel"), 0);
    toolopt::SetDown("makeCopyTB", false);
    // Zero leaves the distance to the cursor: the click at y = 3 moves the line by 3.
    toolopt::SetValue("extLineLenED", 0);
    ASSERT_TRUE(drv::acceptLocate(l, 0, DPoint3d(5, 0)));
    drv::dataPoint(5, 3);
    const TVQAtrybXYElement* pl = drawing.getElement(l)->Getmzatryb()->get(1)->GetPlacement(0);
    EXPECT_EQ(pl->point, (DPoint2d{4, 3}));
}

TEST_F(TransformTools, ParallelCopyOfASegmentOfACodedLine) {
    const filefposTYP l = AddLine({{0, 0}, {10, 0}, {10, 0}, {10, 10}}, 1928, MBK_LINEJEZ);
    ASSERT_EQ(drv::keyIn("move parallel"), 0);
    // The pick at (10, 5) lies on the second pair of points. Only that pair is offset, by 13 - 10
    // = 3, and the copy is appended to the same element, so the live count stays 1.
    ASSERT_TRUE(drv::acceptLocate(l, 1, DPoint3d(10, 5)));
    drv::dataPoint(13, 5);
    EXPECT_EQ(Line(l)->Points(), (DPoint2dVector{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {13, 0}, {13, 10}}));
    EXPECT_EQ(drawing.LiveCount(), 1u);
}

TEST_F(TransformTools, RotateAndScaleFactors) {
    double sx = 0, sy = 0;
    // Each factor is the target's distance from the centre over the reference's, per axis: 4 / 2 =
    // 2 and 1 / 2 = 0.5.
    transformgeom::ScaleFactors({0, 0}, {2, 2}, {4, 1}, false, sx, sy);
    EXPECT_DOUBLE_EQ(sx, 2);
    EXPECT_DOUBLE_EQ(sy, 0.5);
    struct Lock {
        DPoint2d ref;
        double sx, sy;
    } locks[] = {{{2, 0.5}, 2, 1}, {{-2, 0.5}, 2, 1}, {{0.5, -2}, 1, 0.5}, {{0.5, 2}, 1, 0.5}};
    // Unlocked, each row would give (2, 0.5). The lock keeps the factor of the axis where the
    // reference lies farther from the centre, by absolute value, and sets the other to 1.
    for (const Lock& l : locks) {
        transformgeom::ScaleFactors({0, 0}, l.ref, {l.ref.x * 2, l.ref.y * 0.5}, true, sx, sy);
        EXPECT_DOUBLE_EQ(sx, l.sx) << l.ref.x << "," << l.ref.y;
        EXPECT_DOUBLE_EQ(sy, l.sy) << l.ref.x << "," << l.ref.y;
    }
    // The matrix is read by rows, v[0..2] for x and v[3..5] for y, with the shift last. The
    // tolerance is needed because the cosine of a rounded M_PI / 2 is not exactly 0.
    const auto r = transformgeom::Rotation({1, 1}, M_PI / 2);
    EXPECT_NEAR(r.v[0] * 2 + r.v[1] * 1 + r.v[2], 1, 1e-12);  // (2, 1) -> (1, 2)
    EXPECT_NEAR(r.v[3] * 2 + r.v[4] * 1 + r.v[5], 2, 1e-12);
}

TEST_F(TransformTools, RotateByThreePointsAndByAnAngle) {
    const filefposTYP a = AddLine({{0, 0}, {4, 0}});
    toolopt::SetDown("rotOb3ptTB", true);
    toolopt::SetDown("rotObUseCenterTB", false);
    ASSERT_EQ(drv::keyIn("rotate"), 0);
    ASSERT_TRUE(drv::acceptLocate(a, 0, DPoint3d(1, 0)));
    drv::dataPoint(0, 0);  // centre
    drv::dataPoint(4, 0);  // reference
    drv::dataPoint(8, 0);  // on the ray: nothing turns
    EXPECT_EQ(Line(a)->Points(), (DPoint2dVector{{0, 0}, {4, 0}}));
    // Only the direction from the centre counts, not the distance: the end goes from (4, 0) to (0,
    // 4), not to (0, 3). The centre and reference are still those given before.
    drv::dataPoint(0, 3);  // a quarter turn
    EXPECT_NEAR(Line(a)->Points()[1].x, 0, 1e-9);
    EXPECT_NEAR(Line(a)->Points()[1].y, 4, 1e-9);

    toolopt::SetDown("rotOb3ptTB", false);
    toolopt::SetDown("rotObValTB", true);
    toolopt::SetDown("rotObUseCenterTB", true);
    // The line now runs from (0, 0) to (0, 4). Turning its start by 90 degrees about (0, 2) takes
    // the offset (0, -2) to (2, 0), hence (2, 2).
    toolopt::SetValue("rotAngleED", 90);
    ASSERT_EQ(drv::keyIn("rotate"), 0);
    ASSERT_TRUE(drv::acceptLocate(a, 0, DPoint3d(0, 1)));
    drv::dataPoint(50, 50);  // confirms; the centre is the element's (0, 2)
    EXPECT_NEAR(Line(a)->Points()[0].x, 2, 1e-9);
    EXPECT_NEAR(Line(a)->Points()[0].y, 2, 1e-9);
}

TEST_F(TransformTools, ScaleByThreePoints) {
    const filefposTYP a = AddLine({{2, 2}, {4, 4}});
    toolopt::SetDown("scaleObUseCenterTB", false);
    ASSERT_EQ(drv::keyIn("skaluj"), 0);
    ASSERT_TRUE(drv::acceptLocate(a, 0, DPoint3d(2, 2)));
    // The points are centre, reference and target, giving factors 4 / 2 = 2 and 1 / 2 = 0.5, so
    // (4, 4) becomes (8, 2).
    drv::dataPoint(0, 0);
    drv::dataPoint(2, 2);
    drv::dataPoint(4, 1);
    EXPECT_EQ(Line(a)->Points(), (DPoint2dVector{{4, 1}, {8, 2}}));
}

}  // namespace
