// Copies older than the store's and other sessions' locks are refused; every refusal of a store
// operation leaves a line that says what failed and why. Both back ends.
#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include "raster/core/gflimg.h"
#include "raster/store/host_session.h"
#include "store_fixture.h"
#include "store_session_client.h"
#include "raster/store/stored_rasters.h"
#include "testing/test_support.h"
#include "zqsm/zqsm_schema.h"
#include "zqsm/zqsm_schema.h"

namespace refusaltest {

std::string Md5(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<none>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex().toStdString();
}

std::string Joined(const MessageList& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Refusals : public ConnectedStoreTest {
protected:
    bool Pg() const { return GetParam() == doa::Backend::PostgreSQL; }
    std::string File(const std::string& name, const std::string& content) {
        vqtest::WriteFile(dir_ / name, content);
        return (dir_ / name).string();
    }
    RecordLoader Loader() {
        return [](const std::string& path, MessageList*, GFLIMG& r) {
            r.Path = path;
            r.Georef = {1000.0, 2000.0, 300.0, 200.0, 0.0, 0.0};
            return 0;
        };
    }
    int StoreFile(const std::string& path) {
        int value = 1, group = -1;
        EXPECT_EQ(docs_->StoreRasterFile({-1, -1, "", 0, "", path}, value, "NULL", &group, report_,
                                         {QDate(2024, 3, 1), "", "opis"}, Loader()),
                  0)
            << Joined(report_);
        return group;
    }
    // The catalogue's copy of a stored document, as fetching gives it.
    void Fetch(int doc, GFLIMG& copy) {
        const std::filesystem::path temp = dir_ / ("tmp" + std::to_string(++fetches_));
        std::filesystem::create_directories(temp);
        FetchedRaster fetched;
        ASSERT_EQ(docs_->FetchStoredRaster(doc, temp.string(), fetched, report_), 0) << Joined(report_);
        copy.Path = fetched.Path;
        copy.DbRasterId = doc;
        copy.ArchiveDocId = fetched.FileId;
        copy.Georef = fetched.Georef;
        copy.DbVersion = fetched.Version;
    }
    std::string StoredMd5(int doc) {
        GFLIMG copy;
        Fetch(doc, copy);
        return Md5(copy.Path);
    }
    std::string Sql(const std::string& sql) {
        QSqlQuery q(GetHostSession()->Database());
        if (!q.exec(QString::fromStdString(sql))) ADD_FAILURE() << sql << ": " << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString().toStdString() : std::string();
    }
    // The user this process logs in as (also the second program's, started on the same INI file).
    std::string OwnUserName() { return Pg() ? Sql("SELECT session_user") : zqsm::OsUserName(); }

    vqtest::TempDir dir_;
    MessageList report_;
    int fetches_ = 0;
};

// Anna fetched the raster; the other user locks it, saves a version back and unlocks. Anna's copy
// is older now: neither her lock nor her save-back goes over the other user's version, and both
// refusals name who saved it and when; her edits are written beside, the store keeps the newer.
TEST_P(Refusals, ACopyOlderThanTheStoredOneIsNotSavedBackOverIt) {
    Run("INSERT INTO ULMA4.YQ_USER (ID, USER_NAME) VALUES (7, 'anna')");
    store_->eOSes->Tag = 7;
    const int doc = StoreFile(File("m.tif", "original"));
    ASSERT_GT(doc, 0);
    const std::string d = std::to_string(doc);
    GFLIMG anna;
    Fetch(doc, anna);
    EXPECT_EQ(anna.DbVersion, 0);

    storetest::StoreSession other(db_.IniFile());
    ASSERT_EQ(other.Ask("lock " + d), "LOCK 0");
    const LockRow theirs = docs_->NewestLock(doc);
    const std::string theirName = docs_->UserName(theirs.CreatorId);
    ASSERT_FALSE(theirName.empty());
    ASSERT_NE(theirName, "anna");
    const std::string theirFile = File("theirs.tif", "their version");
    const std::string fileId = std::to_string(static_cast<long long>(anna.ArchiveDocId));
    ASSERT_EQ(other.Ask("saveback " + d + " " + std::to_string(theirs.LockId) + " " + theirFile +
                        " 1000 2000 300 200 " + fileId),
              "SAVEBACK 0");
    ASSERT_EQ(other.Ask("cancel " + d + " " + std::to_string(theirs.LockId)), "CANCEL 0");
    const std::string saved =
        Sql("SELECT DATA_ZAP FROM ULMA4.ARKV_BLOKADY WHERE BLOKADA_ID = " + std::to_string(theirs.LockId));
    ASSERT_FALSE(saved.empty());
    const std::string savedText = docs_->LastSaveBack(doc).Saved;

    // The lock already sees that the copy is older.
    report_.clear();
    EXPECT_EQ(docs_->CreateLock(anna, "NULL", nullptr, {}, Loader(), report_), -100);
    ASSERT_EQ(report_.size(), 1u) << Joined(report_);
    EXPECT_TRUE(Has(report_[0], "nowszy")) << report_[0];
    EXPECT_TRUE(Has(report_[0], "użytkownik " + theirName + " " + savedText)) << report_[0];
    EXPECT_FALSE(docs_->NewestLock(doc).Active);

    // Locked through a fresh copy, the old one is still refused at the save-back, and kept on disk.
    GFLIMG fresh;
    fresh.DbRasterId = doc;
    ASSERT_EQ(docs_->CreateLock(fresh, "NULL", nullptr, {}, Loader(), report_), 0);
    const long long lock = docs_->NewestLock(doc).LockId;
    report_.clear();
    anna.Modified = 1;
    int writes = 0;
    const std::string edits = (dir_ / "anna.tif").string();
    const SaveBackWriter writer = [&](MessageList&) {
        ++writes;
        vqtest::WriteFile(edits, "anna's edits");
        return edits;
    };
    EXPECT_EQ(docs_->SaveBack(anna, lock, writer, report_), -100);
    EXPECT_EQ(writes, 1);
    ASSERT_EQ(report_.size(), 1u) << Joined(report_);
    EXPECT_TRUE(Has(report_[0], "użytkownik " + theirName + " " + savedText)) << report_[0];
    EXPECT_TRUE(Has(report_[0], "zmiany zapisano w pliku: " + edits)) << report_[0];
    EXPECT_EQ(vqtest::ReadFile(edits), "anna's edits");
    EXPECT_EQ(anna.Modified, 1);
    EXPECT_EQ(StoredMd5(doc), Md5(theirFile));

    // Fetched again, her copy holds the other user's version and goes back under her lock.
    GFLIMG again;
    Fetch(doc, again);
    EXPECT_GT(again.DbVersion, 0);
    ASSERT_EQ(docs_->SaveBack(again, lock, writer, report_), 0) << Joined(report_);
    EXPECT_EQ(StoredMd5(doc), Md5(edits));
    // Her own save-back makes her copy current: a second one under the same lock goes too.
    vqtest::WriteFile(edits, "anna's second edits");
    EXPECT_EQ(docs_->SaveBack(again, lock, writer, report_), 0) << Joined(report_);
    // The copy fetched before her second save-back is older again.
    GFLIMG between;
    Fetch(doc, between);
    ASSERT_EQ(docs_->SaveBack(again, lock, writer, report_), 0);
    report_.clear();
    EXPECT_EQ(docs_->SaveBack(between, lock, writer, report_), -100);
    EXPECT_TRUE(Has(Joined(report_), "użytkownik anna ")) << Joined(report_);
}

// Two programs of one user (two workstations) are two holders: only the program that locked the
// raster saves it back.
TEST_P(Refusals, ALockBelongsToTheProgramThatTookItNotOnlyToItsUser) {
    const int doc = StoreFile(File("m.tif", "original"));
    ASSERT_GT(doc, 0);
    const std::string d = std::to_string(doc);
    GFLIMG mine;
    Fetch(doc, mine);
    const std::string fileId = std::to_string(static_cast<long long>(mine.ArchiveDocId));
    storetest::StoreSession second(db_.IniFile());

    ASSERT_EQ(second.Ask("lock " + d), "LOCK 0");
    const LockRow theirs = docs_->NewestLock(doc);
    ASSERT_EQ(theirs.CreatorId, store_->eOSes->Tag);  // the same user
    EXPECT_TRUE(docs_->HeldByCurrentUser(theirs));
    EXPECT_FALSE(docs_->HeldByThisSession(theirs));
    int writes = 0;
    const SaveBackWriter writer = [&](MessageList&) {
        ++writes;
        return File("mine.tif", "edited here");
    };
    EXPECT_EQ(docs_->SaveBack(mine, theirs.LockId, writer, report_), -100);
    EXPECT_EQ(writes, 0);
    ASSERT_EQ(report_.size(), 1u) << Joined(report_);
    EXPECT_TRUE(Has(report_[0], "przez użytkownika " + OwnUserName() + " w innej sesji programu (stacja "))
        << report_[0];
    EXPECT_TRUE(Has(report_[0], "tylko tamta sesja może zapisać raster do bazy: " + mine.Path)) << report_[0];
    EXPECT_EQ(StoredMd5(doc), Md5((dir_ / "m.tif").string()));
    // The holder saves back.
    ASSERT_EQ(second.Ask("saveback " + d + " " + std::to_string(theirs.LockId) + " " + File("second.tif", "there") +
                         " 1000 2000 300 200 " + fileId),
              "SAVEBACK 0");
    ASSERT_EQ(second.Ask("cancel " + d + " " + std::to_string(theirs.LockId)), "CANCEL 0");

    // The other way round: this program's lock is not the second program's to save back.
    GFLIMG current;
    Fetch(doc, current);
    ASSERT_EQ(docs_->CreateLock(current, "NULL", nullptr, {}, Loader(), report_), 0) << Joined(report_);
    const LockRow own = docs_->NewestLock(doc);
    EXPECT_TRUE(docs_->HeldByThisSession(own));
    EXPECT_EQ(second.Ask("saveback " + d + " " + std::to_string(own.LockId) + " " + File("second2.tif", "x") +
                         " 1000 2000 300 200 " + fileId),
              "SAVEBACK -100");
    EXPECT_TRUE(Has(second.Ask("report"), "w innej sesji programu"));
    EXPECT_EQ(StoredMd5(doc), Md5((dir_ / "second.tif").string()));
    ASSERT_EQ(docs_->SaveBack(current, own.LockId, writer, report_), 0) << Joined(report_);
    EXPECT_EQ(StoredMd5(doc), Md5((dir_ / "mine.tif").string()));
}

// A lock taken before the database knew which session holds a lock (the upgrade adds the column,
// empty in the lock rows already there) belongs to its user: the holder saves the raster back and
// takes the lock off.
TEST_P(Refusals, ALockMadeBeforeTheUpgradeIsSavedBackByItsHolder) {
    const int doc = StoreFile(File("m.tif", "original"));
    ASSERT_GT(doc, 0);
    GFLIMG mine;
    Fetch(doc, mine);
    // The database as the program before the upgrade made it, and that program's lock (the server's
    // rule over these columns came with them; the upgrade brings it back).
    if (Pg()) Run("DROP TRIGGER IF EXISTS pixora_blokada_stan ON ULMA4.ARKV_BLOKADY");
    for (const char* column : {"SESJA", "ZAPIS_NR", "DATA_ZAP"})
        Run(std::string("ALTER TABLE ULMA4.ARKV_BLOKADY DROP COLUMN ") + column);
    Run("INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, RASTER_ID, USERU_ID) VALUES (900, " + std::to_string(doc) + ", " +
        std::to_string(store_->eOSes->Tag) + ")");
    zqsm::UpgradeSchema(*GetHostSession());
    const LockRow lock = docs_->NewestLock(doc);
    ASSERT_EQ(lock.LockId, 900);
    ASSERT_TRUE(lock.Active);
    EXPECT_TRUE(lock.Session.empty());
    const std::string edited = File("edited.tif", "edited before the upgrade");
    EXPECT_EQ(docs_->SaveBack(mine, lock.LockId, [&](MessageList&) { return edited; }, report_), 0) << Joined(report_);
    EXPECT_EQ(StoredMd5(doc), Md5(edited));
    EXPECT_EQ(docs_->CancelLock(doc, lock.LockId, "koniec", report_), 0) << Joined(report_);
    EXPECT_FALSE(docs_->NewestLock(doc).Active);
}

enum class Fault { NoConnection, FullDisk, RaceLost, CommitRefused };
enum class Operation { Lock, SaveBack, Unlock, Delete, Import };

const char* FaultName(Fault f) {
    static const char* const names[] = {"no connection", "full disk", "race lost", "commit refused"};
    return names[static_cast<int>(f)];
}

const char* OperationName(Operation o) {
    static const char* const names[] = {"lock", "save-back", "unlock", "delete", "import"};
    return names[static_cast<int>(o)];
}

// The table and the change an operation writes first, where a fault of the database strikes.
struct Target {
    const char* table;
    const char* event;
};
Target TargetOf(Operation o) {
    static const Target targets[] = {{"ARKV_BLOKADY", "INSERT"},
                                     {"ARKV_WSK", "UPDATE"},
                                     {"ARKV_BLOKADY", "UPDATE"},
                                     {"ARKV_DZIENNIK", "DELETE"},
                                     {"ARKV_DZIENNIK", "INSERT"}};
    return targets[static_cast<int>(o)];
}

// Each fault for each operation: refused (-100) with a line that names the operation's failure
// and its cause. A full disk is the database refusing the write with the driver's own text (a
// page limit would not stop a row that fits in a page's free space); a refused commit is a
// deferred constraint that fails only when the transaction commits.
TEST_P(Refusals, EveryRefusalSaysWhatFailedAndWhy) {
    const Fault faults[] = {Fault::NoConnection, Fault::FullDisk, Fault::RaceLost, Fault::CommitRefused};
    const Operation operations[] = {Operation::Lock, Operation::SaveBack, Operation::Unlock, Operation::Delete,
                                    Operation::Import};
    const std::string holder = OwnUserName();
    for (const Fault fault : faults) {
        for (const Operation op : operations) {
            SCOPED_TRACE(std::string(FaultName(fault)) + " x " + OperationName(op));
            // A fresh start for each case: the no-connection case leaves the session closed.
            zqsm_Stop();
            store_.reset();
            ASSERT_EQ(zqsm_Start(db_.IniFile().c_str()), 0);
            store_ = std::make_unique<TRasterStore>(&ui_);
            ASSERT_EQ(store_->ConnectDatabase(), 0);
            docs_ = std::make_unique<TStoredRasters>(*store_);
            report_.clear();
            boxes_.clear();
            Sql(Pg() ? "DROP TRIGGER IF EXISTS vq_fault ON ulma4.arkv_blokady"
                     : "DROP TRIGGER IF EXISTS ULMA4.VQ_FAULT");
            if (Pg()) {
                Sql("DROP TRIGGER IF EXISTS vq_fault ON ulma4.arkv_wsk");
                Sql("DROP TRIGGER IF EXISTS vq_fault ON ulma4.arkv_dziennik");
            }

            const std::string name = std::string(OperationName(op)) + std::to_string(static_cast<int>(fault));
            const std::string path = File(name + ".tif", "raster " + name);
            const int doc = StoreFile(path);
            ASSERT_GT(doc, 0);
            GFLIMG raster;
            Fetch(doc, raster);
            long long lock = 0;
            if (op == Operation::SaveBack || op == Operation::Unlock) {
                ASSERT_EQ(docs_->CreateLock(raster, "NULL", nullptr, {}, Loader(), report_), 0) << Joined(report_);
                lock = docs_->NewestLock(doc).LockId;
            }
            const std::string importPath = File(name + "_nowy.tif", "new raster");

            std::unique_ptr<storetest::StoreSession> other;
            std::string cause;
            const Target target = TargetOf(op);
            switch (fault) {
            case Fault::NoConnection:
                GetHostSession()->Close();
                cause = "brak połączenia z bazą danych";
                break;
            case Fault::FullDisk:
                if (Pg()) {
                    Sql("CREATE OR REPLACE FUNCTION ulma4.vq_full() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                        "RAISE EXCEPTION 'could not extend file \"base/1/2\": No space left on device' USING ERRCODE = "
                        "'disk_full'; END$$");
                    Sql(std::string("CREATE TRIGGER vq_fault BEFORE ") + target.event + " ON ulma4." + target.table +
                        " FOR EACH ROW EXECUTE FUNCTION ulma4.vq_full()");
                    cause = "brak miejsca na dysku";
                } else {
                    Sql(std::string("CREATE TRIGGER ULMA4.VQ_FAULT BEFORE ") + target.event + " ON " + target.table +
                        " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
                    cause = "brak miejsca na dysku";
                }
                break;
            case Fault::RaceLost:
                other = std::make_unique<storetest::StoreSession>(db_.IniFile());
                ASSERT_EQ(other->Ask("hold"), "HOLD 0");
                cause = "trwa inna transakcja \"VQrast_UpdateRasterInBase\" użytkownika " + holder;
                break;
            case Fault::CommitRefused:
                if (Pg()) {
                    Sql("CREATE TABLE IF NOT EXISTS ulma4.vq_parent (id INTEGER PRIMARY KEY)");
                    Sql("CREATE TABLE IF NOT EXISTS ulma4.vq_child (p INTEGER REFERENCES ulma4.vq_parent "
                        "DEFERRABLE INITIALLY DEFERRED)");
                    Sql("CREATE OR REPLACE FUNCTION ulma4.vq_orphan() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                        "INSERT INTO ulma4.vq_child VALUES (-1); RETURN NULL; END$$");
                    Sql(std::string("CREATE TRIGGER vq_fault AFTER ") + target.event + " ON ulma4." + target.table +
                        " FOR EACH ROW EXECUTE FUNCTION ulma4.vq_orphan()");
                    cause = "odwołuje się do danych, których nie ma";
                } else {
                    Sql("CREATE TABLE IF NOT EXISTS ULMA4.VQ_PARENT (ID INTEGER PRIMARY KEY)");
                    Sql("CREATE TABLE IF NOT EXISTS ULMA4.VQ_CHILD (P INTEGER REFERENCES VQ_PARENT (ID) "
                        "DEFERRABLE INITIALLY DEFERRED)");
                    Sql(std::string("CREATE TRIGGER ULMA4.VQ_FAULT AFTER ") + target.event + " ON " + target.table +
                        " BEGIN INSERT INTO VQ_CHILD VALUES (-1); END");
                    cause = "odwołuje się do danych, których nie ma";
                }
                break;
            }

            int rc = 0;
            std::string said;
            switch (op) {
            case Operation::Lock:
                rc = docs_->CreateLock(raster, "NULL", nullptr, {}, Loader(), report_);
                break;
            case Operation::SaveBack:
                rc = docs_->SaveBack(
                    raster, lock, [&](MessageList&) { return File(name + "_zapis.tif", "edited"); }, report_);
                break;
            case Operation::Unlock:
                rc = docs_->CancelLock(doc, lock, "koniec", report_);
                break;
            case Operation::Delete:
                rc = docs_->DeleteDocument(doc, kRasterLink, &said);
                break;
            case Operation::Import: {
                int value = 1, group = -1;
                rc = docs_->StoreRasterFile({-1, -1, "", 0, "", importPath}, value, "NULL", &group, report_,
                                            {QDate(2024, 3, 1), "", "opis"}, Loader());
                break;
            }
            }
            if (said.empty()) said = Joined(report_);
            EXPECT_EQ(rc, -100);
            EXPECT_TRUE(Has(said, cause)) << said;
            EXPECT_FALSE(said.empty());
            // A line names the operation's document or file.
            EXPECT_TRUE(Has(said, op == Operation::Import                              ? importPath
                                  : op == Operation::Unlock || op == Operation::Delete ? "dokument"
                                                                                       : raster.Path))
                << said;
            if (fault == Fault::RaceLost) {
                // The busy box names the running transaction and who runs it.
                ASSERT_FALSE(boxes_.empty());
                EXPECT_TRUE(Has(boxes_.back().text, cause)) << boxes_.back().text;
                EXPECT_EQ(other->Ask("release"), "RELEASE 0");
            }
            if (fault == Fault::NoConnection) continue;
            // The refusal ended its transaction: the next one starts.
            EXPECT_TRUE(store_->StartTransaction("probe", "probe"));
            store_->RollbackTransaction("probe");
        }
    }
}

// A database held by a writer outside the named transactions: the box does not name an empty
// transaction. On PostgreSQL the writer's login is named, and since when it holds the lock.
TEST_P(Refusals, TheBusyBoxNamesNoEmptyTransaction) {
    std::unique_ptr<TOracleSession> writer = db_.Connect();
    ASSERT_TRUE(writer && writer->Connected());
    QSqlQuery hold(writer->Database());
    ASSERT_TRUE(hold.exec(Pg() ? QStringLiteral("SELECT pg_advisory_lock(1515279181)")  // the suite's one key
                               : QStringLiteral("BEGIN IMMEDIATE")))
        << hold.lastError().text().toStdString();
    EXPECT_FALSE(store_->StartTransaction(kSaveRasterInBase.Name, kSaveRasterInBase.Description));
    ASSERT_EQ(boxes_.size(), 1u);
    const std::string cause = store_->TransactionFailure();
    EXPECT_EQ(boxes_[0].text, "Nie można teraz załadować rastrów do bazy, ponieważ " + cause +
                                  ".\nMusisz poczekać aż inna osoba dokończy rozpoczęte zmiany w bazie.");
    EXPECT_FALSE(Has(cause, "\"")) << cause;
    if (Pg())
        EXPECT_EQ(cause.rfind("trwa inna transakcja użytkownika " + zqsm::SessionUserName(*GetHostSession()) + " (od ", 0),
                  0u)
            << cause;
    else
        EXPECT_EQ(cause, "trwa inna transakcja");
    hold.exec(Pg() ? QStringLiteral("SELECT pg_advisory_unlock(1515279181)") : QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(store_->StartTransaction(kSaveRasterInBase.Name, kSaveRasterInBase.Description));
    EXPECT_TRUE(store_->RollbackTransaction(kSaveRasterInBase.Name));
}

// The journal cannot give the import its numbers (the document sequence at its end): the import
// is refused naming its file and stores nothing; once the numbers come again it goes through.
TEST_P(Refusals, AnImportThatGetsNoNumbersNamesItsFile) {
    const std::string path = File("numbers.tif", "a raster");
    if (Pg()) {
        Sql("SELECT setval('ulma4.arkv_dzienniksq', 5)");
        Run("ALTER SEQUENCE ULMA4.ARKV_DZIENNIKSQ MAXVALUE 5");
    }
    else
        Run("CREATE TRIGGER ULMA4.VQ_NO_NUMBER BEFORE UPDATE ON ARKV_DZIENNIKSQ BEGIN SELECT RAISE(ABORT, "
            "'database or disk is full'); END");
    const int before = std::stoi(Sql("SELECT COUNT(*) FROM ULMA4.ARKV_DZIENNIK"));
    int value = 1, group = -1;
    report_.clear();
    EXPECT_NE(docs_->StoreRasterFile({-1, -1, "", 0, "", path}, value, "NULL", &group, report_,
                                     {QDate(2024, 3, 1), "", "opis"}, Loader()),
              0);
    EXPECT_TRUE(Has(Joined(report_), "raster: " + path)) << Joined(report_);
    EXPECT_EQ(std::stoi(Sql("SELECT COUNT(*) FROM ULMA4.ARKV_DZIENNIK")), before);
    Run(Pg() ? "ALTER SEQUENCE ULMA4.ARKV_DZIENNIKSQ NO MAXVALUE" : "DROP TRIGGER ULMA4.VQ_NO_NUMBER");
    EXPECT_GT(StoreFile(path), 0);
}

VQ_BOTH_BACKENDS(Refusals);

}  // namespace refusaltest
