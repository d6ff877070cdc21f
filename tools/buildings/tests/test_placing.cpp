// The building placing tools driven as a surveyor works: key-ins, captions, the building outline,
// stairs, the drive-in symbol for each scale row and the wall lock, and stair landings.
#include <cmath>

#include "buildings_fixture.h"
#include "tools/buildings/placebox.h"
#include "tools/buildings/placebudynek.h"
#include "tools/buildings/placeschody.h"
#include "tools/buildings/placewjazd.h"
#include "tools/buildings/spocznik.h"
#include "vcl/toolbar97.h"
#include "tools/buildings/wjazd_geometry.h"

namespace drv = vqad::driver;

namespace {

// Starts the placing tools by key-in, feeds them picks, cursor moves and data points, and reads
// the placed elements back from the drawing. Two fixtures build on this class: one enters the
// drive-in tool with its wall already picked, the other starts the landings tool on a rectangular
// flight of stairs. Both of those tools return to locating after a placement, so loops pick the
// wall or the stairs again before giving points. Lines are read from a position noted beforehand,
// which keeps earlier elements out of the checks.
class Placing : public BuildingsTest {
protected:
    // Gives null both for an unknown class name and for a tool of another type, and reports the
    // name in either case.
    template <class T>
    T* Tool(const char* cls) {
        auto* t = dynamic_cast<T*>(Narzedzia->Find(cls));
        EXPECT_NE(t, nullptr) << cls;
        return t;
    }
    // No window gives an empty name, so a tool without its bar fails the comparison instead of
    // crashing the test.
    std::string BarOf(vcl::TCustomToolWindow97* w) const { return w ? w->objectName().toStdString() : ""; }
};

TEST_F(Placing, ToolFieldsAndKeyIns) {
    struct Case {
        const char* cls;
        const char* name;
        const char* caption;
        int modeWord;
        const char* bar1;
    };
    const Case cases[] = {
        {"TMBToolPlaceBudynek", "place budynek", "Wstaw budynek", 17, "curvTB"},
        {"TMBToolPlaceSchody", "ccplace domek schody", "Wstaw schody", 273, "curvTB"},
        {"TMBToolPlaceBox", "ccplace domek pdol", "Wstaw element dodatkowy do budynku", 273, "curvTB"},
        {"TMBToolPlaceWjazd", "ccplace domek wjazdo", "Wjazd do podziemia", 273, "eldodbudTB"},
        {"TMBToolPlaceSchodySpocznik", "ccplace domek spoczniki", "Wstaw spoczniki", 33, "schodyTB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        TMBVqTool* t = Tool<TMBVqTool>(c.cls);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name, c.name);
        EXPECT_EQ(t->caption, c.caption);
        EXPECT_EQ(t->modeWord, c.modeWord);
        EXPECT_EQ(t->commandId, 0u);
        EXPECT_EQ(BarOf(t->optionWindow1), c.bar1);
        EXPECT_EQ(t->optionWindow2, nullptr);
        // The result 0 means the text was taken and 1 that it was not. A leading blank already
        // prevents a match.
        EXPECT_EQ(t->MatchKeyIn(c.name), 0);
        EXPECT_EQ(t->MatchKeyIn(std::string(" ") + c.name), 1);
    }
    auto* building = Tool<TMBToolPlaceBudynek>("TMBToolPlaceBudynek");
    // Building and box want their key-in and nothing more; the stairs below also take further
    // words.
    EXPECT_EQ(building->MatchKeyIn("place budynek now"), 1);
    auto* box = Tool<TMBToolPlaceBox>("TMBToolPlaceBox");
    EXPECT_EQ(box->MatchKeyIn("ccplace domek pdol x"), 1);

    auto* stairs = Tool<TMBToolPlaceSchody>("TMBToolPlaceSchody");
    struct KeyIn {
        const char* text;
        int taken;
        bool append;
        const char* caption;
    };
    // The text has to begin with the stairs key-in. A separate word dolancz after it switches to
    // appending and changes the caption, even with another word between; written together with
    // schody the text is still taken, but as plain placing. The plain row after the first also
    // shows that the mode is switched back off.
    const KeyIn keyins[] = {
        {"ccplace domek schody dolancz", 0, true, "Dostaw schody do budynku"},
        {"ccplace domek schody", 0, false, "Wstaw schody"},
        {"ccplace domek schody x dolancz", 0, true, "Dostaw schody do budynku"},
        {"ccplace domek schodydolancz", 0, false, "Wstaw schody"},
        {"xccplace domek schody dolancz", 1, false, "Wstaw schody"},
        {"ccplace domek", 1, false, "Wstaw schody"},
    };
    for (const KeyIn& k : keyins) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(stairs->MatchKeyIn(k.text), k.taken);
        EXPECT_EQ(stairs->appendMode, k.append);
        EXPECT_EQ(stairs->caption, k.caption);
    }
}

TEST_F(Placing, BuildingOutlineMakes1060ActiveAndIsOneUndoStep) {
    // Begins with another active type, so the 1060 found below must come from the tool.
    drawing.SetAktywnaWarstwa(1928);
    ASSERT_EQ(drv::keyIn("place budynek"), 0);
    EXPECT_EQ(drv::currentToolName(), "place budynek");
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1060);
    EXPECT_TRUE(toolopt::Visible("curvP"));
    const std::size_t steps = drawing.UndoStepCount();
    // The fifth point repeats the first. That closes the outline and finishes the element without
    // a RESET.
    for (const DPoint2d p : {DPoint2d{0, 0}, {8, 0}, {8, 6}, {0, 6}, {0, 0}}) drv::dataPoint(p.x, p.y);
    const auto lines = LinesFrom(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Getobiekt_typid(), 1060);
    EXPECT_TRUE(lines[0]->Points().closed());
    // Five points, one undo step: a single Undo empties the drawing again.
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(drawing.LiveCount(), 0u);
}

