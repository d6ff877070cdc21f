// Suite-wide named transactions inside one process and between two.
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <iterator>

#include "dbtest_support.h"
#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_module.h"
#include "zqsm/zqsm_schema.h"

namespace {

// Gives the name of the transaction that _TransakcjaInfo reports, from whichever process it runs
// in, or "" when the answer is 0. The buffers start as "unchanged", so an answer of "running" that
// wrote no name shows up in the comparison instead of passing for an empty one.
std::string RunningName() {
    char module[64] = "unchanged", name[128] = "unchanged", description[256] = "";
    if (_TransakcjaInfo(module, sizeof module, name, sizeof name, description, sizeof description, nullptr,
                        nullptr) == 0)
        return "";
    return name;
}

// googletest builds a new fixture object for each test, so every test has its own db_ and its own
// start of the library. The expected row counts depend on that.
class Transactions : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        ASSERT_EQ(zqsm_Start(db_.IniFile().c_str()), 0) << LastError();
    }
    // Runs also after a skipped or failed SetUp, so it relies on zqsm_Stop accepting a library
    // that was not started. It rolls back a transaction left open by a failed test and closes the
    // session before db_ is destroyed.
    void TearDown() override { zqsm_Stop(); }
    static std::string LastError() {
        char text[512];
        zqsm_LastError(text, sizeof text);
        return text;
    }
    // A second program holding the transaction `name`; its first line of output.
    std::string StartHolder(QProcess& holder, const std::string& name) {
        // The holder opens the same INI file, so both programs meet on one database. Its first
        // line is "READY <pid>", "REFUSED <name>" or "ERROR <text>".
        holder.start(ZQSM_HOLDER, {QString::fromStdString(db_.IniFile().string()), QString::fromStdString(name)});
        // The longer wait covers the holder's whole start, as it prints nothing before its
        // database is open and the transaction was tried. "<no answer>" matches none of the
        // expected lines, so a silent holder fails the comparison.
        if (!holder.waitForStarted(5000) || !holder.waitForReadyRead(15000)) return "<no answer>";
        return holder.readLine().trimmed().toStdString();
    }
    // Counts over the library's own session, the same one InsertRodz writes through.
    int CountRodz() {
        TOracleQuery q;
        q.Session = zqsm::HostSession();
        q.SQL = "SELECT COUNT(*) AS N FROM ULMA4.ARKV_RODZ";
        q.Execute();
        return static_cast<int>(q.FieldAsInteger("N"));
    }
    // Uses the host session, so the row belongs to the transaction _Transakcja has begun there and
    // shares its commit or rollback.
    void InsertRodz(int id) {
        TOracleQuery q;
        q.Session = zqsm::HostSession();
        q.SQL = "INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (:ID, 'x')";
        q.SetVariable("ID", id);
        q.Execute();
    }
    dbtest::TestDatabase db_{GetParam()};
};

