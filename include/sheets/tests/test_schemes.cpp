// The built-in schemes: the 1965 and 2000 zones and the local system, with their codes.
#include <gtest/gtest.h>

#include "sheets/sheet_schemes.h"

namespace {

// Rows with a nonzero code carry zeros for the geometry, which CheckNames doesn't compare.
struct NameCase {
    const char* name;
    int code;
    double x, y, w, h;
    int scale;
};

using CornersFn = int (*)(const std::string&, DPoint3d*, DPoint3d*, int*);

// Takes any of the three corner functions, as they share one signature. The trace names the table
// row at fault.
void CheckNames(CornersFn fn, const std::vector<NameCase>& cases) {
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No expected result contains -1, so an untouched output can be told from a written one; z
        // too must change to 0 on success.
        DPoint3d corner(-1, -1, -1), size(-1, -1, -1);
        int scale = -1;
        EXPECT_EQ(fn(c.name, &corner, &size, &scale), c.code);
        if (c.code != 0) {
            // Outputs are written only on success.
            EXPECT_EQ(corner, DPoint3d(-1, -1, -1));
            EXPECT_EQ(scale, -1);
            continue;
        }
        EXPECT_EQ(corner, DPoint3d(c.x, c.y, 0));
        EXPECT_EQ(size, DPoint3d(c.w, c.h, 0));
        EXPECT_EQ(scale, c.scale);
    }
}

TEST(Scheme2000, NamesAndCodes) {
    // "6.176.28" is zone 6, row 176, column 28: y = 4920000 + 176 * 5000 = 5800000 and x = 6332000
    // + 28 * 8000 = 6556000. After that, one digit is a quarter, with 1 and 2 in the north, and
    // two digits are one of 25 parts counted from the north-west: 11 opens the third row, at y +
    // 2000. Codes 4 to 8 tell the wrong part: zone, quarter, 01 to 25, then the 1:1000 and 1:500
    // digits.
    CheckNames(SheetCornersOfName2000,
               {{"6.176.28", 0, 6556000, 5800000, 8000, 5000, 10000},
                {"6.176.28.3", 0, 6556000, 5800000, 4000, 2500, 5000},
                {"6.176.28.1", 0, 6556000, 5802500, 4000, 2500, 5000},
                {"6.176.28.2", 0, 6560000, 5802500, 4000, 2500, 5000},
                {"6.176.28.11", 0, 6556000, 5802000, 1600, 1000, 2000},
                {"617628 11", 0, 6556000, 5802000, 1600, 1000, 2000},
                {"6.176.28.25.4", 0, 6556000 + 6400 + 800, 5800000, 800, 500, 1000},
                {"6.176.28.01.1.2", 0, 6556000 + 400, 5804000 + 500 + 250, 400, 250, 500},
                {"617628.26", 6, 0, 0, 0, 0, 0},
                {"9.176.28", 4, 0, 0, 0, 0, 0},
                {"61762", 1, 0, 0, 0, 0, 0},
                {"6-1-7-6-2", 2, 0, 0, 0, 0, 0},
                {"6.176.28.01.1.2.3", 2, 0, 0, 0, 0, 0},
                {"6.176.2A", 3, 0, 0, 0, 0, 0},
                {"6.176.28.5", 5, 0, 0, 0, 0, 0},
                {"6.176.28.00", 6, 0, 0, 0, 0, 0},
                {"6.176.28.01.0", 7, 0, 0, 0, 0, 0},
                {"6.176.28.01.1.9", 8, 0, 0, 0, 0, 0},
                {"", 1, 0, 0, 0, 0, 0},
                {"ąęś", 3, 0, 0, 0, 0, 0}, {"ąęśćżź", 2, 0, 0, 0, 0, 0}});
}

