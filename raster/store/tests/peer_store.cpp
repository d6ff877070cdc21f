// Stored rasters as psql and sqlite3 read them, and two users of one store at once.
#include <QCryptographicHash>
#include <QFile>

#include "raster/core/gflimg.h"
#include "store_fixture.h"
#include "store_session_client.h"
#include "raster/store/stored_rasters.h"
#include "testing/test_support.h"
#include "raster/store/transakcje_lib.h"

namespace {

// A file that does not open gives a text that no hex string can equal, so a missing file cannot
// match stored content.
std::string Hex(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toHex().toStdString() : "<none>";
}

// SQLite's hex() writes capital letters, PostgreSQL's encode and Qt's toHex small ones. The cast
// to unsigned char is needed because tolower is undefined for negative values.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class StorePeer : public ConnectedStoreTest {
protected:
    // Writes a file, stores it as a new document and returns the document id that StoreRasterFile
    // puts in group; -1 means it set none, hence the callers' check for > 0. The loader supplies
    // the path and the given georef without opening the file, so any text can serve as content.
    int StoreFile(const std::string& name, const std::string& content, GEOREF_ georef) {
        vqtest::WriteFile(dir_ / name, content);
        int value = 1, group = -1;
        const RecordLoader load = [georef](const std::string& p, MessageList*, GFLIMG& r) {
            r.Path = p;
            r.Georef = georef;
            return 0;
        };
        EXPECT_EQ(docs_->StoreRasterFile({-1, -1, "", 0, "", (dir_ / name).string()}, value, "NULL", &group, report_,
                                         {QDate(2024, 6, 1), "", "opis"}, load),
                  0);
        return group;
    }
    std::string Peer(const std::string& sql) { return dbtest::PeerQuery(db_, sql); }
    // The stored content of a file in hex, as the database's own tool reads it.
    std::string StoredHex(double fileId) {
        const std::string id = std::to_string(static_cast<long long>(fileId));
        const bool pg = GetParam() == doa::Backend::PostgreSQL;
        // The content lies in rows numbered by nr, and the pieces must be joined in that order.
        // SQLite has the order in a subquery, and its pieces are turned to hex one by one, which
        // gives the same text as encoding the whole.
        const std::string sql =
            pg ? "SELECT encode(string_agg(dane, ''::bytea ORDER BY nr), 'hex') FROM blob.arkv_pliki WHERE id_file = " + id
               : "SELECT group_concat(h, '') FROM (SELECT hex(dane) AS h FROM blob.arkv_pliki WHERE id_file = " + id +
                     " ORDER BY nr)";
        std::string out = Peer(sql);
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return Lower(out);
    }
    vqtest::TempDir dir_;
    MessageList report_;
};

TEST_P(StorePeer, SaveAndDeleteAsTheDatabasesOwnToolReadsThem) {
    const std::string content(3 * 1024 * 1024 + 17, 'q');  // more than one chunk
    const int doc = StoreFile("mapa.tif", content, {5500000.5, 5763000.25, 100.0, 50.0, 20.0, 20.0});
    ASSERT_GT(doc, 0);
    const std::string d = std::to_string(doc);
    // StoreFile passes an empty signature, and the journal gets the file name without its
    // extension; the year matches the date 2024-06-01 passed there.
    EXPECT_EQ(Peer("SELECT sygnatura, rok, nr_kol FROM ulma4.arkv_dziennik WHERE rdok_id = " + d), "mapa|2024|1\n");
    EXPECT_EQ(Peer("SELECT nazwa, wl, id_rodz_dok FROM ulma4.arkv_wsk WHERE id_gr = " + d), "mapa.tif|dok.rast.|1\n");
    EXPECT_EQ(Peer("SELECT count(*) FROM ulma4.arkv_dz_obszary WHERE rdok_id = " + d), "1\n");
    EXPECT_EQ(StoredHex(docs_->StoredFileId(doc)), Hex((dir_ / "mapa.tif").string()));

    ASSERT_EQ(docs_->DeleteDocument(doc), 0);
    // Counts cannot be negative, so a sum of 0 proves that each of the five tables has no row
    // left; the file table is counted whole, as this test stored one document.
    EXPECT_EQ(Peer("SELECT (SELECT count(*) FROM ulma4.arkv_dziennik WHERE rdok_id = " + d +
                   ") + (SELECT count(*) FROM ulma4.arkv_wsk WHERE id_gr = " + d +
                   ") + (SELECT count(*) FROM ulma4.arkv_dz_obszary WHERE rdok_id = " + d +
                   ") + (SELECT count(*) FROM ulma4.arkv_blokady WHERE raster_id = " + d +
                   ") + (SELECT count(*) FROM blob.arkv_pliki)"),
              "0\n");
}

using Session = storetest::StoreSession;