TEST_F(Placing, RefusedBuildingTypeGoesBackToTheDefaultCommand) {
    // Without 1060 in the dictionary that type cannot be made active, so the tool does not stay
    // current and the points below draw nothing.
    dictionary.layers.erase(1060);
    drawing.SetAktywnaWarstwa(1928);
    drv::keyIn("place budynek");
    EXPECT_NE(drv::currentToolName(), "place budynek");
    drv::dataPoint(0, 0);
    drv::dataPoint(5, 0);
    drv::reset();
    EXPECT_EQ(drawing.LiveCount(), 0u);
}

TEST_F(Placing, StairsSegmentsTakeTheActiveType) {
    drawing.SetAktywnaWarstwa(1092);
    ASSERT_EQ(drv::keyIn("ccplace domek schody"), 0);
    EXPECT_EQ(drawing.GetAktywnaWarstwa(), 1092) << "the stairs activate no type";
    for (const DPoint2d p : {DPoint2d{0, 0}, {3, 0}, {3, 2}, {0, 2}, {0, 0}}) drv::dataPoint(p.x, p.y);
    const auto lines = LinesFrom(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Gettype(), MBK_LINEJEZ);
    ASSERT_EQ(lines[0]->segmentCount(), 4);
    // In an element of this kind the type is stored with each segment, so all four are checked.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[0]->segwar(i), 1092) << i;
}

TEST_F(Placing, AdditionCaptionFollowsTheActiveTypeAndDrawsAgainstAWall) {
    struct Case {
        std::uint16_t type;
        const char* caption;
    };
    for (const Case& c : {Case{1095, "Wstaw rampę do budynku"}, Case{1094, "Wstaw świetlik do budynku"},
                          Case{1097, "Wstaw element dodatkowy do budynku"}}) {
        SCOPED_TRACE(c.type);
        drawing.SetAktywnaWarstwa(c.type);
        // Switched off first, so finding it on afterwards shows that the key-in did it.
        toolopt::SetDown("curvBoxPrzylegle", false);
        ASSERT_EQ(drv::keyIn("ccplace domek pdol"), 0);
        EXPECT_EQ(drv::currentTool()->caption, c.caption);
        EXPECT_TRUE(toolopt::Down("curvBoxPrzylegle"));
        EXPECT_FALSE(toolopt::Visible("curvP"));
        EXPECT_EQ(drv::prompt(), "Wskaż segment obiektu odcinkowego");
    }
    // The option outlives the tool, so it is set back, and another command is started to leave the
    // tool.
    toolopt::SetDown("curvBoxPrzylegle", false);
    drv::keyIn("ccplace curve");
}

