// Start and stop of the session library: the data module and its session under the application.
#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <exception>

#include "doa/doa.h"
#include "vcl/form_storage.h"
#include "zqsm_exports.h"
#include "zqsm_module.h"
#include "zqsm_schema.h"

namespace zqsm {

namespace {

QObject* g_dataModule = nullptr;
TOracleSession* g_session = nullptr;
std::string g_lastError;

}  // namespace

TOracleSession* HostSession() { return g_session; }
void SetLastError(const std::string& text) { g_lastError = text; }

void CopyText(const std::string& text, char* out, int size) {
    if (!out || size <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace zqsm

extern "C" int zqsm_Start(const char* iniFile) {
    using namespace zqsm;
    try {
        if (!QCoreApplication::instance()) {
            SetLastError("Brak obiektu aplikacji");
            return 2;
        }
        if (!g_dataModule) {
            g_dataModule = new QObject(QCoreApplication::instance());
            g_dataModule->setObjectName(QStringLiteral("SloModulDM"));
            g_session = new TOracleSession(g_dataModule);
            g_session->setObjectName(QStringLiteral("hostSess"));
            QObject::connect(g_dataModule, &QObject::destroyed, [] {
                g_dataModule = nullptr;
                g_session = nullptr;
            });
        }
        if (g_session->Connected()) return 0;
        const std::filesystem::path ini =
            iniFile && *iniFile ? std::filesystem::path(iniFile) : vcl::ProgramIniFile(QStringLiteral("pixora"));
        const doa::DatabaseSettings settings = doa::ReadDatabaseSettings(ini);
        if (!settings.IsPostgres()) EnsureSqliteDatabase(settings.Folder, OsUserName());
        g_session->Open(settings);
        UpgradeSchema(*g_session);
        g_session->Tag = EnsureUser(*g_session, SessionUserName(*g_session));
        SetConnectionState(true, &settings);
        SetLastError({});
        return 0;
    } catch (const std::exception& e) {
        if (g_session) g_session->Close();
        SetLastError(e.what());
        return 1;
    }
}

extern "C" void zqsm_Stop() {
    zqsm::RollbackOwnTransaction();
    zqsm::SetConnectionState(false);
    delete zqsm::g_dataModule;
    zqsm::g_dataModule = nullptr;
    zqsm::g_session = nullptr;
}

extern "C" void zqsm_LastError(char* text, int size) { zqsm::CopyText(zqsm::g_lastError, text, size); }
