// Stored rasters: saving, deleting, finding, fetching and locks on both back ends.
#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "raster/core/gflimg.h"
#include "store_fixture.h"
#include "store_session_client.h"
#include "raster/store/stored_rasters.h"
#include "raster/store/tarkv_lib.h"
#include "testing/test_support.h"
#include "zqsm/zqsm_schema.h"

namespace {

std::string Md5(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<none>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex().toStdString();
}

// rfind with start position 0 can match at index 0 alone, so this tests the prefix without
// searching the rest of the text.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Fixture for tests that run in the test process through docs_ and store_. ServerLocks below
// derives from it and uses the same file, counting and storing helpers.
class Stored : public ConnectedStoreTest {
protected:
    // The base connects first. A skip or fatal failure there ends just that function, so it has to
    // be checked here before store_ is used.
    void SetUp() override {
        ConnectedStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // User 7 is who the session acts as. The table row supplies the name "anna" for refusal
        // texts, and the Tag supplies the id that lock rows carry as USERU_ID and USERK_ID.
        Run("INSERT INTO ULMA4.YQ_USER (ID, USER_NAME) VALUES (7, 'anna')");
        store_->eOSes->Tag = 7;
    }
    // Writes the file under the test's temporary folder and returns its full path. A name with a
    // folder in it, such as "y/x.tif", needs that folder created first.
    std::string File(const std::string& name, const std::string& content) {
        vqtest::WriteFile(dir_ / name, content);
        return (dir_ / name).string();
    }
    // A loader standing in for the catalogue's: the file and a fixed georeference.
    RecordLoader Loader(GEOREF_ georef = {1000.0, 2000.0, 300.0, 200.0, 0.0, 0.0}) {
        // The georeference is captured by value because the loader outlives this call. The file is
        // never opened here, so plain text can pass for a raster image.
        return [georef](const std::string& path, MessageList*, GFLIMG& r) {
            r.Path = path;
            r.Georef = georef;
            return 0;
        };
    }
    // Stores a file as a new document: its id.
    int StoreFile(const std::string& path, GEOREF_ georef = {1000.0, 2000.0, 300.0, 200.0, 0.0, 0.0},
                  const std::string& archival = "NULL") {
        // Kind 1 is fixed here; a test that needs another kind calls StoreRasterFile itself. The
        // group starts at -1, so callers can detect a failed store by checking for a positive id.
        int value = 1, group = -1;
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // returning int cannot do.
        EXPECT_EQ(docs_->StoreRasterFile({-1, -1, "", 0, "", path}, value, archival, &group, report_,
                                         {QDate(2024, 3, 1), "", "opis"}, Loader(georef)),
                  0);
        return group;
    }
    int Count(const std::string& table, const std::string& where) {
        // Both arguments are pasted into the SQL as they are, so a caller that wants the whole
        // table passes "1 = 1".
        return std::stoi(One("SELECT COUNT(*) AS V FROM " + table + " WHERE " + where));
    }
    // Probes by opening a transaction: the start succeeds when none is running. The probe is
    // rolled back at once, so the check itself leaves nothing open and can be repeated within a
    // test.
    bool NoTransaction() {
        const bool free = store_->StartTransaction("probe", "probe");
        if (free) store_->RollbackTransaction("probe");
        return free;
    }
    vqtest::TempDir dir_;
    MessageList report_;
};

// Two saves in one test: the first succeeds, the second fails after its transaction has started.
// The row count at the end shows that the second left nothing behind.
TEST_P(Stored, SingleSaveStoresTheWrittenCopyAndARollbackLeavesTheRecordAsItWas) {
    GFLIMG raster;
    raster.Path = File("scan.tif", "loaded");
    // With Modified set and a SavedPath given, the source is the written copy and not Path. The
    // signature therefore comes out as "scan_1", from scan_1.tif, and not as "scan".
    raster.Modified = 1;
    raster.SavedPath = File("scan_1.tif", "written copy");
    raster.Georef = {100.0, 200.0, 50.0, 40.0, 0.0, 0.0};
    EXPECT_EQ(DefaultSignature(StoredSourcePath(raster)), "scan_1");
    // The caller opens the transaction and SaveRasterInBase ends it, on success and on failure
    // alike. The test neither commits nor rolls back, yet NoTransaction holds after both saves.
    ASSERT_TRUE(store_->StartTransaction(kSaveRasterInBase.Name, kSaveRasterInBase.Description));
    ASSERT_EQ(docs_->SaveRasterInBase(raster, {QDate(2024, 1, 2), "S1", "opis"}, report_), 0);
    EXPECT_GT(raster.DbRasterId, 0);
    EXPECT_GT(raster.ArchiveDocId, 0.0);
    EXPECT_EQ(raster.DbArchival, 0);
    // The link carries the file name of the written copy, which shows which of the two files was
    // stored.
    EXPECT_EQ(One("SELECT NAZWA AS V FROM ULMA4.ARKV_WSK WHERE ID_GR = " + std::to_string(raster.DbRasterId)),
              "scan_1.tif");
    EXPECT_TRUE(NoTransaction());

    // The written copy vanished: the entry and the link roll back, the record stays unstored.
    GFLIMG second;
    second.Path = File("b.tif", "b");
    second.Modified = 1;
    second.SavedPath = (dir_ / "gone.tif").string();
    ASSERT_TRUE(store_->StartTransaction(kSaveRasterInBase.Name, kSaveRasterInBase.Description));
    EXPECT_EQ(docs_->SaveRasterInBase(second, {QDate(2024, 1, 2), "S2", ""}, report_), -100);
    // The three ids keep their unstored value -1. Had they been set before the rollback, the
    // record would point to a document that does not exist.
    EXPECT_EQ(second.DbRasterId, -1);
    EXPECT_EQ(second.DbArchival, -1);
    EXPECT_EQ(second.ArchiveDocId, -1.0);
    ASSERT_FALSE(report_.empty());
    // The comparison stops after the path, so any detail that follows it in the line does not
    // matter here.
    EXPECT_TRUE(StartsWith(report_.back(), "E Nastąpił wyjątek przy zapisie rastra w bazie, plik: " + second.SavedPath));
    // The one entry left is the first raster's; the second raster's entry went with the rollback.
    EXPECT_EQ(Count("ULMA4.ARKV_DZIENNIK", "1 = 1"), 1);
    EXPECT_TRUE(NoTransaction());
}

// The missing file sits in the middle on purpose of the order: a.tif before it must stay stored,
// and c after it must still be reached.
TEST_P(Stored, StoringFilesSkipsTheMissingOneAndStoresTheOthers) {
    const std::vector<std::string> paths = {File("a.tif", "a"), (dir_ / "brak.tif").string(), File("c", "c")};
    int value = 1, stored = 0;
    for (const std::string& p : paths) {
        // Reset for each file, so a positive id can only come from this call and not from the file
        // before.
        int group = -1;
        if (docs_->StoreRasterFile({-1, -1, "", 0, "", p}, value, "NULL", &group, report_, {QDate(2024, 3, 1), "", "o"},
                                   Loader()) == 0) {
            ++stored;
            EXPECT_GT(group, 0);
        }
    }
    EXPECT_EQ(stored, 2);
    // Comparing the whole list also shows that the two successful stores report nothing.
    EXPECT_EQ(report_, MessageList{"E Nie odnaleziono pliku rastra, plik: " + paths[1]});
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.ARKV_DZIENNIK WHERE SYGNATURA IS NULL"), "1");  // "c" has no dot
    // The signature was passed empty, so it is taken from the file name up to the dot: a.tif gives
    // "a".
    EXPECT_EQ(One("SELECT SYGNATURA AS V FROM ULMA4.ARKV_DZIENNIK WHERE SYGNATURA IS NOT NULL"), "a");
    EXPECT_TRUE(NoTransaction());
}

// Uses two documents, one of them with two files, so that the counts can tell a full delete of one
// document from a delete that reaches too far or stops too early.
TEST_P(Stored, DeletingRemovesEveryFileOfTheDocumentAtOnce) {
    const int doc = StoreFile(File("a.tif", "a"));
    ASSERT_GT(doc, 0);
    ASSERT_TRUE(store_->StartTransaction(kSaveRasterInBase.Name, ""));
    // AddFile is called directly, inside a transaction the test opens and commits itself. It links
    // a second file to the same document, which StoreFile cannot do because it makes a new
    // document each time.
    ASSERT_GT(ArkvLib->AddFile(File("a2.tif", "newer"), kRasterLink, doc, 1, ""), 0);
    ASSERT_TRUE(store_->CommitTransaction(kSaveRasterInBase.Name));
    // The non-zero angles give this document a row in ARKV_DZ_OBSZARY. The row must survive the
    // first delete and go with its own document later.
    const int other = StoreFile(File("b.tif", "b"), {0, 0, 10, 10, 30, 30});
    const std::string d = std::to_string(doc);
    ASSERT_EQ(Count("ULMA4.ARKV_WSK", "ID_GR = " + d), 2);

    EXPECT_EQ(docs_->DeleteDocument(doc), 0);
    EXPECT_EQ(Count("ULMA4.ARKV_WSK", "ID_GR = " + d), 0);
    EXPECT_EQ(Count("ULMA4.ARKV_DZIENNIK", "RDOK_ID = " + d), 0);
    EXPECT_EQ(Count("BLOB.ARKV_PLIKI", "1 = 1"), 1);  // only the other document's content
    EXPECT_EQ(Count("ULMA4.ARKV_DZ_OBSZARY", "RDOK_ID = " + std::to_string(other)), 1);

    // Gone meanwhile, or another transaction running: nothing deleted, nothing left open.
    EXPECT_EQ(docs_->DeleteDocument(doc), -100);
    ASSERT_TRUE(store_->StartTransaction("inny", ""));
    EXPECT_EQ(docs_->DeleteDocument(other), -100);
    // The foreign transaction has to end first. The same delete that was refused a moment ago then
    // succeeds, which shows the refusal left the document whole.
    store_->RollbackTransaction("inny");
    EXPECT_EQ(docs_->DeleteDocument(other), 0);
    EXPECT_EQ(Count("ULMA4.ARKV_DZ_OBSZARY", "1 = 1"), 0);
    EXPECT_EQ(Count("BLOB.ARKV_PLIKI", "1 = 1"), 0);
    EXPECT_TRUE(NoTransaction());
}

TEST_P(Stored, ALockedRasterIsNotDeletedAndItsLockHistoryOutlivesIt) {
    GFLIMG raster;
    raster.Path = File("m.tif", "m");
    // StoreFile works from the path alone, so the record gets its document id by hand before it
    // can be locked.
    raster.DbRasterId = StoreFile(raster.Path);
    const std::string d = std::to_string(raster.DbRasterId);
    // The null copy means a lock without an archival copy, so the raster's own entry, link and
    // content are the only ones counted below.
    ASSERT_EQ(docs_->CreateLock(raster, "NULL", nullptr, {}, Loader(), report_), 0);
    const LockRow lock = docs_->NewestLock(raster.DbRasterId);

    std::string refusal;
    // The refusal text comes back through the optional last argument. It names the holder and the
    // time from the lock row, hence the NewestLock read above.
    EXPECT_EQ(docs_->DeleteDocument(raster.DbRasterId, kRasterLink, &refusal), -100);
    EXPECT_EQ(refusal, "Raster jest zablokowany przez użytkownika anna (blokada z dnia " + lock.Created +
                           "), raster nie został usunięty z bazy");
    EXPECT_EQ(Count("ULMA4.ARKV_DZIENNIK", "RDOK_ID = " + d), 1);
    EXPECT_EQ(Count("ULMA4.ARKV_WSK", "ID_GR = " + d), 1);
    EXPECT_EQ(Count("BLOB.ARKV_PLIKI", "1 = 1"), 1);
    EXPECT_TRUE(NoTransaction());

    // Unlocked, it goes; who held it and when stays.
    ASSERT_EQ(docs_->CancelLock(raster.DbRasterId, lock.LockId, "koniec", report_), 0);
    // The text of the refused delete is still in the variable. It is emptied so that the check
    // below sees only what the successful delete leaves there.
    refusal.clear();
    EXPECT_EQ(docs_->DeleteDocument(raster.DbRasterId, kRasterLink, &refusal), 0);
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(Count("ULMA4.ARKV_DZIENNIK", "RDOK_ID = " + d), 0);
    // The lock row stays although its raster is gone. Both ids are 7 because the same user set the
    // lock and took it off.
    EXPECT_EQ(Count("ULMA4.ARKV_BLOKADY", "RASTER_ID = " + d + " AND USERU_ID = 7 AND USERK_ID = 7"), 1);
    EXPECT_TRUE(NoTransaction());
}

TEST_P(Stored, ManagerListAndPaddedLines) {
    // Stored in reverse alphabetical order, so finding "alfa" in the first row shows that the list
    // is sorted by signature and not by time of storing.
    StoreFile(File("zeta.tif", "z"));
    StoreFile(File("alfa.tif", "a"));
    const std::vector<StoredRasterRow> rows = docs_->ListStoredRasters();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Signature, "alfa");
    EXPECT_EQ(rows[0].KindText, "Dokumentacja rastrowa");
    EXPECT_EQ(rows[0].Record.LinkKind, kRasterLink);
    EXPECT_EQ(rows[0].Record.State, 1);
    // Nineteen characters hold a date and a time to the second: 10 for the date, a separator and 8
    // for the time.
    EXPECT_EQ(rows[0].EntryDate.size(), 19u);
    // Longer text is cut: of the 25 letters the first 20 remain.
    EXPECT_EQ(PadText("abcdefghijklmnopqrstuvwxy", 20), "abcdefghijklmnopqrst");
    // Width is counted in characters and not in bytes. "żab" is 3 characters but 4 bytes in UTF-8,
    // so it gets 17 spaces; counting bytes would give 16 and shift the column.
    EXPECT_EQ(PadText("żab", 20), "żab" + std::string(17, ' '));
}

