// Placing survey points and symbols, and moving or projecting them, through the host's driver.
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "tools/symbols/placesymbol.h"
#include "tools/tests/text_fixture.h"
#include "vqad/intf/vqadintf.h"

namespace drv = vqad::driver;

namespace {

// Each test works the tools as a user would, by key-in, pick, motion and click, then reads the
// drawing, the bar and the point defaults. The active layer (SetAktywnaWarstwa) decides the type
// of what gets placed, so it is set before the click.
class SymbolTools : public TextToolTest {
protected:
    void SetUp() override {
        TextToolTest::SetUp();
        // Point defaults complete: placing a point starts no attribute tool.
        defaults().stabilisation = 1;
        defaults().origin = 1;
        // With an empty number NextPointNumber refuses, so numbering plays a part only in tests
        // that set a number themselves.
        defaults().number.clear();
    }
    void TearDown() override {
        // The defaults belong to vqObiekty, not to the fixture, so values left here would reach
        // later tests.
        defaults() = {};
        TextToolTest::TearDown();
    }
    static TVQadObiekty::PointDefaults& defaults() { return vqObiekty->GetPointDefaults(); }
    // Returns the element's position in the drawing, which the tests use for picking it and for
    // reading it back after a change.
    filefposTYP AddCell(DPoint2d at, std::uint16_t type) {
        auto* c = new TMBCellElement(MBK_SYMBOL);
        c->origin = at;
        c->obiekt_typid = type;
        c->Refresh();
        return drawing.addElement(c, nullptr, false);
    }
    // Live line-like elements of a type, as their point lists.
    std::vector<DPoint2dVector> Lines(std::uint16_t type) const {
        std::vector<DPoint2dVector> out;
        // Positions start at 1. Deleted elements can still turn up at their position, so they are
        // skipped here; otherwise a line replaced by its parts could be counted along with them.
        for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
            if (const auto* l = dynamic_cast<const TMBLineElement*>(drawing.getElement(p));
                l && !l->IsDeleted() && l->Getobiekt_typid() == type)
                out.push_back(l->Points());
        return out;
    }
    std::size_t CountOfType(std::uint16_t type) const {
        std::size_t n = 0;
        for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
            if (const TMBElement* e = drawing.getElement(p); e && !e->IsDeleted() && e->Getobiekt_typid() == type) ++n;
        return n;
    }
};

TEST_F(SymbolTools, KeyInsSetTheBar) {
    ASSERT_EQ(drv::keyIn("ccplace cell 2pt"), 0);
    EXPECT_TRUE(toolopt::Down("symb2pt"));
    // The 2pt way needs both buttons: SymbolToolName gives " 2pt" only when twoPt and prosty are
    // down together.
    EXPECT_TRUE(toolopt::Down("symbProsty"));
    EXPECT_EQ(drv::activeTool()->GetName(), "ccplace cell 2pt");
    EXPECT_EQ(drv::activeTool()->GetCaption(), "Wstaw symbol na 2 punkty");
    ASSERT_EQ(drv::keyIn("ccplace cell on"), 0);
    EXPECT_TRUE(toolopt::Down("symbNa"));
    // symb2pt is still down from the key-in before, so this shows that the new way also releases
    // buttons.
    EXPECT_FALSE(toolopt::Down("symb2pt"));
    EXPECT_EQ(drv::activeTool()->GetName(), "ccplace cell on");
    EXPECT_EQ(drv::cursor(), crLocate) << "a line is picked first";
    ASSERT_EQ(drv::keyIn("ccmodify cell rzut"), 0);
    EXPECT_TRUE(toolopt::Down("symbRzutuj"));
    EXPECT_EQ(drv::activeTool()->GetCaption(), "Modyfikuj symbol - rzuć na linię");
    EXPECT_EQ(drv::prompt(), "Wskaż symbol");
}

TEST_F(SymbolTools, AWayButtonRestartsTheRunningSymbolTool) {
    // The line gets another type than the active layer, so the count of 1002 below sees only the
    // placed point.
    const filefposTYP line = AddLine({{0, 0}, {10, 0}}, 1001);
    drawing.SetAktywnaWarstwa(1002);
    ASSERT_EQ(drv::keyIn("ccplace cell origin"), 0);
    drv::motion(3, 3);
    EXPECT_EQ(drv::key('N'), 0);  // symbNa, as a click on the bar
    EXPECT_EQ(drv::activeTool()->GetName(), "ccplace cell on");
    EXPECT_EQ(drv::cursor(), crLocate) << "restarted: a line is picked first";
    ASSERT_TRUE(drv::acceptLocate(line, 0, DPoint3d(4, 0)));
    drv::motion(6, 2);
    drv::dataPoint(6, 2);
    ASSERT_EQ(CountOfType(1002), 1u);
    for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
        if (const TMBElement* e = drawing.getElement(p); e && !e->IsDeleted() && e->Gettype() == MBK_PUNKT) {
            // The line lies on y = 0, so the cursor (6, 2) comes down to (6, 0); free placing
            // would have left the point at (6, 2).
            EXPECT_EQ(e->Origin(), (DPoint2d{6, 0})) << "on the line, not where the free way left it";
        }
}

TEST_F(SymbolTools, SurveyPointOnABoundaryTakesTheNextNumberAndSplitsTheLines) {
    const filefposTYP parcel = AddLine({{0, 0}, {10, 0}}, 1001);
    // The second line covers the first in the opposite direction. Only the parcel line is picked,
    // so the split has to find this one by its position.
    AddLine({{10, 0}, {0, 0}}, 1030);
    drawing.SetAktywnaWarstwa(1002);
    defaults().number = "12";
    std::vector<THostNotice> notices;
    const int sink = vqi->RegisterNoticeSink([&](const THostNotice& n) { notices.push_back(n); });
    ASSERT_EQ(drv::keyIn("ccplace cell on"), 0);
    ASSERT_TRUE(drv::acceptLocate(parcel, 0, DPoint3d(4, 0)));
    drv::motion(5, 1);
    drv::dataPoint(5, 1);
    // The sink holds a reference to the local vector, so it is taken out before the vector goes.
    vqi->UnregisterNoticeSink(sink);

    ASSERT_EQ(CountOfType(1002), 1u);
    const TMBElement* point = nullptr;
    for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
        if (const TMBElement* e = drawing.getElement(p); e && !e->IsDeleted() && e->Gettype() == MBK_PUNKT) point = e;
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->Origin(), (DPoint2d{5, 0}));
    EXPECT_EQ(point->Getmzatryb()->get(103)->text, "12");
    // The point took "12" and the default moved on by one only afterwards.
    EXPECT_EQ(defaults().number, "13");
    EXPECT_NE(std::find(notices.begin(), notices.end(), THostNotice(kNoticePointDefaults, 0)), notices.end());
    // Both boundaries pass through the new point, written as one element per segment.
    auto parcels = Lines(1001);
    auto contours = Lines(1030);
    ASSERT_EQ(parcels.size(), 2u);
    ASSERT_EQ(contours.size(), 2u);
    for (const auto* set : {&parcels, &contours})
        for (const DPoint2dVector& side : *set) {
            ASSERT_EQ(side.size(), 2u);
            // The new point may be either end of a side: the first line splits into (0, 0)-(5, 0)
            // and (5, 0)-(10, 0), while the second runs backwards. Neither the direction nor the
            // order of the parts is fixed here.
            EXPECT_TRUE(side[0] == (DPoint2d{5, 0}) || side[1] == (DPoint2d{5, 0}));
        }
}

