// Locks of stored rasters: the lock with its archival copy, the save-back and the cancel, each in
// one named transaction that first checks the raster's active lock.
#include <QString>
#include <cmath>
#include <filesystem>

#include "clear_sql.h"
#include "doa/doa.h"
#include "raster/core/gflimg.h"
#include "run_folder.h"
#include "store_failure.h"
#include "stored_rasters.h"
#include "tarkv_lib.h"

namespace {

std::string Trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

// "NULL" binds as null; anything else must be a whole number.
QVariant IdOrNull(const std::string& text) {
    // An empty text binds as null too, so a lock can be stored without an OPERAT_ID.
    if (text == "NULL" || text.empty()) return QVariant(QMetaType::fromType<qlonglong>());
    size_t used = 0;
    const long long id = std::stoll(text, &used);
    // stoll stops at the first character that is no digit, so "12a" would pass as 12; here used is
    // 2 and the size 3, and the text is refused. A text with no number at all makes stoll itself
    // throw.
    if (used != text.size()) throw vcl::Exception("Nieprawidłowy identyfikator: " + text);
    return QVariant(static_cast<qlonglong>(id));
}

// Hands `read` the data set standing on the document's lock row that comes last by the column
// `last`, among the rows the condition `where` keeps; no call when there is none.
template <class Read>
void ReadLastLockRow(TOracleDataSet& ds, int documentId, const std::string& columns, const std::string& where,
                     const std::string& last, Read read) {
    ClearSql clear{&ds};
    // The columns, the condition and the sort column are pasted into the SQL text, so they must be
    // fixed strings, and a condition has to bring its own leading " AND ". The row is valid only
    // while read runs, so the callers copy the fields out inside their lambda.
    ds.SQL = ds.Session->Dialect().FirstRows("SELECT " + columns + " FROM ULMA4.ARKV_BLOKADY WHERE RASTER_ID = :RID" +
                                                 where + " ORDER BY " + last + " DESC",
                                             1);
    ds.SetVariable("RID", documentId);
    ds.Open();
    if (!ds.Eof()) read(ds);
}

// Where the edits of a save-back that did not reach the store are: kept in the folder that lists
// them, in the written file, or nowhere but the open raster.
std::string KeptText(const std::string& written) {
    if (written.empty()) return "; zmian nie zapisano do pliku, pozostają tylko w rastrze otwartym w kartotece";
    // A file in a kept folder is named by folder and file name, with the promise that it stays
    // there; for another file only its full path is given, without that promise.
    if (const std::string folder = KeptFolderOf(written); !folder.empty())
        return "; zmiany zachowano w katalogu " + folder + " (plik " +
               std::filesystem::path(written).filename().string() + "), który zostaje na dysku, dopóki nie trafią do bazy";
    return "; zmiany zapisano w pliku: " + written;
}

}  // namespace

// The basis of the lock checks: a raster's lock is the row with the highest BLOKADA_ID, and older
// rows are history. Without a row the returned LockRow keeps its initial values.
LockRow TStoredRasters::NewestLock(int documentId) {
    LockRow row;
    ReadLastLockRow(*store_.eODSBlock, documentId, "BLOKADA_ID, USERU_ID, DATA_UTW, DATA_KAS, SESJA", "", "BLOKADA_ID",
                    [&row](TOracleDataSet& ds) {
                        row.LockId = ds.FieldAsInteger("BLOKADA_ID");
                        row.CreatorId = ds.FieldAsInteger("USERU_ID");
                        row.Created = ds.FieldAsString("DATA_UTW");
                        row.Cancelled = ds.FieldAsString("DATA_KAS");
                        row.Session = ds.FieldAsString("SESJA");
                        // Active means created and not cancelled. The cancel date is trimmed
                        // first, so a text of blanks counts as no date.
                        row.Active = !row.Created.empty() && Trimmed(row.Cancelled).empty();
                    });
    return row;
}

bool TStoredRasters::LockIsActive(int documentId, long long lockId) {
    const LockRow row = NewestLock(documentId);
    // A lockId of 0 asks the opposite question, whether the raster is free. If the newest lock is
    // 57 and active, 57 gives true, while 56 and 0 give false; once 57 is cancelled, 0 gives true
    // and 57 false.
    return lockId == 0 ? !row.Active : row.Active && row.LockId == lockId;
}

bool TStoredRasters::HeldByCurrentUser(const LockRow& lock) const { return lock.CreatorId == store_.eOSes->Tag; }

