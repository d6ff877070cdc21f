// The session library's folders, version, log, log-out and the watch over its connection.
#include "zqsm_session.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

#include "doa.h"
#include "user_dirs.h"
#include "zqsm_module.h"

namespace zqsm {

namespace {

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string Root() {
    if (const char* v = std::getenv("ZRN_ROOT"); v && *v) return WithSlash(v);
    return WithSlash((win::UserDir("XDG_DATA_HOME", ".local/share") / "zrn").string());
}

// Only a bare file name is taken from the caller: logs stay in the state folder.
std::filesystem::path LogPath(const char* file) {
    std::filesystem::path name = file && *file ? std::filesystem::path(file).filename() : "zqsm.log";
    if (name.empty() || name == "." || name == "..") name = "zqsm.log";
    const std::filesystem::path dir = win::UserDir("XDG_STATE_HOME", ".local/state") / "zrn";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir / name;
}

struct Watch {
    ZqsmConnectionSink sink = nullptr;
    void* user = nullptr;
    bool connected = false;
    QTimer* timer = nullptr;
};

Watch& W() {
    static Watch w;
    return w;
}

// Whether the session still reaches its database; a lost connection is closed.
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
        s->Close();
        return false;
    }
}

}  // namespace

void SetConnectionState(bool connected) { W().connected = connected; }

}  // namespace zqsm

extern "C" void _GetPlikiIni(char* mainIni, int mainSize, char* formsIni, int formsSize) {
    const std::filesystem::path dir = win::UserDir("XDG_CONFIG_HOME", ".config") / "zrn";
    zqsm::CopyText((dir / "zrn.ini").string(), mainIni, mainSize);
    zqsm::CopyText((dir / "zrnforms.ini").string(), formsIni, formsSize);
}

extern "C" void _GetKorzenZRN(char* root, int size) { zqsm::CopyText(zqsm::Root(), root, size); }

extern "C" void _zqsmWersja(char* version, int size) { zqsm::CopyText("7.3", version, size); }

extern "C" const char* _ModuleProductVersion() { return "7.3.0.0"; }

extern "C" void _GetUlmaHelp(char* help, int size) { zqsm::CopyText(zqsm::Root() + "help/ulma.html", help, size); }

extern "C" void _GetBinPath(char* path, int size) {
    Dl_info info{};
    std::string dir;
    if (dladdr(reinterpret_cast<void*>(&_GetBinPath), &info) && info.dli_fname)
        dir = zqsm::WithSlash(std::filesystem::absolute(info.dli_fname).parent_path().string());
    zqsm::CopyText(dir, path, size);
}

extern "C" QObject* GetSloModulDMP() {
    TOracleSession* s = zqsm::HostSession();
    return s ? s->parent() : nullptr;
}

extern "C" void logFile(const char* text, const char* file) {
    try {
        std::ofstream out(zqsm::LogPath(file), std::ios::app | std::ios::binary);
        const std::string stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss ").toStdString();
        if (out) out << stamp << (text ? text : "") << "\r\n";
    } catch (const std::exception&) {
    }
}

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
    if (!user || std::string(user) != "__wyloguj") return 1;
    TOracleSession* s = zqsm::HostSession();
    if (!s || !s->Connected()) return 0;
    zqsm::RollbackOwnTransaction();
    s->Close();
    zqsm_CheckConnection();
    return 0;
}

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
    const bool now = zqsm::Probe();
    if (now != w.connected) {
        w.connected = now;
        if (w.sink) w.sink(w.user, now ? 1 : 0);
    }
    return now ? 1 : 0;
}

extern "C" void zqsm_SetConnectionSink(ZqsmConnectionSink sink, void* user) {
    zqsm::Watch& w = zqsm::W();
    w.sink = sink;
    w.user = user;
    if (!sink) {
        delete w.timer;
        w.timer = nullptr;
        return;
    }
    if (!w.timer && QCoreApplication::instance()) {
        w.timer = new QTimer(QCoreApplication::instance());
        QObject::connect(w.timer, &QObject::destroyed, [] { zqsm::W().timer = nullptr; });
        QObject::connect(w.timer, &QTimer::timeout, [] { zqsm_CheckConnection(); });
        w.timer->start(5000);
    }
}
