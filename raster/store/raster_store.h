#pragma once
// The catalogue's raster store: its Oracle components on the host session, the database
// connection with the document types, the named transactions and the journal entry. The
// catalogue window owns one and gives it its controls through TRasterStoreUi.
#include <QDate>
#include <QObject>
#include <exception>
#include <string>
#include <vector>

#include "doa/doa_failure.h"

#include "raster/core/georef.h"
#include "raster/core/report_messages.h"

class QComboBox;
class QListWidget;
class TOracleDataSet;
class TOracleQuery;
class TOracleSession;
struct GFLIMG;

// What the connection needs of the catalogue and its settings window.
class TRasterStoreUi {
public:
    virtual ~TRasterStoreUi() = default;
    // sbImportRastBaza, sbImportRastBazaWskaz, sbDeleteRastBaza, pmiZapiszRasterDoBazy.
    virtual void SetDatabaseControlsEnabled(bool on) = 0;
    // Success: sbFindOnlyDefDok enabled with its stored down state; failure: released and
    // disabled; the settings window then adjusts its height.
    virtual void ActivateDocKindFilter() = 0;
    virtual void DeactivateDocKindFilter() = 0;
    // chbExclamIfNoStructInBase checked and the catalogue visible.
    virtual bool ShowsStructureWarnings() const = 0;
    // The chooser's lists (T_ch_doktypeVQrast) and the stored chosen-types text.
    virtual QListWidget* AvailableTypes() = 0;
    virtual QListWidget* ChosenTypes() = 0;
    virtual std::string ChosenDocKindsText() const = 0;
    // The question before the run's folder with unsaved edits is removed; true lets it go. A box
    // unless the user's side answers otherwise.
    virtual bool ConfirmRemoveUnsavedFolder(const std::string& question);
};

// What the journal entry takes of the dialog "Raster w bazie".
struct JournalAttributes {
    QDate Date;
    std::string Signature;
    std::string Description;
};

// Transaction names and descriptions of the raster program (module "VQRast").
struct TransactionName {
    const char* Name;
    const char* Description;
};
inline constexpr TransactionName kSaveRasterInBase{"VQrast_SaveRasterInBase", "Zapis rastra w bazie Oracle"};
inline constexpr TransactionName kDeleteRasterFromBase{"VQrast_DeleteRasterFromBase", "Usuwanie rastra z bazy Oracle"};
inline constexpr TransactionName kCreateBlockRasterInBase{"VQrast_CreateBlockRasterInBase",
                                                          "Stworzenie blokady rastra w bazie"};
inline constexpr TransactionName kUpdateRasterInBase{"VQrast_UpdateRasterInBase",
                                                     "Aktualizacja zablokowanego rastra w bazie"};
inline constexpr TransactionName kDelBlockRasterInBase{"VQrast_DelBlockRasterInBase", "Usunięcie blokady rastra w bazie"};
inline constexpr TransactionName kTakeOverBlockRasterInBase{"VQrast_TakeOverBlockRasterInBase",
                                                            "Przejęcie blokady rastra w bazie"};

class TRasterStore : public QObject {
    Q_OBJECT
public:
    explicit TRasterStore(TRasterStoreUi* ui, QObject* parent = nullptr);
    ~TRasterStore() override;  // frees the document-store binding

    // Status 0 (ready) to -9; see the status texts.
    int ConnectDatabase();
    void LoadDocumentTypes();
    void FillDocumentKindCombo(QComboBox* cmbRodzaj);

    bool StartTransaction(const std::string& name, const std::string& description);
    bool CommitTransaction(const std::string& name);
    bool RollbackTransaction(const std::string& name);
    // Why the last start or commit failed, in Polish ("" after a success).
    const std::string& TransactionFailure() const { return failure_; }
    // The class of the database failure noted since ClearFailure (None when there was none): a
    // refused start or commit notes its own; the operations note what they caught (a failure
    // that is not the database's notes nothing).
    doa::Failure LastFailure() const { return failureKind_; }
    // The noted failure ended the commit with the server away: the database may hold the work.
    bool CommitOutcomeUnknown() const { return failedAtCommit_ && ServerAway(); }
    bool ServerAway() const;
    void ClearFailure();
    void NoteFailure(const std::exception& e);
    void NoteFailure(doa::Failure kind);

    // 0 done (or the raster's file is missing), -6 failed; see the journal rules.
    int InsertJournalEntry(GFLIMG& raster, MessageList* report, const std::string& archival,
                           const std::string& signatureOverride, const JournalAttributes& attributes,
                           std::vector<std::string>* descriptions, std::vector<std::string>* ids);

    // The journal row's range and area row from a georeference (a saved-back raster).
    void UpdateJournalRange(const GEOREF_& georef, long long id);

    TOracleSession* eOSes = nullptr;
    TOracleDataSet* eODSStru = nullptr;
    TOracleDataSet* eODSBlock = nullptr;
    TOracleQuery* eOQBlock = nullptr;
    TOracleDataSet* odsEmpty = nullptr;
    // This program's session ("<host>:<pid>:<random>"): locks carry it, so two programs of one
    // user are two holders.
    const std::string SessionId;

private:
    TRasterStoreUi* ui_;
    std::string failure_;
    doa::Failure failureKind_ = doa::Failure::None;
    bool failedAtCommit_ = false;
};

// A program session ("<host>:<pid>:<random>") of this workstation whose process is gone (not
// this program's own session).
bool SessionEnded(const std::string& session, const std::string& ownSession);
// The workstation a session ran on.
std::string SessionStation(const std::string& session);

// The box text of a connection status ("" for 0 and -1), before the error text.
std::string ConnectStatusText(int status);
