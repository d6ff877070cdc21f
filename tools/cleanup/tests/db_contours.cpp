// "Znajdź kontury" with the test graphic-database library on both back ends: the outline at the
// clicked point and its parcel's land-use contours drawn, found through the parcel's mslink.
#include <dlfcn.h>

#include "zqsm/tests/dbtest_support.h"
#include "doa/doa.h"
#include "vqad/driver.h"
#include "tools/tests/test_cleanup_fixture.h"

namespace {

class ParcelContours : public CleanupTest, public ::testing::WithParamInterface<doa::Backend> {
protected:
    void SetUp() override {
        CleanupTest::SetUp();
        db = std::make_unique<dbtest::TestDatabase>(GetParam());
        VQ_REQUIRE_DB(*db);
        session = db->Connect();
        ASSERT_NE(session, nullptr);
        TOracleScript fill;
        fill.Session = session.get();
        // Parcel 7 under mslink 41; the second parcel's mslink needs more than 32 bits.
        fill.Lines =
            "CREATE TABLE IF NOT EXISTS ULMA4.OBSZAR (MSLINK BIGINT NOT NULL PRIMARY KEY, DZIALKA_ID REAL);"
            "DELETE FROM ULMA4.OBSZAR;"
            "INSERT INTO ULMA4.OBSZAR (MSLINK, DZIALKA_ID) VALUES (41, 7);"
            "INSERT INTO ULMA4.OBSZAR (MSLINK, DZIALKA_ID) VALUES (3000000001, 9);"
            "INSERT INTO ULMA4.OBSZAR (MSLINK, DZIALKA_ID) VALUES (3000000, 8)";
        fill.Execute();
        setenv("VQ_MODULE_MAP", "auditor=libfakeauditor.so;zrnmenu.dll=libfakezrnmenu.so;vqdbgraf.dll=libfakevqdbgraf.so",
               1);
        graf = dlopen(TestLibPath("libfakevqdbgraf.so").c_str(), RTLD_NOW);
        ASSERT_NE(graf, nullptr) << dlerror();
        reinterpret_cast<void (*)(TOracleSession*)>(dlsym(graf, "FakeVqdbgrafReset"))(session.get());
    }
    void TearDown() override {
        CleanupTest::TearDown();  // the window and its finder go before the session
        session.reset();
        if (graf) dlclose(graf);
    }
    int Finders() { return reinterpret_cast<int (*)()>(dlsym(graf, "FakeVqdbgrafFinders"))(); }
    std::vector<double> Asked() {
        return *reinterpret_cast<const std::vector<double>* (*)()>(dlsym(graf, "FakeVqdbgrafAsked"))();
    }
    std::vector<TMBLineElement*> OfType(std::uint16_t type) {
        std::vector<TMBLineElement*> out;
        for (TMBElement* e : Live())
            if (e->Getobiekt_typid() == type) out.push_back(dynamic_cast<TMBLineElement*>(e));
        return out;
    }

    std::unique_ptr<dbtest::TestDatabase> db;
    std::unique_ptr<TOracleSession> session;
    void* graf = nullptr;
};

TEST_P(ParcelContours, AClickInAParcelDrawsItsOutlineAndContoursAsOneStep) {
    AddLine({{-50, -50}, {-40, -50}});
    drawing.MarkUndo("setup");
    Click("ToolbarButton979");
    vqad::driver::dataPoint(3, 4);
    EXPECT_TRUE(boxes.empty());
    const auto outlines = OfType(2418);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0]->Points(), (DPoint2dVector{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    const auto contours = OfType(2419);
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(contours[0]->Points().front(), DPoint2d(0, 0));
    EXPECT_EQ(contours[1]->Points().front(), DPoint2d(5, 0));
    EXPECT_EQ(Asked(), std::vector<double>{7});
    EXPECT_EQ(drawing.LastUndoCaption(), "Znajdź kontury");
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(Live().size(), 1u);
    // The pick ended with the find: a further click adds nothing.
    vqad::driver::dataPoint(3, 4);
    EXPECT_EQ(Live().size(), 1u);
}

TEST_P(ParcelContours, APointWithoutAParcelKeepsThePickAndTheFinder) {
    Click("ToolbarButton979");
    vqad::driver::dataPoint(50, 50);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "We wskazanym punkcie działka nie ma adresu !");
    EXPECT_TRUE(Live().empty());
    vqad::driver::dataPoint(15, 5);
    EXPECT_EQ(OfType(2418).size(), 1u);
    // A wide mslink finds its own row, not one its text would round to.
    EXPECT_EQ(Asked(), std::vector<double>{9});
    EXPECT_TRUE(OfType(2419).empty());
    Click("ToolbarButton979");
    vqad::driver::dataPoint(5, 5);
    EXPECT_EQ(Finders(), 1);
}

VQ_BOTH_BACKENDS(ParcelContours);

}  // namespace
