#pragma once
// The raster store's documents: storing catalogue rasters and files, deleting documents with every
// stored file, finding documents by point and by attributes, fetching them for the catalogue, and
// the locks under which a stored raster is changed. Every write runs in one named transaction of
// the session library and ends in a commit or a rollback of that name; a raster record touched by
// a write that did not commit is put back as it was.
#include <QDate>
#include <QMetaType>
#include <functional>
#include <string>
#include <vector>

#include "raster/core/georef.h"
#include "raster/export/georef_writers.h"
#include "raster_store.h"
#include "raster/core/report_messages.h"

struct GFLIMG;

// One line of the database manager: a stored raster or a file still to be stored.
struct RastBaza {
    int DocumentId = -1;
    int FileId = -1;
    std::string LinkKind;  // "dok.rast." for a stored raster
    int State = 0;         // 1 stored, 0 still to be stored
    std::string FileName;
    std::string Path;
};

Q_DECLARE_METATYPE(RastBaza)

// A stored raster as the manager lists it.
struct StoredRasterRow {
    RastBaza Record;
    std::string Signature, Year, Number, EntryDate, KindText;
};

// The attribute criteria of the selection form (unset ones are not applied).
struct StoredRasterCriteria {
    bool ByKind = false;
    int Kind = 0;
    bool ByDate = false;
    QDate Start, Stop;
    bool ByRange = false;
    double LowX = 0, LowY = 0, HighX = 0, HighY = 0;  // drawing axes
};

// What the catalogue needs to add a fetched document as a row.
struct FetchedRaster {
    std::string Path;
    GEOREF_ Georef;
    std::string LockText;  // active lock's date, "Arch." or ""
    int Archival = 0;
    double FileId = -1.0;
    long long Version = 0;  // the last save-back it holds
};

// The newest lock row of a raster.
struct LockRow {
    long long LockId = 0;  // 0: no lock row
    bool Active = false;
    long long CreatorId = 0;
    std::string Created, Cancelled;
    std::string Session;  // the holding program's session, "" for locks made before sessions were kept
};

// The last save-back of a stored raster: under which lock row, by whom and when.
struct SaveBackRow {
    long long Number = 0;  // 0: never saved back
    long long SaverId = 0;
    std::string Saved;
};

// One row of the lock list.
struct LockListRow {
    int Lp = 0;
    std::string Operat, Created, Cancelled, Archive;
    std::string ArchiveId;  // RASTER_H_ID, "" when none
};

// Loads a file into a work record without a catalogue row: 0 or a negative code.
using RecordLoader = std::function<int(const std::string& path, MessageList* messages, GFLIMG& raster)>;
// Writes the raster to be saved back; the written path, "" when nothing was written.
using SaveBackWriter = std::function<std::string(MessageList& report)>;

constexpr const char* kRasterLink = "dok.rast.";

class TStoredRasters {
public:
    explicit TStoredRasters(TRasterStore& store) : store_(store) {}

    // --- Storing --------------------------------------------------------------------------------
    // The single save after the transaction "VQrast_SaveRasterInBase" began and the dialog closed
    // with OK: journal entry, file, commit; 0 committed, -100 rolled back.
    int SaveRasterInBase(GFLIMG& raster, const JournalAttributes& attributes, MessageList& report);
    // One file of a manager line or an archival copy. With ownTransaction the store begins and
    // ends "VQrast_SaveRasterInBase"; without, it runs in the caller's transaction. 0 or -100.
    int StoreRasterFile(const RastBaza& line, int& storeValue, const std::string& archival, int* groupId,
                        MessageList& report, const JournalAttributes& attributes, const RecordLoader& load,
                        bool ownTransaction = true);

    // --- Deleting -------------------------------------------------------------------------------
    // Every stored file of the document's links of that kind and its journal row, in one
    // transaction; 0, or -100 with everything rolled back. A raster with an active lock is not
    // deleted: -100, and *refusal (when given) names the holder. Its lock rows outlive it.
    int DeleteDocument(int documentId, const std::string& linkKind = kRasterLink, std::string* refusal = nullptr);
    // The manager's stored rasters (link, journal row and type all present), in list order.
    std::vector<StoredRasterRow> ListStoredRasters();

    // --- Finding and loading ----------------------------------------------------------------------
    // Kinds of the list that exist in ARKV_RODZ.
    int CountKinds(const std::vector<int>& kinds);
    std::vector<int> FindAtPoint(double x, double y, const std::vector<int>* kinds);
    std::vector<int> FindByAttributes(const StoredRasterCriteria& criteria);
    bool ReadStoredGeoref(int documentId, GEOREF_& georef);
    std::string ActiveLockDateText(int documentId);
    std::string ArchivalText(int documentId);
    double StoredFileId(int documentId);
    // The document read in one state of the database and its file fetched into a new folder under
    // tempRoot with its GEO file (header lines by geoOptions): 0, 1 when the journal row is gone,
    // -1 on a failure (reported).
    int FetchStoredRaster(int documentId, const std::string& tempRoot, FetchedRaster& out, MessageList& report,
                          const GeoWriteOptions& geoOptions = GeoWriteOptions{});

