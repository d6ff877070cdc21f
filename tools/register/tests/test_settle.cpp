// Parcel settlement: the difference spread over the contours, register-unit keys, the error
// drawing's name, and whole runs over parcels and contours drawn by the test.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QtTest/QTest>

#include <filesystem>

#include "tools/core/format_coord.h"
#include "tools/register/rozlicz_settle.h"
#include "tools/register/rozlicz_units.h"
#include "tools/core/cleanup_run.h"
#include "tools/register/rozliczkwd.h"
#include "settle_fixture.h"
#include "tools/tests/fixture_parts.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/hostnotice.h"

namespace fs = std::filesystem;

namespace {

// Checks how a parcel's area is shared out among its land use contours, first through single
// functions and then in whole runs. The function tests pass tables of cases to the spreading of a
// difference, the register keys and lookup, and the error drawing's name. The run tests draw
// outlines and labels, hand options to TParcelSettlement and read back attributes, land use
// records, markers, message boxes and files. Drawing, boxes and temporary folder are shared by all
// passes within a test, so loops that draw anew for each case clear the drawing first.
std::vector<TVQadKlasouz> Areas(std::initializer_list<double> areas) {
    std::vector<TVQadKlasouz> out;
    // Classes run A, B, C in the order the areas are given, so a case can still tell the records
    // apart after the spreading has reordered them: {10, 30, 20} goes in as A, B, C and comes back
    // as B, C, A.
    char klasa = 'A';
    for (double a : areas) {
        TVQadKlasouz r;
        r.klasa = std::string(1, klasa++);
        r.pole = a;
        out.push_back(r);
    }
    return out;
}

// Worked case: areas 50, 300 and 150 with a difference of 7 have shares of 0.7, 4.2 and 2.1. The
// whole parts give 0, 4 and 2, and the one unit left goes to the largest remainder, 0.7, so the
// areas become 51, 304 and 152. A negative difference goes the same way: -4 over 3, 7 and 5 takes
// 0, 1 and 1, then one more from the 7 (remainder 0.87) and one from the 3 (0.8).
TEST(SettleDistribution, WholeSharesThenLargestRemaindersAddUpToTheDifference) {
    struct Case {
        const char* name;
        std::vector<TVQadKlasouz> records;
        int d;
        std::vector<std::pair<std::string, double>> after;  // class, area in the new order
        // The part of the difference that found no record: 0 in the cases with records, the whole
        // 6 when the list is empty.
        int left;
    } cases[] = {
        {"+5 equal", Areas({100, 100, 100}), 5, {{"A", 102}, {"B", 102}, {"C", 101}}, 0},
        {"-5 equal", Areas({100, 100, 100}), -5, {{"A", 98}, {"B", 98}, {"C", 99}}, 0},
        {"4 in ones", Areas({100, 100, 100}), 4, {{"A", 102}, {"B", 101}, {"C", 101}}, 0},
        {"equal remainders to the larger", Areas({10, 30, 20}), 3, {{"B", 32}, {"C", 21}, {"A", 10}}, 0},
        {"-4 by remainders", Areas({3, 7, 5}), -4, {{"B", 5}, {"C", 4}, {"A", 2}}, 0},
        {"2 over three", Areas({101, 105, 102}), 2, {{"B", 106}, {"C", 103}, {"A", 101}}, 0},
        {"unequal, largest first", Areas({50, 300, 150}), 7, {{"B", 304}, {"C", 152}, {"A", 51}}, 0},
        {"rounded shares overshoot", Areas({90, 110, 100}), 5, {{"B", 112}, {"C", 102}, {"A", 91}}, 0},
        {"shares of -1 run out", Areas({10, 10, 10, 10}), -3, {{"A", 9}, {"B", 9}, {"C", 9}, {"D", 10}}, 0},
        {"one record takes all", Areas({95}), 5, {{"A", 100}}, 0},
        {"small shares round to 0", Areas({1000, 1}), 1, {{"A", 1001}, {"B", 1}}, 0},
        {"nothing to share", {}, 6, {}, 6},
    };
    for (auto& c : cases) {
        double before = 0, after = 0;
        for (const auto& r : c.records) before += r.pole;
        // The call changes and reorders c.records in place, so the sum before it has to be taken
        // first.
        const int left = DistributeDifference(c.records, c.d);
        EXPECT_EQ(left, c.left) << c.name;
        for (const auto& r : c.records) after += r.pole;
        if (!c.records.empty()) {
            // Exact equality is fair here because the areas are whole numbers, which doubles of
            // this size add without rounding. The empty list is left out, since its difference
            // comes back through the return value and not in an area.
            EXPECT_EQ(after, before + c.d) << c.name << ": the parcel's area exactly";
        }
        std::vector<std::pair<std::string, double>> got;
        for (const auto& r : c.records) got.emplace_back(r.klasa, r.pole);
        EXPECT_EQ(got, c.after) << c.name;
    }
}

// The text is split at its first underscore: what follows becomes the sheet part after AR_, what
// precedes it the number, so "1_2_3" gives sheet "2_3" and number "1". A building's key gets _BUD
// at its end. The prefix is the bare number, without _BUD, and is empty when the label has no
// sheet.
TEST(SettleKeys, ParcelAndBuildingLabelsAsTheRegisterKeysThem) {
    struct Case {
        const char* text;
        bool building;
        const char* key;
        const char* prefix;
    } cases[] = {
        {"12/3_5", false, "AR_5.12/3", "12/3"},
        {"12/3", false, "12/3", ""},
        {"7", true, "7_BUD", ""},
        {"4.1_2", true, "AR_2.4.1_BUD", "4.1"},
        {"_5", false, "AR_5.", ""},
        {"1_2_3", false, "AR_2_3.1", "1"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a prefix left by the case before cannot pass for this
        // one's.
        std::string prefix;
        EXPECT_EQ(RegisterUnitKey(c.text, prefix, c.building), c.key) << c.text;
        EXPECT_EQ(prefix, c.prefix) << c.text;
    }
    std::string prefix;
    // Only the sheet part is cut: of 60 y's 50 remain, while the 60 x's of the number stay whole.
    EXPECT_EQ(RegisterUnitKey(std::string(60, 'x') + "_" + std::string(60, 'y'), prefix, false),
              "AR_" + std::string(50, 'y') + "." + std::string(60, 'x'))
        << "at most 50 characters after the sheet mark";

    // A reference to the table LookupRegisterUnit reads, so filling it here is what sets up the
    // lookups below. It outlives this test, which is why it is emptied at the end.
    auto& units = RegisterUnits();
    units = {{"AR_5.12/3", "G1"}, {"12/3", "G2"}, {"7_BUD", "B1"}, {"7", "G7"}, {"9", "G9"}};
    // The full key is tried first, then the number without its sheet: "12/3_6" has no AR_6 entry
    // and falls back to "12/3", unit G2. A building never falls back to a parcel of the same
    // number, so "9" and "9_1" find nothing although parcel "9" is in the table.
    const struct {
        const char* label;
        bool building;
        const char* unit;
    } lookups[] = {
        {"12/3_5", false, "G1"}, {"12/3_6", false, "G2"}, {"7", true, "B1"},  {"7", false, "G7"},
        {"9_1", true, ""},       {"9", true, ""},         {"8", false, ""},   {"9_4", false, "G9"},
    };
    for (const auto& l : lookups) EXPECT_EQ(LookupRegisterUnit(l.label, l.building), l.unit) << l.label;
    units.erase("AR_5.12/3");
    EXPECT_EQ(LookupRegisterUnit("12/3_5", false), "G2") << "then the parcel number without its sheet";
    units.clear();
}

// The label becomes part of a file name. A slash turns into an underscore, while backslash, colon,
// space, asterisk, question mark and the bytes of a non-ASCII letter are dropped. Dots stay,
// harmless once no separator is left. An empty label still gives a usable name.
TEST(SettleNames, ErrorDrawingNameStaysAPlainName) {
    const struct {
        const char* label;
        const char* name;
    } cases[] = {
        {"12/3", "rozlicz_12_3.vqd"},
        {"AR_5.12/3a", "rozlicz_AR_5.12_3a.vqd"},
        {"../../etc/x", "rozlicz_.._.._etc_x.vqd"},
        {"a\\b:c d*?", "rozlicz_abcd.vqd"},
        {"dz-1\xc5\x82", "rozlicz_dz-1.vqd"},
        {"", "rozlicz_.vqd"},
    };
    for (const auto& c : cases) {
        const std::string name = SettlementDrawingName(c.label);
        EXPECT_EQ(name, c.name) << c.label;
        // If a separator survived, filename() would return only the part after it and differ from
        // the whole name.
        EXPECT_EQ(fs::path(name).filename().string(), name) << c.label;
    }
    // A label of 5000 characters must be cut, or the name would exceed the 255 bytes common file
    // systems allow.
    EXPECT_LE(SettlementDrawingName(std::string(5000, '1')).size(), 210u);
}

class Settle : public SettleTest {
protected:
    // Options without the register (the units come from the database tests).
    static TSettlementOptions NoRegister() {
        // Fields not set here keep their defaults, and the tests rely on that: the precinct is
        // written to labels because the switches for it are already on. Correction is off so that
        // expected areas are the drawn ones, with no factor applied.
        TSettlementOptions o;
        o.precinct = "146501_1.0001";
        o.jrParcels = o.jrBuildings = false;
        o.correction = false;
        return o;
    }
    static std::vector<std::pair<std::string, double>> UseAreas(const std::vector<TVQadKlasouz>& records) {
        std::vector<std::pair<std::string, double>> out;
        // The two parts are joined with a slash even when there is no class, so a use such as Ps
        // reads "Ps/" in the expected lists.
        for (const auto& r : records) out.emplace_back(r.uzytek + "/" + r.klasa, r.pole);
        return out;
    }
    // A parcel 12/3 of 10 x 10 with one contour R/IIIa over its lower part up to y = top.
    filefposTYP ParcelWithShortContour(double top, const std::string& label = "12/3") {
        Rect(1001, 0, 0, 10, 10);
        // At y = 9.8 the number lies inside the parcel but above the contour for the tops used
        // here (9, 9.4 and 9.5). The contour's own label sits at half its height, so it stays
        // inside whatever the top is.
        const filefposTYP l = Label(1006, 5, 9.8, label);
        Rect(1030, 0, 0, 10, top);
        Label(1031, 5, top / 2, "R/IIIa");
        return l;
    }
};

// 2 x 2 parcels of 100 x 100, contours as two strips split at x = 60 and x = 160: every parcel
// gets its area, precinct and records that add up to its area.
TEST_F(Settle, GridOfParcelsSettledAgainstContourStrips) {
    filefposTYP labels[2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            Rect(1001, i * 100, j * 100, (i + 1) * 100, (j + 1) * 100);
            // The first index is the column and the second the row: labels[1][0] is parcel "2/1",
            // covering x from 100 to 200 and y from 0 to 100.
            labels[i][j] = Label(1006, i * 100 + 5, j * 100 + 95, std::to_string(i + 1) + "/" + std::to_string(j + 1));
        }
    // The middle strip crosses the parcel edge at x = 100, so its width of 100 is divided: 40 x
    // 100 = 4000 for the left parcel and 60 x 100 = 6000 for the right one. The outer strips
    // supply the other 6000 and 4000.
    Rect(1030, 0, 0, 60, 200);
    Rect(1030, 60, 0, 160, 200);
    Rect(1030, 160, 0, 200, 200);
    Label(1031, 30, 100, "R/IIIa");
    Label(1031, 110, 100, "Ł/IV");
    Label(1031, 180, 50, "Ps");
    // Closes the drawing work into a step of its own, so that the steps counted from here on
    // belong to the runs alone.
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();

    // The second pass runs over the results of the first without clearing. The exact record lists
    // below therefore also prove that a run replaces the earlier records and does not add to them.
    for (bool correction : {false, true}) {
        TSettlementOptions o = NoRegister();
        o.correction = correction;
        TParcelSettlement s(o);
        ASSERT_TRUE(s.RunParcels());
        EXPECT_EQ(s.Errors(), 0);
        EXPECT_EQ(s.Settled(), 4);
        // 1.00012: 10000 -> 10001; strips 6000 -> 6001, 4000 -> 4000.
        const double whole = correction ? 10001 : 10000;
        EXPECT_EQ(Attr(labels[0][0], 136), FormatNumber(whole));
        EXPECT_EQ(Attr(labels[1][1], 133), "146501_1.0001");
        EXPECT_EQ(UseAreas(LandUse(labels[0][0])),
                  (std::vector<std::pair<std::string, double>>{{"R/IIIa", correction ? 6001 : 6000},
                                                               {"Ł/IV", 4000}}));
        EXPECT_EQ(UseAreas(LandUse(labels[1][0])),
                  (std::vector<std::pair<std::string, double>>{{"Ł/IV", correction ? 6001 : 6000},
                                                               {"Ps/", 4000}}));
        double sum = 0;
        for (const auto& r : LandUse(labels[1][1])) sum += r.pole;
        EXPECT_EQ(sum, whole);
        EXPECT_TRUE(Markers().empty());
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "Rozliczenie zakończone (bez błędów) !");
        EXPECT_EQ(boxes.back().caption, "Rozliczanie konturów w działkach");
        EXPECT_FALSE(progressBehindBox.back()) << "the run's progress ends before its closing box";
        EXPECT_EQ(drawing.LastUndoCaption(), "Rozliczenie kluz. w działkach");
    }
    EXPECT_EQ(drawing.UndoStepCount(), steps + 2) << "each run one undo step";
    EXPECT_TRUE(fs::exists(Tmp("ttt.vqd")));
    // Takes back only the corrected run, so the label returns to the uncorrected 10000 and not to
    // having no area.
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(Attr(labels[0][0], 136), FormatNumber(10000)) << "the first run's values again";
}

// Five is the largest difference accepted here without a mark. A top of 9.5 gives a contour of 95
// against a parcel of 100, and the 5 is simply added; 9.4 gives 94, and the 6 is marked. In both
// cases the record ends at 100, so the mark reports the difference and does not stop it from being
// spread.
TEST_F(Settle, DifferenceOfFiveIsSpreadSixIsMarkedWithTheParcelsDrawing) {
    struct Case {
        double top;
        bool marked;
    } cases[] = {{9.5, false}, {9.4, true}};
    for (const auto& c : cases) {
        drawing.Clear();
        // Removes the files of the pass before, so the check for the error drawing speaks of this
        // run only. It also means the marked case must stay last, because its drawing is loaded
        // after the loop.
        fs::remove_all(dir / "tmp");
        const filefposTYP label = ParcelWithShortContour(c.top);
        TParcelSettlement s(NoRegister());
        ASSERT_TRUE(s.RunParcels());
        EXPECT_EQ(s.Errors(), 0) << "a difference is no error result";
        EXPECT_EQ(UseAreas(LandUse(label)), (std::vector<std::pair<std::string, double>>{{"R/IIIa", 100}}))
            << c.top;
        EXPECT_EQ(Markers(), c.marked ? std::vector<std::string>{"Różnica = 6!"} : std::vector<std::string>{})
            << c.top;
        EXPECT_EQ(fs::exists(Tmp("rozlicz_12_3.vqd")), c.marked) << c.top;
        if (!c.marked) continue;
        // The marker stands to the right of the parcel's number, level with it, not over it.
        const MBRange number = drawing.getElement(label)->GetRange();
        const TMBElement* marker = nullptr;
        // Element positions start at 1, and the loop keeps the last text of type 1901 it meets.
        for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
            if (const auto* t = Text(p); t && t->Getobiekt_typid() == 1901) marker = t;
        ASSERT_NE(marker, nullptr);
        const MBRange m = marker->GetRange();
        EXPECT_GT(m.xlow, number.xhigh);
        EXPECT_LT(m.xlow - number.xhigh, 2.0);
        EXPECT_NEAR((m.ylow + m.yhigh) / 2, (number.ylow + number.yhigh) / 2, 1e-6);
    }
    TMBFile back;
    ASSERT_TRUE(back.LoadVqd(Tmp("rozlicz_12_3.vqd").string()));
    std::multiset<int> types;
    for (filefposTYP p = 1; p < back.ElementCount(); ++p)
        if (const TMBElement* e = back.getElement(p)) types.insert(e->Getobiekt_typid());
    // A multiset, so the count matters as well: one outline and one label each for the parcel and
    // the contour, and no marker of type 1901 in the saved drawing.
    EXPECT_EQ(types, (std::multiset<int>{1001, 1006, 1030, 1031}));
}

// The same runs with the error list there: a difference is a finding on the list, and a drawing
// without contours says it had nothing to compare the parcels' areas with.
class SettleFindings : public Settle, public WithTestAuditor {
protected:
    void SetUp() override {
        LoadAuditor();
        // A fatal assertion ends only the function it stands in, so a failed LoadAuditor has to be
        // noticed here before the rest of the setup goes on.
        if (HasFatalFailure()) return;
        Settle::SetUp();
    }
    void TearDown() override {
        // Undoes the setup in reverse order: the base fixture goes first, while the auditor is
        // still loaded.
        Settle::TearDown();
        UnloadAuditor();
    }
};

// With no contours the whole area is unmatched, yet that is no difference: no marker and no
// finding, just the closing box with the number of parcels. A difference of 6 gives a marker, a
// finding and a count in the box; one of 5 gives none of them.
TEST_F(SettleFindings, ADifferenceIsAFindingAndNoContoursNothingToCompare) {
    struct Case {
        const char* name;
        double top;  // the contour's top in the parcel 10 x 10; 0: no contour at all
        std::vector<std::string> markers;
        std::vector<std::string> findings;
        const char* box;
    } cases[] = {
        {"no contours", 0, {}, {},
         "Rozliczenie zakończone: rysunek nie ma konturów klasoużytków w działkach, więc powierzchni 2 działek nie "
         "było z czym porównać."},
        {"a difference of 6", 9.4, {"Różnica = 6!"},
         {"Różnica powierzchni działki 12/3: 6 m² (działka 100, kontury 94)"},
         "Rozliczenie zakończone: różnica powierzchni w 1 działce (lista błędów) !"},
        {"a difference of 5", 9.5, {}, {}, "Rozliczenie zakończone (bez błędów) !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawing.Clear();
        boxes.clear();
        Findings().clear();
        filefposTYP label = 0;
        if (c.top > 0) {
            label = ParcelWithShortContour(c.top);
        } else {
            // Two parcels, so that the number in the box text (2) comes from counting.
            Rect(1001, 0, 0, 10, 10);
            label = Label(1006, 5, 9.8, "12/3");
            Rect(1001, 10, 0, 20, 10);
            Label(1006, 15, 9.8, "12/4");
        }
        TParcelSettlement s(NoRegister());
        ASSERT_TRUE(s.RunParcels());
        EXPECT_EQ(Attr(label, 136), FormatNumber(100)) << "the area is given all the same";
        EXPECT_EQ(Markers(), c.markers);
        std::vector<std::string> listed;
        for (const FakeFinding& f : Findings()) {
            listed.push_back(f.text);
            EXPECT_EQ(f.code, 8003);
            // The finding points to the parcel's label, not to its outline or to the marker.
            EXPECT_EQ(f.positions, std::vector<std::uint32_t>{label});
        }
        EXPECT_EQ(listed, c.findings);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
    }
}

TEST_F(Settle, ErrorDrawingOfAnOddLabelStaysInTheTemporaryFolder) {
    // A top of 9 leaves a difference of 100 - 90 = 10, above the limit of 5, which makes the run
    // write the error drawing this test is after.
    ParcelWithShortContour(9, "../../evil/x");
    TParcelSettlement s(NoRegister());
    ASSERT_TRUE(s.RunParcels());
    EXPECT_TRUE(fs::exists(Tmp("rozlicz_.._.._evil_x.vqd")));
    // The folder the label's two steps up would reach from the temporary folder.
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "evil"));
    std::size_t files = 0;
    // Searches the whole test folder, so a drawing saved in any other place below it is found too.
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("rozlicz_", 0) == 0) {
            ++files;
            EXPECT_EQ(e.path().parent_path(), dir / "tmp");
        }
    EXPECT_EQ(files, 1u);
}

