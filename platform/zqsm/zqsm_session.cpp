// The session library's folders, version, log, log-out and the watch over its connection.
#include "zqsm_session.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>

#include "doa/doa.h"
#include "win/module.h"
#include "win/user_dirs.h"
#include "zqsm_module.h"

namespace zqsm {

namespace {

// Callers append names directly to the result, so "/opt/zrn" becomes "/opt/zrn/" and a path that
// already ends in a slash stays as it is.
std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string Root() {
    // A variable that is set but empty counts as not set.
    if (const char* v = std::getenv("ZRN_ROOT"); v && *v) return WithSlash(v);
    return WithSlash((win::UserDir("XDG_DATA_HOME", ".local/share") / "zrn").string());
}

// Only a bare file name is taken from the caller: logs stay in the state folder.
std::filesystem::path LogPath(const char* file) {
    // filename() drops the folders, so "../../x.log" becomes "x.log". A path ending in a slash
    // leaves no name and falls back to zqsm.log.
    std::filesystem::path name = file && *file ? std::filesystem::path(file).filename() : "zqsm.log";
    if (name.empty() || name == "." || name == "..") name = "zqsm.log";
    const std::filesystem::path dir = win::UserDir("XDG_STATE_HOME", ".local/state") / "zrn";
    std::error_code ec;
    // A failure is not reported here; logFile then cannot open its file and drops the line.
    std::filesystem::create_directories(dir, ec);
    return dir / name;
}

constexpr int kProbeEveryMs = 5000;
constexpr int kFirstRetryMs = 1000;
constexpr int kLastRetryMs = 30000;
// A reconnect on the UI thread waits at most this long for a server that does not answer.
constexpr const char* kRetryTimeout = "connect_timeout=2";

// One per process, reached through W(). The connected field is the state last made known, not a
// live one; zqsm_CheckConnection compares each probe with it to notice a change.
struct Watch {
    ZqsmConnectionSink sink = nullptr;
    void* user = nullptr;
    bool connected = false;
    // The connection went without a log-out or a stop: the watch brings it back.
    bool lost = false;
    // Set only while LogujDoBazy runs its check, so the closed session is reported to the sink but
    // not taken for a loss to be mended.
    bool loggingOut = false;
    std::optional<doa::DatabaseSettings> settings;  // of the last start
    int retryMs = kFirstRetryMs;
    QTimer* timer = nullptr;
};

Watch& W() {
    static Watch w;
    return w;
}

void Schedule(int ms) {
    // Starting a running timer begins its wait anew, so at most one check is pending. Without a
    // timer, checks happen only when zqsm_CheckConnection is called.
    if (W().timer) W().timer->start(ms);
}

// Whether the session still reaches its database; a lost connection is closed, and the
// transaction it held went with it.
bool Probe() {
    TOracleSession* s = HostSession();
    if (!s || !s->Connected()) return false;
    try {
        TOracleQuery q;
        q.Session = s;
        q.SQL = "SELECT 1";
        q.Execute();
        q.Close();
        return true;
    } catch (const std::exception&) {
        // The library's own transaction is cleared up before the session closes, the same order as
        // in a log-out.
        RollbackOwnTransaction();
        s->Close();
        return false;
    }
}

// One attempt to open the session again on the settings of its start.
bool Reconnect() {
    Watch& w = W();
    TOracleSession* s = HostSession();
    if (!s || !w.settings) return false;
    doa::DatabaseSettings settings = *w.settings;
    // A timeout already in the settings is respected. Otherwise it is added to this local copy
    // only, after a semicolon if there are other options: "sslmode=require" becomes
    // "sslmode=require;connect_timeout=2".
    if (settings.IsPostgres() && settings.Options.find("connect_timeout") == std::string::npos)
        settings.Options += settings.Options.empty() ? kRetryTimeout : std::string(";") + kRetryTimeout;
    try {
        s->Open(settings);
        logFile("Przywrócono połączenie z bazą danych", "");
        return true;
    } catch (const std::exception& e) {
        SetLastError(e.what());
        return false;
    }
}

}  // namespace

void SetConnectionState(bool connected, const doa::DatabaseSettings* settings) {
    Watch& w = W();
    // Set directly, so the sink is not called. Clearing lost also ends any retries under way, and
    // a call without settings keeps those of the last start.
    w.connected = connected;
    w.lost = false;
    w.retryMs = kFirstRetryMs;
    if (settings) w.settings = *settings;
    Schedule(kProbeEveryMs);
}

}  // namespace zqsm

extern "C" void _GetPlikiIni(char* mainIni, int mainSize, char* formsIni, int formsSize) {
    const std::filesystem::path main = zqsm::SuiteIniFile();
    zqsm::CopyText(main.string(), mainIni, mainSize);
    zqsm::CopyText((main.parent_path() / "zrnforms.ini").string(), formsIni, formsSize);
}

extern "C" void _GetKorzenZRN(char* root, int size) { zqsm::CopyText(zqsm::Root(), root, size); }

extern "C" void _zqsmWersja(char* version, int size) { zqsm::CopyText("7.3", version, size); }

extern "C" const char* _ModuleProductVersion() { return "7.3.0.0"; }

extern "C" void _GetUlmaHelp(char* help, int size) { zqsm::CopyText(zqsm::Root() + "help/ulma.html", help, size); }

extern "C" void _GetBinPath(char* path, int size) {
    // Looks up the address of a function in this library, so the folder found is that of the
    // module holding it, which need not be the program's.
    const std::string file = win::ModuleFileOfAddress(reinterpret_cast<void*>(&_GetBinPath));
    const std::string dir =
        file.empty() ? std::string() : zqsm::WithSlash(std::filesystem::absolute(file).parent_path().string());
    zqsm::CopyText(dir, path, size);
}

