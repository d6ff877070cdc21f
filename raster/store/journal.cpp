// Named transactions of the raster program and the raster journal entry.
#include <QDateTime>
#include <cmath>
#include <filesystem>

#include "clear_sql.h"
#include "doa/doa.h"
#include "raster/core/gflimg.h"
#include "raster/core/pixel_world.h"
#include "raster_store.h"
#include "store_failure.h"
#include "store_values.h"
#include "transakcje_lib.h"
#include "vcl/vq_boxes.h"

namespace {

// Start, commit and rollback all pass this same module name to the session library.
constexpr const char* kModule = "VQRast";

// Draws the id from the database sequence. A drawn value is not handed back by a rollback, so gaps
// between document ids are normal. The data set is closed again for the next query.
long long NextDocumentId(TOracleDataSet& ds) {
    ds.SQL = ds.Session->Dialect().NextValue("ULMA4.ARKV_DZIENNIKSQ");
    ds.Open();
    const long long id = ds.FieldAsInteger("NEXTVAL");
    ds.Close();
    return id;
}

// Numbers run separately within each year: with 41 as the highest NR_KOL of the year the result is
// 42. A year without entries has a null MAX, which COALESCE turns into 0, so its first entry gets
// 1.
long long NextRunningNumber(TOracleDataSet& ds, int year) {
    ds.SQL = "SELECT COALESCE(CAST(MAX(NR_KOL) AS BIGINT), 0) + 1 AS NR FROM ULMA4.ARKV_DZIENNIK WHERE ROK = :ROK";
    ds.SetVariable("ROK", year);
    ds.Open();
    const long long nr = ds.FieldAsInteger("NR");
    ds.Close();
    return nr;
}

// Writes the outline as a closed ring of five points, hence IL_W = 5 for four corners: WP is
// corner 0, W1 to W3 are corners 1 to 3, and WK repeats corner 0 through the same :X0 and :Y0. The
// range comes from the sorted corners, the ring from the corners in their own order. It drops the
// variables of the previous statement itself, so callers need not.
void InsertAreaRow(TOracleDataSet& ds, long long id, const GEOREF_& georef) {
    double sx[4], sy[4], cx[4], cy[4];
    GeorefToSortedCorners(georef, sx, sy, nullptr);
    GeorefToCornersXY(georef, cx, cy, nullptr);
    ds.DeleteVariables();
    ds.SQL = "INSERT INTO ULMA4.ARKV_DZ_OBSZARY (RDOK_ID, POLIGON, KOLEJNY, IL_W, LOW_X, LOW_Y, HIGH_X, "
             "HIGH_Y, WP_X, WP_Y, W1_X, W1_Y, W2_X, W2_Y, W3_X, W3_Y, WK_X, WK_Y) VALUES (:ID, 1, 0, 5, "
             ":LX, :LY, :HX, :HY, :X0, :Y0, :X1, :Y1, :X2, :Y2, :X3, :Y3, :X0, :Y0)";
    ds.SetVariable("ID", id);
    ds.SetVariable("LX", Three(sx[0]));
    ds.SetVariable("LY", Three(sy[0]));
    ds.SetVariable("HX", Three(sx[3]));
    ds.SetVariable("HY", Three(sy[3]));
    for (int i = 0; i < 4; ++i) {
        ds.SetVariable("X" + std::to_string(i), Three(cx[i]));
        ds.SetVariable("Y" + std::to_string(i), Three(cy[i]));
    }
    ds.ExecSQL();
}

// The word "NULL" becomes a null integer, so the column is stored as null; "1" becomes 1. Text
// that does not begin with a number makes stoi throw, which InsertJournalEntry catches and reports
// as -6 before its INSERT has run.
QVariant Archival(const std::string& text) {
    if (text == "NULL") return QVariant(QMetaType::fromType<int>());
    return std::stoi(text);
}

}  // namespace

// "trwa inna transakcja "<name>" użytkownika <holder>", each part only when known.
static std::string RunningTransactionText(const std::string& name, const std::string& holder) {
    return "trwa inna transakcja" + (name.empty() ? std::string() : " \"" + name + "\"") +
           (holder.empty() ? std::string() : " użytkownika " + holder);
}

