// Suite-wide named transactions. One runs at a time across every process on the database:
// PostgreSQL holds a session advisory lock and names the transaction in ULMA4.ZQSM_TRANSAKCJA
// (both through the schema's functions, which write the row for its holder only); SQLite holds
// the write lock of BEGIN IMMEDIATE and names it in a file beside the database. A holder that dies
// loses its lock with its connection or process, so it blocks nobody.
#include <QSaveFile>
#include <QSqlQuery>
#include <QThread>
#include <fstream>
#include <optional>

#include "doa/doa.h"
#include "zqsm_exports.h"
#include "zqsm_module.h"
#include "zqsm_schema.h"

namespace zqsm {

namespace {

constexpr long long kLockKey = 0x5A51534D;  // one key for the whole suite

struct Running {
    std::string module, name, description, user;
};
std::optional<Running> g_own;

std::filesystem::path InfoFile(const TOracleSession& s) { return s.Settings().Folder / "zqsm-transakcja.txt"; }

bool Exec(TOracleSession& s, const QString& sql) {
    QSqlQuery q(s.Database());
    return q.exec(sql);
}

void RunQuery(TOracleSession& s, const std::string& sql, std::initializer_list<std::pair<const char*, QVariant>> vars) {
    TOracleQuery q;
    q.Session = &s;
    q.SQL = sql;
    for (const auto& [name, value] : vars) q.SetVariable(name, value);
    q.Execute();
}

// SQLite: the write lock at once, or false when another holds it.
bool TrySqliteWriteLock(TOracleSession& s) {
    Exec(s, QStringLiteral("PRAGMA busy_timeout = 0"));
    const bool got = Exec(s, QStringLiteral("BEGIN IMMEDIATE"));
    Exec(s, QStringLiteral("PRAGMA busy_timeout = 5000"));
    return got;
}

bool PgLockHeldByAnyone(TOracleSession& s) {
    TOracleQuery q;
    q.Session = &s;
    q.SQL = "SELECT 1 AS HELD FROM pg_locks WHERE locktype = 'advisory' AND granted AND classid = 0 "
            "AND objid = :KEY AND objsubid = 1 AND database = (SELECT oid FROM pg_database WHERE datname = "
            "current_database())";
    q.SetVariable("KEY", kLockKey);
    q.Execute();
    return !q.Eof();
}

// The name of the running transaction, "" while its holder has not written it yet. On PostgreSQL
// only the row of the process holding the lock counts (a dead holder's row names nobody).
Running ReadNamed(TOracleSession& s) {
    Running r;
    if (s.Backend() == doa::Backend::PostgreSQL) {
        TOracleQuery q;
        q.Session = &s;
        q.SQL = "SELECT MODUL, NAZWA, OPIS, USER_NAME FROM ULMA4.ZQSM_TRANSAKCJA WHERE ID = 1 AND PID IN (SELECT pid "
                "FROM pg_locks WHERE locktype = 'advisory' AND granted AND classid = 0 AND objid = :KEY AND objsubid = 1 "
                "AND database = (SELECT oid FROM pg_database WHERE datname = current_database()))";
        q.SetVariable("KEY", kLockKey);
        q.Execute();
        if (!q.Eof())
            r = {q.FieldAsString("MODUL"), q.FieldAsString("NAZWA"), q.FieldAsString("OPIS"),
                 q.FieldAsString("USER_NAME")};
        return r;
    }
    std::ifstream in(InfoFile(s));
    std::getline(in, r.module);
    std::getline(in, r.name);
    std::getline(in, r.description);
    std::getline(in, r.user);
    return r;
}

// A holder names its transaction a moment after it took the lock: wait that moment out.
Running ReadOthers(TOracleSession& s) {
    constexpr int kTries = 40, kStepMs = 25;
    Running r = ReadNamed(s);
    for (int i = 0; i < kTries && r.name.empty(); ++i) {
        QThread::msleep(kStepMs);
        r = ReadNamed(s);
    }
    return r;
}

struct Holder {
    std::string user, program, since;
};

// PostgreSQL: the holder of the suite's lock as the schema's function names it, whether the
// transaction's row names it or not.
Holder ReadPgHolder(TOracleSession& s) {
    TOracleQuery q;
    q.Session = &s;
    q.SQL = "SELECT UZYTKOWNIK, PROGRAM, OD FROM ulma4.zqsm_transakcja_posiadacz()";
    q.Execute();
    if (q.Eof()) return {};
    return {q.FieldAsString("UZYTKOWNIK"), q.FieldAsString("PROGRAM"), q.FieldAsString("OD")};
}

void WriteInfoFile(TOracleSession& s, const Running& r) {
    QSaveFile f(QString::fromStdString(InfoFile(s).string()));
    if (!f.open(QIODevice::WriteOnly)) return;  // the name is a courtesy; the lock is what counts
    f.write(QByteArray::fromStdString(r.module + "\n" + r.name + "\n" + r.description + "\n" + OsUserName() + "\n"));
    f.commit();
}

bool Matches(const char* module, const char* name) {
    return g_own && g_own->module == (module ? module : "") && g_own->name == (name ? name : "");
}

// Ends this process's transaction; the lock goes after the end, the name before it.
int End(bool commit) {
    TOracleSession* s = HostSession();
    int rc = 0;
    if (!s) {
        g_own.reset();
        return 1;
    }
    const bool pg = s->Backend() == doa::Backend::PostgreSQL;
    if (!pg) {
        std::error_code ec;
        std::filesystem::remove(InfoFile(*s), ec);
    }
    try {
        if (commit)
            s->Commit();
        else
            s->Rollback();
    } catch (const std::exception& e) {
        SetLastError(e.what());
        rc = 2;
    }
    if (pg && s->Connected()) {
        try {
            RunQuery(*s, "SELECT ulma4.zqsm_transakcja_zakoncz() AS DONE", {});
        } catch (const std::exception& e) {
            SetLastError(e.what());
        }
    }
    g_own.reset();
    return rc;
}

}  // namespace

void RollbackOwnTransaction() {
    if (g_own) End(false);
}

}  // namespace zqsm

