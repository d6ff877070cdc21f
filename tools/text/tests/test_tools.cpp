// Placing, moving, changing and deleting texts and descriptions through the host's driver.
#include "tools/text/modyfopis.h"
#include "tools/tests/text_fixture.h"
#include "tools/plugin/vqtmain.h"

namespace drv = vqad::driver;

namespace {

class TextTools : public TextToolTest {};

// The cases share one tool bar and run in order. The fifth key-in names no way of placing, so it
// keeps the odnLeft button pressed by the fourth; elsewhere in the table it could give another
// result. "along" and "above" press the same button, and since the name is built from the buttons,
// "along" comes back as "ccplace text above".
TEST_F(TextTools, KeyInsPressTheButtonsAndNameTheTool) {
    struct Case {
        const char* keyin;
        const char* button;
        const char* caption;
        const char* name;
    } cases[] = {
        {"ccplace text on set text a", "opisNa", "Wstaw tekst na elemencie", "ccplace text on"},
        {"ccplace text along set text a", "opisWzdluz", "Wstaw tekst wzdłuż", "ccplace text above"},
        {"ccplace text 2pt set text a", "opis2pt", "Wstaw tekst z obrotem", "ccplace text 2pt"},
        {"ccplace text odn left set text a", "odnLeft", "Wstaw tekst z na odnośniku lewy", "ccplace text odn left"},
        {"ccplace text set text a", "odnLeft", "Wstaw tekst z na odnośniku lewy", "ccplace text odn left"},
        {"ccplace text origin set text a", "opisProsty", "Wstaw tekst", "ccplace text origin"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(drv::keyIn(c.keyin), 0) << c.keyin;
        EXPECT_TRUE(toolopt::Down(c.button)) << c.keyin;
        EXPECT_EQ(drv::activeTool()->GetCaption(), c.caption) << c.keyin;
        EXPECT_EQ(drv::activeTool()->GetName(), c.name) << c.keyin;
    }
    ASSERT_EQ(drv::keyIn("ccmodify text on"), 0);
    EXPECT_EQ(drv::activeTool()->GetCaption(), "Wstaw tekst na elemencie");
    EXPECT_TRUE(prompts.empty()) << "texts handed over by the key-in ask nothing";
}

TEST_F(TextTools, TextPickedInThePromptLiesOnTheLineInOneUndoStep) {
    const filefposTYP line = AddLine({{0, 0}, {100, 0}});
    drawing.Active().textHeight = 2;
    drawing.Active().just = 1;
    drawing.SetAktywnaWarstwa(1928);
    // Marked before the count is taken, so that the setup is not mistaken for the step that the
    // placement adds.
    drawing.MarkUndo("lines");
    const std::size_t steps = drawing.UndoStepCount();
    // One answer for two prompts: the tool asks again after placing, finds no answer left and gets
    // a cancel.
    answers = {"Długa"};
    ASSERT_EQ(drv::keyIn("ccplace text on"), 0);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(drv::cursor(), crLocate);
    ASSERT_TRUE(drv::acceptLocate(line, 0, DPoint3d(40, 0.1)));
    drv::motion(40, 5);
    drv::dataPoint(40, 5);
    ASSERT_EQ(Texts().size(), 1u);
    const TMBTextElement* t = Texts().front();
    EXPECT_EQ(t->text, "Długa");
    EXPECT_EQ(t->Getobiekt_typid(), 1928);
    // Code 1 is column 0, row 1. The cursor at (40, 5) is 5 away from the anchor (40, 0), more
    // than half the height of 2, and at a right angle to the line, so AutoRow gives row 0 and 1 /
    // 6 * 6 + 0 = 0.
    EXPECT_EQ(t->just, 0) << "left column kept, top row beside the line";
    EXPECT_EQ(t->snapPoint(), (DPoint2d{40, 0}));
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    // The next text was asked for and cancelled: the tool ended.
    EXPECT_EQ(prompts.size(), 2u);
    // rfind from position 0 is a prefix test: it gives 0 when the name starts with the words and
    // npos otherwise.
    EXPECT_NE(drv::activeTool()->GetName().rfind("ccplace text", 0), 0u);
    drawing.Undo();
    EXPECT_TRUE(Texts().empty());
}

TEST_F(TextTools, SetTextAndAddressKeyInsHoldForTheirPlacement) {
    drawing.Active().just = 2;
    ASSERT_EQ(drv::keyIn("ccplace text origin adr set text 15a"), 0);
    EXPECT_TRUE(prompts.empty());
    drv::motion(5, 5);
    drv::dataPoint(5, 5);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->text, "15a");
    // Number mode overrides the active code 2 (left, bottom) with 8 = 6 x 1 + 2, the middle column
    // of the same row.
    EXPECT_EQ(Texts()[0]->just, 8) << "number mode";
    EXPECT_EQ(Texts()[0]->snapPoint(), (DPoint2d{5, 5}));
    // The restart after it asks again: the key-in's text was for one placement.
    EXPECT_EQ(prompts.size(), 1u);
}

TEST_F(TextTools, ARefusedWriteLeavesTheDrawingAsItWas) {
    answers = {"A"};
    ASSERT_EQ(drv::keyIn("ccplace text origin"), 0);
    // Set after the key-in, so the write that fails is the one the data point starts. The tool
    // must then leave neither an element nor an empty undo step.
    drawing.RefuseNextWrites(1);
    drv::dataPoint(1, 1);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(drawing.LiveCount(), 0u);
    EXPECT_EQ(drawing.UndoStepCount(), 0u);
}

TEST_F(TextTools, TwoPointTextLeftOfItsFirstPointReadsLeftToRight) {
    answers = {"ABC"};
    ASSERT_EQ(drv::keyIn("ccplace text 2pt"), 0);
    drv::dataPoint(10, 10);
    EXPECT_EQ(drv::prompt(), "Wskaż obrót");
    drv::motion(0, 10);
    drv::dataPoint(0, 10);
    ASSERT_EQ(Texts().size(), 1u);
    // The direction from (10, 10) to (0, 10) is pi, beyond pi / 2, so another pi is added and the
    // cosine comes to 1; without that turn it would be -1 and the text upside down.
    EXPECT_NEAR(Texts()[0]->cosA, 1.0, 1e-9);
    EXPECT_EQ(Texts()[0]->origin, (DPoint2d{10, 10}));
}

TEST_F(TextTools, BuildingNumberJoinsTheOutlineInANewGroup) {
    const filefposTYP outline = AddLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1060, MBK_SHAPE);
    drawing.SetAktywnaWarstwa(1072);
    answers = {"7", "9"};
    ASSERT_EQ(drv::keyIn("ccplace text origin"), 0);
    drv::dataPoint(5, 5);
    ASSERT_EQ(Texts().size(), 1u);
    // Read after the placement, because it is the placement that gives the outline its group; 0
    // means no group.
    const std::uint32_t group = drawing.getElement(outline)->Getmbgrupa();
    EXPECT_NE(group, 0u);
    EXPECT_EQ(Texts()[0]->Getmbgrupa(), group);
    drv::dataPoint(50, 50);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[1]->Getmbgrupa(), 0u) << "outside every outline";
}