bool TStoredRasters::HeldByThisSession(const LockRow& lock) const {
    // A lock without a recorded session counts as held by this one, so the user who created it can
    // still save back under it.
    return HeldByCurrentUser(lock) && (lock.Session.empty() || lock.Session == store_.SessionId);
}

bool TStoredRasters::HeldByEndedSession(const LockRow& lock) const {
    // The three tests together decide whether a lock may be taken over: it is still active, it
    // belongs to the same user, and its program has ended on this workstation. Another user's lock
    // never qualifies.
    return lock.Active && HeldByCurrentUser(lock) && SessionEnded(lock.Session, store_.SessionId);
}

std::string TStoredRasters::TakeOverHint(const LockRow& lock) const {
    // Empty when the lock cannot be taken over, so CreateLock and SaveBack append the hint to
    // their messages without a test of their own.
    if (!HeldByEndedSession(lock)) return {};
    return "; blokada należy do Twojej sesji programu, która już nie działa (stacja " + SessionStation(lock.Session) +
           ", blokada z dnia " + lock.Created +
           "): przejmij ją poleceniem \"Zdejmij blokadę rastra w bazie/zapisz raster do bazy\"";
}

int TStoredRasters::TakeOverLock(int documentId, long long lockId, MessageList& report) {
    const std::string subject = ", dokument: " + std::to_string(documentId);
    const std::string failure = "E Nastąpił wyjątek przy przejmowaniu blokady rastra w bazie" + subject;
    const int result = Transacted(kTakeOverBlockRasterInBase, subject, failure, report, [&] {
        // Read again inside the transaction, because the lock the caller saw may have been
        // cancelled, replaced or taken over since.
        const LockRow lock = NewestLock(documentId);
        if (lock.LockId != lockId || !HeldByEndedSession(lock)) {
            ReportMessages({"E Nie przejęto blokady: nie jest już blokadą zakończonej sesji tego użytkownika na tej "
                            "stacji" + subject},
                           &report);
            return -100;
        }
        ClearSql clear{store_.eODSBlock};
        TOracleDataSet& ds = *store_.eODSBlock;
        // The old session is part of the condition. If another program changes SESJA after the
        // check above, no row matches, RowsProcessed is 0 and the takeover fails instead of
        // displacing the new holder. Only SESJA changes, so the lock keeps its id, creator and
        // date.
        ds.SQL = "UPDATE ULMA4.ARKV_BLOKADY SET SESJA = :SESJA WHERE BLOKADA_ID = :ID AND SESJA = :DAWNA";
        ds.SetVariable("SESJA", store_.SessionId);
        ds.SetVariable("ID", lockId);
        ds.SetVariable("DAWNA", lock.Session);
        ds.ExecSQL();
        return ds.RowsProcessed() == 1 ? 0 : -100;
    });
    if (result != 0) ReportWork("Blokady nie przejęto, raster w bazie pozostał bez zmian", "", subject, report);
    return result;
}

bool TStoredRasters::MayCancelOthersLocks() {
    TOracleDataSet& ds = *store_.eODSBlock;
    // On other backends the answer is yes without a query.
    if (ds.Session->Backend() != doa::Backend::PostgreSQL) return true;
    ClearSql clear{store_.eODSBlock};
    // Without the office's roles the server checks no holder.
    ds.SQL = "SELECT CASE WHEN to_regprocedure('ulma4.pixora_jest_administratorem()') IS NULL THEN 1 ELSE 0 END AS MAY";
    ds.Open();
    if (ds.FieldAsInteger("MAY") != 0) return true;
    // The function is called in a second query only after the first has found it. PostgreSQL
    // resolves function names before it evaluates a CASE, so a single query naming a function that
    // does not exist would fail as a whole.
    ds.Close();
    ds.SQL = "SELECT CASE WHEN ulma4.pixora_jest_administratorem() THEN 1 ELSE 0 END AS MAY";
    ds.Open();
    return ds.FieldAsInteger("MAY") != 0;
}

std::string TStoredRasters::UserLabel(long long userId) {
    const std::string name = UserName(userId);
    // Without a name the id is shown, so the messages still identify the user.
    return name.empty() ? "o identyfikatorze " + std::to_string(userId) : name;
}

