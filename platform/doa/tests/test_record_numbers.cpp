// A scrollable data set: record count before reading, record numbers read and set, back to the
// first record without a new query.
#include "zqsm/tests/dbtest_support.h"

namespace {

// Moves around in the result of a data set and checks the record number, the record count and the
// end flag after the moves. SetUp stores three rows and prepares a scrollable data set but leaves
// it closed, so a test can still change its SQL or its Scrollable flag before calling Open. Record
// numbers start at 1; 0 means that there is no current record, because the set is closed, empty or
// past its end.
class RecordNumbers : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        session_ = db_.Connect();
        TOracleQuery ins;
        ins.Session = session_.get();
        ins.SQL = "INSERT INTO ULMA4.OPERAT (MSLINK, SEKCJA, ROK_ZGL) VALUES (:ID, :S, 2024)";
        // Stored out of order, so the expected sequence 10, 20, 30 comes from the query's ORDER
        // BY.
        for (int id : {30, 10, 20}) {
            ins.SetVariable("ID", id);
            ins.SetVariable("S", "s" + std::to_string(id));
            ins.Execute();
        }
        session_->Commit();
        ds_.Session = session_.get();
        ds_.Scrollable = true;
        ds_.SQL = "SELECT MSLINK, SEKCJA FROM ULMA4.OPERAT WHERE ROK_ZGL = 2024 ORDER BY MSLINK";
    }
    dbtest::TestDatabase db_{GetParam()};
    std::unique_ptr<TOracleSession> session_;
    TOracleDataSet ds_;
};

TEST_P(RecordNumbers, MovesAnywhereInTheResult) {
    EXPECT_EQ(ds_.RecordCount(), 0);
    EXPECT_EQ(ds_.RecNo(), 0);
    ds_.Open();
    EXPECT_EQ(ds_.RecNo(), 1);
    EXPECT_EQ(ds_.RecordCount(), 3);  // counted ahead, the current record stays
    EXPECT_EQ(ds_.RecNo(), 1);
    EXPECT_EQ(ds_.FieldAsInteger("MSLINK"), 10);
    struct Step {
        int recNo;         // 0: Next, -1: First, else SetRecNo
        int expectRecNo;   // 0: past the end
        long long mslink;
    };
    // The third step runs past the last record, where the number drops to 0, and First then
    // returns to record 1. The next two jump forwards to 2 and back to 1, and the final Next must
    // continue from there to 2.
    const Step steps[] = {{0, 2, 20}, {3, 3, 30}, {0, 0, 0}, {-1, 1, 10}, {2, 2, 20}, {1, 1, 10}, {0, 2, 20}};
    for (const Step& s : steps) {
        if (s.recNo == 0)
            ds_.Next();
        else if (s.recNo < 0)
            ds_.First();
        else
            ds_.SetRecNo(s.recNo);
        EXPECT_EQ(ds_.RecNo(), s.expectRecNo) << s.recNo;
        EXPECT_EQ(ds_.Eof(), s.expectRecNo == 0) << s.recNo;
        // Past the end there is no current row to read a field from.
        if (s.expectRecNo) {
            EXPECT_EQ(ds_.FieldAsInteger("MSLINK"), s.mslink) << s.recNo;
        }
    }
    EXPECT_EQ(ds_.RecordCount(), 3);
    // With three records only 1 to 3 are valid; 0 means no record when read, but cannot be set.
    for (int bad : {0, 4, -1}) EXPECT_THROW(ds_.SetRecNo(bad), doa::EOracleError) << bad;
    // Rows written after the query do not show until it runs again.
    TOracleQuery del;
    del.Session = session_.get();
    del.SQL = "DELETE FROM ULMA4.OPERAT WHERE MSLINK = 20";
    del.Execute();
    session_->Commit();
    ds_.First();
    ds_.SetRecNo(2);
    // Row 20 is already deleted and committed, yet going back still finds it, since the moves do
    // not run the query again.
    EXPECT_EQ(ds_.FieldAsString("SEKCJA"), "s20");
    ds_.Close();
    EXPECT_EQ(ds_.RecNo(), 0);
    EXPECT_EQ(ds_.RecordCount(), 0);
    ds_.Open();
    EXPECT_EQ(ds_.RecordCount(), 2);
}

TEST_P(RecordNumbers, EmptyResult) {
    // The fixture's rows are all from 2024, so this finds nothing.
    ds_.SQL = "SELECT MSLINK FROM ULMA4.OPERAT WHERE ROK_ZGL = 1900";
    ds_.Open();
    EXPECT_TRUE(ds_.Eof());
    EXPECT_EQ(ds_.RecordCount(), 0);
    EXPECT_EQ(ds_.RecNo(), 0);
    ds_.First();
    EXPECT_TRUE(ds_.Eof());
    // In an empty result even record 1 is out of range.
    EXPECT_THROW(ds_.SetRecNo(1), doa::EOracleError);
}

TEST_P(RecordNumbers, ForwardOnlyResultRefusesToGoBack) {
    ds_.Scrollable = false;
    ds_.Open();
    ds_.Next();
    EXPECT_EQ(ds_.RecNo(), 2);
    if (GetParam() == doa::Backend::SQLite) {
        // SQLite cannot go back or count ahead here. Both refusals must leave the position at
        // record 2, since the step to 3 below starts from it.
        EXPECT_THROW(ds_.First(), doa::EOracleError);
        EXPECT_THROW(ds_.RecordCount(), doa::EOracleError);
        ds_.SetRecNo(3);  // forwards is fine
        EXPECT_EQ(ds_.FieldAsInteger("MSLINK"), 30);
    } else {
        // The whole result is on the client anyway.
        EXPECT_EQ(ds_.RecordCount(), 3);
        ds_.First();
        EXPECT_EQ(ds_.RecNo(), 1);
    }
}

VQ_BOTH_BACKENDS(RecordNumbers);

}  // namespace
