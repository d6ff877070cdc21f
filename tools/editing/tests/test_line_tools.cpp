// Cut, merge and the extend tools, driven through the host, and their geometry.
#include "vqad/driver.h"
#include "tools/editing/line_geometry.h"
#include "vqad/model/mb_elements.h"
#include "win/msgbox.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/core/tool_options.h"

namespace drv = vqad::driver;

namespace {

// Puts lines into the fixture's drawing, reads their points back by position and answers the
// message boxes, so that each test can drive a tool by key-in, picks and data points.
class LineTools : public PluginTest {
protected:
    // For MBK_LINEJEZ the points are taken in pairs, one segment each, with codes counted from
    // 100: four points give segments coded 100 and 101, and an odd last point is dropped. The
    // returned position is what the picks refer to.
    filefposTYP AddLine(DPoint2dVector pts, std::uint8_t kind = MBK_LINESTRING, std::uint32_t id = 7) {
        auto* l = kind == MBK_LINEJEZ ? new TMBLineJezElement() : new TMBLineElement(kind);
        if (kind == MBK_LINEJEZ)
            for (std::size_t i = 0; i + 1 < pts.size(); i += 2) l->addSegment(&pts[i], static_cast<std::uint16_t>(100 + i / 2));
        else
            for (const auto& p : pts) l->add(p);
        l->obiekt_typid = 1928;
        l->Setobiekt_typid(id, 1, 51);
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    // A deleted element gives an empty vector, as does one that is not a line, so an empty result
    // is how the tests see that a line is gone.
    DPoint2dVector Pts(filefposTYP pos) const {
        const auto* l = dynamic_cast<const TMBLineElement*>(drawing.getElement(pos));
        return l && !l->IsDeleted() ? l->Points() : DPoint2dVector{};
    }
    // The same answer is given to every box until another is set, and each call is recorded first
    // so that a test can check its text.
    void Answer(int a) {
        win::SetMessageBoxAnswerer([this, a](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            return a;
        });
    }
};

TEST_F(LineTools, JoinTable) {
    // The first line ends at (5,0), where b starts and d ends, while c shares its start (0,0).
    const DPoint2dVector a{{0, 0}, {5, 0}}, b{{5, 0}, {5, 5}}, c{{0, 0}, {0, 5}}, d{{9, 9}, {5, 0}};
    struct Case {
        const char* what;
        const DPoint2dVector& b;
        DPoint2dVector want;
    } cases[] = {
        {"end to start, no repeated vertex", b, {{0, 0}, {5, 0}, {5, 5}}},
        {"starts together: the first reversed", c, {{5, 0}, {0, 0}, {0, 5}}},
        {"ends together: the second reversed", d, {{0, 0}, {5, 0}, {9, 9}}},
    };
    for (const Case& k : cases) EXPECT_EQ(linegeom::JoinLines(a, false, k.b, false), k.want) << k.what;
    // Without a common end nothing is reversed or dropped: (5,0) and (6,0) both stay, and the gap
    // becomes a segment of the joined line.
    const DPoint2dVector gap{{6, 0}, {8, 0}};
    EXPECT_EQ(linegeom::JoinLines(a, false, gap, false), (DPoint2dVector{{0, 0}, {5, 0}, {6, 0}, {8, 0}}));
}

TEST_F(LineTools, CuttingTheMiddleGivesTwoNewObjectsAndAnEndKeepsTheObject) {
    const filefposTYP l = AddLine({{0, 0}, {10, 0}, {20, 0}});
    ASSERT_EQ(drv::keyIn("cut curve"), 0);
    // Segment 1 runs from x = 10 to 20. The second point lies at 5 on segment 0, so the removed
    // part spans the vertex at 10.
    ASSERT_TRUE(drv::acceptLocate(l, 1, DPoint3d(15, 0)));
    drv::dataPoint(5, 0);  // before the first cut point: the same result
    EXPECT_TRUE(Pts(l).empty());
    ASSERT_EQ(drawing.LiveCount(), 2u);
    // The two remainders are appended behind the deleted original, hence the positions l + 1 and l
    // + 2.
    EXPECT_EQ(Pts(l + 1), (DPoint2dVector{{0, 0}, {5, 0}}));
    EXPECT_EQ(Pts(l + 2), (DPoint2dVector{{15, 0}, {20, 0}}));
    // A line cut in two must not leave two elements with the same object id, so the new part has
    // an empty one; the line shortened at its end below is rewritten in place and keeps 7.
    EXPECT_EQ(drawing.getElement(l + 1)->obiekt_id, TMBElementObiektu_id{});

    const filefposTYP m = AddLine({{0, 10}, {10, 10}});
    ASSERT_TRUE(drv::acceptLocate(m, 0, DPoint3d(4, 10)));
    drv::dataPoint(12, 10);  // beyond the end: cut to the end
    EXPECT_EQ(Pts(m), (DPoint2dVector{{0, 10}, {4, 10}}));
    EXPECT_EQ(drawing.getElement(m)->obiekt_id.id, 7u);
}

TEST_F(LineTools, CuttingACurveGivesTwoCurves) {
    auto* c = new TMBCurveElement();
    c->Assignp(DPoint2dVector{{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    c->CalcStartEndKierp(true);
    c->Refresh();
    const filefposTYP pos = drawing.addElement(c, nullptr, false);
    const auto* stored = static_cast<const TMBCurveElement*>(drawing.getElement(pos));
    int seg = -1;
    // The pick needs the index of the curve segment nearest to (12,0), so the stored curve is
    // asked for it instead of assuming a number.
    stored->odlOdeMnieMin({12, 0}, nullptr, &seg);
    ASSERT_EQ(drv::keyIn("cut curve"), 0);
    ASSERT_TRUE(drv::acceptLocate(pos, seg, DPoint3d(12, 0)));
    drv::dataPoint(18, 0);
    ASSERT_EQ(drawing.LiveCount(), 2u);
    const auto* a = dynamic_cast<const TMBCurveElement*>(drawing.getElement(pos + 1));
    const auto* b = dynamic_cast<const TMBCurveElement*>(drawing.getElement(pos + 2));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(a->Stroked().front().x, 0, 1e-9);
    // The new ends at the cuts are allowed 0.01, while the outer ends were not touched and must
    // match to 1e-9.
    EXPECT_NEAR(a->Stroked().back().x, 12, 0.01);
    EXPECT_NEAR(b->Stroked().front().x, 18, 0.01);
    EXPECT_NEAR(b->Stroked().back().x, 30, 1e-9);
}

TEST_F(LineTools, CuttingAShapeLeavesAnOpenLine) {
    const filefposTYP s = AddLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, MBK_SHAPE);
    ASSERT_EQ(drv::keyIn("cut curve"), 0);
    ASSERT_TRUE(drv::acceptLocate(s, 0, DPoint3d(5, 0)));
    // A closed outline can be cut either way round, so this tool call takes one point more than
    // for an open line: pick, direction, end.
    drv::dataPoint(10, 2);  // direction: towards (10, 0)
    drv::dataPoint(10, 5);
    // The part from (5,0) through (10,0) to (10,5) is removed. What is left starts at the second
    // cut and runs round through (0,0) to the first, in the same position of the drawing.
    EXPECT_EQ(Pts(s), (DPoint2dVector{{10, 5}, {10, 10}, {0, 10}, {0, 0}, {5, 0}}));
    EXPECT_EQ(drawing.getElement(s)->Gettype(), MBK_LINESTRING);
}

TEST_F(LineTools, CuttingACodedSegmentKeepsItsCode) {
    // Two segments: (0,0)-(10,0) with code 100 and (10,0)-(10,10) with code 101.
    const filefposTYP l = AddLine({{0, 0}, {10, 0}, {10, 0}, {10, 10}}, MBK_LINEJEZ);
    ASSERT_EQ(drv::keyIn("cut curve"), 0);
    ASSERT_TRUE(drv::acceptLocate(l, 0, DPoint3d(3, 0)));
    drv::dataPoint(6, 0);
    const auto* r = dynamic_cast<const TMBLineElement*>(drawing.getElement(l));
    ASSERT_NE(r, nullptr);
    // The untouched segment now comes first. The remainders 0 to 3 and 6 to 10 follow it as
    // segments 1 and 2, and both carry the code 100 of the segment they were cut from.
    EXPECT_EQ(r->Points(), (DPoint2dVector{{10, 0}, {10, 10}, {0, 0}, {3, 0}, {6, 0}, {10, 0}}));
    EXPECT_EQ(r->segwar(1), 100);
    EXPECT_EQ(r->segwar(2), 100);
}

TEST_F(LineTools, MergeAddsFirstAndDeletesOnlyAfterASuccessfulWrite) {
    const filefposTYP a = AddLine({{0, 0}, {5, 0}}), b = AddLine({{5, 0}, {5, 5}});
    Answer(win::IDYES);
    ASSERT_EQ(drv::keyIn("merge lines"), 0);
    ASSERT_TRUE(drv::acceptLocate(a, 0, DPoint3d(1, 0)));
    ASSERT_TRUE(drv::acceptLocate(b, 0, DPoint3d(5, 1)));
    // The refusal is set just before the confirming pick, so it hits the write of the merged line.
    // Were the originals deleted ahead of that write, both would be lost here.
    drawing.RefuseNextWrites(1);
    ASSERT_TRUE(drv::acceptLocate(b, 0, DPoint3d(5, 1)));  // the last again: accept
    EXPECT_EQ(drawing.LiveCount(), 2u);  // the refused merge leaves both
    // The picks begin anew after the refusal: both lines are chosen again and the last is
    // confirmed by a second pick.
    ASSERT_TRUE(drv::acceptLocate(a, 0, DPoint3d(1, 0)));
    ASSERT_TRUE(drv::acceptLocate(b, 0, DPoint3d(5, 1)));
    ASSERT_TRUE(drv::acceptLocate(b, 0, DPoint3d(5, 1)));
    ASSERT_EQ(drawing.LiveCount(), 1u);
    // The merged line stands directly behind b, so the refused write used up no position.
    EXPECT_EQ(Pts(b + 1), (DPoint2dVector{{0, 0}, {5, 0}, {5, 5}}));
}

TEST_F(LineTools, ExtendToIntersectionAndTrim) {
    const filefposTYP l = AddLine({{0, 0}, {5, 0}});
    const filefposTYP wall = AddLine({{10, -5}, {10, 5}});
    ASSERT_EQ(drv::keyIn("extend to intersect"), 0);
    ASSERT_TRUE(drv::acceptLocate(l, 0, DPoint3d(4, 0)));
    ASSERT_TRUE(drv::acceptLocate(wall, 0, DPoint3d(10, 1)));
    // The line y = 0 meets the wall x = 10 at (10,0), so its end moves there from (5,0).
    drv::dataPoint(10, 1);
    EXPECT_EQ(Pts(l), (DPoint2dVector{{0, 0}, {10, 0}}));

    const filefposTYP crossing = AddLine({{0, 3}, {20, 3}});
    // Picked at x = 2, left of the wall, so the piece from 10 to 20 is the one trimmed away.
    ASSERT_TRUE(drv::acceptLocate(crossing, 0, DPoint3d(2, 3)));  // the part towards the start is kept
    ASSERT_TRUE(drv::acceptLocate(wall, 0, DPoint3d(10, 1)));
    drv::dataPoint(10, 1);
    EXPECT_EQ(Pts(crossing), (DPoint2dVector{{0, 3}, {10, 3}}));

    const filefposTYP parallel = AddLine({{0, 8}, {5, 8}});
    // Earlier boxes are dropped so that the one checked below can only come from the parallel
    // pair.
    boxes.clear();
    ASSERT_TRUE(drv::acceptLocate(parallel, 0, DPoint3d(1, 8)));
    ASSERT_TRUE(drv::acceptLocate(l, 0, DPoint3d(1, 0)));
    drv::dataPoint(1, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Wskazane segmenty linii nie przecinają się (są równoległe) !");
    EXPECT_EQ(Pts(parallel), (DPoint2dVector{{0, 8}, {5, 8}}));
}

TEST_F(LineTools, ExtendLineByCursorAndByLength) {
    // Five points make four segments. The half in which the picked segment lies decides which end
    // of the line moves.
    const filefposTYP l = AddLine({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    ASSERT_EQ(drv::keyIn("extend line"), 0);
    // With a length of 0 the cursor sets the new end: (45,3) is projected onto the line and gives
    // (45,0).
    toolopt::SetValue("extLineLenED", 0);
    ASSERT_TRUE(drv::acceptLocate(l, 2, DPoint3d(25, 0)));  // third of four: the last point
    drv::dataPoint(45, 3);
    EXPECT_EQ(Pts(l).back(), (DPoint2d{45, 0}));
    toolopt::SetValue("extLineLenED", 2.5);
    ASSERT_TRUE(drv::acceptLocate(l, 1, DPoint3d(15, 0)));  // second: the first point
    // With a length given, the point only confirms: the start moves 2.5 outwards from 0 to -2.5,
    // wherever the cursor is.
    drv::dataPoint(0, 0);
    EXPECT_EQ(Pts(l).front(), (DPoint2d{-2.5, 0}));
    toolopt::SetValue("extLineLenED", -2.5);
    drawing.RefuseNextWrites(1);
    ASSERT_TRUE(drv::acceptLocate(l, 1, DPoint3d(15, 0)));
    drv::dataPoint(0, 0);
    EXPECT_EQ(Pts(l).front(), (DPoint2d{-2.5, 0}));  // refused: unchanged
}

}  // namespace
