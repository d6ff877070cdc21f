// The coordinate-systems data module on both back ends: the systems of ULMA4.UKLADY_WSP, their
// definitions, and the window showing a definition system's errors.
#include <gtest/gtest.h>

#include <QComboBox>

#include "zqsm/tests/dbtest_support.h"
#include "menu/sheets/sekcjasearch.h"
#include "testing/test_support.h"
#include "menu/sheets/uklfull.h"
#include "sheets/ukladwsp.h"

namespace {

// Checks the coordinate-systems data module against a real database, once for each back end, and
// then the search window on top of it. The fixture stores three systems: one with a subdivided
// definition, one with a negative id and one without a definition. The tests list them, turn sheet
// names into corners and points into names, and watch when a changed definition takes effect. The
// loaded definition is kept outside the data module, so the fixture drops it before each test.
const char* const kDefinition = "1:5000\n2500\n4000\n/2\n.\nA B\nC D\n/\nP1 5500000 4550000\n";

class UklFull : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        session_ = db_.Connect();
        Insert(500, "Lokalny", kDefinition);
        Insert(-7, "Ujemny", "1:5000\n2500\n4000\n/\nQ 0 0\n");
        Insert(501, "Bez definicji", "");
        // The tests reuse the same ids, so a definition kept from an earlier test would hide the
        // rows just inserted.
        SheetSystems::ForgetLoadedDefinitions();
    }
    void Insert(int id, const std::string& name, const std::string& param) {
        TOracleQuery q;
        q.Session = session_.get();
        q.SQL = "INSERT INTO ULMA4.UKLADY_WSP (UKLAD_ID, NAZWA, PARAM) VALUES (:ID, :N, :P)";
        q.SetVariable("ID", id);
        q.SetVariable("N", name);
        q.SetVariable("P", param);
        q.Execute();
    }
    // Declared before the session so that it is destroyed after it: members go in reverse order.
    dbtest::TestDatabase db_{GetParam()};
    std::unique_ptr<TOracleSession> session_;
};

TEST_P(UklFull, ListsTheSystemsAndTheirDefinitions) {
    TUklFullDM dm;
    dm.SetSession(session_.get());
    TUkladyList list;
    EXPECT_EQ(dm.DajDostepneUklady(list), 0);
    // The systems come in order of id, so -7 stands before the fixed 1, 6 and 99.
    EXPECT_EQ(list, (TUkladyList{{"Ujemny", -7}, {"65", 1}, {"2000", 6}, {"Kraków", 99}, {"Lokalny", 500},
                                 {"Bez definicji", 501}}));
    EXPECT_EQ(dm.DajParamUkladuMapy(500), kDefinition);
    // The id is passed as unsigned, so -7 travels as its wrapped value and must still find the row
    // with the negative id.
    EXPECT_EQ(dm.DajParamUkladuMapy(static_cast<unsigned>(-7)), "1:5000\n2500\n4000\n/\nQ 0 0\n");
    EXPECT_EQ(dm.DajParamUkladuMapy(12345), "");
    EXPECT_EQ(dm.DajParamUkladuMapy(501), "");

    std::string name = "P1.B [opis]";
    DPoint3d corner, size;
    int scale = 0;
    EXPECT_EQ(dm.DajWspSekcji(&corner, &size, &scale, name, 500), 0);
    // The name is both input and output: the description in brackets is cut off.
    EXPECT_EQ(name, "P1.B");
    // P1 starts at x 4550000, y 5500000 (the definition gives y first) and is 4000 wide and 2500
    // high. "/2" halves both, and B is the upper right quarter, so 2000 and 1250 are added.
    EXPECT_EQ(corner, DPoint3d(4552000, 5501250, 0));
    EXPECT_EQ(scale, 2500);
    EXPECT_EQ(dm.DajWspSekcji(&corner, &size, &scale, name = "Q", 501), 1);  // no definition
    EXPECT_EQ(dm.DajNazweSekcji(name, &corner, &size, DPoint3d(10, 10), 5000, -7), 0);
    EXPECT_EQ(name, "Q");
    std::string names;
    EXPECT_EQ(dm.DajNazwySekcji(names, DPoint3d(4553000, 5500100), 2500, 500), 0);
    // The point is 3000 right of and 100 above the corner of P1, which is the lower right quarter,
    // D.
    EXPECT_EQ(names, "P1.D");
    EXPECT_THROW(dm.DajWspSekcji(&corner, &size, &scale, name = "P1.X", 500), ESekcjaError);
}

