// The store's report when the database fails in the middle of the work: the server stopped, the
// session's backend ended by an administrator, a key that repeats, a number out of its column's
// range. Each report is Polish, names the file and says what became of the work.
#include <QSqlError>
#include <QSqlQuery>

#include "raster/core/gflimg.h"
#include "raster/store/host_session.h"
#include "raster/store/run_folder.h"
#include "raster/store/stored_rasters.h"
#include "store_fixture.h"
#include "testing/english_words.h"
#include "testing/test_support.h"
#include "zqsm/zqsm_exports.h"

namespace {

namespace fs = std::filesystem;

// Loader gives this georeference to each raster it reads, and the save-back cases put the same one
// on the raster they hand over, so both sides agree on the place.
const GEOREF_ kPlace{1000.0, 2000.0, 300.0, 200.0, 0.0, 0.0};
// Expected in a report only when the connection was lost. Where the server answered and refused,
// the tests check that this advice is absent, since waiting would not help there.
const std::string kRetry = "spróbuj ponownie, gdy serwer będzie dostępny";

// Each line ends in a newline, so a phrase looked for in the result has to lie within one report
// line. An empty report gives an empty string.
std::string Joined(const MessageList& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every line Polish, none ending in an empty "()".
void ExpectPolish(const MessageList& report) {
    // An empty report passes here, so the callers also look for the phrases they expect.
    for (const std::string& line : report) {
        EXPECT_EQ(vqtest::EnglishWordOutsideNames(line), "") << line;
        // The pair is looked for anywhere in the line, not just at its end.
        EXPECT_FALSE(Has(line, "()")) << line;
    }
}

// Runs one statement on the given session and returns the first column of its first row as text. A
// statement that fails or gives no row returns an empty string; a failure is also recorded against
// the test, which goes on.
std::string Sql(TOracleSession& session, const std::string& sql) {
    QSqlQuery q(session.Database());
    if (!q.exec(QString::fromStdString(sql))) ADD_FAILURE() << sql << ": " << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toString().toStdString() : std::string();
}

// The hook runs inside the loader, when StoreRasterFile has already begun, and that is how an
// import is cut off halfway. The loader keeps its own copy of the function, but whatever that
// function refers to must outlive the import.
RecordLoader Loader(const std::function<void()>& meanwhile = {}) {
    return [meanwhile](const std::string& path, MessageList*, GFLIMG& r) {
        r.Path = path;
        r.Georef = kPlace;
        // Without a hook the function is empty, and calling an empty std::function throws.
        if (meanwhile) meanwhile();
        return 0;
    };
}

// A stopped server refuses new connections until it is resumed. A terminated backend costs only
// its own session, and others can connect at once.
enum class Loss { ServerStopped, BackendTerminated };
enum class Work { Import, SaveBack };
enum class When { During, Before };

}  // namespace

// The server goes away during an import or a save-back (or is gone when it starts): nothing is
// stored, the document keeps its version, a save-back's edits stay in the run's folder on disk
// (listed there as not in the store), and the report says so and to try again once the server
// is back.
TEST(ServerLost, TheReportSaysWhatBecameOfTheWork) {
    // The cases stop and start the server, so the database lives on a cluster of the test's own,
    // reached through its socket folder.
    dbtest::PrivateCluster cluster;
    if (!cluster.Available()) {
        // Under CI a missing PostgreSQL fails the test, because a skip there could go unnoticed.
        if (dbtest::UnderCi()) FAIL() << "PostgreSQL is not installed";
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    dbtest::TestDatabase db(doa::Backend::PostgreSQL, cluster.SocketDir());
    VQ_REQUIRE_DB(db);
    std::vector<win::MessageBoxCall> boxes;
    // Boxes are answered at once so that none can hold up the run, and they are collected so that
    // each becomes a failure at the end.
    win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& c) {
        boxes.push_back(c);
        return win::IDOK;
    });
    // The second folder serves as the user's cache directory through XDG_CACHE_HOME, which keeps
    // the edits written here out of the real one.
    vqtest::TempDir dir, cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    const struct {
        Loss loss;
        Work work;
        When when;
    } cases[] = {
        {Loss::ServerStopped, Work::Import, When::During},     {Loss::ServerStopped, Work::SaveBack, When::During},
        {Loss::BackendTerminated, Work::Import, When::During}, {Loss::BackendTerminated, Work::SaveBack, When::During},
        {Loss::ServerStopped, Work::SaveBack, When::Before},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Gives r1 to r5. The name must not repeat, because an import case ends by counting the
        // journal rows with this sygnatura and expects none.
        const std::string name = "r" + std::to_string(++n);
        SCOPED_TRACE(name);
        ASSERT_EQ(zqsm_Start(db.IniFile().c_str()), 0);
        // A second connection, opened while the server is up: a backend is ended from here, and
        // the session under test cannot be relied on once it is cut.
        std::unique_ptr<TOracleSession> admin = db.Connect();
        ASSERT_TRUE(admin && admin->Connected());
        int doc = -1;
        std::string edits;
        {
            // The block bounds the lives of ui, store and docs, so that all three are gone before
            // zqsm_Stop ends the session they work on.
            FakeCatalogue ui;
            TRasterStore store(&ui);
            ASSERT_EQ(store.ConnectDatabase(), 0);
            TStoredRasters docs(store);
            // Read ahead, while the session still answers. It has to come from the host session
            // itself, as pg_backend_pid names the backend of whoever asks.
            const std::string backend = Sql(*GetHostSession(), "SELECT pg_backend_pid()");
            const auto lose = [&] {
                if (c.loss == Loss::ServerStopped)
                    EXPECT_TRUE(cluster.Halt());
                else
                    Sql(*admin, "SELECT pg_terminate_backend(" + backend + ")");
            };
            // Does nothing when the loss is set for before the work, so the server is not stopped
            // a second time from inside the callback.
            const auto during = [&] {
                if (c.when == When::During) lose();
            };
            const std::string path = (dir / (name + ".tif")).string();
            vqtest::WriteFile(path, "stored");
            MessageList report;
            int value = 1, rc = 0;
            if (c.work == Work::Import) {
                if (c.when == When::Before) lose();
                rc = docs.StoreRasterFile({-1, -1, "", 0, "", path}, value, "NULL", &doc, report,
                                          {QDate(2024, 3, 1), "", "opis"}, Loader(during));
            } else {
                // The document must be stored and locked before anything is lost, so this import
                // uses the plain loader with no hook.
                ASSERT_EQ(docs.StoreRasterFile({-1, -1, "", 0, "", path}, value, "NULL", &doc, report,
                                               {QDate(2024, 3, 1), "", "opis"}, Loader()),
                          0)
                    << Joined(report);
                GFLIMG raster;
                raster.Path = path;
                raster.DbRasterId = doc;
                raster.ArchiveDocId = docs.StoredFileId(doc);
                raster.Georef = kPlace;
                raster.DbVersion = 0;
                raster.Modified = 1;
                ASSERT_EQ(docs.CreateLock(raster, "NULL", nullptr, {}, Loader(), report), 0) << Joined(report);
                const long long lock = docs.NewestLock(doc).LockId;
                // The import and the lock wrote to the same list. Clearing it leaves the checks
                // below with the save-back's lines alone.
                report.clear();
                if (c.when == When::Before) lose();
                rc = SaveBackKeepingEdits(
                    docs, raster, lock,
                    [&](MessageList&) {
                        // For the second case this is r2_zmiany.tif in the run's folder, holding
                        // "edits of r2". The path is kept outside the callback for the checks that
                        // follow.
                        edits = BaseTempFolder() + "/" + name + "_zmiany.tif";
                        vqtest::WriteFile(edits, "edits of " + name);
                        // The file is written first and the connection lost second; the other way
                        // round the case could not show that edits already on disk outlive the
                        // loss.
                        during();
                        return edits;
                    },
                    report);
                // Set to 1 before the call. Had the failed save-back cleared it, an edited raster
                // would pass for a stored one.
                EXPECT_EQ(raster.Modified, 1);
            }
            const std::string all = Joined(report);
            EXPECT_EQ(rc, -100);
            ExpectPolish(report);
            EXPECT_TRUE(Has(all, path)) << all;
            EXPECT_TRUE(Has(all, kRetry)) << all;
            if (c.work == Work::Import) {
                EXPECT_TRUE(Has(all, "nic z niego nie zapisano")) << all;
            } else {
                EXPECT_TRUE(Has(all, "Dokument w bazie nie został zmieniony")) << all;
                if (c.when == When::During) {
                    // The edits are in the run's folder, named, and the folder lists them.
                    const std::string folder = fs::path(edits).parent_path().string();
                    EXPECT_TRUE(Has(all, "zmiany zachowano w katalogu " + folder)) << all;
                    EXPECT_EQ(vqtest::ReadFile(edits), "edits of " + name);
                    EXPECT_EQ(KeptFolderOf(edits), folder);
                    // The file is searched for in the list instead of comparing the whole list, so
                    // entries left by earlier cases do no harm.
                    const std::vector<std::string> unsaved = UnsavedEdits();
                    EXPECT_NE(std::find(unsaved.begin(), unsaved.end(), edits), unsaved.end());
                } else {
                    EXPECT_TRUE(Has(all, "zmian nie zapisano do pliku")) << all;
                }
            }
        }
        // The old connections are let go first, then a stopped server is started again, and only
        // then is a fresh connection opened to look at the result. The next case needs the server
        // up as well.
        admin.reset();
        zqsm_Stop();
        if (c.loss == Loss::ServerStopped) {
            ASSERT_TRUE(cluster.Resume());
        }
        // The database as the work left it: no journal row of a failed import, no save-back.
        std::unique_ptr<TOracleSession> check = db.Connect();
        ASSERT_TRUE(check && check->Connected());
        // An import must leave no journal row under its name. After a save-back the lock's row may
        // well be there, so only rows with zapis_nr set are counted.
        if (c.work == Work::Import)
            EXPECT_EQ(Sql(*check, "SELECT COUNT(*) FROM ulma4.arkv_dziennik WHERE sygnatura = '" + name + "'"), "0");
        else
            EXPECT_EQ(Sql(*check, "SELECT COUNT(*) FROM ulma4.arkv_blokady WHERE raster_id = " + std::to_string(doc) +
                                      " AND zapis_nr IS NOT NULL"),
                      "0");
    }
    win::SetMessageBoxAnswerer({});
    ::unsetenv("XDG_CACHE_HOME");
    // The loss is to be told in the report, so a box that appeared in any case fails the test with
    // its text.
    for (const auto& box : boxes) ADD_FAILURE() << "box: " << box.text;
}

