// Storing catalogue rasters and files as journal documents, and deleting documents.
#include "stored_rasters.h"

#include <QCoreApplication>
#include <QString>
#include <cmath>
#include <filesystem>

#include "clear_sql.h"
#include "doa/doa.h"
#include "raster/core/gflimg.h"
#include "store_failure.h"
#include "tarkv_lib.h"

namespace {

// The record's ties to the store, put back when a write does not commit.
struct RecordTies {
    // Copies the four fields that link a record to its stored document. The copy must be taken
    // before the journal insert and the file store touch the record, otherwise Restore would put
    // back values of the failed write.
    explicit RecordTies(const GFLIMG& r)
        : documentId(r.DbRasterId), archival(r.DbArchival), fileId(r.ArchiveDocId), version(r.DbVersion) {}
    void Restore(GFLIMG& r) const {
        r.DbVersion = version;
        r.DbRasterId = documentId;
        r.DbArchival = archival;
        r.ArchiveDocId = fileId;
    }
    int documentId, archival;
    double fileId;
    long long version;
};

// Cuts on QString units rather than bytes, so a Polish letter of two UTF-8 bytes is not split:
// "żółw" with n = 2 gives "żó", which is four bytes. A text shorter than n comes back whole.
std::string FirstChars(const std::string& text, int n) {
    return QString::fromStdString(text).left(n).toStdString();
}

// Throws instead of returning null, so the callers use it inside their try blocks, where a missing
// store ends like any other failed write.
TArkvLib& Store() {
    if (!ArkvLib || !ArkvLib->HasStore()) throw vcl::Exception("Brak obsługi dokumentacji rastrowej w bazie");
    return *ArkvLib;
}

}  // namespace

// With width 5, "żół" counts as 3 and gets two blanks, giving 8 bytes. The byte length of the
// result can therefore exceed width, which matters to code that lines columns up by bytes.
std::string PadText(const std::string& text, int width) {
    QString t = QString::fromStdString(text);
    if (t.size() > width) return t.left(width).toStdString();
    return (t + QString(width - t.size(), QLatin1Char(' '))).toStdString();
}

bool IsSavedOnDisk(const GFLIMG& raster) { return raster.Modified == 0 || !raster.SavedPath.empty(); }

std::string StoredSourcePath(const GFLIMG& raster) {
    return raster.SavedPath.empty() ? raster.Path : raster.SavedPath;
}

