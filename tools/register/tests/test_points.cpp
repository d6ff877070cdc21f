// Cells and lone number texts turned into register points.
#include "register_fixture.h"

namespace {

// Tests the button that turns cells, and on request lone number texts, into register points. An
// element is converted in place, so the position returned when it was added still finds it after
// the click. The number goes to attribute 103 and the two codes to 109 and 110, derived from the
// cell's type and name. A cell takes its number from a text at its origin or at a set offset, and
// that text is then deleted. Loops clear the drawing after each case, because a click works on
// everything in it.
class RegisterPoints : public RegisterTest {
protected:
    void Press() { Click("TekstCelka2PktEwTB"); }
};

TEST_F(RegisterPoints, ClassesAndTypesOfCells) {
    struct Case {
        std::uint16_t type;
        const char* name;
        const char* a109;
        const char* a110;
        std::uint16_t pointType;
    };
    // A null in the table means that the attribute must be absent, as for 110 on type 1902. That
    // type also keeps its own number, while the other four cases end as 1004.
    const Case cases[] = {
        {1004, "202", "3", "1", 1004},  // the name decides "3" before the type's "1"
        {1002, "203", "3", "1", 1004},  // the type decides first
        {2224, "", "1", "7", 1004},
        {2220, "", "3", "7", 1004},
        {1902, "203", "1", nullptr, 1902},
    };
    std::vector<std::uint32_t> at;
    double x = 0;
    for (const Case& c : cases) at.push_back(AddCell({x += 10, 0}, c.type, c.name));
    drawing.MarkUndo("setup");
    Press();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(El(at[i])->Gettype(), MBK_PUNKT);
        EXPECT_EQ(El(at[i])->Getobiekt_typid(), cases[i].pointType);
        // The null is turned into an empty optional by hand, since a string must not be built from
        // a null pointer.
        EXPECT_EQ(Attr(at[i], 109), cases[i].a109 ? std::optional<std::string>(cases[i].a109) : std::nullopt);
        EXPECT_EQ(Attr(at[i], 110), cases[i].a110 ? std::optional<std::string>(cases[i].a110) : std::nullopt);
        // No number text lies near these cells, so they become points without a number.
        EXPECT_FALSE(Attr(at[i], 103).has_value());
    }
    EXPECT_EQ(drawing.LastUndoCaption(), "Tekst, celka -> pkt. ewid.");
}