    // --- Locks ----------------------------------------------------------------------------------
    LockRow NewestLock(int documentId);
    int DocumentKind(int documentId);  // ID_RODZ_DOK of its raster link, 0 when none
    // The lock, with the archival copy when one is given, in one transaction: 0, or -100 (refused,
    // a lock already active, a failed copy) with nothing written.
    int CreateLock(GFLIMG& raster, const std::string& operatId, const RastBaza* archivalCopy,
                   const JournalAttributes& attributes, const RecordLoader& load, MessageList& report);
    // Writes the raster and replaces its stored file and range while lockId is still the active
    // lock, this session holds it and no newer version was saved back since the copy was fetched:
    // 0 or -100. A copy refused as older is still written (the report names the file).
    int SaveBack(GFLIMG& raster, long long lockId, const SaveBackWriter& write, MessageList& report);
    // Cancels lockId while it is still the active lock, whoever holds it (the caller asks first
    // when another user does): 0 or -100.
    int CancelLock(int documentId, long long lockId, const std::string& reason, MessageList& report);
    // The lock was made by the user of this session.
    bool HeldByCurrentUser(const LockRow& lock) const;
    // The lock was made by this program's session (a lock without a session: by its user).
    bool HeldByThisSession(const LockRow& lock) const;
    // An active lock of this user made by a program on this workstation that is no longer running.
    bool HeldByEndedSession(const LockRow& lock) const;
    // "; blokada należy do Twojej sesji programu, która już nie działa (...)" for such a lock, else "".
    std::string TakeOverHint(const LockRow& lock) const;
    // Takes such a lock over for this program while it is still the raster's active lock: 0, or
    // -100 (reported).
    int TakeOverLock(int documentId, long long lockId, MessageList& report);
    // The login may take another user's lock off (on PostgreSQL with the office's roles only an
    // administrator may).
    bool MayCancelOthersLocks();
    // "Raster jest zablokowany przez użytkownika <name> (blokada z dnia <created>)"; a lock of this
    // user held by another session names its workstation.
    std::string LockHolderText(const LockRow& lock);
    SaveBackRow LastSaveBack(int documentId);
    // "zapisał go użytkownik <name> <date>".
    std::string SaverText(const SaveBackRow& saved);
    std::vector<LockListRow> LockList(int documentId);
    std::string UserName(long long userId);
    // The user's name, or "o identyfikatorze <id>" for a user the register does not name.
    std::string UserLabel(long long userId);
    std::string DatabaseTime();

private:
    // True when the raster's active lock is lockId (0: when none is active).
    bool LockIsActive(int documentId, long long lockId);
    // Marks a save-back under lockId; its number.
    long long MarkSavedBack(long long lockId);
    // The field of the document's first raster link (lowest ID_FILE) read through ds, or none.
    long long FirstRasterLinkValue(TOracleDataSet& ds, int documentId, const char* field, long long none);
    int StoreFileIn(const RastBaza& line, int& storeValue, const std::string& archival, int* groupId,
                    MessageList& report, const JournalAttributes& attributes, const RecordLoader& load);
    // A refused commit is reported with the driver's text and the subject.
    bool Commit(const TransactionName& t, MessageList& report, const std::string& subject = "");
    // Body (0 or -100) inside the named transaction: committed on 0, else rolled back; an
    // exception is reported as failure + its text.
    // A refused start is reported with its cause and subject (", raster: <path>").
    int Transacted(const TransactionName& t, const std::string& subject, const std::string& failure,
                   MessageList& report, const std::function<int()>& body);
    // After a write that failed on the database (the store's own refusals say it themselves): a
    // line with what became of the work, what happened to the edits (kept) and the subject, and
    // whether to try again once the server is back.
    void ReportWork(const std::string& outcome, const std::string& kept, const std::string& subject,
                    MessageList& report);
    TRasterStore& store_;
};

// The private folder of this run for fetched rasters ($XDG_CACHE_HOME/pixora/baza-<host>-<pid>-XXXXXX,
// mode 0700), made at first use and again when it vanished; "" when it cannot be made. Making it
// removes the folders of this host's runs that are no longer alive; the folder goes when the
// program ends.
std::string BaseTempFolder();
// The catalogue's box when there is no temporary folder.
void ShowNoTempFolderBox();
// Cut to width or padded with blanks up to width (characters, not bytes).
std::string PadText(const std::string& text, int width);
// Not marked modified, or written to disk since.
bool IsSavedOnDisk(const GFLIMG& raster);
// The file handed to the store: the written copy when one exists, else the loaded file.
std::string StoredSourcePath(const GFLIMG& raster);
// The text before the last "." of the file name; "" without a ".".
std::string DefaultSignature(const std::string& path);
