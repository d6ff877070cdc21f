// Start and stop of the session library: the data module and its session under the application.
#include <QCoreApplication>
#include <QSettings>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <cstring>
#include <exception>

#include "doa/doa.h"
#include "vcl/form_storage.h"
#include "win/user_dirs.h"
#include "zqsm_exports.h"
#include "zqsm_session.h"
#include "zqsm_module.h"
#include "zqsm_schema.h"

namespace zqsm {

namespace {

// The application owns the data module and the module owns the session, both as Qt children. The
// two pointers are set and cleared together.
QObject* g_dataModule = nullptr;
TOracleSession* g_session = nullptr;
std::string g_lastError;
// Set only by a start that connected. It outlives a lost connection, so readers must check
// Connected() first.
std::string g_opened;
std::string g_warning;

// A SQLite folder others may write lets them put files beside the database (a journal it would
// take for its own): said at every start.
std::string FolderWarning(const std::filesystem::path& folder) {
    struct stat st {};
    // A folder that cannot be examined gives no warning. Mode 0755 passes; 0775 has the group
    // write bit and is shown as "0775".
    if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return {};
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return "Folder bazy danych " + folder.string() + " mogą zapisywać także inni użytkownicy (uprawnienia " + mode +
           "): mogą podłożyć lub usunąć pliki bazy. Ogranicz je poleceniem: chmod 700 " + folder.string();
}

bool HasDatabaseSection(const std::filesystem::path& ini) {
    if (!vcl::IniFileRefusal(ini).empty()) return true;  // read anyway: its refusal is the answer
    std::error_code ec;
    // With the error code this overload does not throw; a path that cannot be checked counts as
    // having no section.
    if (!std::filesystem::exists(ini, ec)) return false;
    const QSettings settings(QString::fromStdString(ini.string()), QSettings::IniFormat);
    return settings.childGroups().contains(QStringLiteral("Database"));
}

// Where the database settings come from: the program's own INI file when it has a [Database]
// section (older set-ups kept them there), else the suite's one (the office's place for them),
// else the defaults; and how the start line says so.
std::pair<std::filesystem::path, std::string> DatabaseSource(const std::filesystem::path& programIni) {
    // The second part of the pair is the wording for the start line, so the path and its
    // explanation are chosen together.
    if (HasDatabaseSection(programIni)) return {programIni, "ustawienia [Database] z pliku " + programIni.string()};
    const std::filesystem::path suite = SuiteIniFile();
    if (HasDatabaseSection(suite)) return {suite, "ustawienia [Database] z pliku " + suite.string()};
    return {suite, "ustawienia domyślne: brak sekcji [Database] w plikach " + programIni.string() + " i " +
                       suite.string()};
}

}  // namespace

std::filesystem::path SuiteIniFile() { return win::UserDir("XDG_CONFIG_HOME", ".config") / "zrn" / "zrn.ini"; }

// Null before the first start and after zqsm_Stop, which deletes the session; a pointer from here
// must not be kept across a stop.
TOracleSession* HostSession() { return g_session; }
void SetLastError(const std::string& text) { g_lastError = text; }

// Cuts to size - 1 bytes and always terminates: with size 4, "pixora" becomes "pix". A null buffer
// or a size below 1 is left alone.
void CopyText(const std::string& text, char* out, int size) {
    if (!out || size <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace zqsm

// Answers 0 when connected, 2 without an application object and 1 when a step threw, with the
// reason kept for zqsm_LastError.
extern "C" int zqsm_Start(const char* iniFile) {
    using namespace zqsm;
    try {
        if (!QCoreApplication::instance()) {
            SetLastError("Brak obiektu aplikacji");
            return 2;
        }
        // Made once and kept after a failed start, so a retry opens the same session object.
        if (!g_dataModule) {
            g_dataModule = new QObject(QCoreApplication::instance());
            g_dataModule->setObjectName(QStringLiteral("SloModulDM"));
            g_session = new TOracleSession(g_dataModule);
            g_session->setObjectName(QStringLiteral("hostSess"));
            // The application may delete the module before zqsm_Stop is called. Clearing the
            // pointers here keeps that stop from deleting it a second time.
            QObject::connect(g_dataModule, &QObject::destroyed, [] {
                g_dataModule = nullptr;
                g_session = nullptr;
            });
        }
        // A repeated start changes nothing, and its iniFile is not looked at.
        if (g_session->Connected()) return 0;
        g_opened.clear();
        g_warning.clear();
        const std::filesystem::path program =
            iniFile && *iniFile ? std::filesystem::path(iniFile) : vcl::ProgramIniFile(QStringLiteral("pixora"));
        const auto [ini, source] = DatabaseSource(program);
        const doa::DatabaseSettings settings = doa::ReadDatabaseSettings(ini);
        // Must come before Open, which needs the SQLite database to be there.
        if (!settings.IsPostgres()) EnsureSqliteDatabase(settings.Folder, OsUserName());
        g_session->Open(settings);
        // Runs before EnsureUser, so the user is looked up in tables already brought up to date.
        UpgradeSchema(*g_session);
        g_session->Tag = EnsureUser(*g_session, SessionUserName(*g_session));
        SetConnectionState(true, &settings);
        SetLastError({});
        g_opened = "Otwarto bazę danych: " + g_session->Target() + " (" + source + ")";
        logFile(g_opened.c_str(), "");
        if (!settings.IsPostgres()) g_warning = FolderWarning(settings.Folder);
        if (!g_warning.empty()) logFile(("UWAGA: " + g_warning).c_str(), "");
        return 0;
    } catch (const std::exception& e) {
        // The failure may come after Open, from the upgrade or the user lookup. Left connected,
        // the session would make the next start answer 0 with those steps undone.
        if (g_session) g_session->Close();
        SetLastError(e.what());
        return 1;
    }
}

extern "C" void zqsm_Stop() {
    zqsm::g_opened.clear();
    // Has to run while the session still exists, so before the delete below.
    zqsm::RollbackOwnTransaction();
    zqsm::SetConnectionState(false);
    // Takes the session along as its child; after no start the pointer is null and this does
    // nothing. The last error and the warning stay readable.
    delete zqsm::g_dataModule;
    zqsm::g_dataModule = nullptr;
    zqsm::g_session = nullptr;
}

extern "C" void zqsm_LastError(char* text, int size) { zqsm::CopyText(zqsm::g_lastError, text, size); }

extern "C" void zqsm_StartWarning(char* text, int size) { zqsm::CopyText(zqsm::g_warning, text, size); }

extern "C" void zqsm_OpenedDatabase(char* text, int size) {
    zqsm::CopyText(zqsm::g_session && zqsm::g_session->Connected() ? zqsm::g_opened : std::string(), text, size);
}

extern "C" void zqsm_DatabaseInUse(char* text, int size) {
    std::string inUse;
    if (zqsm::g_session && zqsm::g_session->Connected()) {
        const doa::DatabaseSettings& s = zqsm::g_session->Settings();
        if (!s.IsPostgres()) {
            inUse = "plik " + doa::MainFile(s.Folder).string();
        } else {
            // With Name "zrn", no host and port 5433 this gives "zrn@localhost:5433"; a port of 0
            // is left out.
            inUse = s.Name + "@" + (s.Host.empty() ? std::string("localhost") : s.Host);
            if (s.Port > 0) inUse += ":" + std::to_string(s.Port);
        }
    }
    zqsm::CopyText(inUse, text, size);
}