TEST(Scheme2000, PointsAndCodes) {
    std::string name;
    DPoint3d corner, size;
    ASSERT_EQ(SheetNameOfPoint2000(DPoint3d(6558000, 5801000), 10000, &name, &corner, &size), 0);
    EXPECT_EQ(name, "6.176.28");
    EXPECT_EQ(corner, DPoint3d(6556000, 5800000, 0));
    EXPECT_EQ(size, DPoint3d(8000, 5000, 0));
    // The point is 2000 east and 1000 north of the corner, under half of 8000 and of 5000, so it
    // falls in the south-west quarter, 3.
    ASSERT_EQ(SheetNameOfPoint2000(DPoint3d(6558000, 5801000), 5000, &name, &corner, &size), 0);
    EXPECT_EQ(name, "6.176.28.3");
    // Code 1 refuses x, 2 refuses y and 3 the scale. 6100000 is within the overall x limits but
    // west of zone 6's first column at 6332000, so it gets 1 as well.
    struct Case {
        double x, y;
        int scale, code;
    } cases[] = {{4999999, 5801000, 500, 1},  {9000000, 5801000, 500, 1}, {6558000, 4999999, 500, 2},
                 {6558000, 7000001, 500, 2},  {6558000, 5801000, 250, 3}, {6558000, 5801000, 0, 3},
                 {6558000, 5801000, -500, 3}, {6100000, 5801000, 500, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(SheetNameOfPoint2000(DPoint3d(c.x, c.y), c.scale, &name, nullptr, nullptr), c.code);
    }
}

TEST(Scheme1965, NamesAndCodes) {
    // "1904440114" step by step: zone 1, row 9 from the north and column 0 give the corner
    // 4352000, 5280000. Three south-east quarters (4) add 32000, 16000 and 8000 to x. Part 01 of
    // 25 is in the north-west, y + 4000; quarter 1 adds 500 to y and quarter 4 adds 400 to x,
    // which makes 4408400, 5284500. The number of digits picks the scale: after "190444", one
    // digit means 1:5000 and two mean 1:2000.
    CheckNames(SheetCornersOfName1965,
               {{"1", 0, 4352000, 5280000, 640000, 400000, 1000000},
                {"190", 0, 4352000, 5280000, 64000, 40000, 100000},
                {"1.90", 0, 4352000, 5280000, 64000, 40000, 100000},
                {"100", 0, 4352000, 5640000, 64000, 40000, 100000},
                {"1901", 0, 4352000, 5300000, 32000, 20000, 50000},
                {"19044", 0, 4352000 + 48000, 5280000, 16000, 10000, 25000},
                {"190.444", 0, 4352000 + 56000, 5280000, 8000, 5000, 10000},
                {"1904442", 0, 4352000 + 56000 + 4000, 5282500, 4000, 2500, 5000},
                {"19044401", 0, 4352000 + 56000, 5284000, 1600, 1000, 2000},
                {"19044425", 0, 4352000 + 56000 + 6400, 5280000, 1600, 1000, 2000},
                {"190444011", 0, 4352000 + 56000, 5284500, 800, 500, 1000},
                {"1904440114", 0, 4352000 + 56000 + 400, 5284500, 400, 250, 500},
                {"19044401101", 0, 4352000 + 56000, 5284900, 160, 100, 200},
                {"190444011012", 0, 4352000 + 56000 + 80, 5284950, 80, 50, 100},
                {"1904440110124", 0, 4352000 + 56000 + 80 + 40, 5284950, 40, 25, 50},
                {"1905", kSheetNameError, 0, 0, 0, 0, 0},
                {"19", kSheetNameError, 0, 0, 0, 0, 0},
                {"6", kSheetNameError, 0, 0, 0, 0, 0},
                {"", kSheetNameError, 0, 0, 0, 0, 0},
                {"1x0", kSheetNameError, 0, 0, 0, 0, 0},
                {"19044426", kSheetNameError, 0, 0, 0, 0, 0},
                {"19044400", kSheetNameError, 0, 0, 0, 0, 0},
                {"19044401126", kSheetNameError, 0, 0, 0, 0, 0},
                {"19044401101255", kSheetNameError, 0, 0, 0, 0, 0},
                {"ż", kSheetNameError, 0, 0, 0, 0, 0}});
}

TEST(Scheme1965, PointsAndCodes) {
    std::string name;
    DPoint3d corner, size;
    // The point is the sheet's own south-west corner, which belongs to it.
    ASSERT_EQ(SheetName1965(DPoint3d(4352000, 5280000), 100000, &name, &corner, &size), 0);
    EXPECT_EQ(name, "190");
    // The east edge of a cell belongs to the next cell.
    ASSERT_EQ(SheetName1965(DPoint3d(4352000 + 64000, 5280000), 100000, &name, &corner, &size), 0);
    EXPECT_EQ(name, "191");
    EXPECT_EQ(corner, DPoint3d(4416000, 5280000, 0));
    // -1 means that the point has no sheet and -2 that the scheme lacks the scale.
    EXPECT_EQ(SheetName1965(DPoint3d(0, 0), 500, &name, nullptr, nullptr), -1);
    EXPECT_EQ(SheetName1965(DPoint3d(4352000, 5280000), 300, &name, nullptr, nullptr), -2);
    // Zone 5: its box reaches north of its grid; those points have no sheet at any scale.
    for (int scale : {1000000, 100000, 500}) {
        // Zone 5's grid starts at y 600000 and is 400000 high, so it ends at 1000000: 1100000 is
        // past it, 900000 is inside.
        EXPECT_EQ(SheetName1965(DPoint3d(200000, 1100000), scale, &name, nullptr, nullptr), -1);
        EXPECT_EQ(SheetName1965(DPoint3d(200000, 900000), scale, &name, nullptr, nullptr), 0);
        EXPECT_EQ(name[0], '5');
    }
}

TEST(SchemeLocal, NamesPointsAndCodes) {
    // The numbers follow 665 + 50 * row + column, with rows from the north and columns 0 to 19. So
    // 1615 is row 19, column 0, at y = 39000 - 19 * 1000 = 20000, while 700 would need column 35
    // and is refused. Letters A to D, then digits 1 to 4, pick quarters in the order north-west,
    // north-east, south-west, south-east.
    CheckNames(SheetCornersOfNameLocal,
               {{"1615", 0, -305600, 20000, 1600, 1000, 2000},
                {"1615C-3", 0, -305600, 20000, 400, 250, 500},
                {"1615c3", 0, -305600, 20000, 400, 250, 500},
                {"1615A", 0, -305600, 20500, 800, 500, 1000},
                {"1615B-2", 0, -305600 + 800 + 400, 20500 + 250, 400, 250, 500},
                {"665", 0, -305600, 39000, 1600, 1000, 2000},
                {"1634D", 0, -305600 + 19 * 1600 + 800, 20000, 800, 500, 1000},
                {"664", kSheetNameError, 0, 0, 0, 0, 0},
                {"1635", kSheetNameError, 0, 0, 0, 0, 0},
                {"700", kSheetNameError, 0, 0, 0, 0, 0},
                {"1614", kSheetNameError, 0, 0, 0, 0, 0},
                {"1615E", 0, -305600, 20000, 1600, 1000, 2000},  // letters past D are filtered out
                {"1615AA", kSheetNameError, 0, 0, 0, 0, 0},
                {"1615A5", kSheetNameError, 0, 0, 0, 0, 0},
                {"1615A12", kSheetNameError, 0, 0, 0, 0, 0},
                {"16", kSheetNameError, 0, 0, 0, 0, 0},
                {"", kSheetNameError, 0, 0, 0, 0, 0}});
    std::string name;
    DPoint3d corner, size;
    ASSERT_EQ(SheetNameOfPointLocal(DPoint3d(-305600, 20000), 500, &name, &corner, &size), 0);
    EXPECT_EQ(name, "1615C-3");
    // -305600 + 20 * 1600 = -273600 is the east edge of the last column, which is already outside.
    EXPECT_EQ(SheetNameOfPointLocal(DPoint3d(-273600, 20000), 500, &name, nullptr, nullptr), -1);
    EXPECT_EQ(SheetNameOfPointLocal(DPoint3d(-305600, 20000), 5000, &name, nullptr, nullptr), -2);
}

TEST(SheetTexts, NormaliseAndGroup) {
    std::string out;
    NormaliseSheetName(out, "a.b-c", ".-", NormaliseMode::Drop);
    EXPECT_EQ(out, "abc");
    out.clear();
    // Keep turns the character list round: what isn't in it is dropped, here the letter and the
    // hyphen.
    NormaliseSheetName(out, "1615c-3", "0123456789", NormaliseMode::Keep);
    EXPECT_EQ(out, "16153");
    // Groups are counted from the left, so a short one comes last, and a name of exactly three
    // digits gets no dot.
    const std::pair<const char*, const char*> groups[] = {
        {"412345", "412.345"}, {"41234567", "412.345.67"}, {"412", "412"}, {"", ""}, {"1", "1"}};
    for (const auto& [in, expected] : groups) {
        // out still holds the previous result, so these matches also show that it is replaced, not
        // added to.
        GroupDigitsByThree(out, in);
        EXPECT_EQ(out, expected);
    }
}

}  // namespace