TEST_F(Settle, ZeroAreaContourAndUnreadableLabel) {
    // A sliver of 0.3 m2 rounds to nothing; the other contour's label is no land use.
    Rect(1001, 0, 0, 10, 10);
    const filefposTYP label = Label(1006, 5, 5, "7");
    // 9.97 x 10 = 99.7, which rounds to the parcel's full 100, so the single record matches the
    // parcel without a difference.
    Rect(1030, 0, 0, 9.97, 10);
    Rect(1030, 9.97, 0, 20, 10);
    Label(1031, 3, 3, "XYZ");
    Label(1031, 15, 5, "Ł/V");
    TParcelSettlement s(NoRegister());
    ASSERT_TRUE(s.RunParcels());
    EXPECT_EQ(s.Errors(), 0);
    const auto records = LandUse(label);
    ASSERT_EQ(records.size(), 1u) << "no record for the sliver";
    EXPECT_EQ(records[0].pole, 100);
    EXPECT_EQ(records[0].uzytek, "") << "the unread record is kept";
    ASSERT_EQ(Markers().size(), 1u);
    EXPECT_NE(Markers()[0].find("XYZ"), std::string::npos) << Markers()[0];
}

// SettleParcel is called directly with a result built by hand, which sets the error text and
// contours without having to draw a faulty parcel. The marker adds the label of the last contour,
// when there is one, to name the object at fault.
TEST_F(Settle, ErrorResultIsMarkedAtItsFirstVertexAndCounted) {
    struct Case {
        const char* name;
        std::vector<std::string> contours;
        const char* marker;
    } cases[] = {
        {"no contours", {}, "Brak opisu"},
        {"the offending contour last", {"R/IV", "Ł/V"}, "Brak opisu, Obiekt: Ł/V"},
    };
    for (const auto& c : cases) {
        drawing.Clear();
        TVQadZnajdzPolygonRoliczenie r;
        r.blad = true;
        r.bladTekst = "Brak opisu";
        // The ring is closed, its first vertex repeated at the end; the marker is expected at that
        // vertex, (3, 4).
        r.points = {{3, 4}, {10, 4}, {10, 10}, {3, 4}};
        for (const auto& label : c.contours) {
            TVQadZnajdzPolygonWynik part;
            part.opisText = label;
            r.czesci.push_back(std::move(part));
        }
        TParcelSettlement s(NoRegister());
        TCleanupRun run(&drawing);
        EXPECT_FALSE(s.SettleParcel(r, run)) << c.name;
        EXPECT_EQ(s.Errors(), 1) << c.name;
        ASSERT_EQ(Markers(), std::vector<std::string>{c.marker}) << c.name;
        // The marker is the newest element, and positions run from 1 to ElementCount() - 1.
        const auto* marker = Text(drawing.ElementCount() - 1);
        EXPECT_EQ(marker->Origin(), DPoint2d(3, 4)) << c.name;
    }
}