// Two overlapping squares of different kinds: a covers 0 to 100 on both axes, b covers 50 to 150.
// Each search below is chosen so that the answer differs when its condition is ignored.
TEST_P(Stored, FindingByPointKindsDateAndRange) {
    Run("INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (2, 'Mapa')");
    const int a = StoreFile(File("a.tif", "a"), {0, 0, 100, 100, 0, 0});
    // Stored without the StoreFile helper because this document needs kind 2.
    int two = 2, group = -1;
    ASSERT_EQ(docs_->StoreRasterFile({-1, -1, "", 0, "", File("b.tif", "b")}, two, "NULL", &group, report_,
                                     {QDate(2024, 3, 1), "", ""}, Loader({50, 50, 100, 100, 0, 0})),
              0);
    const int b = group;
    // The point (60, 60) lies in both squares, while (10, 10) lies in a alone. A null kind list
    // means no restriction by kind.
    EXPECT_EQ(docs_->FindAtPoint(60, 60, nullptr), (std::vector<int>{a, b}));
    EXPECT_EQ(docs_->FindAtPoint(10, 10, nullptr), (std::vector<int>{a}));
    // The kinds are alternatives: the unknown 99 matches nothing but does not stop 2 from
    // matching.
    const std::vector<int> kinds{2, 99};
    EXPECT_EQ(docs_->FindAtPoint(60, 60, &kinds), (std::vector<int>{b}));
    EXPECT_EQ(docs_->CountKinds(kinds), 1);
    EXPECT_EQ(docs_->CountKinds({98, 99}), 0);

    StoredRasterCriteria c;
    c.ByKind = true;
    c.Kind = 1;
    EXPECT_EQ(docs_->FindByAttributes(c), (std::vector<int>{a}));
    // Starting from empty criteria drops the kind condition, so each search tests one condition by
    // itself.
    c = {};
    c.ByDate = true;
    // The documents were stored with the date 2024-03-01 but are found under today's, so the
    // search goes by the day of entry. Equal start and stop cover that whole day.
    c.Start = c.Stop = QDate::currentDate();
    EXPECT_EQ(docs_->FindByAttributes(c), (std::vector<int>{a, b}));
    c.Start = c.Stop = QDate::currentDate().addDays(-2);
    EXPECT_TRUE(docs_->FindByAttributes(c).empty());
    c = {};
    c.ByRange = true;
    // The range begins at x = 120, past the right edge of a at 100 but inside b, which reaches
    // 150. Partial overlap is enough, since b also starts left of the range.
    c.LowX = 120;
    c.LowY = 0;
    c.HighX = 200;
    c.HighY = 200;
    EXPECT_EQ(docs_->FindByAttributes(c), (std::vector<int>{b}));
}

