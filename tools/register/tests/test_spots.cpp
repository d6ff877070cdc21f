// Spot heights sorted into the LAD and PIK drawings beside the active drawing.
#include <filesystem>
#include <fstream>

#include "register_fixture.h"
#include "tools/register/spot_sort.h"

namespace fs = std::filesystem;

namespace {

// Runs the spot sorting from its window and checks which points land in the LAD and PIK drawings,
// what is reported and which points get the numbered mark. A test adds points with AddPoint,
// starts the sorting with Press and reads the result with Written, which loads a drawing and then
// deletes it, so each can be read once per run. Both drawings take their place and name from
// drawing.name, which SetUp points into the test folder. The last test checks the order of
// positions directly, without the window.
class SpotSort : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        drawing.name = (dir / "ARK12.VQD").string();
    }
    std::uint32_t AddPoint(DPoint2d at, std::uint32_t doc, const char* number, std::uint16_t id = 103) {
        TMBPunktElement p;
        p.origin = at;
        p.obiekt_typid = 1002;
        p.dokId = doc;
        // Without a number no attributes are created at all, which is why Written asks Hasmzatryb
        // before looking for 103.
        if (number) p.Createmzatryb()->SetText(id, number);
        p.Refresh();
        return drawing.addElement(&p);
    }
    // The numbers (attribute 103, "-" none) of a written drawing; nullopt when it was not written.
    std::optional<std::vector<std::string>> Written(const char* suffix) {
        const fs::path p = dir / (std::string("ARK12") + suffix + ".vqd");
        if (!fs::exists(p)) return std::nullopt;
        TMBFile f;
        std::string error;
        EXPECT_TRUE(f.LoadVqd(p.string(), &error)) << error;
        std::vector<std::string> out;
        for (std::uint32_t i = 1; i < f.ElementCount(); ++i) {
            const TMBElement* e = f.getElement(i);
            const TVQAtrybValue* v = e->Hasmzatryb() ? e->Getmzatryb()->Find(103) : nullptr;
            out.push_back(v ? v->text : "-");
        }
        // Removed once read, so a later case that writes no drawing gives nullopt and not the file
        // of an earlier one.
        fs::remove(p);
        return out;
    }
    // The choice of number and the check box must be set before the click, which starts the
    // sorting with whatever they hold.
    void Press(int item, bool toPik) {
        Control<QComboBox>("porzPikCmB")->setCurrentIndex(item);
        Check("porzPikZBDoPIKChB", toPik);
        Click("porzPikTB");
    }
};

using Numbers = std::optional<std::vector<std::string>>;