// Asks first whether a transaction is running, to name it and its holder, and only then tries to
// start one. On false, failure_ holds the text and failureKind_ the class. A box is shown only
// when the first question already fails; a refusal by the start itself is left to the caller to
// tell.
bool TRasterStore::StartTransaction(const std::string& name, const std::string& description) {
    failure_.clear();
    ClearFailure();
    std::string module, running, runningDescription;
    std::uint8_t flag1 = 0, flag2 = 0;
    const int info = CallTransakcjaInfo(module, running, runningDescription, flag1, flag2);
    if (info != 0) {
        const std::string holder = info == kZqsmMissing ? std::string() : CallTransakcjaHolder();
        NoteFailure(info == kZqsmMissing ? doa::Failure::Other : doa::Failure::LockWait);
        failure_ = info == kZqsmMissing ? "brak biblioteki sesji zqsm.dll" : RunningTransactionText(running, holder);
        InfoBox("Nie można teraz załadować rastrów do bazy, ponieważ " +
                    RunningTransactionText(running, holder) +
                    ".\nMusisz poczekać aż inna osoba dokończy rozpoczęte zmiany w bazie.",
                "VAduravo", BoxScope::Plain);
        return false;
    }
    switch (CallTransakcja(kModule, description, name, true, false, 0)) {
    case 0:
        return true;
    case 1:
        failure_ = "brak połączenia z bazą danych";
        NoteFailure(doa::Failure::ConnectionLost);
        break;
    case 2:
        failure_ = "ten program prowadzi już inną transakcję";
        NoteFailure(doa::Failure::Other);
        break;
    case 3: {
        // Begun by another between the question and the start.
        CallTransakcjaInfo(module, running, runningDescription, flag1, flag2);
        // The names are asked for again because the first answer, given before the start, reported
        // no running transaction.
        failure_ = RunningTransactionText(running, CallTransakcjaHolder());
        NoteFailure(doa::Failure::LockWait);
        break;
    }
    case kZqsmMissing:
        failure_ = "brak biblioteki sesji zqsm.dll";
        NoteFailure(doa::Failure::Other);
        break;
    default: {
        // The session library passes the text on only: the session says whether the server went.
        NoteFailure(SessionFailure(eODSStru->Session));
        NoteFailure(doa::Failure::Other);
        const std::string why = CallZqsmLastError();
        failure_ = "biblioteka sesji odmówiła: " + (why.empty() ? doa::Describe(failureKind_) : why);
    }
    }
    return false;
}

// Unlike the start, this keeps the failure class noted since the transaction began, so a failed
// write before the commit remains the recorded cause. Only the text in failure_ is renewed.
bool TRasterStore::CommitTransaction(const std::string& name) {
    failure_.clear();
    switch (CallTransakcjaCommit(kModule, name, false)) {
    case 0:
        return true;
    case 1:
        failure_ = "transakcja nie jest prowadzona przez ten program";
        break;
    case kZqsmMissing:
        failure_ = "brak biblioteki sesji zqsm.dll";
        break;
    default:
        failure_ = CallZqsmLastError();
    }
    // Must be tested before the notes below, which fill failureKind_. The flag therefore means
    // that nothing had failed until the commit itself.
    if (failureKind_ == doa::Failure::None) failedAtCommit_ = true;
    NoteFailure(SessionFailure(eODSStru->Session));
    NoteFailure(doa::Failure::Other);
    // A refusal without words is told by its class.
    if (failure_.empty()) failure_ = doa::Describe(failureKind_);
    return false;
}

// The :: picks the free function; without it the name would resolve to this method.
bool TRasterStore::ServerAway() const { return ::ServerAway(failureKind_); }

void TRasterStore::ClearFailure() {
    failureKind_ = doa::Failure::None;
    failedAtCommit_ = false;
}

// The first failure counts: what followed it (a rollback, a probe) is its consequence. None
// notes nothing.
void TRasterStore::NoteFailure(doa::Failure kind) {
    if (failureKind_ == doa::Failure::None) failureKind_ = kind;
}

void TRasterStore::NoteFailure(const std::exception& e) { NoteFailure(FailureKind(e, eODSStru->Session)); }

// Leaves failure_ and failureKind_ alone, so after a rollback the caller can still tell why the
// work failed.
bool TRasterStore::RollbackTransaction(const std::string& name) {
    return CallTransakcjaRollback(kModule, name, false) == 0;
}

