// The catalogue's database connection: statuses, the store binding's life, the document types.
#include <QComboBox>

#include "doa/doa.h"
#include "raster/store/host_session.h"
#include "store_fixture.h"
#include "raster/store/tarkv_lib.h"
#include "zqsm/zqsm_exports.h"

namespace {

using Connection = StoreTest;
using Strings = std::vector<std::string>;

// Runs ConnectDatabase on a healthy database and on ones with a single thing broken, and checks
// the status with its side effects on the controls, the message boxes and the global ArkvLib. Zero
// means ready; -1 is a closed session, -3 missing structure tables, -5 a binding without a store
// object, -7 unreadable stored types. The binding survives a repeated connect and a -7, but is
// gone after -1 and -5. The last test follows the document types through both lists and the combo
// box.
TEST_P(Connection, HealthyDatabaseIsReadyAndKeepsItsBinding) {
    EXPECT_EQ(store_->ConnectDatabase(), 0);
    EXPECT_TRUE(ui_.controls);
    EXPECT_EQ(ui_.activated, 1);
    // The store's own session carries the host session's Tag, which must be above zero on a
    // working connection.
    EXPECT_EQ(store_->eOSes->Tag, GetHostSession()->Tag);
    EXPECT_GT(store_->eOSes->Tag, 0);
    EXPECT_TRUE(store_->eODSStru->SQL.empty());
    TArkvLib* binding = ArkvLib;
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(store_->ConnectDatabase(), 0);  // the host notice again
    // The pointer is compared: a repeated connect must keep the binding, not replace it with an
    // equal one.
    EXPECT_EQ(ArkvLib, binding);
    EXPECT_TRUE(boxes_.empty());
}

TEST_P(Connection, SessionNotConnectedShowsNothingAndFreesTheBinding) {
    EXPECT_EQ(store_->ConnectDatabase(), 0);
    GetHostSession()->Close();
    // Set by hand, so the false below can only come from the failed connect.
    ui_.controls = true;
    EXPECT_EQ(store_->ConnectDatabase(), -1);
    EXPECT_FALSE(ui_.controls);
    EXPECT_EQ(ui_.deactivated, 1);
    EXPECT_EQ(ArkvLib, nullptr);
    EXPECT_TRUE(boxes_.empty());
}

TEST_P(Connection, MissingStructureTableIsReportedOnlyWhenAsked) {
    Run("DROP TABLE ULMA4.ARKV_WSK");
    Run("DROP TABLE ULMA4.ARKV_RODZ");
    // The status is -3 with warnings off or on; only the box depends on the flag.
    ui_.warnings = false;
    EXPECT_EQ(store_->ConnectDatabase(), -3);
    EXPECT_TRUE(boxes_.empty());
    ui_.warnings = true;
    EXPECT_EQ(store_->ConnectDatabase(), -3);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Struktura bazy nie dostosowana do obsługi dokumentacji rastrowej.\n"
                              "W celu umożliwienia pracy na rastrach w bazie skontaktuj się z dostawcą oprogramowania.");
    EXPECT_EQ(boxes_[0].caption, "VADuravo");
    EXPECT_EQ(boxes_[0].style, win::MB_OK | win::MB_ICONWARNING);
    EXPECT_FALSE(ui_.controls);
}

TEST_P(Connection, BindingWithoutAStoreObjectIsNotReady) {
    // Planted before the connect, which uses a binding it finds. The global is null afterwards, so
    // the test has nothing to delete.
    ArkvLib = new TArkvLib(GetHostSession(), "arkvnofactory.dll");
    EXPECT_EQ(store_->ConnectDatabase(), -5);
    EXPECT_FALSE(ui_.controls);
    EXPECT_EQ(ArkvLib, nullptr);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Nie można załadować obsługi dokumentacji rastrowej w bazie");
}

TEST_P(Connection, BadStoredTypesFailActivationButKeepTheBinding) {
    // The 1 is a number and the x is not: one bad item fails the whole activation.
    ui_.stored = "1,x";
    EXPECT_EQ(store_->ConnectDatabase(), -7);
    EXPECT_FALSE(ui_.controls);
    EXPECT_NE(ArkvLib, nullptr);
    ASSERT_EQ(boxes_.size(), 1u);
    // rfind from position 0 tests the beginning only, since the error text that follows is checked
    // apart.
    EXPECT_EQ(boxes_[0].text.rfind("Nastąpił wyjątek przy aktywacji ustawień ogólnych dla zdalnego wczytywania rastrów "
                                   "z bazy, ERROR: ",
                                   0),
              0u);
    EXPECT_NE(boxes_[0].text.find("\"x\" nie jest liczbą całkowitą\n"), std::string::npos) << boxes_[0].text;
}

TEST_P(Connection, StoredChoiceComesBackLastFirstAndRefreshReconciles) {
    Run("INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (3, 'Trzy')");
    Run("INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (5, 'Pięć')");
    Run("INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (7, 'Siedem')");
    // The items 3, 7, 5 come back as 5, 7, 3. Type 42 has no row and drops out; type 1 exists but
    // was not chosen, so it is the one left as available.
    ui_.stored = "3,7,5,42";
    ASSERT_EQ(store_->ConnectDatabase(), 0);
    EXPECT_EQ(Items(ui_.chosen), (Strings{"Pięć=5", "Siedem=7", "Trzy=3"}));
    EXPECT_EQ(Items(ui_.available), (Strings{"Dokumentacja rastrowa=1"}));

    Run("UPDATE ULMA4.ARKV_RODZ SET OPIS = 'Siedem nowe' WHERE ID_RODZ_DOK = 7");
    Run("DELETE FROM ULMA4.ARKV_RODZ WHERE ID_RODZ_DOK = 3");
    Run("INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (2, 'Dwa')");
    // The reload compares the lists with the table: 5 is unchanged and stays chosen, 3 was deleted
    // and vanishes, 2 is new and becomes available. Type 7 has a new description, so its old entry
    // no longer matches and it moves to the available ones.
    store_->LoadDocumentTypes();
    EXPECT_EQ(Items(ui_.chosen), (Strings{"Pięć=5"}));
    EXPECT_EQ(Items(ui_.available), (Strings{"Dokumentacja rastrowa=1", "Dwa=2", "Siedem nowe=7"}));

    QComboBox combo;
    store_->FillDocumentKindCombo(&combo);
    // The combo offers the four types left, 1, 2, 5 and 7, chosen or not, with the number as item
    // data.
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.itemText(1).toStdString(), "Dwa");
    EXPECT_EQ(combo.itemData(3).toInt(), 7);
    EXPECT_TRUE(store_->eODSStru->SQL.empty());
}

// The TEST_P bodies run only through this instantiation, once for each backend.
VQ_BOTH_BACKENDS(Connection);

}  // namespace