TEST_P(Transactions, SessionUnderTheApplicationCarriesTheUser) {
    // Looks the objects up by name and direct parentage, the way zqsm_Start hangs them under the
    // application: a changed name or an extra level between them makes this null.
    QObject* dm = QCoreApplication::instance()->findChild<QObject*>(QStringLiteral("SloModulDM"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(dm, nullptr);
    auto* session = dm->findChild<TOracleSession*>(QStringLiteral("hostSess"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->Connected());
    TOracleQuery q;
    q.Session = session;
    q.SQL = "SELECT USER_NAME FROM ULMA4.YQ_USER WHERE ID = :ID";
    // Tag holds the ID that EnsureUser returned at the start; this query checks that it leads back
    // to the right user row.
    q.SetVariable("ID", session->Tag);
    q.Execute();
    ASSERT_FALSE(q.Eof());
    // SQLite has no logins, so there the OS account stands for the user.
    EXPECT_EQ(q.FieldAsString("USER_NAME"),
              GetParam() == doa::Backend::PostgreSQL ? std::string("postgres") : zqsm::OsUserName());
}

TEST_P(Transactions, OneAtATimeAndOnlyTheOwnerEndsIt) {
    EXPECT_EQ(RunningName(), "");
    ASSERT_EQ(_Transakcja("VQRast", "Zapis rastra w bazie", "VQrast_SaveRasterInBase", 1, 0, 0), 0);
    EXPECT_EQ(RunningName(), "VQrast_SaveRasterInBase");
    // A second start is refused even from the process and module that hold the running one;
    // transactions do not nest.
    EXPECT_NE(_Transakcja("VQRast", "inna", "VQrast_DeleteRasterFromBase", 1, 0, 0), 0);
    // Module and name must both match: here the name is wrong, in the next call the module.
    EXPECT_NE(_TransakcjaCommit("VQRast", "VQrast_DeleteRasterFromBase", 0), 0);
    EXPECT_NE(_TransakcjaRollback("Other", "VQrast_SaveRasterInBase", 0), 0);
    InsertRodz(5);
    EXPECT_EQ(_TransakcjaRollback("VQRast", "VQrast_SaveRasterInBase", 0), 0);
    // A new database is expected to hold one row. Row 5 goes with the rollback, which leaves 1;
    // row 6 is committed later, which makes 2.
    EXPECT_EQ(CountRodz(), 1);
    EXPECT_EQ(RunningName(), "");
    ASSERT_EQ(_Transakcja("VQRast", "", "T2", 1, 0, 0), 0);
    InsertRodz(6);
    EXPECT_EQ(_TransakcjaCommit("VQRast", "T2", 0), 0);
    EXPECT_EQ(CountRodz(), 2);
}

TEST_P(Transactions, CommitRefusedByTheDatabaseAnswersNonZeroAndFreesTheLock) {
    ASSERT_EQ(_Transakcja("VQRast", "", "T", 1, 0, 0), 0);
    TOracleQuery q;
    q.Session = zqsm::HostSession();
    q.SQL = "INSERT INTO ULMA4.ARKV_WSK (ID_FILE, ID_GR, WL, NAZWA) VALUES (1, 999, 'dok.rast.', 'a.tif')";
    q.Execute();  // a link to no document: refused at commit
    // The insert itself has to pass, since an exception from Execute would end the test before the
    // commit it is about.
    EXPECT_NE(_TransakcjaCommit("VQRast", "T", 0), 0);
    // The cause reaches the caller in Polish.
    EXPECT_NE(LastError().find(doa::Describe(doa::Failure::ForeignKey)), std::string::npos) << LastError();
    // A refused commit still ends the transaction. If the lock stayed, the next _Transakcja with
    // the same name would be refused.
    EXPECT_EQ(RunningName(), "");
    EXPECT_EQ(_Transakcja("VQRast", "", "T", 1, 0, 0), 0);
    // An empty transaction commits cleanly, which shows that the refused row was not carried over
    // into it.
    EXPECT_EQ(_TransakcjaCommit("VQRast", "T", 0), 0);
}

TEST_P(Transactions, AnotherProcessIsRefusedAndCannotEndOurs) {
    ASSERT_EQ(_Transakcja("VQRast", "", "VQrast_UpdateRasterInBase", 1, 0, 0), 0);
    QProcess holder;
    // The name in the holder's answer comes from its own _TransakcjaInfo call, so this also checks
    // that our transaction is visible from another process.
    EXPECT_EQ(StartHolder(holder, "VQrast_UpdateRasterInBase"), "REFUSED VQrast_UpdateRasterInBase");
    // Waits until the refused program has gone through its zqsm_Stop, to see next that its ending
    // did not touch our transaction.
    holder.waitForFinished(10000);
    EXPECT_EQ(RunningName(), "VQrast_UpdateRasterInBase");
    EXPECT_EQ(_TransakcjaCommit("VQRast", "VQrast_UpdateRasterInBase", 0), 0);
}

TEST_P(Transactions, TheRunningOneIsNamedAndADeadHolderBlocksNobody) {
    QProcess holder;
    const std::string first = StartHolder(holder, "VQrast_CreateBlockRasterInBase");
    // rfind with position 0 tests only the start of the line. The pid is cut from this line
    // further down, so the test cannot go on without it.
    ASSERT_EQ(first.rfind("READY", 0), 0u) << first;
    EXPECT_EQ(RunningName(), "VQrast_CreateBlockRasterInBase");
    EXPECT_NE(_Transakcja("VQRast", "", "Mine", 1, 0, 0), 0);
    // Our rollback of that name is refused and leaves the holder's transaction running.
    EXPECT_NE(_TransakcjaRollback("VQRast", "VQrast_CreateBlockRasterInBase", 0), 0);
    EXPECT_EQ(RunningName(), "VQrast_CreateBlockRasterInBase");

    // The holder is lost in two ways: on PostgreSQL the server cuts its connection while the
    // program lives on, on SQLite the program itself is killed.
    if (GetParam() == doa::Backend::PostgreSQL) {
        TOracleQuery q;
        q.Session = zqsm::HostSession();
        q.SQL = "SELECT pg_terminate_backend(:PID) AS V";
        // Skips the six characters of "READY ", so "READY 4711" gives 4711.
        q.SetVariable("PID", std::stoll(first.substr(6)));
        q.Execute();
    } else {
        holder.kill();
    }
    // Meant for the PostgreSQL holder, which still runs: it tries to commit over the cut
    // connection, then quits. On SQLite the killed program no longer reads it.
    holder.write("commit\nquit\n");
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
    // Polls for at most 100 times 50 ms, about 5 seconds, and stops as soon as no name is
    // reported.
    for (int i = 0; i < 100 && !RunningName().empty(); ++i) QThread::msleep(50);  // the server ends it
    EXPECT_EQ(RunningName(), "");
    EXPECT_EQ(_Transakcja("VQRast", "", "Mine", 1, 0, 0), 0);
    EXPECT_EQ(_TransakcjaCommit("VQRast", "Mine", 0), 0);
}

// Who runs the transaction: this program's login, the other program's, or nobody.
TEST_P(Transactions, TheHolderOfTheRunningOneIsNamed) {
    const std::string me = zqsm::SessionUserName(*zqsm::HostSession());
    char user[128] = "unchanged";
    EXPECT_EQ(zqsm_TransakcjaHolder(user, sizeof user), 0);
    ASSERT_EQ(_Transakcja("VQRast", "", "Mine", 1, 0, 0), 0);
    ASSERT_EQ(zqsm_TransakcjaHolder(user, sizeof user), 1);
    EXPECT_EQ(std::string(user), me);
    EXPECT_EQ(_TransakcjaCommit("VQRast", "Mine", 0), 0);

    QProcess holder;
    const std::string first = StartHolder(holder, "VQrast_CreateBlockRasterInBase");
    ASSERT_EQ(first.rfind("READY", 0), 0u) << first;
    // Wipes the answer of the first half. Both halves expect the same user, so a call that wrote
    // nothing would otherwise pass on the old text.
    std::fill(std::begin(user), std::end(user), '\0');
    ASSERT_EQ(zqsm_TransakcjaHolder(user, sizeof user), 1);
    EXPECT_EQ(std::string(user), me);  // the holder logs in as this test does
    holder.write("commit\nquit\n");
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
    EXPECT_EQ(zqsm_TransakcjaHolder(user, sizeof user), 0);
}

// A database made before the locks kept their session and save-backs, and before a raster could
// hold only one active lock, is brought up to date at start by a login that owns it: the columns
// are added, of two open lock rows of a raster the older one becomes history, the rule holds from
// then on; nothing else it holds changes.
TEST_P(Transactions, ADatabaseWithoutTheLockSessionColumnsGetsThemAtStart) {
    const bool pg = GetParam() == doa::Backend::PostgreSQL;
    TOracleScript old;
    old.Session = zqsm::HostSession();
    // The index and the trigger go first, as the rule they keep would refuse the second open lock
    // on raster 9. The columns are dropped in one statement on PostgreSQL but in three on SQLite,
    // whose ALTER TABLE takes one column at a time.
    old.Lines = std::string(pg ? "DROP INDEX ulma4.arkv_blokady_aktywna; DROP TRIGGER pixora_blokada_stan ON "
                                 "ulma4.arkv_blokady;"
                               : "DROP INDEX ULMA4.ARKV_BLOKADY_AKTYWNA; DROP TRIGGER ULMA4.ARKV_BLOKADY_NA_RASTRZE;") +
                "INSERT INTO ULMA4.ARKV_DZIENNIK (RDOK_ID, ROK, NR_KOL) VALUES (9, 2024, 1);"
                "INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, RASTER_ID, USERU_ID) VALUES (4, 9, 1);"
                "INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, RASTER_ID, USERU_ID) VALUES (5, 9, 2);" +
                (pg ? "ALTER TABLE ulma4.arkv_blokady DROP COLUMN sesja, DROP COLUMN zapis_nr, DROP COLUMN data_zap"
                    : "ALTER TABLE ULMA4.ARKV_BLOKADY DROP COLUMN SESJA; ALTER TABLE ULMA4.ARKV_BLOKADY DROP COLUMN "
                      "ZAPIS_NR; ALTER TABLE ULMA4.ARKV_BLOKADY DROP COLUMN DATA_ZAP");
    old.Execute();
    // The stop is needed: zqsm_Start returns at once on a connected session and would not reach
    // UpgradeSchema.
    zqsm_Stop();
    ASSERT_EQ(zqsm_Start(db_.IniFile().c_str()), 0) << LastError();
    TOracleQuery q;
    // zqsm_Stop deleted the earlier session, so the pointer has to be fetched again.
    q.Session = zqsm::HostSession();
    q.SQL = "SELECT BLOKADA_ID, SESJA, ZAPIS_NR, DATA_ZAP, DATA_KAS FROM ULMA4.ARKV_BLOKADY ORDER BY BLOKADA_ID";
    q.Execute();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldAsInteger("BLOKADA_ID"), 4);
    EXPECT_EQ(q.FieldAsString("SESJA"), "");
    // Lock 4 is the older of the two, so the upgrade gave it an end date; lock 5 below must still
    // have none.
    EXPECT_NE(q.FieldAsString("DATA_KAS"), "");
    q.Next();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldAsInteger("BLOKADA_ID"), 5);
    EXPECT_EQ(q.FieldAsString("DATA_KAS"), "");
    q.Close();
    q.SQL = "INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, RASTER_ID, USERU_ID) VALUES (6, 9, 1)";
    // Lock 5 is still open on raster 9, so a third lock on it has to be refused, which shows that
    // the rule is back.
    EXPECT_THROW(q.Execute(), doa::EOracleError);
    // A second start finds them there.
    zqsm_Stop();
    EXPECT_EQ(zqsm_Start(db_.IniFile().c_str()), 0) << LastError();
}

VQ_BOTH_BACKENDS(Transactions);

}  // namespace

