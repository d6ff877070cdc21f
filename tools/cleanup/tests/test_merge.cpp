// Merging touching linear objects from the window's button.
#include <functional>

#include "tools/tests/test_cleanup_fixture.h"
#include "vqad/driver.h"
#include "vqad/views/vfrm.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

using Merge = CleanupTest;

// The parentheses keep the commas of a braced point list from splitting the arguments of
// EXPECT_EQ, which a bare braced vector would not survive.
DPoint2dVector Pts(std::initializer_list<DPoint2d> p) { return DPoint2dVector(p); }

TEST_F(Merge, ChainsTable) {
    struct Case {
        const char* name;
        // Takes the fixture as an argument because the table's lambdas capture nothing and still
        // need its AddLine.
        std::function<void(Merge&)> build;
        std::vector<DPoint2dVector> expected;  // the live lines after the run, in position order
    };
    const std::vector<Case> cases = {
        {"fork stops every end",
         [](Merge& t) {
             // Three ends meet at (1,0), so none of them has a single partner. Joining any two
             // would be an arbitrary choice, and all three lines stay.
             t.AddLine({{0, 0}, {1, 0}});
             t.AddLine({{1, 0}, {2, 0}});
             t.AddLine({{1, 0}, {1, 1}});
         },
         {Pts({{0, 0}, {1, 0}}), Pts({{1, 0}, {2, 0}}), Pts({{1, 0}, {1, 1}})}},
        {"closed shape is neither base nor candidate",
         [](Merge& t) {
             // The shape starts and ends at (0,0), exactly where the open line starts, so only its
             // being closed keeps the two apart.
             t.AddLine({{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 500, MBK_SHAPE);
             t.AddLine({{0, 0}, {-1, 0}});
         },
         {Pts({{0, 0}, {1, 0}, {1, 1}, {0, 0}}), Pts({{0, 0}, {-1, 0}})}},
        {"reversed candidate joins without a zigzag",
         [](Merge& t) {
             // Appending the second line as stored would give x = 0, 1, 2, 1. Its points have to
             // be taken backwards, with the shared vertex kept once, to give 0, 1, 2.
             t.AddLine({{0, 0}, {1, 0}});
             t.AddLine({{2, 0}, {1, 0}});
         },
         {Pts({{0, 0}, {1, 0}, {2, 0}})}},
        {"chain grown from its middle",
         [](Merge& t) {
             // The line at the lowest position is the middle piece, so the chain has to grow at
             // both ends: A goes in front of its first vertex and C behind its last.
             t.AddLine({{1, 0}, {2, 0}});  // B
             t.AddLine({{0, 0}, {1, 0}});  // A
             t.AddLine({{2, 0}, {3, 0}});  // C
         },
         {Pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}})}},
        {"other object types stay apart",
         [](Merge& t) {
             // The ends meet exactly at (1,0); only the object types 500 and 501 differ.
             t.AddLine({{0, 0}, {1, 0}}, 500);
             t.AddLine({{1, 0}, {2, 0}}, 501);
         },
         {Pts({{0, 0}, {1, 0}}), Pts({{1, 0}, {2, 0}})}},
        {"square tolerance: 0.009 both ways touches",
         [](Merge& t) {
             // The ends lie 0.009 apart in x and in y, about 0.0127 in a straight line. They join
             // because each axis is compared by itself; a round tolerance of 0.01 would refuse
             // them. The joint keeps (1,0) and drops (1.009,0.009).
             t.AddLine({{0, 0}, {1, 0}});
             t.AddLine({{1.009, 0.009}, {2, 0}});
         },
         {Pts({{0, 0}, {1, 0}, {2, 0}})}},
        {"0.01 in x does not touch",
         [](Merge& t) {
             // With the row above this brackets the limit: 0.009 on an axis touches, 0.01 no
             // longer does.
             t.AddLine({{0, 0}, {1, 0}});
             t.AddLine({{1.01, 0}, {2, 0}});
         },
         {Pts({{0, 0}, {1, 0}}), Pts({{1.01, 0}, {2, 0}})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawing.Clear();
        c.build(*this);
        Click("ScalajLinieTB");
        std::vector<DPoint2dVector> got;
        for (TMBElement* e : Live()) got.push_back(static_cast<TMBLineElement*>(e)->Points());
        EXPECT_EQ(got, c.expected);
    }
}

// Each refused merge leaves both lines in place, so the next step changes one value on the same
// pair and tries again. This shows which value kept them apart.
TEST_F(Merge, DocumentsAndAttributeTextsDecide) {
    const std::uint32_t a = AddLine({{0, 0}, {1, 0}});
    const std::uint32_t b = AddLine({{1, 0}, {2, 0}});
    Line(a)->dokId = 7;
    Line(b)->dokId = 8;
    Click("ScalajLinieTB");
    EXPECT_EQ(Live().size(), 2u);  // two documents

    // A document id of 0 agrees with any other, so the pair now joins and the base keeps its own
    // 7. The second half has the 0 on the base instead.
    Line(b)->dokId = 0;
    Click("ScalajLinieTB");
    ASSERT_EQ(Live().size(), 1u);
    EXPECT_EQ(Line(a)->dokId, 7u);

    drawing.Clear();
    const std::uint32_t c = AddLine({{0, 0}, {1, 0}});
    const std::uint32_t d = AddLine({{1, 0}, {2, 0}});
    Line(c)->dokId = 0;
    Line(d)->dokId = 9;
    // Equal as numbers but not as texts, which is enough to keep the lines apart.
    Line(c)->Createmzatryb()->SetText(2, "12.5");
    Line(d)->Createmzatryb()->SetText(2, "12.50");
    Click("ScalajLinieTB");
    EXPECT_EQ(Live().size(), 2u);  // texts compare as texts

    Line(d)->Getmzatryb()->SetText(2, "12.5");
    const DPoint2d at(1.5, 0.2);
    // Both lines now carry the same text for attribute 2, but only d has a placement for it. The
    // count of 1 on the merged line shows that placements come over even where the base already
    // has the text.
    Line(d)->Getmzatryb()->Find(2)->AddPlacement(&at, 0, 2);
    Line(d)->Getmzatryb()->SetText(7, "only on d");
    Click("ScalajLinieTB");
    ASSERT_EQ(Live().size(), 1u);
    const TMBLineElement* merged = Line(c);
    EXPECT_EQ(merged->dokId, 9u);  // the non-zero document comes over
    EXPECT_EQ(merged->Getmzatryb()->Find(2)->PlacementCount(), 1u);
    ASSERT_NE(merged->Getmzatryb()->Find(7), nullptr);  // attributes only d has come over
    EXPECT_EQ(merged->Getmzatryb()->Find(7)->text, "only on d");
    EXPECT_TRUE(Findings().empty());
}

// Values only one part has survive; a value both carry with different texts (the full description,
// which does not keep lines apart) stays the base's and is reported; undo brings both parts back.
TEST_F(Merge, AttributesOfBothPartsSurviveAndConflictsAreReported) {
    const std::uint32_t a = AddLine({{0, 0}, {1, 0}});
    const std::uint32_t b = AddLine({{1, 0}, {2, 0}});
    Line(a)->Createmzatryb()->SetText(255, "opis a");
    Line(a)->Getmzatryb()->SetText(3, "trzy");
    Line(b)->Createmzatryb()->SetText(255, "opis b");
    Line(b)->Getmzatryb()->SetText(7, "siedem");
    const DPoint2d at(1.5, 0.2);
    Line(b)->Getmzatryb()->Find(7)->AddPlacement(&at, 0, 2);
    // Taken by value, since the merge changes the attributes of the surviving line; a pointer
    // would only compare the result with itself.
    const TVQAtryb before_a = *Line(a)->Getmzatryb();
    const TVQAtryb before_b = *Line(b)->Getmzatryb();
    // Closes the setup into a step of its own, so the single Undo below takes back the merge and
    // not the lines.
    drawing.MarkUndo("setup");

    Click("ScalajLinieTB");
    ASSERT_EQ(Live().size(), 1u);
    const TVQAtryb* m = Line(a)->Getmzatryb();
    ASSERT_NE(m->Find(3), nullptr);
    ASSERT_NE(m->Find(7), nullptr);
    EXPECT_EQ(m->Find(3)->text, "trzy");
    EXPECT_EQ(m->Find(7)->text, "siedem");
    EXPECT_EQ(m->Find(7)->PlacementCount(), 1u);
    EXPECT_EQ(m->Find(255)->text, "opis a");
    ASSERT_EQ(Findings().size(), 1u);
    const FakeFinding& f = Findings().front();
    // Only the surviving line is listed, as the other one is deleted by the merge.
    EXPECT_EQ(f.positions, std::vector<std::uint32_t>{a});
    EXPECT_NE(f.text.find("255"), std::string::npos) << f.text;
    EXPECT_NE(f.text.find("opis a"), std::string::npos) << f.text;
    EXPECT_NE(f.text.find("opis b"), std::string::npos) << f.text;

    ASSERT_TRUE(drawing.Undo());
    ASSERT_EQ(Live().size(), 2u);
    EXPECT_EQ(*Line(a)->Getmzatryb(), before_a);
    EXPECT_EQ(*Line(b)->Getmzatryb(), before_b);
    EXPECT_EQ(Line(a)->Points(), Pts({{0, 0}, {1, 0}}));
}

TEST_F(Merge, CurvesJoinAsTheirStrokedPointsUnlessTheyAreBases) {
    const std::uint32_t line = AddLine({{0, 0}, {10, 0}});
    TMBCurveElement curve;
    for (DPoint2d p : {DPoint2d{10, 0}, DPoint2d{13, 2}, DPoint2d{16, 0}, DPoint2d{20, 3}}) curve.add(p);
    curve.CalcStartEndKierp(true);
    // The object type has to match the line's, or the two would stay apart like the types 500 and
    // 501 in the table.
    curve.obiekt_typid = 500;
    ASSERT_TRUE(curve.Refresh());
    const std::uint32_t c = drawing.addElement(&curve);
    Click("ScalajLinieTB");
    ASSERT_EQ(Live().size(), 1u);
    const DPoint2dVector& pts = Line(line)->Points();
    EXPECT_EQ(Line(line)->Gettype(), MBK_LINESTRING);
    EXPECT_GT(pts.size(), 4u);
    EXPECT_EQ(pts.front(), DPoint2d(0, 0));
    // The last point comes from stroking the curve and is compared with a tolerance; the first is
    // a stored vertex of the line and must match exactly.
    EXPECT_NEAR(pts.back().x, 20, 1e-9);
    EXPECT_NEAR(pts.back().y, 3, 1e-9);
    EXPECT_TRUE(drawing.getElement(c)->IsDeleted());
}

// "Tylko przew.i war..": only pipes and contours (object types strictly between 1838 and 1847) are
// bases; with "Użyj selekcji" too, only the selected of them.
TEST_F(Merge, PipesAndContoursFilterKeepsOnlyTheirBases) {
    // Type 600 lies outside the contour range, so only this dictionary entry lets it be a base.
    dictionary.pipes = {600};
    const struct {
        std::uint16_t type;
        // 1839 and 1846 are the outermost types inside the range, 1838 and 1847 the bounds just
        // outside it, and 500 is neither pipe nor contour.
        bool merged;
    } rows[] = {{600, true}, {1839, true}, {1846, true}, {1838, false}, {1847, false}, {500, false}};
    std::vector<std::uint32_t> firsts;
    double x = 0;
    for (const auto& r : rows) {
        firsts.push_back(AddLine({{x, 0}, {x + 1, 0}}, r.type));
        // Added right after its partner, because the check below finds it at firsts[i] + 1. Each
        // pair spans 2 in x and the next starts 10 further on, so pairs cannot touch each other.
        AddLine({{x + 1, 0}, {x + 2, 0}}, r.type);
        x += 10;
    }
    Check("scalTylkoPrzewiWarChB", true);
    Click("ScalajLinieTB");
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const bool merged = Line(firsts[i])->Points().size() == 3 && drawing.getElement(firsts[i] + 1)->IsDeleted();
        EXPECT_EQ(merged, rows[i].merged) << rows[i].type;
    }

    // The pipes and contours box is still checked from above, so from here on both filters act
    // together.
    drawing.Clear();
    const std::uint32_t a = AddLine({{0, 0}, {1, 0}}, 1840);
    const std::uint32_t b = AddLine({{1, 0}, {2, 0}}, 1840);
    const std::uint32_t c = AddLine({{20, 0}, {21, 0}}, 1840);
    AddLine({{21, 0}, {22, 0}}, 1840);
    drawing.setSelect(1, a);
    Check("scalSelekcjeChB", true);
    Click("ScalajLinieTB");
    EXPECT_EQ(Line(a)->Points().size(), 2u);  // its partner is not selected
    // Adds b to the selection that already holds a, and the pair joins. The pair at x = 20 has the
    // same type and still stays, being unselected.
    drawing.setSelect(1, b);
    Click("ScalajLinieTB");
    EXPECT_EQ(Line(a)->Points().size(), 3u);
    EXPECT_EQ(Line(c)->Points().size(), 2u);
}