// Two documents share the file name x.tif but differ in content and georeference, and one of them
// is fetched twice. All three fetches go to one folder, where equal names could overwrite each
// other.
TEST_P(Stored, FetchedDocumentsOfOneNameKeepTheirOwnFilesAndGeoreference) {
    std::filesystem::create_directories(dir_ / "y");
    const int a = StoreFile(File("x.tif", "pierwszy"), {0, 0, 100, 50, 0, 0});
    const int b = StoreFile(File("y/x.tif", "drugi"), {10, 20, 30, 40, 25, 25});
    const std::string temp = (dir_ / "tmp").string();
    std::filesystem::create_directories(temp);
    FetchedRaster fa, fb, fa2;
    ASSERT_EQ(docs_->FetchStoredRaster(a, temp, fa, report_), 0);
    ASSERT_EQ(docs_->FetchStoredRaster(b, temp, fb, report_), 0);
    ASSERT_EQ(docs_->FetchStoredRaster(a, temp, fa2, report_), 0);
    // Even the same document gets a new place on each fetch, so a later fetch does not replace a
    // copy that is already open.
    EXPECT_NE(fa.Path, fa2.Path);
    EXPECT_EQ(Md5(fa.Path), Md5((dir_ / "x.tif").string()));
    EXPECT_EQ(Md5(fb.Path), Md5((dir_ / "y/x.tif").string()));
    // The fetch also writes the georeference next to the raster, under the same name with the
    // extension .GEO.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(fa.Path).replace_extension(".GEO")));
    EXPECT_EQ(fa.Georef.AngleW, 0.0);
    EXPECT_NEAR(fa.Georef.Width, 100.0, 1e-9);
    EXPECT_NEAR(fb.Georef.AngleW, 25.0, 1e-2);  // corners travel with three decimals
    // Rounding to three decimals moves a coordinate by 0.0005 at most, within the tolerance used
    // here.
    EXPECT_NEAR(fb.Georef.X, 10.0, 1e-3);
    EXPECT_EQ(fa.LockText, "");
    EXPECT_GT(fa.FileId, 0.0);

    FetchedRaster gone;
    // An unknown id gives 1 and not -100, and adds no line to the report. The caller has to tell
    // the two codes apart.
    EXPECT_EQ(docs_->FetchStoredRaster(987, temp, gone, report_), 1);
    EXPECT_TRUE(report_.empty());
}

