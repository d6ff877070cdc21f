// Values travel bound: quotes and Polish letters unchanged, empty text as NULL, NULL as empty.
#include <QElapsedTimer>
#include "zqsm/tests/dbtest_support.h"

namespace {

// Runs SQL with bound variables through queries, scripts and data sets, and checks what is stored
// and what is read back. Each test gets its own database object and one session from SetUp, and
// its statements share that session, so they see each other's uncommitted rows. The first tests
// cover values and the parsing of variables, the later ones transactions, several open results and
// read-only statements. The read-only tests derive from the same fixture but run on PostgreSQL
// alone.
class Binding : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        session_ = db_.Connect();
    }
    dbtest::TestDatabase db_{GetParam()};
    // Declared after db_ so that it is destroyed first: the session closes before its database
    // object goes away.
    std::unique_ptr<TOracleSession> session_;
};

TEST_P(Binding, TextsRoundTripAndEmptyIsNull) {
    TOracleQuery ins;
    ins.Session = session_.get();
    ins.SQL = "INSERT INTO ULMA4.OPERAT (MSLINK, SEKCJA, NR_KOL, ROK_ZGL) VALUES (:ID, :S, :NR, :ROK)";
    // The second text would drop the table if it were pasted into the statement, and the third has
    // colons and quotes that must not be read as variables or the end of a literal. The last one
    // is empty and must be stored as NULL.
    const std::string texts[] = {"Zażółć gęślą jaźń", "O'Brien; DROP TABLE ULMA4.OPERAT; --", "a:b ::c '' \"d\"", ""};
    int id = 0;
    for (const std::string& t : texts) {
        ins.SetVariable("ID", ++id);
        ins.SetVariable("S", t);
        ins.SetVariable("NR", QVariant());
        ins.SetVariable("ROK", 2024);
        ins.Execute();
        EXPECT_EQ(ins.RowsProcessed(), 1);
    }
    TOracleQuery q;
    q.Session = session_.get();
    q.SQL = "SELECT MSLINK, SEKCJA, NR_KOL FROM ULMA4.OPERAT ORDER BY MSLINK";
    q.Execute();
    // The IDs were given out as 1 to 4 in array order, so reading by MSLINK meets the texts in the
    // same order.
    for (const std::string& t : texts) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldAsString("SEKCJA"), t);
        EXPECT_EQ(q.FieldIsNull("SEKCJA"), t.empty());
        EXPECT_TRUE(q.FieldIsNull("NR_KOL"));
        // A NULL number reads as 0, so only FieldIsNull can tell it from a stored zero.
        EXPECT_EQ(q.FieldAsInteger("NR_KOL"), 0);
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    // The awkward text must also work as a search value; finding one row shows too that the table
    // is still there.
    q.SQL = "SELECT COUNT(*) AS N FROM ULMA4.OPERAT WHERE SEKCJA = :S";
    q.SetVariable("S", texts[1]);
    q.Execute();
    EXPECT_EQ(q.FieldAsInteger("N"), 1);
}

TEST_P(Binding, RefusesPastedCastsAndUnboundVariables) {
    TOracleQuery q;
    q.Session = session_.get();
    // The double colon is refused on both back ends, although PostgreSQL itself would accept this
    // cast.
    q.SQL = "SELECT 1::integer AS V";
    EXPECT_THROW(q.Execute(), doa::EOracleError);
    // A variable that was never set is an error and is not quietly taken as NULL.
    q.SQL = "SELECT :MISSING AS V";
    EXPECT_THROW(q.Execute(), doa::EOracleError);
    // Names after a colon inside a literal or a comment are not variables, so this runs with
    // nothing bound.
    q.SQL = "SELECT ':NOT_A_VARIABLE' AS V -- :NOR_THIS\n";
    q.Execute();
    EXPECT_EQ(q.FieldAsString("V"), ":NOT_A_VARIABLE");
}

TEST_P(Binding, RollbackLeavesNothingAndScriptsRunInOrder) {
    session_->StartTransaction();
    TOracleScript script;
    script.Session = session_.get();
    // Neither the semicolon in the literal nor the one in the comment may split the script. The
    // UPDATE needs the row of the INSERT before it: 'a;b' becomes 'a;bc'.
    script.Lines = "INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (7, 'a;b');\n"
                   "-- a comment; with a semicolon\nUPDATE ULMA4.ARKV_RODZ SET OPIS = OPIS || 'c' WHERE ID_RODZ_DOK = 7;";
    script.Execute();
    TOracleQuery q;
    q.Session = session_.get();
    q.SQL = "SELECT OPIS FROM ULMA4.ARKV_RODZ WHERE ID_RODZ_DOK = 7";
    q.Execute();
    EXPECT_EQ(q.FieldAsString("OPIS"), "a;bc");
    q.Close();
    session_->Rollback();
    // The same query is run again after the rollback and must now find no row.
    q.Execute();
    EXPECT_TRUE(q.Eof());
}