TEST_F(Merge, OneUndoStepRevertsTheRunAndACancelKeepsTheWorkDone) {
    AddLine({{0, 0}, {1, 0}});
    AddLine({{1, 0}, {2, 0}});
    AddLine({{10, 0}, {11, 0}});
    AddLine({{11, 0}, {12, 0}});
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    Click("ScalajLinieTB");
    EXPECT_EQ(Live().size(), 2u);
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    EXPECT_EQ(drawing.LastUndoCaption(), "Scalanie linii");
    ASSERT_TRUE(drawing.Undo());
    ASSERT_EQ(Live().size(), 4u);
    EXPECT_EQ(static_cast<TMBLineElement*>(Live()[0])->Points(), Pts({{0, 0}, {1, 0}}));

    vqi->ScriptCancelAt(3);  // the third step: the first chain is done, the second not
    Click("ScalajLinieTB");
    vqi->ScriptCancelAt(0);
    // One join done before the cancel takes the four lines to three; the cancel does not roll it
    // back.
    EXPECT_EQ(Live().size(), 3u);
    EXPECT_EQ(drawing.LastUndoCaption(), "Scalanie linii");
    EXPECT_FALSE(vqad::intf::ProgressActive());
    // The person is told that the part merged stays, and one undo takes it back.
    ASSERT_FALSE(VQadGlobal().records().statusTexts.empty());
    // The counts at the end describe the drawing before the joins: four lines, although three are
    // live by now.
    EXPECT_EQ(VQadGlobal().records().statusTexts.back(),
              "Scalanie linii: dołączono 1 obiekt liniowy do 1 linii (przerwano: scalone do przerwania zostaje w "
              "rysunku, \"Cofnij\" je wycofa); w widoku: 4 obiekty liniowe, w całym rysunku: 4.");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(Live().size(), 4u);
}