TEST_F(SymbolTools, PointNumbersThatAreNoWholeNumberStay) {
    drawing.SetAktywnaWarstwa(1002);
    defaults().number = "12a";
    ASSERT_EQ(drv::keyIn("ccplace cell origin"), 0);
    drv::dataPoint(1, 1);
    EXPECT_EQ(defaults().number, "12a");
    // A point where one stands adds nothing.
    defaults().number = "20";
    // Same position as the click above, so the count stays at 1 and "20" isn't used up.
    drv::dataPoint(1, 1);
    EXPECT_EQ(CountOfType(1002), 1u);
    EXPECT_EQ(defaults().number, "20");
}

TEST_F(SymbolTools, RemovingNorthLeavesOneArrow) {
    AddCell({0, 0}, 1897);
    AddCell({5, 5}, 1897);
    drawing.SetAktywnaWarstwa(1897);
    ASSERT_EQ(drv::keyIn("ccplace cell origin usuń północ"), 0);
    drv::dataPoint(9, 9);
    // Two old arrows and the new one would make three if none were removed.
    EXPECT_EQ(CountOfType(1897), 1u);
    drawing.Undo();
    // One Undo must take back the new arrow and return both old ones. Were removal and placing
    // separate steps, a single Undo would leave another count.
    EXPECT_EQ(CountOfType(1897), 2u) << "one step";
}

TEST_F(SymbolTools, SpotHeightAsksItsElevation) {
    drawing.SetAktywnaWarstwa(1915);
    // The answer has to be waiting before the click, because the elevation is asked while the
    // point is being placed.
    answers = {"101.25"};
    ASSERT_EQ(drv::keyIn("ccplace cell origin"), 0);
    drv::dataPoint(3, 3);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Wpisz rzędną punktu");
    ASSERT_EQ(CountOfType(1915), 1u);
    // Positions run up to ElementCount() - 1, so this is the element added last.
    const TMBElement* spot = drawing.getElement(drawing.ElementCount() - 1);
    ASSERT_NE(spot->Getmzatryb(), nullptr);
    ASSERT_NE(spot->Getmzatryb()->get(2), nullptr);
    // Compared as a number, so the test doesn't depend on how many decimals the text is written
    // with.
    EXPECT_DOUBLE_EQ(std::stod(spot->Getmzatryb()->get(2)->text), 101.25);
    EXPECT_EQ(LastSymbolElevation(), spot->Getmzatryb()->get(2)->text) << "proposed next time";

}