extern "C" QObject* GetSloModulDMP() {
    TOracleSession* s = zqsm::HostSession();
    return s ? s->parent() : nullptr;
}

// The file is opened for each line and closed again. Binary mode keeps the "\r\n" as written, and
// errors are swallowed so that logging does not disturb its caller.
extern "C" void logFile(const char* text, const char* file) {
    try {
        std::ofstream out(zqsm::LogPath(file), std::ios::app | std::ios::binary);
        const std::string stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss ").toStdString();
        if (out) out << stamp << (text ? text : "") << "\r\n";
    } catch (const std::exception&) {
    }
}

// Lists only the direct children of the application object, and writes nothing if there is none.
extern "C" void AnalAppl(const char* file) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    std::string report = "Analiza aplikacji:";
    const QObjectList children = app->children();
    for (int i = 0; i < children.size(); ++i)
        report += "\r\n    " + std::to_string(i) + " - nm:" + children[i]->objectName().toStdString() + " (" +
                  children[i]->metaObject()->className() + ")";
    logFile(report.c_str(), file);
}

extern "C" int LogujDoBazy(const char* user, const char*, int, int, int) {
    // Only the name "__wyloguj" has an effect, the log-out; any other user, or null, returns 1
    // with the session untouched.
    if (!user || std::string(user) != "__wyloguj") return 1;
    TOracleSession* s = zqsm::HostSession();
    if (!s || !s->Connected()) return 0;
    zqsm::RollbackOwnTransaction();
    s->Close();
    zqsm::W().loggingOut = true;
    // Run at once so that the sink hears of the log-out now and not at the next timed check.
    zqsm_CheckConnection();
    zqsm::W().loggingOut = false;
    return 0;
}

// Returns -1 without a connection, 0 if the table is empty, 1 with the first row's values and 2
// with the error's text. The three numbers may be null if not wanted.
extern "C" int zqsm_CountyRow(double* originX, double* originY, double* resolution, char* name, int nameSize,
                              char* error, int errorSize) {
    TOracleSession* s = zqsm::HostSession();
    if (!s || !s->Connected()) return -1;
    try {
        TOracleDataSet q;
        q.Session = s;
        q.SQL = "select * from ulma4.miasto";
        q.Open();
        if (q.Eof()) return 0;
        if (originX) *originX = q.FieldAsFloat("poczatek_ukladu_x");
        if (originY) *originY = q.FieldAsFloat("poczatek_ukladu_y");
        if (resolution) *resolution = q.FieldAsFloat("rozdzielczosc");
        zqsm::CopyText(q.FieldAsString("nazwa"), name, nameSize);
        return 1;
    } catch (const std::exception& e) {
        zqsm::CopyText(e.what(), error, errorSize);
        return 2;
    }
}

extern "C" int zqsm_CheckConnection() {
    zqsm::Watch& w = zqsm::W();
    bool now = zqsm::Probe();
    auto report = [&w](bool state) {
        if (state == w.connected) return;
        w.connected = state;
        if (w.sink) w.sink(w.user, state ? 1 : 0);
    };
    // Must come before report, which overwrites w.connected: only the step from connected to not
    // connected is logged and marked as lost, so later failed checks do not repeat it.
    if (!now && w.connected && !w.loggingOut) {
        logFile("Utracono połączenie z bazą danych", "");
        w.lost = true;
        w.retryMs = zqsm::kFirstRetryMs;
    }
    report(now);
    // A lost connection is tried again at once (the server may be back already), then less and
    // less often while it stays away.
    if (!now && w.lost) {
        // If this succeeds at once, the sink has still been told of the loss above, so it receives
        // 0 and then 1.
        now = zqsm::Reconnect();
        if (now) {
            w.lost = false;
            w.retryMs = zqsm::kFirstRetryMs;
            report(true);
        } else {
            zqsm::Schedule(w.retryMs);
            // The waits after failed attempts are 1, 2, 4, 8 and 16 seconds; doubling again would
            // give 32, so the limit holds them at 30.
            w.retryMs = std::min(w.retryMs * 2, zqsm::kLastRetryMs);
            return 0;
        }
    }
    zqsm::Schedule(zqsm::kProbeEveryMs);
    return now ? 1 : 0;
}

extern "C" void zqsm_SetConnectionSink(ZqsmConnectionSink sink, void* user) {
    zqsm::Watch& w = zqsm::W();
    w.sink = sink;
    w.user = user;
    // Taking the sink away also ends the watch, since without the timer no further checks are
    // scheduled.
    if (!sink) {
        delete w.timer;
        w.timer = nullptr;
        return;
    }
    // A second sink takes over the existing timer. Without an application object no timer is made,
    // though the sink is still called from direct checks.
    if (!w.timer && QCoreApplication::instance()) {
        w.timer = new QTimer(QCoreApplication::instance());
        // The application owns the timer and may delete it first; clearing the pointer keeps
        // Schedule and a later removal of the sink from using a dead object.
        QObject::connect(w.timer, &QObject::destroyed, [] { zqsm::W().timer = nullptr; });
        QObject::connect(w.timer, &QTimer::timeout, [] { zqsm_CheckConnection(); });
        // Single shot, because each check picks the next wait itself: the regular interval when
        // connected, the growing one while the connection is lost.
        w.timer->setSingleShot(true);
        w.timer->start(w.lost ? w.retryMs : zqsm::kProbeEveryMs);
    }
}