// Parcels and contours are assembled before anything is written to the drawing, so a missing label
// on either side ends the run with one box and an unchanged change count.
TEST_F(Settle, AssemblyErrorsStopBeforeAnyChange) {
    struct Case {
        const char* name;
        bool parcelLabel, contourLabel;
        const char* box;
    } cases[] = {
        {"parcel without label", false, true, "Wystąpiły błędy podczas składania działek !"},
        {"contour without label", true, false, "Wystąpiły błędy podczas składania konturów !"},
    };
    for (const auto& c : cases) {
        drawing.Clear();
        boxes.clear();
        progressBehindBox.clear();
        // Without this the second case could find the ttt.vqd saved by the first.
        fs::remove_all(dir / "tmp");
        Rect(1001, 0, 0, 10, 10);
        if (c.parcelLabel) Label(1006, 5, 5, "1");
        Rect(1030, 0, 0, 10, 10);
        if (c.contourLabel) Label(1031, 5, 5, "R/IV");
        drawing.MarkUndo("setup");
        const auto changes = drawing.ChangeCount();
        TParcelSettlement s(NoRegister());
        EXPECT_FALSE(s.RunParcels()) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_FALSE(progressBehindBox[0]) << c.name;
        EXPECT_EQ(drawing.ChangeCount(), changes) << c.name;
        EXPECT_TRUE(fs::exists(Tmp("ttt.vqd"))) << "the assembled areas are still saved";
    }
}

