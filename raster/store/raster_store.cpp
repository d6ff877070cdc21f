// The catalogue's database connection and its document types.
#include <QComboBox>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSysInfo>
#include <cerrno>
#include <map>
#include <signal.h>
#include <unistd.h>

#include "clear_sql.h"
#include "doa/doa.h"
#include "host_session.h"
#include "raster_store.h"
#include "tarkv_lib.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

namespace {

QString Station() {
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("?") : host;
}

// Builds "station:pid:random", for example "PC7:4120:9f3a12". SessionEnded relies on these three
// parts, and the random one tells apart two sessions when the system reuses a pid.
std::string NewSessionId() {
    return Station().toStdString() + ":" + std::to_string(::getpid()) + ":" +
           QString::number(QRandomGenerator::system()->generate(), 16).toStdString();
}

struct Kind {
    QString text;
    int id;
};

std::vector<Kind> ReadKinds(TOracleDataSet& ds) {
    ds.SQL = "SELECT ID_RODZ_DOK, OPIS FROM ULMA4.ARKV_RODZ ORDER BY ID_RODZ_DOK";
    ds.Open();
    std::vector<Kind> kinds;
    for (; !ds.Eof(); ds.Next())
        kinds.push_back({QString::fromStdString(ds.FieldAsString("OPIS")), static_cast<int>(ds.FieldAsInteger("ID_RODZ_DOK"))});
    ds.Close();
    return kinds;
}

int ItemId(const QListWidgetItem* item) { return item->data(Qt::UserRole).toInt(); }

void AddItem(QListWidget* list, const Kind& k) {
    auto* item = new QListWidgetItem(k.text, list);
    item->setData(Qt::UserRole, k.id);
}

// Keeps the items still in the work list (taking them out of it), deletes the others.
void Reconcile(QListWidget* list, std::vector<Kind>& work) {
    // The index advances only past a kept item, because removing one moves the next into its
    // place. Both text and id must match, so a renamed kind loses its old item and comes back as a
    // new one. A match leaves the work list, so a second identical item finds nothing and is
    // deleted.
    for (int i = 0; i < list->count();) {
        const QListWidgetItem* item = list->item(i);
        const auto found = std::find_if(work.begin(), work.end(), [&](const Kind& k) {
            return k.text == item->text() && k.id == ItemId(item);
        });
        if (found != work.end()) {
            work.erase(found);
            ++i;
        } else {
            delete list->takeItem(i);
        }
    }
}

bool TableExists(TOracleDataSet& ds, const char* owner, const char* table) {
    ds.SQL = ds.Session->Dialect().TableExists();
    ds.SetVariable("OWNER", owner);
    ds.SetVariable("TABLE_NAME", table);
    ds.Open();
    const bool found = !ds.Eof();
    ds.Close();
    return found;
}

}  // namespace

std::string SessionStation(const std::string& session) { return session.substr(0, session.find(':')); }

// True only when it is certain that the session's process is gone. An id of another station, of
// the wrong form or with a pid that is no positive number gives false, because nothing can be
// checked about it from here.
bool SessionEnded(const std::string& session, const std::string& ownSession) {
    const QStringList parts = QString::fromStdString(session).split(QLatin1Char(':'));
    if (session == ownSession || parts.size() != 3 || parts[0] != Station()) return false;
    bool number = false;
    const qlonglong pid = parts[1].toLongLong(&number);
    if (!number || pid <= 0) return false;
    // This program's own pid in another session: the one that had it is gone.
    if (pid == ::getpid()) return true;
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH means there is
    // none; another error, such as a refused permission, means it may still be running.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::string ConnectStatusText(int status) {
    static const std::map<int, std::string> texts = {
        {-2, "Nastąpił wyjątek przy przypisywaniu sesji do komponentów oracle, ERORR: "},
        {-3, "Struktura bazy nie dostosowana do obsługi dokumentacji rastrowej.\n"
             "W celu umożliwienia pracy na rastrach w bazie skontaktuj się z dostawcą oprogramowania."},
        {-4, "Nastąpił wyjątek przy sprawdzaniu struktury rastrów w bazie danych oracle, ERORR: "},
        {-5, "Nie można załadować obsługi dokumentacji rastrowej w bazie"},
        {-6, "Nastąpił wyjątek przy alokacji obsługi dokumentacji rastrowej w bazie, ERROR: "},
        {-7, "Nastąpił wyjątek przy aktywacji ustawień ogólnych dla zdalnego wczytywania rastrów z bazy, ERROR: "},
        {-8, "Nastąpił wyjątek przy deaktywacji ustawień ogólnych dla zdalnego wczytywania rastrów z bazy, ERROR: "},
        {-9, "Nastąpił wyjątek przy dealokacji obsługi dokumentacji rastrowej w bazie, ERROR: "},
    };
    const auto found = texts.find(status);
    return found == texts.end() ? std::string() : found->second;
}

