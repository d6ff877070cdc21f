// The system dispatch and the sheets a range or polygon touches.
#include <gtest/gtest.h>

#include <algorithm>

#include "sheets/sheet_systems.h"
#include "sheets/ukladwsp.h"

namespace {

// A definition system read from memory, counting its reads.
struct DefinitionSystems : SheetSystems {
    // Returned for whatever system id is asked, so a test changes it before using a new id.
    std::string param;
    int reads = 0;
    // When false, the name operations answer 1 for a definition system instead of throwing.
    bool available = true;
    std::string DajParamUkladuMapy(unsigned) override {
        ++reads;
        return param;
    }
    bool DefinitionsAvailable() override { return available; }
};

// Leaves the ring as given, open or closed, so tests can try both forms.
std::vector<TzqDPoint3d> Ring(std::initializer_list<std::pair<double, double>> pts) {
    std::vector<TzqDPoint3d> v;
    for (const auto& [x, y] : pts) v.emplace_back(x, y);
    return v;
}

// Passes no range, so the polygon alone decides, and starts from an empty output because the call
// adds to what is already there.
std::string List(SheetSystems& s, const std::vector<TzqDPoint3d>& ring, int system, int scale) {
    std::string out;
    s.okresl_sekcje_w_randze(nullptr, ring.data(), static_cast<int>(ring.size()), out, scale, system, scale);
    return out;
}

// The 1:500 sheet "6.176.28.11.1.3" of the 2000 zone 6: x 6556000..6556400, y 5802500..5802750.
constexpr double kX = 6556000, kY = 5802500;

TEST(SheetsInRange, PolygonInsideOneSheet) {
    SheetSystems s;
    EXPECT_EQ(List(s, Ring({{kX + 10, kY + 10}, {kX + 300, kY + 20}, {kX + 200, kY + 200}, {kX + 10, kY + 10}}), 6, 500),
              "6.176.28.11.1.3\r\n");
    // The same ring given without its closing vertex is closed here.
    EXPECT_EQ(List(s, Ring({{kX + 10, kY + 10}, {kX + 300, kY + 20}, {kX + 200, kY + 200}}), 6, 500),
              "6.176.28.11.1.3\r\n");
}

TEST(SheetsInRange, NeighbourAcrossTheEastEdge) {
    SheetSystems s;
    const auto rect = [](double east) {
        return Ring({{kX + 100, kY + 50}, {east, kY + 50}, {east, kY + 200}, {kX + 100, kY + 200}, {kX + 100, kY + 50}});
    };
    // The sheet is 400 wide. Reaching 0.05 past its east edge brings in the neighbour; ending
    // exactly on the edge doesn't.
    EXPECT_EQ(List(s, rect(kX + 400.05), 6, 500), "6.176.28.11.1.3\r\n6.176.28.11.1.4\r\n");
    EXPECT_EQ(List(s, rect(kX + 400), 6, 500), "6.176.28.11.1.3\r\n");
}

TEST(SheetsInRange, EachSheetOnceAndNotTwiceInTheOutput) {
    SheetSystems s;
    std::string out = "6.176.28.11.1.4\r\n";
    const auto ring = Ring({{kX + 10, kY + 10}, {kX + 790, kY + 10}, {kX + 790, kY + 240}, {kX + 10, kY + 240}});
    // The ring spans two sheets, from 10 to 790. The name already in out stays where it is and
    // isn't added again; the missing one goes after it.
    s.okresl_sekcje_w_randze(nullptr, ring.data(), 4, out, 500, 6, 500);
    EXPECT_EQ(out, "6.176.28.11.1.4\r\n6.176.28.11.1.3\r\n");
}

TEST(SheetsInRange, RangeWithoutPolygonAndTheBadInputs) {
    SheetSystems s;
    std::string out;
    // The order is x min, y min, x max, y max.
    const double range[4] = {kX + 10, kY + 10, kX + 790, kY + 240};
    s.okresl_sekcje_w_randze(range, static_cast<const TzqDPoint3d*>(nullptr), 0, out, 500, 6, 500);
    EXPECT_EQ(out, "6.176.28.11.1.3\r\n6.176.28.11.1.4\r\n");

    // Minimum and maximum are swapped here, and the next range lies far from the 2000 zones; both
    // must leave the output empty rather than fail.
    const double inverted[4] = {kX + 790, kY + 240, kX + 10, kY + 10};
    const double outside[4] = {0, 0, 10, 10};
    for (const double* r : {inverted, outside}) {
        out.clear();
        s.okresl_sekcje_w_randze(r, static_cast<const TzqDPoint3d*>(nullptr), 0, out, 500, 6, 500);
        EXPECT_EQ(out, "");
    }
    for (int system : {0, -3, 12345}) {  // unknown systems: no definition without a database
        out.clear();
        s.okresl_sekcje_w_randze(range, static_cast<const TzqDPoint3d*>(nullptr), 0, out, 500, system, 500);
        EXPECT_EQ(out, "");
    }
    // Zero, a negative value and scales that the 2000 scheme doesn't have list nothing.
    for (int scale : {0, -500, 1, 333}) {
        out.clear();
        s.okresl_sekcje_w_randze(range, static_cast<const TzqDPoint3d*>(nullptr), 0, out, scale, 6, scale);
        EXPECT_EQ(out, "");
    }
    // Two vertices enclose no area, so there is no sheet to list.
    const auto two = Ring({{kX + 10, kY + 10}, {kX + 300, kY + 20}});
    EXPECT_EQ(List(s, two, 6, 500), "");
    const DPoint3d pts[] = {{kX + 10, kY + 10}, {kX + 300, kY + 20}, {kX + 200, kY + 200}};
    out.clear();
    // The range alone covers two sheets, as shown above; with a polygon given too, just the
    // polygon's sheet is listed.
    s.okresl_sekcje_w_randze(range, pts, 3, out, 500, 6, 500);
    EXPECT_EQ(out, "6.176.28.11.1.3\r\n");
}

TEST(SheetsInRange, System1965NamesGroupedByThree) {
    SheetSystems s;
    // Inside the 1:500 sheet "1904440114" of zone 1.
    const double x = 4352000 + 56000 + 400, y = 5284500;
    // Every id of 1 to 5 names the 1965 scheme; the zone comes from the point.
    for (int system : {1, 3}) {
        EXPECT_EQ(List(s, Ring({{x + 10, y + 10}, {x + 300, y + 10}, {x + 300, y + 200}, {x + 10, y + 10}}), system, 500),
                  "190.444.011.4\r\n");
    }
}

TEST(SheetsInRange, DefinitionSheetsSmallerThanTheStepAreAllListed) {
    // 200 x 200 sheets at 1:1000, smaller than the standard 800 x 500 step.
    DefinitionSystems s;
    s.param = "1:1000\n200\n200\n/\n";
    // i counts columns and j rows, while the line holds y before x: S14 becomes "S14 800 200",
    // with its corner at x 200, y 800.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            s.param += "S" + std::to_string(i) + std::to_string(j) + " " + std::to_string(j * 200) + " " +
                       std::to_string(i * 200) + "\n";
    // Drops a definition of system 500 that an earlier test may have loaded, which would otherwise
    // be used in place of this param.
    SheetSystems::ForgetLoadedDefinitions();
    const auto ring = Ring({{10, 10}, {990, 10}, {990, 990}, {10, 990}});
    const std::string out = List(s, ring, 500, 1000);
    int lines = 0;
    for (std::size_t p = out.find("\r\n"); p != std::string::npos; p = out.find("\r\n", p + 2)) ++lines;
    EXPECT_EQ(lines, 25) << out;
    // S44 is the far north-east sheet, so finding it shows that the walk reaches the end of both
    // axes.
    EXPECT_NE(out.find("S44\r\n"), std::string::npos);
}

TEST(SheetsInRange, DefinitionIsReadOnceARun) {
    // 25 sheets of 200 x 200 m, each found by many samples of a range and of a polygon.
    DefinitionSystems s;
    s.param = "1:1000\n200\n200\n/\n";
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            s.param += "S" + std::to_string(i) + std::to_string(j) + " " + std::to_string(j * 200) + " " +
                       std::to_string(i * 200) + "\n";
    const double range[] = {0, 0, 1000, 1000};
    for (const bool byPolygon : {false, true}) {
        SCOPED_TRACE(byPolygon ? "polygon" : "range");
        // Both passes start with nothing loaded and a zero count, so the second can't profit from
        // the first one's reads.
        SheetSystems::ForgetLoadedDefinitions();
        s.reads = 0;
        std::string out;
        if (byPolygon) out = List(s, Ring({{10, 10}, {990, 10}, {990, 990}, {10, 990}}), 500, 1000);
        else s.okresl_sekcje_w_randze(range, static_cast<const TzqDPoint3d*>(nullptr), 0, out, 1000, 500, 1000);
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 25) << out;
        // The names, the single-name and the corner operations read it once each.
        EXPECT_EQ(s.reads, 3);
    }
}

