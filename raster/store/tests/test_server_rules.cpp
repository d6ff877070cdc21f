// The office's rules held by the server itself, for users who type SQL in psql: on a database made
// now and on one of the previous release brought up to date by upgrade.sql and roles.sql alike.
#include <QThread>
#include <regex>

#include "zqsm/tests/dbtest_support.h"
#include "store_session_client.h"
#include "testing/test_support.h"

namespace serverrules {

namespace fs = std::filesystem;

// The schema and the roles as the previous release had them. SetUp combines them with today's
// seed.sql and then runs today's upgrade over the result.
const fs::path kPrevious = fs::path(VQ_TEST_DATA_DIR) / "previous-release";
const fs::path kSql = fs::path(VQ_SCHEMA_SOURCE_DIR) / "postgresql";

enum class Made { Now, Upgraded };

// Used as the suffix of the test names, so a failure tells which of the two databases it happened
// on.
std::string MadeName(const testing::TestParamInfo<Made>& info) { return info.param == Made::Now ? "Now" : "Upgraded"; }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An import as the program makes it: the document's and the file's ids from their sequences, the
// year's next running number, the file's one chunk, its link.
std::string ImportSql(const std::string& content) {
    // currval returns what nextval last gave in the same session, so the whole script has to go
    // through one psql run. The running number is the year's highest plus one: 1 for a year with
    // no rows, 3 after two imports. The content is put between quotes as it stands, so it must
    // hold no quote of its own, and its length in bytes becomes rozmiar.
    return "BEGIN;\n"
           "SELECT nextval('ulma4.arkv_dzienniksq');\n"
           "INSERT INTO ulma4.arkv_dziennik (rdok_id, rok, nr_kol, low_x, low_y, high_x, high_y) SELECT "
           "currval('ulma4.arkv_dzienniksq'), 2024, COALESCE(MAX(nr_kol), 0) + 1, 1000, 2000, 1300, 2200 FROM "
           "ulma4.arkv_dziennik WHERE rok = 2024;\n"
           "SELECT nextval('blob.arkv_plikisq');\n"
           "INSERT INTO blob.arkv_pliki (id_file, nr, dane) VALUES (currval('blob.arkv_plikisq'), 0, convert_to('" +
           content + "', 'UTF8'));\n"
           "INSERT INTO ulma4.arkv_wsk (id_file, id_gr, wl, id_rodz_dok, nazwa, rozmiar) VALUES "
           "(currval('blob.arkv_plikisq'), currval('ulma4.arkv_dzienniksq'), 'dok.rast.', 1, 'm.tif', " +
           std::to_string(content.size()) + ");\n"
           "COMMIT;\n";
}

// Each test gets a database of its own, made in one of the two ways, and two ordinary logins.
// Statements go through the real psql under a chosen login, so that the server alone decides what
// is allowed; the postgres login is used to prepare and to look at the outcome.
class ServerRules : public ::testing::TestWithParam<Made> {
protected:
    void SetUp() override {
        if (GetParam() == Made::Now)
            db_ = std::make_unique<dbtest::TestDatabase>(doa::Backend::PostgreSQL);
        else
            db_ = std::make_unique<dbtest::TestDatabase>(
                doa::Backend::PostgreSQL, std::string(),
                std::vector<fs::path>{kPrevious / "schema.sql", kSql / "seed.sql", kPrevious / "roles.sql"});
        VQ_REQUIRE_DB(*db_);
        int status = -1;
        // Both ways end with today's roles.sql. On the older database upgrade.sql goes before it
        // in the same psql run, which takes its files in the order given.
        const std::string made =
            GetParam() == Made::Now
                ? Psql("postgres", "-f '" + (kSql / "roles.sql").string() + "'", &status)
                : Psql("postgres", "-f '" + (kSql / "upgrade.sql").string() + "' -f '" + (kSql / "roles.sql").string() + "'",
                       &status);
        ASSERT_EQ(status, 0) << made;
        for (const char* who : {"ewa", "jan"}) {
            // Roles belong to the whole server, not to one database, so the database's name is put
            // in front to keep them apart from those of another test database.
            const std::string role = db_->Settings().Name + "_" + who;
            Psql("postgres", "-c 'CREATE ROLE " + role + " LOGIN IN ROLE pixora_uzytkownik'", &status);
            ASSERT_EQ(status, 0);
            // The order matters: Ewa() reads the first entry and Jan() the second. A role is
            // listed only once it exists, and TearDown drops what is listed.
            roles_.push_back(role);
            Sql(role, "SELECT ulma4.yq_uzytkownik_id();");
        }
    }
    void TearDown() override {
        // Removing the test's database would leave its roles behind on the server, so they are
        // dropped one by one from the postgres database. If SetUp stopped before making any, the
        // loop does nothing.
        for (const std::string& role : roles_)
            dbtest::RunCommand("psql -X -q -h '" + db_->Settings().Host + "' -U postgres -d postgres -c 'DROP ROLE IF "
                               "EXISTS " + role + "' 2>&1");
    }
    std::string Psql(const std::string& user, const std::string& args, int* status = nullptr) {
        // -X ignores the user's psqlrc, -At prints bare values, and ON_ERROR_STOP makes psql end
        // with a non-zero status at the first error. Error text is joined to the output. The
        // arguments pass through the shell, so the caller quotes them.
        return dbtest::RunCommand("psql -X -q -At -v ON_ERROR_STOP=1 -h '" + db_->Settings().Host + "' -U " + user +
                                      " -d " + db_->Settings().Name + " " + args + " 2>&1",
                                  status);
    }
    // SQL typed into psql by the user; its output with the server's errors.
    std::string Sql(const std::string& user, const std::string& sql, int* status = nullptr) {
        // The quoted heredoc marker stops the shell from expanding anything in the SQL. The text
        // must not contain a line that is just VQ_SQL, which would end it early.
        return dbtest::RunCommand("psql -X -q -At -v ON_ERROR_STOP=1 -h '" + db_->Settings().Host + "' -U " + user +
                                      " -d " + db_->Settings().Name + " 2>&1 <<'VQ_SQL'\n" + sql + "\nVQ_SQL\n",
                                  status);
    }
    // No status is asked for, so a failure shows only in the returned text. The output keeps its
    // final newline, hence comparisons with values such as "f\n".
    std::string Admin(const std::string& sql) { return Sql("postgres", sql); }
    const std::string& Ewa() const { return roles_[0]; }
    const std::string& Jan() const { return roles_[1]; }
    std::string LockOf(const std::string& user, const std::string& doc) {
        int status = -1;
        const std::string out = Sql(user, "BEGIN; SELECT nextval('ulma4.arkv_blokadysq'); INSERT INTO ulma4.arkv_blokady "
                                          "(blokada_id, raster_id, useru_id) VALUES (currval('ulma4.arkv_blokadysq'), " +
                                              doc + ", ulma4.yq_biezacy_id()); COMMIT;",
                                    &status);
        EXPECT_EQ(status, 0) << out;
        // The lock just made is taken to be the one with the highest id, which holds as long as no
        // one else locks in between.
        return Newest("ulma4.arkv_blokady", "blokada_id");
    }
    std::string Newest(const std::string& table, const std::string& column) {
        // Turns "12\n" into "12". With no rows, or only nulls in the column, MAX is null and the
        // result is an empty string.
        std::string v = Admin("SELECT MAX(" + column + ") FROM " + table + ";");
        if (!v.empty() && v.back() == '\n') v.pop_back();
        return v;
    }
    std::string Content(const std::string& file) {
        // Joins the file's chunks in the order of nr, so the comparison does not depend on how
        // many there are.
        return Admin("SELECT string_agg(convert_from(dane, 'UTF8'), '' ORDER BY nr) FROM blob.arkv_pliki WHERE id_file = " +
                     file + ";");
    }