bool TRasterStoreUi::ConfirmRemoveUnsavedFolder(const std::string& question) {
    // The second button is the default, so pressing Enter at once answers No and the folder stays.
    return YesNoBox(question, "VADuravo", win::MB_DEFBUTTON2 | win::MB_ICONWARNING, BoxScope::Plain) ==
           win::IDYES;
}

TRasterStore::TRasterStore(TRasterStoreUi* ui, QObject* parent)
    : QObject(parent), SessionId(NewSessionId()), ui_(ui) {
    setObjectName(QStringLiteral("RasterStore"));
    // Being children of this object, the data sets and the query are found by
    // SetOracleSessionOfComponents, which looks through the children by class; Qt also deletes
    // them with the store.
    eOSes = new TOracleSession(this);
    eOSes->setObjectName(QStringLiteral("eOSes"));
    eODSStru = new TOracleDataSet(this);
    eODSStru->setObjectName(QStringLiteral("eODSStru"));
    eODSBlock = new TOracleDataSet(this);
    eODSBlock->setObjectName(QStringLiteral("eODSBlock"));
    eOQBlock = new TOracleQuery(this);
    eOQBlock->setObjectName(QStringLiteral("eOQBlock"));
    odsEmpty = new TOracleDataSet(this);
    odsEmpty->setObjectName(QStringLiteral("odsEmpty"));
}

TRasterStore::~TRasterStore() {
    // Done here because the library was built on the session and is no QObject child; the
    // components are deleted later, by the base class destructor.
    delete ArkvLib;
    ArkvLib = nullptr;
}

// Goes through session, tables, store library and type lists, each step running only while status
// is 0. The result is 0 when ready, -1 when no connected session exists, which is told to nobody,
// and -2 to -9 for the failures in ConnectStatusText. The controls are off from the start and come
// back only at the very end, so a failure on the way leaves them off.
int TRasterStore::ConnectDatabase() {
    ui_->SetDatabaseControlsEnabled(false);
    int status = 0;
    std::string error;
    // Runs one step and turns an exception into that step's status. The texts pile up in error, so
    // a failing cleanup adds to the first cause instead of hiding it.
    auto guarded = [&](int failure, auto step) {
        try {
            step();
        } catch (const std::exception& e) {
            status = failure;
            error += std::string(e.what()) + "\n";
        }
    };
    guarded(-2, [&] {
        // A host session that has gone is dropped, never used through the old pointer.
        if (AttachHostOracleSession(this) == 999) SetOracleSessionOfComponents(this, nullptr);
        TOracleSession* session = eODSStru->Session;
        eOSes->Tag = session ? session->Tag : 0;
        status = session && session->Connected() ? 0 : -1;
    });
    if (status == 0)
        guarded(-4, [&] {
            if (!TableExists(*eODSStru, "BLOB", "ARKV_PLIKI") || !TableExists(*eODSStru, "ULMA4", "ARKV_RODZ"))
                status = -3;
        });
    if (status == 0)
        guarded(-6, [&] {
            if (!ArkvLib) ArkvLib = new TArkvLib(eODSStru->Session);
            // A binding without a store object cannot store anything: not ready.
            status = ArkvLib && ArkvLib->HasStore() ? 0 : -5;
        });
    if (status == 0) {
        guarded(-7, [&] {
            LoadDocumentTypes();
            ui_->ActivateDocKindFilter();
        });
    } else if (status <= -1 && status >= -6) {
        // Each cleanup step has its own guard, so the library is deleted even if the filter call
        // throws. A throw replaces the status: a -3 followed by a failure here is returned as -8.
        guarded(-8, [&] { ui_->DeactivateDocKindFilter(); });
        guarded(-9, [&] {
            delete ArkvLib;
            ArkvLib = nullptr;
        });
    }
    eODSStru->SQL.clear();

    if (status == 0) {
        ui_->SetDatabaseControlsEnabled(true);
    } else if (status != -1 && ui_->ShowsStructureWarnings()) {
        // The texts of -3 and -5 are complete sentences for findings made without an exception;
        // the others end in a colon and need the collected error after it.
        const bool carriesError = status != -3 && status != -5;
        WarningBox(ConnectStatusText(status) + (carriesError ? error : std::string()), "VADuravo", BoxScope::Plain);
    }
    return status;
}