// A long run hands its progress on about a thousand times, not at every base: a cancel still stops
// it within a few bases of where it came.
TEST_F(Merge, ALongRunStopsSoonAfterACancel) {
    // With about a thousand progress steps for 6000 bases, one step covers some 6 bases. A cancel
    // at the fourth step thus falls near base 24, and the bound of 40 joins below leaves some
    // room.
    constexpr int kChains = 3000;  // two lines each: 6000 bases
    for (int i = 0; i < kChains; ++i) {
        const double y = 10.0 * i;
        AddLine({{0, y}, {1, y}});
        AddLine({{1, y}, {2, y}});
    }
    vqi->ScriptCancelAt(4);
    Click("ScalajLinieTB");
    vqi->ScriptCancelAt(0);
    // Each join removes exactly one line, so the drop in live lines is the number of joins. The
    // size is cast to int first to keep the subtraction signed.
    const int joined = 2 * kChains - static_cast<int>(Live().size());
    EXPECT_GT(joined, 0);
    EXPECT_LT(joined, 40) << "the run went on long after the cancel";
    EXPECT_FALSE(vqad::intf::ProgressActive());
    ASSERT_FALSE(VQadGlobal().records().statusTexts.empty());
    EXPECT_NE(VQadGlobal().records().statusTexts.back().find("przerwano"), std::string::npos);
}

