// Journal entries and stored files as psql and sqlite3 read them.
#include "raster/core/gflimg.h"
#include "store_fixture.h"
#include "raster/store/tarkv_lib.h"
#include "testing/test_support.h"

namespace {

using JournalPeer = StoreTest;

TEST_P(JournalPeer, EntriesReadBackInTheDatabasesOwnTool) {
    ASSERT_EQ(store_->ConnectDatabase(), 0);
    vqtest::TempDir dir;
    vqtest::WriteFile(dir / "mapa.tif", "content");
    GFLIMG raster;
    raster.Path = (dir / "mapa.tif").string();
    // With height 50 the stored high_y must be 5763000.25 + 50 = 5763050.25, while low_x is X
    // itself.
    raster.Georef = {5500123.456, 5763000.25, 100.0, 50.0, 0.0, 0.0};
    MessageList report;
    std::vector<std::string> descriptions, ids;
    ASSERT_TRUE(store_->StartTransaction(kSaveRasterInBase.Name, kSaveRasterInBase.Description));
    ASSERT_EQ(store_->InsertJournalEntry(raster, &report, "NULL", "", {QDate(2024, 2, 29), "Łódź-1", "Zażółć 'gęślą'"},
                                         &descriptions, &ids),
              0);
    int type = 0;
    std::string typeText;
    // AddFile takes the type that PrepareStore fills in, so this call comes first; a result of 1
    // tells it from the 2 given without a store.
    ASSERT_EQ(ArkvLib->PrepareStore("zapis rastra w bazie", type, typeText), 1);
    EXPECT_GT(ArkvLib->AddFile(raster.Path, "dok.rast.", std::stod(ids.at(0)), type, "Zażółć"), 0);
    // The database's tool reads over its own connection and sees the rows only once they are
    // committed.
    ASSERT_TRUE(store_->CommitTransaction(kSaveRasterInBase.Name));

    const bool pg = GetParam() == doa::Backend::PostgreSQL;
    // PostgreSQL's date is formatted to the text that SQLite returns, so one expected line serves
    // both; coalesce shows a null archiwalny as -1.
    const std::string date = pg ? "to_char(data_upraw, 'YYYY-MM-DD HH24:MI:SS')" : "data_upraw";
    EXPECT_EQ(dbtest::PeerQuery(db_, "SELECT sygnatura, opis, rok, nr_kol, " + date +
                                         ", low_x, high_y, coalesce(archiwalny, -1) FROM ulma4.arkv_dziennik"),
              "Łódź-1|Zażółć 'gęślą'|2024|1|2024-02-29 00:00:00|5500123.456|5763050.25|-1\n");
    // The size 7 is the byte length of "content".
    EXPECT_EQ(dbtest::PeerQuery(db_, "SELECT w.nazwa, w.opis, w.rozmiar FROM ulma4.arkv_wsk w"),
              "mapa.tif|Zażółć|7\n");
}

VQ_BOTH_BACKENDS(JournalPeer);

}  // namespace