namespace {

class OperatChooser : public ::testing::TestWithParam<doa::Backend> {
protected:
    void SetUp() override {
        VQ_REQUIRE_DB(db_);
        ASSERT_EQ(zqsm_Start(db_.IniFile().c_str()), 0);
        TOracleScript s;
        s.Session = zqsm::HostSession();
        s.Lines = "INSERT INTO ULMA4.OPERAT VALUES (10, 'Śródmieście', 7, 2023);"
                  "INSERT INTO ULMA4.OPERAT VALUES (11, 'Wola', 1, 2024);"
                  "INSERT INTO ULMA4.OPERAT VALUES (12, 'Śródmieście-Płn', 2, 2024)";
        s.Execute();
    }
    void TearDown() override {
        // The answerer is set for the whole library, not for one fixture, so it is taken away here
        // before another test can meet it.
        zqsm_SetOperatAnswerer(nullptr, nullptr);
        zqsm_Stop();
    }
    static std::string Error() {
        char text[512];
        zqsm_LastError(text, sizeof text);
        return text;
    }
    dbtest::TestDatabase db_{GetParam()};
};

TEST_P(OperatChooser, OffersTheFilteredOperatsAndAnswersTheChoice) {
    // Static, because a lambda passed as a C function pointer cannot capture locals.
    static std::vector<std::string> offered;
    static int answer;
    zqsm_SetOperatAnswerer(
        [](void*, const int*, const char* const* texts, int count) {
            // Copies the texts into strings, so the later checks do not depend on how long the
            // caller's array lives.
            offered.assign(texts, texts + count);
            return answer;
        },
        nullptr);
    int id = 0;
    char text[128] = "";
    answer = 1;
    // The filter differs from the stored names in case, the Polish letters included. The answer is
    // an index into the filtered list: 1 means operat 12, though the second row in the table is
    // 11.
    ASSERT_EQ(_WybierzOperatSimpl(&id, text, sizeof text, 0, "śRÓD"), 1) << Error();
    EXPECT_EQ(offered, (std::vector<std::string>{"Śródmieście 7/2023", "Śródmieście-Płn 2/2024"}));
    EXPECT_EQ(id, 12);
    EXPECT_STREQ(text, "Śródmieście-Płn 2/2024");
    answer = -1;
    // Cleared so that the 12 from the first choice cannot hide a write made on a cancelled one.
    id = 0;
    EXPECT_EQ(_WybierzOperatSimpl(&id, text, sizeof text, 0, ""), 0);
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_EQ(id, 0);
}

VQ_BOTH_BACKENDS(OperatChooser);

}  // namespace