// Two data sets open at once on one session, with statements run between their rows: each keeps
// every one of its rows.
TEST_P(Binding, DataSetsOpenTogetherKeepTheirRows) {
    TOracleQuery ins;
    ins.Session = session_.get();
    ins.SQL = "INSERT INTO ULMA4.OPERAT (MSLINK, SEKCJA, ROK_ZGL) VALUES (:ID, :S, 2024)";
    constexpr int kRows = 300;  // more than one fetch of a row-by-row reader
    session_->StartTransaction();
    for (int id = 1; id <= kRows; ++id) {
        ins.SetVariable("ID", id);
        ins.SetVariable("S", "s" + std::to_string(id));
        ins.Execute();
    }
    session_->Commit();
    TOracleDataSet outer, inner;
    outer.Session = inner.Session = session_.get();
    outer.SQL = "SELECT MSLINK, SEKCJA FROM ULMA4.OPERAT ORDER BY MSLINK";
    inner.SQL = "SELECT MSLINK FROM ULMA4.OPERAT WHERE MSLINK >= :ID ORDER BY MSLINK";
    outer.Open();
    int seen = 0;
    for (; !outer.Eof(); outer.Next()) {
        const long long id = outer.FieldAsInteger("MSLINK");
        ASSERT_EQ(id, ++seen);
        EXPECT_EQ(outer.FieldAsString("SEKCJA"), "s" + std::to_string(id));
        // Lets through IDs 1, 51, 101, 151, 201 and 251, so the inner work happens six times
        // during the outer read.
        if (id % 50 != 1) continue;
        inner.SetVariable("ID", id);
        inner.Open();
        int count = 0;
        for (; !inner.Eof(); inner.Next()) ++count;
        // The inner query starts at the current ID: for 51 it must return 300 - 51 + 1 = 250 rows.
        EXPECT_EQ(count, kRows - id + 1);
        inner.Close();
        // The variable appears twice in the statement and is set once; both places take the same
        // value.
        ins.SQL = "UPDATE ULMA4.OPERAT SET NR_KOL = :ID WHERE MSLINK = :ID";
        ins.Execute();  // a write between the rows of an open data set
        QByteArray bytes;
        TOracleQuery blob;
        blob.Session = session_.get();
        blob.SQL = "SELECT SEKCJA FROM ULMA4.OPERAT WHERE MSLINK = :ID";
        blob.SetVariable("ID", id);
        EXPECT_TRUE(blob.SelectBytes(bytes));
    }
    EXPECT_EQ(seen, kRows);
    // For a SELECT that was read to its end, this is the number of rows read.
    EXPECT_EQ(outer.RowsProcessed(), kRows);
}

// A read-only statement leaves no advisory lock behind (the suite's transactions wait on one) and
// ends at its timeout; the session's own transaction goes on either way. PostgreSQL.
class ServerReadOnly : public Binding {};

TEST_P(ServerReadOnly, StatementsTakeNoAdvisoryLockAndEndInTime) {
    // Advisory locks belong to a server process, so the count must be taken on the tested session
    // itself.
    const auto heldLocks = [&] {
        TOracleQuery q;
        q.Session = session_.get();
        q.SQL = "SELECT COUNT(*) AS N FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()";
        q.Execute();
        return q.FieldAsInteger("N");
    };
    TOracleScript f;  // DDL, which PostgreSQL does not prepare
    f.Session = session_.get();
    // The lock calls sit in the function's body, where the text of the calling statement does not
    // show them. Both key forms are used, one key and a pair.
    f.Lines = "CREATE FUNCTION ulma4.hidden_lock() RETURNS integer LANGUAGE sql AS "
            "$$ SELECT CAST(pg_try_advisory_lock(1515279181) AS integer) + CAST(pg_try_advisory_lock(7, 8) AS integer) $$";
    f.Execute();
    // The first three are refused for the lock function they name, whether quoted, in capitals or
    // with a schema. The hidden one is reported with locks released, and the last one for running
    // out of time.
    const struct {
        const char* what;
        const char* sql;
        const char* error;
    } cases[] = {
        {"named", "SELECT pg_advisory_lock(1515279181) AS V", "blokad doradczych"},
        {"quoted", "SELECT \"PG_ADVISORY_LOCK\"(1) AS V", "blokad doradczych"},
        {"shared", "SELECT pg_catalog.pg_try_advisory_lock_shared(5) AS V", "blokad doradczych"},
        {"inside a function", "SELECT ulma4.hidden_lock() AS V", "zwolniono"},
        {"sleeping", "SELECT pg_sleep(20) AS V", "przekroczony czas"},
    };
    for (const bool inTransaction : {false, true}) {
        if (inTransaction) session_->StartTransaction();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inTransaction ? " in a transaction" : ""));
            TOracleDataSet ds;
            ds.Session = session_.get();
            ds.SQL = c.sql;
            ds.ReadOnly = true;
            ds.ReadOnlyTimeoutMs = 300;
            const QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
            try {
                ds.Open();
                ADD_FAILURE() << "allowed";
            } catch (const doa::EOracleError& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
            // The sleep would last 20 seconds and the timeout is 300 ms; ten seconds leaves room
            // for a slow machine and still proves the sleep was cut short.
            EXPECT_LT(clock.elapsed(), 10000);
            // After an error PostgreSQL refuses further statements in a transaction until a
            // rollback. That this query runs at all in the second round shows the caller's
            // transaction is still usable.
            EXPECT_EQ(heldLocks(), 0);
            EXPECT_EQ(session_->InTransaction(), inTransaction);
        }
        if (inTransaction) session_->Commit();
    }
    // A statement that reads still reads.
    TOracleDataSet ds;
    ds.Session = session_.get();
    ds.SQL = "SELECT COUNT(*) AS N FROM ULMA4.ARKV_RODZ";
    ds.ReadOnly = true;
    ds.Open();
    // A new test database already holds one row in this table.
    EXPECT_EQ(ds.FieldAsInteger("N"), 1);
}

VQ_BOTH_BACKENDS(Binding);
INSTANTIATE_TEST_SUITE_P(Db, ServerReadOnly, ::testing::Values(doa::Backend::PostgreSQL), dbtest::BackendName);

}  // namespace
