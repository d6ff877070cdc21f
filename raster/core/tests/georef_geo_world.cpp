// GEO and world-file readers of the raster engine.
#include <cmath>
#include <cstdio>

#include "raster/tests/core_georef_support.h"

using namespace georef_test;

namespace {

// Checks the readers of GEO and world files by writing a small text file into a temporary folder,
// reading it back and comparing the return code, the georeference and the messages. Two tables of
// cases feed parameterised tests, where a refused reading has its code and messages compared but
// not its georeference. Separate fixture tests cover header texts, decimal separators, unreadable
// files and a raster without pixels. Expected georeferences start at the lower-left corner,
// followed by width, height and, for turned rasters, two angles in degrees.
const double kCos30 = std::cos(30.0 * 3.141592653589793 / 180.0);
const double kSin30 = 0.5;

std::string Pair(double x, double y) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.9f %.9f\n", x, y);
    return buf;
}

// A rectangle 200 x 100 from (1000, 2000) turned by 30 degrees: LL, UL, UR, LR.
struct Rect30 {
    double X[4], Y[4];
    Rect30() {
        // (bx, by) is the 200-long side turned by 30 degrees and (lx, ly) the 100-long side at
        // right angles to it, about (173.205, 100) and (-50, 86.603). Adding them to the
        // lower-left corner gives UL (950, 2086.603), UR (1123.205, 2186.603) and LR (1173.205,
        // 2100).
        const double bx = 200 * kCos30, by = 200 * kSin30, lx = -100 * kSin30, ly = 100 * kCos30;
        X[0] = 1000, Y[0] = 2000;
        X[1] = 1000 + lx, Y[1] = 2000 + ly;
        X[2] = 1000 + bx + lx, Y[2] = 2000 + by + ly;
        X[3] = 1000 + bx, Y[3] = 2000 + by;
    }
    std::string Text(const int order[4]) const {
        std::string s;
        for (int i = 0; i < 4; ++i) s += Pair(X[order[i]], Y[order[i]]);
        return s;
    }
};

// Message lines with "%s" standing for the file name.
std::vector<std::string> Lines(std::vector<std::string> lines, const std::string& file) {
    for (std::string& l : lines)
        if (const size_t p = l.find("%s"); p != std::string::npos) l.replace(p, 2, file);
    return lines;
}

const std::string kWarnSides =
    "W Nieprawidłowe zakresy rastra - zakresy nie tworzą prostokąta z dokładnością 0.001m (warunek boków): %s";
const std::string kWarnDiagonal =
    "W Nieprawidłowe zakresy rastra - zakresy nie tworzą prostokąta z dokładnością 0.001m (warunek przekątnych): %s";
const std::string kTurnedSide = "I Przyjęto zakresy oparte na boku kąta obrotu";
const std::string kDefault = "I Przyjęto georeferencję domyślną.";

// The rows below are initialised by position, so a new field must not shift the existing values.
// Expected counts when Code is 0; the refused rows leave it empty.
struct GeoCase {
    const char* Name;
    std::string Text;
    int Bits = 8;
    bool SwapXY = false;
    int CornerOrder = 0;
    bool CheckProportions = false;
    int Code = 0;
    GEOREF_ Expected;
    std::vector<std::string> Messages;
};

void PrintTo(const GeoCase& c, std::ostream* os) { *os << c.Name; }

