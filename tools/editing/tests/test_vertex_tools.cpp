// Modify element, move segment, modify point, add/delete vertex and modify fence over parcels
// that share their vertices.
#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "win/msgbox.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/core/tool_options.h"
#include "vqad/vqmodel/vqatryb.h"

namespace drv = vqad::driver;

namespace {

// Drives the tools that change single vertices, segments, points and the fence, on geometry where
// several elements meet at the same coordinates. Each case places elements, sets the options,
// starts a tool by key-in, picks an element near the vertex or segment meant, and gives the new
// place with a data point. The option modElWiele decides whether only the picked element changes
// or also the others at that vertex. A started tool stays active, so several picks can follow one
// key-in.
class VertexTools : public PluginTest {
protected:
    filefposTYP AddLine(DPoint2dVector pts, std::uint16_t type = 1001) {
        auto* l = new TMBLineElement(MBK_LINESTRING);
        for (const auto& p : pts) l->add(p);
        l->obiekt_typid = type;
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    // An id of 0 stands for a point without identity, which the modify point tool treats
    // differently from one that has an id.
    filefposTYP AddPoint(DPoint2d at, std::uint32_t id = 0) {
        auto* p = new TMBPunktElement();
        p->origin = at;
        p->obiekt_typid = 1002;
        p->Setobiekt_typid(id, 0, 0);
        p->Refresh();
        return drawing.addElement(p, nullptr, false);
    }
    // Two parcels as two-point sides, the middle side shared, and a point on their common corner.
    void TwoParcels() {
        // The order matters, because tests address the sides by position: 1 to 7 as listed, then
        // the corner point. Side 2 is the shared one; sides 2, 3 and 7 meet at (10, 10).
        for (const DPoint2dVector& side : {DPoint2dVector{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}},
                                            {{0, 10}, {0, 0}}, {{10, 0}, {20, 0}}, {{20, 0}, {20, 10}},
                                            {{20, 10}, {10, 10}}})
            AddLine(side);
        corner = AddPoint({10, 10});
    }
    DPoint2dVector Pts(filefposTYP pos) const {
        const auto* l = dynamic_cast<const TMBLineElement*>(drawing.getElement(pos));
        // An element that is not a line, or is missing, gives an empty list, so a comparison fails
        // instead of reading through null.
        return l ? l->Points() : DPoint2dVector{};
    }
    filefposTYP corner = 0;
};

TEST_F(VertexTools, ModifyElementMovesOneLineOrEveryElementAtTheVertex) {
    TwoParcels();
    toolopt::SetDown("modElWiele", false);
    ASSERT_EQ(drv::keyIn("modify element"), 0);
    // The pick is slightly off the corner; the nearer end of side 2, (10, 10), is the vertex
    // taken.
    ASSERT_TRUE(drv::acceptLocate(2, 0, DPoint3d(10, 9.99)));
    drv::motion(11, 11);
    drv::dataPoint(11, 11);
    EXPECT_EQ(Pts(2), (DPoint2dVector{{10, 0}, {11, 11}}));
    EXPECT_EQ(Pts(3), (DPoint2dVector{{10, 10}, {0, 10}}));

    // Takes effect at the next pick without a new key-in. Sides 3 and 7 and the corner point are
    // still at (10, 10) and move together, while side 2 left for (11, 11) above.
    toolopt::SetDown("modElWiele", true);
    ASSERT_TRUE(drv::acceptLocate(3, 0, DPoint3d(10, 10)));
    drv::dataPoint(12, 12);
    EXPECT_EQ(Pts(3), (DPoint2dVector{{12, 12}, {0, 10}}));
    EXPECT_EQ(Pts(7), (DPoint2dVector{{20, 10}, {12, 12}}));
    EXPECT_EQ(drawing.getElement(corner)->Origin(), (DPoint2d{12, 12}));
    EXPECT_EQ(Pts(2), (DPoint2dVector{{10, 0}, {11, 11}}));  // no longer at the vertex
}

TEST_F(VertexTools, KeepingAnglesSlidesTheNeighbours) {
    const filefposTYP l = AddLine({{0, 0}, {10, 0}, {10, 10}}, 1928);
    toolopt::SetDown("modElWiele", false);
    toolopt::SetDown("modVertRownolegleTB", true);
    ASSERT_EQ(drv::keyIn("modify element"), 0);
    ASSERT_TRUE(drv::acceptLocate(l, 0, DPoint3d(10, 0)));
    // The corner moves by (2, 1). To keep both directions the first point takes over y = 1 and the
    // last x = 12, so each neighbour slides along one axis only.
    drv::dataPoint(12, 1);
    EXPECT_EQ(Pts(l), (DPoint2dVector{{0, 1}, {12, 1}, {12, 10}}));
}

TEST_F(VertexTools, MoveSegmentOfAClosedShapeMovesTheClosingPoint) {
    const filefposTYP l = AddLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1928);
    toolopt::SetDown("modVertRownolegleTB", false);
    ASSERT_EQ(drv::keyIn("move segment"), 0);
    ASSERT_TRUE(drv::acceptLocate(l, 0, DPoint3d(5, 0)));
    drv::dataPoint(5, -2);
    // Segment 0 starts at the first point, which the last one repeats; both must go to (0, -2) or
    // the shape would open.
    EXPECT_EQ(Pts(l), (DPoint2dVector{{0, -2}, {10, -2}, {10, 10}, {0, 10}, {0, -2}}));
    // The pointer goes from (5, 0) to (7, 3). With this option on, the 2 along the segment is
    // dropped and only the 3 across it is applied.
    toolopt::SetDown("modVertRownolegleTB", true);
    const filefposTYP two = AddLine({{0, 0}, {10, 0}}, 1928);
    ASSERT_TRUE(drv::acceptLocate(two, 0, DPoint3d(5, 0)));
    drv::dataPoint(7, 3);  // both ends move perpendicular to the segment
    EXPECT_EQ(Pts(two), (DPoint2dVector{{0, 3}, {10, 3}}));
}