    std::unique_ptr<dbtest::TestDatabase> db_;
    std::vector<std::string> roles_;
};

// Jan, with psql, on Ewa's rasters and on the rows every import relies on; Ewa on her own lifted
// lock. Each is refused by the server in Polish, and Ewa's raster and the next import stay sound.
TEST_P(ServerRules, NoOrdinaryLoginChangesAnothersRasterOrBreaksTheNextImport) {
    int status = -1;
    // The comma runs the statement first and then yields the status it set, so one assertion
    // covers both.
    ASSERT_EQ((Sql(Ewa(), ImportSql("ewa original"), &status), status), 0);
    // Read before the second import, after which the highest ids belong to another document.
    const std::string doc = Newest("ulma4.arkv_dziennik", "rdok_id"), file = Newest("ulma4.arkv_wsk", "id_file");
    ASSERT_EQ((Sql(Ewa(), ImportSql("ewa second"), &status), status), 0);
    const std::string lifted = Newest("ulma4.arkv_dziennik", "rdok_id");
    // The second raster is locked and the lock lifted straight away. It leaves a lock row that is
    // Ewa's own but no longer active, which the last cases try to use.
    std::string out = Sql(Ewa(), "BEGIN; SELECT nextval('ulma4.arkv_blokadysq'); INSERT INTO ulma4.arkv_blokady "
                                 "(blokada_id, raster_id, useru_id) VALUES (currval('ulma4.arkv_blokadysq'), " +
                                     lifted + ", ulma4.yq_biezacy_id()); COMMIT; UPDATE ulma4.arkv_blokady SET data_kas "
                                              "= LOCALTIMESTAMP(0), userk_id = ulma4.yq_biezacy_id() WHERE raster_id = " +
                                     lifted + ";",
                          &status);
    ASSERT_EQ(status, 0) << out;
    const std::string liftedLock = Newest("ulma4.arkv_blokady", "blokada_id");
    // Compared again after the refused statements, to show that none of them numbered a save-back.
    // It may be empty, when there is none yet.
    const std::string saveBack = Newest("ulma4.arkv_blokady", "zapis_nr");

    // The rows under last_value + 1 would take the id the next import is about to draw, and that
    // import would fail on a repeated key. A running number of 2147483647, the top of INTEGER,
    // would leave MAX(nr_kol) + 1 nothing to give. The refusal is the part of the server's message
    // that tells which rule stopped the statement.
    const struct {
        const char* what;
        bool ewa;  // typed by Ewa (else by Jan)
        std::string sql;
        const char* refusal;
    } cases[] = {
        {"an unlocked raster's file replaced by a small one", false,
         "BEGIN; DELETE FROM blob.arkv_pliki WHERE id_file = " + file + "; INSERT INTO blob.arkv_pliki VALUES (" + file +
             ", 0, convert_to('small', 'UTF8')); UPDATE ulma4.arkv_wsk SET rozmiar = 5 WHERE id_file = " + file +
             "; COMMIT;",
         "pod własną aktywną blokadą"},
        {"an unlocked raster's range", false, "UPDATE ulma4.arkv_dziennik SET high_x = 1 WHERE rdok_id = " + doc + ";",
         "pod własną aktywną blokadą"},
        {"an unlocked raster's file unlinked", false, "DELETE FROM ulma4.arkv_wsk WHERE id_file = " + file + ";",
         "pod własną aktywną blokadą"},
        {"a chunk under the next file id", false,
         "INSERT INTO blob.arkv_pliki SELECT last_value + 1, 0, 'x' FROM blob.arkv_plikisq;",
         "nie należy do żadnego dokumentu"},
        {"a link under the next file id", false,
         "INSERT INTO ulma4.arkv_wsk (id_file, id_gr, wl, nazwa) SELECT last_value + 1, " + doc +
             ", 'dok.rast.', 'x.tif' FROM blob.arkv_plikisq;",
         "nadaje sekwencja"},
        {"a journal row under the next document id", false,
         "INSERT INTO ulma4.arkv_dziennik (rdok_id, rok, nr_kol) SELECT last_value + 1, 2030, 1 FROM ulma4.arkv_dzienniksq;",
         "nadaje sekwencja"},
        {"the last running number of a year", false,
         "SELECT nextval('ulma4.arkv_dzienniksq'); INSERT INTO ulma4.arkv_dziennik (rdok_id, rok, nr_kol) VALUES "
         "(currval('ulma4.arkv_dzienniksq'), 2024, 2147483647);",
         "nadaje serwer"},
        {"a stored raster renumbered", false,
         "UPDATE ulma4.arkv_dziennik SET nr_kol = 2147483647 WHERE rdok_id = " + doc + ";", "się nie zmienia"},
        {"the suite's transaction lock", false, "SELECT pg_advisory_lock(1515279181);", "permission denied"},
        {"the suite's transaction lock, shared", false, "SELECT pg_try_advisory_lock_shared(1515279181);",
         "permission denied"},
        {"the suite's transaction lock, for a transaction", false,
         "BEGIN; SELECT pg_advisory_xact_lock(1515279181); COMMIT;", "permission denied"},
        {"the transaction row written", false, "INSERT INTO ulma4.zqsm_transakcja (id, nazwa, user_name) VALUES (1, 'x', 'y');",
         "permission denied"},
        {"the transaction row rewritten", false, "UPDATE ulma4.zqsm_transakcja SET user_name = 'y';", "permission denied"},
        {"the transaction row deleted", false, "DELETE FROM ulma4.zqsm_transakcja;", "permission denied"},
        {"a save-back numbered on her lifted lock", true, "SELECT ulma4.pixora_zapis_blokady(" + liftedLock + ");",
         "nie jest aktywna"},
        {"a save-back number written on her lifted lock", true,
         "UPDATE ulma4.arkv_blokady SET zapis_nr = 2000000000, data_zap = LOCALTIMESTAMP(0) WHERE blokada_id = " +
             liftedLock + ";",
         "już zdjęta"},
        {"her lifted lock's file changed", true,
         "UPDATE blob.arkv_pliki SET dane = convert_to('late', 'UTF8') WHERE id_file = (SELECT id_file FROM "
         "ulma4.arkv_wsk WHERE id_gr = " + lifted + ");",
         "pod własną aktywną blokadą"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // psql stops at the first error and its disconnection rolls back an open transaction, so a
        // refused case leaves no rows for the next one.
        out = Sql(c.ewa ? Ewa() : Jan(), c.sql, &status);
        EXPECT_NE(status, 0) << "allowed: " << out;
        // A mistyped statement would fail too; the expected words show that it was the rule in
        // question that refused it.
        EXPECT_TRUE(Has(out, c.refusal)) << out;
    }
    EXPECT_EQ(Content(file), "ewa original\n");
    EXPECT_EQ(Newest("ulma4.arkv_blokady", "zapis_nr"), saveBack);
    for (const char* right : {"INSERT", "UPDATE", "DELETE"})
        EXPECT_EQ(Admin("SELECT has_table_privilege('" + Jan() + "', 'ulma4.zqsm_transakcja', '" + right + "');"), "f\n")
            << right;

    // The creation date of a lock stays the server's.
    const std::string lock = LockOf(Ewa(), doc);
    const std::string created = Admin("SELECT data_utw FROM ulma4.arkv_blokady WHERE blokada_id = " + lock + ";");
    // The status is not checked, because the rule is only that the date stays: the server may
    // refuse the update or keep the old value.
    Sql(Ewa(), "UPDATE ulma4.arkv_blokady SET data_utw = '2000-01-01' WHERE blokada_id = " + lock + ";");
    EXPECT_EQ(Admin("SELECT data_utw FROM ulma4.arkv_blokady WHERE blokada_id = " + lock + ";"), created);

    // The next import by anyone goes through, with the year's next number.
    out = Sql(Jan(), ImportSql("jan raster"), &status);
    ASSERT_EQ(status, 0) << out;
    // Ewa's two imports took 1 and 2, and the refused attempts at 2147483647 left nothing behind,
    // so Jan's raster is the third of the year.
    EXPECT_EQ(Admin("SELECT nr_kol FROM ulma4.arkv_dziennik ORDER BY rdok_id DESC LIMIT 1;"), "3\n");
}

// A user who loops nextval has taken the lock sequence past INTEGER: locks and save-backs go on.
// Under her own lock Ewa changes the file by hand without numbering it: the server numbers it, so
// the copy she fetched before is older now and the program refuses it.
TEST_P(ServerRules, EveryChangeOfTheStoredFileAdvancesItsSaveBackNumber) {
    int status = -1;
    ASSERT_EQ((Sql(Ewa(), ImportSql("ewa original"), &status), status), 0);
    const std::string doc = Newest("ulma4.arkv_dziennik", "rdok_id"), file = Newest("ulma4.arkv_wsk", "id_file");
    // With two arguments setval marks the number as used, so the next lock gets 2147483648, the
    // first value that does not fit in INTEGER.
    Admin("SELECT setval('ulma4.arkv_blokadysq', 2147483647);");

    doa::DatabaseSettings ewa = db_->Settings();
    // The program logs in with the role from its ini file, so the server sees its work as Ewa's,
    // under the same login as her statements in psql.
    ewa.User = Ewa();
    vqtest::TempDir dir;
    const fs::path ini = dir / "ewa.ini";
    doa::WriteDatabaseSettings(ini, ewa);
    storetest::StoreSession session(ini);
    fs::create_directories(dir / "fetched");
    // The search from position 0 tests only how the answer starts, as more text follows the
    // status. The fetch comes first, so that the session has a copy whose version can later be out
    // of date.
    ASSERT_EQ(session.Ask("fetch " + doc + " " + (dir / "fetched").string()).rfind("FETCH 0 ", 0), 0u)
        << session.Ask("report");
    ASSERT_EQ(session.Ask("lock " + doc), "LOCK 0") << session.Ask("report");
    const std::string lock = Newest("ulma4.arkv_blokady", "blokada_id");
    EXPECT_GT(std::stoll(lock), 2147483647LL);
    vqtest::WriteFile(dir / "edited.tif", "ewa edits");
    ASSERT_EQ(session.Ask("savecopy " + doc + " " + lock + " " + (dir / "edited.tif").string()), "SAVEBACK 0")
        << session.Ask("report");
    const std::string numbered = Newest("ulma4.arkv_blokady", "zapis_nr");
    // The number is parsed below, and std::stoll throws on an empty string.
    ASSERT_FALSE(numbered.empty());

    const std::string out =
        Sql(Ewa(), "UPDATE blob.arkv_pliki SET dane = convert_to('by hand', 'UTF8') WHERE id_file = " + file + ";", &status);
    ASSERT_EQ(status, 0) << out;
    // Compared as numbers, since as text "9" would come after "10".
    EXPECT_GT(std::stoll(Newest("ulma4.arkv_blokady", "zapis_nr")), std::stoll(numbered));
    vqtest::WriteFile(dir / "again.tif", "over the hand change");
    // The session and the lock are the same as in the save that succeeded; the change by hand in
    // between is what makes this one fail.
    EXPECT_EQ(session.Ask("savecopy " + doc + " " + lock + " " + (dir / "again.tif").string()), "SAVEBACK -100");
    EXPECT_TRUE(Has(session.Ask("report"), "nowszy")) << session.Ask("report");
    EXPECT_EQ(Content(file), "by hand\n");
    EXPECT_TRUE(session.Quit());
}

// Ewa's program cannot start its transaction while another holds the suite's transaction lock,
// and is told who, with the program and since when: Jan's program, or an administrator who took
// the key by hand in psql, for the session or inside a transaction left open.
TEST_P(ServerRules, TheTransactionLocksHolderIsNamedWhoeverTookIt) {
    const auto iniOf = [&](const std::string& role) {
        doa::DatabaseSettings settings = db_->Settings();
        settings.User = role;
        const fs::path ini = db_->Folder() / (role + ".ini");
        doa::WriteDatabaseSettings(ini, settings);
        return ini;
    };
    storetest::StoreSession ewa(iniOf(Ewa())), jan(iniOf(Jan()));
    // pg_locks covers the whole server, so the count is limited to this database. A key that fits
    // in 32 bits stands in objid as it is.
    const std::string held = "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND objid = "
                             "1515279181 AND database = (SELECT oid FROM pg_database WHERE datname = "
                             "current_database());";
    // The named text breaks off just before the time, which differs from run to run and is checked
    // separately.
    const struct {
        const char* what;
        const char* psql;  // typed by the administrator, else Jan's program holds it
        std::string named;
    } cases[] = {
        {"Jan's program", nullptr, "\"VQrast_UpdateRasterInBase\" użytkownika " + Jan() + " (od "},
        {"psql, for the session", "SELECT pg_advisory_lock(1515279181);", "użytkownika postgres (program psql, od "},
        {"psql, in an open transaction", "BEGIN; SELECT pg_advisory_xact_lock(1515279181);",
         "użytkownika postgres (program psql, od "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken from the server's clock before the lock is, in the format the refusal uses. It
        // runs from year to second, so comparing the texts compares the times.
        std::string since = Admin("SELECT to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS');");
        since.pop_back();
        // A running psql is needed here: the lock lasts only as long as its session or
        // transaction, and a command run to its end would already have released it.
        QProcess psql;
        if (c.psql) {
            psql.start(QStringLiteral("psql"), {"-X", "-q", "-At", "-h", QString::fromStdString(db_->Settings().Host),
                                                "-U", "postgres", "-d", QString::fromStdString(db_->Settings().Name)});
            ASSERT_TRUE(psql.waitForStarted(5000));
            // The newline makes psql carry out the statement. Its input stays open afterwards, so
            // it waits for more and keeps the lock.
            psql.write(QByteArray(c.psql) + "\n");
            ASSERT_TRUE(psql.waitForBytesWritten(5000));
        } else {
            ASSERT_EQ(jan.Ask("hold"), "HOLD 0");
        }
        // psql works in its own time, so the lock is polled for: up to 400 pauses of 25 ms, about
        // 10 seconds.
        for (int i = 0; i < 400 && Admin(held) != "1\n"; ++i) QThread::msleep(25);
        ASSERT_EQ(Admin(held), "1\n");

        const std::string refused = ewa.Ask("hold");
        const std::string head = "HOLD 1 trwa inna transakcja " + c.named;
        ASSERT_EQ(refused.rfind(head, 0), 0u) << refused;
        const std::string time = refused.substr(head.size());
        EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\))"))) << refused;
        // The text still has its closing bracket, so within the same second it is the longer of
        // the two and compares as greater.
        EXPECT_GE(time, since) << refused;

        if (c.psql) {
            // The end of input makes psql quit, and the server then drops the session's lock or
            // rolls back the open transaction along with its lock.
            psql.closeWriteChannel();
            EXPECT_TRUE(psql.waitForFinished(10000));
        } else {
            EXPECT_EQ(jan.Ask("release"), "RELEASE 0");
        }
        // The lock may outlast the psql process for a moment, so Ewa's program tries again only
        // after the server shows it gone.
        for (int i = 0; i < 400 && Admin(held) != "0\n"; ++i) QThread::msleep(25);
        EXPECT_EQ(ewa.Ask("hold"), "HOLD 0");
        EXPECT_EQ(ewa.Ask("release"), "RELEASE 0");
    }
}

INSTANTIATE_TEST_SUITE_P(Db, ServerRules, ::testing::Values(Made::Now, Made::Upgraded), MadeName);

}  // namespace serverrules
