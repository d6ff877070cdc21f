// Definition systems: parsing the definition text, names, corners and sheets of points.
#include <gtest/gtest.h>

#include "sheets/ukladwsp.h"
#include "vcl/vcl.h"

namespace {

// Primary sheet P1 is 4000 wide and 2500 high, with its south-west corner at x 4550000, y 5500000.
// The "/2" header opens one two-column level with separator ".", its two label rows make a 2 x 2
// grid, and the lone "/" ends the levels so that the next line is read as a primary sheet.
const char* const kDefinition =
    "1:5000\n2500\n4000\n/2\n.\nA B\nC D\n/\nP1 5500000 4550000\n";

// Returns the message of the error that a name raises, or an empty string when the name is
// accepted. The null outputs also exercise the rule that a caller may leave out results it does
// not need.
std::string Error(UkladWsp& u, const std::string& name) {
    try {
        u.SheetCorners(name, nullptr, nullptr, nullptr);
    } catch (const ESekcjaError& e) {
        return e.what();
    }
    return "";
}

TEST(UkladWsp, ReadsTheDefinition) {
    UkladWsp u(kDefinition);
    EXPECT_EQ(u.ErrorText(), "");
    ASSERT_EQ(u.PrimarySheets().size(), 1u);
    EXPECT_EQ(u.PrimarySheets()[0].name, "P1");
    EXPECT_EQ(u.PrimarySheets()[0].x0, 4550000);
    EXPECT_EQ(u.PrimarySheets()[0].y0, 5500000);
    EXPECT_EQ(u.Dx(), 4000);
    EXPECT_EQ(u.Dy(), 2500);
    ASSERT_EQ(u.Levels().size(), 1u);
    EXPECT_EQ(u.Levels()[0].separator, ".");
    EXPECT_EQ(u.Levels()[0].columns, 2);
    EXPECT_EQ(u.Levels()[0].rows, 2);
    EXPECT_EQ(u.Levels()[0].members, "A,B,C,D");
    // The second scale is the first divided by the rows of the level: 5000 / 2 = 2500.
    EXPECT_EQ(u.ScaleList(), (std::vector<int>{5000, 2500}));
    EXPECT_EQ(u.ScaleListText(), "1:5000\r\n1:2500");
}

// Cells measure 2000 x 1250, since 2500 * 4000 / 5000 = 2000 and 2500 * 2500 / 5000 = 1250. Labels
// run from the north-west, so A has its corner 1250 above the south edge of P1, while D lies 2000
// to the east on that edge. The names also cover case folding, another separator character, a
// trailing separator and outer blanks.
TEST(UkladWsp, CornersOfNames) {
    UkladWsp u(kDefinition);
    struct Case {
        const char* name;
        double x, y, w, h;
        int scale;
    } cases[] = {{"p1.a", 4550000, 5501250, 2000, 1250, 2500},
                 {"P1-D", 4552000, 5500000, 2000, 1250, 2500},
                 {"P1.A.", 4550000, 5501250, 2000, 1250, 2500},
                 {"P1", 4550000, 5500000, 4000, 2500, 5000},
                 {"  P1.b  ", 4552000, 5501250, 2000, 1250, 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DPoint3d corner, size;
        int scale = 0;
        ASSERT_EQ(u.SheetCorners(c.name, &corner, &size, &scale), 0);
        EXPECT_EQ(corner, DPoint3d(c.x, c.y, 0));
        EXPECT_EQ(size, DPoint3d(c.w, c.h, 0));
        EXPECT_EQ(scale, c.scale);
    }
}

// Character positions in the messages count from 1. In "P1AB" the primary takes two characters, so
// the missing separator is reported at 3; in "P1.AX" everything up to A is consumed and the
// leftover X is at 5.
TEST(UkladWsp, BadSheetNamesGiveTheirErrorMessages) {
    UkladWsp u(kDefinition);
    struct Case {
        std::string name;
        const char* error;
    } cases[] = {
        {"", "Podano puste godło"},
        {"   ", "Podano puste godło"},
        {"P1AB", "Znak: 3 'A'!\nDopuszczalne wartości: '.'\nNieprawidłowy separator przed członem 2 w godle 'P1AB'"},
        {"P1.AX", "Znak: 5\nGodło 'P1.AX' jest za długie !"},
        {"P1.X", "Znak: 4 'X'!\nDopuszczalne wartości: 'A,B,C,D'\nNieprawidłowy człon 2 w godle 'P1.X'"},
        {"Q7.A", "Nieprawidłowy numer sekcji piewotnej w godle 'Q7.A'"},
        {"...", "Nieprawidłowy numer sekcji piewotnej w godle '...'"},
        {"P1.ż", "Znak: 4 'ż'!\nDopuszczalne wartości: 'A,B,C,D'\nNieprawidłowy człon 2 w godle 'P1.ż'"},
        {std::string(5000, 'P'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        const std::string e = Error(u, c.name);
        if (c.error)
            EXPECT_EQ(e, c.error);
        else
            EXPECT_NE(e, "");
    }
    // With no levels defined, text after the primary name has nothing to match, which gives its
    // own message instead of a separator or member error.
    UkladWsp noLevels("1:5000\n2500\n4000\n/\nP1 5500000 4550000\n");
    EXPECT_EQ(Error(noLevels, "P1X"),
              "Nieprawidłowy numer sekcji piewotnej (niepoprawne znaki na końcu) w godle 'P1X'");
    UkladWsp empty("");
    EXPECT_EQ(Error(empty, "P1"),
              "Nieokreślone nazwy sekcji pierwotnych - nieznane parametry układu w godle 'P1'");
}

TEST(UkladWsp, SheetOfPoint) {
    UkladWsp u(kDefinition);
    std::string name;
    DPoint3d corner, size;
    // The point lies 1000 east and 2000 north of the corner of P1. Column floor(2 * 1000 / 4000) =
    // 0 and row floor(2 * 2000 / 2500) = 1 counted from the south give the north-west cell, A.
    ASSERT_EQ(u.SheetOfPoint(&name, &corner, &size, DPoint3d(4551000, 5502000), 2500), 0);
    EXPECT_EQ(name, "P1.A");
    EXPECT_EQ(corner, DPoint3d(4550000, 5501250, 0));
    EXPECT_EQ(size, DPoint3d(2000, 1250, 0));
    ASSERT_EQ(u.SheetOfPoint(&name, &corner, &size, DPoint3d(4551000, 5502000), 5000), 0);
    EXPECT_EQ(name, "P1");
    // The east edge belongs to the next sheet: here to none.
    EXPECT_THROW(u.SheetOfPoint(&name, nullptr, nullptr, DPoint3d(4554000, 5500000), 2500), ESekcjaError);
    EXPECT_EQ(u.ErrorText(), "Punkt poza definicją układu !");
    // Scale 500 is finer than 2500, the scale of the last level, so the descent runs out of
    // levels.
    EXPECT_THROW(u.SheetOfPoint(&name, nullptr, nullptr, DPoint3d(4551000, 5500000), 500), ESekcjaError);
    EXPECT_EQ(u.ErrorText(), "Błędna skalaRamki (zbyt duża)");
    std::string names;
    // One unit short of the east edge and exactly on the south edge still counts as inside,
    // because west and south edges are inclusive.
    EXPECT_EQ(u.SheetNameOfPoint(&names, DPoint3d(4553999, 5500000), 2500), 0);
    EXPECT_EQ(names, "P1.D");
    // A point outside all primary sheets is no error for this method: it returns 0 with an empty
    // list, whereas SheetOfPoint raises.
    EXPECT_EQ(u.SheetNameOfPoint(&names, DPoint3d(0, 0), 2500), 0);
    EXPECT_EQ(names, "");
}

TEST(UkladWsp, OverlappingPrimariesGiveEveryName) {
    // Coordinates are given north first, so "B1 0 2000" starts at x 2000. A1 spans x 0 to 4000 and
    // B1 2000 to 6000, and both hold x 3000.
    UkladWsp u("1:5000\n2500\n4000\n/\nA1 0 0\nB1 0 2000\n");
    std::string names, name;
    EXPECT_EQ(u.SheetNameOfPoint(&names, DPoint3d(3000, 100), 5000), 0);
    EXPECT_EQ(names, "A1\nB1");
    EXPECT_EQ(u.SheetOfPoint(&name, nullptr, nullptr, DPoint3d(3000, 100), 5000), 0);
    EXPECT_EQ(name, "B1");  // the last primary sheet that holds the point
}

TEST(UkladWsp, CommentsAndLocaleFreeNumbers) {
    // The decimal separator is shared state of the vcl layer, so it is saved here and put back at
    // the end for the tests that follow.
    const char sep = vcl::DecimalSeparator();
    for (char s : {',', '.'}) {
        SCOPED_TRACE(s);
        vcl::SetDecimalSeparator(s);
        UkladWsp u("1:5000 & skala\n2500.5 &dy\n4000.25\n/2 & poziom\n.\nA B\nC D\n/\nP1 5500000.5 4550000.25 & opis\n");
        EXPECT_EQ(u.ErrorText(), "");
        EXPECT_EQ(u.Dy(), 2500.5);
        EXPECT_EQ(u.Dx(), 4000.25);
        ASSERT_EQ(u.PrimarySheets().size(), 1u);
        EXPECT_EQ(u.PrimarySheets()[0].y0, 5500000.5);
        EXPECT_EQ(u.PrimarySheets()[0].x0, 4550000.25);
    }
    vcl::SetDecimalSeparator(',');
    // A decimal comma in the text is read when it is the separator currently set.
    UkladWsp comma("1:5000\n2500,5\n4000\n/\nP1 0 0\n");
    EXPECT_EQ(comma.Dy(), 2500.5);
    vcl::SetDecimalSeparator(sep);
}

TEST(UkladWsp, BadDefinitionsAreRefused) {
    struct Case {
        std::string text;
        std::string error;  // empty: any ESekcjaError
    } cases[] = {
        {"1:7000\n2500\n4000\n/\nP1 0 0", "Nieznana skalaRamki sekcji pierwotnej (7000)"},
        {"0:5000\n2500\n4000\n/\nP1 0 0", "Błędna skalaRamki sekcji pierwotnej"},
        {"1:0\n2500\n4000\n/\nP1 0 0", "Błędna skalaRamki sekcji pierwotnej"},
        {"skala\n2500\n4000\n/\nP1 0 0", "Błędna skalaRamki sekcji pierwotnej"},
        {"1:99999999999999999999\n2500\n4000", "Błędna skalaRamki sekcji pierwotnej"},
        {"1:5000\n0\n4000\n/\nP1 0 0", "Linia: 1\nBłędne dx lub dy sekcji pierwotnej"},
        {"1:5000\n2500\n-4000\n/\nP1 0 0", "Linia: 1\nBłędne dx lub dy sekcji pierwotnej"},
        {"1:5000\n2500", ""},
        {"1:5000", ""},
        {"1:5000\nabc\n4000\n/\nP1 0 0", "Linia: 1\nBłędna liczba 'abc'"},
        {"1:5000\n2500\n4000\n/\nP1 x 0", "Linia: 4\nBłędna liczba 'x'"},
        {"1:5000\n2500\nnan\n/\nP1 0 0", ""},
        {"1:5000\n2500\n4000\n/2\n.\nA B C\nD E\n/\nP1 0 0", ""},
        {"1:5000\n2500\n4000\n/0\n.\nA B\n/\nP1 0 0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UkladWsp u(c.text);  // kept, not raised, while constructing
        EXPECT_NE(u.ErrorText(), "");
        if (!c.error.empty()) {
            EXPECT_EQ(u.ErrorText(), c.error);
        }
        EXPECT_TRUE(u.PrimarySheets().empty());
        // The same text that the constructor absorbs is raised by a direct call.
        EXPECT_THROW(u.SetDefinition(c.text), ESekcjaError);
    }
    // Thirty levels: more than a parse result holds.
    std::string deep = "1:100000\n2500\n4000\n";
    // Each pass adds a level of two columns and one row. The result array has 30 slots, the first
    // for the primary sheet, which leaves room for 29 levels.
    for (int i = 0; i < 30; ++i) deep += "/2\n-\nA B\n";
    deep += "/\nP1 0 0\n";
    UkladWsp u(deep);
    EXPECT_NE(u.ErrorText().find("ponad 29"), std::string::npos);
}

TEST(UkladWsp, NonSquareLevelsTileTheirParent) {
    // Three columns by two rows of a 3000 x 2000 primary: 1000 x 1000 cells, no overlap, no gap.
    UkladWsp u("1:10000\n2000\n3000\n/3\n-\nA B C\nD E F\n/\nP 0 0\n");
    ASSERT_EQ(u.ErrorText(), "");
    const char* labels = "ABCDEF";
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(labels[k]);
        DPoint3d corner, size;
        ASSERT_EQ(u.SheetCorners(std::string("P-") + labels[k], &corner, &size, nullptr), 0);
        EXPECT_EQ(size, DPoint3d(1000, 1000, 0));
        // Index k counts from the north-west: E is k = 4, so column 1 of the southern row, with
        // its corner at (1000, 0).
        EXPECT_EQ(corner, DPoint3d((k % 3) * 1000.0, (1 - k / 3) * 1000.0, 0));
        std::string name;
        DPoint3d c2, s2;
        // Going back from a point just inside the cell must give the same name, corner and size,
        // so naming and locating agree. Scale 5000 is 10000 divided by the two rows.
        ASSERT_EQ(u.SheetOfPoint(&name, &c2, &s2, DPoint3d(corner.x + 10, corner.y + 10), 5000), 0);
        EXPECT_EQ(name, std::string("P-") + labels[k]);
        EXPECT_EQ(c2, corner);
        EXPECT_EQ(s2, size);
    }
}

TEST(UkladWsp, DefinitionCanBeReplaced) {
    UkladWsp u("");
    EXPECT_TRUE(u.PrimarySheets().empty());
    // An empty definition leaves the 12 default scales in place.
    EXPECT_EQ(u.ScaleList().size(), 12u);
    u.SetDefinition(kDefinition);
    EXPECT_EQ(u.PrimarySheets().size(), 1u);
    u.SetDefinition("");
    EXPECT_TRUE(u.PrimarySheets().empty());
    EXPECT_EQ(u.ScaleList(), (std::vector<int>{5000, 2500}));  // the scale list stays
}

}  // namespace