class ServerRefusesTheImport : public ConnectedStoreTest {};

// The administrator set the journal's sequence back onto a stored document (a repeated key) or
// past the column's range: the import is refused in Polish, naming the file and its cause, and
// nothing is stored; the server is there, so no advice to wait for it.
TEST_P(ServerRefusesTheImport, ARepeatedKeyOrANumberOutOfRangeNamesTheFile) {
    vqtest::TempDir dir;
    MessageList report;
    // Writes a file whose content is its own name and imports it. The report is shared between
    // calls, so each case clears it before importing.
    const auto import = [&](const std::string& name, int* doc) {
        const std::string path = (dir / name).string();
        vqtest::WriteFile(path, name);
        int value = 1;
        return docs_->StoreRasterFile({-1, -1, "", 0, "", path}, value, "NULL", doc, report,
                                      {QDate(2024, 3, 1), "", "opis"}, Loader());
    };
    int first = -1;
    ASSERT_EQ(import("pierwszy.tif", &first), 0) << Joined(report);
    // If the first document got id 7, the sequence set to 7 hands out 7 again and the key repeats.
    // 2147483648 is one more than the largest 32-bit INTEGER, 2147483647.
    const struct {
        std::string sequence;  // where the administrator set it
        std::string cause;
    } cases[] = {
        {std::to_string(first), "powtórzony klucz"},
        {"2147483648", "poza zakresem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        // The false makes the next nextval return this very number. With the default it would
        // return one more, and the first case would get a free id instead of the taken one.
        Run("SELECT setval('ulma4.arkv_dzienniksq', " + c.sequence + ", false)");
        // Counted after the sequence is moved and before the import, so a difference afterwards
        // could only come from the import.
        const std::string count = One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK");
        report.clear();
        int doc = -1;
        EXPECT_EQ(import("drugi.tif", &doc), -100);
        const std::string all = Joined(report);
        ExpectPolish(report);
        EXPECT_TRUE(Has(all, c.cause)) << all;
        EXPECT_TRUE(Has(all, "raster: " + (dir / "drugi.tif").string())) << all;
        EXPECT_TRUE(Has(all, "nic z niego nie zapisano, plik: " + (dir / "drugi.tif").string())) << all;
        EXPECT_FALSE(Has(all, kRetry)) << all;
        EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK"), count);
    }
}

// PostgreSQL alone, since the case is set up with setval.
INSTANTIATE_TEST_SUITE_P(Db, ServerRefusesTheImport, ::testing::Values(doa::Backend::PostgreSQL), dbtest::BackendName);

class ServerGoneBeforeTheChange : public ConnectedStoreTest {};

// The session's backend ended before a lock, an unlock or a delete: each is refused in Polish,
// naming its raster or document, saying the stored raster is as it was and to try again once the
// server is back; the database holds what it held.
TEST_P(ServerGoneBeforeTheChange, LockUnlockAndDeleteSayTheRasterIsAsItWas) {
    enum class Change { Lock, Unlock, Delete };
    const struct {
        Change change;
        std::string said;
    } cases[] = {
        {Change::Lock, "Blokady nie założono, raster w bazie pozostał bez zmian"},
        {Change::Unlock, "Blokady nie zdjęto, raster w bazie pozostał bez zmian"},
        {Change::Delete, "Raster nie został usunięty z bazy"},
    };
    vqtest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // Each case on a session of its own: the last one ended.
        docs_.reset();
        // Taken down in the reverse order of building: docs_ was made on *store_ and goes first,
        // then the store, then the session.
        store_.reset();
        zqsm_Stop();
        ASSERT_EQ(zqsm_Start(db_.IniFile().c_str()), 0);
        store_ = std::make_unique<TRasterStore>(&ui_);
        ASSERT_EQ(store_->ConnectDatabase(), 0);
        docs_ = std::make_unique<TStoredRasters>(*store_);
        MessageList report;
        const std::string path = (dir / ("z" + std::to_string(static_cast<int>(c.change)) + ".tif")).string();
        vqtest::WriteFile(path, "stored");
        int value = 1, doc = -1;
        ASSERT_EQ(docs_->StoreRasterFile({-1, -1, "", 0, "", path}, value, "NULL", &doc, report,
                                         {QDate(2024, 3, 1), "", "opis"}, Loader()),
                  0)
            << Joined(report);
        GFLIMG raster;
        raster.Path = path;
        raster.DbRasterId = doc;
        raster.DbVersion = 0;
        // Stays 0 for the lock and the delete; only the unlock reads it.
        long long lock = 0;
        if (c.change == Change::Unlock) {
            ASSERT_EQ(docs_->CreateLock(raster, "NULL", nullptr, {}, Loader(), report), 0) << Joined(report);
            lock = docs_->NewestLock(doc).LockId;
        }
        const std::string d = std::to_string(doc);
        // Gives the document's locks, a slash, and how many of them have data_kas set, since COUNT
        // of a column skips nulls. The unlock case starts at 1/0 and would read 1/1 had the lock
        // been lifted.
        const std::string rows = "SELECT COUNT(*) || '/' || COUNT(data_kas) FROM ulma4.arkv_blokady WHERE raster_id = " + d;
        std::unique_ptr<TOracleSession> admin = db_.Connect();
        ASSERT_TRUE(admin && admin->Connected());
        const std::string before = Sql(*admin, rows);
        // The inner query runs on the host session and returns its backend's number; the outer one
        // ends that backend from the administrator's connection, which stays usable for the counts
        // below.
        Sql(*admin, "SELECT pg_terminate_backend(" + Sql(*GetHostSession(), "SELECT pg_backend_pid()") + ")");
        report.clear();
        std::string refusal;
        int rc = 0;
        switch (c.change) {
        case Change::Lock: rc = docs_->CreateLock(raster, "NULL", nullptr, {}, Loader(), report); break;
        case Change::Unlock: rc = docs_->CancelLock(doc, lock, "koniec", report); break;
        case Change::Delete: rc = docs_->DeleteDocument(doc, kRasterLink, &refusal); break;
        }
        // DeleteDocument tells its reason through a string, not the list. Adding it to the report
        // lets one set of checks serve all three changes.
        if (!refusal.empty()) report.push_back(refusal);
        const std::string all = Joined(report);
        EXPECT_EQ(rc, -100);
        ExpectPolish(report);
        EXPECT_TRUE(Has(all, c.said)) << all;
        const std::string subject = c.change == Change::Lock     ? "raster: " + path
                                    : c.change == Change::Unlock ? "dokument: " + d
                                                                 : "(dokument " + d + ")";
        EXPECT_TRUE(Has(all, subject)) << all;
        EXPECT_TRUE(Has(all, kRetry)) << all;
        EXPECT_EQ(Sql(*admin, rows), before);
        // Aimed at the delete: the lock counts alone would not show that the document's journal
        // row had gone.
        EXPECT_EQ(Sql(*admin, "SELECT COUNT(*) FROM ulma4.arkv_dziennik WHERE rdok_id = " + d), "1");
    }
}

