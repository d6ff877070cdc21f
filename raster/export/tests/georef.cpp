// GEO and TFW files of the export: header lines, corners and their order, world-file terms at the
// centre of the upper-left pixel, and failures as one "E " line that keeps the old file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "raster/tests/core_export_support.h"
#include "raster/tests/core_georef_support.h"
#include "raster/export/export_record.h"
#include "raster/export/georef_writers.h"
#include "raster/core/pixel_world.h"

namespace {

using namespace exporttest;
using Lines_ = std::vector<std::string>;

// Lower-left (100, 200), 10 wide and 5 high: corners LD 100 200, LG 100 205, PG 110 205, PD 110 200.
const GEOREF_ kPlain = georef_test::Georef(100, 200, 10, 5);

// Shared state of the GEO and TFW tests: a temporary folder, a decimal separator set to '.' so
// that the number texts compared below come out the same on every machine, and a recorder that
// keeps each message box and gives the scripted answer in place of a user.
class GeoExport : public ::testing::Test {
protected:
    fs::path P(const std::string& name) const { return dir_ / name; }

    // The 1000 x 500 pixels cover the 10 x 5 units of kPlain, so a pixel is 0.01 along both axes;
    // the world-file numbers expected further down rest on this. The four header texts line up
    // with the four HeaderOn switches.
    std::unique_ptr<GFLIMG> RasterA() {
        auto r = Raster(Picture(gfl::BitmapType::Binary, 1000, 500), P("a.tif").string(), kPlain);
        r->GeoHeaderTexts = {"a.tif", "1965", "a", "-"};
        return r;
    }