TEST_F(VertexTools, AddVertexIntoSharedSidesWithAndWithoutWieleNaRaz) {
    // Both lines cover the same stretch in opposite directions, so the expected halves of the
    // contour start from (10, 10) and those of the parcel from (10, 0).
    const filefposTYP parcel = AddLine({{10, 0}, {10, 10}});
    const filefposTYP contour = AddLine({{10, 10}, {10, 0}}, 1030);
    toolopt::SetDown("modElWiele", false);
    ASSERT_EQ(drv::keyIn("add vertex"), 0);
    ASSERT_TRUE(drv::acceptLocate(parcel, 0, DPoint3d(10, 5)));
    drv::dataPoint(11, 5);
    // The parcel side is written as two sides; the contour keeps its straight side.
    EXPECT_EQ(Pts(parcel), (DPoint2dVector{{10, 0}, {11, 5}}));
    // The picked element keeps its position with the first half, and the second half is appended
    // after the last element.
    EXPECT_EQ(Pts(contour + 1), (DPoint2dVector{{11, 5}, {10, 10}}));
    EXPECT_EQ(Pts(contour), (DPoint2dVector{{10, 10}, {10, 0}}));

    // One undo must join the two halves again; the next assertion makes sure the second round
    // starts from the whole side.
    drawing.Undo();
    ASSERT_EQ(Pts(parcel), (DPoint2dVector{{10, 0}, {10, 10}}));
    toolopt::SetDown("modElWiele", true);
    ASSERT_EQ(drv::keyIn("add vertex"), 0);
    ASSERT_TRUE(drv::acceptLocate(parcel, 0, DPoint3d(10, 5)));
    drv::dataPoint(11, 5);
    // Both lines are now split, 2 times 2 halves, and each keeps its first half in its own
    // direction.
    EXPECT_EQ(drawing.LiveCount(), 4u);
    EXPECT_EQ(Pts(contour), (DPoint2dVector{{10, 10}, {11, 5}}));
}