TEST_P(StorePeer, TwoUsersNeverBothHoldALockNorOverwriteEachOthersSaveBack) {
    const int doc = StoreFile("m.tif", "original", {100.0, 200.0, 10.0, 10.0, 0.0, 0.0});
    ASSERT_GT(doc, 0);
    const std::string d = std::to_string(doc);
    const std::string fileId = std::to_string(static_cast<long long>(docs_->StoredFileId(doc)));
    Session a(db_.IniFile()), b(db_.IniFile());
    // Both requests go out before either answer is read, so the two sessions can race for the
    // lock.
    a.Send("lock " + d);
    b.Send("lock " + d);
    const std::string la = a.Answer(), lb = b.Answer();
    // On two bools != is an exclusive or: exactly one session gets the lock, whichever is first.
    EXPECT_TRUE((la == "LOCK 0") != (lb == "LOCK 0")) << la << " / " << lb;
    EXPECT_EQ(Peer("SELECT count(*) FROM ulma4.arkv_blokady WHERE raster_id = " + d + " AND data_kas IS NULL"), "1\n");
    Session& holder = la == "LOCK 0" ? a : b;
    Session& other = la == "LOCK 0" ? b : a;

    // The other user opens the unlock dialog of that lock, then the holder saves back and unlocks.
    const std::string shown = other.Ask("newest " + d);
    ASSERT_EQ(shown.substr(shown.size() - 2), " 1") << shown;
    // The answer has the form "NEWEST 42 1": 7 characters before the id and 2 after it, so 11 - 9
    // = 2 characters are left, "42".
    const std::string lock = shown.substr(7, shown.size() - 9);
    vqtest::WriteFile(dir_ / "a.tif", "saved by the holder");
    vqtest::WriteFile(dir_ / "b.tif", "saved by the other");
    EXPECT_EQ(holder.Ask("saveback " + d + " " + lock + " " + (dir_ / "a.tif").string() + " 500 600 10 20 " + fileId),
              "SAVEBACK 0");
    EXPECT_EQ(holder.Ask("cancel " + d + " " + lock), "CANCEL 0");
    // The lock id was read while the lock was active; it is stale after the holder's cancel, and
    // must allow neither a save nor a second cancel.
    EXPECT_EQ(other.Ask("saveback " + d + " " + lock + " " + (dir_ / "b.tif").string() + " 0 0 1 1 " + fileId),
              "SAVEBACK -100");
    EXPECT_EQ(other.Ask("cancel " + d + " " + lock), "CANCEL -100");
    EXPECT_EQ(StoredHex(std::stod(fileId)), Hex((dir_ / "a.tif").string()));
    // The save-back gave x, y, width and height, so the high corner is 500 + 10 and 600 + 20. The
    // two tools print whole floating values differently.
    EXPECT_EQ(Peer("SELECT low_x, low_y, high_x, high_y FROM ulma4.arkv_dziennik WHERE rdok_id = " + d),
              GetParam() == doa::Backend::PostgreSQL ? "500|600|510|620\n" : "500.0|600.0|510.0|620.0\n");

    // A save refused while the other runs a transaction leaves that transaction running.
    ASSERT_EQ(other.Ask("lock " + d), "LOCK 0");
    const std::string again = other.Ask("newest " + d);
    const std::string lock2 = again.substr(7, again.size() - 9);
    ASSERT_EQ(other.Ask("hold"), "HOLD 0");
    EXPECT_EQ(holder.Ask("saveback " + d + " " + lock2 + " " + (dir_ / "b.tif").string() + " 0 0 1 1 " + fileId),
              "SAVEBACK -100");
    std::string module, name, description;
    std::uint8_t f1 = 0, f2 = 0;
    // A nonzero result with the name means the held transaction is still running; after release
    // the same call gives 0.
    EXPECT_NE(CallTransakcjaInfo(module, name, description, f1, f2), 0);
    EXPECT_EQ(name, kUpdateRasterInBase.Name);
    EXPECT_EQ(other.Ask("release"), "RELEASE 0");
    EXPECT_EQ(CallTransakcjaInfo(module, name, description, f1, f2), 0);

    // A document deleted while the other fetches it comes whole or not at all.
    vqtest::TempDir temp;
    ASSERT_EQ(other.Ask("cancel " + d + " " + lock2), "CANCEL 0");
    // Send does not wait, so the fetch may run before, during or after the delete below; the
    // answer is read only afterwards.
    other.Send("fetch " + d + " " + temp.path().string());
    const int deleted = docs_->DeleteDocument(doc);
    const std::string fetched = other.Answer();
    EXPECT_EQ(deleted, 0);
    // "FETCH 0 " is 8 characters long, and the path follows. a.tif is the last content saved,
    // since the later save was refused.
    if (fetched.rfind("FETCH 0 ", 0) == 0)
        EXPECT_EQ(Hex(fetched.substr(8)), Hex((dir_ / "a.tif").string()));
    else
        EXPECT_TRUE(fetched == "FETCH 1 " || fetched == "FETCH 1" || fetched.rfind("FETCH -1", 0) == 0) << fetched;
}

// A user who does not hold the lock never saves back over the holder's work; taking off a lock of
// someone who left stays possible.
// Two users need two logins: PostgreSQL only (a SQLite database has its one user).
class StorePeerTwoUsers : public StorePeer {};