TEST_P(Stored, LockWithArchivalCopyIsOneTransactionAndASecondLockIsRefused) {
    GFLIMG raster;
    raster.Path = File("m.tif", "m");
    raster.DbRasterId = StoreFile(raster.Path);
    const RastBaza copy{-1, -1, "", 0, "m_A.tif", File("m_A.tif", "part")};
    // One call stores the archival copy as a document of its own and sets the lock that refers to
    // it.
    ASSERT_EQ(docs_->CreateLock(raster, "NULL", &copy, {QDate(2024, 4, 1), "", ""}, Loader(), report_), 0);
    const LockRow lock = docs_->NewestLock(raster.DbRasterId);
    EXPECT_TRUE(lock.Active);
    EXPECT_EQ(lock.CreatorId, 7);
    // The date is the first 10 characters of the lock's 19-character creation time.
    EXPECT_EQ(docs_->ActiveLockDateText(raster.DbRasterId), lock.Created.substr(0, 10));
    // RASTER_H_ID of the lock row leads to the archival document. The query needs no condition
    // because there is a single lock row at this point.
    const std::string archive = One("SELECT RASTER_H_ID AS V FROM ULMA4.ARKV_BLOKADY");
    EXPECT_EQ(One("SELECT ARCHIWALNY AS V FROM ULMA4.ARKV_DZIENNIK WHERE RDOK_ID = " + archive), "1");

    // Locked meanwhile by the other session: refused with its line, nothing written.
    EXPECT_EQ(docs_->CreateLock(raster, "NULL", &copy, {QDate(2024, 4, 1), "", ""}, Loader(), report_), -100);
    // This is the only line in the report, so the successful lock before it wrote none.
    EXPECT_EQ(report_, MessageList{"E Raster jest już zablokowany w bazie, raster: " + raster.Path});
    EXPECT_EQ(Count("ULMA4.ARKV_BLOKADY", "1 = 1"), 1);
    // A second archival entry here would mean that the refused call had stored its copy before it
    // looked at the lock.
    EXPECT_EQ(Count("ULMA4.ARKV_DZIENNIK", "ARCHIWALNY = 1"), 1);
    EXPECT_TRUE(NoTransaction());
}

TEST_P(Stored, AFailedArchivalCopyLeavesNoLockAndNoOrphan) {
    GFLIMG raster;
    raster.Path = File("m.tif", "m");
    raster.DbRasterId = StoreFile(raster.Path);
    // The path of the copy names a file that was never written, so storing it fails and the lock
    // must not remain on its own.
    const RastBaza copy{-1, -1, "", 0, "", (dir_ / "brak_A.tif").string()};
    EXPECT_EQ(docs_->CreateLock(raster, "NULL", &copy, {QDate(2024, 4, 1), "", ""}, Loader(), report_), -100);
    EXPECT_EQ(report_, MessageList{"E Nie odnaleziono pliku rastra, plik: " + copy.Path});
    EXPECT_EQ(Count("ULMA4.ARKV_BLOKADY", "1 = 1"), 0);
    // The one entry is the raster itself, stored before the lock was tried.
    EXPECT_EQ(Count("ULMA4.ARKV_DZIENNIK", "1 = 1"), 1);
    // A raster without any lock still gives a LockRow; Active is false in it, so callers test that
    // field.
    EXPECT_FALSE(docs_->NewestLock(raster.DbRasterId).Active);
}

// Sets and cancels one lock, sets a second, and then acts with the id of the first, as a dialog
// opened earlier would. The id has to match the active lock; being the same user is not enough.
TEST_P(Stored, SaveBackAndCancelHonourTheLockShown) {
    // One row has a section and the other has NULL, so the lock list must format both:
    // "A1-12/2020", and "3/2021" without a leading dash.
    Run("INSERT INTO ULMA4.OPERAT (MSLINK, SEKCJA, NR_KOL, ROK_ZGL) VALUES (5, 'A1', 12, 2020)");
    Run("INSERT INTO ULMA4.OPERAT (MSLINK, SEKCJA, NR_KOL, ROK_ZGL) VALUES (6, NULL, 3, 2021)");
    GFLIMG raster;
    raster.Path = File("m.tif", "m");
    raster.DbRasterId = StoreFile(raster.Path);
    // StoreFile returns the document id; the id of the file inside it is a separate value and is
    // looked up before the save-back.
    raster.ArchiveDocId = docs_->StoredFileId(raster.DbRasterId);
    ASSERT_EQ(docs_->CreateLock(raster, "5", nullptr, {}, Loader(), report_), 0);
    const long long first = docs_->NewestLock(raster.DbRasterId).LockId;
    ASSERT_EQ(docs_->CancelLock(raster.DbRasterId, first, "zakończenie modyfikacji rastra", report_), 0);
    // The reason is stored in capitals, Polish letters included: "ń" becomes "Ń", which a
    // conversion of ASCII letters alone would miss.
    EXPECT_EQ(One("SELECT POWOD_KAS AS V FROM ULMA4.ARKV_BLOKADY"), "ZAKOŃCZENIE MODYFIKACJI RASTRA");
    EXPECT_EQ(One("SELECT USERK_ID AS V FROM ULMA4.ARKV_BLOKADY"), "7");
    ASSERT_EQ(docs_->CreateLock(raster, "6", nullptr, {}, Loader(), report_), 0);
    const long long second = docs_->NewestLock(raster.DbRasterId).LockId;

    // The dialog still shows the first lock: save-back and cancel are refused.
    int writes = 0;
    // Counts its calls, so the test can tell whether a refused save-back still wrote a file.
    const SaveBackWriter writer = [&](MessageList&) {
        ++writes;
        return File("m_new.tif", "edited");
    };
    EXPECT_EQ(docs_->SaveBack(raster, first, writer, report_), -100);
    EXPECT_EQ(docs_->CancelLock(raster.DbRasterId, first, "x", report_), -100);
    // Zero calls show that the lock is checked before the raster is written out.
    EXPECT_EQ(writes, 0);
    // One line for the refused save-back and one for the refused cancel.
    EXPECT_EQ(report_.size(), 2u);

    // A failed write never reaches the store.
    report_.clear();
    // An empty path is how a writer reports failure. The save-back then stops with -100 although
    // the lock id is the right one.
    EXPECT_EQ(docs_->SaveBack(raster, second, [](MessageList&) { return std::string(); }, report_), -100);
    EXPECT_EQ(report_.size(), 1u);

    // The georeference is changed before saving, so the later fetch shows that it is stored along
    // with the new file content.
    raster.Georef = {500.0, 600.0, 10.0, 20.0, 0.0, 0.0};
    ASSERT_EQ(docs_->SaveBack(raster, second, writer, report_), 0);
    const std::string temp = (dir_ / "tmp").string();
    std::filesystem::create_directories(temp);
    FetchedRaster back;
    ASSERT_EQ(docs_->FetchStoredRaster(raster.DbRasterId, temp, back, report_), 0);
    EXPECT_EQ(Md5(back.Path), Md5((dir_ / "m_new.tif").string()));
    EXPECT_NEAR(back.Georef.X, 500.0, 1e-9);
    EXPECT_NEAR(back.Georef.Height, 20.0, 1e-9);
    // Ten characters are a bare date: saving back does not take the lock off, and the fetched copy
    // still shows it.
    EXPECT_EQ(back.LockText.size(), 10u);

    // The list runs from the oldest lock: row 1 is the cancelled one, row 2 the lock still held.
    const std::vector<LockListRow> list = docs_->LockList(raster.DbRasterId);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Lp, 1);
    EXPECT_EQ(list[0].Operat, "A1-12/2020");
    EXPECT_EQ(list[1].Operat, "3/2021");
    // Neither lock was made with an archival copy, and the list shows that as "Brak".
    EXPECT_EQ(list[0].Archive, "Brak");
    EXPECT_FALSE(list[0].Cancelled.empty());
    EXPECT_TRUE(list[1].Cancelled.empty());
    EXPECT_EQ(docs_->UserName(7), "anna");
    EXPECT_EQ(docs_->DatabaseTime().size(), 19u);
    EXPECT_TRUE(NoTransaction());
}

