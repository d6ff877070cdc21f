// Named transactions and journal entries of the raster program.
#include "raster/core/gflimg.h"
#include "store_fixture.h"
#include "testing/test_support.h"
#include "raster/store/transakcje_lib.h"
#include "raster/store/host_session.h"
#include "zqsm/zqsm_schema.h"

namespace {

// Writes journal rows for one small raster file through InsertJournalEntry and reads them back
// with plain queries. Insert passes the same raster, report and lists each time, so results pile
// up within a test: ids_ gains the number of each new row, and a raster without a number takes the
// first one. The tests cover the numbering, the stored values, the extra area row, failures and
// the ownership of named transactions. Connecting comes first, since each test needs a ready
// store.
class Journal : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked here before the store is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(store_->ConnectDatabase(), 0);
        // The file must exist, because an entry for a missing one is not written; its content does
        // not matter here.
        vqtest::WriteFile(dir_ / "ark 1.tif", "x");
        raster_.Path = (dir_ / "ark 1.tif").string();
        // Position 1000, 2000 and size 300 by 200, with both angles zero. The upper Y stored is
        // therefore 2000 + 200 = 2200.
        raster_.Georef = {1000.0, 2000.0, 300.0, 200.0, 0.0, 0.0};
    }
    // The word NULL means no archival mark. A signature in sig wins over the one in the
    // attributes; when it is empty, the attributes' signature is stored.
    int Insert(const JournalAttributes& a, const std::string& archival = "NULL", const std::string& sig = "") {
        return store_->InsertJournalEntry(raster_, &report_, archival, sig, a, &descriptions_, &ids_);
    }
    vqtest::TempDir dir_;
    GFLIMG raster_;
    MessageList report_;
    std::vector<std::string> descriptions_, ids_;
};

TEST_P(Journal, RunningNumbersCountWithinTheYear) {
    // The year comes from the entry's date. A is alone in 2023 and gets 1, B starts 2024 at 1
    // again and C gets 2.
    ASSERT_EQ(Insert({QDate(2023, 12, 31), "A", "stary"}), 0);
    ASSERT_EQ(Insert({QDate(2024, 1, 5), "B", "pierwszy"}), 0);
    ASSERT_EQ(Insert({QDate(2024, 3, 1), "C", "drugi"}), 0);
    EXPECT_EQ(One("SELECT NR_KOL AS V FROM ULMA4.ARKV_DZIENNIK WHERE SYGNATURA = 'A'"), "1");
    EXPECT_EQ(One("SELECT NR_KOL AS V FROM ULMA4.ARKV_DZIENNIK WHERE SYGNATURA = 'B'"), "1");
    EXPECT_EQ(One("SELECT NR_KOL AS V FROM ULMA4.ARKV_DZIENNIK WHERE SYGNATURA = 'C'"), "2");
    EXPECT_EQ(ids_.size(), 3u);
    EXPECT_EQ(raster_.DbRasterId, std::stoi(ids_[0]));  // set once, from the first entry
    EXPECT_TRUE(report_.empty());
}

TEST_P(Journal, RowValuesDescriptionAndArchivalMark) {
    const std::string longText = "  " + std::string(48, 'a') + "  ż" + std::string(18, 'b');  // 70 characters
    // A raster that already has a number must keep it, as checked after the insert.
    raster_.DbRasterId = 12;
    // The apostrophe would end an unescaped SQL text, so this signature shows that the value is
    // quoted properly and keeps its Polish letter.
    ASSERT_EQ(Insert({QDate(2024, 5, 17), "ignored", longText}, "1", "Sygn'ą"), 0);
    const std::string id = ids_.at(0);
    const doa::Dialect& d = store_->eODSStru->Session->Dialect();
    const std::string where = " FROM ULMA4.ARKV_DZIENNIK WHERE RDOK_ID = " + id;
    EXPECT_EQ(One("SELECT SYGNATURA AS V" + where), "Sygn'ą");
    // The column gets a shortened text without blanks at its ends, while descriptions_ receives
    // the full one.
    EXPECT_EQ(One("SELECT OPIS AS V" + where), std::string(48, 'a'));
    // DATA_UPRAW is the date from the attributes and DATA_D the day of the insert; both are stored
    // as midnight, hence the six zeros.
    EXPECT_EQ(One("SELECT " + d.DateText("DATA_UPRAW") + " AS V" + where), "20240517000000");
    EXPECT_EQ(One("SELECT " + d.DateText("DATA_D") + " AS V" + where),
              QDate::currentDate().toString("yyyyMMdd").toStdString() + "000000");
    EXPECT_EQ(One("SELECT ARCHIWALNY AS V" + where), "1");
    EXPECT_EQ(One("SELECT LOW_X AS V" + where), "1000");
    EXPECT_EQ(One("SELECT HIGH_Y AS V" + where), "2200");
    EXPECT_EQ(descriptions_, std::vector<std::string>{longText});
    EXPECT_EQ(raster_.DbRasterId, 12);
    EXPECT_EQ(raster_.DbArchival, 1);

    // Without a mark and with an empty description both columns become NULL, and the raster's own
    // mark goes back from 1 to 0.
    ASSERT_EQ(Insert({QDate(2024, 5, 18), "S", ""}, "NULL"), 0);
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK WHERE ARCHIWALNY IS NULL AND OPIS IS NULL"), "1");
    EXPECT_EQ(raster_.DbArchival, 0);
}