TEST_P(StorePeerTwoUsers, OnlyTheHolderSavesBackAnotherUserMayUnlock) {
    const int doc = StoreFile("m.tif", "original", {100.0, 200.0, 10.0, 10.0, 0.0, 0.0});
    ASSERT_GT(doc, 0);
    const std::string d = std::to_string(doc);
    const std::string fileId = std::to_string(static_cast<long long>(docs_->StoredFileId(doc)));
    // Runs under a second login, so the lock below belongs to another user than the one behind
    // docs_.
    Session ewa(storetest::SecondUserIni(db_, "vq_ewa"));
    ASSERT_EQ(ewa.Ask("lock " + d), "LOCK 0");
    const LockRow lock = docs_->NewestLock(doc);
    ASSERT_TRUE(lock.Active);
    EXPECT_EQ(docs_->UserName(lock.CreatorId), "vq_ewa");
    EXPECT_FALSE(docs_->HeldByCurrentUser(lock));

    // This user's save-back is refused, naming the holder and the lock's date; the file stays.
    GFLIMG raster;
    raster.Path = (dir_ / "m.tif").string();
    raster.DbRasterId = doc;
    raster.ArchiveDocId = std::stod(fileId);
    int writes = 0;
    const SaveBackWriter writer = [&](MessageList&) {
        ++writes;
        vqtest::WriteFile(dir_ / "mine.tif", "saved by another user");
        return (dir_ / "mine.tif").string();
    };
    EXPECT_EQ(docs_->SaveBack(raster, lock.LockId, writer, report_), -100);
    // The writer was not called: the refusal comes before a file is made.
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(report_, MessageList{"E Raster jest zablokowany przez użytkownika vq_ewa (blokada z dnia " + lock.Created +
                                   "), tylko ten użytkownik może zapisać raster do bazy: " + raster.Path});
    EXPECT_EQ(StoredHex(std::stod(fileId)), Hex((dir_ / "m.tif").string()));

    // The holder saves back; this user takes the lock off, and the holder's later save is refused.
    vqtest::WriteFile(dir_ / "ewa.tif", "saved by the holder");
    EXPECT_EQ(ewa.Ask("saveback " + d + " " + std::to_string(lock.LockId) + " " + (dir_ / "ewa.tif").string() +
                      " 100 200 10 10 " + fileId),
              "SAVEBACK 0");
    EXPECT_EQ(StoredHex(std::stod(fileId)), Hex((dir_ / "ewa.tif").string()));
    // The lock row then names in userk_id the user who took the lock off, not the one who made it.
    EXPECT_EQ(docs_->CancelLock(doc, lock.LockId, "odejście pracownika", report_), 0);
    EXPECT_EQ(Peer("SELECT u.user_name FROM ulma4.arkv_blokady b JOIN ulma4.yq_user u ON u.id = b.userk_id "
                   "WHERE b.blokada_id = " + std::to_string(lock.LockId)),
              "postgres\n");
    EXPECT_EQ(ewa.Ask("saveback " + d + " " + std::to_string(lock.LockId) + " " + (dir_ / "ewa.tif").string() +
                      " 100 200 10 10 " + fileId),
              "SAVEBACK -100");

    // Locked by this user, the other user's save-back is refused with this user's name.
    GFLIMG mine;
    mine.Path = raster.Path;
    mine.DbRasterId = doc;
    mine.ArchiveDocId = std::stod(fileId);
    ASSERT_EQ(docs_->CreateLock(mine, "NULL", nullptr, {}, {}, report_), 0);
    const LockRow own = docs_->NewestLock(doc);
    EXPECT_TRUE(docs_->HeldByCurrentUser(own));
    EXPECT_EQ(ewa.Ask("saveback " + d + " " + std::to_string(own.LockId) + " " + (dir_ / "ewa.tif").string() +
                      " 0 0 1 1 " + fileId),
              "SAVEBACK -100");
    // The report belongs to the session's previous command, so it is asked for straight after the
    // save-back; another command in between would clear it.
    EXPECT_EQ(ewa.Ask("report"), "REPORT E Raster jest zablokowany przez użytkownika postgres (blokada z dnia " +
                                     own.Created + "), tylko ten użytkownik może zapisać raster do bazy:");  // no path given
    // Emptied so that a failure below shows its own first message and not the refusal from above.
    report_.clear();
    // This user now holds the lock, so the writer runs and its mine.tif becomes the stored
    // content.
    EXPECT_EQ(docs_->SaveBack(mine, own.LockId, writer, report_), 0) << (report_.empty() ? "" : report_[0]);
    EXPECT_EQ(StoredHex(std::stod(fileId)), Hex((dir_ / "mine.tif").string()));
}

VQ_BOTH_BACKENDS(StorePeer);
INSTANTIATE_TEST_SUITE_P(Db, StorePeerTwoUsers, ::testing::Values(doa::Backend::PostgreSQL), dbtest::BackendName);

}  // namespace
