// Locks of stored rasters: the lock with its archival copy, the save-back and the cancel, each in
// one named transaction that first checks the raster's active lock.
#include <QString>
#include <cmath>

#include "clear_sql.h"
#include "doa.h"
#include "gflimg.h"
#include "stored_rasters.h"
#include "tarkv_lib.h"

namespace {

std::string Trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

// "NULL" binds as null; anything else must be a whole number.
QVariant IdOrNull(const std::string& text) {
    if (text == "NULL" || text.empty()) return QVariant(QMetaType::fromType<qlonglong>());
    size_t used = 0;
    const long long id = std::stoll(text, &used);
    if (used != text.size()) throw vcl::Exception("Nieprawidłowy identyfikator: " + text);
    return QVariant(static_cast<qlonglong>(id));
}

}  // namespace

LockRow TStoredRasters::NewestLock(int documentId) {
    ClearSql clear{store_.eODSBlock};
    TOracleDataSet& ds = *store_.eODSBlock;
    ds.SQL = ds.Session->Dialect().FirstRows("SELECT BLOKADA_ID, USERU_ID, DATA_UTW, DATA_KAS FROM ULMA4.ARKV_BLOKADY "
                                             "WHERE RASTER_ID = :RID ORDER BY BLOKADA_ID DESC",
                                             1);
    ds.SetVariable("RID", documentId);
    ds.Open();
    LockRow row;
    if (ds.Eof()) return row;
    row.LockId = ds.FieldAsInteger("BLOKADA_ID");
    row.CreatorId = ds.FieldAsInteger("USERU_ID");
    row.Created = ds.FieldAsString("DATA_UTW");
    row.Cancelled = ds.FieldAsString("DATA_KAS");
    row.Active = !row.Created.empty() && Trimmed(row.Cancelled).empty();
    return row;
}

bool TStoredRasters::LockIsActive(int documentId, long long lockId) {
    const LockRow row = NewestLock(documentId);
    return lockId == 0 ? !row.Active : row.Active && row.LockId == lockId;
}

bool TStoredRasters::HeldByCurrentUser(const LockRow& lock) const { return lock.CreatorId == store_.eOSes->Tag; }

std::string TStoredRasters::LockHolderText(const LockRow& lock) {
    const std::string name = UserName(lock.CreatorId);
    return "Raster jest zablokowany przez użytkownika " +
           (name.empty() ? "o identyfikatorze " + std::to_string(lock.CreatorId) : name) + " (blokada z dnia " +
           lock.Created + ")";
}

int TStoredRasters::DocumentKind(int documentId) {
    return static_cast<int>(FirstRasterLinkValue(*store_.eODSBlock, documentId, "ID_RODZ_DOK", 0));
}

int TStoredRasters::Transacted(const TransactionName& t, const std::string& failure, MessageList& report,
                               const std::function<int()>& body) {
    if (!store_.StartTransaction(t.Name, t.Description)) {
        store_.RollbackTransaction(t.Name);
        return -100;
    }
    int result = -100;
    try {
        result = body();
    } catch (const std::exception& e) {
        ReportMessages({failure + ", ERROR: " + e.what()}, &report);
        result = -100;
    }
    if (result == 0) return Commit(t, report) ? 0 : -100;
    store_.RollbackTransaction(t.Name);
    return -100;
}

int TStoredRasters::CreateLock(GFLIMG& raster, const std::string& operatId, const RastBaza* archivalCopy,
                               const JournalAttributes& attributes, const RecordLoader& load, MessageList& report) {
    const std::string failure = "E Nastąpił wyjątek przy tworzeniu blokady rastra w bazie, raster: " + raster.Path;
    return Transacted(kCreateBlockRasterInBase, failure, report, [&] {
        if (!LockIsActive(raster.DbRasterId, 0)) {
            ReportMessages({"E Raster jest już zablokowany w bazie, raster: " + raster.Path}, &report);
            return -100;
        }
        QVariant archiveId = QVariant(QMetaType::fromType<qlonglong>());
        if (archivalCopy) {
            int kind = DocumentKind(raster.DbRasterId);
            int group = -1;
            if (StoreFileIn(*archivalCopy, kind, "1", &group, report, attributes, load) != 0) return -100;
            if (group > 0) archiveId = static_cast<qlonglong>(group);
        }
        ClearSql clear{store_.eODSBlock};
        TOracleDataSet& ds = *store_.eODSBlock;
        ds.SQL = ds.Session->Dialect().NextValue("ULMA4.ARKV_BLOKADYSQ");
        ds.Open();
        const long long lockId = ds.FieldAsInteger("NEXTVAL");
        ds.Close();
        ds.SQL = "INSERT INTO ULMA4.ARKV_BLOKADY (BLOKADA_ID, OPERAT_ID, RASTER_ID, RASTER_H_ID, USERU_ID) "
                 "VALUES (:ID, :OPERAT, :RID, :HID, :USERID)";
        ds.SetVariable("ID", lockId);
        ds.SetVariable("OPERAT", IdOrNull(operatId));
        ds.SetVariable("RID", raster.DbRasterId);
        ds.SetVariable("HID", archiveId);
        ds.SetVariable("USERID", store_.eOSes->Tag);
        ds.ExecSQL();
        return 0;
    });
}