using namespace zqsm;

extern "C" int _Transakcja(const char* module, const char* description, const char* name, std::uint8_t,
                           std::uint8_t, std::int64_t) {
    try {
        TOracleSession* s = HostSession();
        if (!s || !s->Connected()) return 1;
        if (g_own) return 2;
        const Running r{module ? module : "", name ? name : "", description ? description : "", ""};
        if (s->Backend() == doa::Backend::PostgreSQL) {
            // The lock and the row naming it in one statement.
            TOracleQuery lock;
            lock.Session = s;
            lock.SQL = "SELECT ulma4.zqsm_transakcja_zacznij(:M, :N, :O) AS GOT";
            lock.SetVariable("M", QString::fromStdString(r.module));
            lock.SetVariable("N", QString::fromStdString(r.name));
            lock.SetVariable("O", QString::fromStdString(r.description));
            try {
                lock.Execute();
            } catch (...) {
                // A session lock outlives the failed statement that took it.
                RunQuery(*s, "SELECT pg_advisory_unlock(:KEY) AS DONE FROM pg_locks WHERE locktype = 'advisory' AND "
                             "pid = pg_backend_pid() AND classid = 0 AND objid = :KEY AND objsubid = 1",
                         {{"KEY", kLockKey}});
                throw;
            }
            if (!lock.Field("GOT").toBool()) return 3;
            lock.Close();
            try {
                s->StartTransaction();
            } catch (...) {
                RunQuery(*s, "SELECT ulma4.zqsm_transakcja_zakoncz() AS DONE", {});
                throw;
            }
        } else {
            if (!TrySqliteWriteLock(*s)) return 3;
            s->AdoptTransaction();
            WriteInfoFile(*s, r);
        }
        g_own = r;
        return 0;
    } catch (const std::exception& e) {
        SetLastError(e.what());
        return 4;
    }
}

extern "C" int _TransakcjaInfo(char* module, int moduleSize, char* name, int nameSize, char* description,
                               int descriptionSize, std::uint8_t* flag1, std::uint8_t* flag2) {
    try {
        Running r;
        if (g_own) {
            r = *g_own;
        } else {
            TOracleSession* s = HostSession();
            if (!s || !s->Connected()) return 0;
            if (s->Backend() == doa::Backend::PostgreSQL) {
                if (!PgLockHeldByAnyone(*s)) return 0;
            } else {
                if (TrySqliteWriteLock(*s)) {
                    Exec(*s, QStringLiteral("ROLLBACK"));
                    return 0;
                }
            }
            r = ReadOthers(*s);
        }
        CopyText(r.module, module, moduleSize);
        CopyText(r.name, name, nameSize);
        CopyText(r.description, description, descriptionSize);
        if (flag1) *flag1 = 1;
        if (flag2) *flag2 = 0;
        return 1;
    } catch (const std::exception& e) {
        SetLastError(e.what());
        return 0;
    }
}

extern "C" int zqsm_TransakcjaHolderInfo(char* user, int userSize, char* program, int programSize, char* since,
                                         int sinceSize) {
    try {
        TOracleSession* s = HostSession();
        if (!s || !s->Connected()) return 0;
        Holder holder;
        if (g_own) {
            holder.user = SessionUserName(*s);
        } else if (s->Backend() == doa::Backend::PostgreSQL) {
            if (!PgLockHeldByAnyone(*s)) return 0;
            holder = ReadPgHolder(*s);
            if (holder.user.empty()) holder.user = ReadOthers(*s).user;
        } else {
            if (TrySqliteWriteLock(*s)) {
                Exec(*s, QStringLiteral("ROLLBACK"));
                return 0;
            }
            holder.user = ReadOthers(*s).user;
        }
        CopyText(holder.user, user, userSize);
        CopyText(holder.program, program, programSize);
        CopyText(holder.since, since, sinceSize);
        return holder.user.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        SetLastError(e.what());
        return 0;
    }
}

extern "C" int zqsm_TransakcjaHolder(char* user, int size) {
    return zqsm_TransakcjaHolderInfo(user, size, nullptr, 0, nullptr, 0);
}

// Only this process's own transaction of that name ends: a refused caller's commit or
// rollback of a name another user runs does nothing.
extern "C" int _TransakcjaCommit(const char* module, const char* name, std::uint8_t) {
    if (!Matches(module, name)) return 1;
    return End(true);
}

extern "C" int _TransakcjaRollback(const char* module, const char* name, std::uint8_t) {
    if (!Matches(module, name)) return 1;
    return End(false);
}