    vqtest::TempDir dir_;
    georef_test::DecimalSeparatorGuard separator_{'.'};
    BoxRecorder boxes_;
};

TEST_F(GeoExport, HeaderLinesAndCornersInTheChosenOrder) {
    GeoWriteOptions o;
    // Only the first two header lines are switched on, so "a" and "-" of the raster must not turn
    // up in any expected list.
    o.HeaderOn = {true, true, false, false};
    const auto raster = RasterA();
    const std::string ld = "100.000 200.000", lg = "100.000 205.000", pg = "110.000 205.000",
                      pd = "110.000 200.000";
    // The arrays run LD, LG, PG, PD. CornerOn picks the corners and CornerLabel gives the place of
    // each: labels 1, 4, 3, 2 put PD second and LG last, hence ld, pd, pg, lg. LD and PG keep
    // labels 1 and 3 in both directions, so that diagonal reads the same either way, while the
    // other one comes out as pd, lg.
    struct Case {
        const char* what;
        std::array<bool, 4> corners;
        std::array<int, 4> labels;
        Lines_ expected;
    };
    const Case cases[] = {
        {"clockwise", {true, true, true, true}, {1, 2, 3, 4}, {"a.tif", "1965", ld, lg, pg, pd}},
        {"counter-clockwise", {true, true, true, true}, {1, 4, 3, 2}, {"a.tif", "1965", ld, pd, pg, lg}},
        {"one diagonal, clockwise", {true, false, true, false}, {1, 2, 3, 4}, {"a.tif", "1965", ld, pg}},
        {"one diagonal, counter-clockwise", {true, false, true, false}, {1, 4, 3, 2}, {"a.tif", "1965", ld, pg}},
        {"other diagonal", {false, true, false, true}, {1, 4, 3, 2}, {"a.tif", "1965", pd, lg}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o.CornerOn = c.corners;
        o.CornerLabel = c.labels;
        MessageList lines;
        WriteGeoFile(*raster, P("a.GEO").string(), 0, kWriteOverwrite, &lines, o);
        EXPECT_TRUE(lines.empty());
        // Starts as the opposite of the expected value, so a flag that Lines left untouched would
        // fail the check. Files of this writer end with a line end, unlike those for a database
        // raster.
        bool lineEnd = false;
        EXPECT_EQ(Lines(P("a.GEO"), &lineEnd), c.expected);
        EXPECT_TRUE(lineEnd);
    }
}

TEST_F(GeoExport, BlankHeaderTextsAreLeftOutFromBothSources) {
    auto raster = RasterA();
    // With the first three switches on, "  a.tif " is trimmed and kept, the spaces and the tab are
    // dropped as blank lines, and "x" stays out because its switch is off.
    raster->GeoHeaderTexts = {"  a.tif ", "   ", "\t", "x"};
    GeoWriteOptions o;
    o.HeaderOn = {true, true, true, false};
    // The edits pass through the same switches but are not trimmed: " r " keeps its spaces, the
    // blank second text is dropped, "d1" is written and "d2" is switched off.
    o.HeaderEdits = {" r ", "  ", "d1", "d2"};
    o.CornerOn = {true, false, true, false};
    const struct {
        int source;
        Lines_ expected;
    } cases[] = {
        {0, {"a.tif", "100.000 200.000", "110.000 205.000"}},   // trimmed raster texts
        {1, {" r ", "d1", "100.000 200.000", "110.000 205.000"}},  // the edits as typed
        {7, {"100.000 200.000", "110.000 205.000"}},             // no header
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        MessageList lines;
        WriteGeoFile(*raster, P("a.GEO").string(), c.source, kWriteOverwrite, &lines, o);
        EXPECT_EQ(Lines(P("a.GEO")), c.expected);
    }
}

TEST_F(GeoExport, NumbersFollowTheUsersSeparatorExceptInWorldFiles) {
    // Takes over from the fixture's '.' for this test only, since the inner guard is destroyed
    // before the fixture's own.
    georef_test::DecimalSeparatorGuard comma(',');
    const auto raster = RasterA();
    MessageList lines;
    GeoWriteOptions o;
    o.CornerOn = {true, false, true, false};
    WriteGeoFile(*raster, P("a.GEO").string(), 0, kWriteOverwrite, &lines, o);
    // Written under the same comma as the GEO file, yet its numbers must keep the point, because
    // programs that read world files expect it whatever the user's settings are.
    WriteTfwFile(*raster, P("a.TFW").string(), kWriteOverwrite, &lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Lines(P("a.GEO")), (Lines_{"100,000 200,000", "110,000 205,000"}));
    // C and F at the centre of the upper-left pixel of a 1000 x 500 raster.
    bool lineEnd = true;
    EXPECT_EQ(Lines(P("a.TFW"), &lineEnd),
              (Lines_{"0.0100000000", "0.0000000000", "0.0000000000", "-0.0100000000", "100.0050000000",
                      "204.9950000000"}));
    // The world file stops right after its sixth number; lineEnd was set to true beforehand so
    // that this check means something.
    EXPECT_FALSE(lineEnd);
}

TEST_F(GeoExport, RotatedWorldFileTerms) {
    // 200 x 100 pixels of 0.5, turned 30 degrees about the lower-left corner (1000, 2000).
    const GEOREF_ g = georef_test::Georef(1000, 2000, 100, 50, 30, 30);
    MessageList lines;
    EXPECT_TRUE(WriteTfwFilePart(g, 200, 100, kWriteOverwrite, &lines, P("r.tfw").string()));
    ASSERT_TRUE(lines.empty());
    const Lines_ tfw = Lines(P("r.tfw"));
    // Stops the test here when the file is short, since the six lines are indexed next.
    ASSERT_EQ(tfw.size(), 6u);
    // A world file lists its terms as A, D, B, E, C, F, which is why d is read before b. They mean
    // x = A * column + B * row + C and y = D * column + E * row + F.
    const double a = std::stod(tfw[0]), d = std::stod(tfw[1]), b = std::stod(tfw[2]), e = std::stod(tfw[3]);
    const double c = std::stod(tfw[4]), f = std::stod(tfw[5]);
    EXPECT_NEAR(a, 0.5 * std::cos(kPi / 6), 1e-7);
    EXPECT_NEAR(d, 0.5 * std::sin(kPi / 6), 1e-7);
    EXPECT_NEAR(b, 0.5 * std::sin(kPi / 6), 1e-7);
    EXPECT_NEAR(e, -0.5 * std::cos(kPi / 6), 1e-7);
    // Upper-left corner: lower-left + 50 along the turned left edge; then half a pixel inwards.
    const double ulx = 1000 - 50 * std::sin(kPi / 6), uly = 2000 + 50 * std::cos(kPi / 6);
    // With numbers: the corner is 1000 - 25 = 975 and 2000 + 43.3013 = 2043.3013. Half a pixel
    // along the row and half down the column add 0.2165 + 0.125 to x and 0.125 - 0.2165 to y,
    // giving about 975.3415 and 2043.2098.
    EXPECT_NEAR(c, ulx + a / 2 + b / 2, 1e-3);
    EXPECT_NEAR(f, uly + d / 2 + e / 2, 1e-3);
}

TEST_F(GeoExport, PartWritersAndTheDatabaseRasterGeo) {
    GeoWriteOptions o;
    o.HeaderOn = {true, true, true, true};
    o.HeaderEdits = {"nie", "pisać", "w", "pliku"};
    MessageList lines;
    // All four header switches are on and the edits are filled, but the part writer puts out the
    // corners alone.
    EXPECT_TRUE(WriteGeoFilePart(kPlain, P("cut.GEO").string(), kWriteOverwrite, &lines, o));
    EXPECT_EQ(Lines(P("cut.GEO")), (Lines_{"100.000 200.000", "100.000 205.000", "110.000 205.000", "110.000 200.000"}));

    // From the database: fixed header lines, the four corners in fixed order whatever the
    // window shows, no line end after the last.
    o.CornerOn = {true, false, true, false};
    // These choices would leave only LD and PG for the other GEO writer; here all four corners
    // must still appear as LD, LG, PG, PD. The target name comes from the raster's path, scan.tif
    // giving scan.GEO.
    o.CornerLabel = {1, 4, 3, 2};
    WriteGeoFileForBaseRaster(P("scan.tif").string(), kPlain, &lines, o);
    bool lineEnd = true;
    EXPECT_EQ(Lines(P("scan.GEO"), &lineEnd), (Lines_{"scan.tif", "jak w rysunku", "----", "----", "100.000 200.000",
                                                    "100.000 205.000", "110.000 205.000", "110.000 200.000"}));
    EXPECT_FALSE(lineEnd);
    // The header switches do count for the database raster, although its texts are fixed: with the
    // first one off the file name line goes and the second text moves to the front.
    o.HeaderOn = {false, true, false, false};
    WriteGeoFileForBaseRaster(P("scan.tif").string(), kPlain, &lines, o);
    EXPECT_EQ(Lines(P("scan.GEO")).front(), "jak w rysunku");
    EXPECT_TRUE(lines.empty());
}

TEST_F(GeoExport, ExistingTargetRuleOfTheGeoAndTfwWriters) {
    const auto raster = RasterA();
    const fs::path geo = P("a.GEO"), tfw = P("a.TFW");
    // Mode 1 asks and gets Cancel, mode 2 keeps the file without asking, and -1 is no valid mode.
    // In all three the old text has to survive in both files.
    for (int mode : {1, 2, -1}) {
        SCOPED_TRACE(mode);
        vqtest::WriteFile(geo, "stary");
        vqtest::WriteFile(tfw, "stary");
        boxes_.calls.clear();
        boxes_.Answer(win::IDCANCEL);
        MessageList lines;
        WriteGeoFile(*raster, geo.string(), 0, mode, &lines, {});
        WriteTfwFile(*raster, tfw.string(), mode, &lines);
        EXPECT_EQ(vqtest::ReadFile(geo), "stary");
        EXPECT_EQ(vqtest::ReadFile(tfw), "stary");
        if (mode == 1) {
            ASSERT_EQ(boxes_.calls.size(), 2u);
            EXPECT_EQ(boxes_.calls[0].text, "Plik GEO o nazwie: " + geo.string() + " istnieje, czy nadpisać?");
            EXPECT_EQ(boxes_.calls[1].text, "Plik TFW o nazwie: " + tfw.string() + " istnieje, czy nadpisać?");
        }
        // A declined or skipped file is no failure; a mode outside 0..2 is.
        EXPECT_EQ(lines.size(), mode == -1 ? 2u : 0u);
    }
    boxes_.Answer(win::IDOK);
    MessageList lines;
    // The same question answered with OK replaces the file. Default options give no header line,
    // so the four lines are the four corners.
    WriteGeoFile(*raster, geo.string(), 1, kWriteAsk, &lines, {});
    EXPECT_EQ(Lines(geo).size(), 4u);
}

TEST_F(GeoExport, BadTargetsGiveTheWritersLineAndKeepTheOldFile) {
    const fs::path plain = P("plik.txt");
    vqtest::WriteFile(plain, "zwykły plik");
    const fs::path readOnly = P("ro.GEO");
    vqtest::WriteFile(readOnly, "stary");
    // Only the owner's read bit stays. The writers look at the permission bits, so the target is
    // refused even when the tests run under an account that may write anywhere.
    fs::permissions(readOnly, fs::perms::owner_read);
    const auto raster = RasterA();
    const std::string under = (plain / "a.GEO").string();

    // Three ways to fail: a folder that would have to lie under a plain file, a read-only target,
    // and a file name of 304 characters, longer than the 255 that common file systems take.
    for (const std::string& target : {under, readOnly.string(), P(std::string(300, 'g') + ".GEO").string()}) {
        SCOPED_TRACE(target.substr(0, 80));
        const auto before = FileNames(dir_.path());
        MessageList lines;
        WriteGeoFile(*raster, target, 0, kWriteOverwrite, &lines, {});
        WriteTfwFile(*raster, target, kWriteOverwrite, &lines);
        EXPECT_FALSE(WriteGeoFilePart(kPlain, target, kWriteOverwrite, &lines, {}));
        EXPECT_FALSE(WriteTfwFilePart(kPlain, 10, 10, kWriteOverwrite, &lines, target));
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_TRUE(StartsWith(lines[0], "E Nastąpił wyjątek przy zapisie GEO dla rastra: " + target + ", treść: "));
        EXPECT_TRUE(StartsWith(lines[1], "E Nastąpił wyjątek przy zapisie TFW dla rastra: " + target + ", ERROR: "));
        EXPECT_TRUE(StartsWith(lines[2], "E Nastąpił wyjątek przy zapisie GEO dla rastra: " + target + ", treść: "));
        EXPECT_TRUE(StartsWith(lines[3], "E Nastąpił wyjątek przy zapisie TFW dla rastra: " + target + ", ERROR: "));
        // The same set of names as before the calls means that a failed write leaves no partly
        // written or temporary file behind.
        EXPECT_EQ(FileNames(dir_.path()), before);
        EXPECT_EQ(vqtest::ReadFile(readOnly), "stary");
    }

    MessageList lines;
    WriteGeoFileForBaseRaster((plain / "scan.tif").string(), kPlain, &lines, {});
    EXPECT_EQ(lines, (MessageList{"E Nie można zapisać do pliku: " + (plain / "scan.GEO").string()}));

    // A raster without a pixel size gets no world file.
    lines.clear();
    // The georeference spans 10 units, but with a width of 0 pixels there is no pixel size to
    // derive from it. The call returns false, adds one line and creates no file.
    EXPECT_FALSE(WriteTfwFilePart(kPlain, 0, 10, kWriteOverwrite, &lines, P("zero.TFW").string()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(fs::exists(P("zero.TFW")));
    EXPECT_TRUE(boxes_.calls.empty());
}

}  // namespace
