// The escarpment: ticks along the top edge towards the bottom edge, the tool driven from its bar,
// edges kept as drawing positions, and the R-tree search against the linear rule.
#include <cmath>
#include <random>

#include "vqad/driver.h"
#include "tools/drawing/mbtoolskarpa.h"
#include "vqad/model/mb_elements.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/drawing/skarpa_ticks.h"
#include "tools/core/tool_options.h"
#include "vcl/toolbar97.h"

namespace drv = vqad::driver;

namespace {

using Segs = std::vector<TSkarpaOdcinek>;

// Straight-line length from start to end, so the tables can check a tick without caring about its
// direction.
double Len(const TSkarpaOdcinek& s) { return std::hypot(s.b.x - s.a.x, s.b.y - s.a.y); }

struct TickCase {
    const char* what;
    Segs top, bottom;
    double step;
    std::vector<double> starts;   // x of each tick's start on the top edge
    std::vector<double> lengths;  // each tick's length
};

// Starts lie half a step in from the edge's beginning: with step 3 on a length of 10 they are 1.5,
// 4.5 and 7.5, and the next, 10.5, is past the end. The edges are 2 apart, so long ticks measure 2
// and the short ones between them 1.
TEST(EscarpmentTicks, StraightEdgesTable) {
    const Segs top{{{0, 0}, {10, 0}}};
    const Segs bottom{{{-1, -2}, {11, -2}}};
    // The hole between x = 3 and x = 4 lies under the tick that would start at 3.5. That tick is
    // left out and the alternation waits: 2.5 is long, and 4.5 takes the short turn that 3.5 did
    // not use.
    const Segs gapped{{{-1, -2}, {3, -2}}, {{4, -2}, {11, -2}}};
    const TickCase cases[] = {
        {"spacing 0 means 1", top, bottom, 1.0, {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5},
         {2, 1, 2, 1, 2, 1, 2, 1, 2, 1}},
        {"spacing 3", top, bottom, 3.0, {1.5, 4.5, 7.5}, {2, 1, 2}},
        {"a miss keeps the kind", top, gapped, 1.0, {0.5, 1.5, 2.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5},
         {2, 1, 2, 1, 2, 1, 2, 1, 2}},
        {"no bottom", top, {}, 1.0, {}, {}},
    };
    for (const TickCase& c : cases) {
        TMZSkarpaPar params;
        // Zeroed first, so a 1 found after the call can only come from the computation.
        params.computed = 0;
        Segs ticks, bisectors;
        const int rc = ComputeSkarpaTicks(c.top, c.bottom, c.step, params, ticks, bisectors);
        // An empty bottom edge is reported as 999 and must leave the tick list empty too.
        EXPECT_EQ(rc, c.bottom.empty() ? 999 : 0) << c.what;
        // Has to be fatal: the loop below indexes the expected starts and lengths by the tick's
        // number.
        ASSERT_EQ(ticks.size(), c.starts.size()) << c.what;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_DOUBLE_EQ(ticks[i].a.x, c.starts[i]) << c.what << " " << i;
            EXPECT_DOUBLE_EQ(ticks[i].a.y, 0.0) << c.what << " " << i;
            EXPECT_DOUBLE_EQ(Len(ticks[i]), c.lengths[i]) << c.what << " " << i;
        }
        EXPECT_EQ(params.computed, ticks.empty() ? 0 : 1) << c.what;
    }
}

