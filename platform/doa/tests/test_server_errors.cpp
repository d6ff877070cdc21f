// A failure of the server or of SQLite reaches a person as a Polish cause, told by its code; the
// server's own words go to the log only.
#include <fstream>
#include <regex>
#include <sstream>

#include "zqsm/tests/dbtest_support.h"

namespace {

// English words of the server's and the drivers' texts that must never reach a person.
bool HasEnglish(const std::string& text) {
    // Matches whole words in any letter case and is built once, on the first call. Short words
    // such as "of" and "is" are listed because they betray an English sentence whose other words
    // are not here.
    static const std::regex words(
        "\\b(server|connection|closed|terminat\\w*|unexpectedly|duplicate|violates|constraint|failed|integer|range|"
        "permission|denied|unable|could|error|database|the|of|is)\\b",
        std::regex::icase);
    return std::regex_search(text, words);
}

std::string LogText() {
    // If the log cannot be opened the result is empty text, so a caller's search fails instead of
    // throwing.
    std::ifstream in(doa::LogFile(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(ServerErrorCauses, PostgresByCodeAndConnectionState) {
    // Each case gives the SQLSTATE, the driver's text, whether the connection is broken, the
    // expected cause and the expected own text. Code 57P01 means a lost connection if it is broken
    // and a server shutdown if not; an empty code with the "closed the connection" text counts as
    // lost even without the flag. XX999 is an invented code that is still placed as Corrupt, while
    // 99999 ends as Other.
    struct Case {
        const char* state;
        const char* text;
        bool bad;
        doa::Failure kind;
        const char* own;
    } cases[] = {
        {"", "server closed the connection unexpectedly\n\tThis probably means the server terminated\n()", false,
         doa::Failure::ConnectionLost, ""},
        {"57P01", "FATAL:  terminating connection due to administrator command\n(57P01)", true,
         doa::Failure::ConnectionLost, ""},
        {"57P01", "FATAL:  terminating connection due to administrator command\n(57P01)", false,
         doa::Failure::ServerShutdown, ""},
        {"23505", "ERROR:  duplicate key value violates unique constraint \"arkv_pliki_pkey\"\nDETAIL:  Key...\n(23505)",
         false, doa::Failure::UniqueKey, ""},
        {"22003", "ERROR:  integer out of range\n(22003)", false, doa::Failure::OutOfRange, ""},
        {"42501", "ERROR:  permission denied for table arkv_pliki\n(42501)", false, doa::Failure::Permission, ""},
        {"55P03", "ERROR:  could not obtain lock on row in relation \"x\"\n(55P03)", false, doa::Failure::LockWait, ""},
        {"40P01", "ERROR:  deadlock detected\n(40P01)", false, doa::Failure::Deadlock, ""},
        {"53100", "ERROR:  could not extend file: No space left on device\n(53100)", false, doa::Failure::DiskFull, ""},
        // The suite's own functions raise Polish texts under standard codes: shown as they stand.
        {"42501", "ERROR:  Raster 5 jest zablokowany przez innego użytkownika (blokada 7)\n(42501)", false,
         doa::Failure::Permission, "Raster 5 jest zablokowany przez innego użytkownika (blokada 7)"},
        {"P0001", "BŁĄD:  raster nie jest zablokowany przez Ciebie\n(P0001)", false, doa::Failure::Other,
         "raster nie jest zablokowany przez Ciebie"},
        {"XX999", "ERROR:  something new\n(XX999)", false, doa::Failure::Corrupt, ""},
        {"99999", "ERROR:  something else\n(99999)", false, doa::Failure::Other, ""},
    };
    for (const Case& c : cases) {
        const doa::ServerError e = doa::ClassifyPostgres(c.state, c.text, c.bad);
        EXPECT_EQ(e.kind, c.kind) << c.text;
        // The own text is the raised message without its "ERROR:" or "BŁĄD:" prefix and without
        // the code on the last line. Code 42501 appears with both kinds of text: the server's
        // English gives an empty own text, the Polish one is kept.
        EXPECT_EQ(e.own, c.own) << c.text;
        // The full original stays in the result unchanged, whatever the user is shown.
        EXPECT_EQ(e.server, c.text);
        const std::string said = doa::Describe(e);
        EXPECT_FALSE(said.empty());
        // An own text is passed on as raised, so the check for English covers just the wording
        // chosen from the cause.
        if (!*c.own) {
            EXPECT_FALSE(HasEnglish(said)) << said;
        }
        // An error without a code must not leave empty brackets in the message.
        EXPECT_EQ(said.find("()"), std::string::npos) << said;
    }
    // When the cause is unknown, the message must at least give the code.
    EXPECT_NE(doa::Describe(doa::ClassifyPostgres("99999", "ERROR:  x", false)).find("99999"), std::string::npos);
}

TEST(ServerErrorCauses, SqliteByResultCodeAndFixedForms) {
    // Code 19 is SQLite's general constraint error, so the text decides between a repeated key, a
    // foreign key, other constraints and even a full disk. A text under 19 that fits no known form
    // is taken as raised by a trigger and kept as own. With code 0 the text is all there is to go
    // by.
    struct Case {
        int code;
        const char* text;
        doa::Failure kind;
        bool own;
    } cases[] = {
        {19, "UNIQUE constraint failed: ARKV_PLIKI.ID", doa::Failure::UniqueKey, false},
        {2067, "UNIQUE constraint failed: ARKV_PLIKI.ID", doa::Failure::UniqueKey, false},
        {19, "FOREIGN KEY constraint failed", doa::Failure::ForeignKey, false},
        {19, "NOT NULL constraint failed: T.C", doa::Failure::Constraint, false},
        {19, "database or disk is full", doa::Failure::DiskFull, false},
        {19, "Raster nie istnieje w bazie, nie można go zablokować", doa::Failure::Constraint, true},
        {5, "database is locked", doa::Failure::LockWait, false},
        {8, "attempt to write a readonly database", doa::Failure::ReadOnly, false},
        {13, "database or disk is full", doa::Failure::DiskFull, false},
        {26, "file is not a database", doa::Failure::Corrupt, false},
        {1, "no such table: X", doa::Failure::Statement, false},
        {0, "FOREIGN KEY constraint failed", doa::Failure::ForeignKey, false},
        {0, "database is locked", doa::Failure::LockWait, false},
        {0, "something unforeseen", doa::Failure::Other, false},
    };
    for (const Case& c : cases) {
        const doa::ServerError e = doa::ClassifySqlite(c.code, c.text);
        EXPECT_EQ(e.kind, c.kind) << c.text;
        // The flag tells only whether an own text was recognised; its wording is not compared
        // here.
        EXPECT_EQ(e.own.empty(), !c.own) << c.text;
        if (!c.own) {
            EXPECT_FALSE(HasEnglish(doa::Describe(e))) << doa::Describe(e);
        }
    }
}

// Gives each test a database and a session on one back end, with a helper that runs a statement
// and another that expects it to fail.
class ServerErrors : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        session_ = db_.Connect();
    }
    bool Pg() const { return GetParam() == doa::Backend::PostgreSQL; }
    void Sql(const std::string& sql) {
        TOracleQuery q;
        q.Session = session_.get();
        q.SQL = sql;
        q.Execute();
    }
    // What a failing statement says, and its cause.
    std::pair<std::string, doa::Failure> Refusal(const std::string& sql) {
        try {
            Sql(sql);
        } catch (const doa::EOracleError& e) {
            // Returns both the message and the cause, so a test can check the wording and the
            // classification of the same failure.
            return {e.what(), e.Kind()};
        }
        // A statement that succeeds is reported here, and the caller goes on with an empty
        // message.
        ADD_FAILURE() << "not refused: " << sql;
        return {};
    }
    dbtest::TestDatabase db_{GetParam()};
    std::unique_ptr<TOracleSession> session_;
};

TEST_P(ServerErrors, ARepeatedKeyIsPolishAndTheServersWordsAreLogged) {
    Sql("INSERT INTO ULMA4.OPERAT (MSLINK, SEKCJA, ROK_ZGL) VALUES (1, 'a', 2024)");
    // The same MSLINK as the row above, with another text, so only the key can be at fault.
    const auto [said, kind] = Refusal("INSERT INTO ULMA4.OPERAT (MSLINK, SEKCJA, ROK_ZGL) VALUES (1, 'b', 2024)");
    EXPECT_EQ(kind, doa::Failure::UniqueKey);
    EXPECT_NE(said.find("powtórzony klucz"), std::string::npos) << said;
    EXPECT_NE(said.find(session_->Target()), std::string::npos) << said;
    // The check starts after the "): " that closes the target's name, because a path or host name
    // may well contain English words. If that mark were missing, substr would throw and the test
    // would fail.
    EXPECT_FALSE(HasEnglish(said.substr(said.find("): ")))) << said;
    // The words hidden from the user must be found in the log, and each back end phrases them
    // differently.
    EXPECT_NE(LogText().find(Pg() ? "duplicate key" : "UNIQUE constraint failed"), std::string::npos);
}

TEST_P(ServerErrors, TheSuitesOwnRaisedTextStandsAsItIs) {
    // Made by psql or sqlite3, as an administrator would.
    if (Pg()) {
        // The percent sign is filled with the new row's MSLINK, so inserting 3 gives "Raster 3".
        // The condition name insufficient_privilege stands for code 42501.
        dbtest::PeerQuery(db_, "CREATE FUNCTION ulma4.vq_refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE "
                               "EXCEPTION 'Raster % jest zablokowany przez innego użytkownika', NEW.mslink USING "
                               "ERRCODE = 'insufficient_privilege'; END$$");
        dbtest::PeerQuery(db_, "CREATE TRIGGER vq_refuse BEFORE INSERT ON ulma4.operat FOR EACH ROW EXECUTE "
                               "FUNCTION ulma4.vq_refuse()");
    } else {
        // Here the number 3 is a fixed part of the text, so the insert below has to use MSLINK 3
        // for both back ends to say the same.
        dbtest::PeerQuery(db_, "CREATE TRIGGER ULMA4.VQ_REFUSE BEFORE INSERT ON OPERAT BEGIN SELECT RAISE(ABORT, "
                               "'Raster 3 jest zablokowany przez innego użytkownika'); END");
    }
    const auto [said, kind] = Refusal("INSERT INTO ULMA4.OPERAT (MSLINK, SEKCJA, ROK_ZGL) VALUES (3, 'a', 2024)");
    EXPECT_NE(said.find("Raster 3 jest zablokowany przez innego użytkownika"), std::string::npos) << said;
    // A text raised on purpose is shown without the server's code after it.
    EXPECT_EQ(said.find("(42501)"), std::string::npos) << said;
    // The cause differs although the text is the same: PostgreSQL passes on the code chosen in the
    // trigger, while SQLite reports RAISE(ABORT) as a constraint error.
    EXPECT_EQ(kind, Pg() ? doa::Failure::Permission : doa::Failure::Constraint);
}

// PostgreSQL: a number too large for its type; SQLite, which keeps any integer: a table not there.
TEST_P(ServerErrors, AServerFaultOfTheStatementIsPolish) {
    // 2147483647 is the largest 32-bit integer, so adding 1 overflows on PostgreSQL.
    const auto [said, kind] = Refusal(Pg() ? "SELECT CAST(2147483647 AS INTEGER) + 1 AS V" : "SELECT X FROM ULMA4.NIE_MA");
    EXPECT_EQ(kind, Pg() ? doa::Failure::OutOfRange : doa::Failure::Statement);
    EXPECT_NE(said.find(Pg() ? "poza zakresem" : "nie pasuje do struktury"), std::string::npos) << said;
    EXPECT_FALSE(HasEnglish(said.substr(said.find("): ")))) << said;
}

// The session's connection ended by the server under it (an administrator, a restart).
TEST_P(ServerErrors, AConnectionEndedUnderARunningSessionIsPolish) {
    if (Pg()) {
        // A second session is needed to end the first one's server process from outside.
        std::unique_ptr<TOracleSession> admin = db_.Connect();
        TOracleQuery pid;
        pid.Session = session_.get();
        pid.SQL = "SELECT pg_backend_pid() AS P";
        pid.Execute();
        TOracleQuery kill;
        kill.Session = admin.get();
        kill.SQL = "SELECT pg_terminate_backend(:P) AS V";
        // The process number is handed over before its query is closed and before the connection
        // it came from is ended.
        kill.SetVariable("P", pid.FieldAsInteger("P"));
        pid.Close();
        kill.Execute();
    } else {
        // SQLite has no server process to end, so the session is closed instead; using it
        // afterwards must report the same cause.
        session_->Close();
    }
    // Nothing reconnects between the rounds. The second one starts with StartTransaction, so the
    // loss has to be reported whether a transaction or a plain statement meets it.
    for (bool transaction : {false, true}) {
        std::string said;
        // If nothing is thrown the cause stays None, and the comparison below fails.
        doa::Failure kind = doa::Failure::None;
        try {
            if (transaction) session_->StartTransaction();
            Sql("SELECT COUNT(*) AS N FROM ULMA4.OPERAT");
        } catch (const doa::EOracleError& e) {
            said = e.what();
            kind = e.Kind();
        }
        EXPECT_EQ(kind, doa::Failure::ConnectionLost) << said;
        EXPECT_FALSE(HasEnglish(said)) << said;
        EXPECT_EQ(said.find("()"), std::string::npos) << said;
    }
}

VQ_BOTH_BACKENDS(ServerErrors);

}  // namespace