TEST_F(Settle, CancelKeepsTheParcelsDoneInOneUndoStep) {
    filefposTYP labels[3];
    for (int i = 0; i < 3; ++i) {
        Rect(1001, i * 10, 0, (i + 1) * 10, 10);
        labels[i] = Label(1006, i * 10 + 5, 5, std::to_string(i + 1));
    }
    Rect(1030, 0, 0, 30, 10);
    Label(1031, 12, 2, "R/IV");
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    // The cancel arrives at the second parcel: the first keeps its area, the second gets none, and
    // what was done still closes as one undo step.
    vqi->ScriptCancelAt(2);
    TParcelSettlement s(NoRegister());
    s.RunParcels();
    vqi->ScriptCancelAt(0);
    EXPECT_EQ(s.Settled(), 1);
    EXPECT_EQ(Attr(labels[0], 136), FormatNumber(100));
    EXPECT_EQ(Attr(labels[1], 136), "<none>");
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    EXPECT_EQ(drawing.LastUndoCaption(), "Rozliczenie kluz. w działkach");
}

// Register units asked for without the register database (with a precinct typed or none): each run
// ends before any change, and its box says why and what to change.
TEST_F(Settle, WithoutTheRegisterTheRunsSayWhy) {
    Rect(1001, 0, 0, 10, 10);
    const filefposTYP label = Label(1006, 5, 5, "1");
    const filefposTYP building = Label(1072, 20, 20, "4");
    const auto changes = drawing.ChangeCount();
    // The reply is the same with a precinct and without one, so the missing connection is reported
    // in both cases.
    for (const char* precinct : {"146501_1.0001", ""}) {
        SCOPED_TRACE(precinct);
        TSettlementOptions o = NoRegister();
        o.jrParcels = o.jrBuildings = true;
        o.precinct = precinct;
        boxes.clear();
        EXPECT_FALSE(TParcelSettlement(o).RunParcels());
        EXPECT_FALSE(TParcelSettlement(o).RunBuildings());
        ASSERT_EQ(boxes.size(), 2u);
        // rfind with position 0 tests for a beginning: the text must start with these words,
        // whatever follows.
        EXPECT_EQ(boxes[0].text.rfind("Brak połączenia z bazą ewidencji", 0), 0u) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("\"Przypisz JR do działek\""), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].caption, "Przypisanie JR do działek");
        EXPECT_NE(boxes[1].text.find("\"Przypisz JR do budynków\""), std::string::npos) << boxes[1].text;
        EXPECT_EQ(boxes[1].caption, "Przypisanie JR do budynków");
    }
    EXPECT_EQ(drawing.ChangeCount(), changes);
    EXPECT_EQ(Attr(label, 133), "<none>");
    EXPECT_EQ(Attr(building, 133), "<none>");
}