TEST(SheetDispatch, DefinitionSystemsAndTheirCaching) {
    DefinitionSystems s;
    // P1 is 2500 high and 4000 wide, with its corner at y 5500000, x 4550000. It splits into 2 x 2
    // parts of 2000 x 1250, labelled from the north: A B, then C D.
    s.param = "1:5000\n2500\n4000\n/2\n.\nA B\nC D\n/\nP1 5500000 4550000\n";
    SheetSystems::ForgetLoadedDefinitions();
    std::string names;
    // The point is 1000 east and 2000 north of P1's corner: the west half and, as 2000 exceeds
    // 1250, the north row, so A. At 3000 east the next call gives B.
    EXPECT_EQ(s.DajNazwySekcji(names, DPoint3d(4551000, 5502000), 2500, 500), 0);
    EXPECT_EQ(names, "P1.A");
    EXPECT_EQ(s.DajNazwySekcji(names, DPoint3d(4553000, 5502000), 2500, 500), 0);
    EXPECT_EQ(names, "P1.B");
    EXPECT_EQ(s.reads, 1);  // the names operation keeps the loaded definition
    // The part from the space on is ignored, and the shortened name is written back to the
    // caller's string.
    std::string name = "P1.C [opis]";
    DPoint3d corner, size;
    int scale = 0;
    EXPECT_EQ(s.DajWspSekcji(&corner, &size, &scale, name, 500), 0);
    EXPECT_EQ(name, "P1.C");
    EXPECT_EQ(corner, DPoint3d(4550000, 5500000, 0));
    EXPECT_EQ(s.reads, 2);  // the corner operation reads on every call
    // Unknown labels and points outside the definition's sheets throw, unlike a missing
    // definition, which returns 1 further down.
    EXPECT_THROW(s.DajWspSekcji(&corner, &size, &scale, name = "P1.Q", 500), ESekcjaError);
    EXPECT_THROW(s.DajNazweSekcji(name, &corner, &size, DPoint3d(0, 0), 2500, 500), ESekcjaError);
    // A refused definition is not kept as the loaded one.
    s.param = "1:7000\n1\n1\n";
    EXPECT_THROW(s.DajNazwySekcji(names, DPoint3d(0, 0), 2500, 501), ESekcjaError);
    // The id is still 501: had the refused text been kept, this call wouldn't see the new one.
    s.param = "1:5000\n2500\n4000\n/\nQ 0 0\n";
    EXPECT_EQ(s.DajNazwySekcji(names, DPoint3d(10, 10), 5000, 501), 0);
    EXPECT_EQ(names, "Q");
    s.available = false;
    // Id 502 hasn't been loaded before, so the answer depends on availability and not on a kept
    // definition.
    EXPECT_EQ(s.DajNazwySekcji(names, DPoint3d(10, 10), 5000, 502), 1);
    EXPECT_EQ(s.DajNazweSekcji(name, nullptr, nullptr, DPoint3d(10, 10), 5000, 502), 1);
}