TEST_F(SymbolTools, TwoPointSymbolTurnsTowardsTheSecondPoint) {
    drawing.SetAktywnaWarstwa(1928);
    ASSERT_EQ(drv::keyIn("ccplace cell 2pt"), 0);
    drv::dataPoint(2, 2);
    // The first click only fixes the origin; nothing is written until the second gives the
    // direction.
    EXPECT_EQ(CountOfType(1928), 0u);
    drv::dataPoint(2, 7);
    ASSERT_EQ(CountOfType(1928), 1u);
    const auto* cell = dynamic_cast<const TMBCellElement*>(drawing.getElement(drawing.ElementCount() - 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->origin, (DPoint2d{2, 2}));
    // From (2, 2) to (2, 7) the angle is atan2(5, 0), a quarter turn, whose sine is 1.
    EXPECT_NEAR(cell->sinA, 1.0, 1e-12);
}

TEST_F(SymbolTools, ProjectingASymbolOntoALine) {
    const filefposTYP line = AddLine({{0, 0}, {10, 0}});
    const filefposTYP symbol = AddCell({5, 3}, 1928);
    // With the lock down ComputeSymbolPlacement aligns on the line instead; only with it released
    // does rzutuj drop a perpendicular on the located segment.
    toolopt::SetDown("symbNaLock", false);
    ASSERT_EQ(drv::keyIn("ccmodify cell rzut"), 0);
    ASSERT_TRUE(drv::acceptLocate(symbol, 0, DPoint3d(5, 3)));
    EXPECT_EQ(drv::cursor(), crLocate) << "the line next";
    ASSERT_TRUE(drv::acceptLocate(line, 0, DPoint3d(5, 0)));
    yesNo = win::IDNO;
    // This click only confirms. The foot is taken from the symbol's own origin, (5, 3) to (5, 0),
    // and not from (8, 8).
    drv::dataPoint(8, 8);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Rzutowanie symbolu na obiekt liniowy");
    // The symbol would move 3 along the drawing's y and not at all along its x, so the box's dx
    // stands for the drawing's y.
    EXPECT_NE(boxes[0].text.find("\tdx = 3"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("\tdy = 0"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(drawing.getElement(symbol)->Origin(), (DPoint2d{5, 3})) << "answered No";

    yesNo = win::IDYES;
    // No new key-in is given: after the refusal the tool still runs and begins again with picking
    // a symbol.
    ASSERT_TRUE(drv::acceptLocate(symbol, 0, DPoint3d(5, 3)));
    ASSERT_TRUE(drv::acceptLocate(line, 0, DPoint3d(5, 0)));
    drv::dataPoint(8, 8);
    EXPECT_EQ(drawing.getElement(symbol)->Origin(), (DPoint2d{5, 0}));

    // A foot outside the segment: the box says so and the symbol stays.
    const filefposTYP far = AddCell({12, 3}, 1928);
    // The box of the confirmed projection is still in the list and would spoil the count below.
    boxes.clear();
    ASSERT_TRUE(drv::acceptLocate(far, 0, DPoint3d(12, 3)));
    ASSERT_TRUE(drv::acceptLocate(line, 0, DPoint3d(9, 0)));
    drv::dataPoint(8, 8);
    ASSERT_EQ(boxes.size(), 1u);
    // The foot of (12, 3) is (12, 0), past the segment's end at x = 10.
    EXPECT_EQ(boxes[0].text, "Punkt rzutu jest poza wskazanym segmentem !");
    EXPECT_EQ(drawing.getElement(far)->Origin(), (DPoint2d{12, 3}));
}

TEST_F(SymbolTools, MovingASymbolFreely) {
    const filefposTYP symbol = AddCell({1, 1}, 1928);
    ASSERT_EQ(drv::keyIn("ccmodify cell origin"), 0);
    ASSERT_TRUE(drv::acceptLocate(symbol, 0, DPoint3d(1, 1)));
    EXPECT_EQ(drv::prompt(), "Wskaż punkt wstawienia");
    drv::motion(4, 5);
    drv::dataPoint(4, 5);
    EXPECT_EQ(drawing.getElement(symbol)->Origin(), (DPoint2d{4, 5}));
    // After a move the tool goes back to its first step instead of ending.
    EXPECT_EQ(drv::prompt(), "Wskaż symbol") << "ready for the next one";
}

}  // namespace