std::string TStoredRasters::LockHolderText(const LockRow& lock) {
    const std::string who = UserLabel(lock.CreatorId);
    // The user's own lock from another program gets its own wording with the station, since the
    // user name alone would seem to say that they already hold it.
    if (HeldByCurrentUser(lock) && !HeldByThisSession(lock)) {
        const std::string station = SessionStation(lock.Session);
        return "Raster jest zablokowany przez użytkownika " + who + " w innej sesji programu (stacja " + station +
               ", blokada z dnia " + lock.Created + ")";
    }
    return "Raster jest zablokowany przez użytkownika " + who + " (blokada z dnia " + lock.Created + ")";
}

SaveBackRow TStoredRasters::LastSaveBack(int documentId) {
    SaveBackRow row;
    // The version of the stored raster is the highest ZAPIS_NR over all its locks, cancelled ones
    // included. Locks that were never saved back have no number and are left out.
    ReadLastLockRow(*store_.eODSBlock, documentId, "ZAPIS_NR, USERU_ID, DATA_ZAP", " AND ZAPIS_NR IS NOT NULL", "ZAPIS_NR",
                    [&row](TOracleDataSet& ds) {
                        row.Number = ds.FieldAsInteger("ZAPIS_NR");
                        // The lock's creator can stand for the saver: SaveBack refuses other
                        // users, and TakeOverLock changes only the session.
                        row.SaverId = ds.FieldAsInteger("USERU_ID");
                        row.Saved = ds.FieldAsString("DATA_ZAP");
                    });
    return row;
}

std::string TStoredRasters::SaverText(const SaveBackRow& saved) {
    return "zapisał go użytkownik " + UserLabel(saved.SaverId) + " " + saved.Saved;
}

int TStoredRasters::DocumentKind(int documentId) {
    // Gives 0 when the document has no raster link. It runs on eODSBlock and replaces the query
    // there, so a caller must not be in the middle of reading that data set.
    return static_cast<int>(FirstRasterLinkValue(*store_.eODSBlock, documentId, "ID_RODZ_DOK", 0));
}

// Runs body inside the named transaction and commits only when it returns 0. Another result or an
// exception leads to a rollback, and the caller gets -100 whatever the code was. Exceptions are
// reported here with the failure text, but a body that returns nonzero has to report its own
// reason.
int TStoredRasters::Transacted(const TransactionName& t, const std::string& subject, const std::string& failure,
                               MessageList& report, const std::function<int()>& body) {
    if (!store_.StartTransaction(t.Name, t.Description)) {
        ReportMessages({std::string("E Nie można rozpocząć transakcji \"") + t.Description +
                        "\" w bazie: " + store_.TransactionFailure() + subject},
                       &report);
        store_.RollbackTransaction(t.Name);
        return -100;
    }
    int result = -100;
    try {
        result = body();
    } catch (const std::exception& e) {
        // Noted before the rollback, so the class belongs to the error that stopped body.
        store_.NoteFailure(e);
        ReportMessages({failure + ", ERROR: " + e.what()}, &report);
        result = -100;
    }
    // A commit that fails gives -100 as well, although body had succeeded. Callers must therefore
    // change their own objects only after a 0 from here, as SaveBack does with the raster.
    if (result == 0) return Commit(t, report, subject) ? 0 : -100;
    store_.RollbackTransaction(t.Name);
    return -100;
}