// Only labels of type 1072 take the precinct; the parcel label beside them stays without it.
TEST_F(Settle, BuildingLabelsTakeThePrecinctInOneUndoStep) {
    const filefposTYP a = Label(1072, 1, 1, "4");
    const filefposTYP b = Label(1072, 5, 1, "5");
    const filefposTYP other = Label(1006, 9, 1, "6");
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    TParcelSettlement s(NoRegister());
    ASSERT_TRUE(s.RunBuildings());
    EXPECT_EQ(Attr(a, 133), "146501_1.0001");
    EXPECT_EQ(Attr(b, 133), "146501_1.0001");
    EXPECT_EQ(Attr(other, 133), "<none>");
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    EXPECT_EQ(drawing.LastUndoCaption(), "Przypisanie JR do budynków");

    TSettlementOptions nothing = NoRegister();
    // With the units already off in NoRegister, this leaves the run nothing to write. It still
    // succeeds, and the change count stays put.
    nothing.gusBuildings = false;
    const auto changes = drawing.ChangeCount();
    ASSERT_TRUE(TParcelSettlement(nothing).RunBuildings());
    EXPECT_EQ(drawing.ChangeCount(), changes) << "nothing set, nothing written";
}

// The window: its controls as stored, the parcels button, the host's closing notice.
TEST_F(Settle, WindowRunsTheParcelsWithItsOptions) {
    Rect(1001, 0, 0, 100, 100);
    const filefposTYP label = Label(1006, 5, 5, "1");
    Rect(1030, 0, 0, 100, 100);
    Label(1031, 50, 50, "R/IV");
    TRozliczKwDFrm w(nullptr);
    w.show();
    const struct {
        const char* name;
        bool checked;
    } checks[] = {{"GusDChB", true}, {"GusBChB", true}, {"JrDChB", true},   {"JrBChB", true},
                  {"PoprawkaChB", true}, {"DoAraChB", false}, {"AreaDChB", true}, {"KluzChB", true}};
    // Controls are found by object name, so renaming one in the form makes this loop fail at its
    // null check.
    for (const auto& c : checks) {
        auto* box = w.findChild<QCheckBox*>(QString::fromLatin1(c.name));
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->isChecked(), c.checked) << c.name;
    }
    EXPECT_DOUBLE_EQ(w.findChild<QDoubleSpinBox*>(QStringLiteral("PoprawkaCE"))->value(), 1.00012);
    EXPECT_TRUE(w.findChild<QRadioButton*>(QStringLiteral("DzAreaTrybRG0"))->isChecked());
    EXPECT_FALSE(w.findChild<QRadioButton*>(QStringLiteral("DzAreaTrybRG1"))->isEnabled());
    EXPECT_FALSE(w.findChild<QRadioButton*>(QStringLiteral("DzAreaTrybRG2"))->isEnabled());
    EXPECT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("DzFChB"))->isEnabled());

    // Left on, this box would ask for register units and end the run before any change, as there
    // is no register here.
    w.findChild<QCheckBox*>(QStringLiteral("JrDChB"))->setChecked(false);
    // Off, so the label must come out without attribute 133 although its area is written.
    w.findChild<QCheckBox*>(QStringLiteral("GusDChB"))->setChecked(false);
    QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("WykDTB")), Qt::LeftButton);
    // The window's correction is on by default: 10000 x 1.00012 = 10001.2, rounded to 10001. The
    // contour covers the whole parcel and ends with the same area.
    EXPECT_EQ(Attr(label, 136), FormatNumber(10001));
    EXPECT_EQ(Attr(label, 133), "<none>");
    EXPECT_EQ(UseAreas(LandUse(label)), (std::vector<std::pair<std::string, double>>{{"R/IV", 10001}}));

    vqi->BroadcastNotice(0xffff, THostNotice(18, 0));
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
