// DAN and TAF readers of the raster engine.
#include "raster/tests/core_georef_support.h"

using namespace georef_test;

namespace {

// X is the northing in both corner sets, so these give the origin (7000, 5000), the width 7200 -
// 7000 = 200 and the height 5300 - 5000 = 300.
const std::string kDanCorners = "RZECZX1=5000\nRZECZY1=7000\nRZECZX2=5300\nRZECZY2=7200\n";
const std::string kXyCorners = "X1=10\nY1=20\nX2=30\nY2=60\n";
const char* const kDanException = "E Nastąpił wyjątek przy obliczaniu georeferencji rastra z pliku DAN: ";

std::string Repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

// One DAN text with the setting it is read under. Code 0 with an empty Expected means that the
// reader found nothing to place and left the output as it was.
struct DanCase {
    const char* Name;
    std::string Text;
    // 0 takes the RZECZ keys and 1 the plain X and Y keys; the case with 2 shows that another
    // value takes neither.
    int CornerSet = 0;
    int Code = 0;
    GEOREF_ Expected;
    std::string Error;  // after ", ERROR: " of the exception line, when Code is -12
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const DanCase& c, std::ostream* os) { *os << c.Name; }

std::vector<DanCase> DanCases() {
    // A key must start its line: with " X1=10" the corner counts as 0, so the origin's y is 0 and
    // the height 30 - 0 = 30. With two equals signs the text after the second one counts, so
    // "X1=0=10" gives 10. 45 filler lines and 4 corners make 49, the longest file accepted, since
    // 50 lines are refused further down.
    return {
        {"RzeczSet", "GODLO=N-34\n" + kDanCorners, 0, 0, Georef(7000, 5000, 200, 300), ""},
        {"XySet", kXyCorners, 1, 0, Georef(20, 10, 40, 20), ""},
        {"BothSetsTakeRzecz", kXyCorners + kDanCorners, 0, 0, Georef(7000, 5000, 200, 300), ""},
        {"BothSetsTakeXy", kXyCorners + kDanCorners, 1, 0, Georef(20, 10, 40, 20), ""},
        {"OtherSettingTakesNone", kXyCorners + kDanCorners, 2, 0, GEOREF_{}, ""},
        {"LastOfRepeatedKeyCounts", "X1=99\n" + kXyCorners, 1, 0, Georef(20, 10, 40, 20), ""},
        {"ValueAfterSecondEquals", "X1=0=10\nY1=20\nX2=a=30\nY2=60\n", 1, 0, Georef(20, 10, 40, 20), ""},
        {"BlankBeforeKeyIgnored", " X1=10\nY1=20\nX2=30\nY2=60\n", 1, 0, Georef(20, 0, 40, 30), ""},
        {"CrLfAndBlanksAroundValue", "X1= 10 \r\nY1=20\r\nX2=30\r\nY2=60", 1, 0, Georef(20, 10, 40, 20), ""},
        {"NoCornersOfActiveSet", kXyCorners, 0, 0, GEOREF_{}, ""},
        {"FortyNineLines", Repeat("UWAGI=x\n", 45) + kXyCorners, 1, 0, Georef(20, 10, 40, 20), ""},
        {"ThousandsBlankFails", "X1=5 123 456.78\nY1=20\n", 1, -12, GEOREF_{},
         "'5 123 456.78' nie jest prawidłową liczbą"},
        {"InactiveSetNotConverted", "RZECZX1=abc\n" + kXyCorners, 1, 0, Georef(20, 10, 40, 20), ""},
    };
}

class DanFileTest : public ::testing::TestWithParam<DanCase> {
protected:
    DecimalSeparatorGuard dot_{'.'};
    vqtest::TempDir dir_;
};

TEST_P(DanFileTest, Reads) {
    const DanCase& c = GetParam();
    const std::string file = (dir_ / "a.dan").string();
    vqtest::WriteFile(file, c.Text);
    CompanionReadOptions opt;
    opt.DanCornerSet = c.CornerSet;
    MessageList messages;
    DanTexts texts;
    GEOREF_ g;
    // Stops on a different code, because the checks below are chosen by the expected one.
    ASSERT_EQ(c.Code, ReadDanFile(file, &messages, &texts, g, opt));
    if (c.Code == 0) {
        ExpectGeoref(c.Expected, g);
        EXPECT_TRUE(messages.empty());
    } else {
        EXPECT_EQ(MessageList{kDanException + file + ", ERROR: " + c.Error}, messages);
    }
}

// The suffix becomes part of the test name, so each Name must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DanFileTest, ::testing::ValuesIn(DanCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

class DanTafFixture : public ::testing::Test {
protected:
    DecimalSeparatorGuard dot_{'.'};
    vqtest::TempDir dir_;
    MessageList messages_;
};

TEST_F(DanTafFixture, DanStoresEveryKeyLineWithItsLineEnd) {
    const std::string file = (dir_ / "a.dan").string();
    // Windows-1250 "Łódź" in the description; the inactive XY set is stored as well.
    vqtest::WriteFile(file, "GODLO=N-34\r\nOPIS=\xA3\xF3\x64\x9F\r\n" + kXyCorners + kDanCorners + "KOLOR=1\nINNE=x\n");
    DanTexts texts;
    GEOREF_ g;
    ASSERT_EQ(0, ReadDanFile(file, &messages_, &texts, g, {}));
    // The slot depends on the key and not on the line's position: KOLOR is the eleventh line but
    // goes to slot 22, and an absent key leaves its slot empty. The text is converted to UTF-8 and
    // CR LF becomes a single LF.
    EXPECT_EQ("GODLO=N-34\n", texts[0]);
    EXPECT_EQ("OPIS=Łódź\n", texts[1]);
    EXPECT_EQ("X1=10\n", texts[2]);
    EXPECT_EQ("Y2=60\n", texts[5]);
    EXPECT_EQ("RZECZX1=5000\n", texts[6]);
    EXPECT_EQ("RZECZY2=7200\n", texts[9]);
    EXPECT_EQ("KOLOR=1\n", texts[22]);
    EXPECT_EQ("", texts[10]);
    // The point test passes no outputs.
    EXPECT_EQ(0, ReadDanFile(file, &messages_, nullptr, g, {}));
}

TEST_F(DanTafFixture, LineCountOutsideLimitsIsAStructureWarning) {
    struct Case {
        const char* Ext;
        std::string Text;
    };
    // The limits differ: 50 lines are too many for DAN, 100 for TAF, and an empty file is too
    // short for both.
    const Case cases[] = {
        {".dan", ""}, {".dan", Repeat("UWAGI=x\n", 50)}, {".taf", ""}, {".taf", Repeat("Color=1\n", 100)}};
    for (const Case& c : cases) {
        const std::string file = (dir_ / ("a" + std::string(c.Ext))).string();
        vqtest::WriteFile(file, c.Text);
        MessageList messages;
        DanTexts dan;
        TafTexts taf;
        GEOREF_ g;
        const bool isDan = std::string(c.Ext) == ".dan";
        EXPECT_EQ(-3, isDan ? ReadDanFile(file, &messages, &dan, g, {}) : ReadTafFile(file, &messages, taf, g));
        EXPECT_EQ((MessageList{std::string("W Nieprawidłowa struktura pliku ") + (isDan ? "DAN: " : "TAF: ") + file,
                               "I Przyjęto georeferencję z okna widoku."}),
                  messages);
        // A refusal for the line count comes before any key line is stored. In the TAF rounds the
        // array is simply not passed.
        EXPECT_EQ(DanTexts{}, dan);
    }
}

// Builds a TAF file in which the width and the X terms vary, while the Y terms stay at a scale of
// 1000 and a resolution of 254. Length comes in through `extra`, so that a test can leave it out.
std::string Taf(const std::string& width, const std::string& xres, const std::string& xscale,
                const std::string& extra = "Length=500\n") {
    return "[RasterDrawingParams]\nColor=0\nOrientation=0\nXInsertionPoint=7000.5\nYInsertionPoint=5000\n"
           "XScale=" +
           xscale + "\nYScale=1000\nXResolution=" + xres + "\nYResolution=254\n" + extra + "Width=" + width +
           "\nUnits=m\nComment=skan\nGeoMapping=\n";
}

TEST_F(DanTafFixture, TafGivesTheExtentOnTheGround) {
    const std::string file = (dir_ / "a.taf").string();
    vqtest::WriteFile(file, Taf("1000", "100", "500"));
    TafTexts texts;
    GEOREF_ g;
    ASSERT_EQ(0, ReadTafFile(file, &messages_, texts, g));
    // 1000 / 100 * 2.54 / (100 / 500) = 127; 500 / 254 * 2.54 / (100 / 1000) = 50.
    ExpectGeoref(Georef(7000.5, 5000, 127, 50), g, 1e-9);
    EXPECT_TRUE(messages_.empty());
    // The slots follow the keys here too. The section heading takes none, so Color, on the second
    // line, is in slot 0, and a key without a value is still stored.
    EXPECT_EQ("Color=0\n", texts[0]);
    EXPECT_EQ("XScale=500\n", texts[4]);
    EXPECT_EQ("Width=1000\n", texts[9]);
    EXPECT_EQ("GeoMapping=\n", texts[12]);
}

TEST_F(DanTafFixture, TafRefusals) {
    struct Case {
        const char* Name;
        std::string Text;
        std::string Error;
    };
    // A missing key is converted as empty text, hence the '' in the first error. A zero resolution
    // or scale is reported as a division by zero before an infinite extent can arise. The huge
    // width parses, but 1e300 / 100 * 2.54 / (100 / 500) = 1.27e299 is out of range.
    const Case cases[] = {
        {"MissingLength", Taf("1000", "100", "500", ""), "'' nie jest prawidłową liczbą"},
        {"ZeroResolution", Taf("1000", "0", "500"), "Dzielenie przez zero"},
        {"ZeroScale", Taf("1000", "100", "0"), "Dzielenie przez zero"},
        {"TextWidth", Taf("tysiąc", "100", "500"), "'tysiąc' nie jest prawidłową liczbą"},
        {"InfWidth", Taf("inf", "100", "500"), "'inf' nie jest prawidłową liczbą"},
        {"HugeWidth", Taf("1e300", "100", "500"), "Georeferencja poza zakresem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = (dir_ / "a.taf").string();
        vqtest::WriteFile(file, c.Text);
        MessageList messages;
        TafTexts texts;
        GEOREF_ g;
        EXPECT_EQ(-12, ReadTafFile(file, &messages, texts, g));
        EXPECT_EQ(MessageList{"E Nastąpił wyjątek przy obliczaniu georeferencji rastra z pliku TAF: " + file +
                              ", ERROR: " + c.Error},
                  messages);
        // The output is written after the checks have passed, so a refused file leaves no partial
        // result.
        EXPECT_EQ(GEOREF_{}, g);
    }
}

}  // namespace