int TStoredRasters::CreateLock(GFLIMG& raster, const std::string& operatId, const RastBaza* archivalCopy,
                               const JournalAttributes& attributes, const RecordLoader& load, MessageList& report) {
    const std::string subject = ", raster: " + raster.Path;
    const std::string failure = "E Nastąpił wyjątek przy tworzeniu blokady rastra w bazie" + subject;
    const int result = Transacted(kCreateBlockRasterInBase, subject, failure, report, [&] {
        // Only the existence of the document matters here; the georeference read is dropped.
        if (GEOREF_ stored; !ReadStoredGeoref(raster.DbRasterId, stored)) {
            ReportMessages({"E Nie założono blokady: rastra nie ma już w bazie (usunięto go)" + subject}, &report);
            return -100;
        }
        // With 0 this asks for a free raster. TakeOverHint then tells the user if the lock in the
        // way is their own from an ended program.
        if (!LockIsActive(raster.DbRasterId, 0)) {
            ReportMessages({"E Raster jest już zablokowany w bazie" + subject + TakeOverHint(NewestLock(raster.DbRasterId))},
                           &report);
            return -100;
        }
        // A copy older than the store's would be saved over a newer version.
        if (const SaveBackRow saved = LastSaveBack(raster.DbRasterId);
            raster.DbVersion >= 0 && saved.Number > raster.DbVersion) {
            ReportMessages({"E Nie założono blokady: raster w bazie jest nowszy niż wczytana kopia (" +
                            SaverText(saved) + "), wczytaj raster z bazy ponownie" + subject},
                           &report);
            return -100;
        }
        // Stays null when no archival copy was made, and LockList shows such a lock as 'Brak'.
        QVariant archiveId = QVariant(QMetaType::fromType<qlonglong>());
        if (archivalCopy) {
            int kind = DocumentKind(raster.DbRasterId);
            int group = -1;
            // The copy gets the kind of the locked raster, and its group id becomes the lock's
            // RASTER_H_ID. It is stored in the same transaction as the lock, so a failure further
            // down rolls both back.
            if (StoreFileIn(*archivalCopy, kind, "1", &group, report, attributes, load) != 0) return -100;
            if (group > 0) archiveId = static_cast<qlonglong>(group);
        }
        // Taken up only now, because the checks above and DocumentKind run their own queries on
        // this same data set.
        ClearSql clear{store_.eODSBlock};
        TOracleDataSet& ds = *store_.eODSBlock;
        ds.SQL = ds.Session->Dialect().NextValue("ULMA4.ARKV_BLOKADYSQ");
        ds.Open();
        // The id is drawn before the insert so that it can be bound to it. A rollback does not
        // give it back to the sequence, so gaps in the ids are normal.
        const long long lockId = ds.FieldAsInteger("NEXTVAL");
        ds.Close();
        ds.SQL =
            "INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, OPERAT_ID, RASTER_ID, RASTER_H_ID, USERU_ID, SESJA) "
            "VALUES (:ID, :OPERAT, :RID, :HID, :USERID, :SESJA)";
        ds.SetVariable("ID", lockId);
        // An id that is no number throws here, after the archival copy was stored; Transacted
        // catches it and rolls the copy back too.
        ds.SetVariable("OPERAT", IdOrNull(operatId));
        ds.SetVariable("RID", raster.DbRasterId);
        ds.SetVariable("HID", archiveId);
        ds.SetVariable("USERID", store_.eOSes->Tag);
        ds.SetVariable("SESJA", store_.SessionId);
        ds.ExecSQL();
        return 0;
    });
    if (result != 0)
        ReportWork(std::string("Blokady nie założono, raster w bazie pozostał bez zmian") +
                       (archivalCopy ? ", kopii archiwalnej nie zapisano" : ""),
                   "", subject, report);
    return result;
}