// A candidate with the base's very vertices is its copy: both stay, and the pair is listed once.
TEST_F(Merge, ACopyOfTheBaseIsADuplicateNotAContinuation) {
    struct Case {
        const char* name;
        DPoint2dVector copy;
        // The continuation must not be joined either: the base, its copy and the third line all
        // end at (40,20), and all three stay.
        bool withContinuation;  // a third line goes on from the base's end
    } cases[] = {
        {"the same vertices", Pts({{0, 20}, {40, 20}}), false},
        {"the same vertices the other way", Pts({{40, 20}, {0, 20}}), false},
        {"a copy beside a continuation", Pts({{0, 20}, {40, 20}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawing.Clear();
        Findings().clear();
        // The run only takes lines the view shows, so the view is set wide enough for all vertices
        // used here, x from 0 to 60 and y from 20 to 30.
        VQadGlobal().GetFACTIVEVIEW()->SetWidoczny(MBRange(-100, -100, 100, 100));
        const std::uint32_t base = AddLine({{0, 20}, {40, 20}});
        const std::uint32_t copy = AddLine(c.copy);
        if (c.withContinuation) AddLine({{40, 20}, {60, 30}});
        Click("ScalajLinieTB");
        EXPECT_EQ(Line(base)->Points(), Pts({{0, 20}, {40, 20}})) << "no line there and back";
        EXPECT_EQ(Line(copy)->Points(), c.copy);
        EXPECT_EQ(Live().size(), c.withContinuation ? 3u : 2u);
        ASSERT_EQ(Findings().size(), 1u);
        EXPECT_EQ(Findings()[0].code, 4004);
        // The base comes first and its copy second. Each line is a copy of the other, yet there is
        // one finding and not one for each direction.
        EXPECT_EQ(Findings()[0].positions, (std::vector<std::uint32_t>{base, copy}));
        EXPECT_EQ(Findings()[0].text, "Scalanie linii: zdublowany obiekt liniowy (te same wierzchołki), nie scalono");
    }
}

// The run works on what the view shows: a closed square half in view is joined as far as the view
// goes, and each end cut by the view's edge is listed; with the whole square in view it closes.
TEST_F(Merge, AChainCutAtTheViewsEdgeIsNamed) {
    std::uint32_t right = 0, top = 0;
    // Builds the square afresh from four separate lines and empties the findings, so both halves
    // of the test start alike. The positions of the right and top sides are written to the outer
    // variables for the checks.
    const auto square = [&] {
        drawing.Clear();
        Findings().clear();
        AddLine({{0, 0}, {100, 0}});
        right = AddLine({{100, 0}, {100, 100}});
        top = AddLine({{100, 100}, {0, 100}});
        AddLine({{0, 100}, {0, 0}});
    };
    square();
    // Only the bottom and left sides reach into this view. They join at (0,0), and the ends of the
    // result, (100,0) and (0,100), are where the right and top sides go on outside.
    VQadGlobal().GetFACTIVEVIEW()->SetWidoczny(MBRange(-5, -5, 5, 5));  // the corner at 0,0 alone
    Click("ScalajLinieTB");
    ASSERT_EQ(Live().size(), 3u);
    EXPECT_EQ(Line(right)->Points(), Pts({{100, 0}, {100, 100}}));
    EXPECT_EQ(Line(top)->Points(), Pts({{100, 100}, {0, 100}}));
    ASSERT_EQ(Findings().size(), 2u);
    for (const FakeFinding& f : Findings()) {
        EXPECT_EQ(f.code, 5556);
        EXPECT_EQ(f.text, "Scalanie linii: ciąg urwany na krawędzi widoku, jego dalszy ciąg leży poza widokiem");
    }
    // The last position of each finding is the line lying beyond the view. The sum is compared so
    // that the two findings may come in either order.
    EXPECT_EQ(Findings()[0].positions.back() + Findings()[1].positions.back(), right + top);
    // One chain is counted as cut although both its ends are, which gives two findings. The line
    // counts are again those from before the join.
    EXPECT_EQ(vqad::driver::statusTexts().back(),
              "Scalanie linii: dołączono 1 obiekt liniowy do 1 linii; 1 ciąg urwany na krawędzi widoku; na liście "
              "błędów 2 błędy; w widoku: 2 obiekty liniowe, w całym rysunku: 4.");

    square();
    VQadGlobal().GetFACTIVEVIEW()->SetWidoczny(MBRange(-10, -10, 110, 110));
    Click("ScalajLinieTB");
    ASSERT_EQ(Live().size(), 1u);
    // Four lines of two vertices make eight, less the three shared where they were joined: five,
    // the first corner standing at both ends.
    EXPECT_EQ(static_cast<TMBLineElement*>(Live()[0])->Points().size(), 5u) << "closed";
    EXPECT_TRUE(Findings().empty());
}

TEST_F(Merge, EmptyDrawingOrFilterChangesNothing) {
    Click("ScalajLinieTB");
    EXPECT_EQ(drawing.UndoStepCount(), 0u);
    AddLine({{0, 0}, {1, 0}});
    AddLine({{1, 0}, {2, 0}});
    // Nothing is selected, so there is no base, and two lines that would otherwise join stay as
    // they are.
    Check("scalSelekcjeChB", true);
    Click("ScalajLinieTB");
    EXPECT_EQ(Live().size(), 2u);
    // Covers both runs: neither the empty drawing nor the empty selection brings up a message box.
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