// The top edge turns down at (10, 0) and the bottom edge turns at (8, -2), so the bisector of the
// bend runs diagonally between these two points. A tick going straight down from x = 9.5 would
// meet it at (9.5, -0.5), before reaching the bottom edge.
TEST(EscarpmentTicks, ATickCrossingTheBisectorOfABendEndsOnItsEnd) {
    const Segs top{{{0, 0}, {10, 0}}, {{10, 0}, {10, -10}}};
    const Segs bottom{{{-1, -2}, {12, -2}}, {{8, -2}, {8, -12}}};
    TMZSkarpaPar params;
    Segs ticks, bisectors;
    ASSERT_EQ(ComputeSkarpaTicks(top, bottom, 1.0, params, ticks, bisectors), 0);
    ASSERT_EQ(bisectors.size(), 1u);
    EXPECT_EQ(bisectors[0].a, (DPoint2d{10, 0}));
    EXPECT_NEAR(bisectors[0].b.x, 8, 1e-12);
    EXPECT_NEAR(bisectors[0].b.y, -2, 1e-12);
    ASSERT_GE(ticks.size(), 10u);
    // The tenth tick (short) starts at 9.5 and goes half way to the bisector's end.
    EXPECT_EQ(ticks[9].a, (DPoint2d{9.5, 0}));
    // Half way from (9.5, 0) to (8, -2) is (8.75, -1).
    EXPECT_NEAR(ticks[9].b.x, 8.75, 1e-12);
    EXPECT_NEAR(ticks[9].b.y, -1, 1e-12);
    // A tick far from the bend is not bent.
    EXPECT_DOUBLE_EQ(ticks[2].b.x, 2.5);
}

// The generator has a fixed seed, so a failing index shows the same segments and the same query
// again on the next run.
TEST(EscarpmentTicks, TreeSearchEqualsTheLinearRule) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(0, 100);
    Segs bottom;
    for (int i = 0; i < 3000; ++i) {
        const DPoint2d a{at(rng), at(rng)};
        // The offsets fall between -5 and 5, which gives many short segments spread over the
        // square, while the queries below may cross all of it.
        bottom.push_back({a, {a.x + at(rng) / 10 - 5, a.y + at(rng) / 10 - 5}});
    }
    bottom.push_back(bottom[5]);  // an equal crossing later: the earlier one stays
    const TSkarpaKrawedz edge(bottom);
    for (int i = 0; i < 500; ++i) {
        const DPoint2d p{at(rng), at(rng)}, q{at(rng), at(rng)};
        DPoint2d tree, linear;
        const bool t = edge.NearestCrossing(p, q, tree);
        // Both searches must first agree on whether there is a crossing at all; the points are
        // compared only when there is one.
        ASSERT_EQ(t, NearestCrossingLinear(bottom, p, q, linear)) << i;
        if (t) {
            EXPECT_EQ(tree, linear) << i;
        }
    }
}