// The lock, the holder and the version are checked before write runs, so a refused save-back does
// not reach the store. After that come the file, the journal range and the save number, all in one
// transaction. The variables declared outside the lambda carry its outcome to the messages that
// follow the rollback or commit.
int TStoredRasters::SaveBack(GFLIMG& raster, long long lockId, const SaveBackWriter& write, MessageList& report) {
    const std::string subject = ", raster: " + raster.Path;
    const std::string failure = "E Nastąpił wyjątek przy zapisie zablokowanego rastra w bazie" + subject;
    std::string newer;  // why the copy is older than the store's
    std::string written;
    long long saved = 0;
    const int result = Transacted(kUpdateRasterInBase, subject, failure, report, [&] {
        const LockRow lock = NewestLock(raster.DbRasterId);
        // Being locked is not enough: it must be the lock the caller works under. If lock 57 was
        // cancelled and 60 created since, a save-back under 57 stops here.
        if (!lock.Active || lock.LockId != lockId) {
            ReportMessages({"E Blokada rastra nie jest już aktywna, raster nie został zapisany do bazy: " + raster.Path},
                           &report);
            return -100;
        }
        // Only the holding session saves back: another would overwrite the file the holder still edits.
        if (!HeldByThisSession(lock)) {
            ReportMessages({"E " + LockHolderText(lock) +
                            (HeldByCurrentUser(lock) ? ", tylko tamta sesja może zapisać raster do bazy: "
                                                     : ", tylko ten użytkownik może zapisać raster do bazy: ") +
                            raster.Path + TakeOverHint(lock)},
                           &report);
            return -100;
        }
        // A raster fetched at version 120 is refused once the last save-back is 135, as 135 > 120.
        // A negative DbVersion means that the version is not known, and the comparison is skipped.
        if (const SaveBackRow last = LastSaveBack(raster.DbRasterId);
            raster.DbVersion >= 0 && last.Number > raster.DbVersion) {
            // Only the reason is kept here; the message and the file follow once the transaction
            // has been rolled back.
            newer = SaverText(last);
            return -100;
        }
        // A write that failed never reaches the store.
        written = write ? write(report) : std::string();
        // An empty path is how the writer signals failure; a missing writer is treated the same
        // way.
        if (written.empty()) {
            ReportMessages({"E Nie zapisano rastra do pliku, raster nie został zapisany do bazy: " + raster.Path},
                           &report);
            return -100;
        }
        if (!ArkvLib || !ArkvLib->HasStore()) throw vcl::Exception("Brak obsługi dokumentacji rastrowej w bazie");
        ArkvLib->UpdateFile(written, raster.ArchiveDocId);
        store_.UpdateJournalRange(raster.Georef, raster.DbRasterId);
        // The new number is held in saved until the commit has succeeded, because a rollback would
        // leave the raster with a version the database does not have.
        saved = MarkSavedBack(lockId);
        return 0;
    });
    // The store holds the edits now.
    if (result == 0) {
        raster.Modified = 0;
        // Without the new number the raster would be refused by its own save-back next time:
        // fetched at 120 and saved as 135, it would look older than the store.
        raster.DbVersion = saved;
    }
    // Past the write only the database's steps are left: a failure there leaves the edits in their file.
    if (result != 0 && !written.empty()) store_.NoteFailure(doa::Failure::Other);
    if (result != 0) ReportWork("Dokument w bazie nie został zmieniony", KeptText(written), subject, report);
    // newer is set before the step that fills written, so write has not run yet in this call and
    // runs here for the first time. The transaction has already been rolled back, and the file
    // serves only to keep the edits.
    if (!newer.empty()) {
        // The edits stay: written beside, never over the newer version.
        const std::string kept = write ? write(report) : std::string();
        ReportMessages(
            {"E Raster nie został zapisany do bazy, bo raster w bazie jest nowszy niż ta kopia (" + newer + "); " +
             (kept.empty() ? std::string("zmiany pozostają w katalogu") : "zmiany zapisano w pliku: " + kept) +
             subject},
            &report);
    }
    return result;
}

// Numbered from the lock sequence: a later save-back of any raster has a larger number. On
// PostgreSQL the server numbers and dates it (users may not write those columns).
long long TStoredRasters::MarkSavedBack(long long lockId) {
    ClearSql clear{store_.eODSBlock};
    TOracleDataSet& ds = *store_.eODSBlock;
    if (ds.Session->Backend() == doa::Backend::PostgreSQL) {
        // The BIGINT form where the database has it: lock ids outgrow INTEGER.
        ds.SQL = "SELECT CASE WHEN to_regprocedure('ulma4.pixora_zapis_blokady(bigint)') IS NULL THEN 0 ELSE 1 END AS WIDE";
        ds.Open();
        // Asked separately for the same reason as in MayCancelOthersLocks: naming a form of the
        // function that does not exist would make the query fail.
        const bool wide = ds.FieldAsInteger("WIDE") != 0;
        ds.Close();
        ds.SQL = wide ? "SELECT ulma4.pixora_zapis_blokady(CAST(:ID AS BIGINT)) AS NR"
                      : "SELECT ulma4.pixora_zapis_blokady(:ID) AS NR";
        ds.SetVariable("ID", lockId);
        ds.Open();
        return ds.FieldAsInteger("NR");
    }
    // Drawn from the same sequence as the lock ids, so lock 57 may be saved back as 58 and later
    // as 61. The row keeps only the latest number, which is enough for the version check in
    // CreateLock and SaveBack.
    ds.SQL = ds.Session->Dialect().NextValue("ULMA4.ARKV_BLOKADYSQ");
    ds.Open();
    const long long number = ds.FieldAsInteger("NEXTVAL");
    ds.Close();
    ds.SQL = "UPDATE ULMA4.ARKV_BLOKADY SET ZAPIS_NR = :NR, DATA_ZAP = " + ds.Session->Dialect().SysDate() +
             " WHERE BLOKADA_ID = :ID";
    ds.SetVariable("NR", number);
    ds.SetVariable("ID", lockId);
    ds.ExecSQL();
    return number;
}