TEST_P(Stored, ASaveBackThatReachedTheStoreClearsTheModifiedMark) {
    GFLIMG raster;
    raster.Path = File("m.tif", "m");
    raster.DbRasterId = StoreFile(raster.Path);
    raster.ArchiveDocId = docs_->StoredFileId(raster.DbRasterId);
    ASSERT_EQ(docs_->CreateLock(raster, "NULL", nullptr, {}, Loader(), report_), 0);
    const long long lock = docs_->NewestLock(raster.DbRasterId).LockId;
    raster.Modified = 1;
    EXPECT_EQ(docs_->SaveBack(raster, lock, [](MessageList&) { return std::string(); }, report_), -100);
    // The mark must survive a failed save-back; otherwise the edits would look saved while the
    // store still holds the old content.
    EXPECT_EQ(raster.Modified, 1);
    ASSERT_EQ(docs_->SaveBack(raster, lock, [&](MessageList&) { return File("m_new.tif", "edited"); }, report_), 0);
    EXPECT_EQ(raster.Modified, 0);
}

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t pid = ::fork();
    // _exit ends the child at once, without running the exit handlers or flushing the buffered
    // output it inherited from the test process.
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    // The child has been waited for by now. Until then it would remain as a zombie, and its id
    // would still count as an existing process.
    return pid;
}

// Fetched copies live in their run's folder: another run starting leaves a live run's folder, the
// folder goes when its run ends, and what a crashed run left goes when the next run starts.
// Nothing else in the cache is touched.
TEST_P(Stored, FetchedCopiesGoWithTheirRun) {
    namespace fs = std::filesystem;
    const int doc = StoreFile(File("a.tif", "pierwszy"));
    // A cache home for this test alone. It reaches the sessions through their environment, and the
    // test's own process keeps its setting.
    vqtest::TempDir cache;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromStdString(cache.path().string()));
    const fs::path base = cache / "pixora";
    const auto runFolder = [](storetest::StoreSession& run) {
        const std::string answer = run.Ask("runfolder");
        // "RUNFOLDER " is 10 characters long, so cutting there keeps the leading slash of the
        // path. Any other answer gives an empty path, which the callers check for.
        return answer.rfind("RUNFOLDER /", 0) == 0 ? fs::path(answer.substr(10)) : fs::path();
    };

    storetest::StoreSession first(db_.IniFile(), env);
    const fs::path one = runFolder(first);
    ASSERT_EQ(one.parent_path(), base);
    // "baza-<host>-<pid>-XXXXXX"
    const std::string name = one.filename().string();
    // Parsed from the right because a host name may hold hyphens. In "baza-my-host-4321-Ab12Cd"
    // the last hyphen precedes the suffix and the one before it precedes the process id, which
    // leaves "my-host" from position 5 on.
    const size_t pidEnd = name.rfind('-'), hostEnd = name.rfind('-', pidEnd - 1);
    ASSERT_EQ(name.rfind("baza-", 0), 0u) << name;
    ASSERT_NE(hostEnd, std::string::npos) << name;
    const std::string host = name.substr(5, hostEnd - 5);
    const std::string fetched = first.Ask("fetch " + std::to_string(doc) + " " + one.string());
    ASSERT_EQ(fetched.rfind("FETCH 0 " + one.string() + "/", 0), 0u) << fetched;
    // "FETCH 0 " takes 8 characters; the rest of the answer is the path of the copy.
    const fs::path copy = fetched.substr(8);
    EXPECT_EQ(Md5(copy.string()), Md5((dir_ / "a.tif").string()));

    const std::string dead = std::to_string(EndedProcess());
    // Has this host's name and the id of an ended process, which together mark it as left over
    // from a crash.
    const fs::path deadRun = base / ("baza-" + host + "-" + dead + "-abc123");
    // Each of these misses one condition for removal: another host, where the process id says
    // nothing here; no host and process id in the name; an unrelated name; and a matching name
    // that belongs to a plain file.
    const fs::path kept[] = {base / ("baza-innyhost-" + dead + "-abc123"), base / "baza-Qw3rty", base / "notatki",
                             base / ("baza-" + host + "-" + dead + "-plik01")};
    fs::create_directories(deadRun / "dok-x");
    vqtest::WriteFile(deadRun / "dok-x" / "a.tif", "stary");
    // Only the first three are folders. The fourth is written as a plain file below, so it must
    // not be created here.
    for (const fs::path& p : {kept[0], kept[1], kept[2]}) {
        fs::create_directories(p);
        vqtest::WriteFile(p / "plik", "x");
    }
    vqtest::WriteFile(kept[3], "not a folder");
    vqtest::TempDir outside;
    vqtest::WriteFile(outside / "cenny", "x");
    // The name fits a leftover folder, but it is a link to a place outside the cache. Following it
    // during removal would delete the files there.
    const fs::path link = base / ("baza-" + host + "-" + dead + "-link01");
    fs::create_directory_symlink(outside.path(), link);

    {
        storetest::StoreSession second(db_.IniFile(), env);
        // Asking for the folder also waits until the second run has set itself up, so the checks
        // below do not race with its start.
        const fs::path two = runFolder(second);
        ASSERT_FALSE(two.empty());
        EXPECT_NE(two, one);
        EXPECT_FALSE(fs::exists(deadRun));
        EXPECT_TRUE(fs::exists(copy));  // the first run still has it open
        for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::exists(outside / "cenny"));

        // An orderly end removes the run's own folder, including the fetched copy in it, and
        // leaves the second run's folder alone.
        EXPECT_TRUE(first.Quit());
        EXPECT_FALSE(fs::exists(one));
        EXPECT_TRUE(fs::is_directory(two));
        EXPECT_TRUE(second.Quit());
        EXPECT_FALSE(fs::exists(two));
    }

    // A run that crashed leaves its folder until the next run starts.
    storetest::StoreSession crashed(db_.IniFile(), env);
    const fs::path three = runFolder(crashed);
    ASSERT_FALSE(three.empty());
    // A killed process cannot tidy up after itself, so its folder is still there right after.
    crashed.Kill();
    EXPECT_TRUE(fs::is_directory(three));
    storetest::StoreSession next(db_.IniFile(), env);
    // The answer is awaited first, since the leftover folder goes while this run starts.
    EXPECT_FALSE(runFolder(next).empty());
    EXPECT_FALSE(fs::exists(three));
}