TEST_F(TextTools, NumbersGoOnlyOnTheirLines) {
    const filefposTYP parcel = AddLine({{0, 0}, {10, 0}}, 1001);
    const filefposTYP building = AddLine({{0, 5}, {10, 5}}, 1060);
    ASSERT_EQ(drv::keyIn("ccplace text on set text 1"), 0);
    TMBTool* tool = drv::activeTool();
    TMBElement* p = drawing.getElement(parcel);
    TMBElement* b = drawing.getElement(building);
    // The active type changes here and again below with no new key-in, so AcceptElement has to
    // read it when called rather than keep what held at the start. With the last argument false,
    // the type of the line is not checked.
    drawing.SetAktywnaWarstwa(1069);
    EXPECT_FALSE(tool->AcceptElement(p, 0, 0, true));
    EXPECT_TRUE(tool->AcceptElement(b, 0, 0, true));
    EXPECT_TRUE(tool->AcceptElement(p, 0, 0, false));
    drawing.SetAktywnaWarstwa(1007);
    EXPECT_TRUE(tool->AcceptElement(p, 0, 0, true));
    EXPECT_FALSE(tool->AcceptElement(b, 0, 0, true));
}

TEST_F(TextTools, MovingATextAndAnAnchoredDescription) {
    const filefposTYP text = AddText("Rzeka", {0, 0}, 1007);
    drawing.MarkUndo("texts");
    ASSERT_EQ(drv::keyIn("ccmodify text origin"), 0);
    EXPECT_EQ(drv::prompt(), "Wskaż tekst lub opis atrybutu");
    ASSERT_TRUE(drv::acceptLocate(text, 0, DPoint3d(0.5, 0.5)));
    auto* tool = dynamic_cast<TMBModyfOpis*>(drv::activeTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->numberMode, 1) << "a number text moves in number mode";
    EXPECT_EQ(tool->lineOffset, 0.25);
    // Counted after the text was picked, so the one added step belongs to the data point.
    const std::size_t steps = drawing.UndoStepCount();
    drv::dataPoint(20, 30);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->text, "Rzeka");
    // The same file position shows that the text was rewritten in place, not added anew.
    EXPECT_EQ(Texts()[0]->GetFpos(), text);
    EXPECT_EQ(Texts()[0]->snapPoint(), (DPoint2d{20, 30}));
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);

    // A description on a leader: the tool takes the leader way and continues from its point.
    auto* cell = new TMBCellElement(MBK_SYMBOL);
    cell->origin = {50, 50};
    cell->obiekt_typid = 1740;
    TVQAtrybValue* v = cell->Createmzatryb()->SetText(2, "12.5");
    const DPoint2d point{52, 52}, anchor{50, 50};
    v->AddPlacementWithAnchor(&point, &anchor, 0, 0.0);
    cell->Refresh();
    const filefposTYP owner = drawing.addElement(cell, nullptr, false);
    // The last two arguments name attribute 2 and its placement 0. No key-in comes before this, so
    // the running tool has to switch itself from the one-point way to the leader way.
    ASSERT_TRUE(drv::acceptLocate(owner, 0, DPoint3d(52, 52), 2, 0));
    EXPECT_EQ(vqtmainFrm->GetTextPlacementMode(), 2);
    EXPECT_EQ(tool->text.rfind("12.5", 0), 0u) << tool->text;
    EXPECT_EQ(drv::prompt(), "Wskaż drugi punkt odnośnika");
    drv::dataPoint(60, 58);
    const TVQAtrybXYElement* moved = drawing.getElement(owner)->Getmzatryb()->GetPlacement(2, 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->HasAnchor());
    EXPECT_EQ(moved->anchor, (DPoint2d{60, 58}));
    EXPECT_EQ(moved->point, (DPoint2d{52, 52}));
    EXPECT_EQ(Texts().size(), 1u) << "a description adds no text";
}