// At one place a single point goes to LAD. A point with a document comes before one without: "16"
// of document 3 wins over "15" of document 0. Within one document the lower number wins, and a
// numbered point beats an unnumbered one. The loser goes to PIK and is reported only when its
// number differs, with another code for two documents than for one.
TEST_F(SpotSort, OnePointAPlaceTheRestToPik) {
    struct Point {
        std::uint32_t doc;
        const char* number;
    };
    struct Case {
        const char* name;
        std::vector<Point> points;  // all at one place
        bool toPik;
        Numbers lad, pik;
        std::vector<std::pair<int, int>> reports;  // code, kind
    };
    const Case cases[] = {
        {"a repeat", {{1, "15"}, {1, "15"}}, false, Numbers({"15"}), std::nullopt, {}},
        {"two numbers of one document", {{1, "16"}, {1, "15"}}, false, Numbers({"15"}), Numbers({"16"}), {{6001, 0}}},
        {"two numbers of two documents", {{2, "16"}, {1, "15"}}, false, Numbers({"15"}), Numbers({"16"}), {{4002, 1}}},
        {"a ZWR number counts as none", {{1, "ZWR3"}}, false, Numbers({"-"}), std::nullopt, {}},
        {"an unnumbered point after a numbered one", {{1, nullptr}, {1, "15"}}, false, Numbers({"15"}), std::nullopt, {}},
        {"numbered first points also to PIK", {{1, "15"}, {1, "16"}}, true, Numbers({"15"}), Numbers({"15", "16"}),
         {{6001, 0}}},
        {"a document before none", {{0, "15"}, {3, "16"}}, false, Numbers({"16"}), Numbers({"15"}), {{4002, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Findings().clear();
        std::vector<std::uint32_t> at;
        for (const Point& p : c.points) at.push_back(AddPoint({10, 20}, p.doc, p.number));
        Press(0, c.toPik);
        EXPECT_EQ(Written("LAD"), c.lad);
        EXPECT_EQ(Written("PIK"), c.pik);
        std::vector<std::pair<int, int>> reports;
        for (const FakeFinding& f : Findings()) {
            reports.emplace_back(f.code, f.flag);
            ASSERT_EQ(f.points.size(), 1u);
            // Reported coordinates are 1000 times the drawing's: the point at (10, 20) is reported
            // at (10000, 20000).
            EXPECT_EQ(f.points[0].x, 10000.0);
            EXPECT_EQ(f.points[0].y, 20000.0);
        }
        EXPECT_EQ(reports, c.reports);
        // The next case adds its points at the same place, so these must be gone or they would
        // compete with them.
        for (std::uint32_t p : at) drawing.delElement(p);
    }
}

TEST_F(SpotSort, TheOtherSystemsNumberAndTheNumberedMark) {
    // The points stand at different places, so neither displaces the other: both go to LAD and no
    // PIK is written.
    const std::uint32_t report = AddPoint({0, 0}, 1, "7", 103);
    const std::uint32_t other = AddPoint({5, 0}, 1, "8", 104);
    Press(1, false);  // the other system's number (104)
    EXPECT_EQ(El(report)->GetNumberedMark(), 0);
    EXPECT_EQ(El(other)->GetNumberedMark(), 1);
    EXPECT_EQ(Written("LAD"), Numbers({"7", "-"}));  // the 103 of an unnumbered point is not the mode's number
    EXPECT_EQ(Written("PIK"), std::nullopt);
}

// The extension is replaced whatever it is, but only in the last part of the path: the dot in the
// folder "/mapy.v" stays. An empty name gives an empty result.
TEST_F(SpotSort, DrawingNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"ARK12.VQD", "ARK12LAD.vqd"},
        {"/mapy/ark12.vqd", "/mapy/ark12LAD.vqd"},
        {"/mapy/ark12.dgn", "/mapy/ark12LAD.vqd"},
        {"/mapy.v/ark12", "/mapy.v/ark12LAD.vqd"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(SpotDrawingName(in, "LAD"), out) << in;
}

TEST_F(SpotSort, TheDrawingIsNeverWrittenOver) {
    const fs::path own = dir / "ark12";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the sorting starts.
    std::ofstream(own) << "own drawing";
    drawing.name = own.string();
    // Two numbers at one place, so that both LAD and PIK are written next to the drawing, whose
    // name has no extension to replace.
    AddPoint({0, 0}, 1, "15");
    AddPoint({0, 0}, 1, "16");
    Press(0, false);
    std::ifstream in(own);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "own drawing");
    EXPECT_TRUE(fs::exists(dir / "ark12LAD.vqd"));
    EXPECT_TRUE(fs::exists(dir / "ark12PIK.vqd"));
}

TEST_F(SpotSort, WithoutANameOrTheFactoryNothingIsWritten) {
    const std::uint32_t p = AddPoint({0, 0}, 1, "15");
    drawing.name.clear();
    Press(0, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Porządkuj pikiety z warstw i bazy (RUVEDA)");
    EXPECT_EQ(El(p)->GetNumberedMark(), 0);  // the drawing is not touched either
    EXPECT_TRUE(fs::is_empty(dir / "") || !fs::exists(dir / "LAD.vqd"));

    drawing.name = (dir / "ARK12.VQD").string();
    // Copied into a string because setenv may invalidate the pointer getenv returned. The variable
    // must be set by now.
    const std::string map = std::getenv("VQ_MODULE_MAP");
    // The added entry maps vqad.dll to another library, so the function that creates drawings is
    // not found and the box names it.
    setenv("VQ_MODULE_MAP", (map + ";vqad.dll=libfakeauditor.so").c_str(), 1);
    boxes.clear();
    Press(0, false);
    // Put back before the assertions, since a failed ASSERT leaves the test at once and later
    // tests would inherit the changed map.
    setenv("VQ_MODULE_MAP", map.c_str(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("VQadNewFile"), std::string::npos);
    EXPECT_EQ(Written("LAD"), std::nullopt);
}

TEST_F(SpotSort, WrongSettingGivesTheBox) {
    AddPoint({0, 0}, 1, "15");
    // Index -1 means nothing selected in a combo box, so no source for the number is chosen.
    Control<QComboBox>("porzPikCmB")->setCurrentIndex(-1);
    Click("porzPikTB");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Złe ustawienie pola do pobrania numeru pikiety !");
    EXPECT_EQ(Written("LAD"), std::nullopt);
}

// Positions within 1e-8 of each other chain across a row of points: the order must still be a
// strict weak order (equivalence transitive), or the sort is undefined.
TEST_F(SpotSort, PositionOrderIsStrict) {
    std::vector<std::uint32_t> at;
    // Neighbours in x are 0.6e-8 apart, within the tolerance, but every second one is 1.2e-8
    // apart, beyond it. A plain comparison with tolerance would call points 0 and 1 equal in x, 1
    // and 2 equal, yet 0 and 2 different. The y values run 0, 2, 4, 1, 3 times 0.6e-8, so they do
    // not rise along with x.
    for (int k = 0; k < 8; ++k) at.push_back(AddPoint({k * 0.6e-8, (k * 37 % 5) * 0.6e-8}, 1, "1"));
    for (std::uint32_t a : at)
        for (std::uint32_t b : at) {
            const int ab = CompareSpotPositions(*El(a), *El(b)), ba = CompareSpotPositions(*El(b), *El(a));
            // Covers a point against itself too: there the result must equal its own negative,
            // which only 0 does.
            EXPECT_EQ(ab, -ba);
            for (std::uint32_t c : at) {
                const int bc = CompareSpotPositions(*El(b), *El(c)), ac = CompareSpotPositions(*El(a), *El(c));
                if (ab == 0 && bc == 0) {
                    EXPECT_EQ(ac, 0);
                }
                if (ab < 0 && bc < 0) {
                    EXPECT_LT(ac, 0);
                }
            }
        }
}

}  // namespace