// Runs the tests of Stored on both back ends. ServerLocks derives from the class but is registered
// separately, so it does not repeat them.
VQ_BOTH_BACKENDS(Stored);

// With the office's roles on the server, locks hold against anyone with psql: each person logs in
// with a role of their own, and the server lets only the holder's role change a locked raster or
// its lock. Two login roles need PostgreSQL.
class ServerLocks : public Stored {
protected:
    // Roles belong to the whole server and not to one database, so they are dropped explicitly. It
    // is done before the base TearDown, while Run can still be used.
    void TearDown() override {
        for (const std::string& role : roles_) Run("DROP ROLE IF EXISTS " + role);
        Stored::TearDown();
    }
    // A login role of its own in the users' group, and an INI file for it.
    std::filesystem::path User(const std::string& name, doa::DatabaseSettings* settings = nullptr) {
        // The prefix from the database settings keeps the short names of these tests from clashing
        // with other roles on the same server.
        const std::string role = db_.Settings().Name + "_" + name;
        // PostgreSQL refuses to create a role in a group that does not exist, so ApplyRoles has to
        // run before the first user is made.
        Run("CREATE ROLE " + role + " LOGIN IN ROLE pixora_uzytkownik");
        // Kept for TearDown, and in order of creation: the tests make ewa first and jan second, so
        // roles_[0] is Ewa's role and roles_[1] is Jan's.
        roles_.push_back(role);
        doa::DatabaseSettings s = db_.Settings();
        s.User = role;
        // Optional, for a test that also wants to open a connection under this role itself,
        // besides the session started from the INI file.
        if (settings) *settings = s;
        const std::filesystem::path ini = db_.Folder() / (role + ".ini");
        doa::WriteDatabaseSettings(ini, s);
        return ini;
    }
    void ApplyRoles() {
        QSqlQuery roles(GetHostSession()->Database());
        ASSERT_TRUE(roles.exec(QString::fromStdString(zqsm::RolesSql()))) << roles.lastError().text().toStdString();
    }
    // The stored file's content as a fresh fetch gives it.
    std::string StoredContent(int doc) {
        // The counter gives each call a new folder, so content read earlier cannot be mistaken for
        // the current one.
        const std::filesystem::path folder = dir_ / ("stored" + std::to_string(++fetches_));
        std::filesystem::create_directories(folder);
        FetchedRaster fetched;
        // A report of its own keeps any message from this fetch out of report_.
        MessageList report;
        if (docs_->FetchStoredRaster(doc, folder.string(), fetched, report) != 0) return "<not fetched>";
        return vqtest::ReadFile(fetched.Path);
    }
    std::vector<std::string> roles_;
    int fetches_ = 0;
};

// A statement a user types in psql; the server's refusal, or "" when it let it through.
std::string Refusal(TOracleSession& session, const std::string& sql) {
    TOracleQuery q;
    q.Session = &session;
    q.SQL = sql;
    // Only the database error is turned into text; any other exception goes on and fails the test.
    try {
        q.Execute();
        return {};
    } catch (const doa::EOracleError& e) {
        return e.what();
    }
}