// Starts each test with the wall already picked. The wall runs along y = 0 from x = 0 to 10 and
// belongs to group 7; picking it takes the tool from locating to entering points, as the cursor
// shows.
class Entrance : public Placing {
protected:
    void SetUp() override {
        Placing::SetUp();
        drawing.SetAktywnaWarstwa(1093);
        wall = AddLine({{0, 0}, {10, 0}}, 1060);
        drawing.updateMBgrupa({wall}, 7);
        ASSERT_EQ(drv::keyIn("ccplace domek wjazdo"), 0);
        tool = dynamic_cast<TMBToolPlaceWjazd*>(drv::currentTool());
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(drv::cursor(), crLocate);
        Pick(wall);
        EXPECT_EQ(drv::cursor(), crPoint);
    }
    // Looks behind the wall's position and gives null for no line as well as for more than one, so
    // it suits a test that places a single symbol.
    const TMBLineElement* Placed() {
        const auto lines = LinesFrom(wall + 1);
        return lines.size() == 1 ? lines[0] : nullptr;
    }
    filefposTYP wall = 0;
    TMBToolPlaceWjazd* tool = nullptr;
};

// The symbol for each scale row; an index outside 0-2 takes the nearest row.
TEST_F(Entrance, SymbolPerScaleRow) {
    struct Case {
        int index;
        double a, b, c;
    };
    // Here a is the shaft length, b the head width and c the head depth. For index 1, with the
    // centre at (3.5, 1.5), the head ends at (3.1, 3.1) and (3.9, 3.1), and the shaft runs from y
    // = 3.1 to 7.1.
    const Case cases[] = {{0, 2.5, 0.5, 1.0}, {1, 4.0, 0.8, 1.6}, {2, 6.0, 1.2, 2.4}, {5, 6.0, 1.2, 2.4}, {7, 6.0, 1.2, 2.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        VQadGlobal().SetScaleIndex(c.index);
        ASSERT_EQ(VQadGlobal().GetScaleIndex(), c.index);
        const filefposTYP before = drawing.ElementCount();
        drv::motion(2, 3);
        drv::dataPoint(2, 3);
        // The cursor move lies at 3.2 and the data point at 3; the side must end at 3, so the
        // preview does not decide the result.
        drv::motion(5, 3.2);
        drv::dataPoint(5, 3);
        const auto added = LinesFrom(before);
        ASSERT_EQ(added.size(), 1u);
        const TMBLineElement* e = added[0];
        EXPECT_EQ(e->Gettype(), MBK_LINEJEZ);
        EXPECT_EQ(e->Getobiekt_typid(), 1093);
        EXPECT_EQ(e->Getmbgrupa(), 7u) << "joins the wall's group";
        ASSERT_EQ(e->segmentCount(), 5);
        DPoint2d s[5][2];
        for (int i = 0; i < 5; ++i) e->segment(i, s[i][0], s[i][1]);
        EXPECT_EQ(s[0][0], (DPoint2d{2, 0}));
        EXPECT_EQ(s[0][1], (DPoint2d{2, 3}));
        EXPECT_EQ(s[1][0], (DPoint2d{5, 0}));
        EXPECT_EQ(s[1][1], (DPoint2d{5, 3}));
        // Tip at the centre, head and shaft away from the wall.
        const DPoint2d centre{3.5, 1.5};
        EXPECT_EQ(s[2][0], centre);
        EXPECT_EQ(s[3][0], centre);
        EXPECT_NEAR(s[2][1].x, centre.x - c.b / 2, 1e-9);
        EXPECT_NEAR(s[3][1].x, centre.x + c.b / 2, 1e-9);
        EXPECT_NEAR(s[2][1].y, centre.y + c.c, 1e-9);
        EXPECT_NEAR(s[4][0].y, centre.y + c.c, 1e-9);
        EXPECT_NEAR(s[4][1].y, centre.y + c.c + c.a, 1e-9);
        EXPECT_NEAR(s[4][1].x, centre.x, 1e-9);
        EXPECT_EQ(drv::cursor(), crLocate) << "restarts for the next wall";
        // The next row's points need a picked wall again.
        Pick(wall);
    }
    // Asked directly, past both ends of the table: -4 takes the first row and 1000 the last.
    EXPECT_EQ(wjazd::SizeForScaleIndex(-4).shaft, 2.5);
    EXPECT_EQ(wjazd::SizeForScaleIndex(1000).shaft, 6.0);
}

// The foot is the cursor's projection on the wall line, and the outer point keeps the cursor's
// distance and side. With the lock the foot stops at the wall's end, so x = 12.3 becomes 10;
// without it the foot may lie beyond, rounded to three decimals, so 12.3456 becomes 12.346.
TEST_F(Entrance, LockHoldsTheFootOnTheWall) {
    struct Case {
        bool lock;
        DPoint2d cursor;
        DPoint2d foot, outer;
    };
    const Case cases[] = {
        {true, {12.3, 2}, {10, 0}, {10, 2}},
        {true, {-1, -2}, {0, 0}, {0, -2}},
        {false, {12.3456, 2}, {12.346, 0}, {12.346, 2}},
        {true, {4.2, 1}, {4.2, 0}, {4.2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor.x);
        toolopt::SetDown("segmentLock", c.lock);
        const filefposTYP before = drawing.ElementCount();
        drv::motion(c.cursor.x, c.cursor.y);
        drv::dataPoint(c.cursor.x, c.cursor.y);
        DPoint2d a, b;
        ASSERT_TRUE(tool->entrance.segment(0, a, b));
        EXPECT_EQ(a, c.foot);
        EXPECT_NEAR(b.x, c.outer.x, 0.0005);  // the preview is rounded with the whole symbol
        EXPECT_EQ(b.y, c.outer.y);
        // The second side sets the width; the first keeps its foot and takes the second's offset.
        drv::dataPoint(5, 1);
        const auto added = LinesFrom(before);
        ASSERT_EQ(added.size(), 1u);
        ASSERT_TRUE(added[0]->segment(0, a, b));
        EXPECT_EQ(a, c.foot);
        // The second point lies 1 above the wall, so the first side ends there too, even in the
        // case where its own point was 2 below.
        EXPECT_EQ(b, (c.foot + DPoint2d{0, 1}));
        Pick(wall);
    }
}

// RESET after the first side drops the unfinished symbol and the picked wall. A full placement
// afterwards must still work and make one undo step.
TEST_F(Entrance, ResetStartsOverAndAddsNothing) {
    drv::dataPoint(2, 3);
    drv::motion(5, 3);
    drv::reset();
    EXPECT_EQ(drv::cursor(), crLocate);
    EXPECT_EQ(Placed(), nullptr);
    const std::size_t steps = drawing.UndoStepCount();
    Pick(wall);
    drv::dataPoint(2, 3);
    drv::dataPoint(6, 3);
    ASSERT_NE(Placed(), nullptr);
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(Placed(), nullptr);
}

// Works on a rectangular flight 4 wide and 10 long. A landing is a further segment of the stairs
// element itself, told from the outline by its value 1, so no new element appears in the drawing.
class Landings : public Placing {
protected:
    void SetUp() override {
        Placing::SetUp();
        stairs = AddStairs({{0, 0}, {4, 0}, {4, 10}, {0, 10}});
        ASSERT_EQ(drv::keyIn("ccplace domek spoczniki"), 0);
        tool = dynamic_cast<TMBToolPlaceSchodySpocznik*>(drv::currentTool());
        ASSERT_NE(tool, nullptr);
    }
    // The landing segments of the stairs element (value 1).
    std::vector<std::pair<DPoint2d, DPoint2d>> LandingSegments() const {
        std::vector<std::pair<DPoint2d, DPoint2d>> out;
        const TMBLineElement* l = Line(stairs);
        DPoint2d a, b;
        for (int i = 0; l->segment(i, a, b); ++i)
            if (l->segwar(i) == 1) out.emplace_back(a, b);
        return out;
    }
    filefposTYP stairs = 0;
    TMBToolPlaceSchodySpocznik* tool = nullptr;
};

TEST_F(Landings, SpacingPerScaleAndEdit) {
    struct Case {
        double edit;
        int scale;
        double spacing;
        std::size_t count;  // landings over the run from y = 1 to y = 5
    };
    // A spacing typed in the edit wins; 0 leaves it to the scale, 1.0 at 500 and 0.7 at 1000.
    // Landings stand at the first point and then at each full spacing up to the second: over the
    // run of 4, 0.7 gives six, the last at y = 4.5, and 2 gives three, at 1, 3 and 5.
    const Case cases[] = {{0, 500, 1.0, 5}, {0, 1000, 0.7, 6}, {0.5, 500, 0.5, 9}, {2, 2000, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        toolopt::SetValue("odstepSchody", c.edit);
        dictionary.scale = c.scale;
        EXPECT_DOUBLE_EQ(tool->Spacing(), c.spacing);
        // The cases share one flight and its landings add up, so the new ones are those from this
        // index on.
        const std::size_t before = LandingSegments().size();
        const std::size_t steps = drawing.UndoStepCount();
        Pick(stairs);
        drv::dataPoint(2, 1);
        // A cursor move between the points must add nothing to the count.
        drv::motion(2, 4);
        drv::dataPoint(2, 5);
        const auto all = LandingSegments();
        ASSERT_EQ(all.size() - before, c.count);
        for (std::size_t i = before; i < all.size(); ++i) {
            EXPECT_EQ(all[i].first.y, all[i].second.y);
            // Landings reach from edge to edge of the flight. Taking the smaller and larger x
            // leaves their direction open.
            EXPECT_EQ(std::min(all[i].first.x, all[i].second.x), 0.0);
            EXPECT_EQ(std::max(all[i].first.x, all[i].second.x), 4.0);
            EXPECT_NEAR(all[i].first.y, 1 + c.spacing * double(i - before), 1e-9);
        }
        EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
        EXPECT_EQ(drv::cursor(), crLocate);
    }
}

// Two equal points give no direction to step along, so the tool finishes without adding a landing.
TEST_F(Landings, EqualPointsWriteTheStairsUnchanged) {
    const int segments = Line(stairs)->segmentCount();
    Pick(stairs);
    drv::dataPoint(2, 1);
    drv::dataPoint(2, 1);
    EXPECT_EQ(Line(stairs)->segmentCount(), segments);
    EXPECT_TRUE(LandingSegments().empty());
}

TEST_F(Landings, OnlySegmentedLinesAreLocatedAndCleanUpDropsTheCopy) {
    const filefposTYP plain = AddLine({{20, 0}, {30, 0}}, 1091);
    drv::dataPoint(25, 0);
    EXPECT_EQ(drv::cursor(), crLocate) << "a plain line is not picked";
    EXPECT_EQ(tool->copy, nullptr);
    // This point lies on the left edge of the stairs, so they are located, and the tool now holds
    // a copy of them to work on.
    drv::dataPoint(0, 5);
    EXPECT_EQ(drv::cursor(), crPoint);
    ASSERT_NE(tool->copy, nullptr);
    // Starting another command ends the tool before a run was given; the copy must go with it.
    drv::keyIn("ccplace curve");
    EXPECT_EQ(tool->copy, nullptr);
    (void)plain;
}

}  // namespace