class EscarpmentTool : public PluginTest {
protected:
    // Hands the new element to the drawing and gives back its position. The tests keep that
    // position, not the pointer, because the tool stores its edges the same way.
    filefposTYP Line(DPoint2dVector pts) {
        auto* l = new TMBLineElement(MBK_LINESTRING);
        for (const auto& p : pts) l->add(p);
        l->obiekt_typid = 1928;
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    // The button is put down before its handler is called directly, so the handler finds the bar
    // in the state that a click would leave.
    void Mode(const char* button) {
        toolopt::SetDown(button, true);
        vqtmainFrm->skarpGoraClick(vqtmainFrm->Button(QString::fromLatin1(button)));
    }
    // A failed assertion here leaves only this helper; the calling test goes on with its next
    // line.
    void Pick(filefposTYP pos, const DPoint3d& at) { ASSERT_TRUE(drv::acceptLocate(pos, 0, at)); }
    // Null when the active tool is of another class, so a test checks it once after the key-in
    // before relying on it.
    TMBToolSkarpa* Tool() { return dynamic_cast<TMBToolSkarpa*>(drv::activeTool()); }
};

TEST_F(EscarpmentTool, PickedEdgesGiveTheHachureAndAcceptAddsItOnce) {
    const filefposTYP top = Line({{0, 0}, {10, 0}});
    const filefposTYP bottom = Line({{-1, -2}, {11, -2}});
    // Separates the two edges from what follows, so the single Undo at the end takes back the
    // hachure and leaves the lines.
    drawing.MarkUndo("edges");
    ASSERT_EQ(drv::keyIn("ccplace skarpa icon"), 0);
    ASSERT_NE(Tool(), nullptr);
    Mode("skarpGora");
    Pick(top, {5, 0});
    Mode("skarpDol");
    Pick(bottom, {5, -2});
    EXPECT_EQ(Tool()->topElements, std::vector<filefposTYP>{top});
    EXPECT_EQ(Tool()->bottomElements, std::vector<filefposTYP>{bottom});
    // Ten ticks, from x = 0.5 to 9.5, are held as ten segments of one element, which is why
    // accepting raises the live count by one.
    EXPECT_EQ(Tool()->hachure.segmentCount(), 10);

    // The top element picked as bottom moves over; picked as top again it comes back.
    Pick(top, {5, 0});
    EXPECT_TRUE(Tool()->topElements.empty());
    EXPECT_EQ(Tool()->bottomElements, (std::vector<filefposTYP>{bottom, top}));
    Mode("skarpGora");
    Pick(top, {5, 0});
    EXPECT_EQ(Tool()->bottomElements, std::vector<filefposTYP>{bottom});

    const std::size_t before = drawing.LiveCount();
    vqtmainFrm->skarpOKClick(nullptr);
    ASSERT_EQ(drawing.LiveCount(), before + 1);
    // The accepted element is looked for at the last position, where a newly added one lands.
    const auto* hachure = dynamic_cast<const TMBLineJezElement*>(drawing.getElement(drawing.ElementCount() - 1));
    ASSERT_NE(hachure, nullptr);
    EXPECT_EQ(hachure->segmentCount(), 10);
    EXPECT_TRUE(Tool()->topElements.empty());  // restarted
    vqtmainFrm->skarpOKClick(nullptr);         // nothing picked: nothing added
    EXPECT_EQ(drawing.LiveCount(), before + 1);
    drawing.Undo();
    EXPECT_EQ(drawing.LiveCount(), before);
}

TEST_F(EscarpmentTool, EdgesAreReadAtEveryComputationAndDeletedOnesSkipped) {
    const filefposTYP top = Line({{0, 0}, {10, 0}});
    const filefposTYP bottom = Line({{-1, -2}, {11, -2}});
    ASSERT_EQ(drv::keyIn("ccplace skarpa icon"), 0);
    Mode("skarpGora");
    Pick(top, {5, 0});
    Mode("skarpDol");
    Pick(bottom, {5, -2});
    ASSERT_EQ(Tool()->ticks.size(), 10u);

    // The bottom edge rewritten further away: the next computation follows it.
    auto* moved = drawing.getElement(bottom)->Clone();
    // The bottom edge goes from y = -2 to y = -4, so the first tick, a long one, grows from 2 to
    // 4.
    moved->Move(0, -2);
    // The clone replaces the line under the same position, so the position held by the tool stays
    // valid and nothing has to be picked again.
    ASSERT_TRUE(drawing.updateElement(bottom, moved, false));
    drawing.MarkUndo("move");
    vqtmainFrm->skarpRefreshClick(nullptr);
    ASSERT_EQ(Tool()->ticks.size(), 10u);
    EXPECT_DOUBLE_EQ(Len(Tool()->ticks[0]), 4.0);

    // Undone: the old line is back at the same position.
    drawing.Undo();
    vqtmainFrm->skarpRefreshClick(nullptr);
    EXPECT_DOUBLE_EQ(Len(Tool()->ticks[0]), 2.0);

    // Deleted: skipped, so no tick and nothing to accept.
    drawing.delElement(bottom);
    vqtmainFrm->skarpRefreshClick(nullptr);
    EXPECT_TRUE(Tool()->ticks.empty());
    const std::size_t before = drawing.LiveCount();
    vqtmainFrm->skarpOKClick(nullptr);
    EXPECT_EQ(drawing.LiveCount(), before);
}

}  // namespace