TEST_F(VertexTools, DeleteVertexKeysAndLimits) {
    const filefposTYP three = AddLine({{0, 0}, {5, 1}, {10, 0}}, 1928);
    const filefposTYP two = AddLine({{0, 5}, {10, 5}}, 1928);
    // The key-in must match exactly: neither an extra word nor a capital letter is accepted.
    EXPECT_NE(drv::keyIn("del vertex now"), 0);
    EXPECT_NE(drv::keyIn("Del vertex"), 0);
    ASSERT_EQ(drv::keyIn("del vertex"), 0);
    EXPECT_EQ(drv::activeTool()->GetCaption(), "Usuń wierzchołek");
    ASSERT_TRUE(drv::acceptLocate(three, 0, DPoint3d(4.9, 1)));
    // The click only confirms. It falls on the first vertex, yet the one removed is (5, 1), chosen
    // by the pick at (4.9, 1).
    drv::dataPoint(0, 0);
    EXPECT_EQ(Pts(three), (DPoint2dVector{{0, 0}, {10, 0}}));
    ASSERT_TRUE(drv::acceptLocate(two, 0, DPoint3d(0, 5)));
    drv::dataPoint(0, 0);
    // A line of two points has none to spare, so it must stay as it was.
    EXPECT_EQ(Pts(two), (DPoint2dVector{{0, 5}, {10, 5}}));
    // The same family of tools can be started by command number; the caption tells which one came
    // up.
    ASSERT_EQ(drv::command(0x27010000), 0);
    EXPECT_EQ(drv::activeTool()->GetCaption(), "Dodaj wierzchołek");
}