TEST_P(ServerLocks, OnlyTheHoldersLoginRoleChangesALockedRaster) {
    ApplyRoles();
    const int doc = StoreFile(File("m.tif", "original"));
    ASSERT_GT(doc, 0);
    const std::string d = std::to_string(doc);
    const std::string fileId = std::to_string(static_cast<long long>(docs_->StoredFileId(doc)));
    doa::DatabaseSettings janSettings;
    // The order of these two calls matters, because roles_ is read by index below. Jan's settings
    // are kept for the direct connection.
    const std::filesystem::path ewaIni = User("ewa"), janIni = User("jan", &janSettings);
    storetest::StoreSession ewa(ewaIni);
    // Held by pointer so that this session can be ended in the middle of the test, once its report
    // has been read.
    auto jan = std::make_unique<storetest::StoreSession>(janIni);
    ASSERT_EQ(ewa.Ask("lock " + d), "LOCK 0");
    const LockRow lock = docs_->NewestLock(doc);
    ASSERT_TRUE(lock.Active);
    const std::string l = std::to_string(lock.LockId);
    // The holder's name in the user table is the login role, which lets the server tell whose lock
    // it is.
    EXPECT_EQ(docs_->UserName(lock.CreatorId), roles_[0]);

    // The program would take another's lock off once asked; the server refuses it.
    EXPECT_EQ(jan->Ask("cancel " + d + " " + l), "CANCEL -100");
    // The report goes on over lines of the server's context: the rest of them go with the program.
    EXPECT_NE(jan->Ask("report").find("może zdjąć tylko użytkownik, który ją założył"), std::string::npos);
    jan.reset();

    // By hand, as with psql: every way round the program's checks is refused.
    TOracleSession bySql;
    // Connects with Jan's role directly, so none of the program's own checks stand between the
    // statement and the server.
    bySql.Open(janSettings);
    const std::string ewaId = std::to_string(lock.CreatorId);
    // Each row has a label for the trace, the statement, and a part of the message expected.
    // Several updates write a column's own value back: they would change no data, so their refusal
    // depends on the lock and not on the new value.
    const struct {
        const char* what;
        std::string sql;
        const char* error;
    } cases[] = {
        {"swap the users' names", "UPDATE ulma4.yq_user SET user_name = user_name || 'x'", "brak uprawnień"},
        {"add a user", "INSERT INTO ulma4.yq_user (id, user_name) VALUES (99, 'x')", "brak uprawnień"},
        {"write the dictionary", "INSERT INTO ulma4.arkv_rodz (id_rodz_dok, opis) VALUES (99, 'x')",
         "brak uprawnień"},
        {"take the lock over", "UPDATE ulma4.arkv_blokady SET useru_id = ulma4.yq_biezacy_id() WHERE blokada_id = " + l,
         "może zdjąć tylko"},
        {"unlock", "UPDATE ulma4.arkv_blokady SET data_kas = LOCALTIMESTAMP(0), userk_id = ulma4.yq_biezacy_id() "
                   "WHERE blokada_id = " + l,
         "może zdjąć tylko"},
        {"delete the history", "DELETE FROM ulma4.arkv_blokady WHERE blokada_id = " + l, "Historii blokad"},
        {"lock in the holder's name",
         "INSERT INTO ulma4.arkv_blokady (blokada_id, raster_id, useru_id) VALUES (9999, " + d + ", " + ewaId + ")",
         "własne konto"},
        {"save the range back", "UPDATE ulma4.arkv_dziennik SET low_x = low_x WHERE rdok_id = " + d, "zablokowany"},
        {"save the file back", "UPDATE blob.arkv_pliki SET dane = dane WHERE id_file = " + fileId, "zablokowany"},
        {"replace the link", "UPDATE ulma4.arkv_wsk SET rozmiar = rozmiar WHERE id_gr = " + d, "zablokowany"},
        {"delete the raster", "DELETE FROM ulma4.arkv_dziennik WHERE rdok_id = " + d, "zablokowany"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TOracleQuery q;
        q.Session = &bySql;
        q.SQL = c.sql;
        try {
            q.Execute();
            ADD_FAILURE() << "allowed";
        } catch (const doa::EOracleError& e) {
            // Only a part of the message is compared, because the server puts its own text around
            // it.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // Both users still have their names, so the attempt to rename them changed neither row.
    EXPECT_EQ(One("SELECT COUNT(*) AS V FROM ULMA4.YQ_USER WHERE USER_NAME IN ('" + roles_[0] + "', '" + roles_[1] +
                  "')"),
              "2");
    EXPECT_TRUE(docs_->NewestLock(doc).Active);
    EXPECT_EQ(docs_->NewestLock(doc).CreatorId, lock.CreatorId);

    // The holder saves back and unlocks; then the other may lock it in their own name.
    vqtest::WriteFile(dir_ / "ewa.tif", "saved by the holder");
    EXPECT_EQ(ewa.Ask("saveback " + d + " " + l + " " + (dir_ / "ewa.tif").string() + " 100 200 10 10 " + fileId),
              "SAVEBACK 0");
    EXPECT_EQ(ewa.Ask("cancel " + d + " " + l), "CANCEL 0");
    // The session is a temporary that ends with this statement, yet the lock is found afterwards:
    // a lock belongs to the user and not to the connection.
    EXPECT_EQ(storetest::StoreSession(janIni).Ask("lock " + d), "LOCK 0");
    EXPECT_EQ(docs_->UserName(docs_->NewestLock(doc).CreatorId), roles_[1]);
}

// Ewa's copy is older than the stored version Jan saved back. Jan then tries, as with psql, every
// way round the server's rules: a second lock beside Ewa's, a rewritten save-back number, the lock
// sequence set back, the transaction row rewritten, a lock on a deleted raster. The server refuses
// each, and Ewa's older copy is still refused after each one.
TEST_P(ServerLocks, NoWayRoundTheServersRulesLetsAnOlderCopyBack) {
    ApplyRoles();
    // Four documents with separate roles: the contested raster, one that Jan holds, one that gets
    // deleted, and one that nobody locks.
    const int doc = StoreFile(File("m.tif", "original"));
    const int other = StoreFile(File("n.tif", "other"));
    const int gone = StoreFile(File("g.tif", "gone"));
    const int free = StoreFile(File("f.tif", "free"));
    ASSERT_GT(doc, 0);
    ASSERT_GT(other, 0);
    ASSERT_GT(gone, 0);
    ASSERT_GT(free, 0);
    const std::string d = std::to_string(doc), o = std::to_string(other), g = std::to_string(gone),
                      f = std::to_string(free);
    const std::string fileId = std::to_string(static_cast<long long>(docs_->StoredFileId(doc)));
    doa::DatabaseSettings janSettings;
    const std::filesystem::path ewaIni = User("ewa"), janIni = User("jan", &janSettings);
    storetest::StoreSession ewa(ewaIni), jan(janIni);

    std::filesystem::create_directories(dir_ / "ewa");
    // Ewa fetches before Jan saves back, and this order is what makes her copy the older one.
    ASSERT_EQ(ewa.Ask("fetch " + d + " " + (dir_ / "ewa").string()).rfind("FETCH 0 ", 0), 0u);
    ASSERT_EQ(jan.Ask("lock " + d), "LOCK 0");
    const std::string janLock = std::to_string(docs_->NewestLock(doc).LockId);
    const std::string janFile = File("jan.tif", "jan's version");
    ASSERT_EQ(jan.Ask("saveback " + d + " " + janLock + " " + janFile + " 1000 2000 300 200 " + fileId), "SAVEBACK 0");
    // Jan's lock is now cancelled but has a save-back recorded on it. The statements below try to
    // rewrite or reopen that old row.
    ASSERT_EQ(jan.Ask("cancel " + d + " " + janLock), "CANCEL 0");
    // Ewa holds the raster now, through a lock of her own.
    ASSERT_EQ(ewa.Ask("lock " + d), "LOCK 0");
    const LockRow ewaLock = docs_->NewestLock(doc);
    ASSERT_TRUE(ewaLock.Active);
    const std::string e = std::to_string(ewaLock.LockId);
    const std::string edits = File("ewa.tif", "ewa's old copy");
    std::string stored = "jan's version";
    // Tries the save and then checks the store, so it catches both a wrong answer and a refusal
    // that still changed the content. It reads stored by reference, so the test can change the
    // expected version later.
    const auto olderCopyRefused = [&] {
        EXPECT_EQ(ewa.Ask("savecopy " + d + " " + e + " " + edits), "SAVEBACK -100");
        EXPECT_NE(ewa.Ask("report").find("nowszy niż ta kopia"), std::string::npos);
        EXPECT_EQ(StoredContent(doc), stored);
    };
    // Run once before any of Jan's attempts, to show that the refusal is already in place.
    olderCopyRefused();
    ASSERT_EQ(docs_->DeleteDocument(gone), 0);
    // Jan needs an active lock of his own for the attempt to put a save-back number on it.
    ASSERT_EQ(jan.Ask("lock " + o), "LOCK 0");
    const std::string janOther = std::to_string(docs_->NewestLock(other).LockId);

    TOracleSession bySql;
    bySql.Open(janSettings);
    // The attempts aim at the lock rows, the save-back numbers, the sequence and the transaction
    // row. Jan uses his own locks in several of them, so being the holder is not enough to pass.
    const struct {
        const char* what;
        std::string sql;
        const char* error;
    } cases[] = {
        {"a second lock in his own name", "INSERT INTO ulma4.arkv_blokady (blokada_id, raster_id, useru_id) VALUES "
                                          "(nextval('ulma4.arkv_blokadysq'), " + d + ", ulma4.yq_biezacy_id())",
         "już zablokowany"},
        {"a lock row ahead of the sequence", "INSERT INTO ulma4.arkv_blokady (blokada_id, raster_id, useru_id) VALUES "
                                             "(2000000000, " + o + ", ulma4.yq_biezacy_id())",
         "nadaje sekwencja"},
        {"a lock row born cancelled", "INSERT INTO ulma4.arkv_blokady (blokada_id, raster_id, useru_id, data_kas) "
                                      "VALUES (nextval('ulma4.arkv_blokadysq'), " + f +
                                          ", ulma4.yq_biezacy_id(), LOCALTIMESTAMP(0))",
         "nie może być zdjęta"},
        {"then delete the raster", "DELETE FROM ulma4.arkv_dziennik WHERE rdok_id = " + d, "zablokowany"},
        {"a higher number on his old lock row", "UPDATE ulma4.arkv_blokady SET zapis_nr = 2000000000 WHERE blokada_id = " +
                                                    janLock,
         "już zdjęta"},
        {"no number on his old lock row", "UPDATE ulma4.arkv_blokady SET zapis_nr = NULL WHERE blokada_id = " + janLock,
         "już zdjęta"},
        {"his old lock reopened", "UPDATE ulma4.arkv_blokady SET data_kas = NULL WHERE blokada_id = " + janLock,
         "już zdjęta"},
        {"a number on his active lock", "UPDATE ulma4.arkv_blokady SET zapis_nr = 2000000000, data_zap = "
                                        "LOCALTIMESTAMP(0) WHERE blokada_id = " + janOther,
         "nadaje serwer"},
        {"a save-back marked under her lock", "SELECT ulma4.pixora_zapis_blokady(" + e + ")", "może zdjąć tylko"},
        {"the lock sequence set back", "SELECT setval('ulma4.arkv_blokadysq', 1)", "brak uprawnień"},
        {"the transaction row rewritten", "UPDATE ulma4.zqsm_transakcja SET user_name = 'jan'", "brak uprawnień"},
        {"the transaction row written", "INSERT INTO ulma4.zqsm_transakcja (id, nazwa, user_name) VALUES (1, 'x', 'y') "
                                        "ON CONFLICT (id) DO UPDATE SET user_name = 'y'",
         "brak uprawnień"},
        {"the transaction row deleted", "DELETE FROM ulma4.zqsm_transakcja", "brak uprawnień"},
        {"a lock on a deleted raster", "INSERT INTO ulma4.arkv_blokady (blokada_id, raster_id, useru_id) VALUES "
                                       "(nextval('ulma4.arkv_blokadysq'), " + g + ", ulma4.yq_biezacy_id())",
         "nie istnieje"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string refusal = Refusal(bySql, c.sql);
        // An empty refusal means that the statement went through. The fragment is not found in it,
        // so the check fails and the output says "allowed".
        EXPECT_NE(refusal.find(c.error), std::string::npos) << (refusal.empty() ? "allowed" : refusal);
        olderCopyRefused();
    }
    // Exactly one open lock on the contested raster: Ewa's, with no second one beside it.
    EXPECT_EQ(Count("ULMA4.ARKV_BLOKADY", "DATA_KAS IS NULL AND RASTER_ID = " + d), 1);
    EXPECT_EQ(Count("ULMA4.ARKV_DZIENNIK", "RDOK_ID = " + d), 1);
    EXPECT_EQ(Count("ULMA4.ARKV_BLOKADY", "RASTER_ID = " + g), 0);
    // The program says so too.
    EXPECT_EQ(jan.Ask("lock " + g), "LOCK -100");
    EXPECT_NE(jan.Ask("report").find("rastra nie ma już w bazie"), std::string::npos);

    // While Ewa runs a transaction, Jan's calls of the row's own functions change nothing.
    ASSERT_EQ(ewa.Ask("hold"), "HOLD 0");
    {
        TOracleQuery q;
        q.Session = &bySql;
        q.SQL = "SELECT ulma4.zqsm_transakcja_zacznij('VQRast', 'x', 'y') AS GOT";
        q.Execute();
        // Starting while another holds the row gives false and not an error, so the result has to
        // be read.
        EXPECT_FALSE(q.Field("GOT").toBool());
        q.Close();
        // The answer of this call is not looked at; what counts is that the row below still names
        // Ewa's role and her transaction.
        q.SQL = "SELECT ulma4.zqsm_transakcja_zakoncz() AS DONE";
        q.Execute();
    }
    EXPECT_EQ(One("SELECT USER_NAME || '/' || NAZWA AS V FROM ULMA4.ZQSM_TRANSAKCJA"),
              roles_[0] + "/" + kUpdateRasterInBase.Name);
    EXPECT_EQ(ewa.Ask("release"), "RELEASE 0");
    olderCopyRefused();

    // The sequence goes on: Jan's next lock and Ewa's own save-backs work as before.
    ASSERT_EQ(jan.Ask("cancel " + o + " " + janOther), "CANCEL 0");
    EXPECT_EQ(jan.Ask("lock " + o), "LOCK 0");
    // A higher id shows that the sequence went on from where it was. Had the attempt to set it
    // back worked, the new lock could be numbered below the old one.
    EXPECT_GT(docs_->NewestLock(other).LockId, std::stoll(janOther));
    const std::string fresh = File("fresh.tif", "ewa's fresh edits");
    EXPECT_EQ(ewa.Ask("saveback " + d + " " + e + " " + fresh + " 1000 2000 300 200 " + fileId), "SAVEBACK 0");
    // The expected content changes with Ewa's own save, after which even her earlier copy counts
    // as older than the stored version.
    stored = "ewa's fresh edits";
    EXPECT_EQ(StoredContent(doc), stored);
    olderCopyRefused();
    // The lock row that was to be born cancelled left no trace on the raster nobody locked.
    EXPECT_EQ(Count("ULMA4.ARKV_BLOKADY", "RASTER_ID = " + f), 0);
}

INSTANTIATE_TEST_SUITE_P(Db, ServerLocks, ::testing::Values(doa::Backend::PostgreSQL), dbtest::BackendName);

// A plain TEST, since it needs no database. It calls BaseTempFolder in the test's own process, so
// the cache home is set there and unset at the end.
TEST(BaseTempFolder, PrivateFolderUnderTheCacheHome) {
    vqtest::TempDir cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    const std::string folder = BaseTempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), cache / "pixora");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: full access for the owner and
    // none for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(BaseTempFolder(), folder);  // one per run
    std::filesystem::remove_all(folder);
    // The folder is remembered for the run, but once it has been removed the next call makes a new
    // one and does not return the old path.
    const std::string again = BaseTempFolder();
    EXPECT_NE(again, folder);
    EXPECT_TRUE(std::filesystem::is_directory(again));
    ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