std::string DefaultSignature(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    // Only the last dot counts, and folders were removed before the search: "mapy.2/plan.v2.tif"
    // gives "plan.v2", while "mapy.2/plan" gives "".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

constexpr const char* kNothingStored = "Raster nie został zapisany w bazie, nic z niego nie zapisano";

void TStoredRasters::ReportWork(const std::string& outcome, const std::string& kept, const std::string& subject,
                                MessageList& report) {
    const doa::Failure kind = store_.LastFailure();
    // Without a noted database failure nothing is added, so callers can call this after any
    // unsuccessful write without first finding out why it failed.
    if (kind == doa::Failure::None) return;
    // Tested before the normal line because outcome may claim that nothing was stored, which
    // cannot be said when the connection broke during the commit. The caller's outcome text is
    // then dropped, while kept and subject stay.
    if (store_.CommitOutcomeUnknown()) {
        ReportMessages({"E Połączenie z serwerem przerwano przy zatwierdzaniu zmian: nie wiadomo, czy baza je przyjęła" +
                        kept + subject + "; sprawdź to, gdy serwer będzie dostępny"},
                       &report);
        return;
    }
    ReportMessages({"E " + outcome + kept + subject + RetryWhenServerBack(kind)}, &report);
}

// Reports a refusal but does not roll back or restore anything. The caller has to turn false into
// its own error result and put back what it changed.
bool TStoredRasters::Commit(const TransactionName& t, MessageList& report, const std::string& subject) {
    if (store_.CommitTransaction(t.Name)) return true;
    ReportMessages({std::string("E Nie udało się zatwierdzić transakcji \"") + t.Name +
                    "\" w bazie: " + store_.TransactionFailure() + subject},
                   &report);
    return false;
}

// Works inside a transaction the caller has already begun, and ends it. The journal entry comes
// first because its id is needed to link the file; an entry whose file was not stored is rolled
// back rather than committed.
int TStoredRasters::SaveRasterInBase(GFLIMG& raster, const JournalAttributes& attributes, MessageList& report) {
    const RecordTies ties(raster);
    const std::string path = StoredSourcePath(raster);
    bool stored = false;
    try {
        // ids stays empty when the journal insert is skipped, and that alone keeps the file step
        // below from running.
        std::vector<std::string> descriptions, ids;
        if (IsSavedOnDisk(raster)) {
            store_.InsertJournalEntry(raster, &report, "NULL", "", attributes, &descriptions, &ids);
        } else {
            ReportMessages({"E Nie zapisano informacji nagłówkowej rastra do bazy ponieważ pomimo modyfikacji nie "
                            "zapisano go na dysku, plik: " + path},
                           &report);
        }
        int storeValue = -1;
        std::string purpose = "raster";
        if (!ids.empty() && ArkvLib && ArkvLib->PrepareStore("zapis rastra w bazie", storeValue, purpose) == 1) {
            if (!IsSavedOnDisk(raster)) {
                ReportMessages({"E Nie zapisano rastra do bazy blob ponieważ pomimo modyfikacji nie zapisano go na "
                                "dysku, plik: " + path},
                               &report);
            } else {
                try {
                    // The file is linked to the first journal id, converted from text to a number.
                    // std::stod throws on text that is not a number, and the handler below reports
                    // that like a failed store.
                    const double fileId = ArkvLib->AddFile(path, kRasterLink, std::stod(ids.front()), storeValue,
                                                           FirstChars(descriptions.front(), 100));
                    // Assigned even when AddFile returns -1.0. That is harmless because stored
                    // then stays false and ties.Restore puts the old value back.
                    raster.ArchiveDocId = fileId;
                    stored = fileId != -1.0;
                } catch (const std::exception& e) {
                    store_.NoteFailure(e);
                    ReportMessages({"E Nastąpił wyjątek przy zapisie rastra w bazie, plik: " + path + ", ERROR: " +
                                    e.what()},
                                   &report);
                }
            }
        }
    } catch (const std::exception& e) {
        stored = false;
        store_.NoteFailure(e);
        ReportMessages({std::string("E Nastąpił wyjątek przy zapisie rastrów w bazie, ERROR: ") + e.what()}, &report);
    }
    // The commit is tried only when the file went in. A refused commit falls through to the same
    // restore and the same -100 as a failed store, but without the rollback call.
    if (stored && Commit(kSaveRasterInBase, report, ", plik: " + path)) return 0;
    if (!stored) store_.RollbackTransaction(kSaveRasterInBase.Name);
    ties.Restore(raster);
    ReportWork(kNothingStored, "", ", plik: " + path, report);
    return -100;
}

int TStoredRasters::StoreRasterFile(const RastBaza& line, int& storeValue, const std::string& archival, int* groupId,
                                    MessageList& report, const JournalAttributes& attributes, const RecordLoader& load,
                                    bool ownTransaction) {
    // With ownTransaction false, the start, commit, rollback and ReportWork are all left to the
    // caller, who must roll back on -100 because a journal entry may already have been inserted.
    if (ownTransaction && !store_.StartTransaction(kSaveRasterInBase.Name, kSaveRasterInBase.Description)) {
        // The old text holds only while another transaction runs; else the cause is said instead.
        const std::string& why = store_.TransactionFailure();
        // rfind with start position 0 is a prefix test: it matches only when the text begins with
        // these words, not when they occur later in it.
        ReportMessages({why.rfind("trwa inna transakcja", 0) == 0
                            ? "E Nie można przydzielić sesji w bazie - może ktoś inny próbuje robić tę samą czynność, "
                              "plik: " +
                                  line.Path + " (" + why + ")"
                            : "E Nie można przydzielić sesji w bazie: " + why + ", plik: " + line.Path},
                       &report);
        store_.RollbackTransaction(kSaveRasterInBase.Name);
        ReportWork(kNothingStored, "", ", plik: " + line.Path, report);
        return -100;
    }
    int result = StoreFileIn(line, storeValue, archival, groupId, report, attributes, load);
    if (ownTransaction) {
        if (result == 0) {
            // A refused commit turns the 0 of StoreFileIn into -100. *groupId may already be
            // filled by then, so callers should use it only when the result is 0.
            if (!Commit(kSaveRasterInBase, report, ", plik: " + line.Path)) result = -100;
        } else {
            store_.RollbackTransaction(kSaveRasterInBase.Name);
        }
        if (result != 0) ReportWork(kNothingStored, "", ", plik: " + line.Path, report);
    }
    // Lets waiting window events run between files of a longer series. It comes after the commit
    // or rollback, so handlers do not run inside a transaction started here.
    QCoreApplication::processEvents();
    return result;
}

// Checks the file and loads it before the first database write, so a bad path costs no journal
// entry. It neither commits nor rolls back; -100 tells StoreRasterFile or the outer caller to do
// so.
int TStoredRasters::StoreFileIn(const RastBaza& line, int& storeValue, const std::string& archival, int* groupId,
                                MessageList& report, const JournalAttributes& attributes, const RecordLoader& load) {
    std::error_code ec;
    // The error_code form does not throw on a file system error; a path that cannot be examined is
    // treated as a missing file.
    if (!std::filesystem::exists(line.Path, ec)) {
        ReportMessages({"E Nie odnaleziono pliku rastra, plik: " + line.Path}, &report);
        return -100;
    }
    // A local record takes whatever the insert writes to it, so no catalogue raster has to be
    // restored after a failure, unlike in SaveRasterInBase.
    GFLIMG work;
    // An empty loader is tested first, since calling an empty std::function would throw outside
    // the try blocks below.
    if (!load || load(line.Path, &report, work) != 0) {
        ReportMessages({"E Nie udało się wczytać pliku rastra, plik: " + line.Path}, &report);
        return -100;
    }
    const std::string signature = DefaultSignature(line.Path);
    std::vector<std::string> descriptions, ids;
    int r = -6;
    try {
        r = store_.InsertJournalEntry(work, &report, archival, signature, attributes, &descriptions, &ids);
    } catch (const std::exception& e) {
        store_.NoteFailure(e);
        ReportMessages({"E Nastąpił wyjątek przy zapisie rastra w bazie, plik: " + line.Path + ", ERROR: " + e.what()},
                       &report);
        return -100;
    }
    // Both conditions are needed: the result code must be good and there must be an id, because
    // ids.front() is read next.
    if (r != 0 || ids.empty()) {
        ReportMessages({"E Nie udało się zapisać informacji nagłówkowej rastra do bazy, plik: " + line.Path}, &report);
        return -100;
    }
    try {
        const double fileId = Store().AddFile(work.Path, kRasterLink, std::stod(ids.front()), storeValue,
                                              FirstChars(attributes.Description, 100));
        if (fileId == -1.0) return -100;
        ClearSql clear{store_.eODSStru};
        TOracleDataSet& ds = *store_.eODSStru;
        ds.SQL = "SELECT ID_GR FROM ULMA4.ARKV_WSK WHERE ID_FILE = :ID_FILE AND WL = :WL";
        // File ids travel as double; rounding gives the whole number the query compares with,
        // where a plain cast would turn 41.9999 into 41.
        ds.SetVariable("ID_FILE", std::llround(fileId));
        ds.SetVariable("WL", kRasterLink);
        ds.Open();
        // The link row is read back to learn the document number. A null groupId is allowed, and
        // when no row is found *groupId keeps its old value while the result is still 0.
        if (groupId && !ds.Eof()) *groupId = static_cast<int>(ds.FieldAsInteger("ID_GR"));
        return 0;
    } catch (const std::exception& e) {
        store_.NoteFailure(e);
        ReportMessages({"E Nastąpił wyjątek przy zapisie rastra w bazie, plik: " + line.Path + ", ERROR: " + e.what()},
                       &report);
        return -100;
    }
}

// Order matters: start, lock check, list of files, removal of each file, then the journal row. Any
// failure after the start leaves done false and leads to the rollback at the end, so files do not
// disappear while their journal row stays.
int TStoredRasters::DeleteDocument(int documentId, const std::string& linkKind, std::string* refusal) {
    // The refusal ends in the advice to try again when the server went away.
    const auto refuse = [&](const std::string& why) {
        if (refusal)
            *refusal = "Raster nie został usunięty z bazy (dokument " + std::to_string(documentId) + "): " + why +
                       RetryWhenServerBack(store_.LastFailure());
    };
    if (!store_.StartTransaction(kDeleteRasterFromBase.Name, kDeleteRasterFromBase.Description)) {
        refuse(store_.TransactionFailure());
        return -100;
    }
    bool done = false;
    try {
        // Checked inside the transaction: a lock taken meanwhile is seen by the delete's own rows.
        if (const LockRow lock = NewestLock(documentId); lock.Active) {
            // Written directly rather than through refuse, since a held lock is no server failure
            // and needs no advice about retrying.
            if (refusal) *refusal = LockHolderText(lock) + ", raster nie został usunięty z bazy";
            store_.RollbackTransaction(kDeleteRasterFromBase.Name);
            return -100;
        }
        ClearSql clear{store_.eODSStru};
        TOracleDataSet& ds = *store_.eODSStru;
        ds.SQL = "SELECT ID_FILE FROM ULMA4.ARKV_WSK WHERE ID_GR = :ID_GR AND WL = :WL ORDER BY ID_FILE DESC";
        ds.SetVariable("ID_GR", documentId);
        ds.SetVariable("WL", linkKind);
        ds.Open();
        std::vector<long long> files;
        // The ids are collected first and the query closed, because the same dataset is given the
        // DELETE statement further down.
        for (; !ds.Eof(); ds.Next()) files.push_back(ds.FieldAsInteger("ID_FILE"));
        ds.Close();
        if (files.empty()) {
            refuse("brak pliku rastra w bazie");
        } else {
            for (const long long f : files) Store().RemoveFile(linkKind, documentId, static_cast<double>(f));
            // The new statement knows only :ID, so the ID_GR and WL variables of the previous
            // query are dropped before it is set.
            ds.DeleteVariables();
            ds.SQL = "DELETE FROM ULMA4.ARKV_DZIENNIK WHERE RDOK_ID = :ID";
            ds.SetVariable("ID", documentId);
            ds.ExecSQL();
            // Exactly one journal row must go. With 0 rows the file removals made just before are
            // rolled back as well.
            done = ds.RowsProcessed() == 1;
            if (!done) refuse("brak wpisu w dzienniku rastrów");
        }
    } catch (const std::exception& e) {
        done = false;
        // Must precede refuse, which asks the store for its last failure when it builds the retry
        // advice.
        store_.NoteFailure(e);
        refuse(e.what());
    }
    if (done) {
        if (store_.CommitTransaction(kDeleteRasterFromBase.Name)) return 0;
        refuse("nie udało się zatwierdzić transakcji: " + store_.TransactionFailure());
        return -100;
    }
    store_.RollbackTransaction(kDeleteRasterFromBase.Name);
    return -100;
}

// Gives one row per link, not per document: a document with two raster files appears twice, with
// the same DocumentId and different FileId. Database exceptions pass through to the caller.
std::vector<StoredRasterRow> TStoredRasters::ListStoredRasters() {
    ClearSql clear{store_.eODSStru};
    TOracleDataSet& ds = *store_.eODSStru;
    ds.SQL = "SELECT D.RDOK_ID, D.SYGNATURA, D.ROK, D.NR_KOL, D.DATA_D, W.ID_GR, W.ID_RODZ_DOK, W.ID_FILE, R.OPIS "
             "FROM ULMA4.ARKV_WSK W JOIN ULMA4.ARKV_DZIENNIK D ON W.ID_GR = D.RDOK_ID "
             "JOIN ULMA4.ARKV_RODZ R ON R.ID_RODZ_DOK = W.ID_RODZ_DOK WHERE W.WL = :WL "
             "ORDER BY D.SYGNATURA, D.ROK, D.NR_KOL, D.DATA_D";
    ds.SetVariable("WL", kRasterLink);
    ds.Open();
    std::vector<StoredRasterRow> rows;
    for (; !ds.Eof(); ds.Next()) {
        StoredRasterRow row;
        // Filled by position in the order of RastBaza's fields. DocumentId and FileId are both
        // int, so swapping them in the struct would still compile and mix up the ids. State 1
        // marks the line as stored; file name and path stay empty.
        row.Record = {static_cast<int>(ds.FieldAsInteger("ID_GR")), static_cast<int>(ds.FieldAsInteger("ID_FILE")),
                      kRasterLink, 1, "", ""};
        row.Signature = ds.FieldAsString("SYGNATURA");
        row.Year = ds.FieldAsString("ROK");
        row.Number = ds.FieldAsString("NR_KOL");
        row.EntryDate = ds.FieldAsString("DATA_D");
        row.KindText = ds.FieldAsString("OPIS");
        rows.push_back(std::move(row));
    }
    return rows;
}