TEST_F(RegisterPoints, NumberTextsAtTheOriginOrTheOffset) {
    struct Case {
        const char* name;
        double dx, dy;
        bool originOnly;
        DPoint2d text;  // relative to the cell
        bool taken;
    };
    // Two exact places count, the origin and the offset, not the area between them: with the
    // offset (1.5, -2.0) a text at (0.5, -1.0) is left alone. With the check box set the offset is
    // ignored and only the origin counts.
    const Case cases[] = {
        {"on the origin, no offset", 0, 0, false, {0, 0}, true},
        {"beside the origin, no offset", 0, 0, false, {0.5, 0}, false},
        {"on the origin with an offset", 1.5, -2.0, false, {0, 0}, true},
        {"at the offset", 1.5, -2.0, false, {1.5, -2.0}, true},
        {"inside the offset's rectangle", 1.5, -2.0, false, {0.5, -1.0}, false},
        {"at the offset, dxy=0", 1.5, -2.0, true, {1.5, -2.0}, false},
        {"on the origin, dxy=0", 1.5, -2.0, true, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spin("TekstCelka2PktEwDXED", c.dx);
        Spin("TekstCelka2PktEwDYED", c.dy);
        Check("TekstCelka2PktEwDXY0ChB", c.originOnly);
        const std::uint32_t cell = AddCell({100, 100}, 1004);
        const std::uint32_t text = AddText({100 + c.text.x, 100 + c.text.y}, "215", 1006);
        drawing.MarkUndo("setup");
        Press();
        EXPECT_EQ(Attr(cell, 103), c.taken ? std::optional<std::string>("215") : std::nullopt);
        EXPECT_EQ(Alive(text), !c.taken);
        if (c.taken) {
            const TVQAtrybXYElement* pl = Value(cell, 103)->GetPlacement(0);
            ASSERT_NE(pl, nullptr);
            // The placement is put at the cell's origin even when the text stood at the offset,
            // here (101.5, 98).
            EXPECT_EQ(pl->point, (DPoint2d{100, 100}));
        }
        drawing.delElement(cell);
        // A text that was taken is already gone, so only one left over may be deleted.
        if (Alive(text)) drawing.delElement(text);
        drawing.MarkUndo("cleanup");
    }
}

TEST_F(RegisterPoints, CellsAlreadyDoneOrWithNothingToAdd) {
    const std::uint32_t done = AddCell({0, 0}, 1004);
    // With both a number and a class code this cell counts as done: it stays a symbol and gets no
    // placement.
    El(done)->Createmzatryb()->SetText(103, "7");
    El(done)->Getmzatryb()->SetText(109, "1");
    const std::uint32_t numbered = AddCell({10, 0}, 1050);
    El(numbered)->Createmzatryb()->SetText(103, "8");
    const std::uint32_t bare = AddCell({20, 0}, 1300);
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    Press();
    EXPECT_EQ(El(done)->Gettype(), MBK_SYMBOL);
    EXPECT_EQ(Value(done, 103)->PlacementCount(), 0u);
    // Only the number: converted, keeps it and gets a placement at its origin.
    EXPECT_EQ(El(numbered)->Gettype(), MBK_PUNKT);
    // The type changes with the conversion, here from 1050 to 1048.
    EXPECT_EQ(El(numbered)->Getobiekt_typid(), 1048);
    EXPECT_EQ(Attr(numbered, 103), "8");
    ASSERT_EQ(Value(numbered, 103)->PlacementCount(), 1u);
    EXPECT_EQ(Value(numbered, 103)->GetPlacement(0)->point, (DPoint2d{10, 0}));
    EXPECT_EQ(El(bare)->Gettype(), MBK_SYMBOL);  // nothing found, nothing added: not written
    // Only one of the three cells was written, and the whole run is one step.
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(El(numbered)->Gettype(), MBK_SYMBOL);
}

TEST_F(RegisterPoints, LoneTextsOfPointTypesOnly) {
    const std::uint32_t number = AddText({0, 0}, "15", 1002);
    const std::uint32_t other = AddText({10, 0}, "16", 2225);
    const std::uint32_t street = AddText({20, 0}, "ul. Długa", 1008);
    const std::uint32_t grouped = AddText({30, 0}, "17", 1004);
    // Belonging to a group means that the text is not a lone one, so it stays even though its type
    // would do.
    El(grouped)->Setmbgrupa(5);
    drawing.MarkUndo("setup");
    Press();
    // The first press runs with the option off. The same drawing is then pressed again, so the
    // check box alone makes the difference.
    EXPECT_EQ(El(number)->Gettype(), MBK_TEXT);  // off: texts stay
    Check("TekstCelka2PktEwSameTekstyChB", true);
    Press();
    EXPECT_EQ(El(number)->Gettype(), MBK_PUNKT);
    EXPECT_EQ(El(number)->Getobiekt_typid(), 1004);
    EXPECT_EQ(Attr(number, 103), "15");
    // The text of type 1002 gets the codes 3 and 1, the same as a cell of that type, and likewise
    // ends as 1004.
    EXPECT_EQ(Attr(number, 109), "3");
    EXPECT_EQ(Attr(number, 110), "1");
    EXPECT_EQ(Value(number, 103)->GetPlacement(0)->point, (DPoint2d{0, 0}));
    EXPECT_EQ(El(other)->Gettype(), MBK_PUNKT);
    EXPECT_EQ(Attr(other, 109), "1");
    EXPECT_EQ(Attr(other, 110), "7");
    EXPECT_EQ(El(street)->Gettype(), MBK_TEXT);
    EXPECT_EQ(Text(street)->text, "ul. Długa");
    EXPECT_EQ(El(grouped)->Gettype(), MBK_TEXT);
}

TEST_F(RegisterPoints, LeftoverLabelsAreReported) {
    // Only type 9600 is listed as describing something, so the text of type 1069 is not reported.
    labels.described = {9600};
    const std::uint32_t loose = AddText({0, 0}, "opis", 9600);
    AddText({10, 0}, "Dom", 1069);
    // With no cell and no option set there is nothing to convert, yet the search for loose labels
    // still runs.
    Press();
    EXPECT_EQ(Reported(2012), std::vector<std::uint32_t>{loose});
}

}  // namespace