std::vector<GeoCase> GeoCases() {
    const Rect30 r;
    // The sequence LL, UL, UR, LR goes with CornerOrder 0 and LL, LR, UR, UL with CornerOrder 1;
    // both must give the same turned rectangle.
    const int ccw[4] = {0, 1, 2, 3}, cw[4] = {0, 3, 2, 1};
    const GEOREF_ turned = Georef(1000, 2000, 200, 100, 30, 30);
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "tekst\n";
    std::string eleven;
    for (int i = 0; i < 11; ++i) eleven += "\n";
    const std::vector<std::string> monoTurned = {
        "W Nieprawidłowe wartości georeferencji GEO, wykryto obrót narożników dla rastra monochromatycznego: %s",
        kDefault};
    const std::vector<std::string> tooFew = {
        "W Nieprawidłowa struktura pliku GEO, wczytano mniej niż 2 pary współrzędnych: %s",
        "I Zmień ustawienia GEO lub sprawdź plik GEO!", kDefault};
    // Two or three pairs are reduced to their box: 300 250, 100 500 and 200 200 give 200 x 300 at
    // (100, 200). In OppositeSidesDiffer the top side is 200.01 long and the bottom 200, a gap of
    // 0.01 against the tolerance of 0.001, so both warnings appear, yet the file is accepted. For
    // one bit a corner 0.0004 off still passes and one 0.002 off is refused. The proportions check
    // compares 2000 / 1000 pixels with the extent: 200 / 100 agrees, 200 / 300 brings a warning
    // but no refusal.
    return {
        {"TwoPairs", "100 200\n300 500\n", 8, false, 0, false, 0, Georef(100, 200, 200, 300), {}},
        {"ThreePairsAnyOrder", "300 250\n100 500\n200 200\n", 8, false, 0, false, 0, Georef(100, 200, 200, 300), {}},
        {"FourPairsRectangle",
         "100 200\n100 500\n300 500\n300 200\n",
         8,
         false,
         0,
         false,
         0,
         Georef(100, 200, 200, 300),
         {}},
        {"FourPairsTurned", r.Text(ccw), 8, false, 0, false, 0, turned, {}},
        {"FourPairsClockwiseOrder", r.Text(cw), 8, false, 1, false, 0, turned, {}},
        // A 1-bit raster is drawn and cut upright only: its upright corners are its box, turned ones
        // are refused with the reason, never read as their box.
        {"FourPairsOfOneBitRasterAreBox",
         "100 500\n300 500\n300 200\n100.0004 200\n",
         1,
         false,
         0,
         false,
         0,
         Georef(100, 200, 200, 300),
         {}},
        {"FourTurnedPairsOfOneBitRasterRefused", r.Text(ccw), 1, false, 0, false, -3, GEOREF_{}, monoTurned},
        {"FourPairsOfOneBitRasterOffByTwoMillimetresRefused",
         "100 200\n100 500\n300 500.002\n300 200\n",
         1,
         false,
         0,
         false,
         -3,
         GEOREF_{},
         monoTurned},
        {"OppositeSidesDiffer",
         "100 200\n100 500\n300.01 500\n300 200\n",
         8,
         false,
         0,
         false,
         0,
         Georef(100, 200, 200, 300),
         {kWarnDiagonal, kTurnedSide, kWarnSides, kTurnedSide}},
        {"SwapAxes", "200 100\n500 300\n", 8, true, 0, false, 0, Georef(100, 200, 200, 300), {}},
        {"PairsOnLines13And14", twelve + "100 200\n300 500\n", 8, false, 0, false, -5, GEOREF_{}, tooFew},
        {"PairsOnLines12And13", eleven + "100 200\n300 500\n", 8, false, 0, false, 0, Georef(100, 200, 200, 300), {}},
        {"FifthPairNeverRead",
         "100 200\n100 500\n300 500\n300 200\n900 900\n",
         8,
         false,
         0,
         false,
         0,
         Georef(100, 200, 200, 300),
         {}},
        {"BlanksAndTabsAround",
         "  \t100 200  \r\n\t300\t500\t\r\n",
         8,
         false,
         0,
         false,
         0,
         Georef(100, 200, 200, 300),
         {}},
        {"ThreeNumbersPassedOver", "1 2 3\n100 200\n300 500\n", 8, false, 0, false, 0, Georef(100, 200, 200, 300), {}},
        {"ZeroWidth",
         "100 200\n100 500\n",
         8,
         false,
         0,
         false,
         -3,
         GEOREF_{},
         {"W Nieprawidłowe zakresy rastra (zakres po długości = 0): %s", kDefault}},
        {"ZeroHeight",
         "100 200\n300 200\n",
         8,
         false,
         0,
         false,
         -3,
         GEOREF_{},
         {"W Nieprawidłowe zakresy rastra (zakres po wysokości = 0): %s", kDefault}},
        {"ProportionsWarnButAccept",
         "100 200\n300 500\n",
         8,
         false,
         0,
         true,
         0,
         Georef(100, 200, 200, 300),
         {"W Nieprawidłowe zakresy rastra (długość w pikselach/szerokość w pikselach != dX/dY): %s",
          "W Jeśli nie chcesz sprawdzać tego warunku to wyłącz \"Proporcje\" z okienka \"Właściwości\"."}},
        {"ProportionsMatch", "100 200\n300 300\n", 8, false, 0, true, 0, Georef(100, 200, 200, 100), {}},
        {"OnePair", "100 200\n", 8, false, 0, false, -5, GEOREF_{}, tooFew},
    };
}