TEST_P(Journal, AreaRowForATurnedOrShearedRasterOnly) {
    // One angle other than zero is enough for an area row: 30 and 30 is a turned raster, 0 and 5 a
    // sheared one.
    const struct {
        double angleW, angleH;
        const char* rows;
    } cases[] = {{0.0, 0.0, "0"}, {30.0, 30.0, "1"}, {0.0, 5.0, "1"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angleH);
        raster_.Georef.AngleW = c.angleW;
        raster_.Georef.AngleH = c.angleH;
        // ids_ would otherwise keep the earlier rows, and at(0) would name the first case's row
        // each time.
        ids_.clear();
        ASSERT_EQ(Insert({QDate(2024, 1, ++n), "S", ""}), 0);
        EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZ_OBSZARY WHERE RDOK_ID = " + ids_.at(0)), c.rows);
    }
    // ids_ now holds only the last case, so these are the values of the raster with angles 0 and
    // 5.
    const std::string where = " FROM ULMA4.ARKV_DZ_OBSZARY WHERE RDOK_ID = " + ids_.at(0);
    EXPECT_EQ(One("SELECT WP_X AS V" + where), "1000");
    EXPECT_EQ(One("SELECT WK_Y AS V" + where), "2000");
    EXPECT_EQ(One("SELECT IL_W AS V" + where), "5");
}

TEST_P(Journal, MissingFileWritesNothingAndAFailureIsMinusSix) {
    raster_.Path = (dir_ / "brak.tif").string();
    // A missing file is no failure: the answer is 0, with a warning line in the report and no row,
    // number or description.
    EXPECT_EQ(Insert({QDate(2024, 1, 1), "S", "d"}), 0);
    EXPECT_EQ(report_, MessageList{"W Nie znaleziono pliku: " + raster_.Path});
    EXPECT_TRUE(ids_.empty());
    EXPECT_TRUE(descriptions_.empty());
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "0");

    raster_.Path = (dir_ / "ark 1.tif").string();
    // The angle is needed to reach the dropped table; with both angles zero no area row is tried
    // and the insert would succeed.
    raster_.Georef.AngleW = 10.0;
    Run("DROP TABLE ULMA4.ARKV_DZ_OBSZARY");
    report_.clear();
    EXPECT_EQ(Insert({QDate(2024, 1, 1), "S", "d"}), -6);
    ASSERT_EQ(report_.size(), 1u);
    EXPECT_EQ(report_[0].rfind("E Nastąpił wyjątek przy zapisie atrybutów rastra do bazy, raster: " + raster_.Path +
                                   ", ERROR: ",
                               0),
              0u);
    EXPECT_EQ(ids_.size(), 1u);  // the journal row went in before the area row failed
}

TEST_P(Journal, TransactionsAreNamedAndEndedOnlyByTheirOwner) {
    ASSERT_TRUE(store_->StartTransaction(kSaveRasterInBase.Name, kSaveRasterInBase.Description));
    // One transaction runs at a time: a second name is refused with a box, even from the same
    // program.
    EXPECT_FALSE(store_->StartTransaction(kDeleteRasterFromBase.Name, kDeleteRasterFromBase.Description));
    ASSERT_EQ(boxes_.size(), 1u);
    // The box names who runs the transaction: here this program's own login.
    EXPECT_EQ(boxes_[0].text, "Nie można teraz załadować rastrów do bazy, ponieważ trwa inna transakcja "
                              "\"VQrast_SaveRasterInBase\" użytkownika " + zqsm::SessionUserName(*GetHostSession()) +
                                  ".\nMusisz poczekać aż inna osoba dokończy rozpoczęte zmiany w bazie.");
    EXPECT_EQ(boxes_[0].caption, "VAduravo");
    // A foreign name ends nothing. The insert and the owner's own rollback below show that the
    // first transaction is still running.
    EXPECT_FALSE(store_->RollbackTransaction(kDeleteRasterFromBase.Name));
    ASSERT_EQ(Insert({QDate(2024, 1, 1), "S", ""}), 0);
    EXPECT_TRUE(store_->RollbackTransaction(kSaveRasterInBase.Name));
    // The row written inside the transaction went with the rollback; the same steps ended by a
    // commit leave one row.
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "0");
    ASSERT_TRUE(store_->StartTransaction(kSaveRasterInBase.Name, kSaveRasterInBase.Description));
    ASSERT_EQ(Insert({QDate(2024, 1, 1), "S", ""}), 0);
    EXPECT_TRUE(store_->CommitTransaction(kSaveRasterInBase.Name));
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), "1");
}

VQ_BOTH_BACKENDS(Journal);

}  // namespace