TEST_F(TextTools, ChangingATextTakesOnlyItsOwnNumber) {
    const filefposTYP first = AddText("5", {0, 0}, 1069);
    drawing.getElement(first)->Createmzatryb()->SetText(1100, "5");
    const filefposTYP second = AddText("8", {0, 10}, 1007);
    const filefposTYP plain = AddText("Las", {0, 20});
    const filefposTYP line = AddLine({{0, 30}, {10, 30}});
    answers = {"6", "9"};
    ASSERT_EQ(drv::keyIn("ccmodify string text"), 0);
    auto* tool = dynamic_cast<TMBModifyStringText*>(drv::activeTool());
    ASSERT_NE(tool, nullptr);
    // The number the tool offers with each prompt.
    std::vector<std::string> offered;
    // numberText is read while the prompt is open, because an accepted answer overwrites it: after
    // the first text it holds "6", which the second text must not be offered.
    TvqtSelectTextFrm::SetAnswerer([&](TvqtSelectTextFrm& w) {
        offered.push_back(tool->numberText);
        if (answers.empty()) return int(QDialog::Rejected);
        w.M->setText(QString::fromStdString(answers.front()));
        answers.pop_front();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(drv::acceptLocate(first, 0, DPoint3d(0, 0)));
    ASSERT_TRUE(drv::acceptLocate(second, 0, DPoint3d(0, 10)));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], "5");
    EXPECT_EQ(offered[1], "") << "the second text has no number of its own: the first one's is not offered";
    EXPECT_EQ(Text(first)->text, "6");
    EXPECT_EQ(Text(first)->Getmzatryb()->get(1100)->text, "6");
    EXPECT_EQ(Text(second)->text, "9");
    EXPECT_EQ(Text(second)->Getmzatryb()->get(1100)->text, "9");

    // A cancelled prompt changes nothing.
    ASSERT_TRUE(drv::acceptLocate(plain, 0, DPoint3d(0, 20)));
    // Both answers are used up, so the answerer rejects this prompt.
    EXPECT_EQ(Text(plain)->text, "Las");
    ASSERT_TRUE(drv::acceptLocate(line, 0, DPoint3d(5, 30)));
    // The tool throws before it clones anything, so the line stays as it was; the driver keeps the
    // message as its last error.
    EXPECT_EQ(drv::lastError(), "Inny element niż tekst !");
    EXPECT_EQ(drawing.getElement(line)->Gettype(), MBK_LINESTRING);
}