class GeoFileTest : public ::testing::TestWithParam<GeoCase> {
protected:
    // GEO numbers are parsed with the user's decimal separator, so the dot has to be in force
    // while these files, written with dots, are read.
    DecimalSeparatorGuard dot_{'.'};
    vqtest::TempDir dir_;
};

TEST_P(GeoFileTest, Reads) {
    const GeoCase& c = GetParam();
    const std::string file = (dir_ / "a.geo").string();
    vqtest::WriteFile(file, c.Text);
    CompanionReadOptions opt;
    opt.SwapXY = c.SwapXY;
    opt.GeoCornerOrder = c.CornerOrder;
    MessageList messages;
    GeoTexts texts;
    GEOREF_ g;
    EXPECT_EQ(c.Code, ReadGeoFile(file, &messages, &texts, g, c.CheckProportions, Info(2000, 1000, c.Bits), opt));
    if (c.Code == 0) ExpectGeoref(c.Expected, g, 1e-6);
    // The messages are compared as a whole and in order, so a case with an empty list also proves
    // that the reader stayed silent.
    EXPECT_EQ(Lines(c.Messages, file), messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeoFileTest, ::testing::ValuesIn(GeoCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

class GeoWorldFixture : public ::testing::Test {
protected:
    DecimalSeparatorGuard dot_{'.'};
    vqtest::TempDir dir_;
    MessageList messages_;
};

TEST_F(GeoWorldFixture, GeoHeaderLinesFollowCheckedBoxes) {
    const std::string file = (dir_ / "a.geo").string();
    vqtest::WriteFile(file, "  PUWG 1992 \r\nark 12\n100 200\n300 500\n");
    CompanionReadOptions opt;
    // The checked boxes take the header lines one after another, whatever the position of the box:
    // box 2 gets the first line and box 4 the second. Surrounding blanks and the carriage return
    // are dropped, and the unchecked boxes stay empty.
    opt.GeoHeaderLines = {false, true, false, true};
    GeoTexts texts;
    GEOREF_ g;
    ASSERT_EQ(0, ReadGeoFile(file, &messages_, &texts, g, false, Info(10, 10), opt));
    EXPECT_EQ((GeoTexts{"", "PUWG 1992", "", "ark 12"}), texts);
    ExpectGeoref(Georef(100, 200, 200, 300), g);
}

TEST_F(GeoWorldFixture, GeoHeaderLineInWindows1250IsDecoded) {
    const std::string file = (dir_ / "a.geo").string();
    // The first four bytes are not valid UTF-8, so the text comes out right only if the reader
    // decodes them from Windows-1250. The plain letter d is written as an escape too, because a d
    // directly after \xF3 would be taken as a further hex digit.
    vqtest::WriteFile(file, "\xA3\xF3\x64\x9F ark\n100 200\n300 500\n");
    CompanionReadOptions opt;
    opt.GeoHeaderLines = {true, false, false, false};
    GeoTexts texts;
    GEOREF_ g;
    ASSERT_EQ(0, ReadGeoFile(file, &messages_, &texts, g, false, Info(10, 10), opt));
    EXPECT_EQ("Łódź ark", texts[0]);
}

TEST_F(GeoWorldFixture, GeoNumbersUseTheUserSeparator) {
    const std::string file = (dir_ / "a.geo").string();
    vqtest::WriteFile(file, "100,5 200\n300,5 500,25\n");
    GEOREF_ g;
    // With the dot in force "100,5" is no number, so the file has no usable pairs and the code is
    // -5. The reader also takes a null pointer for the header texts.
    EXPECT_EQ(-5, ReadGeoFile(file, &messages_, nullptr, g, false, Info(10, 10), {}));
    DecimalSeparatorGuard comma(',');
    messages_.clear();
    ASSERT_EQ(0, ReadGeoFile(file, &messages_, nullptr, g, false, Info(10, 10), {}));
    ExpectGeoref(Georef(100.5, 200, 200, 300.25), g);
}

TEST_F(GeoWorldFixture, MissingFileCannotBeRead) {
    for (const std::string name : {"none.geo", "none.tfw"}) {
        const std::string file = (dir_ / name).string();
        MessageList messages;
        GEOREF_ g;
        const int code = name.ends_with(".geo") ? ReadGeoFile(file, &messages, nullptr, g, false, Info(1, 1), {})
                                                : ReadWorldFile(file, &messages, g, false, Info(1, 1), {});
        EXPECT_EQ(-4, code);
        EXPECT_EQ(MessageList{"E Nie można odczytać pliku: " + file}, messages);
    }
    // A folder is no companion file either.
    std::filesystem::create_directory(dir_ / "dir.tfw");
    GEOREF_ g;
    EXPECT_EQ(-4, ReadWorldFile((dir_ / "dir.tfw").string(), &messages_, g, false, Info(1, 1), {}));
}

// World file of a raster whose upper-left pixel corner is (x0, y0), pixel size s, turned by deg.
std::string WorldText(double x0, double y0, double s, double deg, double dOverride = NAN) {
    const double t = deg * 3.141592653589793 / 180.0;
    // A and D are the step of one column, B and E the step of one row, which points down, hence
    // the minus in E. NAN as dOverride means not given; a value there changes D alone, so at deg 0
    // it yields a slight turn with B still 0.
    const double A = s * std::cos(t), D = std::isnan(dOverride) ? s * std::sin(t) : dOverride, B = s * std::sin(t),
                 E = -s * std::cos(t);
    char buf[400];
    // A world file stores the centre of the upper-left pixel, so half a column step and half a row
    // step are added to its corner. For (1000, 2000), 0.1 and 30 degrees this gives about
    // 1000.0683 and 1999.9817. Twelve decimals keep a D as small as 0.0000004 intact.
    std::snprintf(buf, sizeof buf, "%.12f\n%.12f\n%.12f\n%.12f\n%.12f\n%.12f\n", A, D, B, E, x0 + A / 2 + B / 2,
                  y0 + D / 2 + E / 2);
    return buf;
}

struct WorldCase {
    const char* Name;
    std::string Text;
    int Bits = 8;
    bool SwapXY = false;
    int Code = 0;
    GEOREF_ Expected;
    std::vector<std::string> Messages;
};

void PrintTo(const WorldCase& c, std::ostream* os) { *os << c.Name; }

std::vector<WorldCase> WorldCases() {
    // 1000 x 500 pixels of 0.1: LL = UL + 500 * (B, E).
    const double t30 = 30 * 3.141592653589793 / 180, tm20 = -20 * 3.141592653589793 / 180;
    // The expected origin is the lower-left corner while the file describes the upper-left one:
    // 500 rows of 0.1 shift it by (25, -43.301) to about (1025, 1956.699), and the size is 100 x
    // 50.
    const GEOREF_ turned30 = Georef(1000 + 50 * std::sin(t30), 2000 - 50 * std::cos(t30), 100, 50, 30, 30);
    // A turn of -20 degrees is expected as 340, because the reader reports a clockwise turn as a
    // positive angle below 360.
    const GEOREF_ turnedM20 = Georef(1000 + 50 * std::sin(tm20), 2000 - 50 * std::cos(tm20), 100, 50, 340, 340);
    const std::vector<std::string> malformed = {"W Nieprawidłowa struktura pliku TFW lub JGW: %s", kDefault};
    const std::vector<std::string> zero = {
        "W Nieprawidłowe wartości georeferencji TFW lub JGW, wykryto zerowe wielkości pikseli: %s", kDefault};
    const std::vector<std::string> monoTurned = {
        "W Nieprawidłowe wartości georeferencji TFW lub JGW, wykryto niezerowe skręcenie dla rastra "
        "monochromatycznego: %s",
        kDefault};
    // In Unrotated the centre 100.025, 224.975 less half a pixel of 0.05 gives the corner (100,
    // 225), and 500 rows of 0.05 lead down to (100, 200). Swapped axes exchange X and Y and add a
    // turn of 90 degrees. For one bit, a D of 0.0000004 over 1000 columns rises by 0.0004 and is
    // accepted with its tiny angle kept, while 0.000002 rises by 0.002 and is refused. A seventh
    // line is ignored, but a missing or non-numeric one among the six makes the file malformed.
    return {
        {"Unrotated", "0.05\n0\n0\n-0.05\n100.025\n224.975\n", 8, false, 0, Georef(100, 200, 50, 25), {}},
        {"UnrotatedCrLfAndBlanks",
         " 0.05 \r\n0\r\n0\r\n-0.05\r\n100.025\r\n224.975\r\nignored\r\n",
         8,
         false,
         0,
         Georef(100, 200, 50, 25),
         {}},
        {"TurnedCornerShiftUsesAllTerms", WorldText(1000, 2000, 0.1, 30), 8, false, 0, turned30, {}},
        {"TurnedClockwiseAngleBelow360", WorldText(1000, 2000, 0.1, -20), 8, false, 0, turnedM20, {}},
        {"SwapAxes", "0.05\n0\n0\n-0.05\n100.025\n224.975\n", 8, true, 0, Georef(200, 100, 50, 25, 90, 90), {}},
        {"ZeroA", "0\n0\n0\n-0.05\n100\n225\n", 8, false, -3, GEOREF_{}, zero},
        {"ZeroE", "0.05\n0\n0\n0\n100\n225\n", 8, false, -3, GEOREF_{}, zero},
        {"OneBitTinyRotationAccepted",
         WorldText(100, 225, 0.05, 0, 0.0000004),
         1,
         false,
         0,
         Georef(100, 200, 50.0, 25, 0.0004 / 50 * 180 / 3.141592653589793, 0.0004 / 50 * 180 / 3.141592653589793),
         {}},
        {"OneBitRotationRefused", WorldText(100, 225, 0.05, 0, 0.000002), 1, false, -3, GEOREF_{}, monoTurned},
        {"FiveLines", "0.05\n0\n0\n-0.05\n100\n", 8, false, -3, GEOREF_{}, malformed},
        {"TextLine", "0.05\n0\nzero\n-0.05\n100\n225\n", 8, false, -3, GEOREF_{}, malformed},
    };
}

class WorldFileTest : public ::testing::TestWithParam<WorldCase> {
protected:
    DecimalSeparatorGuard dot_{'.'};
    vqtest::TempDir dir_;
};

TEST_P(WorldFileTest, Reads) {
    const WorldCase& c = GetParam();
    const std::string file = (dir_ / "a.tfw").string();
    vqtest::WriteFile(file, c.Text);
    CompanionReadOptions opt;
    opt.SwapXY = c.SwapXY;
    MessageList messages;
    GEOREF_ g;
    EXPECT_EQ(c.Code, ReadWorldFile(file, &messages, g, false, Info(1000, 500, c.Bits), opt));
    if (c.Code == 0) ExpectGeoref(c.Expected, g, 1e-6);
    EXPECT_EQ(Lines(c.Messages, file), messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldFileTest, ::testing::ValuesIn(WorldCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GeoWorldFixture, WorldFileIsReadWithDotWhateverTheUserSeparator) {
    // The comma stands for a user setting that must not matter here: a file with dots and one with
    // commas both have to give the same extent.
    DecimalSeparatorGuard comma(',');
    const std::string dotted = (dir_ / "dot.tfw").string(), old = (dir_ / "comma.jgw").string();
    vqtest::WriteFile(dotted, "0.05\n0\n0\n-0.05\n100.025\n224.975\n");
    vqtest::WriteFile(old, "0,05\n0\n0\n-0,05\n100,025\n224,975\n");
    for (const std::string& file : {dotted, old}) {
        GEOREF_ g;
        ASSERT_EQ(0, ReadWorldFile(file, &messages_, g, false, Info(1000, 500), {})) << file;
        ExpectGeoref(Georef(100, 200, 50, 25), g, 1e-9);
    }
}

TEST_F(GeoWorldFixture, WorldFileWithoutPixelSizeIsAComputationError) {
    const std::string file = (dir_ / "a.tfw").string();
    vqtest::WriteFile(file, "0.05\n0\n0\n-0.05\n100.025\n224.975\n");
    GEOREF_ g;
    // The file itself is well formed, but with 0 x 0 pixels the computation divides by zero; the
    // reader turns that into code -12 and one E line and leaves the georeference at its default.
    EXPECT_EQ(-12, ReadWorldFile(file, &messages_, g, false, Info(0, 0), {}));
    EXPECT_EQ(MessageList{"E Nastąpił wyjątek przy obliczaniu georeferencji rastra z pliku TFW lub JGW: " + file +
                          ", ERROR: Dzielenie przez zero"},
              messages_);
    EXPECT_EQ(GEOREF_{}, g);
}

}  // namespace
