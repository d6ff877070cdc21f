// Building tab: labels of generated buildings, duplicated terraces, numbering and visibility.
#include "vcl/input_box.h"
#include "register_fixture.h"

namespace {

// Drives the building tab through its buttons and checks what becomes of the texts and shapes in
// the test drawing. Each button works on the whole drawing, so tests that loop over cases delete
// their elements after every round; leftovers would change the next result. The set-up is marked
// as an undo step before the click, which leaves the last caption and the step count to the
// button. Refusals are read from the recorded message boxes.
class Buildings : public RegisterTest {
protected:
    void TearDown() override {
        // The answerer is shared by the whole program and may hold references to a test's local
        // variables, so it is removed before the next test.
        vcl::SetInputBoxAnswerer({});
        RegisterTest::TearDown();
    }
    std::uint32_t AddNumber(const std::string& text, double x, bool hidden = false) {
        const std::uint32_t p = AddText({x, 0}, text, 1072);
        // The bit 0x80 of display is the one IsHidden reports, so the text starts out invisible.
        if (hidden) Text(p)->display |= 0x80;
        return p;
    }
    void Mode(int index) { Control<QComboBox>("zanNrEwBudCmB")->setCurrentIndex(index); }
    // Reads the texts in the order of the given positions, so the result can be compared with a
    // case's list item by item.
    std::vector<std::string> Strings(const std::vector<std::uint32_t>& at) {
        std::vector<std::string> out;
        for (std::uint32_t p : at) out.push_back(Text(p)->text);
        return out;
    }
};

TEST_F(Buildings, NumberingModes) {
    struct Case {
        int mode;
        std::optional<std::string> start;
        std::vector<std::string> before, after;
    };
    // Modes 0 and 1 overwrite every number with a fixed word. Mode 2 fills only the auto_nr texts,
    // in any letter case, with the lowest unused numbers: with 1, 2 and 4 taken they get 3 and 5.
    // Mode 3 counts on from the value entered and skips those in use, so a start of 10 gives 11
    // and 12.
    const Case cases[] = {
        {0, {}, {"12", "auto_nr", "x"}, {"BNE", "BNE", "BNE"}},
        {1, {}, {"12", "BNE"}, {"auto_nr", "auto_nr"}},
        {2, {}, {"1", "auto_nr", "2", "AUTO_NR", "4"}, {"1", "3", "2", "5", "4"}},
        {3, {"10"}, {"auto_nr", "10", "Auto_Nr"}, {"11", "10", "12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::vector<std::uint32_t> at;
        double x = 0;
        for (const std::string& s : c.before) at.push_back(AddNumber(s, x += 5));
        drawing.MarkUndo("setup");
        // Set anew for each case, because it answers with that case's start value. Only mode 3 has
        // one.
        vcl::SetInputBoxAnswerer([&](const vcl::InputBoxCall& call) {
            EXPECT_EQ(call.prompt, "Podaj wartość poczatkową");
            return c.start;
        });
        Mode(c.mode);
        Click("zanNrEwBudTB");
        EXPECT_EQ(Strings(at), c.after);
        EXPECT_EQ(drawing.LastUndoCaption(), "Zanumeruj id budynków");
        // Numbers left behind would count as taken in the next case and shift modes 2 and 3.
        for (std::uint32_t p : at) drawing.delElement(p);
        drawing.MarkUndo("cleanup");
    }
}

TEST_F(Buildings, CancelledStartValueChangesNothing) {
    const std::uint32_t t = AddNumber("auto_nr", 0);
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    // An empty optional stands for a cancelled input box, as opposed to an entered text.
    vcl::SetInputBoxAnswerer([](const vcl::InputBoxCall&) { return std::optional<std::string>(); });
    Mode(3);
    Click("zanNrEwBudTB");
    EXPECT_EQ(Text(t)->text, "auto_nr");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Przerywam !");
    EXPECT_EQ(boxes[0].caption, "Zanumeruj id budynków");
    // The command stops before it writes, so not even an empty undo step is left.
    EXPECT_EQ(drawing.UndoStepCount(), steps);
}

TEST_F(Buildings, NoModeGivesTheBox) {
    // Index -1 means that nothing is selected in the combo box.
    Mode(-1);
    Click("zanNrEwBudTB");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Określ tryb pracy !");
}

TEST_F(Buildings, NumbersMadeVisible) {
    const std::uint32_t a = AddNumber("1", 0, true), b = AddNumber("2", 5, false);
    // A hidden text of another type, to show that the button reveals building numbers only.
    const std::uint32_t other = AddText({10, 0}, "x", 1069);
    Text(other)->display |= 0x80;
    drawing.MarkUndo("setup");
    Click("ToolbarButton975");
    EXPECT_FALSE(Text(a)->IsHidden());
    EXPECT_FALSE(Text(b)->IsHidden());
    EXPECT_TRUE(Text(other)->IsHidden());
    EXPECT_EQ(drawing.LastUndoCaption(), "Włącz widoczność nrew budynku");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_TRUE(Text(a)->IsHidden());
}

TEST_F(Buildings, DuplicatedTerraces) {
    struct Case {
        const char* name;
        std::vector<MBRange> terraces;
        std::vector<bool> survive;
    };
    // A terrace goes when its box lies within another's. Of equal copies the first one stays. The
    // box 1..4 goes although it was added before 0..5, so containment counts there and not the
    // order; 0..5 and 3..8 only overlap and both stay.
    const Case cases[] = {
        {"a single terrace", {Box(0, 0, 5, 5)}, {true}},
        {"two equal copies", {Box(0, 0, 5, 5), Box(0, 0, 5, 5)},
         {true, false}},
        {"the inner of two", {Box(1, 1, 4, 4), Box(0, 0, 5, 5)},
         {false, true}},
        {"overlapping, neither inside", {Box(0, 0, 5, 5), Box(3, 3, 8, 8)},
         {true, true}},
        {"three equal copies", {Box(0, 0, 5, 5), Box(0, 0, 5, 5),
                                Box(0, 0, 5, 5)},
         {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> at;
        for (const MBRange& r : c.terraces) at.push_back(AddShape(r, 1093));
        // This building lies within the terraces of several cases and must survive, since only
        // elements of type 1093 are compared.
        const std::uint32_t building = AddShape(Box(1, 1, 2, 2), 1060);
        drawing.MarkUndo("setup");
        Click("UsunZdublTarasyTB");
        for (std::size_t i = 0; i < at.size(); ++i) EXPECT_EQ(Alive(at[i]), c.survive[i]) << i;
        EXPECT_TRUE(Alive(building));
        for (std::uint32_t p : at) drawing.delElement(p);
        drawing.delElement(building);
        drawing.MarkUndo("cleanup");
    }
    // All terraces have been deleted by now, so the same click must give the box instead.
    boxes.clear();
    Click("UsunZdublTarasyTB");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Brak tarasów !");
    EXPECT_EQ(boxes[0].caption, "Usuwaj zdublowane tarasy");
}

TEST_F(Buildings, LabelsOfGeneratedBuildings) {
    // Two buildings: one generated from the database (kind 8), one drawn by hand.
    auto building = [&](double x, std::uint8_t kind, std::uint32_t group) {
        const std::uint32_t b = AddShape(Box(x, 0, x + 10, 10), 1060);
        // The third argument is what separates the two buildings: 8 marks the generated one and 0
        // the one drawn by hand.
        El(b)->Setobiekt_typid(100 + group, 0, kind);
        const std::uint32_t member = AddText({x + 1, 1}, "mieszk.", 1069);
        // Building and label are joined in one group, so each building has a member label besides
        // the loose ones added below.
        drawing.updateMBgrupa({b, member}, group);
        return b;
    };
    building(0, 8, 1);
    building(20, 0, 2);
    // A label is judged by the building it lies in: (5, 5) falls in the generated box 0..10 and
    // goes, (25, 5) falls in the hand-drawn box 20..30 and stays.
    const std::uint32_t inGenerated = AddText({5, 5}, "mieszk.", 1069);
    const std::uint32_t inHandDrawn = AddText({25, 5}, "mieszk.", 1069);
    const std::uint32_t databaseLabel = AddText({6, 6}, "mieszk.", 1069);
    // The value 51 marks a label that came from the database itself. It stays although it lies in
    // the generated building.
    El(databaseLabel)->Setobiekt_typid(77, 0, 51);
    // Number texts of type 1072 go together with the descriptions of type 1069.
    const std::uint32_t number = AddText({7, 7}, "12", 1072);
    const std::uint32_t outside = AddText({50, 50}, "mieszk.", 1069);
    drawing.MarkUndo("setup");
    Click("UsunEtykBudTB");
    EXPECT_FALSE(Alive(inGenerated));
    EXPECT_FALSE(Alive(number));
    EXPECT_TRUE(Alive(inHandDrawn));
    EXPECT_TRUE(Alive(databaseLabel));
    EXPECT_TRUE(Alive(outside));
    EXPECT_EQ(drawing.LastUndoCaption(), "Usuwanie etykiet budynkowych z MZ npdst. YQBUD");
}

}  // namespace