TEST(SheetDispatch, BuiltInSystems) {
    SheetSystems s;
    std::string name = "6.176.28.11 [opis]";
    // The -1 values show which outputs a call has written.
    DPoint3d corner(-1, -1), size(-1, -1);
    int scale = -1;
    EXPECT_EQ(s.DajWspSekcji(&corner, &size, &scale, name, 6), 0);
    EXPECT_EQ(name, "6.176.28.11");
    EXPECT_EQ(corner, DPoint3d(6556000, 5802000, 0));
    EXPECT_EQ(size, DPoint3d(1600, 1000, 0));
    EXPECT_EQ(scale, 2000);
    corner = DPoint3d(-1, -1);
    std::string empty;
    EXPECT_EQ(s.DajWspSekcji(&corner, &size, &scale, empty, 6), 1);
    EXPECT_EQ(s.DajWspSekcji(&corner, &size, &scale, name, 0), 1);
    // An empty name and system 0 both return 1 and must leave the corner as it was reset above.
    EXPECT_EQ(corner, DPoint3d(-1, -1, 0));
    EXPECT_EQ(s.DajWspSekcji(&corner, &size, &scale, name = "1615c3", 99), 0);
    EXPECT_EQ(corner, DPoint3d(-305600, 20000, 0));
    EXPECT_EQ(s.DajNazweSekcji(name, &corner, &size, DPoint3d(4352000, 5280000), 100000, 1), 0);
    EXPECT_EQ(name, "190");
    // The point lies outside the 2000 zones; besides returning 1, the call clears the name, which
    // still held "190".
    EXPECT_EQ(s.DajNazwySekcji(name, DPoint3d(0, 0), 500, 6), 1);
    EXPECT_EQ(name, "");
}

}  // namespace