TEST_F(TextTools, DeletingDescriptions) {
    auto* cell = new TMBCellElement(MBK_SYMBOL);
    cell->obiekt_typid = 1740;
    TVQAtryb* set = cell->Createmzatryb();
    set->SetText(2, "10.5")->AddPlacementAt({1, 1}, 0, 15);
    // Attribute 3 gets no placement of its own; it is there to show that it goes together with
    // attribute 2.
    set->SetText(3, "9.5");
    TVQAtrybValue* label = set->SetText(17, "A");
    label->AddPlacementAt({2, 2}, 0, 15);
    label->AddPlacementAt({3, 3}, 0, 15);
    cell->Refresh();
    const filefposTYP pos = drawing.addElement(cell, nullptr, false);
    ASSERT_EQ(drv::keyIn("atryb del"), 0);
    ASSERT_TRUE(drv::acceptLocate(pos, 0, DPoint3d(2, 2), 17, 0));
    EXPECT_EQ(drawing.getElement(pos)->Getmzatryb()->get(17)->PlacementCount(), 1u);
    EXPECT_TRUE(boxes.empty()) << "another description is left: no question";

    yesNo = win::IDNO;
    // Removing the first placement moved the one at (3, 3) to index 0.
    ASSERT_TRUE(drv::acceptLocate(pos, 0, DPoint3d(3, 3), 17, 0));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Usuwanie opisu atrybutu");
    ASSERT_NE(drawing.getElement(pos)->Getmzatryb()->get(17), nullptr) << "answered No: the attribute stays";

    // yesNo is still No, so attribute 2 can vanish only because Ctrl skips the question.
    drv::setModifiers(true, false);
    ASSERT_TRUE(drv::acceptLocate(pos, 0, DPoint3d(1, 1), 2, 0));
    EXPECT_EQ(boxes.size(), 1u) << "Ctrl: no question";
    EXPECT_EQ(drawing.getElement(pos)->Getmzatryb()->get(2), nullptr);
    EXPECT_EQ(drawing.getElement(pos)->Getmzatryb()->get(3), nullptr);
}

TEST_F(TextTools, FittingTextsAskLabelAndElevationOnly) {
    drawing.SetAktywnaWarstwa(1928);
    // Two answers serve four placements: both are asked for at the key-in, then the data points
    // take label and elevation in turn.
    answers = {"H", "101.5"};
    ASSERT_EQ(drv::keyIn("ccplace cell text"), 0);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Etykieta armatury", "Rzędna armatury"}));
    drv::dataPoint(1, 1);
    drv::dataPoint(2, 2);
    drv::dataPoint(3, 3);
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(Texts()[0]->text, "H");
    EXPECT_EQ(Texts()[1]->text, "101.5");
    EXPECT_EQ(Texts()[2]->text, "H");
    drv::reset();  // in the elevation step: back to the label, the tool stays
    EXPECT_EQ(drv::activeTool()->GetName().rfind("ccplace cell text", 0), 0u);
    drv::dataPoint(4, 4);
    EXPECT_EQ(Texts()[3]->text, "H");
    drv::reset();
    EXPECT_EQ(drv::activeTool()->GetName().rfind("ccplace cell text", 0), 0u);
    drv::reset();  // in the label step: the tool ends
    EXPECT_NE(drv::activeTool()->GetName().rfind("ccplace cell text", 0), 0u);

    answers = {"H"};
    drv::keyIn("ccplace cell text");  // taken, then ended by the cancelled elevation
    EXPECT_NE(drv::activeTool()->GetName().rfind("ccplace cell text", 0), 0u);
}

}  // namespace