// Writes one journal row and, for a turned raster, its outline; it neither starts nor commits a
// transaction. Returns 0 on success and -6 after an exception, which is noted and reported here. A
// missing file also gives 0, with a warning and nothing written, so a caller that must know
// whether a row exists has to look at ids or at the raster's DbRasterId.
int TRasterStore::InsertJournalEntry(GFLIMG& raster, MessageList* report, const std::string& archival,
                                     const std::string& signatureOverride, const JournalAttributes& attributes,
                                     std::vector<std::string>* descriptions, std::vector<std::string>* ids) {
    std::error_code ec;
    if (!std::filesystem::exists(raster.Path, ec)) {
        ReportMessages({"W Nie znaleziono pliku: " + raster.Path}, report);
        return 0;
    }
    const int year = attributes.Date.year();
    const std::string date = DayText(attributes.Date);
    const std::string today = DayText(QDate::currentDate());
    try {
        long long id = 0, nr = 0;
        {
            // This scope ends before the INSERT is built, so the guard has closed the data set and
            // dropped the ROK variable of the number query by then.
            ClearSql clear{eODSStru};
            id = NextDocumentId(*eODSStru);
            nr = NextRunningNumber(*eODSStru, year);
        }
        ClearSql clear{eODSStru};
        const doa::Dialect& d = eODSStru->Session->Dialect();
        const std::string signature = signatureOverride.empty() ? attributes.Signature : signatureOverride;
        double sx[4], sy[4];
        GeorefToSortedCorners(raster.Georef, sx, sy, nullptr);
        const QString description = QString::fromStdString(attributes.Description);

        eODSStru->SQL = "INSERT INTO ULMA4.ARKV_DZIENNIK (RDOK_ID, SYGNATURA, ROK, NR_KOL, DATA_UPRAW, LOW_X, LOW_Y, "
                        "HIGH_X, HIGH_Y, OPIS, DATA_D, DATA_M, ARCHIWALNY) VALUES (:ID, :SYG, :ROK, :NR, " +
                        d.ToDate(":DATA") + ", :LX, :LY, :HX, :HY, :OPIS, " + d.ToDate(":DZIS") + ", " +
                        d.ToDate(":DZIS") + ", :ARCH)";
        eODSStru->SetVariable("ID", id);
        eODSStru->SetVariable("SYG", signature);
        eODSStru->SetVariable("ROK", year);
        eODSStru->SetVariable("NR", nr);
        eODSStru->SetVariable("DATA", date);
        eODSStru->SetVariable("LX", Three(sx[0]));
        eODSStru->SetVariable("LY", Three(sy[0]));
        eODSStru->SetVariable("HX", Three(sx[3]));
        eODSStru->SetVariable("HY", Three(sy[3]));
        // Cut as a QString, so 50 counts characters and not UTF-8 bytes, and a Polish letter is
        // never split in half. Trimming comes after the cut, so the stored text can be shorter
        // than 50. The descriptions list gets the full text.
        eODSStru->SetVariable("OPIS", description.left(50).trimmed());
        eODSStru->SetVariable("DZIS", today);
        eODSStru->SetVariable("ARCH", Archival(archival));
        eODSStru->ExecSQL();
        if (ids) ids->push_back(std::to_string(id));
        if (descriptions) descriptions->push_back(attributes.Description);

        // A turned or sheared raster keeps its outline, so it reloads where it was.
        if (raster.Georef.AngleW != 0.0 || raster.Georef.AngleH != 0.0) InsertAreaRow(*eODSStru, id, raster.Georef);
        // Only a raster without a database id takes the new one, starting at version 0; one that
        // has an id keeps it and its version.
        if (raster.DbRasterId < 1) {
            raster.DbRasterId = static_cast<int>(id);
            raster.DbVersion = 0;
        }
        // "NULL" and "0" both end as 0 here, although the journal row keeps them apart.
        raster.DbArchival = archival == "1" ? 1 : 0;
        return 0;
    } catch (const std::exception& e) {
        NoteFailure(e);
        ReportMessages({"E Nastąpił wyjątek przy zapisie atrybutów rastra do bazy, raster: " + raster.Path +
                        ", ERROR: " + e.what()},
                       report);
        return -6;
    }
}

// Moves a document to a new place: the range in its journal row is updated and its outline
// replaced. Errors are thrown, not reported, and the statements belong together, so the caller
// needs a transaction around them to undo a half-done change.
void TRasterStore::UpdateJournalRange(const GEOREF_& georef, long long id) {
    ClearSql clear{eODSStru};
    double sx[4], sy[4];
    GeorefToSortedCorners(georef, sx, sy, nullptr);
    eODSStru->SQL = "UPDATE ULMA4.ARKV_DZIENNIK SET LOW_X = :LX, LOW_Y = :LY, HIGH_X = :HX, HIGH_Y = :HY, DATA_M = " +
                    eODSStru->Session->Dialect().ToDate(":DZIS") + " WHERE RDOK_ID = :ID";
    eODSStru->SetVariable("LX", Three(sx[0]));
    eODSStru->SetVariable("LY", Three(sy[0]));
    eODSStru->SetVariable("HX", Three(sx[3]));
    eODSStru->SetVariable("HY", Three(sy[3]));
    eODSStru->SetVariable("DZIS", DayText(QDate::currentDate()));
    eODSStru->SetVariable("ID", id);
    eODSStru->ExecSQL();
    // Checked before the outline is touched: an id without a journal row updates nothing, and
    // going on could leave an outline that belongs to no document.
    if (eODSStru->RowsProcessed() < 1) throw doa::EOracleError("Brak dokumentu " + std::to_string(id) + " w dzienniku");
    // The DELETE knows only :ID, so the range variables of the UPDATE have to go first.
    eODSStru->DeleteVariables();
    eODSStru->SQL = "DELETE FROM ULMA4.ARKV_DZ_OBSZARY WHERE RDOK_ID = :ID";
    eODSStru->SetVariable("ID", id);
    eODSStru->ExecSQL();
    // The old outline is already deleted, so a raster whose two angles are now zero is left with
    // its range alone.
    if (georef.AngleW != 0.0 || georef.AngleH != 0.0) InsertAreaRow(*eODSStru, id, georef);
}