TEST_P(UklFull, ADefinitionChangeIsSeenAfterAnotherSystem) {
    TUklFullDM dm;
    dm.SetSession(session_.get());
    std::string names;
    ASSERT_EQ(dm.DajNazwySekcji(names, DPoint3d(4553000, 5500100), 5000, 500), 0);
    EXPECT_EQ(names, "P1");
    TOracleQuery q;
    q.Session = session_.get();
    q.SQL = "UPDATE ULMA4.UKLADY_WSP SET PARAM = :P WHERE UKLAD_ID = 500";
    q.SetVariable("P", std::string("1:5000\n2500\n4000\n/\nP2 5500000 4550000\n"));
    q.Execute();
    TUkladyList list;
    dm.DajDostepneUklady(list);  // reopened: the new text is read
    ASSERT_EQ(dm.DajNazwySekcji(names, DPoint3d(4553000, 5500100), 5000, 500), 0);
    EXPECT_EQ(names, "P1");  // still the loaded definition
    // Using another system replaces the loaded definition, so the next call for 500 has to load it
    // again and gets the new text.
    ASSERT_EQ(dm.DajNazwySekcji(names, DPoint3d(10, 10), 5000, -7), 0);
    ASSERT_EQ(dm.DajNazwySekcji(names, DPoint3d(4553000, 5500100), 5000, 500), 0);
    EXPECT_EQ(names, "P2");
}

TEST_P(UklFull, WithoutAConnectionTheListIsFixed) {
    TUklFullDM dm;
    session_->Close();
    dm.SetSession(session_.get());
    TUkladyList list;
    // The result 2 tells the caller there is no connection, yet the list is still filled with the
    // fixed systems.
    EXPECT_EQ(dm.DajDostepneUklady(list), 2);
    EXPECT_EQ(list, (TUkladyList{{"65", 1}, {"2000", 6}, {"Kraków", 99}}));
    EXPECT_EQ(dm.DajParamUkladuMapy(500), "");
    std::string names = "x";
    EXPECT_EQ(dm.DajNazwySekcji(names, DPoint3d(0, 0), 500, 500), 1);
    // The old content is cleared even when the call fails, so a stale name cannot be taken for an
    // answer.
    EXPECT_EQ(names, "");
    std::string name = "P1";
    EXPECT_EQ(dm.DajWspSekcji(nullptr, nullptr, nullptr, name, 500), 1);
}

TEST_P(UklFull, TheWindowShowsADefinitionSystemsErrors) {
    vqtest::TempDir dir;
    TSekcjaSearchFrm::SetFormsIni((dir / "forms.ini").string());
    TSekcjaSearchFrm w;
    // The session comes first: 500 is known only from the database, and choosing an unknown id
    // changes nothing.
    w.DataModule()->SetSession(session_.get());
    w.SetUklad_id(500);
    ASSERT_EQ(w.GetUklad_id(), 500);
    auto* scales = w.findChild<QComboBox*>("WskSkalaCmB");
    QStringList items;
    for (int i = 0; i < scales->count(); ++i) items << scales->itemText(i);
    // The scales come from the definition: the base 5000 and, after "/2", 2500.
    EXPECT_EQ(items, (QStringList{"nie sprawdzaj ", "1:5000 ", "1:2500 "}));
    w.Ramka("P1.X", false, 0, false);
    EXPECT_EQ(w.StatusText(), "Znak: 4 'X'!\nDopuszczalne wartości: 'A,B,C,D'\nNieprawidłowy człon 2 w godle 'P1.X'");
    w.Ramka("P1.A", false, 0, false);
    // A valid name clears the earlier error, and as a quarter of P1 it also selects 1:2500.
    EXPECT_EQ(w.StatusText(), "");
    EXPECT_EQ(scales->currentText(), "1:2500 ");
}

VQ_BOTH_BACKENDS(UklFull);

}  // namespace