TEST_F(VertexTools, FenceClicksByFifths) {
    boxes.clear();
    ASSERT_NE(drv::keyIn("modify fence"), 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Brak ogrodzenia w rysunku !");
    drawing.SetFence({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    ASSERT_EQ(drv::keyIn("modify fence"), 0);
    DPoint2dVector fence;
    // The side is 10 long, so a fifth is 2 and x = 1 lies in the first one. The first click takes
    // the vertex and the second places it; the closing point has to follow to keep the fence
    // closed.
    drv::dataPoint(1, 0);  // first fifth: vertex 0, also the closing point
    drv::dataPoint(-1, -1);
    ASSERT_TRUE(drawing.GetFencePoints(fence));
    EXPECT_EQ(fence, (DPoint2dVector{{-1, -1}, {10, 0}, {10, 10}, {0, 10}, {-1, -1}}));
    // At 5 of 10 the click is outside both end fifths, so a vertex is inserted between (10, 0) and
    // (10, 10) instead of one of them being moved.
    drv::dataPoint(10, 5);  // the middle of a side: a new vertex
    drv::dataPoint(12, 5);
    ASSERT_TRUE(drawing.GetFencePoints(fence));
    EXPECT_EQ(fence, (DPoint2dVector{{-1, -1}, {10, 0}, {12, 5}, {10, 10}, {0, 10}, {-1, -1}}));
    EXPECT_FALSE(drv::notices().empty());
}

TEST_F(VertexTools, ModifyPointWithCopyMakesANewPoint) {
    const filefposTYP known = AddPoint({70, 70}, 5);
    auto* c = drawing.getElement(known)->Clone();
    // Two texts are set to tell what a copy carries over: 103 must still have a text afterwards,
    // while 104 must be gone along with the id.
    c->Createmzatryb()->SetText(103, "12");
    c->Getmzatryb()->SetText(104, "SYS-1");
    ASSERT_TRUE(drawing.updateElement(known, c, false));
    toolopt::SetDown("modElWiele", false);
    toolopt::SetDown("modPunktUtworzKopieTB", true);
    ASSERT_EQ(drv::keyIn("modify punkt"), 0);
    ASSERT_TRUE(drv::acceptLocate(known, -1, DPoint3d(70, 70)));
    drv::dataPoint(75, 75);
    // Switched off straight after the click, so nothing that runs later makes copies by accident.
    toolopt::SetDown("modPunktUtworzKopieTB", false);
    EXPECT_TRUE(drawing.getElement(known)->IsDeleted());
    const TMBElement* made = nullptr;
    // Looks for a live point behind the old one rather than assuming its position; if there were
    // several, the last would win.
    for (filefposTYP p = known + 1; p < drawing.ElementCount(); ++p)
        if (const TMBElement* e = drawing.getElement(p); e && !e->IsDeleted() && e->Gettype() == MBK_PUNKT) made = e;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Origin(), (DPoint2d{75, 75}));
    EXPECT_EQ(made->obiekt_id.id, 0u);
    ASSERT_TRUE(made->Hasmzatryb());
    EXPECT_EQ(made->Getmzatryb()->get(104), nullptr);
    ASSERT_NE(made->Getmzatryb()->get(103), nullptr);
    EXPECT_FALSE(made->Getmzatryb()->get(103)->text.empty());
}

TEST_F(VertexTools, ModifyPointDecisions) {
    // The line ends exactly where the free point lies, so with modElWiele on its end must move to
    // (6, 6) as well.
    const filefposTYP side = AddLine({{0, 0}, {5, 5}}, 1928);
    const filefposTYP free = AddPoint({5, 5});
    toolopt::SetDown("modElWiele", true);
    ASSERT_EQ(drv::keyIn("modify punkt"), 0);
    ASSERT_TRUE(drv::acceptLocate(free, -1, DPoint3d(5, 5)));
    drv::dataPoint(6, 6);  // no identity: moves with the set
    EXPECT_EQ(drawing.getElement(free)->Origin(), (DPoint2d{6, 6}));
    EXPECT_EQ(Pts(side), (DPoint2dVector{{0, 0}, {6, 6}}));

    const filefposTYP known = AddPoint({20, 20}, 4711);
    const filefposTYP target = AddPoint({30, 30});
    ASSERT_TRUE(drv::acceptLocate(known, -1, DPoint3d(20, 20)));
    drv::dataPoint(30, 30);  // lands on a point without identity: that one takes the identity
    EXPECT_TRUE(drawing.getElement(known)->IsDeleted());
    // The existing point keeps its place and takes over id 4711, while the moved one is deleted,
    // so the id remains on one live point.
    EXPECT_EQ(drawing.getElement(target)->obiekt_id.id, 4711u);

    const filefposTYP parcelPoint = AddPoint({40, 40}, 99);
    AddLine({{40, 40}, {50, 40}});
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
        boxes.push_back(c);
        return win::IDNO;
    });
    // The point has an id and a parcel side starts at it, so moving it alone brings up a question.
    // The answer is No, and the point must stay at (40, 40), undeleted.
    toolopt::SetDown("modElWiele", false);
    ASSERT_TRUE(drv::acceptLocate(parcelPoint, -1, DPoint3d(40, 40)));
    drv::dataPoint(45, 45);
    EXPECT_EQ(drawing.getElement(parcelPoint)->Origin(), (DPoint2d{40, 40}));
    EXPECT_FALSE(drawing.getElement(parcelPoint)->IsDeleted());
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().text.find("Wiele na raz"), std::string::npos);

    // A refused write takes back the whole move instead of losing the point.
    const filefposTYP lone = AddPoint({60, 60}, 5);
    ASSERT_TRUE(drv::acceptLocate(lone, -1, DPoint3d(60, 60)));
    // Counted after the point was added and before the move, so it is the number a complete
    // rollback must restore.
    const std::size_t live = drawing.LiveCount();
    // The move is a delete followed by an add. Refusing one write from within the delete hook hits
    // exactly the step between them, when the point is already gone from its old place.
    drawing.DeleteHookAfter = [](TMBFile& f, filefposTYP) { f.RefuseNextWrites(1); };  // the re-add fails
    drv::dataPoint(61, 61);
    // Removed before the checks so that no later delete arms another refusal.
    drawing.DeleteHookAfter = nullptr;
    EXPECT_EQ(drawing.LiveCount(), live);
    EXPECT_FALSE(drawing.getElement(lone)->IsDeleted());
    EXPECT_EQ(drawing.getElement(lone)->Origin(), (DPoint2d{60, 60}));
}

}  // namespace