int TStoredRasters::CancelLock(int documentId, long long lockId, const std::string& reason, MessageList& report) {
    const std::string document = std::to_string(documentId);
    const std::string failure = "E Nastąpił wyjątek przy usuwaniu blokady rastra w bazie, dokument: " + document;
    const int result = Transacted(kDelBlockRasterInBase, ", dokument: " + document, failure, report, [&] {
        // Checked inside the transaction, so a lock that was cancelled or replaced meanwhile does
        // not get a second cancel date or reason.
        if (!LockIsActive(documentId, lockId)) {
            ReportMessages({"E Blokada rastra nie jest już aktywna, nie została zdjęta, dokument: " + document}, &report);
            return -100;
        }
        ClearSql clear{store_.eODSBlock};
        TOracleDataSet& ds = *store_.eODSBlock;
        // The row is not deleted. The cancel date makes NewestLock read it as inactive, which
        // frees the raster for CreateLock, while LockList can still show it. USERK_ID records who
        // cancelled, apart from the creator in USERU_ID.
        ds.SQL = "UPDATE ULMA4.ARKV_BLOKADY SET DATA_KAS = " + ds.Session->Dialect().SysDate() +
                 ", USERK_ID = :USERID, POWOD_KAS = :POWOD WHERE BLOKADA_ID = :ID";
        ds.SetVariable("USERID", store_.eOSes->Tag);
        // The reason is stored in capitals; QString's toUpper also converts the Polish letters,
        // which a bytewise conversion of the UTF-8 text would miss.
        ds.SetVariable("POWOD", QString::fromStdString(reason).toUpper());
        ds.SetVariable("ID", lockId);
        ds.ExecSQL();
        return 0;
    });
    if (result != 0) ReportWork("Blokady nie zdjęto, raster w bazie pozostał bez zmian", "", ", dokument: " + document, report);
    return result;
}

std::vector<LockListRow> TStoredRasters::LockList(int documentId) {
    ClearSql clear{store_.eODSBlock};
    TOracleDataSet& ds = *store_.eODSBlock;
    const doa::Dialect& d = ds.Session->Dialect();
    // Oracle's || forgets a null side: a missing section or number drops its separator too.
    const std::string operat = d.Concat(d.Concat("O.SEKCJA || '-'", d.Cast("O.NR_KOL", "VARCHAR2(20)") + " || '/'"),
                                        d.Cast("O.ROK_ZGL", "VARCHAR2(20)"));
    // Lists the raster's whole lock history, oldest first, with no filter on the cancel date. The
    // outer join is needed because CreateLock may store a null OPERAT_ID, and an inner join would
    // drop those locks.
    ds.SQL = "SELECT " + operat + " AS OPERAT, B.DATA_UTW AS UTWORZONA, B.DATA_KAS AS SKASOWANA, "
             "CASE WHEN B.RASTER_H_ID IS NULL THEN 'Brak' ELSE 'Jest' END AS ARCHIWUM, B.RASTER_H_ID FROM " +
             d.OuterJoin("ULMA4.ARKV_BLOKADY B", "ULMA4.OPERAT O", "O.MSLINK = B.OPERAT_ID") +
             " WHERE B.RASTER_ID = :RID ORDER BY B.BLOKADA_ID";
    ds.SetVariable("RID", documentId);
    ds.Open();
    std::vector<LockListRow> rows;
    // lp numbers the rows from 1 in the order of the list; it is not stored and is no lock id.
    for (int lp = 1; !ds.Eof(); ds.Next(), ++lp)
        rows.push_back({lp, ds.FieldAsString("OPERAT"), ds.FieldAsString("UTWORZONA"), ds.FieldAsString("SKASOWANA"),
                        ds.FieldAsString("ARCHIWUM"), ds.FieldAsString("RASTER_H_ID")});
    return rows;
}

std::string TStoredRasters::UserName(long long userId) {
    ClearSql clear{store_.eODSBlock};
    TOracleDataSet& ds = *store_.eODSBlock;
    ds.SQL = "SELECT USER_NAME FROM ULMA4.YQ_USER WHERE ID = :ID";
    ds.SetVariable("ID", userId);
    ds.Open();
    // An unknown user gives an empty name, which UserLabel replaces with the id.
    return ds.Eof() ? std::string() : ds.FieldAsString("USER_NAME");
}

std::string TStoredRasters::DatabaseTime() {
    ClearSql clear{store_.eODSBlock};
    TOracleDataSet& ds = *store_.eODSBlock;
    // Takes the server's clock, not the workstation's, through the same SysDate expression that
    // dates a cancelled lock.
    ds.SQL = "SELECT " + ds.Session->Dialect().SysDate() + " AS T";
    ds.Open();
    return ds.FieldAsString("T");
}
