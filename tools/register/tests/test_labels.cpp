// Spot heights and objects take their label texts as attributes.
#include "register_fixture.h"

namespace {

// Tests two buttons that turn nearby label texts into attributes, one for spot heights and one for
// objects described by a dictionary. In both, an element takes the closest suitable label, stores
// its text along with a placement, and the label is then deleted. Labels that nobody took are
// reported with code 2012, and elements whose ranges intersect with code 6000. The spot tests run
// many cases in one drawing, while the object tests first fill a small dictionary that says which
// label type serves which attribute.
struct Spot {
    DPoint2d at;
    std::uint16_t type = 1915;
    const char* elevation = nullptr;  // set before the run
};
// The default 2241 pairs with the default spot type 1915, so a case can leave both out.
struct Label {
    DPoint2d at;
    const char* text;
    std::uint16_t type = 2241;
};
// The list of elevations needs one entry for each spot, because the checks index both with the
// same number. The reported indices count within the labels of the case.
struct SpotCase {
    const char* name;
    std::vector<Spot> spots;
    std::vector<Label> labels;
    std::vector<std::string> elevations;  // per spot after the run, "" none
    std::vector<int> reportedLabels;      // indices of labels reported as loose
};

class SpotHeights : public RegisterTest {};

TEST_F(SpotHeights, NearestLabelWithinTheDistance) {
    // The limit is 2.0 and belongs to the range: 2.0 links, 2.01 does not. A label at 0.5 goes to
    // the spot at 0, not to the one at -1, which is 1.5 away. With two labels the nearer wins
    // although it is listed second. A spot that already has 99.9 keeps it, and the label beside it
    // stays loose.
    const SpotCase cases[] = {
        {"inside the distance", {{{0, 0}}}, {{{1.0, 0}, "12.5"}}, {"12.5"}, {}},
        {"exactly at the distance", {{{0, 0}}}, {{{2.0, 0}, "12.5"}}, {"12.5"}, {}},
        {"beyond the distance", {{{0, 0}}}, {{{2.01, 0}, "12.5"}}, {""}, {0}},
        {"two spots, one label: the smaller union", {{{-1, 0}}, {{0, 0}}}, {{{0.5, 0}, "7.25"}}, {"", "7.25"}, {}},
        {"one spot, two labels: the other is loose",
         {{{0, 0}}},
         {{{1.0, 0.5}, "2.0"}, {{0.5, 0}, "1.0"}},
         {"1.0"},
         {0}},
        {"an elevation already set", {{{0, 0}, 1915, "99.9"}}, {{{0.5, 0}, "12.5"}}, {"99.9"}, {0}},
        {"1838 takes 2238 or 1838 labels, never 2241",
         {{{0, 0}, 1838}, {{20, 0}, 1838}, {{40, 0}, 1838}},
         {{{20.5, 0}, "5.5", 2238}, {{40.5, 0}, "6.5", 1838}, {{0.5, 0}, "4.5", 2241}},
         {"", "5.5", "6.5"},
         {2}},
    };
    // All cases in one drawing (inside the active view), 100 m apart, one run.
    struct Placed {
        std::vector<std::uint32_t> spots, labels;
    };
    std::vector<Placed> placed;
    // The step of 100 is far beyond the linking distance of 2, so no spot can reach a label of
    // another case.
    double dx = 0;
    for (const SpotCase& c : cases) {
        Placed p;
        for (const Spot& s : c.spots) {
            p.spots.push_back(AddCell({s.at.x + dx, s.at.y + 100}, s.type));
            // Set before the run, so the button finds this spot already filled.
            if (s.elevation) El(p.spots.back())->Createmzatryb()->SetText(2, s.elevation);
        }
        for (const Label& l : c.labels) p.labels.push_back(AddText({l.at.x + dx, l.at.y + 100}, l.text, l.type));
        placed.push_back(p);
        dx += 100;
    }
    drawing.MarkUndo("setup");
    Click("PowiazPikietyZRzTB");
    std::vector<std::uint32_t> expected;
    dx = 0;
    // The offset starts again at 0 and grows as in the set-up; the expected placement points below
    // depend on that.
    for (std::size_t k = 0; k < std::size(cases); ++k, dx += 100) {
        const SpotCase& c = cases[k];
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.spots.size(); ++i) {
            EXPECT_EQ(Attr(placed[k].spots[i], 2).value_or(""), c.elevations[i]) << "spot " << i;
            // Where nothing was linked, or the elevation was there before, the run made no
            // placement to check.
            if (c.elevations[i].empty() || c.spots[i].elevation) continue;
            // The placement is the label's; the linked label goes.
            ASSERT_NE(Value(placed[k].spots[i], 2), nullptr);
            const TVQAtrybXYElement* pl = Value(placed[k].spots[i], 2)->GetPlacement(0);
            ASSERT_NE(pl, nullptr);
            // The linked label is found by its text, which works because the texts within a case
            // differ.
            for (std::size_t j = 0; j < c.labels.size(); ++j)
                if (c.labels[j].text == c.elevations[i]) {
                    EXPECT_EQ(pl->point, (DPoint2d{c.labels[j].at.x + dx, c.labels[j].at.y + 100}));
                    EXPECT_FALSE(Alive(placed[k].labels[j]));
                }
            EXPECT_EQ(pl->GetJustification(), 15);
        }
        // Gathered case by case and in the order of insertion, since the findings are compared as
        // an ordered list.
        for (int i : c.reportedLabels) expected.push_back(placed[k].labels[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(Reported(2012), expected);
    for (const FakeFinding& f : Findings())
        if (f.code == 2012) {
            EXPECT_EQ(f.text, "Samotny tekst, który powinien być opisem atrybutu");
        }
}

// Three linked spot heights on one place: each remembers the placement that points at its label
// for every neighbour; it goes once, the labels and the elevations stay.
TEST_F(SpotHeights, IntersectingSpotsKeepTheirLabels) {
    // All three spots share one point, and the labels at 0.5, 1.0 and 1.5 are all within reach. A
    // label serves one spot only, so they are given out from the nearest: s1, s2, s3.
    const std::uint32_t s1 = AddCell({0, 0}, 1915), s2 = AddCell({0, 0}, 1915), s3 = AddCell({0, 0}, 1915);
    const std::uint32_t l1 = AddText({0.5, 0}, "1.0", 2241), l2 = AddText({1.0, 0}, "2.0", 2241),
                        l3 = AddText({1.5, 0}, "3.0", 2241);
    drawing.MarkUndo("setup");
    Click("PowiazPikietyZRzTB");
    EXPECT_EQ(Attr(s1, 2), "1.0");
    EXPECT_EQ(Attr(s2, 2), "2.0");
    EXPECT_EQ(Attr(s3, 2), "3.0");
    // The elevation text stays although its placement is gone, so the value is now shown only by
    // the label that was kept.
    for (std::uint32_t s : {s1, s2, s3}) EXPECT_EQ(Value(s, 2)->PlacementCount(), 0u);
    for (std::uint32_t l : {l1, l2, l3}) EXPECT_TRUE(Alive(l));
    ASSERT_FALSE(Findings().empty());
    EXPECT_EQ(Findings()[0].code, 6000);
    EXPECT_EQ(Findings()[0].text, "Przecinają się rangi punktów");
    // One finding names all three spots, rather than one finding for each pair.
    EXPECT_EQ(Findings()[0].positions, (std::vector<std::uint32_t>{s1, s2, s3}));
    EXPECT_TRUE(Reported(2012).empty());
    EXPECT_EQ(drawing.LastUndoCaption(), "Powiąż pikiety wysokościowe z najbliższym tekstem - rzędną");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_FALSE(Attr(s1, 2).has_value());
}

TEST_F(SpotHeights, LinkedLabelsGoAndARunIsOneUndoStep) {
    const std::uint32_t s = AddCell({0, 0}, 1847);
    // The label is turned by 0.3 so that the test can tell whether the placement takes over its
    // angle too.
    const std::uint32_t l = AddText({0.5, 0.25}, "101.25", 2239, 0.3);
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    Click("PowiazPikietyZRzTB");
    EXPECT_FALSE(Alive(l));
    EXPECT_FLOAT_EQ(Value(s, 2)->GetPlacement(0)->angle, 0.3f);
    // Writing the attribute and deleting the label share one step, so a single undo brings back
    // the label and removes the elevation.
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    ASSERT_TRUE(drawing.Undo());
    EXPECT_TRUE(Alive(l));
    EXPECT_FALSE(Attr(s, 2).has_value());
}

TEST_F(SpotHeights, NoSpotHeightsGiveTheBoxAndNoChange) {
    // A loose label without any spot. The command stops at the box, before the search for loose
    // labels, so there is no finding either.
    AddText({0, 0}, "12.5", 2241);
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    Click("PowiazPikietyZRzTB");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Brak obiektów (pikiet wysokościowych) !");
    EXPECT_EQ(drawing.UndoStepCount(), steps);
    EXPECT_TRUE(Findings().empty());
}

TEST_F(SpotHeights, CancelKeepsWhatWasLinked) {
    const std::uint32_t s1 = AddCell({0, 0}, 1915), s2 = AddCell({20, 0}, 1915);
    AddText({0.5, 0}, "1.5", 2241);
    const std::uint32_t l2 = AddText({20.5, 0}, "2.5", 2241);
    drawing.MarkUndo("setup");
    // The cancel comes at the second spot, after the first has been linked.
    vqi->ScriptCancelAt(2);
    Click("PowiazPikietyZRzTB");
    // Zero ends the scripted cancel.
    vqi->ScriptCancelAt(0);
    EXPECT_EQ(Attr(s1, 2), "1.5");
    EXPECT_FALSE(Attr(s2, 2).has_value());
    // The report still runs after a cancel, so the label of the spot that was not reached counts
    // as loose.
    EXPECT_EQ(Reported(2012), std::vector<std::uint32_t>{l2});
    EXPECT_EQ(drawing.LastUndoCaption(), "Powiąż pikiety wysokościowe z najbliższym tekstem - rzędną");
}

class ObjectLabels : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        // Attribute 2 belongs to types 1002 and 600, attribute 17 to 600 and 700. Type 600 takes
        // both from the same label type 9600, so there the text decides which one is filled. Types
        // 1002 and 700 each have a label type of their own.
        labels.typesOfAttribute = {{2, {1002, 600}}, {17, {600, 700}}};
        labels.textType = {{{1002, 2}, 9002}, {{600, 2}, 9600}, {{600, 17}, 9600}, {{700, 17}, 9700}};
        labels.labels = {{1002, {9002}}, {600, {9600}}, {700, {9700, 1069}}};
        labels.described = {9002, 9600, 9700, 1069};
    }
};

TEST_F(ObjectLabels, ElevationsLabelsAndPointConversion) {
    const std::uint32_t point = AddCell({0, 0}, 1002);
    const std::uint32_t other = AddCell({20, 0}, 600);
    const std::uint32_t words = AddCell({40, 0}, 600);
    // A pair of numbers is split at the slash: 123.45 goes to attribute 2 and 120.30 to attribute
    // 3.
    const std::uint32_t l1 = AddText({0.5, 0}, "123.45/120.30", 9002);
    const std::uint32_t l2 = AddText({20.5, 0}, "7.5", 9600);
    const std::uint32_t l3 = AddText({40.5, 0}, "abc/def", 9600);
    drawing.MarkUndo("setup");
    Click("ToolbarButton971");
    // The cell of type 1002 becomes a point, while the one of type 600 gets its elevation and
    // stays a symbol.
    EXPECT_EQ(El(point)->Gettype(), MBK_PUNKT);
    EXPECT_EQ(Attr(point, 2), "123.45");
    EXPECT_EQ(Attr(point, 3), "120.30");
    EXPECT_EQ(El(other)->Gettype(), MBK_SYMBOL);
    EXPECT_EQ(Attr(other, 2), "7.5");
    // The text abc/def is no number, so the elevation pass leaves it. The pass for attribute 17
    // takes the part before the slash, and attribute 3 stays empty.
    EXPECT_FALSE(Attr(words, 2).has_value());
    EXPECT_EQ(Attr(words, 17), "abc");
    EXPECT_FALSE(Attr(words, 3).has_value());
    for (std::uint32_t l : {l1, l2, l3}) EXPECT_FALSE(Alive(l));
    EXPECT_TRUE(Findings().empty());
    // The first query asks for attribute 2, so elevations are linked before descriptions.
    EXPECT_EQ(labels.queries.front(),
              "select OBIEKT_NR_W from ULMA4.MZ_ATRYB_VEDUZOR_OPISOW where MZATRYBUT_ID = 2 order by OBIEKT_NR_W");
}

TEST_F(ObjectLabels, DistanceRulesAndLooseLabels) {
    // A label on the object's origin wins; a label inside an area is at distance 0; a label of a
    // never-reported type stays unreported.
    const std::uint32_t cell = AddCell({10, 0}, 600);
    const std::uint32_t onOrigin = AddText({10, 0}, "1.5", 9600);
    // About 1.02 from the cell, so it loses to the label at distance 0. It is kept and reported as
    // loose.
    const std::uint32_t near = AddText({9.0, 0.2}, "2.5", 9600);
    const std::uint32_t area = AddShape(Box(30, 0, 40, 10), 700);
    // The point (33, 4) lies within the box 30..40 by 0..10, so its distance from the area is 0
    // however far the edge is.
    const std::uint32_t inside = AddText({33, 4}, "Szkoła", 9700);
    const std::uint32_t leader = AddText({50, 50}, "Dom", 1069);
    drawing.MarkUndo("setup");
    Click("ToolbarButton971");
    EXPECT_EQ(Attr(cell, 2), "1.5");
    EXPECT_FALSE(Alive(onOrigin));
    EXPECT_TRUE(Alive(near));
    EXPECT_EQ(Attr(area, 17), "Szkoła");
    EXPECT_FALSE(Alive(inside));
    EXPECT_TRUE(Alive(leader));
    EXPECT_EQ(Reported(2012), std::vector<std::uint32_t>{near});
}

TEST_F(ObjectLabels, IntersectingObjectsAreReportedOnce) {
    const std::uint32_t a = AddShape(Box(0, 0, 10, 10), 700);
    // The boxes share the square 5..10, but each label lies in one box only, so the links are not
    // in doubt. Unlike the spots on one place, these objects lose their labels as usual, and the
    // overlap gives a single finding for the pair.
    const std::uint32_t b = AddShape(Box(5, 5, 15, 15), 700);
    const std::uint32_t la = AddText({1, 1}, "A", 9700), lb = AddText({13, 13}, "B", 9700);
    drawing.MarkUndo("setup");
    Click("ToolbarButton971");
    EXPECT_EQ(Attr(a, 17), "A");
    EXPECT_EQ(Attr(b, 17), "B");
    EXPECT_FALSE(Alive(la));
    EXPECT_FALSE(Alive(lb));
    ASSERT_EQ(Findings().size(), 1u);
    EXPECT_EQ(Findings()[0].code, 6000);
    EXPECT_EQ(Findings()[0].text, "Przecinają się rangi obiektów");
    EXPECT_EQ(Findings()[0].positions, (std::vector<std::uint32_t>{a, b}));
}

TEST_F(ObjectLabels, LeaderLabelsKeepTheirAnchor) {
    const std::uint32_t cell = AddCell({0, 0}, 600);
    TMBTextElement t;
    t.origin = {1, 0};
    t.text = "8.25";
    t.obiekt_typid = 9600;
    // Gives the text a leader whose anchor is the cell's origin, while the text itself stands at
    // (1, 0).
    t.Setodnosnik({0, 0});
    t.leader |= 3 << 1;
    // The element is refreshed after its fields were set by hand and before the drawing receives
    // it.
    t.Refresh();
    drawing.addElement(&t);
    drawing.MarkUndo("setup");
    Click("ToolbarButton971");
    const TVQAtrybXYElement* pl = Value(cell, 2)->GetPlacement(0);
    ASSERT_NE(pl, nullptr);
    EXPECT_TRUE(pl->HasAnchor());
    // The placement keeps both ends apart: the point comes from the text's origin, the anchor from
    // the leader.
    EXPECT_EQ(pl->point, (DPoint2d{1, 0}));
    EXPECT_EQ(pl->anchor, (DPoint2d{0, 0}));
}

TEST_F(ObjectLabels, ACancelEndsOnlyThePassOfItsAttribute) {
    const std::uint32_t first = AddCell({0, 0}, 1002), second = AddCell({20, 0}, 600), third = AddCell({40, 0}, 600);
    AddText({0.5, 0}, "1.5", 9002);
    // Its object is of type 600, the second type of the elevation pass, so the cancel comes before
    // it. The later pass does not take this number either, and it ends up in the report.
    const std::uint32_t skipped = AddText({20.5, 0}, "2.5", 9600);
    AddText({40.5, 0}, "opis", 9600);
    drawing.MarkUndo("setup");
    vqi->ScriptCancelAt(2);  // the second type of the elevation pass
    Click("ToolbarButton971");
    vqi->ScriptCancelAt(0);
    EXPECT_EQ(Attr(first, 2), "1.5");
    EXPECT_FALSE(Attr(second, 2).has_value());
    // The pass for attribute 17 runs in spite of the earlier cancel.
    EXPECT_EQ(Attr(third, 17), "opis");
    EXPECT_EQ(Reported(2012), std::vector<std::uint32_t>{skipped});
    EXPECT_EQ(drawing.LastUndoCaption(), "Wiązanie obiektu z opisem");
}

}  // namespace