// The kinds are read in full before a list is touched, so a failing query leaves both lists as
// they were. On a refill the user's choice is kept and new kinds join the available list; the
// stored choice is applied only when both lists start empty.
void TRasterStore::LoadDocumentTypes() {
    ClearSql clear{eODSStru};
    std::vector<Kind> work = ReadKinds(*eODSStru);
    QListWidget* available = ui_->AvailableTypes();
    QListWidget* chosen = ui_->ChosenTypes();
    if (available->count() > 0 || chosen->count() > 0) {
        // The order decides where a duplicate stays: a kind matched here has left the work list,
        // so the same kind in the chosen list would be removed. What is left after both calls is
        // new.
        Reconcile(available, work);
        Reconcile(chosen, work);
        for (const Kind& k : work) AddItem(available, k);
        return;
    }
    available->clear();
    chosen->clear();
    for (const Kind& k : work) AddItem(available, k);
    std::string stored = ui_->ChosenDocKindsText();
    if (stored.empty()) return;
    // The stored ids from the last one back, each moved to the chosen list once found. The
    // settings window writes a separator before each id: an empty piece is no id.
    std::vector<int> ids;
    // For ",3,7" the passes take "7", then "3", then an empty piece that ends the loop, so ids is
    // 7, 3. The last piece is the one without a comma before it.
    while (true) {
        const size_t comma = stored.rfind(',');
        const std::string piece = comma == std::string::npos ? stored : stored.substr(comma + 1);
        if (!piece.empty()) ids.push_back(vcl::StrToInt(piece));
        if (comma == std::string::npos) break;
        stored.erase(comma);
    }
    // An id that no longer has a kind matches nothing and is passed over. The chosen list follows
    // the order of ids, so "3,7" shows 7 first.
    for (const int id : ids)
        for (int i = 0; i < available->count(); ++i)
            if (ItemId(available->item(i)) == id) {
                // takeItem hands over ownership and addItem gives it to the other list. The break
                // is needed because the available list has just become shorter.
                QListWidgetItem* item = available->takeItem(i);
                chosen->addItem(item);
                break;
            }
}

// Each entry carries its kind's id as item data, so the choice can be read without comparing
// texts. The query runs before the clearing, so if it throws, the old entries stay.
void TRasterStore::FillDocumentKindCombo(QComboBox* cmbRodzaj) {
    ClearSql clear{eODSStru};
    const std::vector<Kind> kinds = ReadKinds(*eODSStru);
    cmbRodzaj->clear();
    for (const Kind& k : kinds) cmbRodzaj->addItem(k.text, k.id);
    cmbRodzaj->setCurrentIndex(0);
}