INSTANTIATE_TEST_SUITE_P(Db, ServerGoneBeforeTheChange, ::testing::Values(doa::Backend::PostgreSQL),
                         dbtest::BackendName);

// Runs on both backends, as the fault is planted with a trigger, which each of them has.
class DatabaseRefusesTheSaveBack : public ConnectedStoreTest {};

// The database refuses the stored file's update (a full disk, told by the layer that wraps it):
// the report still says the document is unchanged and which folder keeps the edits.
TEST_P(DatabaseRefusesTheSaveBack, TheReportSaysWhichFolderKeepsTheEdits) {
    vqtest::TempDir dir, cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    MessageList report;
    const std::string path = (dir / "plan.tif").string();
    vqtest::WriteFile(path, "stored");
    int value = 1, doc = -1;
    ASSERT_EQ(docs_->StoreRasterFile({-1, -1, "", 0, "", path}, value, "NULL", &doc, report,
                                     {QDate(2024, 3, 1), "", "opis"}, Loader()),
              0)
        << Joined(report);
    GFLIMG raster;
    raster.Path = path;
    raster.DbRasterId = doc;
    raster.ArchiveDocId = docs_->StoredFileId(doc);
    raster.DbVersion = 0;
    ASSERT_EQ(docs_->CreateLock(raster, "NULL", nullptr, {}, Loader(), report), 0) << Joined(report);
    // The two need different SQL: a PostgreSQL trigger calls a function that must exist first,
    // while the other trigger carries its RAISE in its own body.
    const bool pg = GetParam() == doa::Backend::PostgreSQL;
    if (pg)
        Sql(*GetHostSession(), "CREATE FUNCTION ulma4.vq_full() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE "
                               "EXCEPTION 'could not extend file \"base/1/2\": No space left on device' USING ERRCODE = "
                               "'disk_full'; END$$");
    // Created only after the import and the lock have gone through, so that the planted fault
    // meets the save-back and not the preparation.
    Sql(*GetHostSession(), pg ? "CREATE TRIGGER vq_fault BEFORE UPDATE ON ulma4.arkv_wsk FOR EACH ROW EXECUTE "
                                "FUNCTION ulma4.vq_full()"
                              : "CREATE TRIGGER ULMA4.VQ_FAULT BEFORE UPDATE ON ARKV_WSK BEGIN SELECT RAISE(ABORT, "
                                "'database or disk is full'); END");
    report.clear();
    std::string edits;
    EXPECT_EQ(SaveBackKeepingEdits(
                  *docs_, raster, docs_->NewestLock(doc).LockId,
                  [&](MessageList&) {
                      edits = BaseTempFolder() + "/plan_zmiany.tif";
                      vqtest::WriteFile(edits, "edits");
                      return edits;
                  },
                  report),
              -100);
    const std::string all = Joined(report);
    ExpectPolish(report);
    EXPECT_TRUE(Has(all, "Dokument w bazie nie został zmieniony; zmiany zachowano w katalogu " +
                             fs::path(edits).parent_path().string()))
        << all;
    EXPECT_TRUE(Has(all, "raster: " + path)) << all;
    // The connection still works and the refusal came from the server, so advice to wait for the
    // server would mislead.
    EXPECT_FALSE(Has(all, kRetry)) << all;
    EXPECT_EQ(vqtest::ReadFile(edits), "edits");
    ::unsetenv("XDG_CACHE_HOME");
}

VQ_BOTH_BACKENDS(DatabaseRefusesTheSaveBack);