int TStoredRasters::SaveBack(GFLIMG& raster, long long lockId, const SaveBackWriter& write, MessageList& report) {
    const std::string failure = "E Nastąpił wyjątek przy zapisie zablokowanego rastra w bazie, raster: " + raster.Path;
    const int result = Transacted(kUpdateRasterInBase, failure, report, [&] {
        const LockRow lock = NewestLock(raster.DbRasterId);
        if (!lock.Active || lock.LockId != lockId) {
            ReportMessages({"E Blokada rastra nie jest już aktywna, raster nie został zapisany do bazy: " + raster.Path},
                           &report);
            return -100;
        }
        // Only the holder saves back: another user would overwrite the file the holder still edits.
        if (!HeldByCurrentUser(lock)) {
            ReportMessages({"E " + LockHolderText(lock) + ", tylko ten użytkownik może zapisać raster do bazy: " +
                            raster.Path},
                           &report);
            return -100;
        }
        // A write that failed never reaches the store.
        const std::string written = write ? write(report) : std::string();
        if (written.empty()) {
            ReportMessages({"E Nie zapisano rastra do pliku, raster nie został zapisany do bazy: " + raster.Path},
                           &report);
            return -100;
        }
        if (!ArkvLib || !ArkvLib->HasStore()) throw vcl::Exception("Brak obsługi dokumentacji rastrowej w bazie");
        ArkvLib->UpdateFile(written, raster.ArchiveDocId);
        store_.UpdateJournalRange(raster.Georef, raster.DbRasterId);
        return 0;
    });
    // The store holds the edits now.
    if (result == 0) raster.Modified = 0;
    return result;
}

int TStoredRasters::CancelLock(int documentId, long long lockId, const std::string& reason, MessageList& report) {
    const std::string document = std::to_string(documentId);
    const std::string failure = "E Nastąpił wyjątek przy usuwaniu blokady rastra w bazie, dokument: " + document;
    return Transacted(kDelBlockRasterInBase, failure, report, [&] {
        if (!LockIsActive(documentId, lockId)) {
            ReportMessages({"E Blokada rastra nie jest już aktywna, nie została zdjęta, dokument: " + document}, &report);
            return -100;
        }
        ClearSql clear{store_.eODSBlock};
        TOracleDataSet& ds = *store_.eODSBlock;
        ds.SQL = "UPDATE ULMA4.ARKV_BLOKADY SET DATA_KAS = " + ds.Session->Dialect().SysDate() +
                 ", USERK_ID = :USERID, POWOD_KAS = :POWOD WHERE BLOKADA_ID = :ID";
        ds.SetVariable("USERID", store_.eOSes->Tag);
        ds.SetVariable("POWOD", QString::fromStdString(reason).toUpper());
        ds.SetVariable("ID", lockId);
        ds.ExecSQL();
        return 0;
    });
}

std::vector<LockListRow> TStoredRasters::LockList(int documentId) {
    ClearSql clear{store_.eODSBlock};
    TOracleDataSet& ds = *store_.eODSBlock;
    const doa::Dialect& d = ds.Session->Dialect();
    // Oracle's || forgets a null side: a missing section or number drops its separator too.
    const std::string operat = d.Concat(d.Concat("O.SEKCJA || '-'", d.Cast("O.NR_KOL", "VARCHAR2(20)") + " || '/'"),
                                        d.Cast("O.ROK_ZGL", "VARCHAR2(20)"));
    ds.SQL = "SELECT " + operat + " AS OPERAT, B.DATA_UTW AS UTWORZONA, B.DATA_KAS AS SKASOWANA, "
             "CASE WHEN B.RASTER_H_ID IS NULL THEN 'Brak' ELSE 'Jest' END AS ARCHIWUM, B.RASTER_H_ID FROM " +
             d.OuterJoin("ULMA4.ARKV_BLOKADY B", "ULMA4.OPERAT O", "O.MSLINK = B.OPERAT_ID") +
             " WHERE B.RASTER_ID = :RID ORDER BY B.BLOKADA_ID";
    ds.SetVariable("RID", documentId);
    ds.Open();
    std::vector<LockListRow> rows;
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
    return ds.Eof() ? std::string() : ds.FieldAsString("USER_NAME");
}

std::string TStoredRasters::DatabaseTime() {
    ClearSql clear{store_.eODSBlock};
    TOracleDataSet& ds = *store_.eODSBlock;
    ds.SQL = "SELECT " + ds.Session->Dialect().SysDate() + " AS T";
    ds.Open();
    return ds.FieldAsString("T");
}
